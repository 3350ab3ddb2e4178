/*
 * Makes the connection's waits quiet and restores the earlier setting, not simply false, on
 * destruction.
 */
#include "platform/WaitQuietly.h"

#include "platform/Database.h"

namespace platform {

WaitQuietly::WaitQuietly(Database& db) : m_db(db), m_before(db.quietWaits())
{
    m_db.setQuietWaits(true);
}

WaitQuietly::~WaitQuietly()
{
    m_db.setQuietWaits(m_before);
}

} // namespace platform
