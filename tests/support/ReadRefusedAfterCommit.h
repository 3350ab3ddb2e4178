#pragma once

#include <QByteArray>
#include <QString>

namespace platform {
class Database;
}
struct sqlite3;

// The engine refuses, once, the first read of a table that the connection prepares after its next
// commit, while the object lives: what a window shows after its store meets a read that fails, at
// the one moment (between the store's commit and its showing) that no other connection can pick.
//
//     ReadRefusedAfterCommit rifiuto(DE().CorsiDB, QStringLiteral("Domande"));
//     ... the Salva commits, its showing reads Domande: refused ...
//     EXPECT_TRUE(rifiuto.refused());
class ReadRefusedAfterCommit {
public:
    ReadRefusedAfterCommit(platform::Database& db, const QString& table);
    ~ReadRefusedAfterCommit();
    ReadRefusedAfterCommit(const ReadRefusedAfterCommit&) = delete;
    ReadRefusedAfterCommit& operator=(const ReadRefusedAfterCommit&) = delete;

    // Whether the read was refused.
    bool refused() const { return m_refused; }

private:
    static int authorize(void* self, int action, const char* first, const char* second, const char* database,
                         const char* trigger);

    sqlite3* m_connection;
    QByteArray m_table;
    bool m_committed = false;
    bool m_refused = false;
};
