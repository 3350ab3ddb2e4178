/*
 * Passes reports to the target and restarts one clock after each, which count() compares with the
 * interval.
 */
#include "platform/Progress.h"

namespace platform {

ProgressThrottle::ProgressThrottle(Progress* target, int intervalMs) : m_target(target), m_interval(intervalMs)
{
    m_clock.start();
}

void ProgressThrottle::item(const QString& file, const QString& table)
{
    if (!m_target)
        return;
    m_target->item(file, table);
    m_clock.restart();
}

void ProgressThrottle::finish(qint64 done)
{
    if (m_target)
        report(done);
}

void ProgressThrottle::report(qint64 done)
{
    m_target->count(done);
    // Restarted after the target has painted, so painting time does not use up the interval.
    m_clock.restart();
}

} // namespace platform
