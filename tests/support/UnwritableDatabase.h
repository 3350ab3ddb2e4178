#pragma once

#include "support/JournalShape.h"
#include "support/WriteProtected.h"

#include <QList>
#include <QString>

#include <optional>

class TempProgramFolder;

// One way in which the program's database may lie where this workstation cannot write it.
struct UnwritableCase {
    const char* name;
    JournalShape shape;
    bool folderReadOnly;            // the database's folder may not be written; else the file
    WriteProtected::Medium medium;
    bool lockFile;                  // the lock file of an earlier open is there
};

// Every way that the tests of the windows that choose or open the database go through: a rollback
// journal and write-ahead mode, with and without -wal and -shm, in a folder or as a file that may
// not be written, on a read-only medium, with and without the lock file of an earlier open (a
// folder that cannot be written for the lock file).
const QList<UnwritableCase>& unwritableCases();

// The program's empty database copied under name into the folder, put in the case's shape, and
// write-protected while the object lives. The permission bits count for root only inside
// PermissionBitsCount, on the thread that holds it and on those it starts.
//
//     UnwritableDatabase database(folder, "dati/QUORVA.mdb", c);
//     ASSERT_TRUE(database.ok());
//     { PermissionBitsCount asAUser; ... choose or open database.path() ... }
class UnwritableDatabase {
public:
    UnwritableDatabase(const TempProgramFolder& folder, const QString& name, const UnwritableCase& c);

    // False, with a failure of the test, when the database could not be made so.
    bool ok() const { return m_protection && m_protection->ok(); }
    QString path() const { return m_path; }
    // Why the program cannot use it, as its boxes say: the file, what cannot be written and why.
    QString reason() const;

private:
    QString m_path;
    bool m_folderReadOnly;
    std::optional<WriteProtected> m_protection;
};
