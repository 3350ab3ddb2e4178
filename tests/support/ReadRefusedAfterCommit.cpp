/*
 * Uses SQLite's authorizer callback, which runs while a statement is compiled, to deny one table
 * read after a COMMIT.
 */
#include "support/ReadRefusedAfterCommit.h"

#include "platform/Database.h"

#include <sqlite3.h>

ReadRefusedAfterCommit::ReadRefusedAfterCommit(platform::Database& db, const QString& table)
    : m_connection(static_cast<sqlite3*>(db.nativeHandle())), m_table(table.toUtf8())
{
    sqlite3_set_authorizer(m_connection, &ReadRefusedAfterCommit::authorize, this);
}

ReadRefusedAfterCommit::~ReadRefusedAfterCommit()
{
    // A connection has a single authorizer; it must go before this object does, since it holds a
    // pointer to it.
    sqlite3_set_authorizer(m_connection, nullptr, nullptr);
}

int ReadRefusedAfterCommit::authorize(void* self, int action, const char* first, const char*, const char*, const char*)
{
    auto* me = static_cast<ReadRefusedAfterCommit*>(self);
    if (action == SQLITE_TRANSACTION && first && sqlite3_stricmp(first, "COMMIT") == 0)
        me->m_committed = true;
    // Once m_refused is set, later reads of the table pass.
    if (action == SQLITE_READ && me->m_committed && !me->m_refused && first
        && sqlite3_stricmp(first, me->m_table.constData()) == 0) {
        me->m_refused = true;
        return SQLITE_DENY;
    }
    return SQLITE_OK;
}
