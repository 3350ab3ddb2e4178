// The backup window's archive and the rotating copy at exit, each beside its floor in one run:
// `zip -6` (and `zip -1`) on the same 200 MB database for the archive, `cp` for the copy. The
// archives' sizes are counters. Run with --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true to alternate the variants and read medians. The short
// run archives and copies a database of 4 MB, once each.

#include "BenchMain.h"

#include "core/AttesaBaseDati.h"
#include "core/Globali.h"
#include "main/Main.h"
#include "maintenance/ArchivioBaseDati.h"
#include "platform/Database.h"
#include "platform/DatabaseFile.h"
#include "platform/Errore.h"
#include "platform/Zip.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>

namespace {

const qint64 kDimensione = taglia<qint64>(200, 4) * 1024 * 1024;

// A program folder whose database holds about 200 MB of registry-like rows: codes, names,
// addresses and numbers, as compressible as the program's own data.
struct Ambiente {
    QTemporaryDir dir;
    QString database;

    Ambiente()
    {
        database = dir.filePath(QStringLiteral("QUORVA.mdb"));
        QFile::copy(QStringLiteral(QUORVA_EMPTY_DB), database);
        QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
        platform::Database db;
        db.open(database, platform::Database::Mode::Exclusive);
        db.exec(QStringLiteral("CREATE TABLE Riempimento (Numero INTEGER PRIMARY KEY, Gruppo TEXT, Codice INTEGER, "
                               "Denominazione TEXT, Indirizzo TEXT, Comune TEXT, Telefono TEXT, Note TEXT)"));
        const QStringList parole = {"ENTE", "FORMAZIONE", "PROFESSIONALE", "CENTRO", "SERVIZI", "SOCIETA",
                                    "COOPERATIVA", "ISTITUTO", "ASSOCIAZIONE", "SCUOLA", "LAVORO", "IMPRESA",
                                    "TORINO", "CUNEO", "ASTI", "NOVARA", "ALESSANDRIA", "BIELLA", "VERCELLI",
                                    "VIA", "CORSO", "PIAZZA", "ROMA", "GARIBALDI", "MAZZINI", "CAVOUR", "PO"};
        QRandomGenerator caso(20240101);
        const auto frase = [&](int n) {
            QStringList out;
            for (int i = 0; i < n; ++i)
                out << parole[caso.bounded(parole.size())];
            return out.join(QLatin1Char(' '));
        };
        platform::Database::Transaction t(db);
        QSqlQuery q(db.handle());
        q.prepare(QStringLiteral("INSERT INTO Riempimento VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 0; QFileInfo(database).size() < kDimensione; ++i) {
            for (int k = 0; k < 10000; ++k, ++i) {
                q.bindValue(0, i);
                q.bindValue(1, caso.bounded(2) ? QStringLiteral("A") : QStringLiteral("C"));
                q.bindValue(2, caso.bounded(100000));
                q.bindValue(3, frase(4));
                q.bindValue(4, frase(2) + QLatin1Char(' ') + QString::number(caso.bounded(300)));
                q.bindValue(5, QStringLiteral("%1").arg(caso.bounded(1000000), 6, 10, QLatin1Char('0')));
                q.bindValue(6, QStringLiteral("011%1").arg(caso.bounded(10000000), 7, 10, QLatin1Char('0')));
                q.bindValue(7, frase(caso.bounded(8)));
                q.exec();
            }
        }
        q.finish();
        t.commit();
        db.close();
        gPercorsoApp = dir.path() + QLatin1Char('/');
        gDatabase = database;
    }

    QString file(const QString& nome) const { return dir.filePath(nome); }
};

Ambiente& ambiente()
{
    static Ambiente a;
    return a;
}

void comando(benchmark::State& state, const QString& programma, const QStringList& argomenti)
{
    QProcess p;
    p.start(programma, argomenti);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        state.SkipWithError(qPrintable(programma + QStringLiteral(" failed: ") + p.readAllStandardError()));
}

void dimensione(benchmark::State& state, const QString& archivio)
{
    state.counters["MB"] = double(QFileInfo(archivio).size()) / (1024 * 1024);
}

// Floors of the archive.
void BM_Archivio_zip6(benchmark::State& state)
{
    const Ambiente& a = ambiente();
    const QString archivio = a.file(QStringLiteral("zip6.zip"));
    for (auto _ : state) {
        QFile::remove(archivio);
        comando(state, QStringLiteral("zip"), {QStringLiteral("-6"), QStringLiteral("-q"), QStringLiteral("-j"), archivio, a.database});
    }
    dimensione(state, archivio);
}

void BM_Archivio_zip1(benchmark::State& state)
{
    const Ambiente& a = ambiente();
    const QString archivio = a.file(QStringLiteral("zip1.zip"));
    for (auto _ : state) {
        QFile::remove(archivio);
        comando(state, QStringLiteral("zip"), {QStringLiteral("-1"), QStringLiteral("-q"), QStringLiteral("-j"), archivio, a.database});
    }
    dimensione(state, archivio);
}

// Before: the file's bytes straight into the archive at libzip's own default, the highest level.
void BM_Archivio_Prima(benchmark::State& state)
{
    const Ambiente& a = ambiente();
    const QString archivio = a.file(QStringLiteral("prima.zip"));
    for (auto _ : state) {
        if (!platform::Zip::writeArchive(archivio, QList<platform::Zip::Entry>{{QStringLiteral("QUORVA.mdb"), a.database}},
                                         nullptr, {}, 9))
            state.SkipWithError("archive failed");
    }
    dimensione(state, archivio);
}

// Now: the backup window's save, a consistent copy and zip's usual level off the window's thread.
void BM_Archivio(benchmark::State& state)
{
    const Ambiente& a = ambiente();
    const QString archivio = a.file(QStringLiteral("QUORVA.zip"));
    for (auto _ : state) {
        try {
            AttendiBaseDati(
                nullptr,
                [&](const platform::ReportProgress& avanza, platform::WaitWatch& attesa) {
                    ScriviArchivioBaseDati(a.database, archivio, avanza, &attesa);
                },
                [](double) {});
        } catch (const Errore&) {
            state.SkipWithError("archive failed");
        }
    }
    dimensione(state, archivio);
}

// Floor of the rotating copy.
void BM_CopiaDiRiserva_cp(benchmark::State& state)
{
    const Ambiente& a = ambiente();
    for (auto _ : state)
        comando(state, QStringLiteral("cp"), {a.database, a.file(QStringLiteral("copia.cp"))});
}

// Before: the file copied in blocks of 1 MiB with no lock of SQLite's.
void BM_CopiaDiRiserva_Prima(benchmark::State& state)
{
    const Ambiente& a = ambiente();
    for (auto _ : state) {
        QFile sorgente(a.database);
        QFile destinazione(a.file(QStringLiteral("copia.prima")));
        sorgente.open(QIODevice::ReadOnly);
        destinazione.open(QIODevice::WriteOnly | QIODevice::Truncate);
        while (!sorgente.atEnd())
            destinazione.write(sorgente.read(1 << 20));
    }
}

// Now: the copy at exit, a consistent copy (the file copied inside the kernel by a child process
// while this one holds SQLite's read transaction).
void BM_CopiaDiRiserva(benchmark::State& state)
{
    ambiente();
    for (auto _ : state)
        Main::CopiaDiRiserva();
}

BENCHMARK(BM_Archivio_zip6)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Archivio_zip1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Archivio_Prima)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Archivio)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CopiaDiRiserva_cp)->Unit(benchmark::kMillisecond)->Apply(perVolte<3>)->UseRealTime();
BENCHMARK(BM_CopiaDiRiserva_Prima)->Unit(benchmark::kMillisecond)->Apply(perVolte<3>)->UseRealTime();
BENCHMARK(BM_CopiaDiRiserva)->Unit(benchmark::kMillisecond)->Apply(perVolte<3>)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
