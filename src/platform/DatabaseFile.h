#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace platform {

class Database;
class DatabaseWait;
class WaitWatch;

// Whole database files: consistent copies of a file other connections keep using, and the proof
// that a file is a whole database of a given schema before it takes the place of one.
// The copies are made in DatabaseCopy.cpp, the hold in DatabaseHold.cpp, the check in
// DatabaseCheck.cpp, the file a path names in DatabasePath.cpp.
namespace DatabaseFile {

// Called with the fraction done (0 to 1) on the thread that copies.
using Progress = std::function<void(double)>;

// Writes a consistent copy of the database file source to target while other connections (of
// this process or of other workstations) go on reading and writing it: the copy is made inside
// one read transaction, so it is the database as the last committed transaction left it, never a
// mix of before and after. With a rollback journal the file's bytes are copied under that
// transaction inside the kernel, by a short-lived child process (as fast as cp); in write-ahead
// mode SQLite's backup interface copies the pages. Writers wait for the copy (their busy timeout)
// and the copy waits for a writer's commit. A hot journal left by a crashed writer is rolled back
// first. The copy is written beside target and renamed over it only when whole, and is readable
// by its owner only. A writer that holds the file is waited for as long as waitMs(); past that
// the Errore is one that heldElsewhere() (DatabaseError.h) tells. Throws Errore (FileNonTrovato
// when source is missing, Fallimento otherwise); target is then as it was. A watch, when given,
// hears of the wait and may end it early (WaitWatch, DatabaseWait.h), and the copy hands it over
// once its read transaction holds the file, before target is touched: a wait given up until then
// fails as a wait that ran out.
// With CopyAccess::AsSource the copy is open to whoever may open source instead (the permission
// bits and group of the file it names, a symbolic link followed, DatabaseAccess in
// FilePermissions.h): a copy beside a shared database that
// another workstation's user reads or puts back in its place. A user who cannot give it the
// source's group is refused (PermessoNegato, saying why) before anything is copied.
enum class CopyAccess { OwnerOnly, AsSource };
void snapshot(const QString& source, const QString& target, const Progress& progress = {},
              WaitWatch* watch = nullptr, CopyAccess access = CopyAccess::OwnerOnly);

// The same from a connection that is open: it stays open, in its mode, and other workstations
// stay connected. Throws Errore when the connection is closed or inside a transaction (its
// uncommitted changes are no state of the database to copy).
void snapshot(Database& db, const QString& target, const Progress& progress = {});

// Copies the file's bytes as they are, through a file beside target renamed over it when whole,
// readable by its owner only: for a file no connection may be writing (held exclusively) that may
// be no readable database at all, a damaged one kept for what can be saved from it. Throws Errore.
void copyAsIs(const QString& source, const QString& target);

// Puts a copy of the file replacement in the place of database, keeping database first: its
// bytes as they lie (a damaged database keeps what a recovery can still read of it) go to kept, a
// name beside it where no file stands, and the journal, write-ahead log and index that lie beside
// database go with them under kept's name (they belong to it: a journal played into the copy at
// its first opening would mix two databases). Then replacement's bytes, written beside database,
// are renamed over it in one step: at every moment either file stands there. The kept file and the
// copy take database's access (its permission bits and group, DatabaseAccess in
// FilePermissions.h) whatever the umask, so that whoever could open database still can, and open
// its kept file; a user who cannot give them its group is refused before anything is copied.
// A database named through a symbolic link is the file the link names (fileNamed): that file is
// replaced, the link stays, and kept is to be named beside that file. For a database that nothing
// may be using meanwhile: the caller holds the workstations' lock alone (DatabaseLock), so that no
// connection of this process is open on it either; another program's connections, which that lock
// does not keep out, are kept out by the engine's own locks, held from before the first byte is
// copied until the rename (Hold): a connection of any program that holds the file (a reader, a
// writer, a connection in write-ahead mode) refuses it with the Errore of a held file
// (heldElsewhere), at once, and one that would begin meanwhile is refused until the copy stands.
// replacement stays where it is. Throws Errore (PermessoNegato saying why, naming the file and its
// owner where this user may not read it or open it to write; FileNonTrovato for a link to nothing
// or a loop of links); database and the files beside it are then as they were, and nothing is
// left at kept.
// whenHeld, when given, is called once the file is held and before anything is copied: the moment
// at which the caller judges, with no write of any program able to begin, whether the file is still
// the one it means to replace. What it throws leaves everything as it was.
void replaceKeeping(const QString& database, const QString& replacement, const QString& kept,
                    const Progress& progress = {}, const std::function<void()>& whenHeld = {});

// Puts a copy of replacement at database, where no file stands: written beside and placed without
// replacing anything (ReplacementFile::commitNew), with replacement's access (its permission bits
// and group, as a safety copy carries the database's), a user who cannot give that group refused
// before anything is copied. A symbolic link to nothing at database is refused (fileNamed): the
// file it names may lie on a medium that is not there now. replacement stays where it is. Throws
// Errore (PermessoNegato saying why, FileNonTrovato for a link to nothing); a file that appeared at
// database meanwhile stays as it is, and nothing is left there.
void putInPlace(const QString& database, const QString& replacement, const Progress& progress = {});

// The file that path names, as an absolute path: every symbolic link followed, in the path's
// folders as at its end, a relative link from the folder it lies in. That is the file the engine
// opens for a database named so, and the one that whatever replaces the database or lies beside it
// acts on, so that workstations naming the link and workstations naming the file share one
// database. A path where nothing stands, and that is no link, is given back as it is (absolute),
// unless a folder on its way is a link to nothing. Throws Errore, in words that name the link:
// FileNonTrovato for a link to nothing (the path's own or a folder's on the way) or a loop of
// links, PermessoNegato for a folder on the way that this user may not pass (with the system's
// reason).
QString fileNamed(const QString& path);
// The same where a name that leads nowhere is no error to the caller (a lock, a check that then
// finds nothing to read): path as it is where fileNamed throws.
QString fileNamedOrAsIs(const QString& path);

// The update counter (PRAGMA user_version) that the header of a database file holds, read from its
// bytes as they lie, without the engine: a damaged file whose header is whole still tells it. None
// for a file that cannot be read (why in whyNot, the system's reason), or that does not begin with
// an SQLite header (a file cut before the counter, another kind of file: whyNot then empty).
std::optional<qint64> headerUserVersion(const QString& file, QString* whyNot = nullptr);

// The database file held for work that replaces it: every lock that the engine takes on the file
// (the bytes that SQLite locks past its first gigabyte) held for writing, by a descriptor of this
// object's own, so that while it lives no connection of any program, this one's included, reads or
// writes the file, in either journal mode: its copy is whole, and nobody's write is under way or can
// begin when it is renamed over (one that tries meanwhile is refused as busy, and a connection that
// opened the file before the rename is refused its next write by the engine, the file moved). The
// locks are the open file description's (F_OFD_SETLK), not the process's: no close of another
// descriptor of the file in this process drops them (a close drops every POSIX lock the process
// holds on a file, the engine's own among them), so the hold survives a copy of the file that opens
// and closes it; nor does a hold refused close its descriptor (it is kept for the next hold of the
// file), which would drop the locks of this process's connections. The hold can move between
// threads, used by one at a time.
class Hold {
public:
    // Holds the file once it lies whole in its own bytes: a hot journal that a writer left when it
    // died is rolled back first, as every open rolls it back (never deleting it), and a database in
    // write-ahead mode has its log folded into the file and is turned to a rollback journal (which
    // needs every other connection to it gone), so that nothing beside the file holds a part of it.
    // Waits for other connections as snapshot waits (waitMs(); the watch, which hears only of this
    // wait, is handed over once the file is held, and is no longer used once the constructor
    // returns). Throws Errore as snapshot does: heldElsewhere() when another connection held the
    // file past the wait or the wait was given up before its hand-over, Fallimento with the
    // engine's code for a file that is no database.
    explicit Hold(const QString& path, WaitWatch* watch = nullptr);
    // Holds the file as it lies, without the engine: a file too damaged for the engine to open
    // (its first page unreadable) is held all the same, its journal or log left as they are. Tried
    // once: heldElsewhere() while another connection holds it; PermessoNegato (why) where this
    // user may not open it to write.
    struct AsItLies {};
    Hold(const QString& path, AsItLies);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    // Writes a copy of the held file's bytes to target, beside it and renamed over it when whole,
    // readable by its owner only. Throws Errore; target is then as it was.
    void copy(const QString& target, const Progress& progress = {});
    // Lets the file go (nothing was written through the hold).
    void release();

private:
    class Lock;
    std::unique_ptr<Lock> m_lock;
};

struct Verdict {
    enum class Fault {
        None,
        Unreadable,      // the file cannot be read: missing, a folder, not readable by this user, or
                         // its lock file another user's that this one may not open
        InUse,           // another connection holds the file (a write under way) for longer than the wait
        NotADatabase,    // no SQLite header: empty, another kind of file
        Damaged,         // cut short, or the engine's integrity check fails
        MissingTables,   // a database, but not of this schema
        NotRolledBack,   // a writer died mid-update and its journal cannot be rolled back from here
        NotWritable,     // this user cannot write or lock it where it lies: the file, its folder or a
                         // file beside it may not be written (permissions, a read-only medium)
    };
    Fault fault = Fault::None;
    // Italian, for messages: why the file cannot be read or is damaged; the missing names; what
    // cannot be written, named by its path, and why
    QString detail;
    // Unreadable only: the database itself reads, and what keeps it from this workstation is a
    // file beside it that another user's program left (its journal, -wal, -shm or lock file), which
    // detail names.
    bool besideIt = false;
    bool ok() const { return fault == Fault::None; }
    // The file could not be read now (held, not readable, or waiting for a rollback that only a
    // connection that may write it can make): it may well be a whole database, so it is no reason
    // to choose another.
    bool unread() const
    {
        return fault == Fault::Unreadable || fault == Fault::InUse || fault == Fault::NotRolledBack;
    }
};

// Whether file is a whole SQLite database that holds every table of the schema, each with every
// column the schema gives it (names without regard to case; more tables or columns are fine).
// A file named through a symbolic link is judged where the engine opens it: the file the link
// names, its folder and the files beside it (as checkWritable does).
// schemaStatements are the statements that build the schema (CREATE TABLE, CREATE VIEW ...); they
// run on an empty database in memory. The file is read inside one read transaction, under the
// engine's locks: what is judged is the database as the last commit left it, a write-ahead log's
// committed frames included, whatever other connections write meanwhile. A file that another
// connection holds (a write under way with a rollback journal) is waited for as long as
// waitMs(), then it is InUse, never Damaged.
// Nothing is written into the file, its -wal or its journal, with one exception below. A database
// in write-ahead mode is read as every reader reads one, with a -wal and a -shm beside it: where
// they are missing the check makes them and removes them as it ends, unless another connection
// has opened the file meanwhile (they are then its) or this user may not write the file. A -wal
// that holds commits stays as it is, none of them folded into the file. Where they cannot be made
// (a folder this user may not write, a read-only medium) the file is NotWritable (below).
// The exception: a hot journal that a writer left when it died (a power cut, a killed program)
// is rolled back first, as every open rolls it back, and the database judged as it then is; where
// it cannot be rolled back (a read-only medium, a file or folder this user may not write) the
// file is NotRolledBack, never Damaged: nothing can be told of the database until the update is
// rolled back. A file whose tables, as the dead writer left them, are not the schema's is another
// program's: it keeps its journal (MissingTables). One whose update left the schema itself half
// written cannot tell whose it is before the rollback, and is rolled back.
// A whole database of the schema is then NotWritable (or InUse) where checkWritable finds it so: a
// connection could read it but never store into it (or not until another one's write ends). So is one in write-ahead mode that cannot be read for
// want of a -wal and a -shm that its folder does not let anybody make (a read-only medium, a folder
// this user may not write).
// A watch, when given, hears of the wait for a held file and may end it early (WaitWatch,
// DatabaseWait.h): the file is then InUse, as at the end of the wait. The check hands it over as
// soon as its read transaction holds the file, before it reads the database: the long read that
// follows waits for nobody, and a wait given up until then makes the file InUse.
Verdict check(const QString& file, const QStringList& schemaStatements, WaitWatch* watch = nullptr);

// Whether this user can write the database file and lock it where it lies, as every connection
// that stores into it must: the file itself, its folder (where the engine makes its journal and the
// connection its lock file, DatabaseLock), the files beside it that its journal mode opens when
// they lie there (with a rollback journal the journal; in write-ahead mode, or with a -wal beside
// it, the -wal and the -shm), and the lock file when it is there. NotWritable names the first that
// cannot be, with the system's reason (a folder this user may not write, a read-only medium);
// None otherwise. A journal that this user may not write while a connection writes the database
// is that write's (another workstation's user made it): the file is InUse, to be tried again once
// the write ends. A lock file that another user made closed to others (an earlier version of the
// program made it under its owner's umask) makes the file Unreadable, in words that name that user
// and what to do: the database is whole, and no other is to be chosen for it. It asks the system,
// with the rights that an open would use, and reads the
// header and the write lock through the engine: it makes and writes nothing, and closes no
// descriptor of the file (that would drop the locks of the process's own connections to it).
Verdict checkWritable(const QString& file);

// How long a check, and a copy made from the file's path, wait for another connection to let go
// of the file: 30 s (a whole table reloaded by another workstation) unless set. For every check
// and copy of the process from then on.
int waitMs();
void setWaitMs(int milliseconds);

} // namespace DatabaseFile
} // namespace platform
