// The copies of a database file: consistent ones of a file in use, its bytes as they lie, and a
// copy put in the database's place.

#include "platform/DatabaseFile.h"
#include "platform/DatabaseFileImpl.h"

#include "platform/Database.h"
#include "platform/DatabaseError.h"
#include "platform/DatabaseWait.h"
#include "platform/Descriptor.h"
#include "platform/Errore.h"
#include "platform/FileCopy.h"
#include "platform/FilePermissions.h"
#include "platform/ReplacementFile.h"
#include "platform/SystemError.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform::DatabaseFile {

using namespace detail;

namespace {

// Read between two progress reports; all of it inside the one read transaction.
constexpr int BytesPerStep = 1024 * 1024;
constexpr int PagesPerStep = 256;

// A failure of the copy's own file, in the system's words.
Errore writeFailure(qint64 number, const QFile& out)
{
    return Errore(number, QStringLiteral("Impossibile scrivere la copia del database '%1': %2.")
                              .arg(out.fileName(), fileErrorText(out)));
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

void replaceKeeping(const QString& named, const QString& replacement, const QString& kept, const Progress& progress,
                    const std::function<void()>& whenHeld)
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
    if (whenHeld)
        whenHeld();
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

} // namespace platform::DatabaseFile
