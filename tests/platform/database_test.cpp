#include "platform/Database.h"
#include "platform/DatabaseError.h"
#include "platform/DatabaseFile.h"
#include "platform/DatabaseLock.h"

#include "support/ErrorNumber.h"
#include "support/HelperProcess.h"
#include "support/ItalianText.h"
#include "support/OtherUser.h"
#include "support/PermissionBits.h"
#include "support/StoredRows.h"
#include "support/SymbolicLinks.h"
#include "support/WriteProtected.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTextStream>
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>

using platform::Database;

namespace {

// A database file with one small table, made by a plain connection of its own.
QString makeDatabase(const QTemporaryDir& dir, const QString& name = QStringLiteral("data.db"))
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);   // an empty file is an empty SQLite database
    f.close();
    Database db;
    db.open(path, Database::Mode::Shared);
    db.exec(QStringLiteral("CREATE TABLE Genitori (Codice INTEGER PRIMARY KEY, Nome TEXT COLLATE NOCASE)"));
    db.exec(QStringLiteral("CREATE TABLE Figli (Gruppo TEXT COLLATE NOCASE, Numero INTEGER, "
                           "Padre INTEGER REFERENCES Genitori(Codice), PRIMARY KEY (Gruppo, Numero))"));
    db.exec(QStringLiteral("CREATE VIEW QryFigli AS SELECT Gruppo, Numero FROM Figli"));
    db.exec(QStringLiteral("INSERT INTO Genitori VALUES (1, 'Uno')"));
    db.close();
    return path;
}

// A second process that holds the database in the given mode until its standard input closes.
class Holder {
public:
    Holder(const QString& path, const QString& mode)
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        startHelperProcess(m_process, QStringLiteral("LockHolder.DISABLED_Hold"),
                           {{QStringLiteral("DB_HOLD_PATH"), path}, {QStringLiteral("DB_HOLD_MODE"), mode}});
        // Generous wait: a hang guard only, not a measure of speed.
        while (!m_output.contains("LOCK-HELD") && !m_output.contains("LOCK-FAILED")) {
            if (!m_process.waitForReadyRead(60000))
                break;
            m_output += m_process.readAll();
        }
    }
    ~Holder() { release(); }
    bool holding() const { return m_output.contains("LOCK-HELD"); }
    QByteArray output() const { return m_output; }
    void release()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        m_process.waitForFinished(60000);
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

} // namespace

// Not a test of its own: the helper process that the lock tests start. It opens the database in
// the asked mode, says so, and keeps it open until its standard input is closed.
TEST(LockHolder, DISABLED_Hold)
{
    const QString path = qEnvironmentVariable("DB_HOLD_PATH");
    const QString mode = qEnvironmentVariable("DB_HOLD_MODE");
    ASSERT_FALSE(path.isEmpty());
    Database db;
    try {
        db.open(path, mode == QLatin1String("exclusive") ? Database::Mode::Exclusive : Database::Mode::Shared);
    } catch (const Errore& e) {
        std::cout << "LOCK-FAILED " << e.what() << std::endl;
        FAIL() << e.what();
    }
    std::cout << "LOCK-HELD" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    db.close();
}

struct LockCase {
    const char* name;
    const char* held;    // mode of the first holder
    Database::Mode asked;
    bool refused;
};

std::ostream& operator<<(std::ostream& os, const LockCase& c)
{
    return os << c.name;
}

class DatabaseLock : public ::testing::TestWithParam<LockCase> {};

// Catches a lock file that does not keep an exclusive open away from other workstations (or lets
// a shared open in while one holds the file exclusively), across processes, and a refusal told in
// English.
TEST_P(DatabaseLock, OtherProcess)
{
    const LockCase c = GetParam();
    QTemporaryDir dir;
    const QString path = makeDatabase(dir);
    {
        Holder holder(path, QString::fromLatin1(c.held));
        ASSERT_TRUE(holder.holding()) << holder.output().constData();
        Database db;
        if (c.refused) {
            try {
                db.open(path, c.asked);
                FAIL() << "open was not refused";
            } catch (const Errore& e) {
                EXPECT_EQ(e.numero(), Errore::Fallimento);
                // The user reads it: Italian, naming the file and who holds it.
                EXPECT_TRUE(e.descrizione().contains(QStringLiteral("è in uso da un'altra postazione"))) << e.what();
                EXPECT_TRUE(e.descrizione().contains(path)) << e.what();
            }
            EXPECT_FALSE(db.isOpen());
        } else {
            EXPECT_NO_THROW(db.open(path, c.asked));
            EXPECT_TRUE(db.isOpen());
        }
    }
    // Once the other process has ended, its lock is gone.
    Database after;
    EXPECT_NO_THROW(after.open(path, Database::Mode::Exclusive));
}

// The same rule between two connections of one process: each holds its own lock.
TEST_P(DatabaseLock, SameProcess)
{
    const LockCase c = GetParam();
    QTemporaryDir dir;
    const QString path = makeDatabase(dir);
    Database first;
    first.open(path, QLatin1String(c.held) == QLatin1String("exclusive") ? Database::Mode::Exclusive
                                                                          : Database::Mode::Shared);
    Database second;
    if (c.refused)
        EXPECT_EQ(errorNumberOf([&] { second.open(path, c.asked); }), Errore::Fallimento);
    else
        EXPECT_NO_THROW(second.open(path, c.asked));
    second.close();
    first.close();
    EXPECT_NO_THROW(second.open(path, Database::Mode::Exclusive));
}

INSTANTIATE_TEST_SUITE_P(Modes, DatabaseLock,
                         ::testing::Values(LockCase{"ExclusiveWhileShared", "shared", Database::Mode::Exclusive, true},
                                           LockCase{"SharedWhileExclusive", "exclusive", Database::Mode::Shared, true},
                                           LockCase{"ExclusiveWhileExclusive", "exclusive", Database::Mode::Exclusive, true},
                                           LockCase{"SharedWhileShared", "shared", Database::Mode::Shared, false}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

struct LockFileCase {
    const char* name;
    bool folderReadOnly;
    bool lockFileThere;
    bool lockFileReadable;
    QString error;   // "" the lock is held; "<lock>" stands for the lock file's path
};

} // namespace

// Catches a lock that cannot be taken told in words that are not true: in a folder that exists
// but may not be written, with no lock file there yet, the refusal said "cartella o file
// inesistente" (the reason why the lock file could not be opened for reading once it could not be
// made), and every start of the program on that database ended so. A folder that may not be
// written still lets a connection lock a lock file that is there.
TEST(DatabaseLockFile, RefusedWithTheReasonThatHolds)
{
    const LockFileCase cases[] = {
        {"a folder that may not be written, no lock file", true, false, true,
         QStringLiteral("Impossibile creare il file di blocco '<lock>': permesso negato.")},
        {"a folder that may not be written, the lock file there", true, true, true, QString()},
        {"a lock file that may not be read", false, true, false,
         QStringLiteral("Impossibile aprire il file di blocco '<lock>': permesso negato.")},
        {"a folder and a lock file that may be written", false, true, true, QString()},
    };
    for (const LockFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = makeDatabase(dir);
        const QString lock = platform::DatabaseLock::lockFilePath(path);
        // The connection that made the database left its lock file.
        if (!c.lockFileThere) {
            ASSERT_TRUE(QFile::remove(lock));
        }
        if (!c.lockFileReadable) {
            ASSERT_TRUE(QFile::setPermissions(lock, {}));
        }
        std::optional<WriteProtected> readOnly;
        if (c.folderReadOnly)
            readOnly.emplace(dir.path());
        {
            const PermissionBitsCount asAUser;
            const platform::DatabaseLock taken(path, platform::DatabaseLock::Mode::Shared);
            EXPECT_EQ(taken.held(), c.error.isEmpty());
            EXPECT_EQ(taken.errorText(), QString(c.error).replace(QStringLiteral("<lock>"), lock));
            Database db;
            if (c.error.isEmpty()) {
                EXPECT_NO_THROW(db.open(path, Database::Mode::Shared));
            } else {
                EXPECT_EQ(errorNumberOf([&] { db.open(path, Database::Mode::Shared); }), Errore::Fallimento);
            }
        }
        readOnly.reset();
        QFile::setPermissions(lock, QFile::ReadOwner | QFile::WriteOwner);
    }
}

namespace {

// A database of the office, as the first user makes it in the office's folder: rw-rw-r--, of the
// office's group (the folder's set-group-id bit), nobody connected and so no lock file beside it.
QString officeDatabase(const SharedFolder& office)
{
    const QString path = office.file(QStringLiteral("QUORVA.mdb"));
    QFile(path).open(QIODevice::WriteOnly);
    {
        Database db;
        db.open(path, Database::Mode::Shared);
        db.exec(QStringLiteral("CREATE TABLE Genitori (Codice INTEGER PRIMARY KEY, Nome TEXT)"));
        db.exec(QStringLiteral("INSERT INTO Genitori VALUES (1, 'primo utente')"));
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                    | QFile::ReadOther);
    QFile::remove(platform::DatabaseLock::lockFilePath(path));
    return path;
}

QStringList names(const QString& path)
{
    return firstColumn(path, QStringLiteral("SELECT Nome FROM Genitori ORDER BY Codice"));
}

} // namespace

// A colleague's workstation: opens the office's database shared, writes a row through it and
// closes it; or, with EXPECT_REFUSED, is refused the open with those words, and the check of the
// database tells them, never asking for a database that may be written.
TEST(SharedDatabaseAsColleague, DISABLED_OpenAndWrite)
{
    const QString path = qEnvironmentVariable("DB");
    const QString refused = qEnvironmentVariable("EXPECT_REFUSED");
    Database db;
    if (!refused.isEmpty()) {
        try {
            db.open(path, Database::Mode::Shared);
            ADD_FAILURE() << "the open was not refused";
        } catch (const Errore& e) {
            EXPECT_EQ(e.descrizione(), refused);
        }
        const platform::DatabaseFile::Verdict v = platform::DatabaseFile::check(path, {});
        EXPECT_EQ(v.fault, platform::DatabaseFile::Verdict::Fault::Unreadable);
        EXPECT_TRUE(refused.contains(v.detail)) << v.detail.toStdString();
        return;
    }
    ASSERT_NO_THROW(db.open(path, Database::Mode::Shared));
    EXPECT_NO_THROW(db.exec(QStringLiteral("INSERT INTO Genitori (Nome) VALUES (?)"), {qEnvironmentVariable("NAME")}));
}

// Catches workstations naming the database through a symbolic link (absolute or relative) and
// workstations naming the file itself taking two lock files, the one beside the link its maker's
// alone: an exclusive open at one went on while the other had the database open, and a put-back
// replaced it under the other's connection. Both take the lock file beside the file the link names,
// with that file's access, and each refuses the other's exclusive open.
TEST(DatabaseLockFile, ALinkAndTheFileItNamesShareOneLock)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("condivisa")));
    const QString file = makeDatabase(dir, QStringLiteral("condivisa/data.db"));
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup));
    const QString link = dir.filePath(QStringLiteral("data.db"));
    for (const LinkTarget& l : absoluteAndRelative(file, "condivisa/data.db")) {
        SCOPED_TRACE(l.name);
        QFile::remove(link);
        QFile::remove(file + QStringLiteral(".lck"));
        ASSERT_TRUE(makeLink(l.target, link));
        EXPECT_EQ(platform::DatabaseLock::lockFilePath(link), file + QStringLiteral(".lck"));
        {
            Holder throughTheLink(link, QStringLiteral("shared"));
            ASSERT_TRUE(throughTheLink.holding()) << throughTheLink.output().constData();
            Database db;
            EXPECT_EQ(errorNumberOf([&] { db.open(file, Database::Mode::Exclusive); }), Errore::Fallimento);
        }
        {
            Holder theFile(file, QStringLiteral("shared"));
            ASSERT_TRUE(theFile.holding()) << theFile.output().constData();
            Database db;
            EXPECT_EQ(errorNumberOf([&] { db.open(link, Database::Mode::Exclusive); }), Errore::Fallimento);
        }
        EXPECT_EQ(QFile::permissions(file + QStringLiteral(".lck")), QFile::permissions(file));
        EXPECT_FALSE(QFileInfo::exists(link + QStringLiteral(".lck")));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
}

// Catches a lock file that the first user to start makes their own (rw------- under umask 077):
// every other user's program was refused the database for good. Made by a colleague who keeps
// their files private, it has the database's permission bits and group, and the next colleague
// opens the database, locks it and writes into it.
TEST(SharedDatabaseLockFile, MadeUnderAPrivateUmaskStaysOpenToTheOffice)
{
    QString why;
    if (!canActAsOtherUsers(&why))
        GTEST_SKIP() << why.toStdString();
    SharedFolder office;
    ASSERT_TRUE(office.isValid());
    const QString path = officeDatabase(office);
    const QString lock = platform::DatabaseLock::lockFilePath(path);
    const OtherUser privato = OtherUser::privateColleague();
    const OtherUser collega = OtherUser::colleague();
    const QString helper = QStringLiteral("SharedDatabaseAsColleague.DISABLED_OpenAndWrite");
    EXPECT_EQ(runAsOtherUser(privato, helper, {{QStringLiteral("DB"), path}, {QStringLiteral("NAME"), QStringLiteral("privato")}}), 0);
    const FileAccess made = fileAccess(lock);
    ASSERT_TRUE(made.exists);
    EXPECT_EQ(made.owner, privato.uid);
    EXPECT_EQ(made.mode, 0664);
    EXPECT_EQ(made.group, kOfficeGroup);
    EXPECT_EQ(runAsOtherUser(collega, helper, {{QStringLiteral("DB"), path}, {QStringLiteral("NAME"), QStringLiteral("collega")}}), 0);
    EXPECT_EQ(names(path), (QStringList{QStringLiteral("primo utente"), QStringLiteral("privato"), QStringLiteral("collega")}));
}

// Catches a lock file that an earlier version left its owner's alone locking the office out for
// good, with a box that asked for a database and folder that may be written. Another user is
// refused in words that say whose file it is and what to do, and the check says the same (the
// database is whole: nothing else to choose); its owner's next start gives it the database's
// access, and from then on every colleague opens the database.
TEST(SharedDatabaseLockFile, AnEarlierVersionsPrivateLockFile)
{
    QString why;
    if (!canActAsOtherUsers(&why))
        GTEST_SKIP() << why.toStdString();
    SharedFolder office;
    ASSERT_TRUE(office.isValid());
    const QString path = officeDatabase(office);
    const QString lock = platform::DatabaseLock::lockFilePath(path);
    const OtherUser privato = OtherUser::privateColleague();
    const OtherUser collega = OtherUser::colleague();
    ASSERT_TRUE(leaveAsUsersFile(lock, privato, 0600));

    const QString helper = QStringLiteral("SharedDatabaseAsColleague.DISABLED_OpenAndWrite");
    const QString parole =
        QStringLiteral("Impossibile aprire la base dati '%1': il file di blocco '%2' è dell'utente %3 e gli altri utenti "
                       "non possono aprirlo: lo rende accessibile il programma al prossimo avvio da parte di %3; "
                       "altrimenti l'amministratore del sistema può dargli i permessi della base dati, e quando nessuna "
                       "postazione usa la base dati può eliminarlo un utente del gruppo %4, o l'amministratore del "
                       "sistema.")
            .arg(path, lock)
            .arg(privato.uid)
            .arg(kOfficeGroup);
    EXPECT_EQ(runAsOtherUser(collega, helper, {{QStringLiteral("DB"), path}, {QStringLiteral("EXPECT_REFUSED"), parole}}), 0);
    EXPECT_EQ(fileAccess(lock).mode, 0600);

    EXPECT_EQ(runAsOtherUser(privato, helper, {{QStringLiteral("DB"), path}, {QStringLiteral("NAME"), QStringLiteral("privato")}}), 0);
    EXPECT_EQ(fileAccess(lock).mode, 0664);
    EXPECT_EQ(fileAccess(lock).group, kOfficeGroup);
    EXPECT_EQ(runAsOtherUser(collega, helper, {{QStringLiteral("DB"), path}, {QStringLiteral("NAME"), QStringLiteral("collega")}}), 0);
    EXPECT_EQ(names(path), (QStringList{QStringLiteral("primo utente"), QStringLiteral("privato"), QStringLiteral("collega")}));
}

// A colleague's workstation that meets the office's lock file (DB) in the moment after another
// user's start made it in place, before that start gave it the database's access: it tells
// "CHIUSO" once it finds the file closed to it, then at once takes its lock or, with CHECK, checks
// the database, as a start does; both must pass.
TEST(SharedDatabaseAsColleague, DISABLED_MeetsTheLockFileBeingMade)
{
    const QString path = qEnvironmentVariable("DB");
    ASSERT_NE(::access(QFile::encodeName(platform::DatabaseLock::lockFilePath(path)).constData(), R_OK), 0);
    std::cout << "CHIUSO" << std::endl;
    if (qEnvironmentVariableIsSet("CHECK")) {
        const platform::DatabaseFile::Verdict v = platform::DatabaseFile::check(path, {});
        EXPECT_TRUE(v.ok()) << v.detail.toStdString();
        return;
    }
    const platform::DatabaseLock taken(path, platform::DatabaseLock::Mode::Shared);
    EXPECT_TRUE(taken.held()) << taken.errorText().toStdString();
}

// Catches a colleague's start refused, in words that blamed the lock file's owner, in the moment
// after another user's start had made the lock file in place (a file system without hard links)
// under a private umask, before it gave the file the database's access. The colleague's lock,
// and the check of the database, wait for that moment to pass and go on.
TEST(SharedDatabaseLockFile, AColleagueMeetingItBeingMadeWaitsForItsAccess)
{
    QString why;
    if (!canActAsOtherUsers(&why))
        GTEST_SKIP() << why.toStdString();
    for (const bool controllo : {false, true}) {
        SCOPED_TRACE(controllo ? "the check" : "the lock");
        SharedFolder office;
        ASSERT_TRUE(office.isValid());
        const QString path = officeDatabase(office);
        const QString lock = platform::DatabaseLock::lockFilePath(path);
        // As the other user's start made it, under umask 077, its access not yet given.
        ASSERT_TRUE(leaveAsUsersFile(lock, OtherUser::privateColleague(), 0600));
        QList<std::pair<QString, QString>> variabili{{QStringLiteral("DB"), path}};
        if (controllo)
            variabili.append({QStringLiteral("CHECK"), QStringLiteral("1")});
        QProcess collega;
        collega.setProcessChannelMode(QProcess::MergedChannels);
        startAsOtherUser(collega, OtherUser::colleague(), QStringLiteral("SharedDatabaseAsColleague.DISABLED_MeetsTheLockFileBeingMade"),
                         variabili);
        QByteArray uscita;
        while (!uscita.contains("CHIUSO") && collega.waitForReadyRead(60000))
            uscita += collega.readAll();
        ASSERT_TRUE(uscita.contains("CHIUSO")) << uscita.constData();
        // The other start gives it the database's access a moment later (the check reaches the lock
        // file after it has read the database).
        QThread::msleep(150);
        ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), 0664), 0);
        ASSERT_TRUE(collega.waitForFinished(60000));
        uscita += collega.readAll();
        EXPECT_EQ(collega.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(collega.exitCode(), 0) << uscita.constData();
    }
}

// A refused open must not leave a half-open connection behind, and closing must release the lock
// (a reopen in the configured mode after an exclusive phase relies on it).
TEST(Database, CloseReleasesLockAndReopens)
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir);
    Database a;
    a.open(path, Database::Mode::Exclusive);
    EXPECT_EQ(a.mode(), Database::Mode::Exclusive);
    a.close();
    EXPECT_FALSE(a.isOpen());
    Database b;
    b.open(path, Database::Mode::Shared);
    a.open(path, Database::Mode::Shared);
    EXPECT_EQ(a.scalar(QStringLiteral("SELECT Nome FROM Genitori WHERE Codice = ?"), {1}).toString(), QStringLiteral("Uno"));
}

// Catches a connection that lets the file go at its close where its caller goes on to replace the
// file alone (a put-back of the update's copy): another workstation could open it between the
// close and the caller's own lock. The lock handed over holds the file until released; the engine's
// connection is closed meanwhile; a connection not open hands over nothing.
TEST(Database, CloseKeepingLockHandsTheFileOverHeld)
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir);
    Database a;
    EXPECT_FALSE(a.closeKeepingLock().held());
    a.open(path, Database::Mode::Exclusive);
    platform::DatabaseLock handed = a.closeKeepingLock();
    EXPECT_FALSE(a.isOpen());
    ASSERT_TRUE(handed.held());
    Database b;
    EXPECT_THROW(b.open(path, Database::Mode::Shared), Errore);
    EXPECT_FALSE(b.isOpen());
    handed.release();
    b.open(path, Database::Mode::Shared);
    EXPECT_EQ(b.scalar(QStringLiteral("SELECT Nome FROM Genitori WHERE Codice = ?"), {1}).toString(), QStringLiteral("Uno"));
}

// Catches a change of mode that reopens the connection (its reads then wait for another program's
// write, and a refusal leaves the program without its connection) or that leaves it in the mode
// it could not take: the lock changes in place, the engine's connection and its transaction kept;
// refused while another connection's lock excludes the new mode, the connection stays open in its
// former mode, and that one's lock is held as before.
TEST(Database, SetModeChangesTheLockInPlace)
{
    const struct {
        const char* name;
        Database::Mode from;
        Database::Mode to;
        std::optional<Database::Mode> other;   // another connection open meanwhile
        bool refused;
    } cases[] = {
        {"alone, shared to exclusive", Database::Mode::Shared, Database::Mode::Exclusive, std::nullopt, false},
        {"exclusive back to shared", Database::Mode::Exclusive, Database::Mode::Shared, std::nullopt, false},
        {"shared to exclusive while another is connected", Database::Mode::Shared, Database::Mode::Exclusive,
         Database::Mode::Shared, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = makeDatabase(dir);
        Database db;
        db.open(path, c.from);
        Database other;
        if (c.other)
            other.open(path, *c.other);
        db.begin();
        db.exec(QStringLiteral("INSERT INTO Genitori VALUES (2, 'Due')"));
        if (c.refused) {
            EXPECT_EQ(errorNumberOf([&] { db.setMode(c.to); }), Errore::Fallimento);
            EXPECT_EQ(db.mode(), c.from);
        } else {
            EXPECT_NO_THROW(db.setMode(c.to));
            EXPECT_EQ(db.mode(), c.to);
        }
        ASSERT_TRUE(db.isOpen());
        ASSERT_TRUE(db.inTransaction());
        db.commit();
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Genitori")).toInt(), 2);
        // The lock held now is the mode's: another connection is let in, or kept out, as it says.
        other.close();
        Database after;
        const bool alone = db.mode() == Database::Mode::Exclusive;
        if (alone)
            EXPECT_EQ(errorNumberOf([&] { after.open(path, Database::Mode::Shared); }), Errore::Fallimento);
        else
            EXPECT_NO_THROW(after.open(path, Database::Mode::Shared));
    }
}

// SQLite would quietly create an empty database in place of a missing file; the open must fail
// instead and leave nothing behind.
TEST(Database, MissingFileIsNotCreated)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing.mdb"));
    Database db;
    try {
        db.open(path, Database::Mode::Shared);
        FAIL() << "open of a missing file succeeded";
    } catch (const Errore& e) {
        EXPECT_EQ(e.numero(), Errore::Fallimento);
        EXPECT_TRUE(e.descrizione().contains(path));
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(db.isOpen());
}

// A file that is not a database, and a driver that is not known, fail at open rather than at the
// first statement.
TEST(Database, BadFileAndUnknownDriverFailAtOpen)
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir);
    Database db;
    EXPECT_EQ(errorNumberOf([&] { db.open(path, Database::Mode::Shared, QStringLiteral("QNOSUCHDRIVER")); }),
              Errore::Fallimento);
    EXPECT_FALSE(db.isOpen());

    const QString junk = dir.filePath(QStringLiteral("junk.mdb"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_EQ(errorNumberOf([&] { db.open(junk, Database::Mode::Shared); }), Errore::Fallimento);
    EXPECT_FALSE(db.isOpen());
    // The refused open released its lock.
    Database other;
    EXPECT_NO_THROW(other.open(path, Database::Mode::Exclusive));
}

// The connection settings that concurrent workstations depend on: rollback journal and enforced
// references (the wait for a file another workstation holds: databasewait_test).
TEST(Database, ConnectionSettings)
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir);
    Database db;
    db.open(path, Database::Mode::Shared);
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA journal_mode")).toString().toLower(), QStringLiteral("delete"));
    EXPECT_EQ(errorNumberOf([&] { db.exec(QStringLiteral("INSERT INTO Figli VALUES ('A', 1, 99)")); }),
              Errore::Fallimento);
}

struct ErrorCase {
    const char* name;
    const char* sql;
    qint64 number;
    bool duplicateKey = false;
};

std::ostream& operator<<(std::ostream& os, const ErrorCase& c)
{
    return os << c.name;
}

class DatabaseErrors : public ::testing::TestWithParam<ErrorCase> {};

// Statement errors carry the number the callers test: text that does not compile is ErroreSql,
// a valid statement that the data refuses is Fallimento; both are told in Italian. Only a
// second row under a stored key counts as a duplicate key, not any other refusal with its number.
TEST_P(DatabaseErrors, Numbers)
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir);
    Database db;
    db.open(path, Database::Mode::Shared);
    db.exec(QStringLiteral("CREATE UNIQUE INDEX NomeUnico ON Genitori (Nome)"));
    db.exec(QStringLiteral("CREATE TABLE Obbligatori (Valore INTEGER NOT NULL CHECK (typeof(Valore) = 'integer'))"));
    // Prepared for one run, and kept prepared by the connection.
    const std::function<void(const QString&)> runs[] = {[&](const QString& sql) { db.exec(sql); },
                                                        [&](const QString& sql) { db.query(sql); }};
    for (const auto& run : runs) {
        try {
            run(QString::fromLatin1(GetParam().sql));
            ADD_FAILURE() << "no error";
        } catch (const Errore& e) {
            EXPECT_EQ(e.numero(), GetParam().number);
            EXPECT_FALSE(e.descrizione().isEmpty());
            EXPECT_FALSE(hasEnglishWords(e.descrizione())) << e.what();
            EXPECT_EQ(platform::rowRefusal(e) == platform::RowRefusal::DuplicateKey, GetParam().duplicateKey);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DatabaseErrors,
    ::testing::Values(ErrorCase{"Syntax", "SELEC * FROM Genitori", Errore::ErroreSql},
                      ErrorCase{"UnknownTable", "SELECT * FROM Nessuna", Errore::ErroreSql},
                      ErrorCase{"UnknownColumn", "SELECT Nessuna FROM Genitori", Errore::ErroreSql},
                      ErrorCase{"TwoStatements", "DELETE FROM Genitori; DELETE FROM Figli", Errore::ErroreSql},
                      ErrorCase{"DuplicateKey", "INSERT INTO Genitori VALUES (1, 'Doppio')", Errore::Fallimento, true},
                      ErrorCase{"DuplicateUniqueIndex", "INSERT INTO Genitori VALUES (3, 'UNO')", Errore::Fallimento, true},
                      ErrorCase{"NotNull", "INSERT INTO Obbligatori VALUES (NULL)", Errore::Fallimento},
                      ErrorCase{"Check", "INSERT INTO Obbligatori VALUES ('testo')", Errore::Fallimento},
                      ErrorCase{"MissingReference", "INSERT INTO Figli VALUES ('A', 1, 42)", Errore::Fallimento}),
    [](const auto& info) { return std::string(info.param.name); });

// Values are bound, never pasted: a quote in a value is data, not SQL.
TEST(Database, BoundValuesAreData)
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir);
    Database db;
    db.open(path, Database::Mode::Shared);
    const QString hostile = QStringLiteral("x'); DROP TABLE Genitori; --");
    db.exec(QStringLiteral("INSERT INTO Genitori (Codice, Nome) VALUES (?, ?)"), {2, hostile});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Nome FROM Genitori WHERE Codice = ?"), {2}).toString(), hostile);
    EXPECT_TRUE(db.tables().contains(QStringLiteral("Genitori")));
    EXPECT_FALSE(db.scalar(QStringLiteral("SELECT Nome FROM Genitori WHERE Codice = ?"), {99}).isValid());
}

namespace {

// The statements prepared on the connection now whose text starts so (Qt's driver writes the
// placeholders its own way), each with the number of its runs.
QList<int> preparedRuns(const Database& db, const QString& start)
{
    QList<int> runs;
    auto* handle = static_cast<sqlite3*>(db.nativeHandle());
    for (sqlite3_stmt* s = sqlite3_next_stmt(handle, nullptr); s; s = sqlite3_next_stmt(handle, s)) {
        if (QString::fromUtf8(sqlite3_sql(s)).startsWith(start))
            runs << sqlite3_stmt_status(s, SQLITE_STMTSTATUS_RUN, 0);
    }
    return runs;
}

} // namespace

// Catches a statement prepared again at each run (a third of a step of the course card): one
// text run three times is one statement run three times; what the connection kept goes when it
// closes or changes mode, and the next run prepares it afresh on the file as it is then.
TEST(Database, QueriesArePreparedOncePerConnection)
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir);
    Database db;
    db.open(path, Database::Mode::Shared);
    const QString sql = QStringLiteral("SELECT Nome FROM Genitori WHERE Codice = ?");
    const QString start = QStringLiteral("SELECT Nome FROM Genitori WHERE Codice =");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(db.scalar(sql, {1}).toString(), QStringLiteral("Uno"));
    EXPECT_EQ(preparedRuns(db, start), QList<int>{3});
    {
        Database::Query q = db.query(sql, {2});
        EXPECT_FALSE(q->next());
    }
    EXPECT_EQ(preparedRuns(db, start), QList<int>{4});

    const struct {
        const char* name;
        std::function<void()> change;
    } events[] = {
        {"mode changed", [&] { db.setMode(Database::Mode::Exclusive); }},
        {"mode changed back", [&] { db.setMode(Database::Mode::Shared); }},
        {"closed and opened", [&] { db.close(); db.open(path, Database::Mode::Shared); }},
    };
    for (const auto& e : events) {
        SCOPED_TRACE(e.name);
        e.change();
        EXPECT_TRUE(preparedRuns(db, start).isEmpty());
        EXPECT_EQ(db.scalar(sql, {1}).toString(), QStringLiteral("Uno"));
        EXPECT_EQ(preparedRuns(db, start), QList<int>{1});
    }
}

// Catches a kept statement that holds the file after its reader is done with it (another
// workstation's write then waits for it until it fails), and one run again under a reader that
// has not read all its rows (whose rows it would take away): a run left after its first row lets
// another connection commit at once; the same text run while a reader is in its rows gets a
// statement of its own, and the reader goes on from where it was.
TEST(Database, KeptStatementsHoldNothingAndServeOneReaderEach)
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir);
    Database db;
    db.open(path, Database::Mode::Shared);
    db.exec(QStringLiteral("INSERT INTO Genitori VALUES (2, 'Due'), (3, 'Tre')"));
    const QString sql = QStringLiteral("SELECT Nome FROM Genitori ORDER BY Codice");
    EXPECT_EQ(db.scalar(sql).toString(), QStringLiteral("Uno"));
    {
        Database::Query q = db.query(sql);
        ASSERT_TRUE(q->next());
    }
    Database other;
    other.open(path, Database::Mode::Shared);
    other.setBusyTimeoutMs(100);
    EXPECT_NO_THROW({
        Database::Transaction t(other);
        other.exec(QStringLiteral("INSERT INTO Genitori VALUES (4, 'Quattro')"));
        t.commit();
    });

    Database::Query outer = db.query(sql);
    ASSERT_TRUE(outer->next());
    EXPECT_EQ(outer->value(0).toString(), QStringLiteral("Uno"));
    QStringList inner;
    {
        Database::Query q = db.query(sql);
        while (q->next())
            inner << q->value(0).toString();
    }
    EXPECT_EQ(inner, (QStringList{"Uno", "Due", "Tre", "Quattro"}));
    QStringList rest;
    while (outer->next())
        rest << outer->value(0).toString();
    EXPECT_EQ(rest, (QStringList{"Due", "Tre", "Quattro"}));
}

// Catches a kept statement that, run with fewer values than before, binds the values left from
// its last run, and one whose failed run spoils the next: each run binds its own values or fails.
TEST(Database, AKeptStatementRunsWithItsOwnValues)
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir);
    Database db;
    db.open(path, Database::Mode::Shared);
    const QString insert = QStringLiteral("INSERT INTO Genitori (Codice, Nome) VALUES (?, ?)");
    db.query(insert, {2, QStringLiteral("Due")});
    EXPECT_EQ(errorNumberOf([&] { db.query(insert, {2, QStringLiteral("Doppio")}); }), Errore::Fallimento);
    EXPECT_NE(errorNumberOf([&] { db.query(insert, {3}); }), 0);
    db.query(insert, {3, QStringLiteral("Tre")});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(Nome, ',') FROM (SELECT Nome FROM Genitori ORDER BY Codice)"))
                  .toString(),
              QStringLiteral("Uno,Due,Tre"));
}

// A closed connection answers 3709, which the callers meet by reopening and retrying.
TEST(Database, ClosedConnection)
{
    Database db;
    EXPECT_EQ(errorNumberOf([&] { db.exec(QStringLiteral("SELECT 1")); }), Errore::ConnessioneChiusa);
    EXPECT_EQ(errorNumberOf([&] { db.begin(); }), Errore::ConnessioneChiusa);
}

// Schema look-ups ignore the case of names, as every caller writes them in its own case.
TEST(Database, SchemaNamesWithoutRegardToCase)
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir);
    Database db;
    db.open(path, Database::Mode::Shared);
    EXPECT_EQ(db.objectName(QStringLiteral("FIGLI")), QStringLiteral("Figli"));
    EXPECT_EQ(db.objectName(QStringLiteral("qryfigli")), QStringLiteral("QryFigli"));
    EXPECT_EQ(db.objectName(QStringLiteral("Nessuna")), QString());
    EXPECT_EQ(db.columns(QStringLiteral("figli")), (QStringList{"Gruppo", "Numero", "Padre"}));
    EXPECT_EQ(db.primaryKey(QStringLiteral("FIGLI")), (QStringList{"Gruppo", "Numero"}));
    EXPECT_TRUE(db.primaryKey(QStringLiteral("QryFigli")).isEmpty());
    EXPECT_EQ(db.tables(), (QStringList{"Genitori", "Figli"}));
    EXPECT_EQ(db.views(), (QStringList{"QryFigli"}));
    EXPECT_TRUE(db.isView(QStringLiteral("QRYFIGLI")));
    EXPECT_FALSE(db.isView(QStringLiteral("Figli")));
}

// Catches a table described as it was before the schema changed, on this connection or on
// another workstation's: the description a recordset opens with must follow the change.
TEST(Database, DescriptionFollowsSchemaChanges)
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir);
    Database db;
    db.open(path, Database::Mode::Shared);
    const Database::ObjectInfo figli = db.describe(QStringLiteral("figli"));
    EXPECT_EQ(figli.name, QStringLiteral("Figli"));
    EXPECT_FALSE(figli.view);
    EXPECT_TRUE(figli.rowid);
    EXPECT_EQ(figli.columns, (QStringList{"Gruppo", "Numero", "Padre"}));
    EXPECT_EQ(figli.primaryKey, (QStringList{"Gruppo", "Numero"}));
    EXPECT_TRUE(db.describe(QStringLiteral("QRYFIGLI")).view);
    EXPECT_TRUE(db.describe(QStringLiteral("Nessuna")).name.isEmpty());

    db.exec(QStringLiteral("ALTER TABLE Figli ADD COLUMN Nome TEXT"));
    EXPECT_EQ(db.describe(QStringLiteral("Figli")).types.last(), QStringLiteral("TEXT"));
    Database altra;
    altra.open(path, Database::Mode::Shared);
    altra.exec(QStringLiteral("CREATE TABLE Nipoti (Codice INTEGER PRIMARY KEY, Nome TEXT) WITHOUT ROWID"));
    altra.exec(QStringLiteral("DROP VIEW QryFigli"));
    EXPECT_TRUE(db.describe(QStringLiteral("QryFigli")).name.isEmpty());
    const Database::ObjectInfo nipoti = db.describe(QStringLiteral("nipoti"));
    EXPECT_EQ(nipoti.columns, (QStringList{"Codice", "Nome"}));
    EXPECT_FALSE(nipoti.rowid);

    // Inside a transaction, and when an inner one undoes a change.
    db.begin();
    EXPECT_EQ(db.describe(QStringLiteral("Nipoti")).columns.size(), 2);
    db.exec(QStringLiteral("ALTER TABLE Nipoti ADD COLUMN Eta INTEGER"));
    EXPECT_EQ(db.describe(QStringLiteral("Nipoti")).columns.last(), QStringLiteral("Eta"));
    db.begin();
    db.exec(QStringLiteral("ALTER TABLE Nipoti ADD COLUMN Altezza REAL"));
    EXPECT_EQ(db.describe(QStringLiteral("Nipoti")).columns.size(), 4);
    db.rollback();
    EXPECT_EQ(db.describe(QStringLiteral("Nipoti")).columns.size(), 3);
    db.commit();
    EXPECT_EQ(db.describe(QStringLiteral("Nipoti")).columns.size(), 3);
}

// A transaction that is not committed is undone when it goes out of scope, also when an error
// leaves the scope early; a committed one stays.
TEST(Database, TransactionRollsBackOnScopeExit)
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir);
    Database db;
    db.open(path, Database::Mode::Shared);
    try {
        Database::Transaction t(db);
        db.exec(QStringLiteral("INSERT INTO Genitori VALUES (2, 'Due')"));
        db.exec(QStringLiteral("INSERT INTO Genitori VALUES (1, 'Doppio')"));   // throws
        t.commit();
    } catch (const Errore&) {
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Genitori")).toInt(), 1);
    {
        Database::Transaction t(db);
        db.exec(QStringLiteral("INSERT INTO Genitori VALUES (3, 'Tre')"));
        t.commit();
    }
    Database other;
    other.open(path, Database::Mode::Shared);
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT COUNT(*) FROM Genitori")).toInt(), 2);
}

// Nested transactions: an inner rollback undoes only the inner work; the outer rollback undoes all.
TEST(Database, NestedTransactions)
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir);
    Database db;
    db.open(path, Database::Mode::Shared);
    db.begin();
    db.exec(QStringLiteral("INSERT INTO Genitori VALUES (2, 'Due')"));
    {
        Database::Transaction inner(db);
        db.exec(QStringLiteral("INSERT INTO Genitori VALUES (3, 'Tre')"));
    }
    EXPECT_TRUE(db.inTransaction());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Genitori")).toInt(), 2);
    db.rollback();
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Genitori")).toInt(), 1);
    EXPECT_EQ(errorNumberOf([&] { db.commit(); }), Errore::Fallimento);
}

// Closing with a transaction open rolls it back rather than committing half the work.
TEST(Database, CloseRollsBack)
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir);
    Database db;
    db.open(path, Database::Mode::Shared);
    db.begin();
    db.exec(QStringLiteral("INSERT INTO Genitori VALUES (2, 'Due')"));
    db.close();
    db.open(path, Database::Mode::Shared);
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Genitori")).toInt(), 1);
}

// While another connection holds the write lock, a write waits out the busy timeout and then fails
// as a failure of the operation (not as a statement error), and works once the lock is gone.
TEST(Database, BusyDatabaseIsAFailure)
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir);
    Database first;
    first.open(path, Database::Mode::Shared);
    Database second;
    second.open(path, Database::Mode::Shared);
    first.begin();
    first.exec(QStringLiteral("INSERT INTO Genitori VALUES (2, 'Due')"));
    try {
        second.exec(QStringLiteral("INSERT INTO Genitori VALUES (3, 'Tre')"));
        FAIL() << "write went through a held lock";
    } catch (const Errore& e) {
        EXPECT_EQ(e.numero(), Errore::Fallimento);
        EXPECT_TRUE(e.descrizione().contains(QStringLiteral("in uso da un'altra postazione"))) << e.what();
        EXPECT_FALSE(hasEnglishWords(e.descrizione())) << e.what();
    }
    first.commit();
    EXPECT_NO_THROW(second.exec(QStringLiteral("INSERT INTO Genitori VALUES (3, 'Tre')")));
    EXPECT_EQ(second.scalar(QStringLiteral("SELECT COUNT(*) FROM Genitori")).toInt(), 3);
}
