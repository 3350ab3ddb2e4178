#pragma once

#include "platform/Descriptor.h"

#include <QString>

namespace platform {

// The workstation lock of a database file: a lock file beside it ("<file>.lck") that every
// connection of the program holds while it is open, shared or exclusive, taken without waiting.
// The original engine refused an exclusive open while any other workstation had the file open,
// and any open while one held it exclusively; this lock keeps that rule between processes and
// machines that share the folder. Database takes one for each connection; work that replaces the
// file itself (a restore) holds an exclusive one alone.
// The lock file is open to whoever may open the database: it is made with the database's
// permission bits and group (ReplacementFile::takeAccessOf), whatever the umask, and put in place
// only where none stands (a lock file is never replaced: others may hold it). One that its owner
// finds with another access (left by an earlier version under its owner's umask) takes the
// database's; another user who may not open it is told whose it is and what to do, once it has
// stayed closed longer than another user's start takes to give it its access.
class DatabaseLock {
public:
    enum class Mode { Shared, Exclusive };
    enum class Outcome { Held, InUse, Failed };

    DatabaseLock() = default;
    // Tries once, without waiting; see outcome() and errorText().
    DatabaseLock(const QString& databasePath, Mode mode);
    ~DatabaseLock();
    DatabaseLock(DatabaseLock&& other) noexcept;
    DatabaseLock& operator=(DatabaseLock&& other) noexcept;
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    bool held() const { return m_outcome == Outcome::Held; }
    // InUse: another connection holds the file in a mode that excludes this one.
    Outcome outcome() const { return m_outcome; }
    // Why the lock was not taken, as the error's description that the user reads.
    QString errorText() const { return m_error; }
    void release();

    // The lock file of the database file: beside it, in its folder (beside the file that a symbolic
    // link names, with that file's access).
    static QString lockFilePath(const QString& databasePath);
    // Why this user may not open the lock file lockPath where another user made it closed to others:
    // whose it is and what to do, in Italian, for the user's message (no capital, no final stop).
    // Empty where the lock file is missing, this user's own, or may be opened, also once it opens
    // within half a second: one that another user's start makes in place stands closed for the
    // moment before its access is given (ReplacementFile::commitNew), and is waited for so long.
    static QString closedByAnotherUser(const QString& lockPath);

private:
    Descriptor m_fd;
    Outcome m_outcome = Outcome::Failed;
    QString m_error;
};

// The mark of a program running on its folder: a shared lock on the folder itself, held while the
// object lives. It belongs to the folder, not to the database that the folder names (several
// folders, one per workstation, may share one database). It refuses nobody: every program on the
// folder holds it together (two users of one installation may). It is there for the tools that
// must leave a folder alone while a program runs on it: they ask for it exclusively
// (scripts/check-folder) and are refused while any program holds it. A folder that cannot be
// opened stays unmarked.
class FolderInUse {
public:
    explicit FolderInUse(const QString& folder);

    bool held() const { return m_fd.isOpen(); }

private:
    Descriptor m_fd;
};

} // namespace platform
