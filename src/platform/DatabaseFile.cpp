/*
 * Opens SQLite connections, runs statements on them and turns refusals by the engine into Errore,
 * for the code that copies, holds and checks databases. The wait limit is one atomic for the whole
 * process, so threads may set and read it without a lock.
 */
#include "platform/DatabaseFile.h"
#include "platform/DatabaseFileImpl.h"

#include "platform/DatabaseError.h"
#include "platform/DatabaseWait.h"
#include "platform/Errore.h"

#include <QFile>

#include <sqlite3.h>

#include <atomic>

namespace platform::DatabaseFile {

namespace {

// How long a check or a copy waits for a writer's commit (a whole table reloaded by another
// workstation) before it gives up, unless set (setWaitMs).
std::atomic<int> heldWait{30000};

} // namespace

namespace detail {

Handle openFile(const QString& path, int flags, const QByteArray& name)
{
    sqlite3* h = nullptr;
    const QByteArray opened = name.isEmpty() ? QFile::encodeName(path) : name;
    const int rc = sqlite3_open_v2(opened.constData(), &h, flags, nullptr);
    // Owned before rc is looked at: a failed open usually still yields a connection, which the
    // throw must close.
    Handle handle(h);
    if (rc != SQLITE_OK) {
        // h is null when SQLite could not allocate it; rc is then the only code.
        const int code = h ? sqlite3_extended_errcode(h) : rc;
        throw Errore(Errore::Fallimento,
                     QStringLiteral("Impossibile aprire il database '%1': %2").arg(path, engineErrorText(code)), code);
    }
    return handle;
}

void run(sqlite3* h, const char* sql)
{
    char* text = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &text) != SQLITE_OK) {
        sqlite3_free(text);
        throw engineError(Errore::Fallimento, h);
    }
}

QString journalMode(sqlite3* h)
{
    sqlite3_stmt* stmt = nullptr;
    QString mode;
    if (sqlite3_prepare_v2(h, "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return mode.toLower();
}

void handOver(WaitWatch* watch)
{
    // No watch, nothing to hand over. A refusal carries SQLITE_BUSY, as a wait that ran out does
    // in Hold.
    if (watch && !watch->handOver())
        throw engineError(Errore::Fallimento, SQLITE_BUSY, {});
}

} // namespace detail

int waitMs()
{
    return heldWait.load();
}

void setWaitMs(int milliseconds)
{
    heldWait.store(milliseconds);
}

} // namespace platform::DatabaseFile
