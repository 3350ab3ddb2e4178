#pragma once

// The rows of an application's legal seat (FrmSedeLeg): the application's site row
// (CorsiSediInteressate) and the registry's component of the operator (CorsiCompo), from which
// later applications copy their sites. The window reads them together (its snapshot) and one
// Salva stores its values into both, each row against what the window read of it. Every value is bound; errors of the database are thrown as
// Errore.

#include "core/SalvaRighe.h"
#include "core/SedeDomanda.h"
#include "platform/Database.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

namespace ArchivioSedeLegale {

// The legal seat of an application: the key of its site row and, with the operator, of the
// registry's component, whose number is the seat's.
using Sede = SedeDomanda;

// The seat as the window read it, in one read transaction: the application's row of
// QryDomandeSedLeg, which it shows, and the two rows whole, every column, shown or not
// (LeggiCopia). A row that is not stored is empty. The window keeps it until a store commits or
// it reads the seat again: every store is computed against it.
struct Lettura {
    CopiaLetta mostrata;
    CopiaLetta sito;
    CopiaLetta componente;
};
Lettura Leggi(platform::Database& db, const Sede& sede);

// The values a Salva writes into the site row, column by column (the window's mapping of its
// boxes: the operator's group and number, then the seat's own columns); the component takes the
// seat's own columns, its key being the operator's and the seat's number.
using Valori = ValoriFinestra;

// The rows of a Salva, in the order of Salvataggio::righe.
enum Riga : qsizetype { Sito, Componente };

// One Salva of the seat: the site row, every column of the window's mapping, each marked as the
// user's change or not against what the window showed (mostrati); then the component, which takes
// the same columns but the key (ColonneCopia), matched on what the window read of the component.
// A value the user did not change (the operator's name shown in the read-only name box, an empty
// text over a Null) goes into each row where it still holds what was read. The groups of the
// rules (RegoleSedeLegale) in both; the questions name both rows, and a row deleted elsewhere is
// offered back (the window's road on no). A row put back is the row as read with the window's
// values, every column; a component that the window did not find in the registry is put back as
// the seat's site row read, with the window's values. The name shown, the operator's, is looked up
// again in the pass: where a row takes it, it takes the operator's name as stored then.
Salvataggio DaSalvare(const Sede& sede, const Lettura& letta, const ValoriMostrati& mostrati, const Valori& valori);

// Whether the site row, respectively the component, is stored.
bool SitoPresente(platform::Database& db, const Sede& sede);
bool ComponentePresente(platform::Database& db, const Sede& sede);

} // namespace ArchivioSedeLegale
