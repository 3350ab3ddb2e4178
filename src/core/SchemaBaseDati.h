#pragma once

// The program's database schema, as the build made the shipped database from it, and the proof
// that a file is a whole database of this program.

#include "platform/Database.h"
#include "platform/DatabaseFile.h"

#include <QString>
#include <QStringList>

// The statements that build the schema, file by file in name order.
QStringList IstruzioniSchema();

// The tables that the schema makes, by name.
QStringList TabelleSchema();
// Those that the database open on the connection does not hold (names without regard to case):
// a quick look at its catalogue, for a database already open; VerificaBaseDati proves a file whole.
QStringList TabelleMancanti(platform::Database& db);

// Whether the file is a whole SQLite database holding every table and column of the program, that
// this workstation can write and lock where it lies. A watch, when given, hears of the wait for a
// held file and may give it up (the file is then in use).
platform::DatabaseFile::Verdict VerificaBaseDati(const QString& file, platform::WaitWatch* attesa = nullptr);

// Why file is no whole database of this program (the check above), as the user reads it, with the
// file named as nominato: its path, or how the user knows it ("contenuto nell'archivio"). Empty
// when it is one. A file that another workstation holds is told as in use, never as damaged, and
// so is one that a workstation left in the middle of an update (it died) and this one cannot roll
// back. One that this workstation may not write or lock where it lies (a read-only folder, file or
// medium) is told so, naming what cannot be written; one kept from it by another user's file beside
// it (a journal, a lock file) is told by that file, never as a file that cannot be read. The file is only read, but for that rollback,
// which every open makes; a large one takes a while (every page is read), one that is held as long
// as the check's wait.
QString MotivoBaseDatiNonValida(const QString& file, const QString& nominato);
// The same for a verdict already given.
QString MotivoBaseDatiNonValida(const platform::DatabaseFile::Verdict& verdetto, const QString& nominato);
