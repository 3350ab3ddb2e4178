#pragma once

// The partner rows of one course (CorsiPartner): one row per course and fiscal code. Every value
// is bound, the fiscal code too, so that a quote or a wildcard in it is data. Errors of the
// database are thrown as Errore; a second row with a fiscal code the course already has is an
// Errore whose chiaveDuplicata() is true.

#include "courses/ArchivioCorsi.h"
#include "platform/Database.h"
#include "platform/RowUpdate.h"

#include <QString>

#include <optional>

namespace ArchivioPartner {

struct Partner {
    QString codFiscale;
    QString denominazione;
    QString attivitaSvolta;   // line breaks as CR LF
};

// The course's partner with that fiscal code; no value when the course has none.
std::optional<Partner> Leggi(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& corso,
                             const QString& codFiscale);

// Adds the partner to the course; false (and nothing stored) when the course is no longer there
// (deleted at another workstation).
bool Inserisci(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& corso, const Partner& partner);

// The name and the activity, each with the value the editor read (letto) and the value it stores.
QList<platform::ColumnEdit> Modifiche(const Partner& partner, const Partner& letto);

// The partner's row with those changes, for the store that asks (SalvaRighe).
RigaDaAggiornare RigaDaSalvare(const ArchivioCorsi::Sede& sede, const QString& corso, const QString& codFiscale,
                               const QList<platform::ColumnEdit>& modifiche);

// False when the row was already gone.
bool Elimina(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& corso, const QString& codFiscale);

// Every partner of the course.
void EliminaTutti(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& corso);

} // namespace ArchivioPartner
