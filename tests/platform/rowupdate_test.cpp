#include "platform/Database.h"
#include "platform/RowUpdate.h"

#include "support/ErrorNumber.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

    UpdateOutcome aggiorna(const QList<ColumnEdit>& colonne, bool sovrascrivi = false)
    {
        return platform::updateRow(db, QStringLiteral("Sedi"), {QStringLiteral("Gruppo"), QStringLiteral("Sede")},
                                   {QStringLiteral("A"), 1}, colonne, sovrascrivi);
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
    db.exec(QStringLiteral("UPDATE Sedi SET Email = 'altra@x.it', Ore = 11"));
    EXPECT_EQ(aggiorna({oreUguali}), UpdateOutcome::Unchanged);
    EXPECT_EQ(aggiorna({telCambiato, oreUguali, {QStringLiteral("Email"), QVariant(), QVariant()}}), UpdateOutcome::Stored);
    EXPECT_EQ(riga(), QStringLiteral("0622|altra@x.it|11"));

    // The same column changed elsewhere: nothing is written, unless by the key alone.
    db.exec(QStringLiteral("UPDATE Sedi SET Tel = '0633'"));
    const ColumnEdit emailNuova{QStringLiteral("Email"), QStringLiteral("altra@x.it"), QStringLiteral("mia@x.it")};
    EXPECT_EQ(aggiorna({telCambiato, emailNuova}), UpdateOutcome::ChangedElsewhere);
    EXPECT_EQ(riga(), QStringLiteral("0633|altra@x.it|11"));
    EXPECT_EQ(aggiorna({telCambiato, emailNuova}, true), UpdateOutcome::Stored);
    EXPECT_EQ(riga(), QStringLiteral("0622|mia@x.it|11"));

    // Changed elsewhere to what this store writes: both meant the same.
    db.exec(QStringLiteral("UPDATE Sedi SET Tel = '0644'"));
    EXPECT_EQ(aggiorna({{QStringLiteral("Tel"), QStringLiteral("0622"), QStringLiteral("0644")}}), UpdateOutcome::Stored);

    db.exec(QStringLiteral("DELETE FROM Sedi"));
    EXPECT_EQ(aggiorna({telCambiato}), UpdateOutcome::Missing);
    EXPECT_EQ(aggiorna({oreUguali}), UpdateOutcome::Missing);
    EXPECT_EQ(aggiorna({telCambiato}, true), UpdateOutcome::Missing);
    EXPECT_FALSE(platform::rowExists(db, QStringLiteral("Sedi"), {QStringLiteral("Gruppo"), QStringLiteral("Sede")},
                                     {QStringLiteral("A"), 1}));
    // A column the table has not is an error, not a silent skip.
    EXPECT_EQ(errorNumberOf([&] { aggiorna({{QStringLiteral("Nessuna"), 1, 2}}); }), 3265);
}

} // namespace
