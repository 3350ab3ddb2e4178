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
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace platform::DatabaseFile {

using namespace detail;

namespace {

// Read between two progress reports; all of it inside the one read transaction.
constexpr int BytesPerStep = 1024 * 1024;
constexpr int PagesPerStep = 256;

// A failure of the copy's own file, in the system's words.
Errore writeFailure(qint64 number, const QFile& out)
{
    return Errore(number, QStringLiteral("Impossibile scrivere la copia della base dati '%1': %2.")
                              .arg(out.fileName(), fileErrorText(out)));
}
// The kernel copy's thread and the thread that waits for it: the file the thread opened, the bytes
// copied so far, its end, and the waiter's word to stop.
class KernelCopy {
public:
    // Set by the waiter; the thread stops after the step it is in.
    void stop()
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    // The thread's end: opened names the file it copied (the device and inode), error is 0 when
    // the whole size was copied.
    void end(dev_t device, ino_t inode, int error)
    {
        const std::lock_guard lock(m_mutex);
        m_device = device;
        m_inode = inode;
        m_error = error;
        m_ended = true;
        m_changed.notify_all();
    }
    // A step copied; false once the waiter asked to stop.
    bool copied(qint64 bytes)
    {
        const std::lock_guard lock(m_mutex);
        m_copied = bytes;
        m_changed.notify_all();
        return !m_stop;
    }
    // Waits for the next step or the end: the bytes copied so far, nullopt at the end.
    std::optional<qint64> next(qint64 reported)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_ended || m_copied != reported; });
        if (m_copied != reported)
            return m_copied;
        return std::nullopt;
    }
    bool whole() const { return m_ended && m_error == 0; }
    bool names(const struct stat& file) const { return file.st_dev == m_device && file.st_ino == m_inode; }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_copied = 0;
    bool m_stop = false;
    bool m_ended = false;
    int m_error = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

struct Stopped {};

void tellCopied(qint64 copied, void* context)
{
    if (!static_cast<KernelCopy*>(context)->copied(copied))
        throw Stopped{};
}

// The copy thread's whole life. It first takes a descriptor table of its own: a POSIX lock belongs
// to the descriptor table of the thread that took it, and closing a descriptor drops the locks of
// its own table only. So the descriptor of the database file that this thread opens and closes
// drops none of the locks that the program's connections hold on the file (the SHARED lock of this
// copy's read transaction, the window's connection while the archive copies on a worker thread, a
// statement left stepping), which SQLite would go on believing held. A thread, unlike a child
// process, cannot outlive the program, nor hold after it what the program held (the workstations'
// lock file's flock).
void copyOnOwnTable(const QByteArray& path, int target, qint64 size, KernelCopy* state)
{
    if (::unshare(CLONE_FILES) != 0) {
        state->end(0, 0, errno);
        return;
    }
    const Descriptor source(::open(path.constData(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!source.isOpen() || ::fstat(source.get(), &info) != 0) {
        state->end(0, 0, errno);
        return;
    }
    int error = 0;
    try {
        error = FileCopy::copy(source.get(), target, size, FileCopy::Method::CopyFileRange, tellCopied, state);
    } catch (const Stopped&) {
        error = ECANCELED;
    }
    state->end(info.st_dev, info.st_ino, error);
}

// With a rollback journal the file itself is the database while the read transaction holds it,
// and its bytes are copied inside the kernel, as cp copies. That needs a descriptor of the file
// other than SQLite's, opened and closed on a thread with a descriptor table of its own (see
// copyOnOwnTable), which starts inside the read transaction and is waited for before it ends, also
// when the progress report throws, so other workstations cannot write for as long as it reads. It
// opens the file by the connection's path, so the copy counts only when that path still names the
// connection's file and the thread's (a database renamed or replaced meanwhile would otherwise be
// copied unprotected, or be the wrong one). False when the kernel copy cannot be made (no such
// file, no table of its own); the caller then reads the file through SQLite's own handle.
bool copyInKernel(sqlite3* source, sqlite3_int64 size, const QString& target, const Progress& progress)
{
    const char* path = sqlite3_db_filename(source, "main");
    if (!path || !*path)
        return false;
    const Descriptor out(::open(QFile::encodeName(target).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (!out.isOpen())
        return false;
    KernelCopy state;
    std::thread copying;
    try {
        copying = std::thread(copyOnOwnTable, QByteArray(path), out.get(), qint64(size), &state);
    } catch (const std::system_error&) {
        return false;
    }
    const auto joined = qScopeGuard([&] {
        state.stop();
        copying.join();
    });
    for (qint64 reported = 0; const std::optional<qint64> copied = state.next(reported);) {
        reported = *copied;
        if (progress && size > 0)
            progress(double(reported) / double(size));
    }
    if (!state.whole())
        return false;
    // The path names the connection's file and the thread's at once (short of a file renamed away
    // and back between the two questions).
    int moved = 1;
    struct stat now;
    return sqlite3_file_control(source, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && !moved
        && ::stat(path, &now) == 0 && state.names(now);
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
            throw Errore(Errore::Fallimento, QStringLiteral("Impossibile leggere il file della base dati."));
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
        throw Errore(Errore::Fallimento, QStringLiteral("La base dati non ha un file da copiare."));
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        throw Errore(Errore::Fallimento, QStringLiteral("Impossibile leggere la dimensione del file della base dati."));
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
        throw Errore(Errore::Fallimento, QStringLiteral("Copia della base dati non riuscita: %1").arg(engineErrorText(rc)), rc);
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
        throw Errore(Errore::FileNonTrovato, QStringLiteral("Impossibile trovare il file della base dati '%1'.").arg(source));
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
        throw Errore(Errore::Fallimento, QStringLiteral("Impossibile copiare la base dati durante una transazione in corso."));
    auto* h = static_cast<sqlite3*>(db.nativeHandle());
    if (!h)
        throw Errore(Errore::Fallimento, QStringLiteral("La connessione non è una connessione a una base dati SQLite."));
    const auto waited = qScopeGuard([&db] { db.waitEnded(); });
    copy(h, target, progress);
}

void copyAsIs(const QString& source, const QString& target)
{
    if (!QFileInfo(source).isFile())
        throw Errore(Errore::FileNonTrovato, QStringLiteral("Impossibile trovare il file della base dati '%1'.").arg(source));
    Replacement replacement(target);
    QFile::remove(replacement.path());
    if (!QFile::copy(source, replacement.path()))
        throw Errore(Errore::PermessoNegato, QStringLiteral("Impossibile copiare il file della base dati '%1'.").arg(source));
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
