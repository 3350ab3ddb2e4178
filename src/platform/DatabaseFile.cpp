#include "platform/DatabaseFile.h"

#include "platform/Database.h"
#include "platform/DatabaseError.h"
#include "platform/DatabaseLock.h"
#include "platform/DatabaseWait.h"
#include "platform/Descriptor.h"
#include "platform/Errore.h"
#include "platform/FileCopy.h"
#include "platform/FilePermissions.h"
#include "platform/ReplacementFile.h"
#include "platform/SystemError.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace platform::DatabaseFile {

namespace {

// How long a check or a copy waits for a writer's commit (a whole table reloaded by another
// workstation) before it gives up, unless set (setWaitMs).
std::atomic<int> heldWait{30000};
// Read between two progress reports; all of it inside the one read transaction.
constexpr int BytesPerStep = 1024 * 1024;
constexpr int PagesPerStep = 256;

struct Closer {
    void operator()(sqlite3* h) const { sqlite3_close_v2(h); }
};
using Handle = std::unique_ptr<sqlite3, Closer>;

// A failure of the copy's own file, in the system's words.
Errore writeFailure(qint64 number, const QFile& out)
{
    return Errore(number, QStringLiteral("Impossibile scrivere la copia del database '%1': %2.")
                              .arg(out.fileName(), fileErrorText(out)));
}

// name is what the engine opens: the path, or a URI that names it (SQLITE_OPEN_URI).
Handle openFile(const QString& path, int flags, const QByteArray& name = {})
{
    sqlite3* h = nullptr;
    const QByteArray opened = name.isEmpty() ? QFile::encodeName(path) : name;
    const int rc = sqlite3_open_v2(opened.constData(), &h, flags, nullptr);
    Handle handle(h);
    if (rc != SQLITE_OK) {
        const int code = h ? sqlite3_extended_errcode(h) : rc;
        throw Errore(Errore::Fallimento,
                     QStringLiteral("Impossibile aprire il database '%1': %2").arg(path, engineErrorText(code)), code);
    }
    return handle;
}

void run(sqlite3* h, const char* sql)
{
    char* text = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &text) != SQLITE_OK) {
        sqlite3_free(text);
        throw engineError(Errore::Fallimento, h);
    }
}

// A file beside target that becomes target only when whole: renamed over it, readable by its
// owner only, or by whoever may open the database accessOf names (refused at once, before
// anything is copied, where this user cannot give it that database's group).
class Replacement {
public:
    explicit Replacement(const QString& target, const QString& accessOf = {})
        : m_target(target), m_file(target, QStringLiteral(".snapshot-"))
    {
        if (!m_file.isValid() || (!accessOf.isEmpty() && !m_file.takeAccessOf(accessOf))) {
            throw Errore(Errore::PermessoNegato, m_file.errorString());
        }
    }
    QString path() const { return m_file.path(); }
    void commit()
    {
        if (m_file.commit() != ReplacementFile::Failure::None)
            throw Errore(Errore::PermessoNegato, m_file.errorString());
    }

private:
    QString m_target;
    ReplacementFile m_file;
};

// One read transaction over the whole copy: no writer can commit while it lasts, so every byte
// comes from the same state of the database however long the copy takes. Starting it rolls back
// a hot journal that a crashed writer left.
class ReadTransaction {
public:
    explicit ReadTransaction(sqlite3* h) : m_h(h)
    {
        run(h, "BEGIN");
        try {
            run(h, "SELECT count(*) FROM sqlite_master");
        } catch (...) {
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
    ~ReadTransaction() { sqlite3_exec(m_h, "COMMIT", nullptr, nullptr, nullptr); }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    sqlite3* m_h;
};

QString journalMode(sqlite3* h)
{
    sqlite3_stmt* stmt = nullptr;
    QString mode;
    if (sqlite3_prepare_v2(h, "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return mode.toLower();
}

// What the copying child tells through its pipe: first the file it opened, then after each step
// the bytes copied (a qint64).
struct Opened {
    quint64 device;
    quint64 inode;
};

void tellCopied(qint64 copied, void* pipe)
{
    [[maybe_unused]] const ssize_t written = ::write(*static_cast<const int*>(pipe), &copied, sizeof copied);
}

// The child's whole life: system calls only (it is forked from a program with threads), then
// _exit, which runs nothing of the program's.
[[noreturn]] void copyInChild(const char* path, int target, qint64 size, int pipe)
{
    const int source = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (source < 0 || ::fstat(source, &info) != 0)
        ::_exit(1);
    const Opened opened{quint64(info.st_dev), quint64(info.st_ino)};
    if (::write(pipe, &opened, sizeof opened) != ssize_t(sizeof opened))
        ::_exit(1);
    ::_exit(FileCopy::copy(source, target, size, FileCopy::Method::CopyFileRange, tellCopied, &pipe) == 0 ? 0 : 1);
}

// False at the end of the pipe.
bool readWhole(int fd, void* data, size_t size)
{
    char* at = static_cast<char*>(data);
    for (size_t got = 0; got < size;) {
        const ssize_t n = ::read(fd, at + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += size_t(n);
    }
    return true;
}

// The copying child, waited for before the read transaction can end, also when the progress
// report throws: it must not read the file once writers may write it.
class Child {
public:
    explicit Child(pid_t pid) : m_pid(pid) {}
    ~Child()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            wait();
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    // True when the child copied the whole file.
    bool wait()
    {
        int status = 0;
        pid_t ended;
        while ((ended = ::waitpid(m_pid, &status, 0)) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        return ended > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t m_pid;
};

// With a rollback journal the file itself is the database while the read transaction holds it,
// and its bytes are copied inside the kernel, as cp copies. That needs a descriptor of the file
// other than SQLite's, and closing any descriptor of a file drops every POSIX lock the process
// holds on it: the SHARED lock of this copy, but also those of the program's other connections
// (the window's connection while the archive copies on a worker thread, a statement left
// stepping), which SQLite would go on believing held. No order of our close against our commit
// avoids that, so the descriptor lives in a child process: POSIX locks belong to the process that
// took them and a forked child inherits none, so what the child opens and closes (and the copies
// of SQLite's descriptors that it closes at its exit) releases nothing of ours. The child starts
// inside the read transaction and is waited for before it ends, so other workstations cannot
// write for as long as it reads. It opens the file by the connection's path, so the copy counts
// only when that path still names the connection's file and the child's (a database renamed or
// replaced meanwhile would otherwise be copied unprotected, or be the wrong one). False when the
// kernel copy cannot be made (no fork, no such file); the caller then reads the file through
// SQLite's own handle.
bool copyInKernel(sqlite3* source, sqlite3_int64 size, const QString& target, const Progress& progress)
{
    const char* path = sqlite3_db_filename(source, "main");
    if (!path || !*path)
        return false;
    const Descriptor out(::open(QFile::encodeName(target).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    int ends[2];
    if (out.get() < 0 || ::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    const Descriptor reading(ends[0]);
    Descriptor writing(ends[1]);

    // The child runs none of the program's signal handlers: it is born with every signal
    // blocked (SIGKILL still ends it).
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t pid = ::fork();
    if (pid == 0)
        copyInChild(path, out.get(), size, writing.get());
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (pid < 0)
        return false;
    Child child(pid);
    writing.reset();   // so that the pipe ends when the child does

    Opened opened{};
    const bool told = readWhole(reading.get(), &opened, sizeof opened);
    for (qint64 copied = 0; told && readWhole(reading.get(), &copied, sizeof copied);) {
        if (progress && size > 0)
            progress(double(copied) / double(size));
    }
    if (!child.wait() || !told)
        return false;
    // The path names the connection's file and the child's at once (short of a file renamed away
    // and back between the two questions).
    int moved = 1;
    struct stat now;
    return sqlite3_file_control(source, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && !moved
        && ::stat(path, &now) == 0 && quint64(now.st_dev) == opened.device && quint64(now.st_ino) == opened.inode;
}

// The file's bytes read through the connection's own file handle, which needs no descriptor of
// ours.
void readThroughConnection(sqlite3_file* file, sqlite3_int64 size, const QString& target, const Progress& progress)
{
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw writeFailure(Errore::PermessoNegato, out);
    QByteArray buffer(BytesPerStep, Qt::Uninitialized);
    for (sqlite3_int64 offset = 0; offset < size;) {
        const int n = static_cast<int>(qMin<sqlite3_int64>(buffer.size(), size - offset));
        if (file->pMethods->xRead(file, buffer.data(), n, offset) != SQLITE_OK)
            throw Errore(Errore::Fallimento, QStringLiteral("Impossibile leggere il file del database."));
        if (out.write(buffer.constData(), n) != n)
            throw writeFailure(Errore::Fallimento, out);
        offset += n;
        if (progress)
            progress(double(offset) / double(size));
    }
    if (!out.flush())
        throw writeFailure(Errore::Fallimento, out);
}

// Copies the file of a database in rollback-journal mode under the read transaction. Written as
// a plain copy is, without waiting for the disk: the copy at exit must cost no more than copying
// the file, and the rename over a previous copy comes after the data on the usual file systems.
void copyBytes(sqlite3* source, const QString& target, const Progress& progress)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(source, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        throw Errore(Errore::Fallimento, QStringLiteral("Il database non ha un file da copiare."));
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        throw Errore(Errore::Fallimento, QStringLiteral("Impossibile leggere la dimensione del file del database."));
    if (!copyInKernel(source, size, target, progress))
        readThroughConnection(file, size, target, progress);
    if (size == 0 && progress)
        progress(1.0);
}

// A database in write-ahead mode keeps committed pages beside the file: the backup interface
// copies the database as the connection sees it.
void copyPages(sqlite3* source, const QString& target, const Progress& progress)
{
    Handle dest = openFile(target, SQLITE_OPEN_READWRITE);
    // The copy is discarded whole when anything fails: a journal of its own would be wasted work.
    run(dest.get(), "PRAGMA journal_mode=OFF");
    sqlite3_backup* backup = sqlite3_backup_init(dest.get(), "main", source, "main");
    if (!backup)
        throw engineError(Errore::Fallimento, dest.get());
    int rc;
    do {
        rc = sqlite3_backup_step(backup, PagesPerStep);
        if (progress && (rc == SQLITE_OK || rc == SQLITE_DONE)) {
            const int total = sqlite3_backup_pagecount(backup);
            progress(total > 0 ? 1.0 - double(sqlite3_backup_remaining(backup)) / total : 1.0);
        }
    } while (rc == SQLITE_OK);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw Errore(Errore::Fallimento, QStringLiteral("Copia del database non riuscita: %1").arg(engineErrorText(rc)), rc);
}

// The file waited for is in hand and nothing is read or written yet: the wait's hand-over. A wait
// given up until then fails as one that ran out.
void handOver(WaitWatch* watch)
{
    if (watch && !watch->handOver())
        throw engineError(Errore::Fallimento, SQLITE_BUSY, {});
}

// The copy itself, from a connection on which no transaction is open.
void copy(sqlite3* source, const QString& target, const Progress& progress, WaitWatch* watch = nullptr,
          const QString& accessOf = {})
{
    Replacement replacement(target, accessOf);
    {
        ReadTransaction read(source);
        handOver(watch);
        if (journalMode(source) == QLatin1String("wal"))
            copyPages(source, replacement.path(), progress);
        else
            copyBytes(source, replacement.path(), progress);
    }
    replacement.commit();
}

QStringList names(sqlite3* h, const char* sql, const QString& bound = QString())
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw engineError(Errore::Fallimento, h);
    const QByteArray value = bound.toUtf8();
    if (!bound.isNull())
        sqlite3_bind_text(stmt, 1, value.constData(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    QStringList out;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw engineError(Errore::Fallimento, h);
    return out;
}

bool containsName(const QStringList& list, const QString& name)
{
    return list.contains(name, Qt::CaseInsensitive);
}

// The number that a PRAGMA gives.
qint64 pragmaValue(sqlite3* h, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw engineError(Errore::Fallimento, h);
    const int rc = sqlite3_step(stmt);
    const qint64 value = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW)
        throw engineError(Errore::Fallimento, h);
    return value;
}

// A file cut short, or longer than the database it holds, judged by the pages that the read
// transaction counts. With a rollback journal the file is the database while the transaction
// holds it, so its length must be those pages; its size is read through the connection's own
// file handle (a descriptor of ours would drop the connection's lock when closed). In write-ahead
// mode the file's length tells nothing: a checkpoint writes committed pages into it and truncates
// it at any moment, and the last commits may lie in the -wal alone. In both modes the engine
// itself refuses a database whose header counts more pages than it can read (the read
// transaction has failed before this), and the integrity check reads every page in use.
std::optional<Verdict> pagesFault(sqlite3* h)
{
    using Fault = Verdict::Fault;
    if (journalMode(h) == QLatin1String("wal"))
        return std::nullopt;
    const qint64 pageSize = pragmaValue(h, "PRAGMA page_size");
    const qint64 pages = pragmaValue(h, "PRAGMA page_count");
    sqlite3_file* file = nullptr;
    sqlite3_int64 size = 0;
    if (sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods
        || file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        throw Errore(Errore::Fallimento, QStringLiteral("Impossibile leggere la dimensione del file del database."));
    if (size % pageSize != 0)
        return Verdict{Fault::Damaged, QStringLiteral("%1 byte non sono un numero intero di pagine da %2 byte").arg(size).arg(pageSize)};
    if (pages * pageSize != size) {
        return Verdict{Fault::Damaged, QStringLiteral("il database conta %1 pagine, il file ne contiene %2")
                                           .arg(pages).arg(size / pageSize)};
    }
    return std::nullopt;
}

// The file read as it lies, by a connection that takes no lock and opens no journal or -wal
// beside it: it writes and makes nothing. It reads the file alone, without what a -wal or a hot
// journal would change, and half of each state while another connection writes the file (a
// checkpoint, a rollback).
Handle openAsItLies(const QString& path)
{
    const QByteArray uri = "file:" + QFile::encodeName(QFileInfo(path).absoluteFilePath()).toPercentEncoding("/")
        + "?immutable=1";
    return openFile(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, uri);
}

// The tables (and their columns) of the schema, built in model, that the database open on h
// lacks: "Tabella" for a missing table, "Tabella.Colonna" for a column of a table it holds.
QStringList missingFromSchema(sqlite3* h, sqlite3* model)
{
    QStringList missing;
    const QStringList present = names(h, "SELECT name FROM sqlite_master WHERE type = 'table'");
    const char* tablesSql = "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid";
    const char* columnsSql = "SELECT name FROM pragma_table_info(?)";
    for (const QString& table : names(model, tablesSql)) {
        if (!containsName(present, table)) {
            missing << table;
            continue;
        }
        const QStringList columns = names(h, columnsSql, table);
        for (const QString& column : names(model, columnsSql, table))
            if (!containsName(columns, column))
                missing << table + QLatin1Char('.') + column;
    }
    return missing;
}

// The verdict on the database open on h, read in one read transaction: what is judged is the
// database as the last commit left it. The file may be a database other workstations are writing:
// a commit under way is waited for (wait), not taken for damage.
Verdict judge(sqlite3* h, sqlite3* model, DatabaseWait& wait)
{
    using Fault = Verdict::Fault;
    wait.install(h);
    // Everything below reads the database in one state, the last commit's as the read began: with
    // a rollback journal no writer can change the file while the read lasts (one that holds it now
    // is waited for, and told apart from damage); in write-ahead mode writers go on, and the engine
    // shows the read none of their later commits.
    ReadTransaction read(h);
    // The file is in hand: what follows reads, and waits for nobody.
    handOver(wait.watch());
    if (std::optional<Verdict> cut = pagesFault(h))
        return *cut;
    const QStringList findings = names(h, "PRAGMA integrity_check(10)");
    // The check's findings are the engine's English: they are not quoted.
    if (findings != QStringList{QStringLiteral("ok")})
        return {Fault::Damaged, QStringLiteral("il controllo di integrità del database ha trovato difetti")};
    const QStringList missing = missingFromSchema(h, model);
    if (!missing.isEmpty())
        return {Fault::MissingTables, missing.join(QStringLiteral(", "))};
    return {};
}

// Whether the file's header marks a database in write-ahead mode.
bool writeAheadMode(const QByteArray& header)
{
    return quint8(header[19]) == 2;
}

// The verdict on the file, read under the engine's locks by a connection that writes nothing into
// it. With a rollback journal that connection only reads. A database in write-ahead mode is read
// by a connection that may write it: every reader needs a -wal and a -shm beside the file, which
// the engine makes when they are missing and removes at the close of the last connection that may
// write the file; one that only reads would leave them there. (A file this user may not write is
// read by a connection that only reads all the same, which leaves them.) When the -wal holds
// commits as the connection closes (another connection's, or a writer's that died), the close
// leaves them there, the -shm with them, and folds none into the file.
Verdict judgeFile(const QString& file, const QByteArray& header, sqlite3* model, DatabaseWait& wait)
{
    if (!writeAheadMode(header)) {
        Handle h = openFile(file, SQLITE_OPEN_READONLY);
        return judge(h.get(), model, wait);
    }
    Handle h = openFile(file, SQLITE_OPEN_READWRITE);
    // Declared after h, so that it runs before the close that it rules.
    const auto keepCommits = qScopeGuard([&] {
        if (QFileInfo(file + QStringLiteral("-wal")).size() > 0)
            sqlite3_db_config(h.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    });
    return judge(h.get(), model, wait);
}

// Whether a connection that only reads met a hot journal: a writer died in the middle of an
// update, which only a connection that may write the file can roll back.
bool hotJournal(const Errore& e)
{
    return e.codiceNativo() == SQLITE_READONLY_ROLLBACK;
}

// Whether the failure e is a hot journal, left by a writer that died, that this connection could
// not roll back: the engine could only read the file (a read-only medium, a file this user may
// not write), could not open the journal to write it, or could not write the file or delete the
// journal (a folder this user may not write). Each leaves the journal beside the file.
bool journalNotRolledBack(const Errore& e, const QString& file)
{
    switch (e.codiceNativo() & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        return QFileInfo(file + QStringLiteral("-journal")).size() > 0;
    default:
        return false;
    }
}

} // namespace

void snapshot(const QString& source, const QString& target, const Progress& progress, WaitWatch* watch,
              CopyAccess access)
{
    const QFileInfo info(source);
    if (source.isEmpty() || !info.isFile())
        throw Errore(Errore::FileNonTrovato, QStringLiteral("Impossibile trovare il file del database '%1'.").arg(source));
    // Made before the handle, so that it outlives it.
    DatabaseWait wait(waitMs());
    // Read and write, so that a hot journal of a crashed writer is rolled back before the copy
    // (SQLite falls back to reading only when the file is write-protected).
    wait.setWatch(watch);
    Handle h = openFile(info.absoluteFilePath(), SQLITE_OPEN_READWRITE);
    wait.install(h.get());
    copy(h.get(), target, progress, watch, access == CopyAccess::AsSource ? fileNamed(source) : QString());
}

// Every lock that the engine takes on a database file, held for writing through a descriptor of our
// own (Hold). Open file description locks: they conflict with the engine's POSIX locks whoever holds
// them, this process's connections too, and only the close of this descriptor lets them go.
class Hold::Lock {
    // SQLite's locks on a database file (os_unix.c): a reader takes a read lock on the pending
    // byte, then on the shared range, and lets the pending byte go; a writer takes the reserved
    // byte, then the pending byte, then the whole shared range for writing. The three lie side by
    // side past the first gigabyte of the file, where the engine reads and writes no page.
    static constexpr off_t PendingByte = 0x40000000;
    static constexpr off_t EngineLockSize = 1 + 1 + 510;

public:
    // Tried once; throws Errore: the held-file one while any connection holds any of the locks,
    // FileNonTrovato for a missing file, PermessoNegato where this user may not open it to write.
    explicit Lock(const QString& path) : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC))
    {
        if (!m_fd.isOpen()) {
            const int error = errno;
            if (error == ENOENT)
                throw Errore(Errore::FileNonTrovato, QStringLiteral("Impossibile trovare il file del database '%1'.").arg(path));
            // Locks that keep readers out are write locks, taken only on a file open to write.
            QString why = systemErrorText(error);
            if (error == EACCES) {
                const FileRights opening = openingOf(path, true);
                if (!opening.allowed)
                    why = opening.why + QStringLiteral("; può aprirlo in scrittura ") + opening.who;
            }
            throw Errore(Errore::PermessoNegato,
                         QStringLiteral("Impossibile bloccare il file del database '%1' per sostituirlo: questo utente non "
                                        "può aprirlo in scrittura (%2).")
                             .arg(path, why));
        }
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = PendingByte;
        lock.l_len = EngineLockSize;
        int rc;
        while ((rc = ::fcntl(m_fd.get(), F_OFD_SETLK, &lock)) != 0 && errno == EINTR) {
        }
        if (rc != 0) {
            const int error = errno;
            if (error == EAGAIN || error == EACCES)
                throw engineError(Errore::Fallimento, SQLITE_BUSY, {});
            throw Errore(Errore::Fallimento, QStringLiteral("Impossibile bloccare il file del database '%1': %2.")
                                                 .arg(path, systemErrorText(error)));
        }
    }
    int descriptor() const { return m_fd.get(); }

private:
    Descriptor m_fd;
};

namespace {

// Leaves the file as a database that lies whole in its own bytes, through a connection that waits
// for the others (wait) and is closed again: a hot journal rolled back by the exclusive lock that
// every write takes, a database in write-ahead mode turned to a rollback journal, its log folded
// into the file and gone with its index. Throws Errore as the engine refuses.
void settle(const QString& path, DatabaseWait& wait)
{
    Handle handle = openFile(path, SQLITE_OPEN_READWRITE);
    sqlite3* h = handle.get();
    wait.install(h);
    // Reading the header (inside BEGIN) is what tells the journal mode.
    run(h, "BEGIN EXCLUSIVE");
    const bool writeAhead = journalMode(h) == QLatin1String("wal");
    run(h, "COMMIT");
    if (!writeAhead)
        return;
    // Leaving the mode folds the log into the file, as the last connection's close does, and
    // removes it and its index; the engine allows it only to the one connection left, and refuses
    // at once, without its busy handler, while others stay.
    for (int tries = 0;; ++tries) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(h, "PRAGMA journal_mode=DELETE", -1, &stmt, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(stmt);
        const QString mode = rc == SQLITE_ROW
            ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))).toLower()
            : QString();
        sqlite3_finalize(stmt);
        if (mode == QLatin1String("delete"))
            return;
        // The engine answers with the mode it keeps when others stay.
        const bool held = rc == SQLITE_ROW || (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
        if (!held)
            throw engineError(Errore::Fallimento, h);
        if (!wait.again(tries))
            throw engineError(Errore::Fallimento, SQLITE_BUSY, {});
    }
}

// Whether the file still lies whole in its own bytes as settle left it, asked under the engine's
// locks, where no connection is in the middle of anything: in rollback-journal mode, no write-ahead
// log beside it (the engine reads one wherever it lies) and no journal of a write that died (the
// engine takes one whose first byte is 0 for none). Another program may have written between the
// two (a write that died, a change of mode).
bool stillSettled(int fd, const QString& path)
{
    char header[20];
    const ssize_t n = ::pread(fd, header, sizeof header, 0);
    if (n == ssize_t(sizeof header) && (header[18] == 2 || header[19] == 2))
        return false;
    if (QFileInfo::exists(path + QStringLiteral("-wal")))
        return false;
    QFile journal(path + QStringLiteral("-journal"));
    char first = 0;
    return !journal.open(QIODevice::ReadOnly) || journal.read(&first, 1) != 1 || first == 0;
}

struct CopyReport {
    const Progress* progress;
    qint64 size;
};

void reportCopied(qint64 copied, void* context)
{
    const auto* report = static_cast<const CopyReport*>(context);
    if (*report->progress && report->size > 0)
        (*report->progress)(double(copied) / double(report->size));
}

} // namespace

Hold::Hold(const QString& path, WaitWatch* watch)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        throw Errore(Errore::FileNonTrovato, QStringLiteral("Impossibile trovare il file del database '%1'.").arg(path));
    const QString file = info.absoluteFilePath();
    DatabaseWait wait(waitMs());
    wait.setWatch(watch);
    // Each settling may wait anew for a connection that holds the file: the whole is bounded too.
    const QDeadlineTimer whole(qint64(waitMs()) * 2);
    // The engine settles the file under its own locks, which it must let go before ours can be
    // taken; what another program did in between is seen under ours, and settled again.
    for (int tries = 0;; ++tries) {
        settle(file, wait);
        try {
            auto lock = std::make_unique<Lock>(file);
            if (stillSettled(lock->descriptor(), file)) {
                m_lock = std::move(lock);
                break;
            }
        } catch (const Errore& e) {
            if (!heldElsewhere(e))
                throw;
        }
        if (whole.hasExpired() || !wait.again(tries))
            throw engineError(Errore::Fallimento, SQLITE_BUSY, {});
    }
    handOver(watch);
}

Hold::Hold(const QString& path, AsItLies) : m_lock(std::make_unique<Lock>(QFileInfo(path).absoluteFilePath())) {}

Hold::~Hold() = default;

void Hold::copy(const QString& target, const Progress& progress)
{
    if (!m_lock)
        throw Errore(Errore::Fallimento, QStringLiteral("Il database non è più trattenuto."));
    Replacement replacement(target);
    // Read through the hold's own descriptor: nothing is opened on the held file, and what is
    // closed is the copy's.
    const Descriptor out(::open(QFile::encodeName(replacement.path()).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    struct stat held {};
    if (!out.isOpen() || ::fstat(m_lock->descriptor(), &held) != 0)
        throw Errore(Errore::Fallimento, QStringLiteral("Impossibile copiare il database in '%1': %2.")
                                             .arg(target, systemErrorText(errno)));
    const CopyReport report{&progress, qint64(held.st_size)};
    if (const int error = FileCopy::copy(m_lock->descriptor(), out.get(), held.st_size, FileCopy::Method::CopyFileRange,
                                         reportCopied, const_cast<CopyReport*>(&report))) {
        throw Errore(Errore::Fallimento, QStringLiteral("Impossibile copiare il database in '%1': %2.")
                                             .arg(target, systemErrorText(error)));
    }
    if (held.st_size == 0 && progress)
        progress(1.0);
    replacement.commit();
}

void Hold::release()
{
    m_lock.reset();
}

void snapshot(Database& db, const QString& target, const Progress& progress)
{
    if (!db.isOpen())
        throw closedConnection();
    if (db.inTransaction())
        throw Errore(Errore::Fallimento, QStringLiteral("Impossibile copiare il database durante una transazione in corso."));
    auto* h = static_cast<sqlite3*>(db.nativeHandle());
    if (!h)
        throw Errore(Errore::Fallimento, QStringLiteral("La connessione non è una connessione a un database SQLite."));
    const auto waited = qScopeGuard([&db] { db.waitEnded(); });
    copy(h, target, progress);
}

void copyAsIs(const QString& source, const QString& target)
{
    if (!QFileInfo(source).isFile())
        throw Errore(Errore::FileNonTrovato, QStringLiteral("Impossibile trovare il file del database '%1'.").arg(source));
    Replacement replacement(target);
    QFile::remove(replacement.path());
    if (!QFile::copy(source, replacement.path()))
        throw Errore(Errore::PermessoNegato, QStringLiteral("Impossibile copiare il file del database '%1'.").arg(source));
    replacement.commit();
}

namespace {

// Why this user could not open file: the system's reason, and whose file it is where it is another
// user's that this one may not read.
QString openRefusal(const QString& file, const QFile& in)
{
    QString why = fileErrorText(in);
    const QFileInfo info(file);
    if (systemErrorIn(in.errorString()) == EACCES && info.exists() && info.ownerId() != ::geteuid())
        why += QStringLiteral(": il file è dell'utente %1, e solo lui o l'amministratore del sistema può renderlo "
                              "leggibile")
                   .arg(userName(info.ownerId()));
    return why;
}

// Appends the bytes of source, as they lie, to out; progress goes from from to from + share.
void appendFile(const QString& source, ReplacementFile& out, const Progress& progress, double from, double share)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Errore(Errore::PermessoNegato, QStringLiteral("Impossibile leggere %1 (%2).").arg(source, openRefusal(source, in)));
    const qint64 size = in.size();
    QByteArray buffer(BytesPerStep, Qt::Uninitialized);
    for (qint64 done = 0;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            throw Errore(Errore::ErroreIO, QStringLiteral("Impossibile leggere %1 (%2).").arg(source, fileErrorText(in)));
        if (n == 0)
            break;
        if (!out.write(buffer.constData(), n))
            throw Errore(Errore::PermessoNegato, out.errorString());
        done += n;
        if (progress && size > 0)
            progress(from + share * qMin(1.0, double(done) / double(size)));
    }
}

// Puts file at name, where no file stands (ReplacementFile::commitNew). Throws Errore.
void placeNew(ReplacementFile& file, const QString& name)
{
    const ReplacementFile::Failure placed = file.commitNew();
    if (placed == ReplacementFile::Failure::Taken)
        throw Errore(Errore::PermessoNegato, QStringLiteral("Il file '%1' esiste già.").arg(name));
    if (placed != ReplacementFile::Failure::None)
        throw Errore(Errore::PermessoNegato, file.errorString());
}

// What lies beside a database file and belongs to it: its rollback journal, its write-ahead log and
// the log's index.
const char* const kBelonging[] = {"-journal", "-wal", "-shm"};

} // namespace

void replaceKeeping(const QString& named, const QString& replacement, const QString& kept, const Progress& progress)
{
    const QString database = fileNamed(named);
    for (const QString& file : {database, replacement}) {
        if (!QFileInfo(file).isFile())
            throw Errore(Errore::FileNonTrovato, QStringLiteral("Impossibile trovare il file '%1'.").arg(file));
    }
    // The workstations' lock keeps this program's workstations out, not another program (a tool
    // of the engine's, an older version) that reads or writes the file: a write under way, or one
    // begun while the file is copied, would go on into the file that the rename takes away, and be
    // lost. The engine's locks keep every connection out from here to the rename, whatever the
    // file holds: a damaged file too.
    const Hold held(database, Hold::AsItLies{});
    // Both are made, with the database's group, before anything is copied: a user who cannot give
    // it is refused with nothing done.
    ReplacementFile keeping(kept, QStringLiteral(".conserva-"));
    ReplacementFile putBack(database, QStringLiteral(".ripristino-"));
    for (ReplacementFile* file : {&keeping, &putBack}) {
        if (!file->isValid() || !file->takeAccessOf(database))
            throw Errore(Errore::PermessoNegato, file->errorString());
    }
    appendFile(database, keeping, progress, 0.0, 0.5);
    appendFile(replacement, putBack, progress, 0.5, 0.5);
    placeNew(keeping, kept);

    // From here a failure takes back what was done: the files beside the database return to it,
    // and the kept copy, which nothing has replaced, goes.
    QStringList moved;
    const auto undo = [&] {
        for (const QString& suffix : std::as_const(moved))
            std::rename(QFile::encodeName(kept + suffix).constData(), QFile::encodeName(database + suffix).constData());
        QFile::remove(kept);
    };
    for (const char* belonging : kBelonging) {
        const QString suffix = QLatin1String(belonging);
        if (!QFileInfo::exists(database + suffix))
            continue;
        int error = QFileInfo::exists(kept + suffix) ? EEXIST : 0;
        if (!error
            && std::rename(QFile::encodeName(database + suffix).constData(), QFile::encodeName(kept + suffix).constData())
                != 0)
            error = errno;
        if (error) {
            undo();
            throw Errore(Errore::PermessoNegato, QStringLiteral("Impossibile spostare '%1' accanto a '%2': %3.")
                                                     .arg(database + suffix, kept, systemErrorText(error)));
        }
        moved << suffix;
    }
    if (putBack.commit() != ReplacementFile::Failure::None) {
        const QString why = putBack.errorString();
        undo();
        throw Errore(Errore::PermessoNegato, why);
    }
}

void putInPlace(const QString& named, const QString& replacement, const Progress& progress)
{
    const QString database = fileNamed(named);
    if (!QFileInfo(replacement).isFile())
        throw Errore(Errore::FileNonTrovato, QStringLiteral("Impossibile trovare il file '%1'.").arg(replacement));
    ReplacementFile putBack(database, QStringLiteral(".ripristino-"));
    if (!putBack.isValid() || !putBack.takeAccessOf(replacement))
        throw Errore(Errore::PermessoNegato, putBack.errorString());
    appendFile(replacement, putBack, progress, 0.0, 1.0);
    placeNew(putBack, database);
}

QString fileNamed(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QByteArray name = QFile::encodeName(absolute);
    if (char* real = ::realpath(name.constData(), nullptr)) {
        const QString named = QFile::decodeName(real);
        std::free(real);
        return named;
    }
    const int error = errno;
    struct stat link {};
    const bool isLink = ::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode);
    if (error == ENOENT && !isLink)
        return absolute;
    if (error == ELOOP) {
        throw Errore(Errore::FileNonTrovato,
                     QStringLiteral("Il percorso '%1' passa per collegamenti simbolici che rimandano l'uno all'altro senza "
                                    "fine: non indica nessun file.")
                         .arg(absolute));
    }
    if (error == ENOENT) {
        throw Errore(Errore::FileNonTrovato,
                     QStringLiteral("Il file '%1' è un collegamento simbolico a '%2', dove non c'è nessun file.")
                         .arg(absolute, QFile::symLinkTarget(absolute)));
    }
    throw Errore(Errore::PermessoNegato,
                 QStringLiteral("Impossibile raggiungere il file indicato da '%1': %2.").arg(absolute, systemErrorText(error)));
}

QString fileNamedOrAsIs(const QString& path)
{
    try {
        return fileNamed(path);
    } catch (const Errore&) {
        return path;
    }
}

std::optional<qint64> headerUserVersion(const QString& file, QString* whyNot)
{
    if (whyNot)
        whyNot->clear();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (whyNot)
            *whyNot = fileErrorText(f);
        return std::nullopt;
    }
    // The counter is the 4 bytes from 60, big-endian, of the 100 of the header.
    const QByteArray header = f.read(64);
    static const QByteArray magic("SQLite format 3\0", 16);
    if (header.size() < 64 || !header.startsWith(magic))
        return std::nullopt;
    quint32 value = 0;
    for (int i = 60; i < 64; ++i)
        value = (value << 8) | static_cast<quint8>(header.at(i));
    return static_cast<qint32>(value);
}

namespace {

// 0 when this user may access path as mode asks (access(2)'s R_OK, W_OK, X_OK), else the
// system's error number. The effective rights count, as for an open: the thread's own.
int accessError(const QString& path, int mode)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0 ? 0 : errno;
}

// A file beside the database that another user's program left (its journal, its -wal or -shm) and
// that stands in this user's way: one this user may not open to write, or a journal that this user
// may not remove (every write ends by removing it: in a folder with the sticky bit only its owner,
// the folder's owner and the administrator may). The database is whole and nothing else is to be
// chosen for it: the file is Unreadable, in words that name the file, its owner, why this user may
// not and who may. None where the file is this user's own, is gone, or stands in nobody's way.
std::optional<Verdict> leftByAnotherUser(const QString& path, bool isJournal)
{
    struct stat beside {};
    if (::lstat(QFile::encodeName(path).constData(), &beside) != 0 || beside.st_uid == ::geteuid())
        return std::nullopt;
    const FileRights opening = openingOf(path, true);
    const FileRights removal = isJournal ? removalOf(path) : FileRights{};
    if (opening.allowed && removal.allowed)
        return std::nullopt;
    const QString what = isJournal ? QStringLiteral("il file '%1' di una scrittura interrotta, dell'utente %2,").arg(path, userName(beside.st_uid))
                                   : QStringLiteral("il file '%1', dell'utente %2,").arg(path, userName(beside.st_uid));
    QString detail = !opening.allowed
        ? QStringLiteral("accanto alla base dati c'è %1 che questa postazione non può aprire: %2. ").arg(what, opening.why)
        : QStringLiteral("accanto alla base dati c'è %1 che questa postazione non può eliminare: %2. ").arg(what, removal.why);
    if (!isJournal)
        return Verdict{Verdict::Fault::Unreadable, detail + QStringLiteral("Può aprirlo ") + opening.who, true};
    detail += QStringLiteral("Finché resta, nessuna scrittura nella base dati può concludersi. ");
    // An empty journal holds nothing to roll back: whoever may remove it may. One that holds the
    // pages of the interrupted write goes through the program, which rolls the write back first:
    // removed by hand it would leave the database half written.
    if (beside.st_size == 0)
        return Verdict{Verdict::Fault::Unreadable, detail + QStringLiteral("Il file è vuoto: può eliminarlo ") + removal.who, true};
    const QString who = !opening.allowed ? opening.who : removal.who;
    return Verdict{Verdict::Fault::Unreadable,
                   detail + QStringLiteral("Può eliminarlo, avviando il programma, ") + who
                       + QStringLiteral(": il programma riporta prima la base dati com'era prima della scrittura "
                                        "interrotta. Il file non va eliminato a mano"),
                   true};
}

// The file as the engine finds it through a handle of its own that takes no lock: the SQLite
// library keeps the descriptors of a file that the process's connections hold locks on, so that
// closing this handle drops none of them (a descriptor of ours would).
class EngineView {
public:
    explicit EngineView(const QString& path)
    {
        try {
            m_handle = openFile(path, SQLITE_OPEN_READONLY);
        } catch (const Errore&) {
            return;
        }
        if (sqlite3_file_control(m_handle.get(), "main", SQLITE_FCNTL_FILE_POINTER, &m_file) != SQLITE_OK || !m_file
            || !m_file->pMethods)
            m_file = nullptr;
    }

    // The header's mode, read without a lock: write-ahead, rollback journal, or unknown (the file
    // could not be read).
    std::optional<bool> writeAhead() const
    {
        char header[100] = {};
        if (!m_file || m_file->pMethods->xRead(m_file, header, sizeof header, 0) != SQLITE_OK)
            return std::nullopt;
        return writeAheadMode(QByteArray(header, sizeof header));
    }

    // Whether a connection is in the middle of a write with a rollback journal: it holds the lock
    // that a writer takes before it makes its journal, and keeps until the journal is gone.
    bool writing() const
    {
        int reserved = 0;
        return m_file && m_file->pMethods->xCheckReservedLock(m_file, &reserved) == SQLITE_OK && reserved != 0;
    }

private:
    Handle m_handle;
    sqlite3_file* m_file = nullptr;
};

// The verdict on what the file holds, before the question whether it can be written here.
Verdict judgeContents(const QString& file, const QStringList& schemaStatements, WaitWatch* watch)
{
    using Fault = Verdict::Fault;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {Fault::Unreadable, fileErrorText(f)};
    const QByteArray header = f.read(100);
    f.close();
    static const QByteArray magic("SQLite format 3\0", 16);
    if (header.size() < 100 || !header.startsWith(magic))
        return {Fault::NotADatabase, QStringLiteral("il file non inizia con l'intestazione di un database SQLite")};

    // Made before the handles, so that it outlives them. On the windows' thread the check shows
    // the busy pointer from its first wait to the verdict.
    DatabaseWait wait(waitMs());
    wait.setWatch(watch);
    try {
        Handle model = openFile(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE);
        for (const QString& statement : schemaStatements)
            run(model.get(), statement.toUtf8().constData());
        // Nothing is written into the file (judgeFile): it may be another program's, which this one
        // has no business writing.
        try {
            return judgeFile(file, header, model.get(), wait);
        } catch (const Errore& e) {
            if (!hotJournal(e))
                throw;
        }
        // A writer died in the middle of an update. Whose file it is shows in the tables that the
        // file holds as it lies: an update leaves the tables it did not make as they were, and the
        // program's own updates make or drop no table of the schema. Another program's file is
        // left to that program's next open, journal and all.
        QStringList missing;
        try {
            Handle h = openAsItLies(file);
            missing = missingFromSchema(h.get(), model.get());
        } catch (const Errore&) {
            // The update left the schema itself half written (a table made): the file tells
            // nothing until it is rolled back.
        }
        if (!missing.isEmpty())
            return {Fault::MissingTables, missing.join(QStringLiteral(", "))};
        // The journal is rolled back as any open rolls it back, by a connection that may write
        // the file (SQLite falls back to reading only when the file is write-protected), and the
        // database judged as it then is.
        Handle h = openFile(file, SQLITE_OPEN_READWRITE);
        return judge(h.get(), model.get(), wait);
    } catch (const Errore& e) {
        if (heldElsewhere(e))
            return {Fault::InUse, e.descrizione()};
        if (journalNotRolledBack(e, file)) {
            // Another user's journal that this user may not open or remove is told as such: what
            // stands in the way is that file, not the database.
            if (std::optional<Verdict> left = leftByAnotherUser(file + QStringLiteral("-journal"), true))
                return *left;
            return {Fault::NotRolledBack, e.descrizione()};
        }
        // Every reader of a database in write-ahead mode needs a -wal and a -shm beside it. Where
        // they are missing and the folder may not be written, the engine cannot make them: it
        // says so for a folder this user may not write, and only that it cannot open them on a
        // read-only medium. Either tells nothing of the database.
        const int engineCode = e.codiceNativo();
        if (writeAheadMode(header)
            && (engineCode == SQLITE_READONLY_DIRECTORY || (engineCode & 0xff) == SQLITE_CANTOPEN)) {
            const Verdict where = checkWritable(file);
            if (!where.ok())
                return where;
            if (engineCode == SQLITE_READONLY_DIRECTORY) {
                return {Fault::Unreadable, QStringLiteral("nella sua cartella non si possono creare i file -wal e -shm, "
                                                          "senza i quali un database in modalità WAL non si legge")};
            }
        }
        return {Fault::Damaged, e.descrizione()};
    }
}

} // namespace

Verdict check(const QString& named, const QStringList& schemaStatements, WaitWatch* watch)
{
    // Judged where the engine opens it: the file a symbolic link names, whose folder the engine
    // writes and beside which its journal and log lie. A name that names none is judged as it is
    // (it cannot be read).
    const QString file = fileNamedOrAsIs(named);
    const Verdict contents = judgeContents(file, schemaStatements, watch);
    return contents.ok() ? checkWritable(file) : contents;
}

Verdict checkWritable(const QString& named)
{
    using Fault = Verdict::Fault;
    const QFileInfo info(fileNamedOrAsIs(named));
    const QString folder = info.absolutePath();
    if (const int error = accessError(folder, W_OK | X_OK)) {
        return {Fault::NotWritable,
                QStringLiteral("la cartella '%1' non si può scrivere (%2)").arg(folder, systemErrorText(error))};
    }
    const QString path = info.absoluteFilePath();
    const auto notWritable = [](const QString& written, int error) {
        return Verdict{Fault::NotWritable,
                       QStringLiteral("il file '%1' non si può scrivere (%2)").arg(written, systemErrorText(error))};
    };
    if (const int error = accessError(path, R_OK | W_OK))
        return notWritable(path, error);
    // The files beside it that a connection opens to write, as its journal mode asks: with a
    // rollback journal the journal (a -shm without a -wal is a leftover of another mode, which no
    // connection opens); in write-ahead mode the -wal and the -shm, and so where a -wal lies
    // beside a file in the other mode, which the engine then reads. A file whose header cannot be
    // read here needs all of them.
    const QString journal = path + QStringLiteral("-journal");
    const QString wal = path + QStringLiteral("-wal");
    const EngineView engine(path);
    const std::optional<bool> writeAhead = engine.writeAhead();
    QStringList beside;
    if (!writeAhead.value_or(false))
        beside << journal;
    if (writeAhead.value_or(true) || QFileInfo::exists(wal))
        beside << wal << path + QStringLiteral("-shm");
    for (const QString& written : std::as_const(beside)) {
        if (!QFileInfo::exists(written))
            continue;
        const int error = accessError(written, R_OK | W_OK);
        // The journal of a write under way is its writer's: made by another workstation's user,
        // this one may not write it, and it goes once that write ends.
        if (written == journal && engine.writing()) {
            if (!error)
                continue;
            return {Fault::InUse,
                    QStringLiteral("un'altra postazione sta scrivendo nel database (il file '%1' è suo)").arg(journal)};
        }
        // Left by another user's program, which died in the middle of a write: where this user may
        // not open it, or (a journal) remove it, nothing can be stored until its owner, or who may,
        // starts the program. Gone meanwhile with the write it belonged to, it is no matter.
        if (std::optional<Verdict> left = leftByAnotherUser(written, written == journal))
            return *left;
        if (!error || (written == journal && !QFileInfo::exists(journal)))
            continue;
        return notWritable(written, error);
    }
    // A lock file that is there is opened as it is (DatabaseLock), for reading at least; a missing
    // one is made in the folder, which may be written.
    const QString lock = DatabaseLock::lockFilePath(path);
    if (QFileInfo::exists(lock)) {
        if (const int error = accessError(lock, R_OK)) {
            const QString anotherUsers = DatabaseLock::closedByAnotherUser(lock);
            if (!anotherUsers.isEmpty())
                return {Fault::Unreadable, anotherUsers, true};
            // Given its access meanwhile: another user's start had just made it.
            if (const int still = accessError(lock, R_OK)) {
                return {Fault::NotWritable,
                        QStringLiteral("il file di blocco '%1' non si può aprire (%2)").arg(lock, systemErrorText(still))};
            }
        }
    }
    return {};
}

int waitMs()
{
    return heldWait.load();
}

void setWaitMs(int milliseconds)
{
    heldWait.store(milliseconds);
}

} // namespace platform::DatabaseFile
