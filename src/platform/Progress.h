#pragma once

#include <QElapsedTimer>
#include <QString>

namespace platform {

// Where a long load reports how far it has come. The window that shows the progress implements
// it; the load knows only this interface.
class Progress {
public:
    virtual ~Progress() = default;
    // The progress window comes up (without waiting for the user) with a title and a note.
    virtual void begin(const QString& title, const QString& note) = 0;
    // A new part of the work starts: a file going into a table; its count starts at 0.
    virtual void item(const QString& file, const QString& table) = 0;
    // How many records of the current part are done; shown and painted at once.
    virtual void count(qint64 done) = 0;
    // The counts the work runs between, when it knows them beforehand: a bar can show how far it
    // has come. Windows that show only the count ignore it.
    virtual void range(qint64 first, qint64 last) { Q_UNUSED(first) Q_UNUSED(last) }
    // The work is over: the progress goes away. Windows that their caller closes ignore it.
    virtual void end() {}
};

// Hands a load's counts on to a Progress at most once per interval (about 30 times a second by
// default) and the exact count at the end, so that painting stays a small part of the work while
// the counter still runs visibly. Without a Progress it does nothing.
class ProgressThrottle {
public:
    explicit ProgressThrottle(Progress* target, int intervalMs = 33);

    // Reports the new part and its count 0 at once.
    void item(const QString& file, const QString& table);
    // Reports the count when the interval has passed since the last report.
    void count(qint64 done)
    {
        if (m_target && m_clock.elapsed() >= m_interval)
            report(done);
    }
    // Reports the exact count.
    void finish(qint64 done);

private:
    void report(qint64 done);

    Progress* m_target;
    int m_interval;
    QElapsedTimer m_clock;
};

} // namespace platform
