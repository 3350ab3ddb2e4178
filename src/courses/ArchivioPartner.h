#pragma once

// The partner rows of one course (CorsiPartner): one row per course and fiscal code. Every value
// is bound, the fiscal code too, so that a quote or a wildcard in it is data. Errors of the
// database are thrown as Errore; a new partner with a fiscal code the course already has ends its
// store as GiaPresente.

#include "core/CopiaLetta.h"
#include "courses/ArchivioCorsi.h"
#include "platform/Database.h"

#include <QString>

namespace ArchivioPartner {

// The course's partner with that fiscal code as stored, every column (a Null as Null); empty when
// the course has none.
CopiaLetta Leggi(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& corso, const QString& codFiscale);

// The partner's row for the store (SalvaRighe): the editor's values (its mapping: name and
// activity) against the row as the editor read it (letta) and what it showed of it (mostrati). A
// row put back after another workstation deleted it, and a new partner (RigaNuova), are stored
// only while their course is (RigaDaAggiornare::appartieneA), in the store's transaction.
RigaDaAggiornare RigaDaSalvare(const ArchivioCorsi::Sede& sede, const QString& corso, const QString& codFiscale,
                               const CopiaLetta& letta, const ValoriMostrati& mostrati, const ValoriFinestra& valori);
// A new partner of the course, to insert: the store step's road of a new row, which a new course
// takes too (ArchivioCorsi::RigaNuova).
RigaDaAggiornare RigaNuova(const ArchivioCorsi::Sede& sede, const QString& corso, const QString& codFiscale,
                           const ValoriFinestra& valori);

// False when the row was already gone.
bool Elimina(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& corso, const QString& codFiscale);

// Every partner of the course.
void EliminaTutti(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& corso);

} // namespace ArchivioPartner
