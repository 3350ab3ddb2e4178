#include "platform/Database.h"
#include "platform/Recordset.h"
#include "platform/RowUpdate.h"

#include "support/DesktopLocale.h"
#include "support/ErrorNumber.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

using platform::ColumnEdit;
using platform::Database;
using platform::UpdateOutcome;

namespace {

// Catches a value that the table stores as the one read being taken for a change (written back
// over another workstation's change), and a real change (a new case, Null, a number in a text
// column) being taken for none.
TEST(SameStoredValue, AsTheColumnStoresIt)
{
    struct Caso {
        const char* nome;
        const char* tipo;
        QVariant a;
        QVariant b;
        bool uguali;
    };
    const Caso casi[] = {
        {"whole number as text", "INTEGER", 12, QStringLiteral("12"), true},
        {"whole number with blanks", "INTEGER", 12, QStringLiteral(" 12 "), true},
        {"whole double", "INTEGER", 12, 12.0, true},
        {"short and long", "INT", QVariant::fromValue<qint16>(7), QVariant::fromValue<qlonglong>(7), true},
        {"another number", "INTEGER", 12, QStringLiteral("13"), false},
        {"not a number", "INTEGER", 0, QStringLiteral("abc"), false},
        {"zero and empty text", "INTEGER", 0, QStringLiteral(""), false},
        {"real as text", "REAL", 1234.5, QStringLiteral("1234.5"), true},
        {"real and whole", "REAL", 10, 10.0, true},
        {"real differs", "REAL", 1234.5, 1234.51, false},
        {"text exact", "TEXT COLLATE NOCASE", QStringLiteral("Roma"), QStringLiteral("Roma"), true},
        {"text case", "TEXT COLLATE NOCASE", QStringLiteral("Roma"), QStringLiteral("ROMA"), false},
        {"number in text column", "TEXT", QStringLiteral("12"), 12, true},
        {"leading zeros in text column", "TEXT", QStringLiteral("0012"), 12, false},
        {"null and empty text", "TEXT", QVariant(), QStringLiteral(""), false},
        {"null and null text", "TEXT", QVariant(), QVariant(QString()), true},
        {"null and zero", "INTEGER", QVariant(), 0, false},
        {"untyped column keeps the type", "", 12, QStringLiteral("12"), false},
        {"boolean", "INTEGER", true, 1, true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(platform::sameStoredValue(QString::fromLatin1(c.tipo), c.a, c.b), c.uguali);
        EXPECT_EQ(platform::sameStoredValue(QString::fromLatin1(c.tipo), c.b, c.a), c.uguali);
    }
}

// Catches a comparison that departs from the engine's own: a text with a group separator taken
// for a number ("1,234" is 1234 to the C locale, a text to the engine), and a real in a text
// column written in another form than the engine writes it ("1e+20" where it keeps "1.0e+20"),
// which made a value the user did not change count as another workstation's change, or the
// reverse; and a comparison that follows the desktop's decimal comma (the C library's locale that
// a Qt application takes: Italian, German or French) where the engine knows only the point. Each
// pair is stored in a column of the type and compared by the engine itself, exactly, under the
// locale the tests run in and under each of those desktops.
TEST(SameStoredValue, AsTheEngineComparesWhatItStored)
{
    struct Caso {
        const char* nome;
        const char* tipo;
        QVariant a;
        QVariant b;
    };
    const Caso casi[] = {
        {"group separator in an integer column", "INTEGER", QStringLiteral("1,234"), 1234},
        {"group separator in a numeric column", "NUMERIC", QStringLiteral("1,234"), 1234},
        {"group separator in a real column", "REAL", QStringLiteral("1,234.5"), 1234.5},
        {"large real in a text column", "TEXT", 1e20, QStringLiteral("1.0e+20")},
        {"large real in a text column, short form", "TEXT", 1e20, QStringLiteral("1e+20")},
        {"small real in a text column", "TEXT", 1.5e-7, QStringLiteral("1.5e-07")},
        {"whole real in a text column", "TEXT", 100.0, QStringLiteral("100.0")},
        {"real of fifteen digits in a text column", "TEXT", 123456789012345.6, QStringLiteral("123456789012346.0")},
        {"one tenth in a text column", "TEXT", 0.1, QStringLiteral("0.1")},
        {"decimals in a text column", "TEXT", 1000.5, QStringLiteral("1000.5")},
        {"decimal comma in a text column", "TEXT", 1000.5, QStringLiteral("1000,5")},
        {"decimal point in a real column", "REAL", QStringLiteral("1000.05"), 1000.05},
        {"decimal comma stays a text in a real column", "REAL", QStringLiteral("1000,05"), 1000.05},
        {"decimal comma stays a text in a numeric column", "NUMERIC", QStringLiteral("0,5"), 0.5},
        {"point without decimals", "INTEGER", QStringLiteral("1."), 1},
        {"decimals without a whole part", "NUMERIC", QStringLiteral(".5"), 0.5},
        {"exponent in an integer column", "INTEGER", QStringLiteral("1e3"), 1000},
        {"exponent as a whole number in a numeric column", "NUMERIC", QStringLiteral("3.0e+5"), 300000},
        {"sign and blanks", "INTEGER", QStringLiteral(" +7\t"), 7},
        {"hexadecimal stays a text", "INTEGER", QStringLiteral("0x10"), 16},
        {"underscore stays a text", "INTEGER", QStringLiteral("1_0"), 10},
        {"lone point stays a text", "NUMERIC", QStringLiteral("."), 0},
        {"exponent without digits stays a text", "NUMERIC", QStringLiteral("1e"), 1},
        {"beyond 64 bits is a real", "INTEGER", QStringLiteral("9223372036854775808"), 9223372036854775808.0},
        {"overflow to infinity", "REAL", QStringLiteral("1e400"), std::numeric_limits<double>::infinity()},
        {"infinity in a text column", "TEXT", std::numeric_limits<double>::infinity(), QStringLiteral("Inf")},
        {"no-break space is no blank", "INTEGER", QStringLiteral("\u00a07"), 7},
        {"amount changed in its decimals", "REAL", 1000.0, QStringLiteral("1000.5")},
        {"rate as text changed in its decimals", "REAL", QStringLiteral("100"), QStringLiteral("100.5")},
        {"unit cost changed in its decimals", "NUMERIC", 12, QStringLiteral("12.3")},
        {"unit cost typed with its cents", "NUMERIC", 12.3, QStringLiteral("12.30")},
        {"decimals with an exponent", "REAL", 1000.5, QStringLiteral("1.0005e3")},
    };
    QTemporaryDir dir;
    Database db;
    const QString path = dir.filePath(QStringLiteral("c.db"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    db.open(path, Database::Mode::Shared);
    const auto confronta = [&] {
        for (const Caso& c : casi) {
            SCOPED_TRACE(c.nome);
            db.exec(QStringLiteral("DROP TABLE IF EXISTS t"));
            db.exec(QStringLiteral("CREATE TABLE t (x %1, y %1)").arg(QString::fromLatin1(c.tipo)));
            db.exec(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {c.a, c.b});
            const bool perIlMotore = db.scalar(QStringLiteral("SELECT x IS y COLLATE BINARY FROM t")).toBool();
            EXPECT_EQ(platform::sameStoredValue(QString::fromLatin1(c.tipo), c.a, c.b), perIlMotore);
            EXPECT_EQ(platform::sameStoredValue(QString::fromLatin1(c.tipo), c.b, c.a), perIlMotore);
        }
    };
    confronta();
    for (const char* desktop : DesktopLocale::Desktops) {
        const DesktopLocale locale(desktop);
        ASSERT_TRUE(locale.ok()) << desktop << " is not generated (scripts/setup)";
        SCOPED_TRACE(desktop);
        confronta();
    }
}

class RowUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("r.db"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        db.open(path, Database::Mode::Shared);
        db.exec(QStringLiteral("CREATE TABLE Sedi (Gruppo TEXT, Sede INTEGER, Tel TEXT, Email TEXT, Ore INTEGER, "
                               "PRIMARY KEY (Gruppo, Sede))"));
        db.exec(QStringLiteral("INSERT INTO Sedi VALUES ('A', 1, '0611', NULL, 10)"));
    }

    UpdateOutcome aggiorna(const QList<ColumnEdit>& colonne)
    {
        return platform::updateRow(db, QStringLiteral("Sedi"), {QStringLiteral("Gruppo"), QStringLiteral("Sede")},
                                   {QStringLiteral("A"), 1}, colonne);
    }

    QString riga() { return db.scalar(QStringLiteral("SELECT Tel || '|' || IFNULL(Email, '<null>') || '|' || Ore FROM Sedi")).toString(); }

    QTemporaryDir dir;
    QString path;
    Database db;
};

// Catches an update that writes the columns not changed (over another workstation's change), one
// that overwrites a change of the same column, and a deleted row taken for a changed one.
TEST_F(RowUpdateTest, WritesOnlyWhatChangedWhereItStillHoldsWhatWasRead)
{
    const ColumnEdit telCambiato{QStringLiteral("Tel"), QStringLiteral("0611"), QStringLiteral("0622")};
    const ColumnEdit oreUguali{QStringLiteral("ore"), 10, QStringLiteral("10")};
    db.exec(QStringLiteral("UPDATE Sedi SET Email = 'altra@x.it'"));
    EXPECT_EQ(aggiorna({oreUguali}), UpdateOutcome::Unchanged);
    EXPECT_EQ(aggiorna({telCambiato, oreUguali, {QStringLiteral("Email"), QVariant(), QVariant(), false}}),
              UpdateOutcome::Stored);
    EXPECT_EQ(riga(), QStringLiteral("0622|altra@x.it|10"));

    // The same column changed elsewhere: nothing is written.
    db.exec(QStringLiteral("UPDATE Sedi SET Tel = '0633'"));
    const ColumnEdit emailNuova{QStringLiteral("Email"), QStringLiteral("altra@x.it"), QStringLiteral("mia@x.it")};
    EXPECT_EQ(aggiorna({telCambiato, emailNuova}), UpdateOutcome::ChangedElsewhere);
    EXPECT_EQ(riga(), QStringLiteral("0633|altra@x.it|10"));

    // Changed elsewhere to what this store writes: both meant the same.
    db.exec(QStringLiteral("UPDATE Sedi SET Tel = '0644'"));
    EXPECT_EQ(aggiorna({{QStringLiteral("Tel"), QStringLiteral("0622"), QStringLiteral("0644")}}), UpdateOutcome::Stored);

    db.exec(QStringLiteral("DELETE FROM Sedi"));
    EXPECT_EQ(aggiorna({telCambiato}), UpdateOutcome::Missing);
    EXPECT_EQ(aggiorna({oreUguali}), UpdateOutcome::Missing);
    EXPECT_FALSE(platform::rowExists(db, QStringLiteral("Sedi"), {QStringLiteral("Gruppo"), QStringLiteral("Sede")},
                                     {QStringLiteral("A"), 1}));
    // A column the table has not is an error, not a silent skip.
    EXPECT_EQ(errorNumberOf([&] { aggiorna({{QStringLiteral("Nessuna"), 1, 2}}); }), 3265);
}

// Catches a column matched unchanged (one datum with a column the store writes) that another
// workstation changed meanwhile, taken as no conflict: the store landing beside it, or reported
// stored when the other one wrote this store's values to the written columns but not to it.
TEST_F(RowUpdateTest, AColumnMatchedUnchangedRefusesAChangeMadeToItElsewhere)
{
    ColumnEdit oreLegate{QStringLiteral("Ore"), 10, 10};
    oreLegate.matchUnchanged = true;
    const ColumnEdit telCambiato{QStringLiteral("Tel"), QStringLiteral("0611"), QStringLiteral("0622")};
    EXPECT_EQ(aggiorna({telCambiato, oreLegate}), UpdateOutcome::Stored);
    EXPECT_EQ(riga(), QStringLiteral("0622|<null>|10"));

    const ColumnEdit telDiNuovo{QStringLiteral("Tel"), QStringLiteral("0622"), QStringLiteral("0633")};
    db.exec(QStringLiteral("UPDATE Sedi SET Ore = 12"));
    EXPECT_EQ(aggiorna({telDiNuovo, oreLegate}), UpdateOutcome::ChangedElsewhere);
    EXPECT_EQ(riga(), QStringLiteral("0622|<null>|12"));
    db.exec(QStringLiteral("UPDATE Sedi SET Tel = '0633'"));
    EXPECT_EQ(aggiorna({telDiNuovo, oreLegate}), UpdateOutcome::ChangedElsewhere);
    // Matched on what the row holds now, as after the user's yes: written.
    oreLegate.read = 12;
    EXPECT_EQ(aggiorna({{QStringLiteral("Tel"), QStringLiteral("0633"), QStringLiteral("0644")}, oreLegate}),
              UpdateOutcome::Stored);
    EXPECT_EQ(riga(), QStringLiteral("0644|<null>|10"));
}

// Catches a value that is not the user's change (the way a window stores what it showed for a
// Null) refusing the update, or written over another workstation's change of that column; and one
// not written where the row still holds what was read.
TEST_F(RowUpdateTest, AValueNotTheUsersIsWrittenOnlyWhereTheRowStillHoldsWhatWasRead)
{
    const ColumnEdit telCambiato{QStringLiteral("Tel"), QStringLiteral("0611"), QStringLiteral("0622")};
    const ColumnEdit emailMostrata{QStringLiteral("Email"), QVariant(), QStringLiteral(""), false};
    EXPECT_EQ(aggiorna({telCambiato, emailMostrata}), UpdateOutcome::Stored);
    EXPECT_EQ(riga(), QStringLiteral("0622||10"));

    db.exec(QStringLiteral("UPDATE Sedi SET Tel = '0611', Email = 'altra@x.it'"));
    EXPECT_EQ(aggiorna({telCambiato, emailMostrata}), UpdateOutcome::Stored);
    EXPECT_EQ(riga(), QStringLiteral("0622|altra@x.it|10"));
    // Alone, it finds the row by its key and leaves the other workstation's value.
    EXPECT_EQ(aggiorna({emailMostrata}), UpdateOutcome::Stored);
    EXPECT_EQ(riga(), QStringLiteral("0622|altra@x.it|10"));

    db.exec(QStringLiteral("DELETE FROM Sedi"));
    EXPECT_EQ(aggiorna({emailMostrata}), UpdateOutcome::Missing);
}

// Catches the same value stored at another workstation in one changed column taken for a
// conflict while another changed column still holds what was read, and a third value taken for
// none.
TEST_F(RowUpdateTest, OnlyAThirdValueIsAConflict)
{
    const QList<ColumnEdit> modifiche{{QStringLiteral("Tel"), QStringLiteral("0611"), QStringLiteral("0622")},
                                      {QStringLiteral("Ore"), 10, 11}};
    db.exec(QStringLiteral("UPDATE Sedi SET Tel = '0622'"));
    EXPECT_EQ(aggiorna(modifiche), UpdateOutcome::Stored);
    EXPECT_EQ(riga(), QStringLiteral("0622|<null>|11"));

    db.exec(QStringLiteral("UPDATE Sedi SET Tel = '0633', Ore = 10"));
    EXPECT_EQ(aggiorna(modifiche), UpdateOutcome::ChangedElsewhere);
    EXPECT_EQ(riga(), QStringLiteral("0633|<null>|10"));
}

// Catches a datum in several columns, none of them the user's change, written in part beside
// another workstation's change to its other part (a date taken half from each side).
TEST_F(RowUpdateTest, AGroupNotTheUsersIsWrittenWholeOrNotAtAll)
{
    ColumnEdit tel{QStringLiteral("Tel"), QStringLiteral("0611"), QStringLiteral("0622"), false};
    ColumnEdit email{QStringLiteral("Email"), QVariant(), QStringLiteral("sede@x.it"), false};
    tel.group = email.group = 0;
    const ColumnEdit ore{QStringLiteral("Ore"), 10, 11};
    db.exec(QStringLiteral("UPDATE Sedi SET Email = 'altra@x.it'"));
    EXPECT_EQ(aggiorna({tel, email, ore}), UpdateOutcome::Stored);
    EXPECT_EQ(riga(), QStringLiteral("0611|altra@x.it|11"));
    // The group as read: written whole.
    db.exec(QStringLiteral("UPDATE Sedi SET Email = NULL, Ore = 10"));
    EXPECT_EQ(aggiorna({tel, email, ore}), UpdateOutcome::Stored);
    EXPECT_EQ(riga(), QStringLiteral("0622|sede@x.it|11"));
}

// Catches a column the user set to the very value read (a box emptied over an empty column that
// showed another value) that is not matched: another workstation's value then stays without the
// question. A column not the user's with that value still matches nothing.
TEST_F(RowUpdateTest, AnEditedColumnIsMatchedAlsoWhenItWritesTheValueRead)
{
    const ColumnEdit emailSvuotata{QStringLiteral("Email"), QVariant(), QVariant()};
    const ColumnEdit emailComeLetta{QStringLiteral("Email"), QVariant(), QVariant(), false};
    EXPECT_EQ(aggiorna({emailSvuotata}), UpdateOutcome::Unchanged);
    db.exec(QStringLiteral("UPDATE Sedi SET Email = 'altra@x.it'"));
    EXPECT_EQ(aggiorna({emailSvuotata}), UpdateOutcome::ChangedElsewhere);
    EXPECT_EQ(aggiorna({emailSvuotata, {QStringLiteral("Tel"), QStringLiteral("0611"), QStringLiteral("0622")}}),
              UpdateOutcome::ChangedElsewhere);
    EXPECT_EQ(riga(), QStringLiteral("0611|altra@x.it|10"));
    EXPECT_EQ(aggiorna({emailComeLetta}), UpdateOutcome::Unchanged);
}

} // namespace

namespace {

// Both optimistic updates: the one for rows written with statements and the recordset's.
enum class Via { RowUpdate, Recordset };

struct CasoLettura {
    const char* nome;
    const char* colonna;
    const char* altrove;   // what another workstation stores after the row was read; nullptr: nothing
    QVariant nuovo;
    bool lettoComeTesto;   // the window holds the value read as the text it shows
    bool conflitto;        // the store must be refused
};

// Catches a change made elsewhere only in letter case, on a column that compares without regard
// to case, taken for the value read and overwritten; and an exact match that refuses what it must
// write: a row unchanged since it was read, a Null, a number (also held as text), a date. On an
// Italian desktop, where the C library reads "1000.5" as 1000: an amount changed only in its
// decimals (1.000,00 to 1.000,50) taken for the amount read, so that the store wrote nothing and
// said nothing, and another workstation's change in the decimals of the same amount missed.
TEST(OptimisticMatch, ComparesExactlyWhatWasRead)
{
    const DesktopLocale italiano("it_IT.UTF-8");
    ASSERT_TRUE(italiano.ok()) << italiano.name();
    const CasoLettura casi[] = {
        {"case-only change elsewhere", "Email", "UPDATE Sedi SET Email = 'sede@ente.it'", QStringLiteral("nuova@ente.it"),
         false, true},
        {"another value elsewhere", "Email", "UPDATE Sedi SET Email = 'altra@ente.it'", QStringLiteral("nuova@ente.it"),
         false, true},
        {"unchanged row", "Email", nullptr, QStringLiteral("nuova@ente.it"), false, false},
        {"another column changed elsewhere", "Email", "UPDATE Sedi SET Nota = 'X'", QStringLiteral("nuova@ente.it"),
         false, false},
        {"Null read", "Nota", nullptr, QStringLiteral("nota"), false, false},
        {"whole number", "Ore", nullptr, 11, false, false},
        {"whole number held as text", "Ore", nullptr, 11, true, false},
        {"real", "Importo", nullptr, 99.25, false, false},
        {"real held as text", "Importo", nullptr, 99.25, true, false},
        {"date", "Data", nullptr, QStringLiteral("06/03/2024"), false, false},
        {"amount 1.000,00 to 1.000,50", "Costo", nullptr, QStringLiteral("1000.5"), false, false},
        {"amount typed with its cents", "Costo", nullptr, QStringLiteral("1000.50"), false, false},
        {"amount in its decimals, read as text", "Costo", nullptr, 1000.5, true, false},
        {"whole number given decimals", "Ore", nullptr, QStringLiteral("10.3"), false, false},
        {"another workstation's decimals of the same amount", "Costo", "UPDATE Sedi SET Costo = 1000.25",
         QStringLiteral("1000.5"), false, true},
        {"the same decimals typed at both workstations", "Costo", "UPDATE Sedi SET Costo = 1000.5",
         QStringLiteral("1000.5"), false, false},
    };
    for (const Via via : {Via::RowUpdate, Via::Recordset}) {
        for (const CasoLettura& c : casi) {
            SCOPED_TRACE(std::string(via == Via::RowUpdate ? "RowUpdate: " : "Recordset: ") + c.nome);
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("r.db"));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.close();
            Database db;
            db.open(path, Database::Mode::Shared);
            db.exec(QStringLiteral("CREATE TABLE Sedi (Gruppo TEXT COLLATE NOCASE, Sede INTEGER, Email TEXT COLLATE NOCASE, "
                                   "Ore INTEGER, Importo REAL, Nota TEXT COLLATE NOCASE, Data TEXT COLLATE NOCASE, "
                                   "Costo REAL, PRIMARY KEY (Gruppo, Sede))"));
            db.exec(QStringLiteral("INSERT INTO Sedi VALUES ('A', 1, 'Sede@Ente.it', 10, 1234.5, NULL, '05/03/2024', 1000)"));
            Database altra;
            altra.open(path, Database::Mode::Shared);
            const QString colonna = QString::fromLatin1(c.colonna);
            QVariant letto = db.scalar(QStringLiteral("SELECT %1 FROM Sedi").arg(colonna));
            if (c.lettoComeTesto)
                letto = letto.toString();

            if (via == Via::RowUpdate) {
                if (c.altrove)
                    altra.exec(QString::fromLatin1(c.altrove));
                // The key as the window holds it, in another case: found as the schema compares it.
                const UpdateOutcome esito = platform::updateRow(db, QStringLiteral("Sedi"),
                                                                {QStringLiteral("Gruppo"), QStringLiteral("Sede")},
                                                                {QStringLiteral("a"), 1}, {{colonna, letto, c.nuovo}});
                EXPECT_EQ(esito, c.conflitto ? UpdateOutcome::ChangedElsewhere : UpdateOutcome::Stored);
            } else {
                platform::Recordset rs(&db);
                rs.openTable(QStringLiteral("Sedi"));
                if (c.altrove)
                    altra.exec(QString::fromLatin1(c.altrove));
                rs.setValue(colonna, c.nuovo);
                EXPECT_EQ(errorNumberOf([&] { rs.update(); }), c.conflitto ? Errore::RecordModificato : 0);
            }
            // The engine's own comparison, which never follows the desktop.
            const QVariant ora = altra.scalar(QStringLiteral("SELECT %1 FROM Sedi").arg(colonna));
            const bool scritto = altra.scalar(QStringLiteral("SELECT %1 IS ? FROM Sedi").arg(colonna), {c.nuovo}).toBool();
            EXPECT_EQ(scritto, !c.conflitto) << ora.toString().toStdString();
        }
    }
}

} // namespace
