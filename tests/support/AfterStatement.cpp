/*
 * Uses SQLite's profile trace to run the action after the first finished statement whose text
 * contains the wanted part. The trace holds this object's address, so the destructor removes it
 * and the connection must still be open then.
 */
#include "support/AfterStatement.h"

#include "platform/Database.h"

#include <sqlite3.h>

AfterStatement::AfterStatement(platform::Database& db, const QString& containing, std::function<void()> action)
    : m_connection(db.nativeHandle()), m_containing(containing.toUtf8()), m_action(std::move(action))
{
    // The profile event comes once the statement has finished, its read transaction ended.
    sqlite3_trace_v2(static_cast<sqlite3*>(m_connection), SQLITE_TRACE_PROFILE, &AfterStatement::trace, this);
}

AfterStatement::~AfterStatement()
{
    sqlite3_trace_v2(static_cast<sqlite3*>(m_connection), 0, nullptr, nullptr);
}

int AfterStatement::trace(unsigned type, void* self, void* statement, void*)
{
    auto* me = static_cast<AfterStatement*>(self);
    if (type != SQLITE_TRACE_PROFILE || me->m_ran)
        return 0;
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    if (!sql || !QByteArray(sql).contains(me->m_containing))
        return 0;
    // Set before the action, whose own statements on this connection could otherwise match and run
    // it again.
    me->m_ran = true;
    me->m_action();
    return 0;
}
