#include "platform/Database.h"
#include "platform/Statement.h"

#include "support/ErrorNumber.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::Database;
using platform::Statement;

namespace {

class StatementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("data.db"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        db.open(path, Database::Mode::Shared);
        db.exec(QStringLiteral("CREATE TABLE T (Codice TEXT COLLATE NOCASE PRIMARY KEY, Numero INTEGER "
                               "CHECK (typeof(Numero) IN ('integer', 'null')), Importo REAL, Nota TEXT)"));
    }
    QTemporaryDir dir;
    QString path;
    Database db;
};

// How many descriptors of this process have the file open.
int descrittoriAperti(const QString& path)
{
    int n = 0;
    const QString canonico = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        n += QFile::symLinkTarget(fds.filePath(fd)) == canonico ? 1 : 0;
    return n;
}

// Catches values that change on the way in or out: text with non-Latin letters, an empty text
// (which must not become Null), Null, whole numbers beyond 32 bits and doubles.
TEST_F(StatementTest, ValuesRoundTrip)
{
    Statement insert(db, QStringLiteral("INSERT INTO T VALUES (?, ?, ?, ?)"));
    insert.exec({QStringLiteral("aè€"), qint64(5000000000LL), 14.5, QStringLiteral("")});
    insert.exec({QStringLiteral("b"), QVariant(), QVariant(), QVariant()});
    Statement find(db, QStringLiteral("SELECT Numero, Importo, Nota, typeof(Nota) FROM T WHERE Codice = ?"));
    Statement& q = find.exec({QStringLiteral("Aè€")});   // the column's collation applies
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0), QVariant(qint64(5000000000LL)));
    EXPECT_EQ(q.value(1), QVariant(14.5));
    EXPECT_EQ(q.value(2).toString(), QString());
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("text"));
    EXPECT_FALSE(q.next());
    Statement& r = find.exec({QStringLiteral("b")});
    ASSERT_TRUE(r.next());
    EXPECT_TRUE(r.value(0).isNull());
    EXPECT_EQ(r.columnCount(), 4);
}

// Catches text damaged on its way through the statement's own UTF-8 buffers: letters of two and
// three bytes, a character outside the basic plane, a shorter text after a longer one in the same
// buffer, an empty text (a value, not Null), and parameters of a run left with the last run's value.
TEST_F(StatementTest, ValuesWithoutVariantRoundTrip)
{
    using platform::SqlValue;
    Statement insert(db, QStringLiteral("INSERT INTO T VALUES (?, ?, ?, ?)"));
    const QString lunga = QStringLiteral("città € 😀 fine");
    insert.exec({SqlValue(QStringView(lunga)), SqlValue(qint64(1)), SqlValue(2.5), SqlValue(QStringView(u"x"))});
    insert.exec({SqlValue(QStringView(u"b")), SqlValue(), SqlValue(), SqlValue(QStringView(u""))});
    insert.exec({SqlValue(QStringView(u"c"))});
    const auto riga = [&](const QString& codice) {
        QStringList out;
        Statement find(db, QStringLiteral("SELECT Numero, Importo, Nota, typeof(Nota) FROM T WHERE Codice = ?"));
        Statement& q = find.exec({codice});
        if (q.next()) {
            for (int i = 0; i < 4; ++i)
                out << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        }
        return out;
    };
    EXPECT_EQ(riga(lunga), (QStringList{"1", "2.5", "x", "text"}));
    EXPECT_EQ(riga(QStringLiteral("b")), (QStringList{"<null>", "<null>", "", "text"}));
    EXPECT_EQ(riga(QStringLiteral("c")), (QStringList{"<null>", "<null>", "<null>", "null"}));
}

// Catches a refused row reported as success, a statement that cannot run again after a failure,
// and a text that does not compile taken for a refused row.
TEST_F(StatementTest, ErrorsAreNumbered)
{
    Statement insert(db, QStringLiteral("INSERT INTO T (Codice, Numero) VALUES (?, ?)"));
    insert.exec({QStringLiteral("a"), 1});
    EXPECT_EQ(errorNumberOf([&] { insert.exec({QStringLiteral("A"), 2}); }), Errore::Fallimento);   // duplicate key
    EXPECT_EQ(errorNumberOf([&] { insert.exec({QStringLiteral("c"), 1.5}); }), Errore::Fallimento);   // check
    insert.exec({QStringLiteral("d"), 4});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 2);
    Statement wrong(db, QStringLiteral("INSERT INTO Nessuna VALUES (?)"));
    EXPECT_EQ(errorNumberOf([&] { wrong.exec({1}); }), Errore::ErroreSql);
}

// Catches a statement left unfinalized when the connection closes (the engine would refuse to
// close, keeping the file open) and one that keeps using the old connection after a reopen.
TEST_F(StatementTest, SurvivesCloseAndReopen)
{
    Statement insert(db, QStringLiteral("INSERT INTO T (Codice) VALUES (?)"));
    insert.exec({QStringLiteral("a")});
    EXPECT_EQ(descrittoriAperti(path), 1);
    db.close();
    EXPECT_EQ(descrittoriAperti(path), 0);
    EXPECT_EQ(errorNumberOf([&] { insert.exec({QStringLiteral("b")}); }), Errore::ConnessioneChiusa);
    db.open(path, Database::Mode::Exclusive);
    insert.exec({QStringLiteral("b")});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 2);
}

// Catches statements outside a transaction's reach: rows inserted through the engine's own
// interface go back with the connection's rollback.
TEST_F(StatementTest, FollowsTheConnectionsTransaction)
{
    {
        Database::Transaction tx(db);
        Statement insert(db, QStringLiteral("INSERT INTO T (Codice) VALUES (?)"));
        insert.exec({QStringLiteral("a")});
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
}

} // namespace
