#pragma once

#include "platform/SystemError.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace platform {

// The one way the program writes a file of the user's data: a new file that takes the place of a
// target only when whole. It is created empty, hidden and readable by its owner alone in the
// target's folder, so that the rename that puts it in place stays on one file system and replaces
// the target in one step. A link under the target's name is replaced by the file, never followed:
// what it names stays as it was.
// It is filled either through write(), which checks every write, or by path by whatever writes
// files so (libzip, SQLite, a copy); commit() renames it over the target. Until then the target
// is as it was, and the file goes with the object.
//
// Writes go straight to the system, unbuffered, and commit() waits for the data to reach the disk
// before the rename: a failure that the system reports late (a full disk, a file-size limit, a
// network folder) is seen before the previous file is given up, and a crash never leaves an
// empty file in its place. (QSaveFile::commit() of Qt 6.4 can report success after a buffered
// write failed.)
//
// The texts of errorString() are Italian, for the callers' messages: "spazio esaurito sul disco".
class ReplacementFile {
public:
    enum class Failure { None, Create, Write, Permissions, Rename, Taken };

    // The file is named prefix followed by six letters or digits.
    ReplacementFile(const QString& target, const QString& prefix);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // False when the file could not be created; errorString() says why.
    bool isValid() const { return m_fd >= 0 || m_committed; }
    // Why the last step failed, in Italian; empty when nothing failed.
    QString errorString() const { return m_error; }
    // The system's error number of that failure (ENOSPC ...); 0 when nothing failed.
    int systemError() const { return m_errno; }
    QString path() const { return m_path; }
    // The target's folder, where the file lies.
    QString folder() const { return m_folder; }

    // Appends the bytes to the file. False when they could not all be written; from then on
    // every write and the commit fail too, so that a caller may check once at the end.
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Appends the text in Windows-1252 (Cp1252::encode), a piece at a time: a text of any length
    // is written without a copy of it in memory.
    bool writeText(QStringView text);

    // Who may open the file once it is in place: by default its owner alone, as every file of the
    // user's data. takeAccessOf: whoever may open the database (DatabaseAccess, FilePermissions.h),
    // for a file that several users' workstations share, in the database's place (the database put
    // back) or beside it (its safety copy, the workstations' lock file): the database's permission
    // bits and group as commit finds them, whatever the umask; its owner's alone where no database
    // stands there then. The file takes the database's group at once: false, errorString() saying
    // why, when this user cannot give it (not in the group), as commit would fail then, so that a
    // caller may refuse before any work and with nothing replaced.
    bool takeAccessOf(const QString& database);

    // Puts what was written through write() on the disk (unless waitForDisk is false: a working
    // copy in a private folder that goes away with it, where a crash loses nothing), gives the
    // file its access (above; it may have been written anew by path since it was made) and
    // renames it over the target. On a failure the target is as it was and the file goes with
    // the object.
    Failure commit(bool waitForDisk = true);
    // As commit, for a file that must never take the place of one there (the workstations' lock
    // file, which other processes may hold): put in place only where no file stands under the
    // target's name. Where one stands (made meanwhile by another workstation) it stays as it is,
    // this file goes with the object, and the result is Failure::Taken.
    // It is put in place by a second name (a hard link), or where the file system has none by a
    // rename that replaces nothing; where it has neither (some network and FAT mounts), the file is
    // made in place exclusively and given the access and the bytes of this one: there it stands
    // empty for a moment before it has them, and, under a umask that keeps them from it (or where
    // it carries bytes), without the database's access. A file system that keeps no modes (whose
    // change answers ENOSYS, EOPNOTSUPP, or EPERM to the owner) gives it the same as every file:
    // no error where they already let the database's users in (giveAccess, FilePermissions.h).
    Failure commitNew();

    // Tests: makes link(2) and renameat2(RENAME_NOREPLACE) of commitNew fail with these error
    // numbers (0: as the system answers), as on a file system that has neither.
    static void failPlacementForTests(int linkError, int renameError);

private:
    void fail(const QString& what, int error);
    // Gives the file its access; false after a failure, whose text it sets.
    bool giveAccess();
    Failure finish(bool replace, bool waitForDisk);
    // commitNew where neither a link nor a rename can place the file.
    Failure makeInPlace(bool waitForDisk);

    QString m_target;
    QString m_folder;
    QString m_path;
    QString m_error;
    int m_errno = 0;
    int m_fd = -1;
    bool m_written = false;
    bool m_failed = false;
    bool m_committed = false;
    // The database whose access the file takes; empty: its owner's alone.
    QString m_accessOf;
};

// Writes bytes whole in place of target through a ReplacementFile (see above). On a failure
// target is as it was and the text says why, in Italian, for the caller's message.
struct WriteResult {
    bool ok = true;
    QString error;
    int systemError = 0;
    explicit operator bool() const { return ok; }
};
WriteResult writeFileWhole(const QString& target, const QByteArray& bytes, bool waitForDisk = true);

} // namespace platform
