#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

// Runs an action once, on the windows' thread, as a connection of this process opens the database
// file at path from another thread (work run off the windows' thread: a check, a copy), before that
// connection reads anything; the work waits until the action has run. The moment at which another
// workstation takes the file (HeldUntilWaitWindow) so that the work finds it held, where the
// windows' thread read the file just before (a quick look, an open that binds the commands) and
// no other hook comes between. One at a time.
//
// With a statement named (a part of its text), the action runs instead as that connection starts
// the first statement that contains it: a moment in the middle of the work (the check reading the
// file it holds).
//
//     std::optional<HeldUntilWaitWindow> altra;
//     AtBackgroundOpen all(gDatabase, [&] { altra.emplace(gDatabase, HeldUntilWaitWindow::Ending::GiveUp); });
class AtBackgroundOpen {
public:
    AtBackgroundOpen(const QString& path, std::function<void()> action, const QByteArray& statement = {});
    ~AtBackgroundOpen();
    AtBackgroundOpen(const AtBackgroundOpen&) = delete;
    AtBackgroundOpen& operator=(const AtBackgroundOpen&) = delete;

    bool ran() const { return m_ran; }
    // Called as a connection opens file off the windows' thread.
    void opened(void* connection, const QString& file);

private:
    static int traced(unsigned type, void* self, void* statement, void* sql);
    void run();

    QString m_path;
    std::function<void()> m_action;
    QByteArray m_statement;
    std::atomic<bool> m_ran{false};
};
