/*
 * Saves the connection's timeout and quiet flag, changes both, and restores them on destruction;
 * nested guards must therefore end in reverse order.
 */
#include "platform/WaitAtMost.h"

#include "platform/Database.h"

#include <algorithm>

namespace platform {

WaitAtMost::WaitAtMost(Database& db, int milliseconds)
    : m_db(db), m_before(db.busyTimeoutMs()), m_quietBefore(db.quietWaits())
{
    m_db.setBusyTimeoutMs(std::min(m_before, milliseconds));
    m_db.setQuietWaits(true);
}

WaitAtMost::~WaitAtMost()
{
    m_db.setBusyTimeoutMs(m_before);
    m_db.setQuietWaits(m_quietBefore);
}

} // namespace platform
