/*
 * Uses SQLite's statement trace to act inside the watched connection, just as a statement starts.
 * The trace calls beforeStatement synchronously, which arms, filters by text and opens the locking
 * second connection before the statement goes on. The destructor uses the raw handle again, so the
 * database connection must stay open longer than this object.
 */
#include "support/HoldAtStatement.h"

#include "platform/Database.h"
#include "support/SecondConnection.h"

#include <sqlite3.h>
#include <strings.h>

HoldAtStatement::HoldAtStatement(platform::Database& db, const QString& path, When when, const QString& containing)
    : m_path(path), m_containing(containing.toUtf8()), m_armed(when == When::Next)
{
    m_connection = db.nativeHandle();
    // A connection has one trace callback: this replaces any earlier one.
    sqlite3_trace_v2(static_cast<sqlite3*>(m_connection), SQLITE_TRACE_STMT, &HoldAtStatement::trace, this);
}

HoldAtStatement::~HoldAtStatement()
{
    // Removed first, as the callback holds a bare pointer to this object.
    sqlite3_trace_v2(static_cast<sqlite3*>(m_connection), 0, nullptr, nullptr);
    release();
}

void HoldAtStatement::release()
{
    if (m_hold)
        m_hold->release();
}

int HoldAtStatement::trace(unsigned type, void* self, void*, void* sql)
{
    if (type == SQLITE_TRACE_STMT)
        static_cast<HoldAtStatement*>(self)->beforeStatement(static_cast<const char*>(sql));
    return 0;
}

// Called as each statement starts, before it takes any lock: after a COMMIT the connection holds
// none, so that the other connection can take the file.
void HoldAtStatement::beforeStatement(const char* sql)
{
    if (m_taken || !sql)
        return;
    // The COMMIT only arms, so it goes through unhindered and the next matching statement meets
    // the lock.
    if (strncasecmp(sql, "COMMIT", 6) == 0) {
        m_armed = true;
        return;
    }
    if (!m_armed || (!m_containing.isEmpty() && !QByteArray(sql).contains(m_containing)))
        return;
    // Set before the attempt: a hold that fails is not tried again, and m_error keeps the reason.
    m_taken = true;
    m_hold = std::make_unique<SecondConnection>(m_path, SecondConnection::Hold::Exclusive);
    if (!m_hold->held())
        m_error = m_hold->error();
}
