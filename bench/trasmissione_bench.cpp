// Writing the transmission file of an application of 200 courses, next to its floor: the same rows
// read with prepared SELECTs (prepared once, outside the timing) and written as raw lines to a plain
// file, without value forms, encoding or the rename into place. The short run writes an application
// of 8 courses, beside one other, once.

#include "BenchMain.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/ProgramFolder.h"
#include "transmission/mdCreaFileTrasm.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Times CreaFile against a plain read-and-write loop over the same application. Both benchmarks
// first call ambiente(), which fills a temporary database once and sets the globals the code under
// test works from: DE().CorsiDB, gPercorsoApp, gProv and gEmailMittente. The rows come from
// domanda(), called once for kDomanda and once for each further application. Both report kCorsi
// items per iteration, so their rates can be compared directly.
const int kCorsi = taglia(200, 8);
constexpr int kSedi = 4;
const int kAltreDomande = taglia(20, 1);   // other applications of the same size in the same file
// The other applications take the numbers right after this one, 813 to 832 in the full run, so
// none collides with it.
constexpr qint32 kDomanda = 812;

// Inserts one whole application. With 200 courses that is 1 application row, 4 sites, 200 courses,
// 400 partners, 600 sub-items and 3 operator rows, 1208 in all. It opens no transaction itself:
// the caller holds one around all its calls.
void domanda(qint32 numDoma, const QString& grupOpe, qint32 operatore)
{
    // The accented letters, the euro sign and the apostrophe (doubled for SQL, stored once) put
    // characters beyond plain ASCII into the text columns.
    esegui(QStringLiteral("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda, DenominazioneOp, TipoOper, "
                          "CodFisc, LegNome, LegComNasc, LegProvNasc, LegGGNasc, LegMMNasc, LegAAAANasc, ProvCCIAA, "
                          "CodCCIAA, AnnoCCIAA, AttEcono, Corrispondenza, ContDesBanca, ContAge, ContIndirAge, ContNumCC, "
                          "ContIntCC, ContIBAN, TipoRapporto) VALUES (?, ?, ?, '001', 1, 'Società di formazione', 'EF', "
                          "'01234567890', 'Niccolò Bianchi', 'FORLÌ', 'FC', '5', '3', '1960', 'XY', '123456', '1998', 8, "
                          "1, 'Banca dell''Euro €', '00042', 'Via Banca 1', '000012345678', 'Società', "
                          "'IT60X0542811101000000123456', 'NO')"),
           {numDoma, grupOpe, operatore});
    // Two numbers lie below 1000 and two above, and the course insert tells them apart by that
    // limit. The list must stay as long as kSedi: a larger kSedi would fill the rest with zeros
    // and repeat site 0.
    const int sedi[kSedi] = {1, 2, 1001, 1002};
    for (int s = 0; s < kSedi; ++s)
        esegui(QStringLiteral("INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, "
                              "Denominazione, CodComune, Cap, CodBacino, Indirizzo, Pref, Tel, Fax, Email, Riferimento) "
                              "VALUES (?, ?, ?, ?, ?, ?, '001272', '10100', 3, 'Via Roma, 1', '011', '5551234', "
                              "'5551235', 'sede@formazione.example', 'Mario Rossi')"),
               {numDoma, sedi[s], grupOpe, operatore,
                s == 0 ? QStringLiteral("SL") : s == 1 ? QStringLiteral("UL") : QStringLiteral("UO"),
                QStringLiteral("Sede numero %1 della città").arg(s)});
    // Courses go round the sites in turn, and the course number rises after each full round, so
    // the pair of site and course stays unique. For c = 5 the site is sedi[1] = 2 and the course
    // is "0002"; for c = 199 they are 1002 and "0050".
    for (int c = 0; c < kCorsi; ++c) {
        const int sede = sedi[c % kSedi];
        const QString corso = QStringLiteral("%1").arg(c / kSedi + 1, 4, 10, QLatin1Char('0'));
        // Every second course is delegated. As kSedi is even, these all fall on sites 1 and 1001.
        const bool delega = c % 2 == 0;
        // CompoResp is 1 for the sites from 1000 up and null for the others. The delegation texts
        // contain line breaks, so a single value can span several lines of output.
        esegui(QStringLiteral("INSERT INTO CorsiProp (Guid, GrupOpe, Operatore, SedeInteressata, Corso, NumDoma, CompoResp, "
                              "DesQualif, CodAsse, CodMisura, CodAzione, CodDest, CodScol, CodSetto, CodComp, CodOra, "
                              "CodCert, NumAll, TotOreIter, OreFF, OreStage, OreFI, ParamA1, ParamC1, ParamOre, ParamTA1, "
                              "ParamTC1, ParamTOre, ParamProgettazione, Param70, Param71, Param72, Param73, Param74, "
                              "Param70P, Param71P, Param72P, Param73P, Param74P, Partner, Delega, DelegaDescrizione, "
                              "DelegaMotivazioni) VALUES ('0123456789ABCDEF0123456789ABCDEF', ?, ?, ?, ?, ?, ?, ?, 'B', "
                              "'B1', '01', 4, 2, 15, 3, 1, 'QU', 12, 600, 400, 200, 0, 12.5, 12, 600, 150.0, 14, 600, "
                              "1200.75, 10000.0, 2500.5, 1250.25, 0.0, 0.0, 70, 20, 10, 0, 0, 'S', ?, ?, ?)"),
               {grupOpe, operatore, sede, corso, numDoma, sede >= 1000 ? QVariant(1) : QVariant(),
                QStringLiteral("Tecnico della ristorazione numero %1, cucina e sala").arg(c),
                delega ? QStringLiteral("S") : QStringLiteral("N"),
                delega ? QStringLiteral("Docenza di cucina\r\nesterna, con laboratorio") : QString(),
                delega ? QStringLiteral("Competenze\r\nspecialistiche non presenti nell'ente") : QString()});
        for (int p = 0; p < 2; ++p)
            esegui(QStringLiteral("INSERT INTO CorsiPartner (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, CodFiscale, "
                                  "Denominazione, AttivitaSvolta) VALUES (?, ?, ?, ?, ?, ?, 'Partner di prova €', "
                                  "'Docenza\r\nTutoraggio\r\nValutazione finale')"),
                   {numDoma, grupOpe, operatore, sede, corso, QStringLiteral("0123456789%1").arg(p)});
        // Only the first two sub-items of a delegated course are selected. In the full run 200 of
        // the 600 rows pass the Selezionato filter, and the other courses contribute none.
        for (int v = 1; v <= 3; ++v)
            esegui(QStringLiteral("INSERT INTO CorsiSottoVociSpesa (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, "
                                  "VoceSpesa, SottoVoceSpesa, Selezionato) VALUES (?, ?, ?, ?, ?, 'B2', ?, ?)"),
                   {numDoma, grupOpe, operatore, sede, corso, QString::number(v), delega && v < 3 ? 1 : 0});
    }
    for (int m = 0; m < 3; ++m)
        esegui(QStringLiteral("INSERT INTO CorsiOperAtt (NumDoma, GrupOpe, Operatore, Capofila, Componente) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {numDoma, grupOpe, operatore + m, m == 0 ? 1 : 0, m == 2 ? 12 : 0});
}

struct Ambiente {
    // Removes the directory when the fixture is destroyed at exit, the floor's output file
    // included.
    QTemporaryDir dir;

    Ambiente()
    {
        apriBaseDatiVuota(dir, platform::Database::Mode::Shared);
        // QTemporaryDir gives its path without a trailing slash, so one is added.
        gPercorsoApp = dir.path() + QLatin1Char('/');
        // A fixed day keeps whatever depends on the date the same from run to run.
        platform::Clock::setTodayForTests(QDate(2024, 3, 5));

        // One transaction covers the whole fill, about 25,000 inserts in the full run; otherwise
        // each would commit on its own and setup would take far longer.
        platform::Database::Transaction tx(DE().CorsiDB);
        esegui(QStringLiteral("INSERT INTO Province (Prov, SigProv, DesProv, REGIONE) VALUES ('001', 'XY', 'PROVA', '00')"));
        domanda(kDomanda, QStringLiteral("A"), 57);
        for (int d = 1; d <= kAltreDomande; ++d)
            domanda(kDomanda + d, QStringLiteral("A"), 100 + d);
        tx.commit();
        // Must match the Prov of the Province row inserted above, since the floor's first SELECT
        // looks it up by this value.
        gProv = QStringLiteral("001");
        gEmailMittente = QStringLiteral("mario.rossi@formazione.example");
    }
};

// The fixture is built on the first call and shared afterwards. Both benchmarks call this before
// their loop, so the fill is never timed, whichever of them runs first.
Ambiente& ambiente()
{
    static Ambiente a;
    return a;
}

void BM_CreaFile(benchmark::State& state)
{
    ambiente();
    for (auto _ : state) {
        if (!CreaFile(kDomanda))
            state.SkipWithError("CreaFile failed");
    }
    state.SetItemsProcessed(state.iterations() * kCorsi);
}

// The same statements the writer runs, each prepared once; every row written as its raw values.
void BM_CreaFile_Pavimento(benchmark::State& state)
{
    Ambiente& a = ambiente();
    // Each statement has exactly one placeholder. The Province lookup must stay first, because the
    // loop below binds gProv to index 0 and the application number to all the others.
    const QStringList select = {
        QStringLiteral("SELECT SigProv FROM Province WHERE Prov = ?"),
        QStringLiteral("SELECT GrupOpe, Operatore FROM Domande WHERE NumDoma = ?"),
        QStringLiteral("SELECT GrupOpe, Operatore, TipoOper, CodFisc, Corrispondenza, LegNome, LegComNasc, LegProvNasc, "
                       "LegGGNasc, LegMMNasc, LegAAAANasc, ContDesBanca, ContIban, ContAge, ContIndirAge, ContNumCC, "
                       "ContIntCC, TipoRapporto FROM Domande WHERE NumDoma = ?"),
        QStringLiteral("SELECT DenominazioneOP, ProvCCIAA, CodCCIAA, AnnoCCIAA, AttEcono FROM Domande WHERE NumDoma = ?"),
        QStringLiteral("SELECT GrupOpe, Operatore, SedeInteressata, CodComune, \"CorsiSediInteressate.Cap\", Indirizzo, "
                       "StatoEstero, CittaEstero, Tel, Fax, Email, Riferimento FROM QrySediInteressate "
                       "WHERE NumDoma = ? AND TipoCompo = 'SL' ORDER BY SedeInteressata"),
        QStringLiteral("SELECT GrupOpe, Operatore, SedeInteressata, TipoCompo, \"CorsiSediInteressate.Denominazione\", "
                       "CodComune, Cap, CodBacino, Indirizzo, Tel, Fax, Email, Riferimento FROM QrySediIntCorsi "
                       "WHERE NumDoma = ? ORDER BY SedeInteressata"),
        QStringLiteral("SELECT GrupOpe, Operatore, SedeInteressata, CompoResp, DesQualif, Corso, CodAsse, CodMisura, "
                       "CodAzione, CodDest, CodScol, CodSetto, CodComp, CodOra, CodCert, NumAll, TotOreIter, OreFF, "
                       "OreStage, OreFI, ParamA1, ParamC1, ParamTA1, ParamTOre, ParamTC1, ParamProgettazione, Param70, "
                       "Param70P, Param71, Param71P, Param72, Param72P, Param73, Param73P, Param74, Param74P "
                       "FROM QryCorsi WHERE NumDoma = ? ORDER BY GrupOpe, Operatore, SedeInteressata, Corso"),
        QStringLiteral("SELECT GrupOpe, Operatore, SedeInteressata, Corso, DelegaDescrizione, DelegaMotivazioni "
                       "FROM QryCorsi WHERE NumDoma = ? AND Delega = 'S' "
                       "ORDER BY GrupOpe, Operatore, SedeInteressata, Corso"),
        QStringLiteral("SELECT GrupOpe, Operatore, SedeInteressata, Corso, CodFiscale, Denominazione, AttivitaSvolta "
                       "FROM CorsiPartner WHERE NumDoma = ? "
                       "ORDER BY GrupOpe, Operatore, SedeInteressata, Corso, CodFiscale"),
        QStringLiteral("SELECT GrupOpe, Operatore, SedeInteressata, Corso, VoceSpesa, SottoVoceSpesa "
                       "FROM QryCorsiSottoVociSpesa WHERE NumDoma = ? AND Selezionato <> 0 "
                       "ORDER BY GrupOpe, Operatore, SedeInteressata, Corso, VoceSpesa, SottoVoceSpesa"),
        QStringLiteral("SELECT GrupOpe, Operatore, Capofila, Componente FROM CorsiOperAtt WHERE NumDoma = ? "
                       "ORDER BY GrupOpe, Operatore, Componente"),
    };
    QList<QSqlQuery> query;
    for (const QString& sql : select) {
        QSqlQuery q(DE().CorsiDB.handle());
        // Set before prepare, so that the driver need not keep rows already passed; the loop only
        // moves forward.
        q.setForwardOnly(true);
        q.prepare(sql);
        // The copy in the list shares the prepared statement with q, so it outlives this scope.
        query << q;
    }
    const QString percorso = a.dir.filePath(QStringLiteral("pavimento.txt"));
    for (auto _ : state) {
        QFile file(percorso);
        // Opening, truncating and closing belong to the timed work, and each iteration starts from
        // an empty file.
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (int i = 0; i < query.size(); ++i) {
            QSqlQuery& q = query[i];
            q.bindValue(0, i == 0 ? QVariant(gProv) : QVariant(kDomanda));
            q.exec();
            const int colonne = q.record().count();
            while (q.next()) {
                QString riga;
                // Each value is wrapped as "#value#,": the Province row becomes "#XY#," and a line
                // break. A null column gives an empty string, hence "##,".
                for (int c = 0; c < colonne; ++c)
                    riga += QLatin1Char('#') + q.value(c).toString() + QStringLiteral("#,");
                riga += QStringLiteral("\r\n");
                // Writes one byte per character. The euro sign has no Latin-1 code, so the output
                // serves for timing and is not an exact copy of the rows.
                file.write(riga.toLatin1());
            }
        }
        // Closing flushes what QFile still buffers, so those writes count in the iteration.
        file.close();
    }
    state.SetItemsProcessed(state.iterations() * kCorsi);
}

// Both benchmarks are registered with the same unit and settings, which keeps their figures
// comparable.
BENCHMARK(BM_CreaFile)->Unit(benchmark::kMillisecond)->Apply(perAlmeno<2>);
BENCHMARK(BM_CreaFile_Pavimento)->Unit(benchmark::kMillisecond)->Apply(perAlmeno<2>);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
