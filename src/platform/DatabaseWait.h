#pragma once

#include <atomic>
#include <functional>

struct sqlite3;

namespace platform {

// A wait for a held file as the windows' thread sees it while another thread waits (a copy of
// the database in the background), and its hand-over: the one step at which the work, holding what
// it waited for, goes from waiting to reading or changing it. The waiting side tells when a wait
// starts (DatabaseWait, at the engine's first try) and how it ends: its time run out (DatabaseWait),
// or the hand-over (handOver(), which the work calls as soon as the engine gave it the file, before
// it reads or changes anything). The windows' side may give the wait up until the hand-over: the
// wait then ends at the engine's next try as if its time had run out, or the work is refused at
// its hand-over. After the hand-over nothing is waited for any more: the window that told the wait
// goes, and the work's verdict or change is the work's own. One watch serves one hand-over: a wait
// after it is the work's own, no longer watched. Shared between the two threads; it outlives the
// DatabaseWait that reports to it.
class WaitWatch {
public:
    // How long the wait under way has lasted (ms); 0 when none is under way (none began, its time
    // ran out, it was given up or handed over).
    long long waitingMs() const;
    // Gives the wait up; false, and nothing given up, once it was handed over.
    bool giveUp();
    bool givenUp() const { return m_state.load() == State::GivenUp; }

    // The hand-over, called by the work once it holds what it waited for and before it reads or
    // changes anything: true when it may go on; false when the wait was given up first, and the
    // work then fails as a wait that ran out. Decided by the decider when one is set, else here
    // (decideHandOver()).
    bool handOver();
    // Who shows the wait decides the hand-over on its own thread, in turn with the user's clicks:
    // decider runs on the waiting thread inside handOver(), has decideHandOver() called on the
    // windows' thread and returns its answer. Set before the work starts.
    void setHandOverDecider(std::function<bool()> decider) { m_decider = std::move(decider); }
    // The decision itself: the wait is handed over to the work unless it was given up first.
    bool decideHandOver();

private:
    friend class DatabaseWait;
    enum class State { Idle, Waiting, GivenUp, HandedOver };
    void started(long long waitStart);
    void ranOut();
    // Moves the state from Idle or Waiting to to; false when it had left them already.
    bool leave(State to);

    std::atomic<State> m_state{State::Idle};
    std::atomic<long long> m_waitStart{0};
    std::function<bool()> m_decider;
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
    // Tells watch when a wait starts and when its time runs out, and stops waiting once the user
    // gave it up there.
    void setWatch(WaitWatch* watch) { m_watch = watch; }
    WaitWatch* watch() const { return m_watch; }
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
