#include "platform/FilePermissions.h"

#include "platform/SystemError.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <vector>

namespace platform {

namespace {

constexpr mode_t kPermissionBits = S_IRWXU | S_IRWXG | S_IRWXO;

// Whether this process is in the group: its own, or one of its supplementary groups.
bool inGroup(gid_t gid)
{
    if (::getegid() == gid)
        return true;
    const int n = ::getgroups(0, nullptr);
    if (n <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(n));
    const int got = ::getgroups(n, groups.data());
    for (int i = 0; i < got; ++i) {
        if (groups[static_cast<size_t>(i)] == gid)
            return true;
    }
    return false;
}

// Whether the group of a file with these permission bits lets its members do what other users may
// not, or keeps from them what other users may: then which group it has decides who may open it.
bool groupCounts(mode_t mode)
{
    return ((mode >> 3) & 07) != (mode & 07);
}

// What the tests make a change of mode or of group fail with; 0: the system's answer.
std::atomic<int> failedModeChange{0};
std::atomic<int> failedGroupChange{0};

// The file given its access: by its name (a regular file, checked before anything is changed) or
// through a descriptor open on it.
struct Target {
    QByteArray name;
    int fd = -1;

    int stat(struct stat& file) const { return fd >= 0 ? ::fstat(fd, &file) : ::lstat(name.constData(), &file); }
    int changeGroup(gid_t group) const
    {
        if (const int error = failedGroupChange.load()) {
            errno = error;
            return -1;
        }
        return fd >= 0 ? ::fchown(fd, uid_t(-1), group) : ::chown(name.constData(), uid_t(-1), group);
    }
    int changeMode(mode_t mode) const
    {
        if (const int error = failedModeChange.load()) {
            errno = error;
            return -1;
        }
        return fd >= 0 ? ::fchmod(fd, mode) : ::chmod(name.constData(), mode);
    }
};

// Whether a refused change of mode, or of group (to group), says that the file system keeps no
// such thing (FAT, some FUSE and network mounts): what it answers for what it cannot do, or a
// refusal of what the file's owner may do anywhere else (a group the owner is in).
bool keptByNoFileSystem(int error, const struct stat& file, std::optional<gid_t> group)
{
    switch (error) {
    case ENOSYS:
    case EOPNOTSUPP:
        return true;
    case EPERM:
        return file.st_uid == ::geteuid() && (!group || inGroup(*group));
    default:
        return false;
    }
}

// Whether the file's bits already let whoever the database's bits let read and write the database
// do so (more is no matter): where the file has another group than the database, the members of
// the database's group reach it through the bits of every user.
bool bitsAlreadyAllow(const struct stat& file, const DatabaseAccess& access)
{
    mode_t needed = access.mode & 0666;
    if (file.st_gid != access.group)
        needed = (needed & 0606) | ((needed >> 3) & 06);
    return (file.st_mode & needed) == needed;
}

// What could not be given, and why, naming what stands in the way.
struct Giving {
    QString named;
    QString database;
    gid_t group;
};

QString refusal(const Giving& g, const struct stat& file, bool ofGroup, int error)
{
    const bool replacing = g.named == g.database;
    QString what;
    if (ofGroup) {
        what = replacing ? QStringLiteral("Impossibile sostituire la base dati %1 mantenendone il gruppo %2")
                               .arg(g.database, groupName(g.group))
                         : QStringLiteral("Impossibile dare a %1 il gruppo %2 della base dati %3")
                               .arg(g.named, groupName(g.group), g.database);
    } else {
        what = replacing ? QStringLiteral("Impossibile sostituire la base dati %1 mantenendone i permessi").arg(g.database)
                         : QStringLiteral("Impossibile dare a %1 i permessi della base dati %2").arg(g.named, g.database);
    }
    if (error == EPERM && file.st_uid != ::geteuid()) {
        return what
            + QStringLiteral(": il file è dell'utente %1, e solo lui o l'amministratore del sistema può cambiarlo.")
                  .arg(userName(file.st_uid));
    }
    if (error == EPERM && ofGroup && !inGroup(g.group)) {
        return what
            + QStringLiteral(": l'utente %1 non fa parte del gruppo %2, e senza quel gruppo gli altri utenti della "
                             "base dati non potrebbero più aprire il file. Può farlo solo un utente del gruppo %2.")
                  .arg(userName(::geteuid()), groupName(g.group));
    }
    if (error == EPERM) {
        return what + QStringLiteral(": il file system della cartella non permette di cambiare ")
            + (ofGroup ? QStringLiteral("il gruppo dei file.") : QStringLiteral("i permessi dei file."));
    }
    return what + QStringLiteral(": ") + systemErrorText(error) + QLatin1Char('.');
}

QString give(const Target& target, const DatabaseAccess& access, const Giving& g, bool bits)
{
    struct stat file {};
    if (target.stat(file) != 0)
        return refusal(g, file, true, errno);
    if (!S_ISREG(file.st_mode))
        return refusal(g, file, true, EINVAL);
    if (file.st_gid != access.group) {
        if (target.changeGroup(access.group) != 0) {
            const int error = errno;
            // Where the database's bits give its group no more and no less than every user
            // (rw-rw-rw-), the group opens it to nobody: a file of another group is open to the
            // same users, and a user outside the database's group makes it as before. A file
            // system that keeps no group needs none where the bits already open the file to them.
            const bool noMatter = error == EPERM && !groupCounts(access.mode);
            if (!noMatter && !(keptByNoFileSystem(error, file, access.group) && bitsAlreadyAllow(file, access)))
                return refusal(g, file, true, error);
        }
        // The change of group may have cleared mode bits.
        else if (target.stat(file) != 0)
            return refusal(g, file, false, errno);
    }
    if (bits && (file.st_mode & 07777) != (access.mode & kPermissionBits)) {
        if (target.changeMode(access.mode & kPermissionBits) != 0) {
            const int error = errno;
            // A file system that keeps no modes (FAT) gives every file the same: no error where
            // they already let the database's users in.
            if (!(keptByNoFileSystem(error, file, std::nullopt) && bitsAlreadyAllow(file, access)))
                return refusal(g, file, false, error);
        }
    }
    return {};
}

} // namespace

bool setOwnerOnly(const QString& path)
{
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

std::optional<DatabaseAccess> DatabaseAccess::of(const QString& database)
{
    struct stat file;
    if (database.isEmpty() || ::lstat(QFile::encodeName(database).constData(), &file) != 0 || !S_ISREG(file.st_mode))
        return std::nullopt;
    return DatabaseAccess{mode_t(file.st_mode & kPermissionBits), file.st_gid};
}

QString giveAccess(const QString& path, const DatabaseAccess& access, const QString& database, const QString& named)
{
    return give({QFile::encodeName(path)}, access, {named, database, access.group}, true);
}

QString giveAccess(int fd, const DatabaseAccess& access, const QString& database, const QString& named)
{
    return give({{}, fd}, access, {named, database, access.group}, true);
}

QString giveGroup(const QString& path, const DatabaseAccess& access, const QString& database, const QString& named)
{
    return give({QFile::encodeName(path)}, access, {named, database, access.group}, false);
}

void failPermissionChangesForTests(int modeError, int groupError)
{
    failedModeChange.store(modeError);
    failedGroupChange.store(groupError);
}

namespace {

constexpr const char* kAdministrator = "l'amministratore del sistema";

// "a, b, o c": the users named, the administrator last.
QString orTheAdministrator(QStringList users)
{
    users.removeDuplicates();
    users << QLatin1String(kAdministrator);
    if (users.size() == 1)
        return users.first();
    return users.mid(0, users.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(", o ") + users.last();
}

// A user of the system without a name (no account of this machine) by its number.
QString theUser(uid_t uid)
{
    const QString name = userName(uid);
    return name == QString::number(uid) ? QStringLiteral("l'utente con numero ") + name
                                        : QStringLiteral("l'utente ") + name;
}

// Who the permission bits let do what wanted asks of a file or folder (S_IROTH, S_IWOTH, S_IXOTH,
// any together, as the bits of other users): its owner, the members of its group, every user.
QStringList whoTheBitsLet(const struct stat& file, mode_t wanted)
{
    const mode_t bits = file.st_mode;
    QStringList users;
    if ((bits & wanted) == wanted)
        return {QStringLiteral("qualunque utente")};
    // Root owns it: the administrator, named anyway.
    if (((bits >> 6) & wanted) == wanted && file.st_uid != 0)
        users << theUser(file.st_uid);
    if (((bits >> 3) & wanted) == wanted)
        users << QStringLiteral("un utente del gruppo ") + groupName(file.st_gid);
    return users;
}

// The permission bits as ls shows them: rw-rw-r--.
QString bitsText(mode_t mode)
{
    const char* letters = "rwxrwxrwx";
    QString text;
    for (int i = 0; i < 9; ++i)
        text += (mode & (0400 >> i)) ? QLatin1Char(letters[i]) : QLatin1Char('-');
    return text;
}

} // namespace

FileRights removalOf(const QString& path)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QByteArray folderName = QFile::encodeName(folder);
    struct stat dir {};
    if (::stat(folderName.constData(), &dir) != 0)
        return {false, QStringLiteral("la cartella '%1' non si può leggere (%2)").arg(folder, systemErrorText(errno)),
                QLatin1String(kAdministrator)};
    struct stat file {};
    const bool there = ::lstat(QFile::encodeName(info.absoluteFilePath()).constData(), &file) == 0;
    const bool sticky = (dir.st_mode & S_ISVTX) != 0 && there;
    QStringList users;
    if (sticky) {
        if (file.st_uid != 0)
            users << theUser(file.st_uid);
        if (dir.st_uid != 0 && dir.st_uid != file.st_uid)
            users << theUser(dir.st_uid) + QStringLiteral(" (proprietario della cartella)");
    } else {
        users = whoTheBitsLet(dir, S_IWOTH | S_IXOTH);
    }
    FileRights rights{true, {}, orTheAdministrator(users)};
    const uid_t me = ::geteuid();
    if (::faccessat(AT_FDCWD, folderName.constData(), W_OK | X_OK, AT_EACCESS) != 0) {
        rights.allowed = false;
        rights.why = QStringLiteral("la cartella '%1' non si può scrivere (%2)").arg(folder, systemErrorText(errno));
    } else if (sticky && me != 0 && me != file.st_uid && me != dir.st_uid) {
        rights.allowed = false;
        rights.why = QStringLiteral("la cartella '%1' ha il permesso speciale sticky: vi può eliminare un file solo il suo "
                                    "proprietario, il proprietario della cartella o l'amministratore del sistema")
                         .arg(folder);
    }
    return rights;
}

FileRights openingOf(const QString& path, bool writing)
{
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    struct stat file {};
    if (::stat(name.constData(), &file) != 0)
        return {false, systemErrorText(errno), QLatin1String(kAdministrator)};
    const mode_t wanted = writing ? (S_IROTH | S_IWOTH) : S_IROTH;
    const bool allowed = ::faccessat(AT_FDCWD, name.constData(), writing ? R_OK | W_OK : R_OK, AT_EACCESS) == 0;
    return {allowed,
            allowed ? QString()
                    : QStringLiteral("il file è dell'utente %1 e del gruppo %2, con i permessi %3")
                          .arg(userName(file.st_uid), groupName(file.st_gid), bitsText(file.st_mode)),
            orTheAdministrator(whoTheBitsLet(file, wanted))};
}

QString userName(uid_t uid)
{
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QFile::decodeName(found->pw_name);
    return QString::number(uid);
}

QString groupName(gid_t gid)
{
    std::vector<char> buffer(16384);
    struct group entry;
    struct group* found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->gr_name)
        return QFile::decodeName(found->gr_name);
    return QString::number(gid);
}

} // namespace platform
