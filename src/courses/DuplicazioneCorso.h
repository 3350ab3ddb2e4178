#pragma once

// The copy of a course as a new course of the same site: the course row with the card's values
// under the site's next code and a new Guid, and a copy of every partner row and every expense
// sub-item row (with its Selezionato) of the source course under the new code. One store: the
// copy lands whole or not at all. The rows are copied table to table by INSERT ... SELECT on the
// course's own key; the staging tables CorsiPartner_App and CorsiSottoVociSpesa_App are not used,
// so that duplications on two workstations at once cannot empty each other's rows.

#include "core/CopiaLetta.h"
#include "core/SalvaRighe.h"
#include "courses/ArchivioCorsi.h"

#include <QString>

namespace DuplicazioneCorso {

// The copy for the store (SalvaRighe): the new course's row (ArchivioCorsi::RigaNuova, whose
// code and start years each pass writes into copia, the caller's, living as long as the store)
// with the source's partner and sub-item rows copied under its code in the same pass.
RigaDaAggiornare RigaCopia(const ArchivioCorsi::Sede& sede, const QString& origine, const QString& guid,
                           const ValoriFinestra& colonne, ArchivioCorsi::CorsoInserito& copia);

} // namespace DuplicazioneCorso
