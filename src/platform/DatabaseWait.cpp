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

// The engine tries again at least this often while it waits (its longest sleep is 100 ms): a
// watch that heard nothing for longer is no longer waiting.
constexpr long long QuietMs = 300;

} // namespace

long long WaitWatch::waitingMs() const
{
    const long long now = nowMs();
    const long long last = m_lastTry.load();
    if (givenUp() || last == 0 || now - last > QuietMs)
        return 0;
    return now - m_waitStart.load();
}

void WaitWatch::tried(long long waitStart, long long now)
{
    m_waitStart.store(waitStart);
    m_lastTry.store(now);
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
    const long long now = nowMs();
    if (wait->m_watch) {
        if (wait->m_watch->givenUp())
            return 0;
        wait->m_watch->tried(wait->m_waitStart, now);
    }
    const long long left = wait->m_timeoutMs - (now - wait->m_waitStart);
    if (left <= 0)
        return 0;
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
