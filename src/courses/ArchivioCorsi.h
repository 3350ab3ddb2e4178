#pragma once

// The course rows of one site of an application (CorsiProp with the course's own partner,
// expense sub-item and yearly rows): the next course code, the rows of a new course under it and
// of a shown course for the store step (each with the start years of its sector and compartment),
// deleting a course with its rows, the look-ups of the navigation bar. Every value is bound; a
// change of several rows runs in one transaction. Errors of the database are thrown as Errore.

#include "core/CopiaLetta.h"
#include "core/SalvaRighe.h"
#include "core/SedeDomanda.h"
#include "courses/RigaCorso.h"
#include "platform/Database.h"
#include "platform/Filter.h"
#include "platform/RowUpdate.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace ArchivioCorsi {

// The site of an application whose courses the card shows.
using Sede = SedeDomanda;

// The condition on the five key columns of a course's rows ("NumDoma = ? AND ... AND Corso = ?"),
// shared by every table keyed by course, and its values in that order.
QString CondizioneCorso();
// The five key columns of a course's row, in the order of ChiaveCorso.
const QStringList& ColonneChiave();
QVariantList ChiaveCorso(const Sede& sede, const QString& corso);
// The same five columns as a recordset's filter: the whole key of the course's rows, which their
// index serves (the site's columns alone leave every course of the application to be read).
platform::Filter FiltroCorso(const Sede& sede, const QString& corso);

// The code for the next new course of the site: the highest code read as a number, plus one, in
// four digits ("0001" for the first; gaps are never reused). No value when the next number would
// not fit four digits (the site holds 9999).
std::optional<QString> ProgrCorso(platform::Database& db, const Sede& sede);

// Whether the application and its site are still stored (deleted at another workstation, they
// take no course).
bool SedePresente(platform::Database& db, const Sede& sede);

// What a store wrote as the start years of the course's sector and compartment (CompletaAnni):
// which of the two the reference table holds as Null, stored as the empty text.
struct AnniNulli {
    bool settore = false;
    bool comparto = false;
};

// A new course as stored: its code, and its start years as CompletaAnni wrote them.
struct CorsoInserito {
    QString corso;
    AnniNulli anniNulli;
};

// A new course of the site, for the store (SalvaRighe), as a new partner is: its row with the key,
// the Guid and the card's columns, under the site's next code (ProgrCorso) taken in the store's
// pass, so that two workstations adding a course to one site get two codes, and its start years
// (CompletaAnni). Each pass writes the code it took and the years it wrote into inserito (the
// caller's, living as long as the store). No code left: the store ends as GiaPresente. Its site
// deleted elsewhere: ProprietariaCancellata; its application: DomandaCancellata.
RigaDaAggiornare RigaNuova(const Sede& sede, const QString& guid, const ValoriFinestra& valori, CorsoInserito& inserito);

// The stored course's row for the store that asks (SalvaRighe): the card's values (its mapping,
// RigaCorso::ValoriDaScheda) against the row as the card read it (letta) and what the card showed
// of it (mostrati), each column marked as the user's change or not (RigaDallaCopia); the figures
// the card works out (Preventivo::ColonneDerivate) never are, nor those whose boxes still show what
// the card proposed there (proposte: unit costs and pupils from the action's ceilings), and they
// are neither matched nor put to the user. Each pass ends in its transaction with
// CompletaPreventivo, which works the former out
// again from the inputs the row then holds, and CompletaAnni, which reports into anniNulli
// (the caller's, living as long as the store); a yes keeps the card's classification whole (axis,
// activity, action and recipients; sector and compartment). It belongs to the site; deleted
// elsewhere, it is not put back (SeCancellata::Fine).
RigaDaAggiornare RigaDaSalvare(const Sede& sede, const QString& corso, const CopiaLetta& letta,
                               const ValoriMostrati& mostrati, const ValoriFinestra& valori, AnniNulli& anniNulli,
                               const QStringList& proposte = {});

// Writes the course's total duration, training hours and split (the columns that the card works
// out from the others) as the card's rule gives them for the inputs the row holds now, where they
// differ: a store that lands beside another workstation's change of other inputs leaves a course
// that agrees with itself. Run inside the store's write transaction.
void CompletaPreventivo(platform::Database& db, const Sede& sede, const QString& corso);

// Writes the start years of the sector and compartment that the course's row holds, looked up in
// their reference tables ("0" for a reference row that is missing, "" for a year held as Null),
// where they differ: the years always follow the stored codes, which a store beside another
// workstation's change may have taken from that one. Run inside the store's write transaction; a
// failed look-up throws its Errore, and nothing of the store stays.
AnniNulli CompletaAnni(platform::Database& db, const Sede& sede, const QString& corso);

// Deletes the course with its partners, its expense sub-items and its yearly rows, in one
// transaction, so that a later course that takes the same code inherits none of them.
void Elimina(platform::Database& db, const Sede& sede, const QString& corso);

// Whether the course is still stored: deleted at another workstation, it takes no partner or
// expense sub-item.
bool CorsoPresente(platform::Database& db, const Sede& sede, const QString& corso);

// Deletes the course's expense sub-item rows (left behind by a course that delegates nothing).
void EliminaVoci(platform::Database& db, const Sede& sede, const QString& corso);

// Whether the course has a partner row, an expense sub-item row, a selected expense sub-item.
bool EsistonoPartner(platform::Database& db, const Sede& sede, const QString& corso);
bool EsistonoVoci(platform::Database& db, const Sede& sede, const QString& corso);
bool EsistonoVociDelegate(platform::Database& db, const Sede& sede, const QString& corso);

// The navigation bar's look-ups, in the order of QryCorsi: the number of courses of the site and
// the code of its first and last course ("" when it has none).
int ContaCorsi(platform::Database& db, const Sede& sede);
QString PrimoCorso(platform::Database& db, const Sede& sede);
QString UltimoCorso(platform::Database& db, const Sede& sede);

// The start year of a sector, of a compartment of a sector; "0" when the reference row is
// missing, no value when it holds the year as Null.
std::optional<QString> AnnoSettore(platform::Database& db, int codSetto);
std::optional<QString> AnnoComparto(platform::Database& db, int codSetto, int codComp);

} // namespace ArchivioCorsi
