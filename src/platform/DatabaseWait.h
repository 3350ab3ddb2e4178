#pragma once

struct sqlite3;

namespace platform {

// How a connection of ours waits for a database file that another connection holds (another
// workstation in the middle of a write): the engine tries again, with short sleeps that grow to a
// tenth of a second, for up to the timeout of each lock it needs, as its own busy timeout does.
// From the first wait on the windows' thread the busy pointer is shown (platform::Busy), so that
// the user sees the program working; end() clears it once the call that waited has returned,
// unless the command had set it itself. Waits on another thread never touch the pointer.
//
//     DatabaseWait wait(5000);          // lives at least as long as the handle is used
//     wait.install(handle);
//     sqlite3_step(statement);
//     wait.end();
class DatabaseWait {
public:
    explicit DatabaseWait(int timeoutMs);
    ~DatabaseWait();
    DatabaseWait(const DatabaseWait&) = delete;
    DatabaseWait& operator=(const DatabaseWait&) = delete;

    // The engine calls this object whenever handle finds the file locked (replacing the handle's
    // busy timeout or handler).
    void install(sqlite3* handle);
    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int milliseconds) { m_timeoutMs = milliseconds; }
    // The call that may have waited has returned: the busy pointer its wait set goes.
    void end();

private:
    static int onBusy(void* self, int count);
    void showBusy();

    int m_timeoutMs;
    long long m_waitStart = 0;   // ms on the monotonic clock, when the current lock's wait began
    bool m_setBusy = false;
};

} // namespace platform
