#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {
class Database;
}

// Runs an action once, on the connection's thread, as soon as a statement of the connection whose
// text contains a given part has run to its end: outside a transaction the connection then holds
// no lock of the file, and another workstation may take it (HeldDatabase, HeldUntilWaitWindow)
// before the routine that ran the statement goes on. For the moment between a quick look at the
// database and the work that follows it, which no other hook reaches.
//
//     std::optional<HeldUntilWaitWindow> altra;
//     AfterStatement dopo(DE().CorsiDB, "FROM sqlite_master", [&] { altra.emplace(gDatabase, Ending::GiveUp); });
class AfterStatement {
public:
    AfterStatement(platform::Database& db, const QString& containing, std::function<void()> action);
    ~AfterStatement();
    AfterStatement(const AfterStatement&) = delete;
    AfterStatement& operator=(const AfterStatement&) = delete;

    bool ran() const { return m_ran; }

private:
    static int trace(unsigned type, void* self, void* statement, void* nanoseconds);

    void* m_connection = nullptr;
    QByteArray m_containing;
    std::function<void()> m_action;
    bool m_ran = false;
};
