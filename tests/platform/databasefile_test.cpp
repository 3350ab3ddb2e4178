#include "platform/DatabaseFile.h"
#include "platform/SystemError.h"

#include "platform/Database.h"
#include "platform/DatabaseError.h"
#include "platform/DatabaseLock.h"
#include "platform/DatabaseWait.h"
#include "platform/Errore.h"
#include "platform/FilePermissions.h"
#include "support/FileBytes.h"
#include "support/FileLimits.h"
#include "support/HeldDatabase.h"
#include "support/JournalShape.h"
#include "support/KilledWalWriter.h"
#include "support/OtherUser.h"
#include "support/PermissionBits.h"
#include "support/ReloadingWriter.h"
#include "support/StoredRows.h"
#include "support/SymbolicLinks.h"
#include "support/WriteProtected.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <optional>

using platform::Database;
namespace DatabaseFile = platform::DatabaseFile;
using Fault = DatabaseFile::Verdict::Fault;

namespace {

const QStringList kSchema = {
    QStringLiteral("CREATE TABLE Domande (NumDoma INTEGER PRIMARY KEY, Denominazione TEXT)"),
    QStringLiteral("CREATE TABLE Corsi (NumDoma INTEGER, Titolo TEXT, Ore INTEGER)"),
    QStringLiteral("CREATE VIEW QryCorsi AS SELECT Titolo FROM Corsi"),
};

constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
    | QFileDevice::WriteOther;

// A database of the schema with enough rows to span many pages.
QString makeDatabase(const QString& path, const QStringList& schema = kSchema, int rows = 3000)
{
    writeBytes(path, {});
    Database db;
    db.open(path, Database::Mode::Shared);
    for (const QString& s : schema)
        db.exec(s);
    Database::Transaction t(db);
    for (int i = 0; i < rows && db.objectName(QStringLiteral("Corsi")) == QLatin1String("Corsi"); ++i)
        db.exec(QStringLiteral("INSERT INTO Corsi VALUES (?, ?, ?)"), {i, QStringLiteral("Corso numero %1 ").arg(i).repeated(4), i % 40});
    t.commit();
    db.close();
    return path;
}

// The files of the folder that match, hidden ones included, in byte order of their names.
QStringList filesIn(const QTemporaryDir& dir, const QStringList& filters)
{
    QStringList names = QDir(dir.path()).entryList(filters, QDir::Files | QDir::Hidden);
    std::sort(names.begin(), names.end());
    return names;
}

int rowsIn(const QString& path)
{
    Database db;
    db.open(path, Database::Mode::Shared);
    const int n = db.scalar(QStringLiteral("SELECT count(*) FROM Corsi")).toInt();
    db.close();
    return n;
}

// Puts the database at path in write-ahead mode, as another program may (the program's own
// connections set a rollback journal), and closes it: it lies whole in its file, without -wal.
void toWriteAheadMode(const QString& path)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("towal"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) && q.next());
        ASSERT_EQ(q.value(0).toString(), QStringLiteral("wal"));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("towal"));
    ASSERT_EQ(readBytes(path).at(19), 2) << "not in write-ahead mode";
    ASSERT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
}

} // namespace

// Catches a copy that loses rows, is readable by other users, or leaves its temporary file behind.
TEST(DatabaseFileSnapshot, CopiesTheWholeDatabaseOwnerOnly)
{
    QTemporaryDir dir;
    const QString source = makeDatabase(dir.filePath("QUORVA.mdb"));
    QList<double> progress;
    DatabaseFile::snapshot(source, dir.filePath("copy.mdb"), [&](double f) { progress << f; });
    EXPECT_EQ(rowsIn(dir.filePath("copy.mdb")), 3000);
    EXPECT_EQ(QFile::permissions(dir.filePath("copy.mdb")) & kOthers, QFileDevice::Permissions());
    EXPECT_TRUE(DatabaseFile::check(dir.filePath("copy.mdb"), kSchema).ok());
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_DOUBLE_EQ(progress.last(), 1.0);
    EXPECT_EQ(filesIn(dir, {"*.mdb", ".*"}), (QStringList{"QUORVA.mdb", "copy.mdb"}));
}

// Catches a failed copy that destroys the previous copy, or a missing database made up as an
// empty one (SQLite would create it).
TEST(DatabaseFileSnapshot, FailureKeepsThePreviousCopy)
{
    QTemporaryDir dir;
    const QString previous = writeBytes(dir.filePath("backup.001"), "previous copy");
    try {
        DatabaseFile::snapshot(dir.filePath("missing.mdb"), previous);
        ADD_FAILURE() << "no error for a missing database";
    } catch (const Errore& e) {
        EXPECT_EQ(e.numero(), Errore::FileNonTrovato);
    }
    const QString notDatabase = writeBytes(dir.filePath("text.mdb"), QByteArray(8192, 'x'));
    EXPECT_THROW(DatabaseFile::snapshot(notDatabase, previous), Errore);
    EXPECT_EQ(readBytes(previous), "previous copy");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing.mdb")));
    EXPECT_EQ(filesIn(dir, {"*.mdb", "backup*", ".*"}), (QStringList{"backup.001", "text.mdb"}));
}

// Catches a copy from an open connection that closes it, changes its mode, or copies the
// uncommitted changes of its own transaction.
TEST(DatabaseFileSnapshot, FromAnOpenConnectionThatStaysOpen)
{
    QTemporaryDir dir;
    const QString source = makeDatabase(dir.filePath("QUORVA.mdb"));
    Database db;
    db.open(source, Database::Mode::Shared);
    DatabaseFile::snapshot(db, dir.filePath("copy.mdb"));
    EXPECT_TRUE(db.isOpen());
    EXPECT_EQ(db.mode(), Database::Mode::Shared);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Corsi")).toInt(), 3000);
    EXPECT_EQ(rowsIn(dir.filePath("copy.mdb")), 3000);

    db.begin();
    db.exec(QStringLiteral("DELETE FROM Corsi"));
    EXPECT_THROW(DatabaseFile::snapshot(db, dir.filePath("copy.mdb")), Errore);
    db.rollback();
    EXPECT_EQ(rowsIn(dir.filePath("copy.mdb")), 3000);
    db.close();
    EXPECT_THROW(DatabaseFile::snapshot(db, dir.filePath("copy.mdb")), Errore);
}

// Catches a copy that drops this process's locks on the database (closing any descriptor of a
// file releases them all), after which another connection of the program that is reading would
// go on without protection from other workstations' writes: from a path and from another open
// connection, while a statement left stepping holds a read lock.
TEST(DatabaseFileSnapshot, KeepsTheLocksOfTheProcessOtherConnections)
{
    QTemporaryDir dir;
    const QString source = makeDatabase(dir.filePath("QUORVA.mdb"));
    for (const bool fromConnection : {false, true}) {
        SCOPED_TRACE(fromConnection ? "from an open connection" : "from the path");
        {
            QSqlDatabase reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
            reader.setDatabaseName(source);
            ASSERT_TRUE(reader.open());
            QSqlQuery stepping(reader);
            stepping.setForwardOnly(true);
            ASSERT_TRUE(stepping.exec(QStringLiteral("SELECT Titolo FROM Corsi")) && stepping.next());
            ASSERT_TRUE(lockedByThisProcess(source));

            const QString copy = dir.filePath(QStringLiteral("copy.mdb"));
            if (fromConnection) {
                Database db;
                db.open(source, Database::Mode::Shared);
                DatabaseFile::snapshot(db, copy);
                db.close();
            } else {
                DatabaseFile::snapshot(source, copy);
            }
            EXPECT_TRUE(lockedByThisProcess(source));
            EXPECT_EQ(rowsIn(copy), 3000);
            stepping.finish();
            reader.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    }
}

// Catches a copy of a file other than the one the read transaction holds: the copy opens the
// database again by its path, and a file renamed away (the path names nothing) or replaced by
// another, larger database after the connection opened it must still give the connection's
// database.
TEST(DatabaseFileSnapshot, CopiesTheConnectionsFileWhateverThePathNamesNow)
{
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced by another database" : "renamed away");
        QTemporaryDir dir;
        const QString source = makeDatabase(dir.filePath("QUORVA.mdb"));
        Database db;
        db.open(source, Database::Mode::Shared);
        ASSERT_TRUE(QFile::rename(source, dir.filePath("moved.mdb")));
        if (replaced)
            makeDatabase(source, kSchema, 6000);
        DatabaseFile::snapshot(db, dir.filePath("copy.mdb"));
        EXPECT_EQ(rowsIn(dir.filePath("copy.mdb")), 3000);
        EXPECT_TRUE(DatabaseFile::check(dir.filePath("copy.mdb"), kSchema).ok());
        db.close();
    }
}

// Catches a copy of a database in write-ahead mode that leaves out what was committed into the
// log and not yet into the file.
TEST(DatabaseFileSnapshot, WriteAheadLogIncluded)
{
    QTemporaryDir dir;
    const QString source = makeDatabase(dir.filePath("wal.mdb"), kSchema, 10);
    {
        QSqlDatabase wal = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("wal"));
        wal.setDatabaseName(source);
        ASSERT_TRUE(wal.open());
        QSqlQuery q(wal);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Corsi SELECT NumDoma + 100, Titolo, Ore FROM Corsi")));
        ASSERT_TRUE(QFileInfo(source + QStringLiteral("-wal")).size() > 0);
        DatabaseFile::snapshot(source, dir.filePath(QStringLiteral("copy.mdb")));
        q.finish();
        wal.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("wal"));
    EXPECT_EQ(rowsIn(dir.filePath(QStringLiteral("copy.mdb"))), 20);
}

// Catches a hold of a database in write-ahead mode that lets readers on and leaves the -wal and
// -shm beside the file (they would be read into a file renamed over it): while another connection
// has it open it is in use and stays as it was; once alone, the hold folds the log's commits into
// the file, which its copy holds whole, and nothing is left beside it.
TEST(DatabaseFileHold, AWriteAheadDatabaseIsHeldAloneAndFoldedIntoItsFile)
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir.filePath("wal.mdb"), kSchema, 10);
    const ShortCheckWait shortWait;
    {
        QSqlDatabase wal = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        wal.setDatabaseName(path);
        ASSERT_TRUE(wal.open());
        QSqlQuery q(wal);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Corsi SELECT NumDoma + 100, Titolo, Ore FROM Corsi")));
        const QByteArray log = readBytes(path + QStringLiteral("-wal"));
        ASSERT_FALSE(log.isEmpty());
        try {
            DatabaseFile::Hold hold(path);
            ADD_FAILURE() << "held while another connection has it open";
        } catch (const Errore& e) {
            EXPECT_TRUE(platform::heldElsewhere(e)) << e.descrizione().toStdString();
        }
        EXPECT_EQ(readBytes(path + QStringLiteral("-wal")), log);
        EXPECT_EQ(readBytes(path).at(19), 2);
        q.finish();
        wal.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));

    // Another program's writer killed with commits in its -wal alone.
    const QString other = dir.filePath("other.mdb");
    const int rows = leaveInWriteAheadLog(other);
    ASSERT_GT(rows, 0);
    ASSERT_GT(QFileInfo(other + QStringLiteral("-wal")).size(), 0);
    {
        DatabaseFile::Hold hold(other);
        hold.copy(dir.filePath("copy.mdb"));
        EXPECT_TRUE(lockedByThisProcess(other));
    }
    EXPECT_FALSE(lockedByThisProcess(other));
    EXPECT_EQ(filesIn(dir, {"other.mdb*"}), QStringList{"other.mdb"});
    EXPECT_EQ(readBytes(other).at(19), 1);
    for (const QString& file : {other, dir.filePath("copy.mdb")}) {
        SCOPED_TRACE(file.toStdString());
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM Clienti")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), rows);
        q.finish();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("count"));
    }
}

// Catches a wait that the user cannot end: with no time limit in sight, giving the wait up on its
// watch ends it as a wait that ran out (in use), and the watch then tells no wait under way.
TEST(DatabaseFileHold, GivingUpTheWaitEndsIt)
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir.filePath("held.mdb"), kSchema, 10);
    // Longer than the test may run: only giving up ends the wait.
    const ShortCheckWait noLimit(10 * 60 * 1000);
    HeldDatabase other(path);
    ASSERT_TRUE(other.held()) << other.output().constData();
    const struct {
        const char* name;
        std::function<void(platform::WaitWatch&)> work;
    } works[] = {
        {"hold", [&](platform::WaitWatch& watch) { DatabaseFile::Hold held(path, &watch); }},
        {"snapshot", [&](platform::WaitWatch& watch) { DatabaseFile::snapshot(path, dir.filePath("copy.mdb"), {}, &watch); }},
        {"wait before an open",
         [&](platform::WaitWatch& watch) { Database::waitUntilReadable(path, DatabaseFile::waitMs(), &watch); }},
        {"wait before a write",
         [&](platform::WaitWatch& watch) { Database::waitUntilWritable(path, DatabaseFile::waitMs(), &watch); }},
    };
    for (const auto& work : works) {
        SCOPED_TRACE(work.name);
        platform::WaitWatch watch;
        std::future<void> waiting = std::async(std::launch::async, [&] { work.work(watch); });
        while (waiting.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
            if (watch.waitingMs() > 0)
                watch.giveUp();
        }
        try {
            waiting.get();
            ADD_FAILURE() << "not given up";
        } catch (const Errore& e) {
            EXPECT_TRUE(platform::heldElsewhere(e)) << e.descrizione().toStdString();
        }
        EXPECT_TRUE(watch.givenUp());
        EXPECT_EQ(watch.waitingMs(), 0);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("copy.mdb")));
    }
}

// Whether work failed as a file held elsewhere (a wait given up, or run out); any other failure
// fails the test.
bool refusedAsInUse(const std::function<void()>& work)
{
    try {
        work();
        return false;
    } catch (const Errore& e) {
        EXPECT_TRUE(platform::heldElsewhere(e)) << e.descrizione().toStdString();
        return true;
    }
}

// Catches a wait before a write that passes while another program is in the middle of a write
// that readers pass (BEGIN IMMEDIATE): the write that follows then failed 5 s later, outside any
// wait in words. A wait before an open passes it, as the open's reads do; a wait before a write
// waits for it, runs out while it lasts, and passes once it ends, leaving nothing held.
TEST(DatabaseWaitBeforeAWrite, WaitsForAnotherProgramsWriteThatReadersPass)
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir.filePath("held.mdb"), kSchema, 10);
    const ShortCheckWait brief;
    {
        HeldDatabase other(path, HeldDatabase::Mode::Storing);
        ASSERT_TRUE(other.held()) << other.output().constData();
        EXPECT_NO_THROW(Database::waitUntilReadable(path, DatabaseFile::waitMs()));
        EXPECT_TRUE(refusedAsInUse([&] { Database::waitUntilWritable(path, DatabaseFile::waitMs()); }));
    }
    EXPECT_NO_THROW(Database::waitUntilWritable(path, DatabaseFile::waitMs()));
    EXPECT_FALSE(lockedByThisProcess(path));
}

// Catches a wait given up after the file was taken, which the work then ignored (a restore went
// on after Annulla), and one handed over only once the work is done (the check told the wait, and
// took Annulla, all the while it read a file the other workstation had let go): each work hands
// its watch over as soon as it holds the file, before it reads or writes anything, and only one
// side moves the watch out of its wait. Given up first, the work fails as in use, the file let go
// and nothing written; handed over first, giving up is refused and the work is done.
TEST(DatabaseFileHold, TheWatchIsHandedOverOnceTheFileIsHeld)
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir.filePath("held.mdb"), kSchema, 10);
    const QString copy = dir.filePath("copy.mdb");
    const struct {
        const char* name;
        std::function<bool(platform::WaitWatch&)> refused;   // runs the work: true when refused as in use
    } works[] = {
        {"hold", [&](platform::WaitWatch& watch) { return refusedAsInUse([&] { DatabaseFile::Hold held(path, &watch); }); }},
        {"snapshot",
         [&](platform::WaitWatch& watch) {
             return refusedAsInUse([&] { DatabaseFile::snapshot(path, copy, {}, &watch); });
         }},
        {"check",
         [&](platform::WaitWatch& watch) {
             const DatabaseFile::Verdict verdict = DatabaseFile::check(path, kSchema, &watch);
             EXPECT_TRUE(verdict.ok() || verdict.fault == Fault::InUse) << verdict.detail.toStdString();
             return verdict.fault == Fault::InUse;
         }},
        {"wait before an open",
         [&](platform::WaitWatch& watch) {
             return refusedAsInUse([&] { Database::waitUntilReadable(path, DatabaseFile::waitMs(), &watch); });
         }},
        {"wait before a write",
         [&](platform::WaitWatch& watch) {
             return refusedAsInUse([&] { Database::waitUntilWritable(path, DatabaseFile::waitMs(), &watch); });
         }},
    };
    for (const auto& work : works) {
        for (const bool givenUpFirst : {true, false}) {
            SCOPED_TRACE(std::string(work.name) + (givenUpFirst ? ", given up first" : ", handed over first"));
            platform::WaitWatch watch;
            std::promise<void> reached;
            std::promise<void> decide;
            std::shared_future<void> decided = decide.get_future().share();
            watch.setHandOverDecider([&] {
                reached.set_value();
                decided.wait();
                return watch.decideHandOver();
            });
            std::future<bool> working = std::async(std::launch::async, [&] { return work.refused(watch); });
            std::future<void> atHandOver = reached.get_future();
            while (atHandOver.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
                if (working.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
                    ADD_FAILURE() << "the work went on without handing its watch over";
                    break;
                }
            }
            EXPECT_TRUE(lockedByThisProcess(path));
            EXPECT_FALSE(QFileInfo::exists(copy));
            if (givenUpFirst) {
                EXPECT_TRUE(watch.giveUp());
            }
            decide.set_value();
            EXPECT_EQ(working.get(), givenUpFirst);
            EXPECT_EQ(watch.giveUp(), givenUpFirst);
            EXPECT_EQ(QFileInfo::exists(copy), work.name == std::string("snapshot") && !givenUpFirst);
            EXPECT_FALSE(lockedByThisProcess(path));
            QFile::remove(copy);
        }
    }
}

// Catches copies torn by another workstation's writes: every one of 40 copies taken while a
// second process reloads a table passes the integrity check.
TEST(DatabaseFileSnapshot, ConsistentWhileAnotherProcessReloadsATable)
{
    QTemporaryDir dir;
    const QString source = makeDatabase(dir.filePath("QUORVA.mdb"));
    ReloadingWriter writer(source);
    ASSERT_TRUE(writer.running()) << writer.output().constData();
    int damaged = 0;
    for (int i = 0; i < 40; ++i) {
        const QString copy = dir.filePath(QStringLiteral("copy%1.mdb").arg(i));
        DatabaseFile::snapshot(source, copy);
        const DatabaseFile::Verdict v = DatabaseFile::check(copy, kSchema);
        if (!v.ok())
            ++damaged;
        QFile::remove(copy);
    }
    const int reloads = writer.stop();
    EXPECT_EQ(damaged, 0);
    EXPECT_GT(reloads, 1) << writer.output().constData();
}

// Catches the check of a database that another workstation is writing (the shared database chosen
// in a workstation's options) calling it damaged or not a database while a commit is under way:
// the check waits for the commit as a reader does.
TEST(DatabaseFileCheck, ADatabaseBeingWrittenIsNotCalledDamaged)
{
    QTemporaryDir dir;
    const QString source = makeDatabase(dir.filePath("QUORVA.mdb"));
    ReloadingWriter writer(source);
    ASSERT_TRUE(writer.running()) << writer.output().constData();
    QStringList refused;
    for (int i = 0; i < 40; ++i) {
        const DatabaseFile::Verdict v = DatabaseFile::check(source, kSchema);
        if (!v.ok())
            refused << v.detail;
    }
    const int reloads = writer.stop();
    EXPECT_TRUE(refused.isEmpty()) << refused.join(QStringLiteral(" | ")).toStdString();
    EXPECT_GT(reloads, 1) << writer.output().constData();
}

namespace {

struct CheckCase {
    const char* name;
    QString file;
    Fault fault;
};

} // namespace

// Catches a file put in place of the database without proof that it is one, whole and of this
// schema, and a whole database called damaged because it could not be read now: another
// connection held it (a long update on another workstation, BEGIN EXCLUSIVE) and it was refused as
// damaged, which at start offered to forget it; in the middle of that update (the file longer than
// its header says) it was called damaged at once, without waiting. A file this user may not read
// is unreadable, not damaged either. A held file is told after the wait that is set (here a short
// one).
TEST(DatabaseFileCheck, RefusesWhatIsNotAWholeDatabaseOfTheSchema)
{
    QTemporaryDir dir;
    const QString good = makeDatabase(dir.filePath("good.mdb"));
    const QByteArray bytes = readBytes(good);
    ASSERT_GT(bytes.size(), 64 * 1024);

    QByteArray scrambled = bytes;
    for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 8192; ++i)
        scrambled[i] = static_cast<char>(i * 31);
    QByteArray cutAtPage = bytes.left(bytes.size() / 2 / 4096 * 4096);
    const QString writeAhead = makeDatabase(dir.filePath("wal.mdb"));
    ASSERT_NO_FATAL_FAILURE(toWriteAheadMode(writeAhead));
    const QByteArray writeAheadBytes = readBytes(writeAhead);

    const QString otherProgram = makeDatabase(dir.filePath("other.mdb"),
                                              {QStringLiteral("CREATE TABLE Clienti (Codice TEXT, Nome TEXT)")});
    const QString oldColumns = makeDatabase(dir.filePath("old.mdb"),
                                            {QStringLiteral("CREATE TABLE Domande (NumDoma INTEGER PRIMARY KEY)"),
                                             QStringLiteral("CREATE TABLE CORSI (numdoma INTEGER, titolo TEXT, ORE INTEGER)")});
    const QString held = writeBytes(dir.filePath("held.mdb"), bytes);
    HeldDatabase otherWorkstation(held);
    ASSERT_TRUE(otherWorkstation.held()) << otherWorkstation.output().constData();
    const QString updating = writeBytes(dir.filePath("updating.mdb"), bytes);
    HeldDatabase longUpdate(updating, HeldDatabase::Mode::Writing);
    ASSERT_TRUE(longUpdate.held()) << longUpdate.output().constData();
    // Met as it is now, the file is longer than its header says.
    ASSERT_GT(QFileInfo(updating).size(), bytes.size());
    const QString closed = writeBytes(dir.filePath("closed.mdb"), bytes);
    ASSERT_TRUE(QFile::setPermissions(closed, {}));
    const CheckCase cases[] = {
        {"the database", good, Fault::None},
        {"missing file", dir.filePath("missing.mdb"), Fault::Unreadable},
        {"a folder", dir.path(), Fault::Unreadable},
        {"a database this user may not read", closed, Fault::Unreadable},
        {"a database another connection holds", held, Fault::InUse},
        {"a database in the middle of another connection's update", updating, Fault::InUse},
        {"empty file", writeBytes(dir.filePath("empty.mdb"), {}), Fault::NotADatabase},
        {"text file", writeBytes(dir.filePath("text.mdb"), QByteArray(10000, 'x')), Fault::NotADatabase},
        {"half a database, cut mid-page", writeBytes(dir.filePath("half.mdb"), bytes.left(bytes.size() / 2 + 100)), Fault::Damaged},
        {"half a database, cut at a page", writeBytes(dir.filePath("halfpage.mdb"), cutAtPage), Fault::Damaged},
        {"scrambled pages", writeBytes(dir.filePath("scrambled.mdb"), scrambled), Fault::Damaged},
        {"a database in write-ahead mode", writeAhead, Fault::None},
        {"a database in write-ahead mode, cut at a page",
         writeBytes(dir.filePath("walhalf.mdb"), writeAheadBytes.left(writeAheadBytes.size() / 2 / 4096 * 4096)), Fault::Damaged},
        {"another program's database", otherProgram, Fault::MissingTables},
        {"a column missing, names in other case", oldColumns, Fault::MissingTables},
    };
    {
        const ShortCheckWait shortWait;
        const PermissionBitsCount asAUser;
        ASSERT_FALSE(QFile(closed).open(QIODevice::ReadOnly)) << "the permission bits do not count here";
        for (const CheckCase& c : cases) {
            SCOPED_TRACE(c.name);
            const DatabaseFile::Verdict v = DatabaseFile::check(c.file, kSchema);
            EXPECT_EQ(v.fault, c.fault) << v.detail.toStdString();
        }
        EXPECT_EQ(DatabaseFile::check(closed, kSchema).detail, platform::systemErrorText(EACCES));
    }
    // Once the other connection lets go (the update rolled back), the same file is whole.
    otherWorkstation.release();
    longUpdate.release();
    EXPECT_TRUE(DatabaseFile::check(held, kSchema).ok());
    EXPECT_TRUE(DatabaseFile::check(updating, kSchema).ok());
    EXPECT_EQ(readBytes(updating), bytes);
    EXPECT_EQ(DatabaseFile::check(oldColumns, kSchema).detail, QStringLiteral("Domande.Denominazione"));
    // An unreadable file says why in the system's words, a folder included (Qt refuses to open one
    // without a system error of its own).
    EXPECT_EQ(DatabaseFile::check(dir.filePath("missing.mdb"), kSchema).detail, platform::systemErrorText(ENOENT));
    EXPECT_EQ(DatabaseFile::check(dir.path(), kSchema).detail, platform::systemErrorText(EISDIR));
    EXPECT_EQ(DatabaseFile::check(otherProgram, kSchema).detail, QStringLiteral("Domande, Corsi"));
    QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner);
}

namespace {

// Every file of the folder, by name, with its bytes; the -shm index, which every first connection
// to a database in write-ahead mode rebuilds from the -wal, by its name alone.
QMap<QString, QByteArray> folderContents(const QTemporaryDir& dir)
{
    QMap<QString, QByteArray> contents;
    for (const QString& name : filesIn(dir, {QStringLiteral("*")}))
        contents.insert(name, name.endsWith(QLatin1String("-shm")) ? QByteArray() : readBytes(dir.filePath(name)));
    return contents;
}

// What the case makes read-only: the database's folder, or a file of it by its name.
const QString kTheFolder;

struct WriteCase {
    const char* name;
    JournalShape shape;
    QString protect;           // kTheFolder, or the name of a file of the folder
    WriteProtected::Medium medium;
    bool lockFile;             // a lock file beside it, as every connection of the program leaves one
    QString detail;            // what the verdict names, "<dir>" for the folder's path
    QStringList leftBeside;    // files the check leaves that were not there
};

} // namespace

// Catches a database that the program cannot write or lock where it lies taken for a usable one,
// or called damaged or unreadable. On a read-only medium a database in write-ahead mode without
// its -wal was "danneggiata o incompleta" (the engine cannot make the -shm and answers that it
// cannot open a file, where a folder this user may not write gives another answer that alone was
// known); with its -wal and -shm beside it, or with a rollback journal, it was accepted, and every
// start after it ended on the lock file that could not be made ("cartella o file inesistente", of
// a folder that exists). Each shape, in a folder or as a file this user may not write, is
// NotWritable and names what cannot be written; the check leaves the folder as it was (but for
// the -wal and -shm that any reader leaves beside a read-only file in write-ahead mode), and once
// all may be written the same database is whole.
TEST(DatabaseFileCheck, ADatabaseThatCannotBeWrittenHereIsNotWritable)
{
    using Medium = WriteProtected::Medium;
    const QString folder = QStringLiteral("la cartella '<dir>' non si può scrivere (permesso negato)");
    const QString database = QStringLiteral("il file '<dir>/QUORVA.mdb' non si può scrivere (permesso negato)");
    const QStringList readerFiles{QStringLiteral("QUORVA.mdb-shm"), QStringLiteral("QUORVA.mdb-wal")};
    const WriteCase cases[] = {
        {"rollback journal, the folder read-only: no lock file can be made", JournalShape::Rollback, kTheFolder,
         Medium::PermissionBits, false, folder, {}},
        {"rollback journal, the folder read-only, the lock file of an earlier open there", JournalShape::Rollback,
         kTheFolder, Medium::PermissionBits, true, folder, {}},
        {"rollback journal, the file read-only", JournalShape::Rollback, QStringLiteral("QUORVA.mdb"),
         Medium::PermissionBits, true, database, {}},
        {"write-ahead without -wal, the folder read-only", JournalShape::WriteAhead, kTheFolder,
         Medium::PermissionBits, false, folder, {}},
        {"write-ahead without -wal, on a read-only medium", JournalShape::WriteAhead, kTheFolder,
         Medium::ReadOnlyMount, false, folder, {}},
        {"write-ahead with -wal and -shm, the folder read-only", JournalShape::WriteAheadWithLog, kTheFolder,
         Medium::PermissionBits, false, folder, {}},
        {"write-ahead with -wal and -shm, on a read-only medium, the lock file there", JournalShape::WriteAheadWithLog,
         kTheFolder, Medium::ReadOnlyMount, true, folder, {}},
        {"write-ahead without -wal, the file read-only", JournalShape::WriteAhead, QStringLiteral("QUORVA.mdb"),
         Medium::PermissionBits, false, database, readerFiles},
        {"write-ahead with -wal and -shm, the file read-only", JournalShape::WriteAheadWithLog,
         QStringLiteral("QUORVA.mdb"), Medium::PermissionBits, false, database, {}},
        {"write-ahead with -wal and -shm, the -wal read-only", JournalShape::WriteAheadWithLog,
         QStringLiteral("QUORVA.mdb-wal"), Medium::PermissionBits, false,
         QStringLiteral("il file '<dir>/QUORVA.mdb-wal' non si può scrivere (permesso negato)"), {}},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = makeDatabase(dir.filePath(QStringLiteral("QUORVA.mdb")), kSchema, 200);
        ASSERT_TRUE(shapeJournal(file, c.shape));
        if (c.lockFile) {
            ASSERT_TRUE(platform::DatabaseLock(file, platform::DatabaseLock::Mode::Shared).held());
        }
        const QMap<QString, QByteArray> before = folderContents(dir);
        {
            WriteProtected readOnly(c.protect.isEmpty() ? dir.path() : dir.filePath(c.protect), c.medium);
            ASSERT_TRUE(readOnly.ok());
            const PermissionBitsCount asAUser;
            const DatabaseFile::Verdict v = DatabaseFile::check(file, kSchema);
            EXPECT_EQ(v.fault, Fault::NotWritable) << v.detail.toStdString();
            EXPECT_EQ(v.detail, QString(c.detail).replace(QStringLiteral("<dir>"), dir.path()));
            EXPECT_FALSE(v.unread());
        }
        QMap<QString, QByteArray> after = folderContents(dir);
        // Empty: the reader's -wal holds nothing, and the -shm is read by its name alone.
        for (const QString& name : c.leftBeside) {
            EXPECT_TRUE(after.contains(name)) << name.toStdString();
            EXPECT_TRUE(after.take(name).isEmpty()) << name.toStdString();
        }
        EXPECT_EQ(QStringList(after.keys()), QStringList(before.keys()));
        for (auto f = before.cbegin(); f != before.cend(); ++f)
            EXPECT_TRUE(after.value(f.key()) == f.value()) << f.key().toStdString() << " changed";
        // The reader's -wal and -shm have the bits of the file it could only read (the engine gives
        // them): for all to be writable again they are made so too, as by their owner. (Root
        // writes them anyway.)
        for (const QString& name : c.leftBeside)
            QFile::setPermissions(dir.filePath(name), QFile::permissions(dir.filePath(name)) | QFile::WriteOwner);
        const DatabaseFile::Verdict v = DatabaseFile::check(file, kSchema);
        EXPECT_TRUE(v.ok()) << v.detail.toStdString();
    }
}

// Catches a lock file that the program cannot open (another user's, unreadable here) passed by
// the check: every open of the database would be refused.
TEST(DatabaseFileCheck, ALockFileThatCannotBeOpenedIsNotWritable)
{
    QTemporaryDir dir;
    const QString file = makeDatabase(dir.filePath(QStringLiteral("QUORVA.mdb")), kSchema, 200);
    const QString lock = platform::DatabaseLock::lockFilePath(file);
    ASSERT_TRUE(platform::DatabaseLock(file, platform::DatabaseLock::Mode::Shared).held());
    ASSERT_TRUE(QFile::setPermissions(lock, {}));
    {
        const PermissionBitsCount asAUser;
        const DatabaseFile::Verdict v = DatabaseFile::check(file, kSchema);
        EXPECT_EQ(v.fault, Fault::NotWritable) << v.detail.toStdString();
        EXPECT_EQ(v.detail, QStringLiteral("il file di blocco '%1' non si può aprire (permesso negato)").arg(lock));
        EXPECT_FALSE(platform::DatabaseLock(file, platform::DatabaseLock::Mode::Shared).held());
    }
    ASSERT_TRUE(QFile::setPermissions(lock, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_TRUE(DatabaseFile::check(file, kSchema).ok());
}

namespace {

// What lies beside the database, made by another workstation's user (its umask's rw-r--r--).
enum class Beside { StrayShm, WriteAheadShm, WalOfAnotherMode, StaleJournal, JournalOfAWriteUnderWay };

struct BesideCase {
    const char* name;
    JournalShape shape;
    Beside beside;
    Fault fault;
    const char* named;   // the file beside it that the verdict names, "" for none
};

} // namespace

// Catches a check that asks for files that the database's journal mode never opens, and one that
// calls a database not writable for a journal that goes with another workstation's write: a stray
// -shm of another user beside a database in the program's own rollback journal refused a database
// the program stores into, and the journal of a long write at another workstation, its user's,
// made a start say "not writable" where the database was only in use. The check asks only for
// what the mode in use opens (the -wal and the -shm in write-ahead mode, or where a -wal lies
// beside the file; the journal with a rollback journal), and a journal that goes with a write
// under way is that write's: in use, to be tried again. What another user left there that this
// one may not open is that user's file: the database is whole, nothing else to be chosen
// (Unreadable, not NotWritable, which offered to forget the database), and the words name the
// file, its owner, why this user may not open it and who may.
TEST(DatabaseFileCheck, OnlyWhatTheJournalModeOpensIsAskedFor)
{
    QString why;
    if (!canActAsOtherUsers(&why))
        GTEST_SKIP() << why.toStdString();
    const BesideCase cases[] = {
        {"rollback journal, a stray -shm", JournalShape::Rollback, Beside::StrayShm, Fault::None, ""},
        {"write-ahead, its -shm", JournalShape::WriteAheadWithLog, Beside::WriteAheadShm, Fault::Unreadable,
         "QUORVA.mdb-shm"},
        {"rollback journal, a -wal beside it", JournalShape::Rollback, Beside::WalOfAnotherMode, Fault::Unreadable,
         "QUORVA.mdb-wal"},
        {"rollback journal, a journal that no write holds", JournalShape::Rollback, Beside::StaleJournal,
         Fault::Unreadable, "QUORVA.mdb-journal"},
        {"rollback journal, the journal of another workstation's write", JournalShape::Rollback,
         Beside::JournalOfAWriteUnderWay, Fault::InUse, ""},
    };
    for (const BesideCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = makeDatabase(dir.filePath(QStringLiteral("QUORVA.mdb")), kSchema, 200);
        ASSERT_TRUE(shapeJournal(file, c.shape));
        std::optional<HeldDatabase> otherWorkstation;
        QString besideIt;
        switch (c.beside) {
        case Beside::StrayShm:
            besideIt = writeBytes(file + QStringLiteral("-shm"), QByteArray(32768, '\0'));
            break;
        case Beside::WriteAheadShm:
            besideIt = file + QStringLiteral("-shm");
            break;
        case Beside::WalOfAnotherMode:
            besideIt = writeBytes(file + QStringLiteral("-wal"), {});
            break;
        case Beside::StaleJournal:
            besideIt = writeBytes(file + QStringLiteral("-journal"), {});
            break;
        case Beside::JournalOfAWriteUnderWay:
            otherWorkstation.emplace(file, HeldDatabase::Mode::Storing);
            ASSERT_TRUE(otherWorkstation->held()) << otherWorkstation->output().constData();
            besideIt = file + QStringLiteral("-journal");
            break;
        }
        ASSERT_TRUE(QFileInfo::exists(besideIt)) << besideIt.toStdString();
        const std::pair<const char*, std::function<DatabaseFile::Verdict()>> checks[] = {
            {"checkWritable", [&] { return DatabaseFile::checkWritable(file); }},
            {"check", [&] { return DatabaseFile::check(file, kSchema); }},
        };
        for (const auto& [which, checkNow] : checks) {
            // The whole check reads a database in write-ahead mode through a connection that,
            // opened by root, gives the -shm to the database's owner.
            if (c.beside == Beside::WriteAheadShm && which == checks[1].first)
                continue;
            SCOPED_TRACE(which);
            ASSERT_TRUE(giveToAnotherUser(besideIt));
            const PermissionBitsCount asAUser;
            ASSERT_FALSE(QFile(besideIt).open(QIODevice::ReadWrite)) << "the permission bits do not count here";
            const DatabaseFile::Verdict v = checkNow();
            EXPECT_EQ(v.fault, c.fault) << v.detail.toStdString();
            if (*c.named) {
                const QString named = dir.filePath(QLatin1String(c.named));
                const bool journal = c.beside == Beside::StaleJournal;
                const QString owner = platform::userName(kAnotherUser);
                const QString whose = journal ? QStringLiteral("di una scrittura interrotta, dell'utente %1,").arg(owner)
                                              : QStringLiteral(", dell'utente %1,").arg(owner);
                const QString cannot = QStringLiteral(" che questa postazione non può aprire: il file è dell'utente %1 e del "
                                                      "gruppo %2, con i permessi rw-r--r--. ")
                                           .arg(owner, platform::groupName(kAnotherUser));
                // The journal is empty: whoever may write the folder (root's own, rwx------) may remove it.
                const QString who = journal
                    ? QStringLiteral("Finché resta, nessuna scrittura nella base dati può concludersi. Il file è vuoto: "
                                     "può eliminarlo l'amministratore del sistema")
                    : QStringLiteral("Può aprirlo l'utente %1, o l'amministratore del sistema").arg(owner);
                EXPECT_EQ(v.detail, QStringLiteral("accanto alla base dati c'è il file '%1'").arg(named)
                                        + (journal ? QStringLiteral(" ") : QString()) + whose + cannot + who);
            }
        }
        // Once the other workstation's write ends, its journal goes and the database is whole.
        if (otherWorkstation) {
            otherWorkstation->release();
            const PermissionBitsCount asAUser;
            const DatabaseFile::Verdict v = DatabaseFile::check(file, kSchema);
            EXPECT_TRUE(v.ok()) << v.detail.toStdString();
        }
    }
}

namespace {

// A database of the schema, with the tables extra beside the schema's, that a writer left in the
// middle of an update when it died (leaveMidUpdate). The file's bytes before the update in
// *before.
QString databaseLeftMidUpdate(const QString& path, QByteArray* before, const QStringList& extra = {})
{
    makeDatabase(path, kSchema + extra);
    *before = readBytes(path);
    leaveMidUpdate(path);
    return path;
}

// Whether the tables of the file can be read as it lies, without its journal: where they can, they
// tell whose a file left mid-update is.
bool schemaReadableAsItLies(const QString& path)
{
    bool readable = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("asitlies"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        db.setDatabaseName(QStringLiteral("file:") + QString::fromUtf8(QFile::encodeName(path).toPercentEncoding("/"))
                           + QStringLiteral("?immutable=1"));
        if (db.open()) {
            QSqlQuery q(db);
            readable = q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && q.next();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("asitlies"));
    return readable;
}

struct MidUpdateCase {
    const char* name;
    QStringList extra;
    bool schemaReadable;
};

} // namespace

// Catches a database whose writer died mid-update (a power cut, a killed program) called damaged
// by the check, which only read the file and could not roll back the journal that every open
// rolls back: at start that offered to forget the database, and "Opzioni" refused the shared one.
// The check rolls the journal back and judges the database as the last commit left it, also where
// the update (a table made) left the tables half written in the file, which then cannot tell
// whose it is.
TEST(DatabaseFileCheck, AWriterThatDiedIsRolledBackAndTheDatabaseJudged)
{
    QStringList manyTables;
    for (int i = 0; i < 60; ++i)
        manyTables << QStringLiteral("CREATE TABLE Altra%1 (Codice INTEGER, Nome TEXT, Note TEXT)").arg(i);
    const MidUpdateCase cases[] = {
        {"the tables readable as the writer left them", {}, true},
        {"the tables half written by the update", manyTables, false},
    };
    for (const MidUpdateCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QByteArray before;
        const QString file = databaseLeftMidUpdate(dir.filePath("QUORVA.mdb"), &before, c.extra);
        const QString journal = file + QStringLiteral("-journal");
        ASSERT_GT(QFileInfo(journal).size(), 0) << "the writer left no journal";
        ASSERT_NE(readBytes(file), before) << "the update never reached the file";
        ASSERT_EQ(schemaReadableAsItLies(file), c.schemaReadable);

        const DatabaseFile::Verdict v = DatabaseFile::check(file, kSchema);
        EXPECT_EQ(v.fault, Fault::None) << v.detail.toStdString();
        EXPECT_TRUE(readBytes(file) == before) << "the update is still in the file";
        EXPECT_FALSE(QFileInfo::exists(journal));
        EXPECT_EQ(rowsIn(file), 3000);
    }
}

namespace {

struct NotRolledBackCase {
    const char* name;
    QString protect;   // made read-only: the database, its journal, or their folder ("")
};

} // namespace

// Catches a database whose writer died mid-update called damaged where its journal cannot be
// rolled back from here (a read-only medium, a file, journal or folder this user may not write):
// it says nothing of the database, which the next workstation that may write it rolls back. Once
// the file may be written, the same check finds it whole, as it was before the update.
TEST(DatabaseFileCheck, AJournalThatCannotBeRolledBackIsNotDamage)
{
    const NotRolledBackCase cases[] = {
        {"the database read-only", QStringLiteral("QUORVA.mdb")},
        {"the journal read-only", QStringLiteral("QUORVA.mdb-journal")},
        {"the folder read-only", QString()},
    };
    for (const NotRolledBackCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QByteArray before;
        const QString file = databaseLeftMidUpdate(dir.filePath("QUORVA.mdb"), &before);
        const QString protect = c.protect.isEmpty() ? dir.path() : dir.filePath(c.protect);
        const QFileDevice::Permissions was = QFile::permissions(protect);
        const QFileDevice::Permissions readOnly = c.protect.isEmpty() ? QFile::ReadOwner | QFile::ExeOwner
                                                                      : QFileDevice::Permissions(QFile::ReadOwner);
        ASSERT_TRUE(QFile::setPermissions(protect, readOnly));
        {
            const PermissionBitsCount asAUser;
            const DatabaseFile::Verdict v = DatabaseFile::check(file, kSchema);
            EXPECT_EQ(v.fault, Fault::NotRolledBack) << v.detail.toStdString();
            EXPECT_TRUE(v.unread());
        }
        EXPECT_GT(QFileInfo(file + QStringLiteral("-journal")).size(), 0);
        ASSERT_TRUE(QFile::setPermissions(protect, was));
        EXPECT_TRUE(DatabaseFile::check(file, kSchema).ok());
        EXPECT_TRUE(readBytes(file) == before) << "the update is still in the file";
    }
}

// Catches a database named through a symbolic link judged by the link's own folder: the journal
// of a writer that died, beside the file the link names, was looked for beside the link, and a
// journal that cannot be rolled back from here made the database "damaged" (the start then offers
// to replace it). Through a link the verdict is the one the file itself gets, and the journal
// stays for a workstation that may roll it back.
TEST(DatabaseFileCheck, ThroughASymbolicLinkTheFileItNamesIsJudged)
{
    const NotRolledBackCase cases[] = {
        {"the journal read-only", QStringLiteral("condivisa/QUORVA.mdb-journal")},
        {"the folder read-only", QStringLiteral("condivisa")},
    };
    for (const NotRolledBackCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("condivisa")));
        QByteArray before;
        const QString file = databaseLeftMidUpdate(dir.filePath("condivisa/QUORVA.mdb"), &before);
        const QString named = dir.filePath(QStringLiteral("QUORVA.mdb"));
        ASSERT_TRUE(makeLink("condivisa/QUORVA.mdb", named));
        const QString protect = dir.filePath(c.protect);
        const QFileDevice::Permissions was = QFile::permissions(protect);
        const bool folder = QFileInfo(protect).isDir();
        ASSERT_TRUE(QFile::setPermissions(protect, folder ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner));
        {
            const PermissionBitsCount asAUser;
            const DatabaseFile::Verdict v = DatabaseFile::check(named, kSchema);
            EXPECT_EQ(v.fault, Fault::NotRolledBack) << v.detail.toStdString();
        }
        EXPECT_GT(QFileInfo(file + QStringLiteral("-journal")).size(), 0);
        ASSERT_TRUE(QFile::setPermissions(protect, was));
        EXPECT_TRUE(DatabaseFile::check(named, kSchema).ok());
        EXPECT_TRUE(readBytes(file) == before) << "the update is still in the file";
    }
}

namespace {

// Another program's database, as it lies in its folder, and the files of that folder.
struct ForeignCase {
    const char* name;
    std::function<void(const QString& path)> make;
    QStringList beside;   // files that must lie beside the database before the check, with bytes
};

// Another program's database, one table of its own, written by a plain connection in the journal
// mode given and closed.
void makeForeignDatabase(const QString& path, const QString& journalMode)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode=") + journalMode) && q.next());
        ASSERT_EQ(q.value(0).toString(), journalMode);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Clienti (Codice INTEGER, Nome TEXT)")));
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Clienti VALUES (%1, 'Cliente %1')").arg(i)));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
}

} // namespace

// Catches the check writing into a file it only looks at: another program's database in
// write-ahead mode, whose writer was killed with its last transactions in the -wal file, was
// opened for writing, and at the end of the check the engine folded the -wal into the file and
// deleted it. Another program's file is refused as not of the schema and stays byte for byte,
// -wal included; one closed cleanly gets no -wal or -shm beside it; one in rollback mode whose
// writer died mid-update keeps its journal, for that program's next open to roll back.
TEST(DatabaseFileCheck, AnotherProgramsFileStaysByteForByte)
{
    const ForeignCase cases[] = {
        {"write-ahead log of a killed writer",
         [](const QString& path) {
             const int committed = leaveInWriteAheadLog(path);
             ASSERT_GT(committed, 0);
             // The file alone holds fewer rows than were committed: the last transactions are
             // frames of the -wal only.
             QTemporaryDir elsewhere;
             const QString alone = elsewhere.filePath(QStringLiteral("alone.db"));
             ASSERT_TRUE(QFile::copy(path, alone));
             Database db;
             db.open(alone, Database::Mode::Shared);
             EXPECT_LT(db.scalar(QStringLiteral("SELECT count(*) FROM Clienti")).toInt(), committed);
             db.close();
         },
         {QStringLiteral("other.db-shm"), QStringLiteral("other.db-wal")}},
        {"write-ahead mode, closed cleanly",
         [](const QString& path) {
             makeForeignDatabase(path, QStringLiteral("wal"));
             ASSERT_EQ(readBytes(path).at(19), 2) << "not in write-ahead mode";
         },
         {}},
        {"rollback journal of a writer that died",
         [](const QString& path) {
             makeForeignDatabase(path, QStringLiteral("delete"));
             ASSERT_TRUE(leaveMidUpdate(path));
         },
         {QStringLiteral("other.db-journal")}},
    };
    for (const ForeignCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("other.db"));
        c.make(path);
        if (testing::Test::HasFatalFailure())
            return;
        const QMap<QString, QByteArray> before = folderContents(dir);
        ASSERT_EQ(QStringList(before.keys()), QStringList{QStringLiteral("other.db")} + c.beside);
        for (const QString& name : c.beside) {
            if (!name.endsWith(QLatin1String("-shm"))) {
                ASSERT_GT(before.value(name).size(), 32) << name.toStdString() << " holds no transaction";
            }
        }

        const DatabaseFile::Verdict v = DatabaseFile::check(path, kSchema);
        EXPECT_EQ(v.fault, Fault::MissingTables) << v.detail.toStdString();
        EXPECT_EQ(v.detail, QStringLiteral("Domande, Corsi"));
        const QMap<QString, QByteArray> after = folderContents(dir);
        EXPECT_EQ(QStringList(after.keys()), QStringList(before.keys()));
        for (auto file = before.cbegin(); file != before.cend(); ++file)
            EXPECT_TRUE(after.value(file.key()) == file.value()) << file.key().toStdString() << " changed";
    }
}

namespace {

// The names stored in Domande, in the order of their numbers.
QStringList storedNames(const QString& path)
{
    return firstColumn(path, QStringLiteral("SELECT Denominazione FROM Domande ORDER BY NumDoma"));
}

QString insertInto(int number, const QString& name)
{
    return QStringLiteral("INSERT INTO Domande VALUES (%1, '%2')").arg(number).arg(name);
}

} // namespace

// Catches a put-back that asked once whether another program was writing and then copied for as
// long as the file took: a write begun while the copy ran was committed into the file that the
// rename then took away, and its row was in neither file afterwards. Another program's write begun
// during the copy is refused (nothing of it stored anywhere), and begun once the put-back returns it
// lands in the database that stands; the kept file is the database as it was, whole.
TEST(DatabaseFileReplaceKeeping, AWriteBegunDuringTheCopyIsRefusedUntilTheCopyStands)
{
    QTemporaryDir dir;
    const QString database = makeDatabase(dir.filePath(QStringLiteral("QUORVA.mdb")));
    const QString copy = makeDatabase(dir.filePath(QStringLiteral("QUORVA.mdb_BAK")), kSchema, 10);
    const QString kept = dir.filePath(QStringLiteral("conservata.mdb"));
    const QByteArray before = readBytes(database);
    std::optional<WriteTry> duringTheCopy;
    DatabaseFile::replaceKeeping(database, copy, kept, [&](double) {
        if (!duringTheCopy)
            duringTheCopy = writeOnceElsewhere(database, insertInto(1, QStringLiteral("durante la copia")));
    });
    ASSERT_TRUE(duringTheCopy);
    EXPECT_EQ(duringTheCopy->outcome, WriteTry::Outcome::Busy) << duringTheCopy->output.constData();
    const WriteTry after = writeOnceElsewhere(database, insertInto(2, QStringLiteral("dopo")));
    EXPECT_EQ(after.outcome, WriteTry::Outcome::Committed) << after.output.constData();
    EXPECT_EQ(storedNames(database), QStringList{QStringLiteral("dopo")});
    EXPECT_TRUE(readBytes(kept) == before) << "the kept file is not the database as it was";
    EXPECT_TRUE(DatabaseFile::check(kept, kSchema).ok());
    EXPECT_FALSE(lockedByThisProcess(database));
}

// Catches a put-back that judged the file it was to replace before holding it: a write landing
// between that judgement and the hold went under the copy unjudged. The caller's judgement runs
// once the file is held, no write of another program able to begin (it is refused as busy); and
// a judgement that refuses leaves everything as it was: the database, the copy, nothing kept and
// nothing half written beside them.
TEST(DatabaseFileReplaceKeeping, TheCallersJudgementRunsUnderTheHoldAndMayRefuse)
{
    QTemporaryDir dir;
    const QString database = makeDatabase(dir.filePath(QStringLiteral("QUORVA.mdb")));
    const QString copy = makeDatabase(dir.filePath(QStringLiteral("QUORVA.mdb_BAK")), kSchema, 10);
    const QString kept = dir.filePath(QStringLiteral("conservata.mdb"));
    const QByteArray before = readBytes(database);
    const QByteArray copyBefore = readBytes(copy);
    std::optional<WriteTry> whileJudged;
    EXPECT_THROW(DatabaseFile::replaceKeeping(database, copy, kept, {},
                                              [&] {
                                                  whileJudged = writeOnceElsewhere(
                                                      database, insertInto(1, QStringLiteral("durante il giudizio")));
                                                  throw Errore(Errore::Fallimento, QStringLiteral("cambiata"));
                                              }),
                 Errore);
    ASSERT_TRUE(whileJudged);
    EXPECT_EQ(whileJudged->outcome, WriteTry::Outcome::Busy) << whileJudged->output.constData();
    EXPECT_TRUE(readBytes(database) == before) << "the database was replaced or written";
    EXPECT_TRUE(readBytes(copy) == copyBefore);
    EXPECT_FALSE(QFileInfo::exists(kept));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral(".conserva-*"), QStringLiteral(".ripristino-*")},
                                         QDir::Files | QDir::Hidden),
              QStringList());
    EXPECT_FALSE(lockedByThisProcess(database));
}

// Catches a put-back that saw only a writer with a rollback journal (the lock it takes before its
// journal): a reader in the middle of a read, and a connection in write-ahead mode, writing or only
// reading, take no such lock, and the rename took the file from under them (the write-ahead
// writer's commit went into a file no longer the database). Another program holding the file in
// any of these ways refuses the put-back as a file in use, at once: the database, the copy and the
// files beside them stay as they were, and nothing is kept.
TEST(DatabaseFileReplaceKeeping, RefusedWhileAnotherProgramHoldsTheFile)
{
    const struct {
        const char* name;
        HeldDatabase::Mode mode;
    } holders[] = {
        {"a reader in a read transaction", HeldDatabase::Mode::Reading},
        {"a writer with a rollback journal", HeldDatabase::Mode::Storing},
        {"a writer in write-ahead mode", HeldDatabase::Mode::WriteAheadStoring},
        {"a reader in write-ahead mode", HeldDatabase::Mode::WriteAheadReading},
    };
    for (const auto& holder : holders) {
        SCOPED_TRACE(holder.name);
        QTemporaryDir dir;
        const QString database = makeDatabase(dir.filePath(QStringLiteral("QUORVA.mdb")), kSchema, 10);
        makeDatabase(dir.filePath(QStringLiteral("copia.mdb")), kSchema, 20);
        HeldDatabase other(database, holder.mode);
        ASSERT_TRUE(other.held()) << other.output().constData();
        const QMap<QString, QByteArray> before = folderContents(dir);
        try {
            DatabaseFile::replaceKeeping(database, dir.filePath(QStringLiteral("copia.mdb")),
                                         dir.filePath(QStringLiteral("conservata.mdb")));
            ADD_FAILURE() << "put back while another program holds the database";
        } catch (const Errore& e) {
            EXPECT_TRUE(platform::heldElsewhere(e)) << e.descrizione().toStdString();
        }
        const QMap<QString, QByteArray> after = folderContents(dir);
        EXPECT_EQ(QStringList(after.keys()), QStringList(before.keys()));
        for (auto file = before.cbegin(); file != before.cend(); ++file)
            EXPECT_TRUE(after.value(file.key()) == file.value()) << file.key().toStdString() << " changed";
        other.release();
        EXPECT_EQ(rowsIn(database), 10);
    }
}

// Catches a put-back through a symbolic link (the settings name a link to the shared file) that
// replaced the link by a file of its own, owner-only, and kept the damaged file beside the link,
// owner-only too, while the shared file stayed damaged where the link points: workstations naming
// the link and workstations naming the file then wrote two databases. The file the link names is
// replaced, with its access; the link stays as it was; the damaged file, its journal with it, is
// kept beside the file with the same access, and nothing is made beside the link.
TEST(DatabaseFileReplaceKeeping, ThroughASymbolicLinkTheFileItNamesIsReplaced)
{
    // Each makes its links in the workstation's folder and gives the name the settings give.
    const auto link = [](const QString& target, const QString& name) {
        return makeLink(QFile::encodeName(target), name) ? name : QString();
    };
    const struct {
        const char* name;
        std::function<QString(const QDir& workstation, const QString& shared)> named;
    } links[] = {
        {"absolute", [&](const QDir& w, const QString& shared) { return link(shared, w.filePath(QStringLiteral("QUORVA.mdb"))); }},
        {"relative",
         [&](const QDir& w, const QString&) { return link(QStringLiteral("../condivisa/QUORVA.mdb"), w.filePath(QStringLiteral("QUORVA.mdb"))); }},
        {"to a relative link",
         [&](const QDir& w, const QString&) {
             return link(QStringLiteral("../condivisa/QUORVA.mdb"), w.filePath(QStringLiteral("tramite.mdb"))).isEmpty()
                 ? QString()
                 : link(QStringLiteral("tramite.mdb"), w.filePath(QStringLiteral("QUORVA.mdb")));
         }},
        {"in a folder that is a link",
         [&](const QDir& w, const QString& shared) {
             return link(QFileInfo(shared).absolutePath(), w.filePath(QStringLiteral("dati"))).isEmpty()
                 ? QString()
                 : w.filePath(QStringLiteral("dati/QUORVA.mdb"));
         }},
    };
    for (const auto& l : links) {
        SCOPED_TRACE(l.name);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("condivisa")) && QDir(dir.path()).mkpath(QStringLiteral("postazione")));
        const QDir workstation(dir.filePath(QStringLiteral("postazione")));
        const QString shared = dir.filePath(QStringLiteral("condivisa/QUORVA.mdb"));
        const QByteArray damaged(4096, 'Z');
        writeBytes(shared, damaged);
        writeBytes(shared + QStringLiteral("-journal"), "il giornale di una scrittura interrotta");
        ASSERT_TRUE(QFile::setPermissions(shared, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup));
        const QString copy = makeDatabase(workstation.filePath(QStringLiteral("QUORVA.mdb_BAK")), kSchema, 10);
        const QString named = l.named(workstation, shared);
        ASSERT_FALSE(named.isEmpty());
        const auto linksOf = [&] {
            QMap<QString, QString> found;
            for (const QFileInfo& f : workstation.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
                found.insert(f.fileName(), f.isSymLink() ? f.symLinkTarget() : QStringLiteral("(file)"));
            return found;
        };
        const QMap<QString, QString> before = linksOf();

        const QString kept = dir.filePath(QStringLiteral("condivisa/QUORVA_conservata.mdb"));
        DatabaseFile::replaceKeeping(named, copy, kept);

        EXPECT_EQ(linksOf(), before);
        EXPECT_FALSE(QFileInfo(shared).isSymLink());
        EXPECT_TRUE(readBytes(shared) == readBytes(copy)) << "the file the link names was not replaced";
        EXPECT_EQ(fileMode(shared), 0660);
        EXPECT_TRUE(readBytes(kept) == damaged);
        EXPECT_EQ(fileMode(kept), 0660);
        EXPECT_EQ(readBytes(kept + QStringLiteral("-journal")), "il giornale di una scrittura interrotta");
        EXPECT_FALSE(QFileInfo::exists(shared + QStringLiteral("-journal")));
        EXPECT_EQ(rowsIn(named), 10);
    }
}

// Catches a put-back or a put-in-place through a symbolic link to nothing (a shared folder not
// mounted) or a loop of links: the put-in-place said "Il file ... esiste già." of a file that is not
// there, and either would have made the database on whatever lies under the link's target. Each is
// refused in words that name the link, and nothing is made or changed.
TEST(DatabaseFileReplaceKeeping, ALinkToNothingOrALoopIsRefusedInWords)
{
    QTemporaryDir dir;
    const QString copy = makeDatabase(dir.filePath(QStringLiteral("QUORVA.mdb_BAK")), kSchema, 10);
    const QString missing = dir.filePath(QStringLiteral("condivisa/QUORVA.mdb"));
    const QString named = dir.filePath(QStringLiteral("QUORVA.mdb"));
    const struct {
        const char* name;
        std::function<bool()> makeLinks;
        QString words;
    } links[] = {
        {"to nothing", [&] { return QFile::link(missing, named); },
         QStringLiteral("Il file '%1' è un collegamento simbolico a '%2', dove non c'è nessun file.").arg(named, missing)},
        {"a loop",
         [&] {
             return QFile::link(dir.filePath(QStringLiteral("altro.mdb")), named)
                 && QFile::link(named, dir.filePath(QStringLiteral("altro.mdb")));
         },
         QStringLiteral("Il percorso '%1' passa per collegamenti simbolici che rimandano l'uno all'altro senza fine: non "
                        "indica nessun file.")
             .arg(named)},
    };
    const struct {
        const char* name;
        std::function<void()> work;
    } works[] = {
        {"put back", [&] { DatabaseFile::replaceKeeping(named, copy, dir.filePath(QStringLiteral("conservata.mdb"))); }},
        {"put in place", [&] { DatabaseFile::putInPlace(named, copy); }},
    };
    for (const auto& l : links) {
        for (const auto& w : works) {
            SCOPED_TRACE(std::string(l.name) + ", " + w.name);
            QFile::remove(named);
            QFile::remove(dir.filePath(QStringLiteral("altro.mdb")));
            ASSERT_TRUE(l.makeLinks());
            const QMap<QString, QByteArray> before = folderContents(dir);
            try {
                w.work();
                ADD_FAILURE() << "not refused";
            } catch (const Errore& e) {
                EXPECT_EQ(e.numero(), Errore::FileNonTrovato);
                EXPECT_EQ(e.descrizione(), l.words);
            }
            EXPECT_TRUE(QFileInfo(named).isSymLink());
            EXPECT_EQ(folderContents(dir), before);
            EXPECT_FALSE(QFileInfo::exists(missing));
            EXPECT_EQ(hiddenFiles(dir.path()), QStringList());
        }
    }
}

// Catches a hold made of the engine's own locks: POSIX locks, which the close of any other
// descriptor of the file in this process drops (a copy of the file opens and closes it), after
// which another program wrote into the file about to be replaced. The file held, settled first or
// as it lies, refuses another program's write also after this process opened and closed it, and
// takes it once let go.
TEST(DatabaseFileHold, SurvivesTheCloseOfAnotherDescriptorOfTheFile)
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir.filePath(QStringLiteral("held.mdb")), kSchema, 10);
    const struct {
        const char* name;
        std::function<std::unique_ptr<DatabaseFile::Hold>()> hold;
    } holds[] = {
        {"settled", [&] { return std::make_unique<DatabaseFile::Hold>(path); }},
        {"as it lies", [&] { return std::make_unique<DatabaseFile::Hold>(path, DatabaseFile::Hold::AsItLies{}); }},
    };
    int number = 0;
    for (const auto& h : holds) {
        SCOPED_TRACE(h.name);
        std::unique_ptr<DatabaseFile::Hold> held = h.hold();
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            ASSERT_EQ(file.read(16), QByteArray("SQLite format 3\0", 16));
        }
        held->copy(dir.filePath(QStringLiteral("copia.mdb")));
        const WriteTry whileHeld = writeOnceElsewhere(path, insertInto(++number, QStringLiteral("mentre è trattenuto")));
        EXPECT_EQ(whileHeld.outcome, WriteTry::Outcome::Busy) << whileHeld.output.constData();
        EXPECT_TRUE(lockedByThisProcess(path));
        held->release();
        EXPECT_FALSE(lockedByThisProcess(path));
        const WriteTry letGo = writeOnceElsewhere(path, insertInto(++number, QStringLiteral("dopo")));
        EXPECT_EQ(letGo.outcome, WriteTry::Outcome::Committed) << letGo.output.constData();
    }
    EXPECT_EQ(storedNames(path), (QStringList{QStringLiteral("dopo"), QStringLiteral("dopo")}));
}

// Catches the safety copy of a database named through a symbolic link made its maker's alone
// (the link's access, which is none): another workstation's user could not put it back. It takes
// the access of the file the link names.
TEST(DatabaseFileSnapshot, ThroughASymbolicLinkTheCopyTakesTheAccessOfTheFileItNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("condivisa")));
    const QString shared = makeDatabase(dir.filePath(QStringLiteral("condivisa/QUORVA.mdb")), kSchema, 10);
    ASSERT_TRUE(QFile::setPermissions(shared, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup));
    const QString named = dir.filePath(QStringLiteral("QUORVA.mdb"));
    ASSERT_TRUE(makeLink("condivisa/QUORVA.mdb", named));
    DatabaseFile::snapshot(named, named + QStringLiteral("_BAK"), {}, nullptr, DatabaseFile::CopyAccess::AsSource);
    EXPECT_EQ(fileMode(named + QStringLiteral("_BAK")), 0660);
    EXPECT_EQ(rowsIn(named + QStringLiteral("_BAK")), 10);
}
