/*
 * Switches a database to write-ahead mode through a connection of its own, then checks which files
 * stand beside it. Rollback returns at once, with the file neither opened nor checked. The other
 * shapes need the connection closed before the check, because what the close does to the -wal and
 * -shm decides the shape.
 */
#include "support/JournalShape.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

// The first column of the statement's first row, as text; empty with a failure of the test when
// the statement fails.
QByteArray firstValue(sqlite3* h, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    QByteArray value;
    if (sqlite3_prepare_v2(h, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    else
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(h);
    // Finalizing frees the column's text, so value must hold its own copy by now.
    sqlite3_finalize(stmt);
    return value;
}

bool run(sqlite3* h, const QByteArray& sql)
{
    if (sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    ADD_FAILURE() << sql.constData() << ": " << sqlite3_errmsg(h);
    return false;
}

} // namespace

bool shapeJournal(const QString& path, JournalShape shape)
{
    if (shape == JournalShape::Rollback)
        return true;
    sqlite3* h = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    {
        const auto close = qScopeGuard([h] { sqlite3_close(h); });
        if (opened != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << path.toStdString() << ": " << sqlite3_errstr(opened);
            return false;
        }
        if (firstValue(h, "PRAGMA journal_mode=WAL") != "wal") {
            ADD_FAILURE() << "not in write-ahead mode";
            return false;
        }
        if (shape == JournalShape::WriteAheadWithLog) {
            // Otherwise closing the last connection would fold the log into the file and delete
            // it.
            sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            const QByteArray version = firstValue(h, "PRAGMA user_version");
            // Setting the same number again is still a commit, so it puts frames in the log; with
            // automatic checkpoints off they stay there.
            if (!run(h, "PRAGMA wal_autocheckpoint=0") || !run(h, "PRAGMA user_version=" + version))
                return false;
        }
    }
    const qint64 log = QFileInfo(path + QStringLiteral("-wal")).size();
    const bool shm = QFileInfo::exists(path + QStringLiteral("-shm"));
    // A -wal begins with a 32-byte header, so only a longer one can hold a frame. A missing file
    // counts as size 0: WriteAhead passes with log 0 and no -shm.
    if (shape == JournalShape::WriteAheadWithLog ? log <= 32 || !shm : log > 0 || shm) {
        ADD_FAILURE() << "beside the file: a -wal of " << log << " bytes, " << (shm ? "a" : "no") << " -shm";
        return false;
    }
    return true;
}

const char* shapeName(JournalShape shape)
{
    switch (shape) {
    case JournalShape::Rollback:
        return "rollback journal";
    case JournalShape::WriteAhead:
        return "write-ahead, no -wal";
    case JournalShape::WriteAheadWithLog:
        return "write-ahead with -wal and -shm";
    }
    return "?";
}
