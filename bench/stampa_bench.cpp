// The draft of an application of 200 courses (4 sites, an association whose sheet runs over two
// pages and so moves the page numbers of every document after it): filling its 808 documents
// without converting them (time per document), the whole print run to a print system that takes
// every job at once, and, as the run's floor, the converter's own time for the same documents in
// one batch, each converted once. The short run prints 4 courses, once each.

#include "BenchMain.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Switch.h"
#include "platform/Docx.h"
#include "platform/Office.h"
#include "printing/CorsaStampa.h"
#include "printing/ViewStam.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

const int kCorsi = taglia(200, 4);
constexpr int kSedi = 4;
// The run's documents: four of the application, one for each site, four for each course.
const int kDocumenti = 4 + kSedi + 4 * kCorsi;
constexpr qint32 kDomanda = 812;
// Members enough for the association's sheet to run over two pages.
constexpr int kMembri = 40;

struct Ambiente {
    QTemporaryDir dir;
    QTemporaryDir stampante;

    Ambiente()
    {
        apriBaseDatiVuota(dir, platform::Database::Mode::Shared);
        gPercorsoApp = dir.path() + QLatin1Char('/');
        const QDir modelli(QStringLiteral(QUORVA_TEMPLATES_DIR));
        for (const QString& nome : modelli.entryList({QStringLiteral("_LENTIX-*.dat")}, QDir::Files))
            QFile::copy(modelli.filePath(nome), dir.filePath(nome));
        // A print system that takes every job at once: the run is measured, not a printer. Its lpstat
        // answers as CUPS's in the C locale for a running scheduler and one idle default printer, as
        // the run asks before it converts anything.
        const auto comando = [&](const QString& nome, const QByteArray& testo) {
            QFile f(stampante.filePath(nome));
            f.open(QIODevice::WriteOnly);
            f.write(testo);
            f.close();
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        };
        comando(QStringLiteral("lp"), "#!/bin/sh\necho 'request id is banco-1 (1 file(s))'\n");
        comando(QStringLiteral("lpstat"),
                "#!/bin/sh\n"
                "case \"$1\" in\n"
                "  -r) echo 'scheduler is running' ;;\n"
                "  -d) echo 'system default destination: banco' ;;\n"
                "  -e) echo banco ;;\n"
                "  -a) echo \"$2 accepting requests since Mon 01 Jan 2024 09:00:00 AM UTC\" ;;\n"
                "  -p) echo \"printer $2 is idle.  enabled since Mon 01 Jan 2024 09:00:00 AM UTC\" ;;\n"
                "esac\n");
        qputenv("PATH", stampante.path().toUtf8() + ':' + qgetenv("PATH"));
        Switch::impostaTestoArgomenti(QString());

        platform::Database::Transaction tx(DE().CorsiDB);
        esegui(QStringLiteral("INSERT INTO Province (Prov, SigProv, DesProv, REGIONE) VALUES ('001', 'XY', 'PROVA', '00')"));
        esegui(QStringLiteral("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda, DenominazioneOp, "
                              "Corrispondenza, TipoRapporto) VALUES (?, 'A', 57, '001', 1, 'Società di formazione', 1, 'NO')"),
               {kDomanda});
        const int sedi[kSedi] = {1, 2, 1001, 1002};
        for (int s = 0; s < kSedi; ++s)
            esegui(QStringLiteral("INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, "
                                  "TipoCompo, Denominazione) VALUES (?, ?, 'A', 57, ?, ?)"),
                   {kDomanda, sedi[s], s == 0 ? QStringLiteral("SL") : s == 1 ? QStringLiteral("UL") : QStringLiteral("UO"),
                    QStringLiteral("Sede %1").arg(s)});
        esegui(QStringLiteral("INSERT INTO CorsiOper (GrupOpe, Operatore, Denominazione) VALUES ('A', 57, 'Società di formazione')"));
        // Courses as the course card stores them, so that every section prints without a failure.
        for (int c = 0; c < kCorsi; ++c)
            esegui(QStringLiteral("INSERT INTO CorsiProp (GrupOpe, Operatore, SedeInteressata, Corso, NumDoma, DesQualif, "
                                  "CodAsse, CodMisura, CodAzione, NumAll, TotOreIter, OreFF, OreStage, OreFI, ParamA1, "
                                  "ParamOre, ParamC1, ParamTA1, ParamTOre, ParamTC1, ParamProgettazione, Param70, Param71, "
                                  "Param72, Param73, Param74, Partner, Delega) "
                                  "VALUES ('A', 57, ?, ?, ?, ?, 'B', 'B1', '01', 12, 600, 400, 200, 0, 10, 600, 12, 0, 0, "
                                  "0, 0, 72000, 0, 0, 0, 0, 'N', 'N')"),
                   {sedi[c % kSedi], QStringLiteral("%1").arg(c / kSedi + 1, 4, 10, QLatin1Char('0')), kDomanda,
                    QStringLiteral("Corso numero %1").arg(c)});
        for (int m = 0; m < kMembri; ++m) {
            if (m > 0)
                esegui(QStringLiteral("INSERT INTO CorsiOper (GrupOpe, Operatore, Denominazione) VALUES ('A', ?, ?)"),
                       {57 + m, QStringLiteral("Ente associato numero %1 per la formazione professionale").arg(m)});
            esegui(QStringLiteral("INSERT INTO CorsiOperAtt (NumDoma, GrupOpe, Operatore, Capofila, Componente) "
                                  "VALUES (?, 'A', ?, ?, 0)"),
                   {kDomanda, 57 + m, m == 0 ? 1 : 0});
        }
        tx.commit();
        gNumDoma = kDomanda;
        gProv = QStringLiteral("001");
        gTipoStampa = QStringLiteral("BOZZA");
    }
};

Ambiente& ambiente()
{
    static Ambiente a;
    return a;
}

// What the print dialog's pre-step does before every printout: every site with courses.
void tutteLeSedi()
{
    gSedeInteressata.clear();
    gFiltroSede = platform::Filter();
}

double memoriaMassimaMB()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return static_cast<double>(uso.ru_maxrss) / 1024.0;
}

void BM_Riempimento(benchmark::State& state)
{
    ambiente();
    int documenti = 0;
    for (auto _ : state) {
        tutteLeSedi();
        ViewStam corsa(nullptr);
        corsa.StampaDomanda(gTipoStampa);
        documenti = corsa.corsa()->documenti();
    }
    state.counters["documenti"] = documenti;
    state.counters["per_documento"] =
        benchmark::Counter(static_cast<double>(documenti) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["memoria_MB"] = memoriaMassimaMB();
}

void BM_CorsaCompleta(benchmark::State& state)
{
    ambiente();
    int avvii = 0;
    int pagineATS = 0;
    for (auto _ : state) {
        tutteLeSedi();
        ViewStam corsa(nullptr);
        corsa.Form_Activate();
        avvii = corsa.corsa()->avviiConvertitore();
        if (corsa.corsa()->documenti() != kDocumenti)
            state.SkipWithError("the run did not make its documents");
        const int ats = static_cast<int>(corsa.corsa()->nomi().indexOf(QStringLiteral("P3_0")));
        pagineATS = ats < 0 ? 0 : corsa.corsa()->pagine().at(ats);
    }
    if (pagineATS != 2)
        state.SkipWithError("the association's sheet is not of two pages");
    state.counters["avvii_convertitore"] = avvii;
    state.counters["pagine_ATS"] = pagineATS;
}

// The documents of the run, saved once, converted in one start.
void BM_SoloConvertitore(benchmark::State& state)
{
    Ambiente& a = ambiente();
    QTemporaryDir cartella(a.dir.filePath(QStringLiteral("conversione-XXXXXX")));
    QStringList file;
    {
        tutteLeSedi();
        ViewStam corsa(nullptr);
        corsa.StampaDomanda(gTipoStampa);
        for (int i = 0; i < corsa.corsa()->documenti(); ++i) {
            file << cartella.filePath(QStringLiteral("%1.docx").arg(i, 5, 10, QLatin1Char('0')));
            corsa.corsa()->documento(i).save(file.last());
        }
    }
    for (auto _ : state)
        platform::Office::convertToPdf(file, cartella.path());
    state.counters["documenti"] = static_cast<double>(file.size());
}

BENCHMARK(BM_Riempimento)->Unit(benchmark::kMillisecond)->Apply(perAlmeno<3>);
BENCHMARK(BM_CorsaCompleta)->Unit(benchmark::kSecond)->Apply(perVolte<2>);
BENCHMARK(BM_SoloConvertitore)->Unit(benchmark::kSecond)->Apply(perVolte<2>);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
