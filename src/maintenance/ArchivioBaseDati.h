#pragma once

// The database file into a zip archive and back, for the backup window.

#include "core/RestiInterrotti.h"
#include "platform/Background.h"

#include <QString>

namespace platform {
class WaitWatch;
}

// Larger than any database of the program grows (an application with its courses and the whole
// registry stays far below), smaller than what an archive built to fill the disk expands to.
constexpr qint64 kDimensioneMassimaBaseDati = qint64(512) * 1024 * 1024;

// Writes the archive holding the database file under its own name: a consistent copy taken while
// other workstations keep writing, compressed at zip's usual level, on the calling thread (the
// windows run it in the background, through AttendiBaseDati). avanza gets the fraction done; the
// wait for a held database reports to watch when given. Throws Errore with what failed
// (FileNonTrovato when the database is missing; one that platform::heldElsewhere tells when
// another workstation held the database for longer than the copy waits, or the wait was given
// up); an archive that stood at archivio is then as it was. The copy lies meanwhile in a work
// folder of the program folder, which goes with it: what a save killed half-way leaves there and
// beside the archive goes at the next start (RestiDeiSalvataggi).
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
