#pragma once

#include <QString>
#include <QTemporaryFile>

namespace platform {

// A new file that takes the place of a target only when whole. It is created empty, hidden and
// readable by its owner alone in the target's folder, so that the rename that puts it in place
// stays on one file system and replaces the target in one step; whatever writes files by path
// (libzip, SQLite, a copy) fills it; commit() renames it over the target. Until then the target
// is as it was, and the file goes with the object.
class ReplacementFile {
public:
    enum class Failure { None, Permissions, Rename };

    // The file is named prefix followed by six letters or digits.
    ReplacementFile(const QString& target, const QString& prefix);
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // False when the file could not be created; errorString() says why.
    bool isValid() const { return m_valid; }
    QString errorString() const { return m_temp.errorString(); }
    QString path() const { return m_temp.fileName(); }
    // The target's folder, where the file lies.
    QString folder() const { return m_folder; }

    // Gives the file to its owner alone (it may have been written anew by path since it was
    // made) and renames it over the target. On a failure the file stays to go with the object.
    Failure commit();

private:
    QString m_target;
    QString m_folder;
    QTemporaryFile m_temp;
    bool m_valid = false;
};

} // namespace platform
