/*
 * Takes write access away from a path and gives it back at destruction. Both media change the
 * permission bits; for ReadOnlyMount the "open" call of SQLite's default VFS is also swapped for
 * openOnReadOnlyMount, which reads the folder from g_mount. That global is shared by the whole
 * process, and a non-empty value means a mount is in force.
 */
#include "support/WriteProtected.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace {

// The folder that the engine meets as a read-only mount, with its trailing "/".
QByteArray g_mount;

int openOnReadOnlyMount(const char* path, int flags, int mode)
{
    // The trailing "/" ends the match at the folder's border: with "/t/dati/" the path
    // "/t/dati2/x" goes on to the real open.
    if ((flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) && std::strncmp(path, g_mount.constData(), size_t(g_mount.size())) == 0) {
        errno = EROFS;
        return -1;
    }
    return ::open(path, flags, mode);
}

sqlite3_vfs* unixFiles()
{
    return sqlite3_vfs_find(nullptr);
}

} // namespace

WriteProtected::WriteProtected(const QString& path, Medium medium) : m_path(path), m_before(QFile::permissions(path))
{
    const QFileInfo info(path);
    // A folder keeps its execute bit, without which the files in it could not be reached.
    const QFileDevice::Permissions readOnly = info.isDir() ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner;
    if (!info.exists() || !QFile::setPermissions(path, readOnly)) {
        ADD_FAILURE() << "cannot make " << path.toStdString() << " read-only";
        return;
    }
    if (medium == Medium::ReadOnlyMount) {
        if (!info.isDir() || !g_mount.isEmpty()) {
            ADD_FAILURE() << "a read-only mount is one folder at a time";
            return;
        }
        sqlite3_vfs* vfs = unixFiles();
        g_mount = QFile::encodeName(info.absoluteFilePath()) + '/';
        if (!vfs || !vfs->xSetSystemCall
            || vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&openOnReadOnlyMount)) != SQLITE_OK) {
            g_mount.clear();
            ADD_FAILURE() << "the engine's open cannot be replaced";
            return;
        }
        m_mount = true;
    }
    m_ok = true;
}

WriteProtected::~WriteProtected()
{
    if (m_mount) {
        sqlite3_vfs* vfs = unixFiles();
        // A null pointer puts SQLite's default open back.
        vfs->xSetSystemCall(vfs, "open", nullptr);
        g_mount.clear();
    }
    QFile::setPermissions(m_path, m_before);
}
