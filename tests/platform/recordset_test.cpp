#include "platform/Database.h"
#include "platform/Recordset.h"

#include "support/ErrorNumber.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using platform::Database;
using platform::Filter;
using platform::Recordset;
using platform::SortKey;
using Op = platform::Filter::Op;

namespace {

// A database with a keyed table, a table with an autoincrement key and defaults, a table without
// a key, and a saved query; two connections to it, as two workstations would have.
class RecordsetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("rs.db"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        db.open(path, Database::Mode::Shared);
        db.exec(QStringLiteral("CREATE TABLE Sedi (GrupOpe TEXT COLLATE NOCASE, Operatore INTEGER, Sede INTEGER, "
                               "Nome TEXT COLLATE NOCASE, Ore REAL, Note TEXT, PRIMARY KEY (GrupOpe, Operatore, Sede))"));
        db.exec(QStringLiteral("CREATE TABLE Corsi (Corso INTEGER PRIMARY KEY AUTOINCREMENT, Titolo TEXT NOT NULL, "
                               "Stato TEXT DEFAULT 'B')"));
        db.exec(QStringLiteral("CREATE TABLE Righe (Testo TEXT, Numero INTEGER)"));
        db.exec(QStringLiteral("CREATE VIEW QrySedi AS SELECT GrupOpe, Operatore, Sede, Nome FROM Sedi"));
        const QVariantList rows[] = {
            {QStringLiteral("A"), 1, 1, QStringLiteral("Roma"), 10.5, QVariant()},
            {QStringLiteral("A"), 1, 2, QStringLiteral("milano"), 3, QStringLiteral("")},
            {QStringLiteral("A"), 1, 3, QStringLiteral("Napoli"), QVariant(), QStringLiteral("n")},
            {QStringLiteral("B"), 2, 1, QStringLiteral("Torino"), 7, QVariant()},
        };
        for (const QVariantList& r : rows)
            db.exec(QStringLiteral("INSERT INTO Sedi VALUES (?, ?, ?, ?, ?, ?)"), r);
        other.open(path, Database::Mode::Shared);
    }

    QTemporaryDir dir;
    QString path;
    Database db;
    Database other;
};

} // namespace

// Values keep the engine's types, Null is an invalid QVariant (an empty text is not Null), and
// fields are found by name without regard to case or by position.
TEST_F(RecordsetTest, FieldsAndTypes)
{
    Recordset rs(&db);
    rs.openTable(QStringLiteral("sedi"));
    EXPECT_EQ(rs.source(), QStringLiteral("Sedi"));
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(rs.fieldNames(), (QStringList{"GrupOpe", "Operatore", "Sede", "Nome", "Ore", "Note"}));
    EXPECT_EQ(rs.fieldIndex(QStringLiteral("NOME")), 3);
    EXPECT_EQ(rs.fieldIndex(QStringLiteral("Nessuno")), -1);
    EXPECT_EQ(rs.value(QStringLiteral("operatore")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(rs.value(QStringLiteral("ORE")).typeId(), QMetaType::Double);
    EXPECT_EQ(rs.value(3).toString(), QStringLiteral("Roma"));
    EXPECT_FALSE(rs.value(QStringLiteral("Note")).isValid());
    rs.moveNext();
    EXPECT_TRUE(rs.value(QStringLiteral("Note")).isValid());
    EXPECT_EQ(rs.value(QStringLiteral("Note")).toString(), QString(""));
    EXPECT_EQ(errorNumberOf([&] { rs.value(QStringLiteral("Nessuno")); }), Recordset::ElementoNonTrovato);
    EXPECT_EQ(errorNumberOf([&] { rs.value(6); }), Recordset::ElementoNonTrovato);
}

// BOF and EOF as the callers' loops expect them, and 3021 for a field or a move beyond the ends.
TEST_F(RecordsetTest, NavigationBofEof)
{
    Recordset rs(&db);
    rs.openTable(QStringLiteral("Sedi"));
    EXPECT_FALSE(rs.bof());
    EXPECT_EQ(rs.absolutePosition(), 1);
    int seen = 0;
    while (!rs.eof()) {
        ++seen;
        rs.moveNext();
    }
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(rs.absolutePosition(), 0);
    EXPECT_EQ(errorNumberOf([&] { rs.value(QStringLiteral("Nome")); }), Errore::NessunRecordCorrente);
    EXPECT_EQ(errorNumberOf([&] { rs.moveNext(); }), Errore::NessunRecordCorrente);
    EXPECT_EQ(errorNumberOf([&] { rs.setValue(QStringLiteral("Nome"), QStringLiteral("x")); }), Errore::NessunRecordCorrente);
    rs.moveLast();
    EXPECT_EQ(rs.value(QStringLiteral("Nome")).toString(), QStringLiteral("Torino"));
    rs.moveFirst();
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    EXPECT_FALSE(rs.eof());
    EXPECT_EQ(errorNumberOf([&] { rs.movePrevious(); }), Errore::NessunRecordCorrente);
    EXPECT_EQ(errorNumberOf([&] { rs.remove(); }), Errore::NessunRecordCorrente);

    // No rows at all: both ends at once.
    rs.setFilter(Filter::eq(QStringLiteral("GrupOpe"), QStringLiteral("Z")));
    EXPECT_TRUE(rs.bof());
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.recordCount(), 0);
    rs.moveLast();
    EXPECT_TRUE(rs.eof());
}

// A closed recordset, or one without an open connection, answers 3709 rather than stale data;
// opening one that is still open is refused, as routines must close it first.
TEST_F(RecordsetTest, ClosedAndOpenStates)
{
    Recordset rs(&db);
    EXPECT_EQ(errorNumberOf([&] { rs.recordCount(); }), Errore::ConnessioneChiusa);
    EXPECT_EQ(errorNumberOf([&] { rs.moveFirst(); }), Errore::ConnessioneChiusa);
    Recordset unbound;
    EXPECT_EQ(errorNumberOf([&] { unbound.openTable(QStringLiteral("Sedi")); }), Errore::ConnessioneChiusa);
    rs.openTable(QStringLiteral("Sedi"));
    EXPECT_EQ(errorNumberOf([&] { rs.openTable(QStringLiteral("Sedi")); }), Recordset::OggettoAperto);
    EXPECT_EQ(errorNumberOf([&] { rs.openTable(QStringLiteral("Nessuna")); }), Recordset::OggettoAperto);
    rs.close();
    EXPECT_EQ(errorNumberOf([&] { rs.openTable(QStringLiteral("Nessuna")); }), Errore::ErroreSql);
    EXPECT_FALSE(rs.isOpen());

    // The rows stay readable after the connection closes; storing needs the connection.
    rs.openTable(QStringLiteral("Sedi"));
    db.close();
    EXPECT_EQ(rs.value(QStringLiteral("Nome")).toString(), QStringLiteral("Roma"));
    rs.setValue(QStringLiteral("Nome"), QStringLiteral("Rieti"));
    EXPECT_EQ(errorNumberOf([&] { rs.update(); }), Errore::ConnessioneChiusa);
    EXPECT_TRUE(rs.editing());
}

// The filter and the sort act on the rows in memory, set before or after the open, and find
// moves to the matching row or to EOF.
TEST_F(RecordsetTest, FilterSortAndFind)
{
    Recordset rs(&db);
    rs.setFilter(Filter::eq(QStringLiteral("grupope"), QStringLiteral("a")));
    rs.setSort({SortKey{QStringLiteral("Nome"), false}});
    rs.openTable(QStringLiteral("Sedi"));
    QStringList names;
    for (; !rs.eof(); rs.moveNext())
        names << rs.value(QStringLiteral("Nome")).toString();
    EXPECT_EQ(names, (QStringList{"milano", "Napoli", "Roma"}));

    rs.setSort({SortKey{QStringLiteral("Ore"), true}});
    EXPECT_EQ(rs.value(QStringLiteral("Nome")).toString(), QStringLiteral("Roma"));
    rs.moveLast();
    EXPECT_EQ(rs.value(QStringLiteral("Nome")).toString(), QStringLiteral("Napoli"));   // Null sorts first, so last descending

    EXPECT_TRUE(rs.find(Filter::eq(QStringLiteral("Nome"), QStringLiteral("MILANO"))));
    EXPECT_EQ(rs.value(QStringLiteral("Sede")).toInt(), 2);
    EXPECT_FALSE(rs.find(Filter::eq(QStringLiteral("Nome"), QStringLiteral("Roma")), false));
    EXPECT_TRUE(rs.eof());
    EXPECT_FALSE(rs.find(Filter::eq(QStringLiteral("Nome"), QStringLiteral("Torino"))));   // filtered out

    rs.clearFilter();
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(errorNumberOf([&] { rs.setFilter(Filter::eq(QStringLiteral("Nessuna"), 1)); }),
              Recordset::ElementoNonTrovato);
    EXPECT_EQ(rs.recordCount(), 4);   // a refused filter leaves the previous one
}

// Catches a lost update: a row changed by another workstation since it was read is not
// overwritten, the caller gets 0x80040E38 and keeps its pending change.
TEST_F(RecordsetTest, UpdateOfRowChangedElsewhere)
{
    Recordset rs(&db);
    rs.openTable(QStringLiteral("Sedi"));
    other.exec(QStringLiteral("UPDATE Sedi SET Nome = 'Ostia' WHERE GrupOpe = 'A' AND Operatore = 1 AND Sede = 1"));
    rs.setValue(QStringLiteral("Nome"), QStringLiteral("Rieti"));
    EXPECT_EQ(errorNumberOf([&] { rs.update(); }), Errore::RecordModificato);
    EXPECT_TRUE(rs.editing());
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT Nome FROM Sedi WHERE Sede = 1 AND GrupOpe = 'A'")).toString(),
              QStringLiteral("Ostia"));
    rs.cancelUpdate();
    EXPECT_EQ(rs.value(QStringLiteral("Nome")).toString(), QStringLiteral("Roma"));
}

// A row deleted by another workstation: both update and delete report 0x80040E38.
TEST_F(RecordsetTest, UpdateAndDeleteOfRowDeletedElsewhere)
{
    Recordset rs(&db);
    rs.openTable(QStringLiteral("Sedi"));
    other.exec(QStringLiteral("DELETE FROM Sedi WHERE GrupOpe = 'A' AND Operatore = 1 AND Sede = 1"));
    rs.setValue(QStringLiteral("Ore"), 12);
    EXPECT_EQ(errorNumberOf([&] { rs.update(); }), Errore::RecordModificato);
    rs.cancelUpdate();
    EXPECT_EQ(errorNumberOf([&] { rs.remove(); }), Errore::RecordModificato);
    EXPECT_EQ(rs.recordCount(), 4);
}

// Catches a store that writes back what the window did not change: only the columns whose value
// differs from the row as read (compared as the table stores them: "1" is 1 in an INTEGER column,
// "ROMA" is not "Roma") are written, so another workstation's change to other columns stays, and
// one to the same columns is refused.
TEST_F(RecordsetTest, OnlyChangedColumnsAreWrittenWhereTheyStillHoldWhatWasRead)
{
    const auto nome = [&] {
        return other.scalar(QStringLiteral("SELECT Nome || '|' || IFNULL(Ore, '') || '|' || IFNULL(Note, '') FROM Sedi "
                                           "WHERE Sede = 1 AND GrupOpe = 'A'"))
            .toString();
    };
    Recordset rs(&db);
    rs.openTable(QStringLiteral("Sedi"));
    other.exec(QStringLiteral("UPDATE Sedi SET Nome = 'Ostia', Note = 'altro' WHERE Sede = 1 AND GrupOpe = 'A'"));

    // The window writes every field, changed or not: only Ore differs from what it read.
    rs.setValue(QStringLiteral("GrupOpe"), QStringLiteral("A"));
    rs.setValue(QStringLiteral("Operatore"), QStringLiteral("1"));
    rs.setValue(QStringLiteral("Nome"), QStringLiteral("Roma"));
    rs.setValue(QStringLiteral("Note"), QVariant());
    rs.setValue(QStringLiteral("Ore"), QStringLiteral("11.25"));
    EXPECT_NO_THROW(rs.update());
    EXPECT_EQ(nome(), QStringLiteral("Ostia|11.25|altro"));
    // The row keeps what the window read where it wrote nothing.
    EXPECT_EQ(rs.value(QStringLiteral("Nome")).toString(), QStringLiteral("Roma"));
    EXPECT_DOUBLE_EQ(rs.value(QStringLiteral("Ore")).toDouble(), 11.25);

    // The same column changed at both: refused, nothing written, the change still pending.
    rs.setValue(QStringLiteral("Nome"), QStringLiteral("Rieti"));
    rs.setValue(QStringLiteral("Ore"), 12);
    EXPECT_EQ(errorNumberOf([&] { rs.update(); }), Errore::RecordModificato);
    EXPECT_TRUE(rs.editing());
    EXPECT_EQ(nome(), QStringLiteral("Ostia|11.25|altro"));
    // A change of case is a change.
    rs.cancelUpdate();
    rs.setValue(QStringLiteral("Nome"), QStringLiteral("ROMA"));
    EXPECT_EQ(errorNumberOf([&] { rs.update(); }), Errore::RecordModificato);

    // Changed elsewhere to what this change writes: both meant the same, no conflict.
    rs.cancelUpdate();
    other.exec(QStringLiteral("UPDATE Sedi SET Nome = 'Terni' WHERE Sede = 1 AND GrupOpe = 'A'"));
    rs.setValue(QStringLiteral("Nome"), QStringLiteral("Terni"));
    EXPECT_NO_THROW(rs.update());
    EXPECT_EQ(rs.value(QStringLiteral("Nome")).toString(), QStringLiteral("Terni"));
}

// A row deleted elsewhere is reported also by a store that writes nothing (the window stores on
// every move).
TEST_F(RecordsetTest, UnchangedStoreOfRowDeletedElsewhere)
{
    Recordset rs(&db);
    rs.openTable(QStringLiteral("Sedi"));
    rs.setValue(QStringLiteral("Nome"), QStringLiteral("Roma"));
    EXPECT_NO_THROW(rs.update());
    other.exec(QStringLiteral("DELETE FROM Sedi WHERE GrupOpe = 'A' AND Operatore = 1 AND Sede = 1"));
    rs.setValue(QStringLiteral("Nome"), QStringLiteral("Roma"));
    EXPECT_EQ(errorNumberOf([&] { rs.update(); }), Errore::RecordModificato);
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT COUNT(*) FROM Sedi")).toInt(), 3);
}

// A change of a key column finds the row by its original key; Null originals match (IS, not =).
TEST_F(RecordsetTest, UpdateKeyAndNullOriginal)
{
    Recordset rs(&db);
    rs.openTable(QStringLiteral("Sedi"));
    rs.setValue(QStringLiteral("Sede"), 9);
    rs.setValue(QStringLiteral("Note"), QStringLiteral("spostata"));   // Note was Null
    rs.update();
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT Note FROM Sedi WHERE GrupOpe = 'A' AND Sede = 9")).toString(),
              QStringLiteral("spostata"));
    EXPECT_FALSE(other.scalar(QStringLiteral("SELECT Note FROM Sedi WHERE GrupOpe = 'A' AND Sede = 1")).isValid());
    EXPECT_EQ(rs.bookmark(), (QVariantList{QStringLiteral("A"), 1, 9}));
}

// Moving off a row stores its pending change, as the original cursor did.
TEST_F(RecordsetTest, MoveStoresPendingChange)
{
    Recordset rs(&db);
    rs.openTable(QStringLiteral("Sedi"));
    rs.setValue(QStringLiteral("Nome"), QStringLiteral("Rieti"));
    rs.moveNext();
    EXPECT_FALSE(rs.editing());
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT Nome FROM Sedi WHERE Sede = 1 AND GrupOpe = 'A'")).toString(),
              QStringLiteral("Rieti"));
    // close drops a pending change instead.
    rs.setValue(QStringLiteral("Nome"), QStringLiteral("Monza"));
    rs.close();
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT Nome FROM Sedi WHERE Sede = 2 AND GrupOpe = 'A'")).toString(),
              QStringLiteral("milano"));
}

// addNew + update inserts only the given columns, then holds the stored row with its
// autoincrement key and defaults read back; a refused insert keeps the new row pending.
TEST_F(RecordsetTest, AddNewReadsBackKeyAndDefaults)
{
    Recordset rs(&db);
    rs.openTable(QStringLiteral("Corsi"));
    EXPECT_TRUE(rs.eof());
    rs.addNew();
    EXPECT_FALSE(rs.eof());
    EXPECT_FALSE(rs.value(QStringLiteral("Corso")).isValid());
    EXPECT_EQ(errorNumberOf([&] { rs.update(); }), Errore::Fallimento);   // Titolo NOT NULL
    EXPECT_TRUE(rs.editing());
    rs.setValue(QStringLiteral("Titolo"), QStringLiteral("Saldatura"));
    rs.update();
    EXPECT_FALSE(rs.editing());
    EXPECT_EQ(rs.recordCount(), 1);
    const qlonglong first = rs.value(QStringLiteral("Corso")).toLongLong();
    EXPECT_GT(first, 0);
    EXPECT_EQ(rs.value(QStringLiteral("Stato")).toString(), QStringLiteral("B"));

    rs.addNew();
    rs.setValue(QStringLiteral("Titolo"), QStringLiteral("Cucina"));
    rs.update();
    EXPECT_EQ(rs.value(QStringLiteral("Corso")).toLongLong(), first + 1);
    EXPECT_EQ(rs.absolutePosition(), 2);
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT Titolo FROM Corsi WHERE Corso = ?"), {first + 1}).toString(),
              QStringLiteral("Cucina"));

    // An abandoned new row leaves the cursor where it was and stores nothing.
    rs.moveFirst();
    rs.addNew();
    rs.setValue(QStringLiteral("Titolo"), QStringLiteral("Mai"));
    rs.cancelUpdate();
    EXPECT_EQ(rs.value(QStringLiteral("Titolo")).toString(), QStringLiteral("Saldatura"));
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT COUNT(*) FROM Corsi")).toInt(), 2);
}

// Delete removes the row from the file and from memory and stays on the next row (or EOF).
TEST_F(RecordsetTest, RemoveStaysOnNextRow)
{
    Recordset rs(&db);
    rs.setFilter(Filter::eq(QStringLiteral("GrupOpe"), QStringLiteral("A")));
    rs.openTable(QStringLiteral("Sedi"));
    rs.remove();
    EXPECT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.value(QStringLiteral("Sede")).toInt(), 2);
    rs.moveLast();
    rs.remove();
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT COUNT(*) FROM Sedi")).toInt(), 2);
    rs.requery();
    EXPECT_EQ(rs.recordCount(), 1);   // the filter survives the requery
}

// A saved query opens like a table but stores nothing until its base table and key are named;
// a SELECT with bound values likewise.
TEST_F(RecordsetTest, ViewAndSelectNeedUpdateTarget)
{
    Recordset rs(&db);
    rs.openTable(QStringLiteral("qrysedi"));
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(errorNumberOf([&] { rs.setValue(QStringLiteral("Nome"), QStringLiteral("Rieti")); }),
              Recordset::NonAggiornabile);
    EXPECT_FALSE(rs.editing());
    EXPECT_EQ(errorNumberOf([&] { rs.addNew(); }), Recordset::NonAggiornabile);
    EXPECT_EQ(errorNumberOf([&] { rs.remove(); }), Recordset::NonAggiornabile);
    rs.moveNext();   // nothing left pending blocks the cursor
    rs.moveFirst();

    rs.setUpdateTarget(QStringLiteral("Sedi"), {QStringLiteral("GrupOpe"), QStringLiteral("Operatore"), QStringLiteral("Sede")});
    rs.setValue(QStringLiteral("Nome"), QStringLiteral("Rieti"));
    rs.update();
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT Nome FROM Sedi WHERE Sede = 1 AND GrupOpe = 'A'")).toString(),
              QStringLiteral("Rieti"));
    rs.close();

    Recordset q(&db);
    q.openSql(QStringLiteral("SELECT GrupOpe, Sede, Nome FROM Sedi WHERE Operatore = ? ORDER BY Sede"), {1});
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(errorNumberOf([&] { q.setValue(QStringLiteral("Nome"), QStringLiteral("x")); }), Recordset::NonAggiornabile);
    // Named afterwards, the target makes the same SELECT updatable.
    q.setUpdateTarget(QStringLiteral("Sedi"), {});
    q.setValue(QStringLiteral("Nome"), QStringLiteral("x"));
    EXPECT_EQ(errorNumberOf([&] { q.update(); }), Errore::Fallimento);   // its key is not among the fields
    q.cancelUpdate();
    q.close();
    q.openSql(QStringLiteral("SELECT * FROM Sedi WHERE Operatore = ? ORDER BY Sede"), {1});
    q.setUpdateTarget(QStringLiteral("Sedi"), {});
    q.setValue(QStringLiteral("Nome"), QStringLiteral("x"));
    q.update();
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT Nome FROM Sedi WHERE Sede = 1 AND GrupOpe = 'A'")).toString(),
              QStringLiteral("x"));
}

// A saved query that names its columns "Table.Column" stores into the table's own columns, and
// with no key named it uses the table's primary key.
TEST_F(RecordsetTest, ViewWithQualifiedNames)
{
    db.exec(QStringLiteral("CREATE VIEW QrySediNomi AS SELECT Sedi.GrupOpe AS \"Sedi.GrupOpe\", "
                           "Sedi.Operatore AS \"Sedi.Operatore\", Sedi.Sede AS \"Sedi.Sede\", "
                           "Sedi.Nome AS \"Sedi.Nome\", Sedi.Ore * 2 AS Doppie FROM Sedi"));
    Recordset rs(&db);
    rs.openTable(QStringLiteral("QrySediNomi"));
    rs.setUpdateTarget(QStringLiteral("Sedi"), {});
    rs.setValue(QStringLiteral("sedi.nome"), QStringLiteral("Rieti"));
    rs.update();
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT Nome FROM Sedi WHERE Sede = 1 AND GrupOpe = 'A'")).toString(),
              QStringLiteral("Rieti"));
    EXPECT_EQ(rs.value(QStringLiteral("Doppie")).toDouble(), 21.0);
    EXPECT_EQ(rs.bookmark(), (QVariantList{QStringLiteral("A"), 1, 1}));
    rs.setUpdateTarget(QStringLiteral("Sedi"), {QStringLiteral("Sedi.GrupOpe"), QStringLiteral("Sedi.Operatore"),
                                                QStringLiteral("Sedi.Sede")});
    other.exec(QStringLiteral("UPDATE Sedi SET Nome = 'Ostia' WHERE Sede = 1 AND GrupOpe = 'A'"));
    rs.setValue(QStringLiteral("Sedi.Nome"), QStringLiteral("Terni"));
    EXPECT_EQ(errorNumberOf([&] { rs.update(); }), Errore::RecordModificato);
}

// A table without a key addresses a row by all its original values and touches only one of two
// equal rows.
TEST_F(RecordsetTest, TableWithoutKeyTouchesOneRow)
{
    db.exec(QStringLiteral("INSERT INTO Righe VALUES ('uguale', 1)"));
    db.exec(QStringLiteral("INSERT INTO Righe VALUES ('uguale', 1)"));
    db.exec(QStringLiteral("INSERT INTO Righe VALUES (NULL, 2)"));
    Recordset rs(&db);
    rs.openTable(QStringLiteral("Righe"));
    rs.setValue(QStringLiteral("Numero"), 5);
    rs.update();
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT COUNT(*) FROM Righe WHERE Numero = 1")).toInt(), 1);
    rs.moveNext();
    rs.remove();
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT COUNT(*) FROM Righe")).toInt(), 2);
    EXPECT_EQ(rs.value(QStringLiteral("Numero")).toInt(), 2);   // the row with a Null text
    rs.setValue(QStringLiteral("Testo"), QStringLiteral("pieno"));
    rs.update();
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT Testo FROM Righe WHERE Numero = 2")).toString(), QStringLiteral("pieno"));
    other.exec(QStringLiteral("UPDATE Righe SET Numero = 6 WHERE Numero = 5"));
    rs.moveFirst();
    rs.setValue(QStringLiteral("Testo"), QStringLiteral("y"));
    EXPECT_EQ(errorNumberOf([&] { rs.update(); }), Errore::RecordModificato);
}

// A bookmark is the row's key: it finds the row again after a requery reordered the rows.
TEST_F(RecordsetTest, BookmarkSurvivesRequery)
{
    Recordset rs(&db);
    rs.openTable(QStringLiteral("Sedi"));
    rs.moveLast();
    const QVariantList mark = rs.bookmark();
    EXPECT_EQ(mark, (QVariantList{QStringLiteral("B"), 2, 1}));
    rs.setSort({SortKey{QStringLiteral("Nome"), false}});
    rs.requery();
    EXPECT_TRUE(rs.goToBookmark(mark));
    EXPECT_EQ(rs.value(QStringLiteral("Nome")).toString(), QStringLiteral("Torino"));
    EXPECT_FALSE(rs.goToBookmark({QStringLiteral("Z"), 9, 9}));
    EXPECT_EQ(rs.value(QStringLiteral("Nome")).toString(), QStringLiteral("Torino"));
}

// Ten thousand rows load in one statement and filter into the right count; a filter does not
// copy or lose rows, so clearing it gives every row back.
TEST_F(RecordsetTest, ManyRows)
{
    {
        Database::Transaction t(db);
        for (int i = 0; i < 10000; ++i)
            db.exec(QStringLiteral("INSERT INTO Righe VALUES (?, ?)"), {QStringLiteral("r%1").arg(i % 7), i});
        t.commit();
    }
    Recordset rs(&db);
    rs.openTable(QStringLiteral("Righe"));
    EXPECT_EQ(rs.recordCount(), 10000);
    rs.setFilter(Filter::eq(QStringLiteral("Testo"), QStringLiteral("R3")));
    EXPECT_EQ(rs.recordCount(), 1429);
    rs.clearFilter();
    EXPECT_EQ(rs.recordCount(), 10000);
    rs.moveLast();
    EXPECT_EQ(rs.value(QStringLiteral("Numero")).toInt(), 9999);
}

namespace {

// Rows stored out of key order, with text that differs only in case (ASCII and beyond), Nulls,
// a whole-number column and a text column holding numbers; a view with an order of its own.
class RecordsetFilterInSql : public RecordsetTest {
protected:
    void SetUp() override
    {
        RecordsetTest::SetUp();
        db.exec(QStringLiteral("CREATE TABLE Persone (Gruppo TEXT COLLATE NOCASE, Codice INTEGER, Nome TEXT COLLATE NOCASE, "
                               "Cap TEXT, Eta INTEGER, PRIMARY KEY (Gruppo, Codice))"));
        db.exec(QStringLiteral("CREATE VIEW QryPersone AS SELECT Gruppo, Codice, Nome, Eta FROM Persone "
                               "ORDER BY Eta DESC, Codice"));
        const QVariantList rows[] = {
            {QStringLiteral("B"), 3, QStringLiteral("Roma"), QStringLiteral("010121"), 30},
            {QStringLiteral("A"), 2, QStringLiteral("ROMA"), QStringLiteral("10121"), QVariant()},
            {QStringLiteral("A"), 1, QStringLiteral("èlite"), QVariant(), 25},
            {QStringLiteral("C"), 7, QStringLiteral("Èlite"), QStringLiteral("20100"), 25},
            {QStringLiteral("A"), 5, QVariant(), QStringLiteral(""), 40},
            {QStringLiteral("B"), 4, QStringLiteral("Elite"), QStringLiteral("x"), 30},
            {QStringLiteral("a"), 6, QStringLiteral("milano"), QStringLiteral("10121"), 18},
        };
        for (const QVariantList& r : rows)
            db.exec(QStringLiteral("INSERT INTO Persone VALUES (?, ?, ?, ?, ?)"), r);
    }

    static QList<int> codici(Recordset& rs)
    {
        QList<int> out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << rs.value(QStringLiteral("Codice")).toInt();
        return out;
    }
};

struct CasoFiltro {
    const char* caso;
    const char* sorgente;
    Filter filtro;
    QList<SortKey> ordine;
    QList<int> attesi;
};

Filter condizione(const char* colonna, Op op, const QVariant& valore = {})
{
    Filter f;
    f.and_(QString::fromLatin1(colonna), op, valore);
    return f;
}

} // namespace

// Catches a filter or sort that, once put into the SELECT, gives other rows or another order than
// the same filter and sort applied to every row in memory: text without regard to case (beyond
// ASCII too), Null, numbers given as text, a text column compared with a number, and rows that
// sort equal or are not sorted keeping the table's stored order or the view's own order.
TEST_F(RecordsetFilterInSql, SameRowsAndOrderAsInMemory)
{
    const CasoFiltro casi[] = {
        {"text ignores case", "Persone", Filter::eq(QStringLiteral("Nome"), QStringLiteral("roma")), {}, {3, 2}},
        {"text beyond ASCII ignores case", "Persone", Filter::eq(QStringLiteral("Nome"), QStringLiteral("ÈLITE")), {}, {1, 7}},
        {"equal to Null", "Persone", Filter::eq(QStringLiteral("Nome"), QVariant()), {}, {5}},
        {"not Null", "Persone", condizione("Nome", Op::NotNull), {}, {3, 2, 1, 7, 4, 6}},
        {"different from a text", "Persone", condizione("Nome", Op::Ne, QStringLiteral("ROMA")), {}, {1, 7, 4, 6}},
        {"whole number given as text", "Persone", Filter::eq(QStringLiteral("Codice"), QStringLiteral(" 7")), {}, {7}},
        {"text never equals a whole number", "Persone", Filter::eq(QStringLiteral("Codice"), QStringLiteral("sette")), {}, {}},
        {"number against text holding it", "Persone", Filter::eq(QStringLiteral("Cap"), 10121), {}, {3, 2, 6}},
        {"text order", "Persone", condizione("Nome", Op::Lt, QStringLiteral("m")), {}, {4}},
        {"whole-number order", "Persone", condizione("Eta", Op::Ge, 30), {}, {3, 5, 4}},
        {"one condition left in memory", "Persone",
         Filter::eq(QStringLiteral("Gruppo"), QStringLiteral("a")).and_(QStringLiteral("Nome"), Op::Like, QStringLiteral("%A%")),
         {}, {2, 6}},
        // SQL orders "Èlite" before "èlite"; in memory they are equal and keep the stored order.
        {"sort by text, equal names in stored order", "Persone", {}, {SortKey{QStringLiteral("Nome"), false}},
         {5, 4, 6, 3, 2, 1, 7}},
        {"sort descending with Null last, then by text", "Persone", {},
         {SortKey{QStringLiteral("Eta"), true}, SortKey{QStringLiteral("Nome"), false}}, {5, 4, 3, 1, 7, 6, 2}},
        {"filter and sort", "Persone", Filter::eq(QStringLiteral("Gruppo"), QStringLiteral("A")),
         {SortKey{QStringLiteral("Codice"), true}}, {6, 5, 2, 1}},
        // Read in SQL's order, filtered in memory, then sorted: equal names still in stored order.
        {"filter left in memory, sort with equal names", "Persone", condizione("Nome", Op::Like, QStringLiteral("%e%")),
         {SortKey{QStringLiteral("Nome"), false}}, {4, 1, 7}},
        {"view keeps its own order", "QryPersone", Filter::eq(QStringLiteral("Eta"), 25), {}, {1, 7}},
        {"view filtered by text", "QryPersone", Filter::eq(QStringLiteral("Gruppo"), QStringLiteral("b")), {}, {3, 4}},
    };
    for (const CasoFiltro& c : casi) {
        SCOPED_TRACE(c.caso);
        Recordset inSql(&db);
        inSql.setFilter(c.filtro);
        inSql.setSort(c.ordine);
        inSql.openTable(QString::fromLatin1(c.sorgente));
        EXPECT_EQ(inSql.recordCount(), c.attesi.size());
        EXPECT_EQ(codici(inSql), c.attesi);

        Recordset inMemoria(&db);
        inMemoria.openTable(QString::fromLatin1(c.sorgente));
        inMemoria.setFilter(c.filtro);
        inMemoria.setSort(c.ordine);
        EXPECT_EQ(codici(inMemoria), c.attesi);
    }
}

// Catches a filter changed after the open that sees only the rows the first filter read, or a
// new row that vanishes or shows out of its place.
TEST_F(RecordsetFilterInSql, FilterChangedAfterOpen)
{
    Recordset rs(&db);
    rs.setFilter(Filter::eq(QStringLiteral("Gruppo"), QStringLiteral("b")));
    rs.openTable(QStringLiteral("Persone"));
    EXPECT_EQ(codici(rs), (QList<int>{3, 4}));

    // A narrower filter, then one that needs rows the first left out.
    rs.setFilter(Filter::eq(QStringLiteral("Gruppo"), QStringLiteral("B")).andEq(QStringLiteral("Eta"), 30)
                     .andEq(QStringLiteral("Nome"), QStringLiteral("elite")));
    EXPECT_EQ(codici(rs), (QList<int>{4}));
    rs.setFilter(Filter::eq(QStringLiteral("Eta"), 25));
    EXPECT_EQ(codici(rs), (QList<int>{1, 7}));

    // A row added under one filter stays in view until the filter changes, then shows where its
    // filter and the table's order put it.
    rs.addNew();
    rs.setValue(QStringLiteral("Gruppo"), QStringLiteral("B"));
    rs.setValue(QStringLiteral("Codice"), 8);
    rs.setValue(QStringLiteral("Nome"), QStringLiteral("Bari"));
    rs.update();
    EXPECT_EQ(codici(rs), (QList<int>{1, 7, 8}));
    rs.setFilter(Filter::eq(QStringLiteral("Eta"), 25));
    EXPECT_EQ(codici(rs), (QList<int>{1, 7}));
    rs.clearFilter();
    EXPECT_EQ(codici(rs), (QList<int>{3, 2, 1, 7, 5, 4, 6, 8}));
    rs.setFilter(Filter::eq(QStringLiteral("Gruppo"), QStringLiteral("B")));
    EXPECT_EQ(codici(rs), (QList<int>{3, 4, 8}));

    // A pending change is stored before the rows are read again.
    rs.moveFirst();
    rs.setValue(QStringLiteral("Nome"), QStringLiteral("Rieti"));
    rs.setFilter(Filter::eq(QStringLiteral("Nome"), QStringLiteral("RIETI")));
    EXPECT_EQ(codici(rs), (QList<int>{3}));
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT Nome FROM Persone WHERE Codice = 3")).toString(), QStringLiteral("Rieti"));

    // Rows that were never read need the connection.
    rs.close();
    rs.setFilter(Filter::eq(QStringLiteral("Gruppo"), QStringLiteral("B")));
    rs.openTable(QStringLiteral("Persone"));
    rs.setFilter(Filter::eq(QStringLiteral("Gruppo"), QStringLiteral("C")));
    db.close();
    EXPECT_EQ(errorNumberOf([&] { rs.recordCount(); }), Errore::ConnessioneChiusa);
}

// Catches a recordset limited to a few fields that cannot store or bookmark its rows any more (its
// key left out), that reads fields it was not asked for, or that keeps the limit for a later open.
TEST_F(RecordsetTest, ColumnsReadOnlyWhatTheListShows)
{
    Recordset rs(&db);
    rs.setColumns({QStringLiteral("nome"), QStringLiteral("Ore")});
    rs.setSort({SortKey{QStringLiteral("Nome"), false}});
    rs.openTable(QStringLiteral("Sedi"));
    EXPECT_EQ(rs.fieldNames(), (QStringList{"Nome", "Ore", "GrupOpe", "Operatore", "Sede"}));
    EXPECT_EQ(rs.value(QStringLiteral("Nome")).toString(), QStringLiteral("milano"));
    EXPECT_EQ(rs.bookmark(), (QVariantList{QStringLiteral("A"), 1, 2}));
    rs.setValue(QStringLiteral("Ore"), 4.5);
    rs.update();
    EXPECT_DOUBLE_EQ(other.scalar(QStringLiteral("SELECT Ore FROM Sedi WHERE GrupOpe = 'A' AND Sede = 2")).toDouble(), 4.5);
    EXPECT_EQ(errorNumberOf([&] { rs.value(QStringLiteral("Note")); }), Recordset::ElementoNonTrovato);
    EXPECT_EQ(errorNumberOf([&] { rs.setFilter(Filter::eq(QStringLiteral("Note"), QStringLiteral("n"))); }),
              Recordset::ElementoNonTrovato);
    rs.close();
    rs.openTable(QStringLiteral("Sedi"));
    EXPECT_EQ(rs.fieldCount(), 6);

    Recordset wrong(&db);
    wrong.setColumns({QStringLiteral("Nessuna")});
    EXPECT_EQ(errorNumberOf([&] { wrong.openTable(QStringLiteral("Sedi")); }), Recordset::ElementoNonTrovato);
    EXPECT_FALSE(wrong.isOpen());
}

// Catches rows read keys first that give another row's fields, a stale or empty field, or lose a
// row: each row's fields are read by its key when first asked for, as stored then (another
// workstation's change after the open shows; one deleted meanwhile is an error where its fields
// are asked for, and passes no filter or find), and navigation, find, bookmarks, a filter and a
// sort on other fields, a store and resync work as on rows read whole.
TEST_F(RecordsetTest, KeysFirstReadsEachRowWhenUsed)
{
    Recordset rs(&db);
    rs.setFilter(Filter::eq(QStringLiteral("GrupOpe"), QStringLiteral("a")));
    rs.setUpdateTarget(QStringLiteral("Sedi"), {});
    rs.setKeysFirst(true);
    rs.openTable(QStringLiteral("QrySedi"));
    other.exec(QStringLiteral("UPDATE Sedi SET Nome = 'Ostia' WHERE GrupOpe = 'A' AND Sede = 3"));
    other.exec(QStringLiteral("DELETE FROM Sedi WHERE GrupOpe = 'A' AND Sede = 2"));
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_FALSE(rs.find(Filter::eq(QStringLiteral("Nome"), QStringLiteral("milano"))));
    EXPECT_TRUE(rs.find(Filter::eq(QStringLiteral("Nome"), QStringLiteral("ostia"))));
    EXPECT_EQ(rs.value(QStringLiteral("Sede")).toInt(), 3);
    rs.moveFirst();
    EXPECT_EQ(rs.value(QStringLiteral("Nome")).toString(), QStringLiteral("Roma"));
    rs.moveNext();
    EXPECT_EQ(rs.value(QStringLiteral("Sede")).toInt(), 2);
    EXPECT_EQ(rs.bookmark(), (QVariantList{QStringLiteral("A"), 1, 2}));
    EXPECT_EQ(errorNumberOf([&] { rs.value(QStringLiteral("Nome")); }), Errore::RecordModificato);
    EXPECT_EQ(errorNumberOf([&] { rs.setValue(QStringLiteral("Nome"), QStringLiteral("Rieti")); }),
              Errore::RecordModificato);
    EXPECT_FALSE(rs.resync());
    EXPECT_EQ(rs.value(QStringLiteral("Nome")).toString(), QStringLiteral("Ostia"));
    rs.moveFirst();
    EXPECT_TRUE(rs.goToBookmark({QStringLiteral("A"), 1, 3}));
    rs.setValue(QStringLiteral("Nome"), QStringLiteral("Rieti"));
    rs.update();
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT Nome FROM Sedi WHERE GrupOpe = 'A' AND Sede = 3")).toString(),
              QStringLiteral("Rieti"));

    rs.requery();
    other.exec(QStringLiteral("INSERT INTO Sedi VALUES ('A', 1, 4, 'Bari', 1, NULL)"));
    other.exec(QStringLiteral("UPDATE Sedi SET Nome = 'Ancona' WHERE GrupOpe = 'A' AND Sede = 1"));
    rs.setSort({SortKey{QStringLiteral("Nome"), false}});
    QStringList nomi;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        nomi << rs.value(QStringLiteral("Nome")).toString();
    EXPECT_EQ(nomi, (QStringList{"Ancona", "Rieti"}));
    rs.setFilter(Filter::eq(QStringLiteral("Nome"), QStringLiteral("rieti")));
    EXPECT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(QStringLiteral("Sede")).toInt(), 3);
}

// Catches keys first applied where rows cannot be read again by a key, or kept past close():
// without an update target, for a SELECT, with a filter on other fields at the open, and after
// close() every field is read at the open, so that a change made afterwards does not show.
TEST_F(RecordsetTest, KeysFirstOnlyWithAKey)
{
    const struct {
        const char* name;
        std::function<void(Recordset&)> open;
    } cases[] = {
        {"view without update target",
         [](Recordset& rs) {
             rs.setKeysFirst(true);
             rs.openTable(QStringLiteral("QrySedi"));
         }},
        {"select",
         [](Recordset& rs) {
             rs.setUpdateTarget(QStringLiteral("Sedi"), {});
             rs.setKeysFirst(true);
             rs.openSql(QStringLiteral("SELECT * FROM Sedi ORDER BY GrupOpe, Sede"));
         }},
        {"filter on another field",
         [](Recordset& rs) {
             rs.setFilter(Filter::eq(QStringLiteral("Nome"), QStringLiteral("roma")));
             rs.setKeysFirst(true);
             rs.openTable(QStringLiteral("Sedi"));
         }},
        {"opened again after close",
         [](Recordset& rs) {
             rs.setKeysFirst(true);
             rs.openTable(QStringLiteral("Sedi"));
             rs.close();
             rs.openTable(QStringLiteral("Sedi"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recordset rs(&db);
        c.open(rs);
        other.exec(QStringLiteral("UPDATE Sedi SET Nome = 'Ostia' WHERE GrupOpe = 'A' AND Sede = 1"));
        EXPECT_EQ(rs.value(QStringLiteral("Nome")).toString(), QStringLiteral("Roma"));
        other.exec(QStringLiteral("UPDATE Sedi SET Nome = 'Roma' WHERE GrupOpe = 'A' AND Sede = 1"));
    }
    Recordset table(&db);
    table.setKeysFirst(true);
    table.openTable(QStringLiteral("Sedi"));
    other.exec(QStringLiteral("UPDATE Sedi SET Nome = 'Ostia' WHERE GrupOpe = 'A' AND Sede = 1"));
    EXPECT_EQ(table.value(QStringLiteral("Nome")).toString(), QStringLiteral("Ostia"));
}
