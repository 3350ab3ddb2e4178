/*
 * Runs the query on a shared connection, with the QSqlQuery in an inner block so that it ends
 * before the connection closes.
 */
#include "support/StoredRows.h"

#include "platform/Database.h"

#include <QSqlQuery>

QStringList firstColumn(const QString& path, const QString& select)
{
    platform::Database db;
    db.open(path, platform::Database::Mode::Shared);
    QStringList values;
    {
        QSqlQuery q = db.exec(select);
        while (q.next())
            values << q.value(0).toString();
    }
    db.close();
    return values;
}
