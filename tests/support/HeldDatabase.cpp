#include "support/HeldDatabase.h"

#include "platform/DatabaseFile.h"
#include "support/FileBytes.h"
#include "support/HelperProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <poll.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <string>

HeldDatabase::HeldDatabase(const QString& path, Mode mode, int releaseAfterMs)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    startHelperProcess(m_process, QStringLiteral("HeldDatabase.DISABLED_Hold"),
                       {{QStringLiteral("HELD_DATABASE_PATH"), path},
                        {QStringLiteral("HELD_DATABASE_WRITING"), mode == Mode::Writing ? QStringLiteral("1") : QString()},
                        {QStringLiteral("HELD_DATABASE_STORING"),
                         mode == Mode::Storing || mode == Mode::WriteAheadStoring ? QStringLiteral("1") : QString()},
                        {QStringLiteral("HELD_DATABASE_READING"),
                         mode == Mode::Reading || mode == Mode::WriteAheadReading ? QStringLiteral("1") : QString()},
                        {QStringLiteral("HELD_DATABASE_WAL"),
                         mode == Mode::WriteAheadReading || mode == Mode::WriteAheadStoring ? QStringLiteral("1")
                                                                                            : QString()},
                        {QStringLiteral("HELD_DATABASE_RELEASE_AFTER_MS"),
                         releaseAfterMs > 0 ? QString::number(releaseAfterMs) : QString()}});
    // Generous wait: a hang guard only, not a measure of speed.
    while (!m_output.contains("DATABASE-HELD") && !m_output.contains("DATABASE-NOT-HELD")) {
        if (!m_process.waitForReadyRead(60000))
            break;
        m_output += m_process.readAll();
    }
}

HeldDatabase::~HeldDatabase()
{
    release();
}

void HeldDatabase::release()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(60000))
        m_process.kill();
    m_output += m_process.readAll();
}

void HeldDatabase::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(60000);
    m_output += m_process.readAll();
}

bool leaveMidUpdate(const QString& path)
{
    HeldDatabase writer(path, HeldDatabase::Mode::Writing);
    if (!writer.held()) {
        ADD_FAILURE() << "the writer did not start its update: " << writer.output().constData();
        return false;
    }
    writer.kill();
    return true;
}

bool heldByAnother(const QString& path)
{
    sqlite3* h = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    // No busy handler: a held file answers at once.
    const int rc = opened == SQLITE_OK
        ? sqlite3_exec(h, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr)
        : opened;
    sqlite3_close_v2(h);
    return (rc & 0xff) == SQLITE_BUSY;
}

bool lockedByThisProcess(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    // "1: POSIX  ADVISORY  READ 1234 fd:00:5678 1073741826 1073742335"; a waiting lock starts with "->".
    const QByteArray pid = QByteArray::number(qint64(::getpid()));
    const QByteArray inode = ':' + QByteArray::number(quint64(info.st_ino));
    for (const QByteArray& line : readBytes(QStringLiteral("/proc/locks")).split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields[1] == "POSIX" && fields[4] == pid && fields[5].endsWith(inode))
            return true;
    }
    // Locks of an open file description belong to no process in that list; each descriptor of this
    // process lists those of its own ("lock: 1: OFDLCK ADVISORY WRITE -1 fd:00:5678 1073741824 ...").
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fdinfo")).entryInfoList(QDir::Files)) {
        // The listing's own descriptor is closed by now.
        QFile info(fd.filePath());
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : info.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() >= 7 && fields[0] == "lock:" && fields[2] == "OFDLCK" && fields[6].endsWith(inode))
                return true;
        }
    }
    return false;
}

WriteTry writeOnceElsewhere(const QString& path, const QString& statement)
{
    QProcess writer;
    writer.setProcessChannelMode(QProcess::MergedChannels);
    startHelperProcess(writer, QStringLiteral("HeldDatabase.DISABLED_WriteOnce"),
                       {{QStringLiteral("WRITE_ONCE_PATH"), path}, {QStringLiteral("WRITE_ONCE_STATEMENT"), statement}});
    // Generous wait: a hang guard only, not a measure of speed.
    writer.waitForFinished(60000);
    WriteTry tried;
    tried.output = writer.readAll();
    if (tried.output.contains("WRITE-COMMITTED"))
        tried.outcome = WriteTry::Outcome::Committed;
    else if (tried.output.contains("WRITE-BUSY"))
        tried.outcome = WriteTry::Outcome::Busy;
    return tried;
}

ShortCheckWait::ShortCheckWait(int milliseconds) : m_before(platform::DatabaseFile::waitMs())
{
    platform::DatabaseFile::setWaitMs(milliseconds);
}

ShortCheckWait::~ShortCheckWait()
{
    platform::DatabaseFile::setWaitMs(m_before);
}

// Not a test of its own: the process that HeldDatabase starts. A plain connection, as another
// program's would be: it holds the file's lock until its standard input closes.
TEST(HeldDatabase, DISABLED_Hold)
{
    const QString path = qEnvironmentVariable("HELD_DATABASE_PATH");
    ASSERT_FALSE(path.isEmpty());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("held"));
        db.setDatabaseName(path);
        if (!db.open()) {
            std::cout << "DATABASE-NOT-HELD " << db.lastError().text().toStdString() << std::endl;
            FAIL() << db.lastError().text().toStdString();
        }
        QSqlQuery q(db);
        const bool storing = !qEnvironmentVariableIsEmpty("HELD_DATABASE_STORING");
        const bool reading = !qEnvironmentVariableIsEmpty("HELD_DATABASE_READING");
        const QString begin = storing ? QStringLiteral("BEGIN IMMEDIATE")
                                      : reading ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN EXCLUSIVE");
        const bool walOk = qEnvironmentVariableIsEmpty("HELD_DATABASE_WAL")
            || (q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) && q.next()
                && q.value(0).toString() == QLatin1String("wal"));
        if (!walOk || !q.exec(begin) || !q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            std::cout << "DATABASE-NOT-HELD " << q.lastError().text().toStdString() << std::endl;
            FAIL() << q.lastError().text().toStdString();
        }
        if (!qEnvironmentVariableIsEmpty("HELD_DATABASE_WRITING")) {
            // A cache of a few pages: the update goes to the file long before any commit.
            bool scritto = q.exec(QStringLiteral("PRAGMA cache_size=8"))
                && q.exec(QStringLiteral("CREATE TABLE Carico (Testo TEXT)"));
            for (int i = 0; scritto && i < 2000; ++i)
                scritto = q.exec(QStringLiteral("INSERT INTO Carico VALUES ('%1')").arg(QString(200, QLatin1Char('x'))));
            if (!scritto) {
                std::cout << "DATABASE-NOT-HELD " << q.lastError().text().toStdString() << std::endl;
                FAIL() << q.lastError().text().toStdString();
            }
        }
        // One change, held in the cache: the journal is made, the file as it was.
        if (storing && !q.exec(QStringLiteral("CREATE TABLE Appunti (Testo TEXT)"))) {
            std::cout << "DATABASE-NOT-HELD " << q.lastError().text().toStdString() << std::endl;
            FAIL() << q.lastError().text().toStdString();
        }
        std::cout << "DATABASE-HELD" << std::endl;
        const int releaseAfterMs = qEnvironmentVariableIntValue("HELD_DATABASE_RELEASE_AFTER_MS");
        if (releaseAfterMs > 0) {
            // Until the time is up, or the standard input closes before.
            pollfd input{STDIN_FILENO, POLLIN, 0};
            ::poll(&input, 1, releaseAfterMs);
        } else {
            std::string line;
            while (std::getline(std::cin, line)) {
            }
        }
        q.exec(QStringLiteral("ROLLBACK"));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("held"));
}

// Not a test of its own: the process that writeOnceElsewhere starts. A plain connection, as another
// program's would be, with no busy timeout: each lock is tried once.
TEST(HeldDatabase, DISABLED_WriteOnce)
{
    const QByteArray path = QFile::encodeName(qEnvironmentVariable("WRITE_ONCE_PATH"));
    const QByteArray statement = qEnvironmentVariable("WRITE_ONCE_STATEMENT").toUtf8();
    ASSERT_FALSE(path.isEmpty());
    sqlite3* h = nullptr;
    int rc = sqlite3_open_v2(path.constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    for (const char* sql : {"BEGIN IMMEDIATE", statement.constData(), "COMMIT"}) {
        if (rc != SQLITE_OK)
            break;
        rc = sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK)
        std::cout << "WRITE-COMMITTED" << std::endl;
    else if ((rc & 0xff) == SQLITE_BUSY)
        std::cout << "WRITE-BUSY" << std::endl;
    else
        std::cout << "WRITE-FAILED " << rc << " " << (h ? sqlite3_errmsg(h) : "") << std::endl;
    sqlite3_close_v2(h);
}
