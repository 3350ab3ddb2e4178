// The wait of a connection for a file that another workstation holds: the busy pointer shows from
// the first wait on the windows' thread, goes when the wait ends, and is never touched by a wait in
// the background.

#include "platform/Background.h"
#include "platform/Busy.h"
#include "platform/Database.h"
#include "platform/DatabaseFile.h"
#include "platform/Errore.h"
#include "platform/Statement.h"
#include "platform/WaitAtMost.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

using platform::Busy;
using platform::Database;

namespace {

const QStringList kSchema = {
    QStringLiteral("CREATE TABLE Genitori (Codice INTEGER PRIMARY KEY, Nome TEXT)"),
};

QString makeDatabase(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("data.db"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);   // an empty file is an empty SQLite database
    f.close();
    Database db;
    db.open(path, Database::Mode::Shared);
    for (const QString& statement : kSchema)
        db.exec(statement);
    db.exec(QStringLiteral("INSERT INTO Genitori VALUES (1, 'Uno')"));
    db.close();
    return path;
}

// Another workstation on a thread of its own with a connection of its own, holding the file from
// its construction: Exclusive as a long update holds it (nobody else reads or writes), Writing as a
// write transaction holds it (others read, nobody else writes), Reading as a read transaction holds
// it. Meanwhile it watches the busy pointer; with LetGo::OnBusyPointer it lets the file go as soon
// as it sees the pointer, otherwise when finish() says that the call under test is over.
class HoldingThread {
public:
    enum class Hold { Exclusive, Writing, Reading };
    enum class LetGo { OnBusyPointer, AtFinish };

    HoldingThread(const QString& path, Hold hold, LetGo letGo)
    {
        std::promise<bool> taken;
        m_held = taken.get_future();
        m_thread = std::thread([this, file = QFile::encodeName(path), hold, letGo, taken = std::move(taken)]() mutable {
            run(file, hold, letGo, taken);
        });
        m_holding = m_held.get();
    }
    ~HoldingThread() { finish(); }
    HoldingThread(const HoldingThread&) = delete;
    HoldingThread& operator=(const HoldingThread&) = delete;

    bool holding() const { return m_holding; }
    void finish()
    {
        m_finished = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    bool sawBusyPointer() const { return m_saw; }

private:
    void run(const QByteArray& file, Hold hold, LetGo letGo, std::promise<bool>& taken)
    {
        sqlite3* h = nullptr;
        const char* begin = hold == Hold::Exclusive ? "BEGIN EXCLUSIVE" : hold == Hold::Writing ? "BEGIN IMMEDIATE" : "BEGIN";
        // Inside the transaction the read keeps its lock until the rollback.
        const bool ok = sqlite3_open_v2(file.constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
            && sqlite3_exec(h, begin, nullptr, nullptr, nullptr) == SQLITE_OK
            && sqlite3_exec(h, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
        taken.set_value(ok);
        while (ok && !m_finished) {
            if (Busy::isSet()) {
                m_saw = true;
                if (letGo == LetGo::OnBusyPointer)
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(h);
    }

    std::thread m_thread;
    std::future<bool> m_held;
    bool m_holding = false;
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_saw{false};
};

using Hold = HoldingThread::Hold;
using LetGo = HoldingThread::LetGo;

struct WaitCase {
    const char* name;
    Hold hold;
    bool waits;
    std::function<void(Database& db, const QString& path, const QTemporaryDir& dir)> call;
};

std::ostream& operator<<(std::ostream& os, const WaitCase& c)
{
    return os << c.name;
}

class DatabaseWaitTest : public ::testing::TestWithParam<WaitCase> {};

// Catches a call that waits for the file with the normal pointer (the window seems dead for the
// whole busy timeout), a pointer left busy after the wait, and a pointer shown where nothing
// waited. The other workstation lets go only once it sees the pointer: without it the call would
// give up at its timeout and fail.
TEST_P(DatabaseWaitTest, ShowsTheBusyPointerWhileItWaits)
{
    const WaitCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = makeDatabase(dir);
    Database db;
    db.open(path, Database::Mode::Shared);
    ASSERT_FALSE(Busy::isSet());

    HoldingThread other(path, c.hold, c.waits ? LetGo::OnBusyPointer : LetGo::AtFinish);
    ASSERT_TRUE(other.holding());
    EXPECT_NO_THROW(c.call(db, path, dir));
    other.finish();

    EXPECT_EQ(other.sawBusyPointer(), c.waits);
    EXPECT_FALSE(Busy::isSet());
}

INSTANTIATE_TEST_SUITE_P(
    Calls, DatabaseWaitTest,
    ::testing::Values(
        WaitCase{"QueryWhileAnotherUpdates", Hold::Exclusive, true,
                 [](Database& db, const QString&, const QTemporaryDir&) {
                     EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Genitori")).toInt(), 1);
                 }},
        WaitCase{"EngineStatementWhileAnotherUpdates", Hold::Exclusive, true,
                 [](Database& db, const QString&, const QTemporaryDir&) {
                     platform::Statement nome(db, QStringLiteral("SELECT Nome FROM Genitori WHERE Codice = ?"));
                     platform::Statement& q = nome.exec({1});
                     ASSERT_TRUE(q.next());
                     EXPECT_EQ(q.value(0).toString(), QStringLiteral("Uno"));
                     q.finish();
                 }},
        WaitCase{"WriteWhileAnotherWrites", Hold::Writing, true,
                 [](Database& db, const QString&, const QTemporaryDir&) {
                     Database::Transaction t(db);
                     db.exec(QStringLiteral("INSERT INTO Genitori VALUES (2, 'Due')"));
                     t.commit();
                 }},
        WaitCase{"CheckOfTheFileWhileAnotherUpdates", Hold::Exclusive, true,
                 [](Database&, const QString& path, const QTemporaryDir&) {
                     EXPECT_TRUE(platform::DatabaseFile::check(path, kSchema).ok());
                 }},
        WaitCase{"CopyOfTheFileWhileAnotherUpdates", Hold::Exclusive, true,
                 [](Database&, const QString& path, const QTemporaryDir& dir) {
                     platform::DatabaseFile::snapshot(path, dir.filePath(QStringLiteral("copia.db")));
                 }},
        WaitCase{"ReadWhileAnotherWrites", Hold::Writing, false,
                 [](Database& db, const QString&, const QTemporaryDir&) {
                     EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Genitori")).toInt(), 1);
                 }},
        // Long enough a read for the watching thread to look many times.
        WaitCase{"LongReadBesideAnotherRead", Hold::Reading, false,
                 [](Database& db, const QString&, const QTemporaryDir&) {
                     EXPECT_EQ(db.scalar(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                        "WHERE i < 300000) SELECT count(*) FROM n, Genitori"))
                                   .toInt(),
                               300000);
                 }}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

// Catches a wait that clears the pointer a command set for its own work (the command goes on
// under the normal pointer), and a wait that gives up with the pointer left busy.
TEST(DatabaseWait, AWaitThatGivesUpLeavesThePointerAsTheCommandHadIt)
{
    for (const bool setByCommand : {false, true}) {
        SCOPED_TRACE(setByCommand ? "pointer set by the command" : "normal pointer");
        QTemporaryDir dir;
        const QString path = makeDatabase(dir);
        Database db;
        db.open(path, Database::Mode::Shared);
        db.setBusyTimeoutMs(200);
        if (setByCommand)
            Busy::set();

        HoldingThread other(path, Hold::Exclusive, LetGo::AtFinish);
        ASSERT_TRUE(other.holding());
        EXPECT_THROW(db.scalar(QStringLiteral("SELECT count(*) FROM Genitori")), Errore);
        other.finish();

        EXPECT_TRUE(other.sawBusyPointer());
        EXPECT_EQ(Busy::isSet(), setByCommand);
        Busy::clear();
    }
}

// Catches a wait in the background that touches the pointer: only the windows' thread may.
TEST(DatabaseWait, AWaitInTheBackgroundLeavesThePointerAlone)
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir);
    HoldingThread other(path, Hold::Exclusive, LetGo::AtFinish);
    ASSERT_TRUE(other.holding());
    bool waited = false;
    platform::runInBackground([&](const platform::ReportProgress&) {
        Database db;
        db.setBusyTimeoutMs(200);
        try {
            // The open's first statements already meet the held file.
            db.open(path, Database::Mode::Shared);
        } catch (const Errore&) {
            waited = true;
        }
    });
    other.finish();

    EXPECT_TRUE(waited);
    EXPECT_FALSE(other.sawBusyPointer());
    EXPECT_FALSE(Busy::isSet());
}

// Catches a short wait for a read nobody asked for (WaitAtMost) that shows the busy pointer, and a
// connection left quiet once the read is over: a command's wait after it must show the pointer again.
TEST(DatabaseWait, AQuietWaitLeavesThePointerAloneAndOnlyWhileItLasts)
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir);
    Database db;
    db.open(path, Database::Mode::Shared);
    db.setBusyTimeoutMs(200);
    {
        HoldingThread other(path, Hold::Exclusive, LetGo::AtFinish);
        ASSERT_TRUE(other.holding());
        {
            const platform::WaitAtMost breve(db, 200);
            EXPECT_THROW(db.scalar(QStringLiteral("SELECT count(*) FROM Genitori")), Errore);
        }
        other.finish();
        EXPECT_FALSE(other.sawBusyPointer());
        EXPECT_FALSE(Busy::isSet());
    }
    HoldingThread other(path, Hold::Exclusive, LetGo::OnBusyPointer);
    ASSERT_TRUE(other.holding());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Genitori")).toInt(), 1);
    other.finish();
    EXPECT_TRUE(other.sawBusyPointer());
    EXPECT_FALSE(Busy::isSet());
}

} // namespace
