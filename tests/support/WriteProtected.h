#pragma once

#include <QFileDevice>
#include <QString>

// A file or folder that may not be written, for the life of the object: its permission bits
// read-only (a file r--, a folder r-x), which count for root only inside PermissionBitsCount.
// As a read-only medium (ReadOnlyMount) a folder is also met by the database engine as on a
// read-only mount: every open of a file in it for writing fails with EROFS, where the permission
// bits alone make it fail with EACCES (SQLite answers SQLITE_CANTOPEN to the one and
// SQLITE_READONLY_DIRECTORY to the other). One ReadOnlyMount at a time; the engine's own open
// comes back with the end of the object, and so do the permissions.
class WriteProtected {
public:
    enum class Medium { PermissionBits, ReadOnlyMount };
    explicit WriteProtected(const QString& path, Medium medium = Medium::PermissionBits);
    ~WriteProtected();
    WriteProtected(const WriteProtected&) = delete;
    WriteProtected& operator=(const WriteProtected&) = delete;

    // False, with a failure of the test, when the protection could not be put in place.
    bool ok() const { return m_ok; }

private:
    QString m_path;
    QFileDevice::Permissions m_before;
    bool m_mount = false;
    bool m_ok = false;
};
