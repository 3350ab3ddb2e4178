#pragma once

// The copy of a course as a new course of the same site: the course row with the card's values
// under the site's next code and a new Guid, and a copy of every partner row and every expense
// sub-item row (with its Selezionato) of the source course under the new code. One transaction:
// the copy lands whole or not at all. The rows are copied table to table by INSERT ... SELECT on
// the course's own key; the staging tables CorsiPartner_App and CorsiSottoVociSpesa_App are not
// used, so that duplications on two workstations at once cannot empty each other's rows.

#include "courses/ArchivioCorsi.h"
#include "courses/RigaCorso.h"
#include "platform/Database.h"

#include <QList>
#include <QString>

#include <optional>

namespace DuplicazioneCorso {

// Returns the new course (its code, its start years as ArchivioCorsi::Inserisci wrote them); no
// value (and nothing stored) when the site has no code left. Errors of the database are thrown as
// Errore, after everything has been rolled back.
std::optional<ArchivioCorsi::CorsoInserito> Duplica(platform::Database& db, const ArchivioCorsi::Sede& sede,
                                                    const QString& origine, const QString& guid,
                                                    const ValoriFinestra& colonne);

} // namespace DuplicazioneCorso
