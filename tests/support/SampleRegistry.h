#pragma once

#include <QList>
#include <QString>

// Writes into a database file the least operator registry that lets the start-up skip the
// first-run load (operator A 12 "Ente Alfa" with its legal seat) and one application row of that
// operator for each number given ("Ente Alfa <n>").
void writeSampleRegistry(const QString& databaseFile, const QList<qint32>& applications);
