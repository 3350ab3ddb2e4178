#pragma once

#include <atomic>

struct sqlite3;

namespace platform {

// A wait for a held file as the windows' thread sees it while another thread waits (a copy of
// the database in the background): how long the wait under way has lasted, and the user's
// giving up, which ends it at the engine's next try as if its time had run out. Shared between
// the two threads; it outlives the DatabaseWait that reports to it.
class WaitWatch {
public:
    // How long the wait under way has lasted (ms); 0 when the waiting thread is not waiting (it
    // has the lock, or has stopped trying) or the wait was given up.
    long long waitingMs() const;
    void giveUp() { m_givenUp.store(true); }
    bool givenUp() const { return m_givenUp.load(); }

private:
    friend class DatabaseWait;
    void tried(long long waitStart, long long now);

    std::atomic<long long> m_waitStart{0};
    std::atomic<long long> m_lastTry{0};
    std::atomic<bool> m_givenUp{false};
};

// How a connection of ours waits for a database file that another connection holds (another
// workstation in the middle of a write): the engine tries again, with short sleeps that grow to a
// tenth of a second, for up to the timeout of each lock it needs, as its own busy timeout does.
// From the first wait on the windows' thread the busy pointer is shown (platform::Busy), so that
// the user sees the program working; end() clears it once the call that waited has returned,
// unless the command had set it itself. Waits on another thread never touch the pointer, nor do
// quiet ones (setQuiet).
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
    // Reports every try to watch, and stops waiting once the user gave it up there.
    void setWatch(WaitWatch* watch) { m_watch = watch; }
    // While quiet, a wait leaves the pointer as it is: for a read that the user did not ask for,
    // over which a busy pointer would say that the program is busy for the user when it is not.
    void setQuiet(bool quiet) { m_quiet = quiet; }
    bool quiet() const { return m_quiet; }
    // For a lock that the engine refuses without calling its busy handler (a change of the
    // journal mode): the caller's tries number count from 0, and after each refusal this sleeps
    // as the engine would. False once the wait has run out or was given up.
    bool again(int count) { return onBusy(this, count) != 0; }

private:
    static int onBusy(void* self, int count);
    void showBusy();

    int m_timeoutMs;
    long long m_waitStart = 0;   // ms on the monotonic clock, when the current lock's wait began
    bool m_setBusy = false;
    bool m_quiet = false;
    WaitWatch* m_watch = nullptr;
};

} // namespace platform
