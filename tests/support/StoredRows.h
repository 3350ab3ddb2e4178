#pragma once

#include <QString>
#include <QStringList>

// The first column of every row that select (a query without values) gives on the database file at
// path, as text, read by a connection of its own that is closed again.
QStringList firstColumn(const QString& path, const QString& select);
