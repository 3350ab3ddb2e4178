// The main window's look at the current application when it comes back to the front (and each
// second after while another workstation holds the file): its time with the file free, and with the
// file held by another connection for a long write, where it should give up after about its tenth
// of a second and leave the bars as they were. Each iteration is one activation of the window
// that reads (the timer's read due is stopped first, else the activation would read nothing).

#include "BenchMain.h"

#include "core/Contesto.h"
#include "core/Globali.h"
#include "core/clsFileINI.h"
#include "main/Main.h"
#include "platform/Busy.h"

#include <QFile>
#include <QLabel>
#include <QTimer>

#include <sqlite3.h>

namespace {

// A program folder whose database holds application 7, current and shown by the main window.
struct Ambiente {
    QTemporaryDir dir;

    Ambiente()
    {
        QFile ini(dir.filePath(QStringLiteral("QUORVA.INI")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[Installazione]\r\nTipo=StandAlone\r\nVersione=SERVER\r\n[BaseDati]\r\nNumDoma=7\r\n");
        ini.close();
        apriBaseDatiVuota(dir, platform::Database::Mode::Shared);
        gPercorsoApp = dir.path() + QLatin1Char('/');
        gDatabase = DE().CorsiDB.path();
        gFileINI().setNomeFile(QStringLiteral("QUORVA.INI"));
        esegui(QStringLiteral("INSERT INTO Province (Prov, SigProv, DesProv, REGIONE) VALUES ('001', 'TO', 'TORINO', '00')"));
        esegui(QStringLiteral("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda, DenominazioneOp, "
                              "DomandaStampata) VALUES (7, 'A', 12, '001', 1, 'ENTE ALFA', 0)"));
        SalvaVarINI(7);
    }
};

// The main window, shown as at the start. Each benchmark lets it go at its end (finita): the
// window must be gone before the application object.
Main& finestra()
{
    static Ambiente ambiente;
    if (!Main::esistente()) {
        // The first activation is the start's: it loads the context and shows the bars.
        Main::istanza().Form_Activate();
    }
    return Main::istanza();
}

struct Finita {
    ~Finita() { Main::rilascia(); }
};

// Another workstation's long write: a connection of its own that holds the file alone (BEGIN
// EXCLUSIVE) while it lives.
class Tenuta {
public:
    explicit Tenuta(const QString& file)
    {
        const QByteArray nome = QFile::encodeName(file);
        m_tenuta = sqlite3_open_v2(nome.constData(), &m_h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
            && sqlite3_exec(m_h, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Tenuta()
    {
        sqlite3_exec(m_h, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_h);
    }
    Tenuta(const Tenuta&) = delete;
    Tenuta& operator=(const Tenuta&) = delete;
    bool tenuta() const { return m_tenuta; }

private:
    sqlite3* m_h = nullptr;
    bool m_tenuta = false;
};

// One activation that reads; false when what it did is not what the case expects (read, or given
// up with the bars kept).
bool attivazione(Main& main, bool tenuta)
{
    main.rilettura()->stop();
    main.Form_Activate();
    return main.rilettura()->isActive() == tenuta && main.lblDenOpe->text() == QStringLiteral("-  ENTE ALFA")
        && !platform::Busy::isSet();
}

void BM_Rilettura_FileLibero(benchmark::State& state)
{
    const Finita finita;
    Main& main = finestra();
    for (auto _ : state) {
        if (!attivazione(main, false))
            state.SkipWithError("the read did not show the stored application");
    }
}

void BM_Rilettura_FileTenuto(benchmark::State& state)
{
    const Finita finita;
    Main& main = finestra();
    const Tenuta altra(gDatabase);
    if (!altra.tenuta()) {
        state.SkipWithError("the other connection could not hold the file");
        return;
    }
    for (auto _ : state) {
        if (!attivazione(main, true))
            state.SkipWithError("the read did not give up on the held file, or changed the bars");
    }
}

BENCHMARK(BM_Rilettura_FileLibero)->Unit(benchmark::kMillisecond)->Apply(perAlmeno<2>)->UseRealTime();
BENCHMARK(BM_Rilettura_FileTenuto)->Unit(benchmark::kMillisecond)->Apply(perAlmeno<3>)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
