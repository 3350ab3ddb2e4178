/*
 * Uses SQLite's auto-extension hook, called for each new connection of the process, to catch the
 * wanted file being opened off the application's thread. The hook receives no user pointer, so it
 * finds the live object through g_inVigore; opened() then compares paths and either runs the
 * action or sets a trace that runs it at a matching statement.
 */
#include "support/BackgroundOpen.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

namespace {

std::atomic<AtBackgroundOpen*> g_inVigore{nullptr};

// Runs for every connection the engine opens while the object lives, once it is set up and before
// its first statement.
int aperta(sqlite3* connection, char**, const sqlite3_api_routines*)
{
    AtBackgroundOpen* inVigore = g_inVigore.load();
    // run() blocks until the application's thread has run the action, so calling it from that same
    // thread would deadlock.
    if (!inVigore || QThread::currentThread() == qApp->thread())
        return SQLITE_OK;
    if (const char* file = sqlite3_db_filename(connection, "main"))
        inVigore->opened(connection, QString::fromUtf8(file));
    return SQLITE_OK;
}

void (*const kAperta)() = reinterpret_cast<void (*)()>(&aperta);

} // namespace

AtBackgroundOpen::AtBackgroundOpen(const QString& path, std::function<void()> action, const QByteArray& statement)
    : m_path(QFileInfo(path).absoluteFilePath()), m_action(std::move(action)), m_statement(statement)
{
    g_inVigore.store(this);
    sqlite3_auto_extension(kAperta);
}

AtBackgroundOpen::~AtBackgroundOpen()
{
    sqlite3_cancel_auto_extension(kAperta);
    g_inVigore.store(nullptr);
}

void AtBackgroundOpen::opened(void* connection, const QString& file)
{
    if (QFileInfo(file).absoluteFilePath() != m_path || m_ran)
        return;
    if (m_statement.isEmpty())
        run();
    else
        sqlite3_trace_v2(static_cast<sqlite3*>(connection), SQLITE_TRACE_STMT, &AtBackgroundOpen::traced, this);
}

int AtBackgroundOpen::traced(unsigned, void* self, void*, void* sql)
{
    auto* at = static_cast<AtBackgroundOpen*>(self);
    // The connection may outlive the object and keep its trace, so the pointers are compared
    // before any member is read.
    if (g_inVigore.load() == at && sql && QByteArray(static_cast<const char*>(sql)).contains(at->m_statement))
        at->run();
    return 0;
}

void AtBackgroundOpen::run()
{
    // The exchange lets one caller through even when two connections arrive together.
    if (m_ran.exchange(true))
        return;
    // The windows' thread runs the event loop of the work it waits for.
    QMetaObject::invokeMethod(qApp, [this] { m_action(); }, Qt::BlockingQueuedConnection);
}
