// Recordsets restricted to a few rows of a large registry, each next to its floor: the same rows
// read (or written) by plain SQL statements in the same run.
//
// Registry: 5,000 presenting operators with 15,000 components, 3,000 occasional sites used 6,000
// times, 8,000 municipalities, and 500 unprinted applications (one per operator).

#include "BenchMain.h"
#include "core/Contesto.h"
#include "core/DataEnvironment.h"
#include "maintenance/AggiornaSediInteressate.h"
#include "platform/Database.h"
#include "platform/Filter.h"
#include "platform/Recordset.h"

#include <QSqlQuery>

namespace {

// Measures four pieces of program code against hand-written SQL on one generated database: the
// site refresh of unprinted applications, an operator's component list, the sorted operator list
// and the application count. The database is filled once per process, by whichever benchmark first
// calls ambiente(), and every later run works on the same data. The recordset benchmarks borrow
// shared recordsets from DE(), so each sets its criteria before opening and closes the recordset
// before the next iteration. The read benchmarks check their row counts in each iteration, so a
// wrong filter is reported as an error and not as a fast time.
constexpr int kComuni = 8000;
constexpr int kOperatori = 5000;
// Each further component adds 110 to the municipality code built below. The highest base code is
// 6993, so up to 10 components still find an existing municipality (6993 + 990 = 7983, under
// 8,000).
constexpr int kComponentiPerOperatore = 3;
constexpr int kSedi = 3000;
constexpr int kUsi = 6000;
// Must not exceed kOperatori: applications are made by selecting the operators numbered up to this
// value, one for each.
constexpr int kDomande = 500;

using platform::Filter;
using platform::Recordset;

// The generated rows are computed from a counter, with no random values, so every run measures the
// same data.
struct Ambiente {
    QTemporaryDir dir;

    Ambiente()
    {
        apriBaseDatiVuota(dir, platform::Database::Mode::Exclusive);
        platform::Database& d = DE().CorsiDB;
        platform::Database::Transaction tx(d);
        // Sizes travel as bound values: the statements hold printf patterns that QString::arg would take.
        const QString serie = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) ");
        // The shared prefix counts from 0 up to and including its bound value, so each caller
        // passes its row count less one: 109 gives the 110 provinces '000' to '109'.
        d.exec(serie + QStringLiteral("INSERT INTO Province (Prov, SigProv, DesProv, REGIONE) "
                                      "SELECT printf('%03d', i), printf('P%d', i), 'PROVINCIA ' || i, "
                                      "CASE WHEN i < 8 THEN '01' ELSE '00' END FROM n"),
               {109});
        // The province is the municipality number modulo 110, so codes 110 apart lie in the same
        // province. The components inserted below rely on this.
        d.exec(serie + QStringLiteral("INSERT INTO Comuni (CodComune, Denominazione, Prov, Cap, CodBacino) "
                                      "SELECT printf('%06d', i), 'COMUNE NUMERO ' || i, printf('%03d', i % 110), "
                                      "printf('%05d', 10000 + i), i % 8 + 1 FROM n"),
               {kComuni - 1});
        // Operators are stored out of key order, as an update leaves them.
        d.exec(serie + QStringLiteral("INSERT INTO CorsiOper (GrupOpe, Operatore, Denominazione, TipoOper, CodFisc, LegNome, "
                                      "AttEcono, PartitaIVA, Corrispondenza) "
                                      "SELECT CASE WHEN (o - 1) % 3 = 0 THEN 'C' ELSE 'A' END, o, "
                                      "'ENTE DI FORMAZIONE NUMERO ' || o, '01', printf('%011d', o), 'MARIO ROSSI', 1, "
                                      "printf('%011d', o), 1 FROM (SELECT (i * 7919) % ? + 1 AS o FROM n)"),
               {kOperatori - 1, kOperatori});
        // placeholder
        d.exec(QStringLiteral("INSERT INTO Operatori (GrupOpe, Operatore, Denominazione, TipoOper, CodFisc, PartitaIVA) "
                              "SELECT GrupOpe, Operatore, Denominazione, TipoOper, CodFisc, PartitaIVA FROM CorsiOper"));
        // The components of an operator lie in one province.
        d.exec(QStringLiteral("WITH RECURSIVE c(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM c WHERE k < ?) "
                              "INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, TipoCompo, Denominazione, CodComune, "
                              "Cap, Indirizzo, Pref, Tel, PrefFax, Fax, StatoEstero, CittaEstero, CodBacino) "
                              "SELECT o.GrupOpe, o.Operatore, c.k, CASE WHEN c.k = 1 THEN 'SL' ELSE 'UL' END, "
                              "'SEDE ' || c.k || ' DELL''ENTE ' || o.Operatore, "
                              "printf('%06d', (o.Operatore * 7) % 7000 + 110 * (c.k - 1)), '10121', 'VIA ROMA ' || c.k, '011', "
                              "'5551' || c.k, '011', '5552' || c.k, '', '', 1 FROM CorsiOper AS o, c"),
               {kComponentiPerOperatore});
        // Operator 1 has components in municipalities 000007, 000117 and 000227, all in province
        // 007. The copy is taken from CorsiCompo so that both tables hold the same keys.
        d.exec(QStringLiteral("INSERT INTO Componenti (GrupOpe, Operatore, Componente, Denominazione, CodComune, Indirizzo) "
                              "SELECT GrupOpe, Operatore, Componente, Denominazione, CodComune, Indirizzo FROM CorsiCompo"));
        // Occasional sites are numbered 1000 to 3999, clear of the component numbers 1 to 3. Both
        // kinds end up in SedeInteressata, where an overlap within one application would make one
        // site overwrite the other.
        d.exec(serie + QStringLiteral("INSERT INTO CorsiSediOcc (SedeOcc, Denominazione, Indirizzo, CodComune, Cap, Pref, Tel, "
                                      "CodBacino) SELECT 1000 + i, 'AULA ' || i, 'VIA PO ' || i, printf('%06d', i), "
                                      "'10121', '011', '222', 1 FROM n"),
               {kSedi - 1});
        // The values bind in the order of the question marks in the text: the counter's limit, the
        // divisor for the component, the modulus for the site, the modulus for the operator. Use 0
        // is operator 1, component 1, site 1000; use 5000 is operator 1 again, component 2, site
        // 3000. Operators 1 to 1000 therefore have two uses and the others one, while each site is
        // used twice.
        d.exec(serie + QStringLiteral("INSERT INTO CorsiSediOccUtil (GrupOpe, Operatore, Componente, SedeOcc) "
                                      "SELECT CASE WHEN (o - 1) % 3 = 0 THEN 'C' ELSE 'A' END, o, i / ? + 1, 1000 + i % ? "
                                      "FROM (SELECT i, (i % ?) + 1 AS o FROM n)"),
               {kUsi - 1, kOperatori, kSedi, kOperatori});
        // Application numbers run from 1001 to 1500. PROV is taken from the municipality of
        // component 1, and the other two components share that province. DomandaStampata is 0, the
        // value by which the floor below picks its applications.
        d.exec(QStringLiteral("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda, DenominazioneOp, Mod1, Mod2, "
                              "Mod3, Mod4, DomandaStampata, DomandaTrasmessa) "
                              "SELECT 1000 + o.Operatore, o.GrupOpe, o.Operatore, k.Prov, 1, o.Denominazione, 0, 0, 0, 0, "
                              "0, 0 FROM CorsiOper AS o JOIN CorsiCompo AS c ON c.GrupOpe = o.GrupOpe "
                              "AND c.Operatore = o.Operatore AND c.Componente = 1 "
                              "JOIN Comuni AS k ON k.CodComune = c.CodComune WHERE o.Operatore <= ?"),
               {kDomande});
        tx.commit();
        // The sites exist from here on, as they do once an application has been created.
        AggiornaSediInteressate();
    }
};

// The benchmarks call this ahead of their timing loop, for its effect alone, so that filling the
// database is not counted in the first one's time.
Ambiente& ambiente()
{
    static Ambiente a;
    return a;
}

// Must give the same letter as the CASE in the inserts above: operators 1, 4, 7 are 'C', the
// others 'A'. With a different rule the component lists would come back empty and their count
// check would fail.
QString gruppo(int operatore)
{
    return (operatore - 1) % 3 == 0 ? QStringLiteral("C") : QStringLiteral("A");
}

// ---------------------------------------------------------------- site refresh of every application

void BM_AggiornaSediInteressate(benchmark::State& state)
{
    ambiente();
    for (auto _ : state) {
        if (!AggiornaSediInteressate())
            state.SkipWithError("AggiornaSediInteressate failed");
    }
    state.counters["domande"] = kDomande;
    // Rate and inverse together turn the count into time per application: an iteration of 50 ms
    // over 500 applications shows as 0.1 ms.
    state.counters["per_domanda"] =
        benchmark::Counter(static_cast<double>(kDomande), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The same writes with two reused SELECTs and one reused upsert per site.
void BM_AggiornaSediInteressate_Pavimento(benchmark::State& state)
{
    ambiente();
    platform::Database& d = DE().CorsiDB;
    for (auto _ : state) {
        platform::Database::Transaction tx(d);
        QSqlQuery domande(d.handle());
        domande.exec(QStringLiteral("SELECT NumDoma, GrupOpe, Operatore, PROV FROM Domande WHERE DomandaStampata = 0"));
        // The applications are copied out first, so that their SELECT has been read to its end
        // before the writes begin.
        QList<QVariantList> elenco;
        while (domande.next())
            elenco << QVariantList{domande.value(0), domande.value(1), domande.value(2), domande.value(3)};
        QSqlQuery compo(d.handle());
        // The 15 columns stand in the order of the upsert's parameters 1 to 15, and the next
        // SELECT follows the same order. A column moved in one of the three statements must be
        // moved in all. The quoted name is a single column name containing a dot, not a table and
        // its column.
        compo.prepare(QStringLiteral("SELECT Componente, GrupOpe, Operatore, TipoCompo, \"CorsiCompo.Denominazione\", "
                                     "CodComune, Cap, CodBacino, Indirizzo, Pref, Tel, PrefFax, Fax, StatoEstero, "
                                     "CittaEstero FROM QryCompo WHERE GrupOpe = ? AND Operatore = ? AND Prov = ?"));
        QSqlQuery occ(d.handle());
        // Unlike the components, occasional sites are not restricted to the application's
        // province. The two empty strings fill the places of StatoEstero and CittaEstero, to keep
        // the row at 15 values.
        occ.prepare(QStringLiteral("SELECT \"CorsiSediOcc.SedeOcc\", GrupOpe, Operatore, TipoCompo, "
                                   "\"CorsiSediOcc.Denominazione\", CodComune, Cap, CodBacino, Indirizzo, Pref, Tel, "
                                   "PrefFax, Fax, '', '' FROM QrySediOccUtil WHERE GrupOpe = ? AND Operatore = ?"));
        QSqlQuery scrivi(d.handle());
        // A site already stored takes the new names, codes and address, but postcode, telephone,
        // fax and foreign place are replaced only where they are NULL or empty: a stored Cap of
        // '10121' stays, an empty one takes the incoming value. Riferimento and Email are set to
        // empty on insertion and left alone on conflict.
        scrivi.prepare(QStringLiteral(
            "INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, Denominazione, "
            "CodComune, Cap, CodBacino, Indirizzo, Pref, Tel, PrefFax, Fax, StatoEstero, CittaEstero, Riferimento, Email) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '') "
            "ON CONFLICT (NumDoma, SedeInteressata) DO UPDATE SET GrupOpe = excluded.GrupOpe, "
            "Operatore = excluded.Operatore, TipoCompo = excluded.TipoCompo, Denominazione = excluded.Denominazione, "
            "CodComune = excluded.CodComune, Cap = COALESCE(NULLIF(Cap, ''), excluded.Cap), "
            "CodBacino = excluded.CodBacino, Indirizzo = excluded.Indirizzo, "
            "Pref = COALESCE(NULLIF(Pref, ''), excluded.Pref), Tel = COALESCE(NULLIF(Tel, ''), excluded.Tel), "
            "PrefFax = COALESCE(NULLIF(PrefFax, ''), excluded.PrefFax), Fax = COALESCE(NULLIF(Fax, ''), excluded.Fax), "
            "StatoEstero = COALESCE(NULLIF(StatoEstero, ''), excluded.StatoEstero), "
            "CittaEstero = COALESCE(NULLIF(CittaEstero, ''), excluded.CittaEstero)"));
        // Parameter 0 is the application's number, which the source rows do not carry; source
        // column i goes to parameter i + 1. One helper serves both SELECTs because their columns
        // match by position.
        auto copia = [&](QSqlQuery& sorgente, const QVariant& numDoma) {
            while (sorgente.next()) {
                scrivi.bindValue(0, numDoma);
                for (int i = 0; i < 15; ++i)
                    scrivi.bindValue(i + 1, sorgente.value(i));
                scrivi.exec();
            }
        };
        // Both SELECTs and the upsert are prepared once per iteration and only rebound here, so
        // the 500 applications do not pay for parsing the SQL again.
        for (const QVariantList& dom : elenco) {
            compo.bindValue(0, dom[1]);
            compo.bindValue(1, dom[2]);
            compo.bindValue(2, dom[3]);
            compo.exec();
            copia(compo, dom[0]);
            occ.bindValue(0, dom[1]);
            occ.bindValue(1, dom[2]);
            occ.exec();
            copia(occ, dom[0]);
        }
        tx.commit();
    }
    state.counters["domande"] = kDomande;
    state.counters["per_domanda"] =
        benchmark::Counter(static_cast<double>(kDomande), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---------------------------------------------------------------- the operator window's component list

// The steps the operator window runs to fill its correspondence list.
void BM_ListaComponenti(benchmark::State& state)
{
    ambiente();
    int operatore = 1;
    for (auto _ : state) {
        // The recordset is shared, so it may already be open; it is closed before the new filter
        // is set and the table opened.
        Recordset& compo = DE().rs(QStringLiteral("CorsiCompo"));
        if (compo.isOpen())
            compo.close();
        compo.setFilter(Filter::eq(QStringLiteral("GrupOpe"), gruppo(operatore)).andEq(QStringLiteral("Operatore"), operatore));
        compo.openTable(QStringLiteral("CorsiCompo"));
        QStringList voci;
        for (; !compo.eof(); compo.moveNext())
            voci << compo.value(QStringLiteral("Componente")).toString() + compo.value(QStringLiteral("Denominazione")).toString()
                    + compo.value(QStringLiteral("TipoCompo")).toString() + compo.value(QStringLiteral("Indirizzo")).toString();
        compo.close();
        // Leaves no operator's filter behind on the shared recordset.
        compo.clearFilter();
        if (voci.size() != kComponentiPerOperatore)
            state.SkipWithError("wrong component count");
        // Moves on to another operator each time, so that the benchmark does not keep reading the
        // same rows; 5000 is followed by 1.
        operatore = operatore % kOperatori + 1;
    }
}

// Walks the operators in the same sequence as BM_ListaComponenti and builds the same strings, so
// the difference in time lies in how the rows are reached.
void BM_ListaComponenti_Pavimento(benchmark::State& state)
{
    ambiente();
    int operatore = 1;
    for (auto _ : state) {
        QSqlQuery q = DE().CorsiDB.execForward(
            QStringLiteral("SELECT Componente, Denominazione, TipoCompo, Indirizzo FROM CorsiCompo WHERE GrupOpe = ? "
                           "AND Operatore = ?"),
            {gruppo(operatore), operatore});
        QStringList voci;
        while (q.next())
            voci << q.value(0).toString() + q.value(1).toString() + q.value(2).toString() + q.value(3).toString();
        if (voci.size() != kComponentiPerOperatore)
            state.SkipWithError("wrong component count");
        operatore = operatore % kOperatori + 1;
    }
}

// ---------------------------------------------------------------- the chooser's operator list

// The steps the application chooser runs to list the operators by group and code.
void BM_ElencoOperatori(benchmark::State& state)
{
    ambiente();
    for (auto _ : state) {
        Recordset& rs = DE().rs(QStringLiteral("CorsiOper"));
        rs.clearFilter();
        // The sort has real work to do, since the operators were inserted out of key order. Sort
        // and columns are both set before the table is opened.
        rs.setSort({{QStringLiteral("GrupOpe")}, {QStringLiteral("Operatore")}});
        rs.setColumns({QStringLiteral("GrupOpe"), QStringLiteral("Operatore"), QStringLiteral("Denominazione")});
        if (!rs.isOpen())
            rs.openTable(QStringLiteral("CorsiOper"));
        rs.moveFirst();
        QStringList operatori;
        while (!rs.eof()) {
            operatori << rs.value(QStringLiteral("GrupOpe")).toString() + QStringLiteral("  ")
                    + rs.value(QStringLiteral("Operatore")).toString() + QStringLiteral("  ")
                    + rs.value(QStringLiteral("Denominazione")).toString();
            rs.moveNext();
        }
        rs.close();
        // Takes the sort off the shared recordset once it is closed.
        rs.setSort({});
        if (operatori.size() != kOperatori)
            state.SkipWithError("wrong operator count");
    }
}

// Here the ordering is left to SQL, and the strings are joined with the same two-space separators,
// so both sides pay equally for the text.
void BM_ElencoOperatori_Pavimento(benchmark::State& state)
{
    ambiente();
    for (auto _ : state) {
        QSqlQuery q = DE().CorsiDB.execForward(
            QStringLiteral("SELECT GrupOpe, Operatore, Denominazione FROM CorsiOper ORDER BY GrupOpe, Operatore"));
        QStringList operatori;
        while (q.next())
            operatori << q.value(0).toString() + QStringLiteral("  ") + q.value(1).toString() + QStringLiteral("  ")
                    + q.value(2).toString();
        if (operatori.size() != kOperatori)
            state.SkipWithError("wrong operator count");
    }
}

// ---------------------------------------------------------------- the count at the main window's first activation

void BM_ContaDomande(benchmark::State& state)
{
    ambiente();
    for (auto _ : state) {
        // The expected count holds whichever benchmarks ran before, as the floor of the site
        // refresh writes only to CorsiSediInteressate and the lists only read.
        if (ContaDomande() != kDomande)
            state.SkipWithError("wrong application count");
    }
}

void BM_ContaDomande_Pavimento(benchmark::State& state)
{
    ambiente();
    for (auto _ : state) {
        if (DE().CorsiDB.scalar(QStringLiteral("SELECT COUNT(*) FROM Domande")).toInt() != kDomande)
            state.SkipWithError("wrong application count");
    }
}

// The two members of a pair keep the same unit and the same Apply setting, so that their figures
// can be compared directly; change them together.
BENCHMARK(BM_AggiornaSediInteressate)->Unit(benchmark::kMillisecond)->Apply(perAlmeno<3>);
BENCHMARK(BM_AggiornaSediInteressate_Pavimento)->Unit(benchmark::kMillisecond)->Apply(perAlmeno<3>);
BENCHMARK(BM_ListaComponenti)->Unit(benchmark::kMicrosecond)->Apply(perAlmeno<1>);
BENCHMARK(BM_ListaComponenti_Pavimento)->Unit(benchmark::kMicrosecond)->Apply(perAlmeno<1>);
BENCHMARK(BM_ElencoOperatori)->Unit(benchmark::kMillisecond)->Apply(perAlmeno<2>);
BENCHMARK(BM_ElencoOperatori_Pavimento)->Unit(benchmark::kMillisecond)->Apply(perAlmeno<2>);
BENCHMARK(BM_ContaDomande)->Unit(benchmark::kMicrosecond)->Apply(perAlmeno<1>);
BENCHMARK(BM_ContaDomande_Pavimento)->Unit(benchmark::kMicrosecond)->Apply(perAlmeno<1>);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
