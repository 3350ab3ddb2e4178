/*
 * Lays out databases that refuse writing and builds the Italian text that goes with the refusal.
 * The constructor works in a fixed order: copy, journal shape, lock file, and the write protection
 * last, as the earlier steps still write into the folder. A step that fails returns at once and
 * leaves m_protection empty, which is how ok() comes to answer false.
 */
#include "support/UnwritableDatabase.h"

#include "platform/DatabaseLock.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

const QList<UnwritableCase>& unwritableCases()
{
    using Medium = WriteProtected::Medium;
    // Rows with ReadOnlyMount also have folderReadOnly set, since WriteProtected takes only a
    // folder for that medium.
    static const QList<UnwritableCase> cases{
        {"rollback journal, the folder read-only, no lock file", JournalShape::Rollback, true, Medium::PermissionBits, false},
        {"rollback journal, the folder read-only, the lock file there", JournalShape::Rollback, true,
         Medium::PermissionBits, true},
        {"rollback journal, the file read-only", JournalShape::Rollback, false, Medium::PermissionBits, true},
        {"write-ahead without -wal, on a read-only medium", JournalShape::WriteAhead, true, Medium::ReadOnlyMount, false},
        {"write-ahead without -wal, the file read-only", JournalShape::WriteAhead, false, Medium::PermissionBits, false},
        {"write-ahead with -wal and -shm, on a read-only medium, the lock file there", JournalShape::WriteAheadWithLog,
         true, Medium::ReadOnlyMount, true},
        {"write-ahead with -wal and -shm, the folder read-only", JournalShape::WriteAheadWithLog, true,
         Medium::PermissionBits, false},
        {"write-ahead with -wal and -shm, the file read-only", JournalShape::WriteAheadWithLog, false,
         Medium::PermissionBits, true},
    };
    return cases;
}

UnwritableDatabase::UnwritableDatabase(const TempProgramFolder& folder, const QString& name, const UnwritableCase& c)
    : m_path(folder.copyEmptyDatabase(name)), m_folderReadOnly(c.folderReadOnly)
{
    if (!shapeJournal(m_path, c.shape))
        return;
    const QString lock = platform::DatabaseLock::lockFilePath(m_path);
    // The lock is taken only to get its file made: the temporary object dies as the condition
    // ends, before the protection is put on.
    if (c.lockFile && !platform::DatabaseLock(m_path, platform::DatabaseLock::Mode::Shared).held()) {
        ADD_FAILURE() << "no lock file made beside " << m_path.toStdString();
        return;
    }
    if (!c.lockFile && QFileInfo::exists(lock) && !QFile::remove(lock)) {
        ADD_FAILURE() << "the lock file stays beside " << m_path.toStdString();
        return;
    }
    // For "dati/QUORVA.mdb" a folder case protects "dati" and leaves the file's own permissions as
    // they are.
    m_protection.emplace(c.folderReadOnly ? QFileInfo(m_path).absolutePath() : m_path, c.medium);
}

QString UnwritableDatabase::reason() const
{
    const QString what = m_folderReadOnly
        ? QStringLiteral("la cartella '%1' non si può scrivere (permesso negato)").arg(QFileInfo(m_path).absolutePath())
        : QStringLiteral("il file '%1' non si può scrivere (permesso negato)").arg(m_path);
    // Both arguments go in by one arg call, so a "%2" inside the path is not taken for a place to
    // fill.
    return QStringLiteral("Il file %1 non si può usare come base dati del programma: %2. Il programma deve poter "
                          "scrivere il file della base dati e la sua cartella.")
        .arg(m_path, what);
}
