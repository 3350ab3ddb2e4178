#include "platform/DatabaseWait.h"

#include "platform/Busy.h"

#include <QGuiApplication>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <iterator>

namespace platform {

namespace {

// The engine's own pattern of sleeps between tries (ms): quick at first, for the short writes
// that make most waits, then a tenth of a second.
constexpr int Sleeps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};

long long nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

long long WaitWatch::waitingMs() const
{
    if (m_state.load() != State::Waiting)
        return 0;
    return nowMs() - m_waitStart.load();
}

bool WaitWatch::giveUp()
{
    return leave(State::GivenUp) || givenUp();
}

bool WaitWatch::handOver()
{
    return m_decider ? m_decider() : decideHandOver();
}

bool WaitWatch::decideHandOver()
{
    return leave(State::HandedOver) || m_state.load() == State::HandedOver;
}

bool WaitWatch::leave(State to)
{
    State from = m_state.load();
    while (from == State::Idle || from == State::Waiting) {
        if (m_state.compare_exchange_weak(from, to))
            return true;
    }
    return false;
}

// The first try of the work's wait starts it; a later lock's wait (a journal to roll back, the
// mode to change) goes on with it: for the user it is one wait until its hand-over.
void WaitWatch::started(long long waitStart)
{
    if (m_state.load() != State::Idle)
        return;
    m_waitStart.store(waitStart);
    State idle = State::Idle;
    m_state.compare_exchange_strong(idle, State::Waiting);
}

void WaitWatch::ranOut()
{
    State waiting = State::Waiting;
    m_state.compare_exchange_strong(waiting, State::Idle);
}

DatabaseWait::DatabaseWait(int timeoutMs) : m_timeoutMs(timeoutMs) {}

DatabaseWait::~DatabaseWait()
{
    end();
}

void DatabaseWait::install(sqlite3* handle)
{
    sqlite3_busy_handler(handle, &DatabaseWait::onBusy, this);
}

void DatabaseWait::end()
{
    if (!m_setBusy)
        return;
    m_setBusy = false;
    Busy::clear();
}

// Called by the engine, inside the statement, while the file is locked: count is 0 at the first
// try of each lock. Nothing here may run the event loop: a timer, a queued slot or a click
// delivered now could reach this connection in the middle of its statement.
int DatabaseWait::onBusy(void* self, int count)
{
    auto* wait = static_cast<DatabaseWait*>(self);
    if (count == 0) {
        wait->m_waitStart = nowMs();
        wait->showBusy();
    }
    if (wait->m_watch) {
        if (wait->m_watch->givenUp())
            return 0;
        wait->m_watch->started(wait->m_waitStart);
    }
    const long long left = wait->m_timeoutMs - (nowMs() - wait->m_waitStart);
    if (left <= 0) {
        if (wait->m_watch)
            wait->m_watch->ranOut();
        return 0;
    }
    const int sleep = Sleeps[std::min<size_t>(size_t(count), std::size(Sleeps) - 1)];
    sqlite3_sleep(int(std::min<long long>(left, sleep)));
    return 1;
}

void DatabaseWait::showBusy()
{
    // The pointer belongs to the windows' thread: a copy made in the background waits unseen.
    if (m_quiet || m_setBusy || !qGuiApp || QThread::currentThread() != qGuiApp->thread())
        return;
    // A command that set the pointer itself clears it itself.
    if (Busy::isSet())
        return;
    // Setting it is enough to show it: Qt hands the new pointer of every window to the window
    // system at once (on X11 the server then draws it by itself), so nothing of the event loop
    // has to run while the statement waits.
    Busy::set();
    m_setBusy = true;
}

} // namespace platform
