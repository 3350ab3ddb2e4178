// Loading times of the reference-table loader and of the first-run registry load, each next to its
// floor: the same rows, already converted, inserted through SQLite's own interface with one
// prepared statement per table on the same connection, in one transaction. Each load is also run
// with its progress window on screen (the start-up window, the update panel): run the benchmark on
// a display (QT_QPA_PLATFORM=xcb) as well as offscreen, where nothing is really painted. The
// memory benchmark reports the peak memory of one load against the size of its file.
//
//     caricamento_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//                       --benchmark_report_aggregates_only=true
//
// The short run loads a hundredth of the rows, once each.

#include "BenchMain.h"
#include "core/DataEnvironment.h"
#include "maintenance/CaricaAnagrafe.h"
#include "maintenance/CaricaTabelle.h"
#include "platform/Cp1252.h"
#include "platform/Database.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <QSqlDriver>
#include "main/Avvio.h"
#include "main/PannelliAttesa.h"

#include <memory>

namespace {

// The first figure is the full run, the second the short one. The ratios are the same in both,
// which the row formulas in Ambiente rely on: kUsi must not exceed kComponenti, or a use would
// name a component that its operator lacks.
const int kComuni = taglia(8000, 80);
const int kOperatori = taglia(5000, 50);
// Keep it a whole multiple of kOperatori: Ambiente generates kComponenti / kOperatori components
// for each operator, and a remainder would make the item counts differ from the rows written.
const int kComponenti = 3 * kOperatori;
const int kSedi = taglia(3000, 30);
const int kUsi = taglia(6000, 60);
const int kRigheFileGrande = taglia(32767, 327);

// Joins the values into one line of the text files: {"1", "", "A"} becomes #1#,##,#A#. Nothing is
// escaped, so a value must not contain the sequence #,# itself.
QString riga(const QStringList& v)
{
    return QLatin1Char('#') + v.join(QStringLiteral("#,#")) + QLatin1Char('#');
}

// Holds the generated rows twice: as text files in the temporary folder for the loaders, and as
// string lists from which the floors build their bound values. Both come from the same lists, so
// the two sides insert the same data.
struct Ambiente {
    QTemporaryDir dir;
    QList<QStringList> comuni, operatori, componenti, sedi, usi;

    Ambiente()
    {
        apriBaseDatiVuota(dir, platform::Database::Mode::Exclusive);

        for (int i = 0; i < kComuni; ++i) {
            // The order is that of the column list in BM_Comuni_Pavimento. For i = 1234 the values
            // are 001234, COMUNE NUMERO 1234, 024 (1234 % 110), 11234, 3 (1234 % 8 + 1), 001234
            // and Z234.
            comuni << QStringList{QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("COMUNE NUMERO %1").arg(i),
                                  QStringLiteral("%1").arg(i % 110, 3, 10, QLatin1Char('0')), QStringLiteral("%1").arg(10000 + i),
                                  QString::number(i % 8 + 1), QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                                  QStringLiteral("Z%1").arg(i % 1000, 3, 10, QLatin1Char('0'))};
        }
        for (int o = 0; o < kOperatori; ++o) {
            // One operator in three, starting with the first, is in group C. The uses further down
            // repeat this rule, so that group and number together still name an existing operator.
            const QString g = o % 3 ? QStringLiteral("A") : QStringLiteral("C");
            // BM_Registro_Pavimento picks these values by position. Position 8 is a date written
            // without separators, which it cuts into 01, 02 and 1970.
            operatori << QStringList{g, QString::number(o + 1), QStringLiteral("ENTE DI FORMAZIONE NUMERO %1").arg(o),
                                     QStringLiteral("01"), QStringLiteral("%1").arg(o, 11, 10, QLatin1Char('0')),
                                     QStringLiteral("MARIO ROSSI"), QStringLiteral("TORINO"), QStringLiteral("TO"),
                                     QStringLiteral("01021970"), QStringLiteral("TO"), QStringLiteral("1234567"),
                                     QStringLiteral("1999"), QString::number(o % 16 + 1),
                                     QStringLiteral("%1").arg(o, 11, 10, QLatin1Char('0'))};
            for (int c = 1; c <= kComponenti / kOperatori; ++c) {
                // Each operator gets exactly one SL component, number 1, and the others are UL.
                // The floor's UPDATE depends on it to find the value of Corrispondenza. The last
                // value, position 15, goes into Componenti but not into CorsiCompo.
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
            // The first kOperatori uses take component 1 of each operator, the next ones component
            // 2, so no operator and component pair is repeated. In the full run u = 5000 gives
            // operator 1 of group C, component 2 and site 1000 + 5000 % 3000 = 3000.
            usi << QStringList{o % 3 ? QStringLiteral("A") : QStringLiteral("C"), QString::number(o + 1),
                               QString::number(u / kOperatori + 1), QString::number(1000 + u % kSedi)};
        }
        // The registry load is given just the folder, so the names of the four .tx1 files are part
        // of what it expects; Comuni.txt is passed by its path in caricaComuni.
        scrivi(QStringLiteral("Comuni.txt"), comuni);
        scrivi(QStringLiteral("oper.tx1"), operatori);
        scrivi(QStringLiteral("compo.tx1"), componenti);
        scrivi(QStringLiteral("sediocc.tx1"), sedi);
        scrivi(QStringLiteral("sediutil.tx1"), usi);
    }

    // Encodes the whole text as Windows-1252 and writes it without the Text flag, so the CR LF
    // endings reach the disk unchanged.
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

// Built on the first call and kept until the program ends, so the benchmarks share one database
// and one set of files. Whatever one of them leaves in the tables is there for the next.
Ambiente& ambiente()
{
    static Ambiente a;
    return a;
}

// Empties the six tables that the registry floor fills. That floor inserts without deleting first,
// so without this a second iteration would add the same rows again.
void svuotaRegistro()
{
    for (const char* t : {"CorsiOper", "Operatori", "CorsiCompo", "Componenti", "CorsiSediOcc", "CorsiSediOccUtil"})
        DE().CorsiDB.exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
}

// Qt's SQLite driver returns a QVariant holding the sqlite3 pointer; constData() gives the address
// of that pointer, hence the extra dereference. The connection still belongs to Qt and must not be
// closed here.
sqlite3* nativo()
{
    return *static_cast<sqlite3* const*>(DE().CorsiDB.handle().driver()->handle().constData());
}

// A value ready to bind: tipo 0 is NULL, 1 an integer held in i, 2 UTF-8 text held in t.
struct Valore { int tipo; qint64 i; QByteArray t; };
using Riga = std::vector<Valore>;
// An integer must arrive as qlonglong: a QVariant holding an int would be bound as text, which is
// why the floors call toLongLong(). In Qt 6 a QVariant holding a null QString is not itself null,
// so the empty fields go in as empty text, not as NULL.
Valore V(const QVariant& v)
{
    if (v.isNull()) return {0, 0, {}};
    if (v.typeId() == QMetaType::LongLong) return {1, v.toLongLong(), {}};
    return {2, 0, v.toString().toUtf8()};
}
// Called before the timed loops, so that the floors measure SQLite's work and not the conversion
// of the values.
std::vector<Riga> converti(const QList<QVariantList>& righe)
{
    std::vector<Riga> out;
    for (const QVariantList& r : righe) { Riga x; for (const QVariant& v : r) x.push_back(V(v)); out.push_back(std::move(x)); }
    return out;
}
// Prepares the statement once per call and runs it for each row. Each row must have as many values
// as the statement has placeholders: bindings survive a reset, so a shorter row would silently
// keep values of the row before.
void inserisci(const char* sql, const std::vector<Riga>& righe)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(nativo(), sql, -1, &st, nullptr) != SQLITE_OK) abort();
    for (const Riga& r : righe) {
        for (size_t i = 0; i < r.size(); ++i) {
            const Valore& v = r[i];
            // Parameters count from 1. SQLITE_STATIC tells SQLite not to copy the text, which is
            // valid because righe outlives the statement.
            if (v.tipo == 0) sqlite3_bind_null(st, int(i) + 1);
            else if (v.tipo == 1) sqlite3_bind_int64(st, int(i) + 1, v.i);
            else sqlite3_bind_text(st, int(i) + 1, v.t.constData(), int(v.t.size()), SQLITE_STATIC);
        }
        // Any failure, a violated constraint included, ends the program, so a floor cannot report
        // the time of a partial insert.
        if (sqlite3_step(st) != SQLITE_DONE) abort();
        // Needed before the next row: SQLite refuses to bind to a statement that has been stepped
        // and not reset.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}
void esegui(const char* sql) { if (sqlite3_exec(nativo(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) abort(); }

void caricaComuni(VarianteTabelle variante, platform::Progress* avanzamento);

void BM_Comuni_Caricamento(benchmark::State& state)
{
    ambiente();
    for (auto _ : state)
        caricaComuni(VarianteTabelle::Avvio, nullptr);
    state.SetItemsProcessed(state.iterations() * kComuni);
}

void BM_Comuni_Pavimento(benchmark::State& state)
{
    Ambiente& a = ambiente();
    QList<QVariantList> r0;
    // Position 4, CodBacino, is the one value bound as an integer.
    for (const QStringList& r : a.comuni)
        r0 << QVariantList{r[0], r[1], r[2], r[3], r[4].toLongLong(), r[5], r[6]};
    const auto righe = converti(r0);
    for (auto _ : state) {
        // The old rows are deleted inside the timing and the transaction: this floor measures a
        // full replacement of the table, whereas the registry floor starts from tables emptied off
        // the clock.
        esegui("BEGIN IMMEDIATE");
        esegui("DELETE FROM Comuni");
        inserisci("INSERT INTO Comuni (CodComune, Denominazione, Prov, Cap, CodBacino, CodiceConversione, CodCatastale) VALUES (?,?,?,?,?,?,?)", righe);
        esegui("COMMIT");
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
    // Counts lines of the source files, 29,000 in the full run. The floor reports the same figure
    // although it inserts 49,000 rows, because operators and components each go into two tables;
    // the two rates can therefore be compared directly.
    state.SetItemsProcessed(state.iterations() * (kOperatori + kComponenti + kSedi + kUsi));
}

void BM_Registro_Pavimento(benchmark::State& state)
{
    Ambiente& a = ambiente();
    QList<QVariantList> oper, operatori, compo, componenti, sedi, usi;
    for (const QStringList& r : a.operatori) {
        // Sixteen values for sixteen placeholders; Corrispondenza and the seven Cont columns are
        // constants in the statement.
        oper << QVariantList{r[0], r[1].toLongLong(), r[2], r[3], r[4], r[5], r[6], r[7], r[8].mid(0, 2), r[8].mid(2, 2),
                             r[8].mid(4, 4), r[9], r[10], r[11], r[12].toLongLong(), r[13]};
        operatori << QVariantList{r[0], r[1].toLongLong(), r[2], r[3], r[4], r[13]};
    }
    for (const QStringList& r : a.componenti) {
        compo << QVariantList{r[0], r[1].toLongLong(), r[2].toLongLong(), r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10],
                              r[11], r[12], r[13], r[14].toLongLong()};
        // Position 15 comes before position 7 here, following the column order Cod_Quartiere,
        // Indirizzo.
        componenti << QVariantList{r[0], r[1].toLongLong(), r[2].toLongLong(), r[4], r[5], r[15].toLongLong(), r[7]};
    }
    for (const QStringList& r : a.sedi)
        sedi << QVariantList{r[0].toLongLong(), r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9].toLongLong()};
    for (const QStringList& r : a.usi)
        usi << QVariantList{r[0], r[1].toLongLong(), r[2].toLongLong(), r[3].toLongLong()};
    const auto o1 = converti(oper), o2 = converti(operatori), c1 = converti(compo), c2 = converti(componenti),
               s1 = converti(sedi), u1 = converti(usi);
    for (auto _ : state) {
        state.PauseTiming();
        svuotaRegistro();
        state.ResumeTiming();
        esegui("BEGIN IMMEDIATE");
        inserisci("INSERT INTO CorsiOper (GrupOpe, Operatore, Denominazione, TipoOper, CodFisc, LegNome, LegComNasc, LegProvNasc, "
            "LegGGNasc, LegMMNasc, LegAAAANasc, ProvCCIAA, CodCCIAA, AnnoCCIAA, AttEcono, PartitaIVA, Corrispondenza, "
            "ContABI, ContDesBanca, ContCAB, ContAge, ContIndirAge, ContNumCC, ContIntCC) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,'','','','','','','')", o1);
        inserisci("INSERT INTO Operatori (GrupOpe, Operatore, Denominazione, TipoOper, CodFisc, PartitaIVA) VALUES (?,?,?,?,?,?)", o2);
        inserisci("INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, TipoCompo, Denominazione, CodComune, Cap, Indirizzo, "
            "Pref, Tel, PrefFax, Fax, StatoEstero, CittaEstero, CodBacino, Email, Riferimento) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'','')", c1);
        inserisci("INSERT INTO Componenti (GrupOpe, Operatore, Componente, Denominazione, CodComune, Cod_Quartiere, Indirizzo) "
            "VALUES (?,?,?,?,?,?,?)", c2);
        // Must follow the inserts into both CorsiOper and CorsiCompo, since it looks up each
        // operator's first SL component. With components SL, UL, UL it stores 1; an operator
        // without an SL would get 0.
        esegui("UPDATE CorsiOper SET Corrispondenza = COALESCE((SELECT c.Componente FROM CorsiCompo AS c "
            "WHERE c.GrupOpe = CorsiOper.GrupOpe AND c.Operatore = CorsiOper.Operatore AND c.TipoCompo = 'SL' "
            "ORDER BY c.rowid LIMIT 1), 0)");
        inserisci("INSERT INTO CorsiSediOcc (SedeOcc, Denominazione, Indirizzo, CodComune, Cap, Pref, Tel, PrefFax, Fax, CodBacino) "
            "VALUES (?,?,?,?,?,?,?,?,?,?)", s1);
        inserisci("INSERT INTO CorsiSediOccUtil (GrupOpe, Operatore, Componente, SedeOcc, Email, Riferimento) VALUES (?,?,?,?,'','')", u1);
        esegui("COMMIT");
    }
    state.SetItemsProcessed(state.iterations() * (kOperatori + kComponenti + kSedi + kUsi));
}

// Lets a shown window come up on screen before the timed loads, which run no event loop.
void mostra(QWidget& finestra)
{
    finestra.show();
    QElapsedTimer t;
    t.start();
    // Spends the full 300 ms handling events, even if the window has already been painted.
    while (t.elapsed() < 300)
        QApplication::processEvents();
}

const ChiaviTabella& chiaviComuni()
{
    static ChiaviTabella chiavi = [] {
        ChiaviTabella k;
        // The condition stops right after its opening quote, with neither value nor closing quote;
        // keep that form when adding keys.
        k[0] = QStringLiteral("CodComune='");
        return k;
    }();
    return chiavi;
}

void caricaComuni(VarianteTabelle variante, platform::Progress* avanzamento)
{
    // Set on each call and left on afterwards, so it also holds for the benchmarks that run later.
    // The 7 below is the number of values in each line of Comuni.txt.
    gModoInstallaTabelle = true;
    CaricaTabellaDecodifica(ambiente().dir.filePath(QStringLiteral("Comuni.txt")), QStringLiteral("Comuni"), 7,
                            chiaviComuni(), variante, avanzamento);
}

// Same variant as BM_Comuni_Caricamento, so the difference between the two is the cost of the
// window. The window is released after the last load, as avvio refers to it until then.
void BM_Comuni_ConFinestra(benchmark::State& state)
{
    Avvio& avvio = Avvio::istanza();
    mostra(avvio);
    for (auto _ : state)
        caricaComuni(VarianteTabelle::Avvio, &avvio);
    Avvio::rilascia();
    state.SetItemsProcessed(state.iterations() * kComuni);
}

// Runs the update variant without a panel, as the term of comparison for
// BM_Comuni_AggiornamentoConPannello.
void BM_Comuni_Aggiornamento(benchmark::State& state)
{
    for (auto _ : state)
        caricaComuni(VarianteTabelle::Aggiornamento, nullptr);
    state.SetItemsProcessed(state.iterations() * kComuni);
}

void BM_Comuni_AggiornamentoConPannello(benchmark::State& state)
{
    PannelloAggiornamento pannello(nullptr);
    pannello.resize(300, 120);
    mostra(pannello);
    for (auto _ : state)
        caricaComuni(VarianteTabelle::Aggiornamento, &pannello);
    state.SetItemsProcessed(state.iterations() * kComuni);
}

void BM_Registro_ConFinestra(benchmark::State& state)
{
    Ambiente& a = ambiente();
    Avvio& avvio = Avvio::istanza();
    mostra(avvio);
    for (auto _ : state) {
        state.PauseTiming();
        svuotaRegistro();
        state.ResumeTiming();
        CaricaRegistroInstallazione(a.dir.path(), &avvio);
    }
    Avvio::rilascia();
    state.SetItemsProcessed(state.iterations() * (kOperatori + kComponenti + kSedi + kUsi));
}

// Reads one figure of the process from Linux's /proc: for the line "VmRSS:   1234 kB" and the
// field "VmRSS:" it returns 1234. The result is 0 when the field is not found.
qint64 kB(const char* campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& r : f.readAll().split('\n')) {
        if (r.startsWith(campo))
            return r.mid(qstrlen(campo)).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// Peak memory of one load of a 100 MB reference file (32,767 lines of 3 KB: every value is cut
// to 500 characters on the way in), as a multiple of the file's size.
void BM_Memoria_FileGrande(benchmark::State& state)
{
    Ambiente& a = ambiente();
    const QString percorso = a.dir.filePath(QStringLiteral("Asse.txt"));
    {
        // The inner block closes the file, and so flushes it, before its size is read below.
        QFile f(percorso);
        f.open(QIODevice::WriteOnly);
        const QByteArray coda = "#,#" + QByteArray(3000, 'x') + "#\r\n";
        for (int i = 0; i < kRigheFileGrande; ++i)
            f.write("#" + QByteArray::number(i) + coda);
    }
    const double dimensione = double(QFileInfo(percorso).size());
    ChiaviTabella chiavi;
    chiavi[0] = QStringLiteral("CodAsse='");
    double picco = 0;
    for (auto _ : state) {
        QFile azzera(QStringLiteral("/proc/self/clear_refs"));
        if (azzera.open(QIODevice::WriteOnly))
            azzera.write("5");   // the peak starts again from what is resident now
        // QFile buffers the write, so the reset takes effect at the latest here; it has to come
        // before the starting figure is read.
        azzera.close();
        const qint64 prima = kB("VmRSS:");
        gModoInstallaTabelle = true;
        CaricaTabellaDecodifica(percorso, QStringLiteral("Asse"), 2, chiavi, VarianteTabelle::Avvio);
        // Keeps the worst iteration, in bytes. A start of 60,000 kB and a peak of 160,000 kB give
        // 102,400,000 bytes, about 1.04 times the full file of some 98.7 MB.
        picco = std::max(picco, double(kB("VmHWM:") - prima) * 1024.0);
    }
    state.counters["picco_su_file"] = picco / dimensione;
    state.counters["file_MB"] = dimensione / 1e6;
    QFile::remove(percorso);
}

// These registrations run during static initialisation, before main, so they must not touch
// widgets or the database; the data is built later, when a benchmark first asks for ambiente().
BENCHMARK(BM_Comuni_ConFinestra)->Unit(benchmark::kMillisecond)->Apply(perAlmeno<2>);
BENCHMARK(BM_Comuni_Aggiornamento)->Unit(benchmark::kMillisecond)->Apply(perAlmeno<2>);
BENCHMARK(BM_Comuni_AggiornamentoConPannello)->Unit(benchmark::kMillisecond)->Apply(perAlmeno<2>);
BENCHMARK(BM_Registro_ConFinestra)->Unit(benchmark::kMillisecond)->Apply(perAlmeno<3>);
BENCHMARK(BM_Memoria_FileGrande)->Unit(benchmark::kMillisecond)->Apply(perVolte<2>);
BENCHMARK(BM_Comuni_Caricamento)->Unit(benchmark::kMillisecond)->Apply(perAlmeno<2>);
BENCHMARK(BM_Comuni_Pavimento)->Unit(benchmark::kMillisecond)->Apply(perAlmeno<2>);
BENCHMARK(BM_Registro_Caricamento)->Unit(benchmark::kMillisecond)->Apply(perAlmeno<3>);
BENCHMARK(BM_Registro_Pavimento)->Unit(benchmark::kMillisecond)->Apply(perAlmeno<3>);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
