// Opening the course card on one site, and stepping it through the site's courses, in applications
// of 20, 200 and 1,000 courses: both should cost the same whatever the number of courses. Each step
// checks the shown course, stores it when it was changed (every other step) and shows the next one.
// Next to it, the floor: the same rows, each read with one prepared SELECT. The short run opens and
// steps the 20 courses alone, in a file without the other applications.

#include "BenchMain.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "courses/Corsi.h"
#include "platform/Database.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kPassi = 200;
constexpr int kAltreDomande = 20;   // other applications of 200 courses in the same file
constexpr int kAltreCorsi = 200;
// The applications shown, by their number of courses; each has an operator of its own.
struct Mostrata {
    int corsi;
    qint32 numDoma;
    qint32 operatore;
};
constexpr Mostrata kMostrate[] = {{20, 5, 12}, {200, 6, 13}, {1000, 7, 14}};
const std::vector<int64_t> kCorsiMostrati = taglia<std::vector<int64_t>>({20, 200, 1000}, {20});
constexpr qint32 kAltre = 100;   // the other applications' numbers start after it

void riferimenti()
{
    const char* const sql[] = {
        "INSERT INTO Province (Prov, SigProv, DesProv, REGIONE) VALUES ('001', 'AA', 'PROVA', '01')",
        "INSERT INTO Asse VALUES ('A', 'ASSE A')",
        "INSERT INTO Asse VALUES ('B', 'ASSE B')",
        "INSERT INTO Misura VALUES ('A', '1', 'MISURA A1')",
        "INSERT INTO Misura VALUES ('B', '1', 'MISURA B1')",
        "INSERT INTO Azione VALUES ('A', '1', '01', 'AZIONE A101')",
        "INSERT INTO Azione VALUES ('A', '1', '02', 'AZIONE A102')",
        "INSERT INTO Azione VALUES ('B', '1', '01', 'AZIONE B101')",
        "INSERT INTO Destin VALUES (1, 'DISOCCUPATI')",
        "INSERT INTO Destin VALUES (3, 'OCCUPATI')",
        "INSERT INTO AzioneDestin VALUES ('A', '1', '01', 1)",
        "INSERT INTO AzioneDestin VALUES ('A', '1', '01', 3)",
        "INSERT INTO AzioneDestin VALUES ('A', '1', '02', 3)",
        "INSERT INTO Scolari VALUES (1, 'NESSUN TITOLO')",
        "INSERT INTO Scolari VALUES (3, 'LICENZA MEDIA')",
        "INSERT INTO Settore VALUES (1, 'AGRICOLTURA', '2007')",
        "INSERT INTO Settore VALUES (5, 'SERVIZI', '2009')",
        "INSERT INTO Comparto (CodSetto, CodComp, DesComp, AnnoInizioValComp) VALUES (1, 1, 'COLTIVAZIONI', '2007')",
        "INSERT INTO Comparto (CodSetto, CodComp, DesComp, AnnoInizioValComp) VALUES (1, 2, 'ALLEVAMENTO', '2008')",
        "INSERT INTO Orari VALUES (1, 'DIURNO')",
        "INSERT INTO Orari VALUES (2, 'SERALE')",
        "INSERT INTO Certif VALUES (1, 'FREQUENZA')",
        "INSERT INTO Certif VALUES (2, 'QUALIFICA')",
        "INSERT INTO AzioneMassimaliDurata VALUES ('A', '1', '01', 1300, 3000)",
        "INSERT INTO AzioneMassimaliSpesa VALUES ('A', '1', '01', 2, 7, 14.5, 20, NULL, NULL, NULL)",
        "INSERT INTO AzioneMassimaliSpesa VALUES ('A', '1', '01', 7, 5, 35, 4, 10, 60, 8400)",
        "INSERT INTO SottoVociSpesa VALUES ('a', '1', 'PROGETTAZIONE', 'S')",
        "INSERT INTO SottoVociSpesa VALUES ('b', '1', 'DOCENZA', 'N')",
        "INSERT INTO SottoVociSpesa VALUES ('b', '2', 'TUTORAGGIO', 'N')",
    };
    for (const char* s : sql)
        esegui(QString::fromUtf8(s));
}

// An application with its legal seat and that many valid courses on it, each as the card stores
// it: partners foreseen ("Si") and its two partners; activities delegated ("Si", described and
// motivated) and its copy of the sub-item catalogue, the delegable sub-item marked.
void domanda(qint32 numDoma, qint32 operatore, int quanti)
{
    esegui(QStringLiteral("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda) VALUES (?, 'A', ?, '001', 1)"),
           {numDoma, operatore});
    esegui(QStringLiteral("INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, "
                          "Denominazione, Indirizzo) VALUES (?, 1, 'A', ?, 'SL', 'SEDE LEGALE', 'VIA ROMA 1')"),
           {numDoma, operatore});
    for (int c = 1; c <= quanti; ++c) {
        const QString corso = QStringLiteral("%1").arg(c, 4, 10, QLatin1Char('0'));
        esegui(QStringLiteral(
                   "INSERT INTO CorsiProp (Guid, GrupOpe, Operatore, SedeInteressata, Corso, NumDoma, DesQualif, CodAsse, "
                   "CodMisura, CodAzione, CodDest, CodScol, CodSetto, AnnoInizioValSett, CodComp, AnnoInizioValComp, "
                   "CodOra, CodCert, NumAll, TotOreIter, OreFF, OreStage, OreFI, ParamA1, ParamC1, ParamOre, ParamTA1, "
                   "ParamTC1, ParamTOre, ParamProgettazione, Param70, Param71, Param72, Param73, Param74, Param70P, "
                   "Param71P, Param72P, Param73P, Param74P, Partner, Delega, DelegaDescrizione, DelegaMotivazioni, "
                   "Delega1, Delega2) VALUES ('0123456789ABCDEF0123456789ABCDEF', 'A', ?, 1, ?, ?, ?, 'A', '1', '01', 3, "
                   "3, 1, '2007', 2, '2008', 1, '2', 15, 1300, 300, 800, 200, 14.5, 15, 300, 35, 4, 10, 1000, 13530, "
                   "33825, 6765, 6765, 6765, 20, 50, 10, 10, 10, 'S', 'S', 'PROGETTAZIONE AFFIDATA A UN ENTE ESTERNO', "
                   "'COMPETENZE NON PRESENTI NELL''ENTE', 1, 0)"),
               {operatore, corso, numDoma, QStringLiteral("CORSO NUMERO %1").arg(c)});
        for (int p = 0; p < 2; ++p)
            esegui(QStringLiteral("INSERT INTO CorsiPartner VALUES (?, 'A', ?, 1, ?, ?, 'PARTNER', 'DOCENZA')"),
                   {numDoma, operatore, corso, QStringLiteral("0123456789%1").arg(p)});
        esegui(QStringLiteral("INSERT INTO CorsiSottoVociSpesa SELECT ?, 'A', ?, 1, ?, VoceSpesa, SottoVoceSpesa, "
                              "CASE WHEN Delega = 'S' THEN 1 ELSE 0 END FROM SottoVociSpesa"),
               {numDoma, operatore, corso});
    }
}

struct Ambiente {
    QTemporaryDir dir;

    Ambiente()
    {
        apriBaseDatiVuota(dir, platform::Database::Mode::Shared);
        gPercorsoApp = dir.path() + QLatin1Char('/');
        platform::Database::Transaction tx(DE().CorsiDB);
        riferimenti();
        for (const Mostrata& m : kMostrate) {
            if (std::find(kCorsiMostrati.begin(), kCorsiMostrati.end(), m.corsi) != kCorsiMostrati.end())
                domanda(m.numDoma, m.operatore, m.corsi);
        }
        for (int d = 1; d <= taglia(kAltreDomande, 0); ++d)
            domanda(kAltre + d, 100 + d, kAltreCorsi);
        tx.commit();
    }
};

// The context of the shown application with that many courses, as the site picker leaves it.
const Mostrata& mostra(int corsi)
{
    for (const Mostrata& m : kMostrate) {
        if (m.corsi != corsi)
            continue;
        gNumDoma = m.numDoma;
        gGrupOpe = QStringLiteral("A");
        gOperatore = QString::number(m.operatore);
        gProv = QStringLiteral("001");
        gFiltroOperatore = platform::Filter::eq(QStringLiteral("GrupOpe"), gGrupOpe);
        gFiltroOperatore.andEq(QStringLiteral("Operatore"), m.operatore).andEq(QStringLiteral("NumDoma"), m.numDoma);
        gSedeInteressata = QStringLiteral("1");
        gDesSedeInteressata = QStringLiteral("SEDE LEGALE - SL - VIA ROMA 1");
        gFiltroSede = platform::Filter::eq(QStringLiteral("NumDoma"), m.numDoma);
        gFiltroSede.andEq(QStringLiteral("SedeInteressata"), 1);
        return m;
    }
    std::abort();
}

QString codice(int n)
{
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

// The changes typed, counted over every repetition: each one differs from what the course holds,
// so that each is stored.
int g_cambi = 0;

Ambiente& ambiente()
{
    static Ambiente a;
    return a;
}

void BM_ApriScheda(benchmark::State& state)
{
    ambiente();
    mostra(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Corsi scheda(nullptr);
        benchmark::DoNotOptimize(scheda.lblCorso->text());
    }
}

// One step: check, silent store of a changed course (every other one, or none with the second
// argument 0), the next course shown. From the last course the step goes back to the first.
void BM_PassoScheda(benchmark::State& state)
{
    ambiente();
    const Mostrata& m = mostra(static_cast<int>(state.range(0)));
    Corsi scheda(nullptr);
    const bool modifica = state.range(1) != 0;
    int passo = 0;
    QString ultimo;
    for (auto _ : state) {
        if (modifica && passo % 2 == 0) {
            ultimo = QStringLiteral("CORSO CAMBIATO %1").arg(++g_cambi);
            scheda.txtDesQualif->setText(ultimo);
        }
        if (scheda.lblCorso->text() == codice(m.corsi))
            scheda.MuoviCorso(QStringLiteral("Primo"));
        else
            scheda.MuoviCorso(QStringLiteral("Successivo"));
        ++passo;
    }
    if (scheda.lblCorso->text() != codice(passo % m.corsi + 1))
        state.SkipWithError("the card is not on the expected course");
    const QVariant scritto = DE().CorsiDB.scalar(
        QStringLiteral("SELECT COUNT(*) FROM CorsiProp WHERE NumDoma = ? AND DesQualif = ?"), {m.numDoma, ultimo});
    if (modifica && scritto.toInt() != 1)
        state.SkipWithError("the last change was not stored");
    state.SetItemsProcessed(state.iterations());
}

// The floor: each course's row of QryCorsi read with one SELECT, prepared once outside the timing.
void BM_SelectPreparata(benchmark::State& state)
{
    ambiente();
    const Mostrata& m = mostra(static_cast<int>(state.range(0)));
    QSqlQuery q(DE().CorsiDB.handle());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT * FROM QryCorsi WHERE NumDoma = ? AND SedeInteressata = ? AND Corso = ?"));
    int passo = 0;
    for (auto _ : state) {
        q.bindValue(0, m.numDoma);
        q.bindValue(1, 1);
        q.bindValue(2, codice(passo % m.corsi + 1));
        q.exec();
        if (!q.next())
            state.SkipWithError("no row");
        const int colonne = q.record().count();
        for (int c = 0; c < colonne; ++c)
            benchmark::DoNotOptimize(q.value(c));
        q.finish();
        ++passo;
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_ApriScheda)
    ->ArgsProduct({kCorsiMostrati})
    ->ArgName("corsi")
    ->Unit(benchmark::kMillisecond)
    ->Apply(perVolte<20>);
BENCHMARK(BM_PassoScheda)
    ->ArgsProduct({kCorsiMostrati, {1, 0}})
    ->ArgNames({"corsi", "modifica"})
    ->Unit(benchmark::kMillisecond)
    ->Apply(perVolte<kPassi>);
BENCHMARK(BM_SelectPreparata)
    ->Apply([](benchmark::internal::Benchmark* b) {
        b->Arg(kCorsiMostrati.front());
        if (kCorsiMostrati.size() > 1)
            b->Arg(kCorsiMostrati.back());
    })
    ->ArgName("corsi")
    ->Unit(benchmark::kMicrosecond)
    ->Apply(perVolte<kPassi * 10>);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
