// Loading times of the reference-table loader and of the first-run registry load, each next to its
// floor: the same rows inserted by a plain prepared-statement loop in one transaction.

#include "BenchMain.h"
#include "core/DataEnvironment.h"
#include "maintenance/CaricaAnagrafe.h"
#include "maintenance/CaricaTabelle.h"
#include "platform/Cp1252.h"
#include "platform/Database.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kComuni = 8000;
constexpr int kOperatori = 5000;
constexpr int kComponenti = 15000;
constexpr int kSedi = 3000;
constexpr int kUsi = 6000;

QString riga(const QStringList& v)
{
    return QLatin1Char('#') + v.join(QStringLiteral("#,#")) + QLatin1Char('#');
}

struct Ambiente {
    QTemporaryDir dir;
    QList<QStringList> comuni, operatori, componenti, sedi, usi;

    Ambiente()
    {
        apriBaseDatiVuota(dir, platform::Database::Mode::Exclusive);

        for (int i = 0; i < kComuni; ++i) {
            comuni << QStringList{QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("COMUNE NUMERO %1").arg(i),
                                  QStringLiteral("%1").arg(i % 110, 3, 10, QLatin1Char('0')), QStringLiteral("%1").arg(10000 + i),
                                  QString::number(i % 8 + 1), QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                                  QStringLiteral("Z%1").arg(i % 1000, 3, 10, QLatin1Char('0'))};
        }
        for (int o = 0; o < kOperatori; ++o) {
            const QString g = o % 3 ? QStringLiteral("A") : QStringLiteral("C");
            operatori << QStringList{g, QString::number(o + 1), QStringLiteral("ENTE DI FORMAZIONE NUMERO %1").arg(o),
                                     QStringLiteral("01"), QStringLiteral("%1").arg(o, 11, 10, QLatin1Char('0')),
                                     QStringLiteral("MARIO ROSSI"), QStringLiteral("TORINO"), QStringLiteral("TO"),
                                     QStringLiteral("01021970"), QStringLiteral("TO"), QStringLiteral("1234567"),
                                     QStringLiteral("1999"), QString::number(o % 16 + 1),
                                     QStringLiteral("%1").arg(o, 11, 10, QLatin1Char('0'))};
            for (int c = 1; c <= kComponenti / kOperatori; ++c) {
                componenti << QStringList{g, QString::number(o + 1), QString::number(c),
                                          c == 1 ? QStringLiteral("SL") : QStringLiteral("UL"),
                                          QStringLiteral("SEDE %1 DELL'ENTE %2").arg(c).arg(o), QStringLiteral("001272"),
                                          QStringLiteral("10121"), QStringLiteral("VIA ROMA %1").arg(c), QStringLiteral("011"),
                                          QStringLiteral("5551%1").arg(c), QStringLiteral("011"), QStringLiteral("5552%1").arg(c),
                                          QString(), QString(), QStringLiteral("1"), QStringLiteral("3")};
            }
        }
        for (int s = 0; s < kSedi; ++s) {
            sedi << QStringList{QString::number(1000 + s), QStringLiteral("AULA %1").arg(s), QStringLiteral("VIA PO %1").arg(s),
                                QStringLiteral("001272"), QStringLiteral("10121"), QStringLiteral("011"), QStringLiteral("222"),
                                QString(), QString(), QStringLiteral("1")};
        }
        for (int u = 0; u < kUsi; ++u) {
            const int o = u % kOperatori;
            usi << QStringList{o % 3 ? QStringLiteral("A") : QStringLiteral("C"), QString::number(o + 1),
                               QString::number(u / kOperatori + 1), QString::number(1000 + u % kSedi)};
        }
        scrivi(QStringLiteral("Comuni.txt"), comuni);
        scrivi(QStringLiteral("oper.tx1"), operatori);
        scrivi(QStringLiteral("compo.tx1"), componenti);
        scrivi(QStringLiteral("sediocc.tx1"), sedi);
        scrivi(QStringLiteral("sediutil.tx1"), usi);
    }

    void scrivi(const QString& nome, const QList<QStringList>& righe)
    {
        QString testo;
        for (const QStringList& r : righe)
            testo += riga(r) + QStringLiteral("\r\n");
        QFile f(dir.filePath(nome));
        f.open(QIODevice::WriteOnly);
        f.write(platform::Cp1252::encode(testo));
    }
};

Ambiente& ambiente()
{
    static Ambiente a;
    return a;
}

void svuotaRegistro()
{
    for (const char* t : {"CorsiOper", "Operatori", "CorsiCompo", "Componenti", "CorsiSediOcc", "CorsiSediOccUtil"})
        DE().CorsiDB.exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
}

// Inserts rows with one prepared statement, values bound as the loaders bind them.
void inserisci(const QString& sql, const QList<QVariantList>& righe)
{
    QSqlQuery q(DE().CorsiDB.handle());
    q.prepare(sql);
    for (const QVariantList& r : righe) {
        for (int i = 0; i < r.size(); ++i)
            q.bindValue(i, r.at(i));
        q.exec();
    }
}

void BM_Comuni_Caricamento(benchmark::State& state)
{
    Ambiente& a = ambiente();
    const QString percorso = a.dir.filePath(QStringLiteral("Comuni.txt"));
    ChiaviTabella chiavi;
    chiavi[0] = QStringLiteral("CodComune='");
    for (auto _ : state) {
        gModoInstallaTabelle = true;
        CaricaTabellaDecodifica(percorso, QStringLiteral("Comuni"), 7, chiavi, VarianteTabelle::Avvio);
    }
    state.SetItemsProcessed(state.iterations() * kComuni);
}

void BM_Comuni_Pavimento(benchmark::State& state)
{
    Ambiente& a = ambiente();
    QList<QVariantList> righe;
    for (const QStringList& r : a.comuni)
        righe << QVariantList{r[0], r[1], r[2], r[3], r[4].toLongLong(), r[5], r[6]};
    for (auto _ : state) {
        platform::Database::Transaction tx(DE().CorsiDB);
        DE().CorsiDB.exec(QStringLiteral("DELETE FROM Comuni"));
        inserisci(QStringLiteral("INSERT INTO Comuni VALUES (?,?,?,?,?,?,?)"), righe);
        tx.commit();
    }
    state.SetItemsProcessed(state.iterations() * kComuni);
}

void BM_Registro_Caricamento(benchmark::State& state)
{
    Ambiente& a = ambiente();
    for (auto _ : state) {
        state.PauseTiming();
        svuotaRegistro();
        state.ResumeTiming();
        CaricaRegistroInstallazione(a.dir.path());
    }
    state.SetItemsProcessed(state.iterations() * (kOperatori + kComponenti + kSedi + kUsi));
}

void BM_Registro_Pavimento(benchmark::State& state)
{
    Ambiente& a = ambiente();
    QList<QVariantList> oper, operatori, compo, componenti, sedi, usi;
    for (const QStringList& r : a.operatori) {
        oper << QVariantList{r[0], r[1].toLongLong(), r[2], r[3], r[4], r[5], r[6], r[7], r[8].mid(0, 2), r[8].mid(2, 2),
                             r[8].mid(4, 4), r[9], r[10], r[11], r[12].toLongLong(), r[13]};
        operatori << QVariantList{r[0], r[1].toLongLong(), r[2], r[3], r[4], r[13]};
    }
    for (const QStringList& r : a.componenti) {
        compo << QVariantList{r[0], r[1].toLongLong(), r[2].toLongLong(), r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10],
                              r[11], r[12], r[13], r[14].toLongLong()};
        componenti << QVariantList{r[0], r[1].toLongLong(), r[2].toLongLong(), r[4], r[5], r[15].toLongLong(), r[7]};
    }
    for (const QStringList& r : a.sedi)
        sedi << QVariantList{r[0].toLongLong(), r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9].toLongLong()};
    for (const QStringList& r : a.usi)
        usi << QVariantList{r[0], r[1].toLongLong(), r[2].toLongLong(), r[3].toLongLong()};
    for (auto _ : state) {
        state.PauseTiming();
        svuotaRegistro();
        state.ResumeTiming();
        platform::Database::Transaction tx(DE().CorsiDB);
        inserisci(QStringLiteral("INSERT INTO CorsiOper (GrupOpe, Operatore, Denominazione, TipoOper, CodFisc, LegNome, "
                                 "LegComNasc, LegProvNasc, LegGGNasc, LegMMNasc, LegAAAANasc, ProvCCIAA, CodCCIAA, AnnoCCIAA, "
                                 "AttEcono, PartitaIVA) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                  oper);
        inserisci(QStringLiteral("INSERT INTO Operatori (GrupOpe, Operatore, Denominazione, TipoOper, CodFisc, PartitaIVA) "
                                 "VALUES (?,?,?,?,?,?)"),
                  operatori);
        inserisci(QStringLiteral("INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, TipoCompo, Denominazione, "
                                 "CodComune, Cap, Indirizzo, Pref, Tel, PrefFax, Fax, StatoEstero, CittaEstero, CodBacino) "
                                 "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                  compo);
        inserisci(QStringLiteral("INSERT INTO Componenti (GrupOpe, Operatore, Componente, Denominazione, CodComune, "
                                 "Cod_Quartiere, Indirizzo) VALUES (?,?,?,?,?,?,?)"),
                  componenti);
        inserisci(QStringLiteral("INSERT INTO CorsiSediOcc (SedeOcc, Denominazione, Indirizzo, CodComune, Cap, Pref, Tel, "
                                 "PrefFax, Fax, CodBacino) VALUES (?,?,?,?,?,?,?,?,?,?)"),
                  sedi);
        inserisci(QStringLiteral("INSERT INTO CorsiSediOccUtil (GrupOpe, Operatore, Componente, SedeOcc) VALUES (?,?,?,?)"),
                  usi);
        tx.commit();
    }
    state.SetItemsProcessed(state.iterations() * (kOperatori + kComponenti + kSedi + kUsi));
}

BENCHMARK(BM_Comuni_Caricamento)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Comuni_Pavimento)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Registro_Caricamento)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Registro_Pavimento)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
