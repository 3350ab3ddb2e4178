#pragma once

// For the units of DatabaseFile alone: the engine's handles and the pieces they share. The copies
// of a database (snapshot, copyAsIs, replaceKeeping, putInPlace) are in DatabaseCopy.cpp, the hold
// in DatabaseHold.cpp, the check of a file (check, checkWritable, headerUserVersion) in
// DatabaseCheck.cpp, the file a path names in DatabasePath.cpp, the rest in DatabaseFile.cpp.

#include "platform/DatabaseFile.h"
#include "platform/Errore.h"
#include "platform/ReplacementFile.h"

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

#include <memory>

namespace platform::DatabaseFile::detail {

struct Closer {
    void operator()(sqlite3* h) const { sqlite3_close_v2(h); }
};
using Handle = std::unique_ptr<sqlite3, Closer>;

// name is what the engine opens: the path, or a URI that names it (SQLITE_OPEN_URI).
Handle openFile(const QString& path, int flags, const QByteArray& name = {});

void run(sqlite3* h, const char* sql);

// A file beside target that becomes target only when whole: renamed over it, readable by its
// owner only, or by whoever may open the database accessOf names (refused at once, before
// anything is copied, where this user cannot give it that database's group).
class Replacement {
public:
    explicit Replacement(const QString& target, const QString& accessOf = {})
        : m_target(target), m_file(target, QStringLiteral(".snapshot-"))
    {
        if (!m_file.isValid() || (!accessOf.isEmpty() && !m_file.takeAccessOf(accessOf))) {
            throw Errore(Errore::PermessoNegato, m_file.errorString());
        }
    }
    QString path() const { return m_file.path(); }
    void commit()
    {
        if (m_file.commit() != ReplacementFile::Failure::None)
            throw Errore(Errore::PermessoNegato, m_file.errorString());
    }

private:
    QString m_target;
    ReplacementFile m_file;
};

// One read transaction over the whole copy: no writer can commit while it lasts, so every byte
// comes from the same state of the database however long the copy takes. Starting it rolls back
// a hot journal that a crashed writer left.
class ReadTransaction {
public:
    explicit ReadTransaction(sqlite3* h) : m_h(h)
    {
        run(h, "BEGIN");
        try {
            run(h, "SELECT count(*) FROM sqlite_master");
        } catch (...) {
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
    ~ReadTransaction() { sqlite3_exec(m_h, "COMMIT", nullptr, nullptr, nullptr); }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    sqlite3* m_h;
};

QString journalMode(sqlite3* h);

// The file waited for is in hand and nothing is read or written yet: the wait's hand-over. A wait
// given up until then fails as one that ran out.
void handOver(WaitWatch* watch);

} // namespace platform::DatabaseFile::detail
