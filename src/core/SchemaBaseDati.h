#pragma once

// The program's database schema, as the build made the shipped database from it, and the proof
// that a file is a whole database of this program.

#include "platform/DatabaseFile.h"

#include <QString>
#include <QStringList>

// The statements that build the schema, file by file in name order.
QStringList IstruzioniSchema();

// Whether the file is a whole SQLite database holding every table and column of the program.
platform::DatabaseFile::Verdict VerificaBaseDati(const QString& file);
