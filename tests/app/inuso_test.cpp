// The roads on which the program waits for a database file that another workstation holds and
// then gives up, each met with another workstation really holding the file: the box that ends the
// wait says that the database is in use at another workstation, never an engine's or a file's
// error code and its standard text ("Errore 75 -> Errore di accesso al percorso/file").
//
// The commands of the windows meet a held file in app/comandi_test; here are the roads beside them:
// the exit, the backup window, the exclusive open, the database check, the loaders and the copies.

#include "core/Connessione.h"
#include "core/Controlli.h"
#include "core/CopieBaseDati.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "main/Main.h"
#include "main/MainAzioni.h"
#include "maintenance/CaricaTabelle.h"
#include "maintenance/frmBackup.h"
#include "platform/Database.h"
#include "platform/EndProgram.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"
#include "platform/Zip.h"
#include "transmission/Browser.h"

#include "support/HeldDatabase.h"
#include "support/HoldAtStatement.h"
#include "support/ProgramWithDatabase.h"
#include "support/ScriptedMessages.h"
#include "support/SecondConnection.h"

#include <QFile>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace Msg = platform::Msg;

namespace {

const QString kInUso = QStringLiteral("in uso da un'altra postazione");

// How the other workstation holds the file.
enum class Altra {
    InScrittura,     // another process in the middle of a long write (HeldDatabase, Writing)
    Collegata,       // another workstation connected to the database (its shared lock file)
    AllaTransazione, // another connection takes the file as this one begins its transaction
};

struct Strada {
    const char* nome;
    Altra altra;
    // What the road needs before the file is held (a window, files of the program folder); the
    // object it returns lives until the road's end.
    std::function<std::shared_ptr<void>()> prepara;
    // Runs the road; the box comes on the way.
    std::function<void(void* preparato)> percorri;
    const char* titolo;   // nullptr: the program's title
    std::vector<const char*> parole = {};   // more that the box says
};

void PrintTo(const Strada& s, std::ostream* os)
{
    *os << s.nome;
}

// Another workstation that holds the file until release().
class Tenuta {
public:
    Tenuta(Altra altra, const QString& database)
    {
        switch (altra) {
        case Altra::InScrittura:
            m_processo.emplace(database, HeldDatabase::Mode::Writing);
            break;
        case Altra::Collegata:
            m_connessione.emplace();
            m_connessione->open(database, platform::Database::Mode::Shared);
            break;
        case Altra::AllaTransazione:
            m_transazione.emplace(DE().CorsiDB, database, HoldAtStatement::When::Next, QStringLiteral("BEGIN IMMEDIATE"));
            break;
        }
    }
    // Whether the file is held (for AllaTransazione: once the transaction began).
    bool tenuta() const
    {
        if (m_processo)
            return m_processo->held();
        if (m_connessione)
            return m_connessione->isOpen();
        return m_transazione->taken() && m_transazione->error().isEmpty();
    }
    QString perche() const
    {
        if (m_processo)
            return QString::fromUtf8(m_processo->output());
        return m_transazione ? m_transazione->error() : QString();
    }
    void release()
    {
        if (m_processo)
            m_processo->release();
        if (m_connessione)
            m_connessione->close();
        if (m_transazione)
            m_transazione->release();
    }

private:
    std::optional<HeldDatabase> m_processo;
    std::optional<platform::Database> m_connessione;
    std::optional<HoldAtStatement> m_transazione;
};

template <class T>
T& come(void* p)
{
    return *static_cast<T*>(p);
}

// The backup window, open as the menu opens it (the program's connection closed while it is).
std::shared_ptr<void> finestraBackup()
{
    auto f = std::make_shared<frmBackup>(nullptr);
    EXPECT_TRUE(f->Form_Load());
    return f;
}

const Strada strade[] = {
    // The road: Esci at a SERVER folder. The copy is not made, and the box says why and that
    // nothing was lost; the program ends as it does without the hold.
    {"EsciDalProgramma", Altra::InScrittura, [] { return std::shared_ptr<void>(&Main::istanza(), [](void*) {}); },
     [](void* p) { EXPECT_THROW(come<Main>(p).Form_Unload(), platform::ProgramEnded); }, "Errore nella copia di riserva",
     {"La copia di riserva non è stata fatta", "I dati del database sono integri"}},
    {"SalvataggioDati", Altra::InScrittura, finestraBackup,
     [](void* p) {
         auto& f = come<frmBackup>(p);
         f.txtFileBak->setText(gPercorsoApp + QStringLiteral("Copia.zip"));
         f.cmdConfermaBak_Click();
     },
     nullptr, {"Backup fallito"}},
    {"RecuperoDati", Altra::Collegata,
     [] {
         platform::Zip::writeArchive(gPercorsoApp + QStringLiteral("Copia.zip"), {gDatabase});
         return finestraBackup();
     },
     [](void* p) {
         auto& f = come<frmBackup>(p);
         f.txtFileZip->setText(gPercorsoApp + QStringLiteral("Copia.zip"));
         f.cmdConfermaZip_Click();
     },
     nullptr, {"Impossibile eseguire il recupero"}},
    // The course reassignment and the database update open the database alone.
    {"AperturaEsclusiva", Altra::Collegata, [] { return std::shared_ptr<void>(); },
     [](void*) { EXPECT_FALSE(ApriDBEsclusivo(true)); }, nullptr, {"Qualche client potrebbe ancora essere connesso"}},
    // "Opzioni" and the first-run dialog check the database chosen.
    {"ControlloBaseDati", Altra::InScrittura, [] { return std::make_shared<QWidget>(); },
     [](void* p) { EXPECT_FALSE(ControllaBaseDati(come<QWidget>(p), gDatabase, QStringLiteral("Controllo dati"))); },
     "Controllo dati"},
    // A statement that waits for the file as long as the connection waits.
    {"Istruzione", Altra::InScrittura, [] { return std::shared_ptr<void>(); },
     [](void*) { EXPECT_EQ(ContaRecord(QStringLiteral("SELECT * FROM Domande")), 0); }, nullptr,
     {"General.ContaRecord"}},
    // A reference table loaded in one transaction, at the start or by the database update.
    {"CaricamentoTabelle", Altra::AllaTransazione,
     [] {
         const QString cartella = gPercorsoApp;
         QFile asse(cartella + QStringLiteral("Asse.txt"));
         EXPECT_TRUE(asse.open(QIODevice::WriteOnly) && asse.write("#A#,#ASSE A#\r\n") > 0);
         QFile flag(cartella + QStringLiteral("installa.tab"));
         EXPECT_TRUE(flag.open(QIODevice::WriteOnly));
         return std::shared_ptr<void>();
     },
     [](void*) { InstallaAggiornaTabelle(VarianteTabelle::Avvio); },
     "Installazione/Aggiornamento tabelle di decodifica", {"durante l'aggiornamento della tabella Asse"}},
    // The safety copy that the database update takes before it loads.
    {"CopiaDiSicurezza", Altra::InScrittura, [] { return std::shared_ptr<void>(); },
     [](void*) { EXPECT_FALSE(Crea_DB_Backup(gDatabase)); }, "Installazione/Aggiornamento Base Dati"},
    // The archive of an assistance request.
    {"ArchivioAssistenza", Altra::InScrittura,
     [] {
         gGrupOpe = QStringLiteral("A");
         gOperatore = QStringLiteral("12");
         return std::make_shared<Browser>(nullptr);
     },
     [](void* p) { EXPECT_FALSE(come<Browser>(p).CreaZipBaseDati()); }, "Errore"},
};

class InUsoTest : public ::testing::TestWithParam<Strada>, public ProgramWithDatabase {
protected:
    InUsoTest()
    {
        folder.writeIni(QStringLiteral("[Installazione]\nTipo=Multiutenza\nVersione=SERVER\nPROVIDER=QSQLITE\n"
                                       "[BaseDati]\nDatabase=%1\nNFileDB=QUORVA.mdb\nNumDoma=0\n")
                            .arg(gDatabase));
    }
    ~InUsoTest() override
    {
        Main::rilascia();
        MainAzioni::ripristinaServizi();
    }
};

// Catches a wait for a held file that ends in an error code and its standard text, or in words
// that blame something else (a failed copy, a damaged file, the server), instead of saying that the
// database is in use at another workstation.
TEST_P(InUsoTest, TheBoxSaysTheDatabaseIsInUseAtAnotherWorkstation)
{
    const Strada& strada = GetParam();
    // Every wait short: a held file is given up at once.
    const ShortCheckWait attesaBreve;
    const ShortStoreWait istruzioniBrevi(DE().CorsiDB);
    std::shared_ptr<void> preparato = strada.prepara();
    Tenuta altra(strada.altra, gDatabase);
    if (strada.altra != Altra::AllaTransazione) {
        ASSERT_TRUE(altra.tenuta()) << altra.perche().toStdString();
    }
    {
        ScriptedMessages boxes;
        const QString titolo =
            strada.titolo ? QString::fromUtf8(strada.titolo) : platform::MessageBox::programTitle();
        boxes.expect(kInUso, Msg::Ok, titolo)
            .whenShown([&altra] { altra.release(); });
        strada.percorri(preparato.get());
        ASSERT_EQ(boxes.shown().size(), 1);
        const QString testo = boxes.shown().first().text;
        for (const char* parola : strada.parole)
            EXPECT_TRUE(testo.contains(QString::fromUtf8(parola))) << parola << " in:\n" << testo.toStdString();
        for (const qint64 codice : {qint64(Errore::Fallimento), qint64(Errore::AccessoPercorso), qint64(Errore::PermessoNegato)})
            EXPECT_FALSE(testo.contains(Errore::testoStandard(codice))) << testo.toStdString();
    }
    if (strada.altra == Altra::AllaTransazione) {
        EXPECT_TRUE(altra.tenuta()) << altra.perche().toStdString();
    }
    preparato.reset();
}

INSTANTIATE_TEST_SUITE_P(Strade, InUsoTest, ::testing::ValuesIn(strade),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
