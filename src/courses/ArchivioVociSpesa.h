#pragma once

// The expense sub-item rows of one course (CorsiSottoVociSpesa): the course's own copy of the
// catalogue SottoVociSpesa, with the sub-items it delegates marked in Selezionato. Every value is
// bound. Errors of the database are thrown as Errore. Deleting them and asking whether a course
// has any are in ArchivioCorsi, with the course's other rows.

#include "courses/ArchivioCorsi.h"
#include "platform/Database.h"
#include "platform/RowUpdate.h"

#include <QString>
#include <QVariant>

namespace ArchivioVociSpesa {

// Gives the course a row, not selected, for every catalogue sub-item it has not got yet, in one
// statement: called twice, or by two workstations at once, it still gives each sub-item once, and
// a course deleted at another workstation gets none. Returns the number of rows added.
int Copia(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& corso);

// The sub-item's row with its delegation mark (read: letto), for the store that asks (SalvaRighe).
// It belongs to its course; deleted elsewhere, it is not put back.
RigaDaAggiornare RigaDaSalvare(const ArchivioCorsi::Sede& sede, const QString& corso, const QString& voceSpesa,
                               const QString& sottoVoceSpesa, const QVariant& letto, bool selezionato);

} // namespace ArchivioVociSpesa
