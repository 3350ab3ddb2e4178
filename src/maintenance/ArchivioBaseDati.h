#pragma once

// The database file into a zip archive and back, for the backup window.

#include "core/RestiInterrotti.h"
#include "platform/Background.h"

#include <QString>
#include <QStringList>

namespace platform {
class WaitWatch;
}

// The largest database the save puts into an archive and the restore takes from one, in bytes:
// the largest file the engine can make (platform::Database::largestFileSize), so that the restore
// takes every archive the save writes. What keeps an archive built to fill the disk out is the
// extraction's own proof (Zip::extractEntry): no more than the entry declares and the disk has
// free. A test lowers it (ImpostaDimensioneMassimaBaseDati; 0 gives the engine's back).
qint64 DimensioneMassimaBaseDati();
void ImpostaDimensioneMassimaBaseDati(qint64 byte);

// The name under which an archive holds the database set as database (a path of the program
// folder when relative): the name of the file it is, the one a symbolic link names (FileBaseDati,
// whose Errore it throws for a link that leads nowhere), so that the workstations that name the
// shared file through a link and those that name it directly write the same archive.
QString NomeInArchivio(const QString& database);

// Whether an archive whose entries are voci holds a database the restore may take: one entry,
// a bare file name (never a folder or a path) of a database of the program (".mdb"), whatever
// name the workstation that saved it gave its database.
bool VociDiUnaBaseDati(const QStringList& voci);

// Writes the archive holding the database file (under NomeInArchivio): a consistent copy taken while
// other workstations keep writing, compressed at zip's usual level, on the calling thread (the
// windows run it in the background, through AttendiBaseDati). avanza gets the fraction done; the
// wait for a held database reports to watch when given. Throws Errore with what failed
// (FileNonTrovato when the database is missing or its link leads nowhere; one that
// platform::heldElsewhere tells when another workstation held the database for longer than the
// copy waits, or the wait was given up; a database larger than DimensioneMassimaBaseDati, which
// the restore would refuse, saying so); an archive that stood at archivio is then as it was. The
// copy lies meanwhile in a work folder of the program folder, which goes with it: what a save
// killed half-way leaves there and beside the archive goes at the next start (RestiDeiSalvataggi).
void ScriviArchivioBaseDati(const QString& database, const QString& archivio, const platform::ReportProgress& avanza,
                            platform::WaitWatch* watch = nullptr);

// What saves killed half-way leave, for the start's pass (EliminaRestiInterrotti): the work folder
// in the program folder that holds the copy of the database (".salvataggio-" and six letters or
// digits), once no save holds it, with the partial archive beside the archive that its note names
// (a partial that cannot be removed is told, and keeps the folder with its note for a later start);
// the partial archive that a save of an earlier version left in the program folder or beside such
// an archive (".zip-" and six letters or digits, and the same with "." and six more), once nobody
// has written it for ten minutes; and the copy of the database that such a save kept in the
// system's temporary folder (a folder of this user named after the program, "-" and six letters or
// digits, holding that copy and nothing else), once nothing in it has been written for ten minutes.
QList<TipoResto> RestiDeiSalvataggi();

// Extracts the entry voce of archivio to destinazione (off the windows' thread) and proves it a
// whole database of the program. Empty when it is; otherwise why not, as the user reads it, and
// the caller discards destinazione.
QString EstraiBaseDati(const QString& archivio, const QString& voce, const QString& destinazione);
