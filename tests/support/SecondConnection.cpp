/*
 * Opens a separately named SQLite connection and leaves a transaction open on it, which keeps the
 * file locked until release rolls it back. A failure to open or lock is not thrown: its text is
 * kept for error and held stays false.
 */
#include "support/SecondConnection.h"

#include "platform/Database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <atomic>

SecondConnection::SecondConnection(const QString& path, Hold hold)
{
    // addDatabase replaces a connection of the same name, so each object takes a new number:
    // second-connection-1, then second-connection-2.
    static std::atomic<int> count{0};
    m_name = QStringLiteral("second-connection-%1").arg(++count);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    if (!db.open()) {
        m_error = db.lastError().text();
        return;
    }
    QSqlQuery q(db);
    const QString begin = hold == Hold::Exclusive ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN");
    // The read takes the shared lock; the query stays open so that the lock is held.
    if (!q.exec(begin) || !q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next()) {
        m_error = q.lastError().text();
        return;
    }
    m_held = true;
}

SecondConnection::~SecondConnection()
{
    release();
    QSqlDatabase::removeDatabase(m_name);
}

void SecondConnection::release()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        // The handle lives in an inner block so that it is gone before the destructor calls
        // removeDatabase. The false keeps a closed connection from being opened again.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen()) {
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
    }
    m_held = false;
}

std::function<void()> TakeHold(const QString& path, std::unique_ptr<SecondConnection>& held,
                               SecondConnection::Hold hold)
{
    // held is captured by reference, so the caller's pointer must outlive the callable.
    return [path, &held, hold] {
        held = std::make_unique<SecondConnection>(path, hold);
        ASSERT_TRUE(held->held()) << qPrintable(held->error());
    };
}
