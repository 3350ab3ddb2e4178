#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace platform {
class Database;
}
class SecondConnection;

// Another workstation takes the database file (an exclusive hold, SecondConnection) at the moment
// the connection starts a chosen statement, before the statement takes any lock: a long write that
// begins right there, so that the statement finds the file held. The statement is the first one
// after the connection's next commit (a window reading back what it stored, to show it), or the
// first one from now on; either only among those whose text contains a given part. The hold is
// taken once; release() frees the file (for instance when the box that tells the failure comes).
// Pair it with ShortStoreWait so that the statement fails at once.
//
//     ShortStoreWait breve(DE().CorsiDB);
//     HoldAtStatement dopo(DE().CorsiDB, gDatabase, HoldAtStatement::When::AfterCommit);
//     boxes->expect("non è stato possibile leggerli", Msg::Ok).whenShown([&dopo] { dopo.release(); });
class HoldAtStatement {
public:
    enum class When { AfterCommit, Next };
    HoldAtStatement(platform::Database& db, const QString& path, When when, const QString& containing = {});
    ~HoldAtStatement();
    HoldAtStatement(const HoldAtStatement&) = delete;
    HoldAtStatement& operator=(const HoldAtStatement&) = delete;

    // Whether the hold was taken, and why it could not be when it was tried.
    bool taken() const { return m_taken; }
    QString error() const { return m_error; }
    void release();

private:
    static int trace(unsigned type, void* self, void* statement, void* sql);
    void beforeStatement(const char* sql);

    void* m_connection = nullptr;
    QString m_path;
    QByteArray m_containing;
    bool m_armed = false;
    bool m_taken = false;
    QString m_error;
    std::unique_ptr<SecondConnection> m_hold;
};
