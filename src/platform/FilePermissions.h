#pragma once

#include <QString>

#include <sys/types.h>

#include <optional>

namespace platform {

// Gives a file read and write permission for its owner alone. Copies of the database and the
// configuration file (which holds the scrambled credential with its key) must not be readable
// by other users of the machine. False when the permissions cannot be changed.
bool setOwnerOnly(const QString& path);

// Who may open a database that several users' workstations share (each user with an account of
// their own, all in one group): its permission bits and its group. Every file that stands in the
// database's place or beside it (the database put back from a copy, the safety copy of an update,
// the workstations' lock file) takes it, whatever the umask of the user who makes it, so that
// whoever could open the database still can.
struct DatabaseAccess {
    mode_t mode = 0;   // the permission bits: read, write and search of owner, group and others
    gid_t group = 0;

    // The access of the file named database as it lies; none where no regular file stands under
    // that name (nothing, or a link, which is never followed).
    static std::optional<DatabaseAccess> of(const QString& database);
};

// Gives the file at path (a regular file, never a link) the group of access, then its permission
// bits (the group first: a change of group may clear mode bits). What holds already is left as it
// is, so that a file of another user that has the access already is taken as it is. Empty when
// done; otherwise why not, in Italian, for the user's message, naming the file as the user knows
// it (named: the name it is to take, or the database itself for a file that replaces it) and the
// database: a user outside the database's group cannot give a file that group, and the text says
// so and who can (only where the group counts: where the database's bits give its group what they
// give every user, rw-rw-rw-, the file keeps its maker's group, which opens it to the same users);
// a file of another user cannot be changed by this one, and the text names its owner.
// A file system that keeps no modes or groups (FAT, some FUSE and network mounts, whose change of
// either answers ENOSYS, EOPNOTSUPP, or EPERM to the file's owner) gives every file the same: there
// the file is taken as it is where its bits already let the database's users read and write it.
// giveGroup gives the group alone, leaving the permission bits: a file still being written stays
// its owner's until it is put in place, and whether it can take the group is known before.
QString giveAccess(const QString& path, const DatabaseAccess& access, const QString& database, const QString& named);
// The same through a descriptor open on the file (one made a moment ago where others may act).
QString giveAccess(int fd, const DatabaseAccess& access, const QString& database, const QString& named);
QString giveGroup(const QString& path, const DatabaseAccess& access, const QString& database, const QString& named);

// Tests: makes every change of mode and of group of the calls above fail with these error numbers
// (0: as the system answers), as on a file system that keeps neither.
void failPermissionChangesForTests(int modeError, int groupError);

// The name of a user or of a group of the system, for messages; the number where it has none.
QString userName(uid_t uid);
QString groupName(gid_t gid);

// Whether this user may remove or open a file that other users' workstations share (the journal
// beside a shared database, its lock file, a copy of it), and who may, as the system rules: the
// one text of every box that tells such a file standing in the way. Texts in Italian, no capital,
// no final stop.
struct FileRights {
    bool allowed = true;
    // Why this user may not: "la cartella '/srv/quorva' ha il permesso speciale sticky: vi può
    // eliminare un file solo il suo proprietario, il proprietario della cartella o l'amministratore
    // del sistema"; empty where allowed.
    QString why;
    // Who may, allowed or not, each named in the singular for "può ...": "l'utente anna, l'utente
    // paolo (proprietario della cartella), o l'amministratore del sistema", "un utente del gruppo
    // ufficio, o l'amministratore del sistema".
    QString who;
};

// Removing the file at path (or renaming another over it): its folder must let this user write
// and search it, and a folder with the sticky bit lets only the file's owner, the folder's owner
// and the administrator remove a file from it. Who may: in a folder with the sticky bit those
// three; otherwise whoever the folder's permission bits let write it, and the administrator.
FileRights removalOf(const QString& path);
// Opening the file at path for reading, and writing too when writing: who may, as its owner, its
// group and its permission bits say, and the administrator.
FileRights openingOf(const QString& path, bool writing);

} // namespace platform
