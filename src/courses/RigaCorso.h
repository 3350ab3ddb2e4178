#pragma once

// The mapping between the course card and its CorsiProp row (read back through QryCorsi): how a
// list item's code is read, how a column becomes the text of its control when a course is shown,
// and how the card's values become the columns it stores. Plain functions over SchedaCorso and
// column values.

#include "core/CalcoloPreventivo.h"
#include "core/CopiaLetta.h"
#include "courses/SchedaCorso.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace RigaCorso {

// How the code of a list item is read back.
enum class Lettura {
    Token,           // the first blank-delimited piece (axis, activity, action, certification)
    DueCaratteri,    // the first two characters, trailing blanks removed (recipient, schooling, sector, compartment)
    PrimoCarattere,  // the first character (timetable)
    Componente,      // the first three characters, trimmed (responsible component)
};
QString Codice(const QString& voce, Lettura lettura);

// A reference list's item: the code, two blanks, the description (a missing one adds nothing).
QString Voce(const QVariant& codice, const QVariant& descrizione);

// The item that shows a stored code its list does not hold (a reference table updated since, a
// component that does not use the site): the code as its list's items begin with it, then
// "(non presente nell'elenco)". Read back by Codice like any item of its list, it gives the
// stored code.
QString VoceFuoriElenco(const QVariant& codice, Lettura lettura);

// The item of the list whose code equals the stored code, compared as text without regard to case
// for Token and as a number for the other readings; -1 when no item has it (the blank item never
// matches). A changed description does not matter: only the code is compared.
int IndiceVoce(const QStringList& voci, const QVariant& codice, Lettura lettura);

// How a column becomes its control's text when a course is shown.
using Preventivo::TestoImporto;                  // "#,##0.00"; "" for Null
QString TestoSemplice(const QVariant& valore);   // ordinary text form; "" for Null
QString Opzione(const QVariant& valore);         // "S", "N", or "" for Null and anything else
bool Spunta(const QVariant& valore);             // a tick: not 0

// The card's reference lists in the order in which it shows a course (a parent before the lists
// that its choice fills): the list (objectName), the card's value it holds, its column and how its
// code is read.
struct ListaRiferimento {
    QString lista;
    QString SchedaCorso::*campo;
    QString colonna;
    Lettura lettura;
};
const QList<ListaRiferimento>& ListeRiferimento();

// The item that a list of these items shows for a stored code: the blank item (the first) for a
// Null; the item of the code (IndiceVoce); or, for a code the list does not hold, the item that
// VoceFuoriElenco makes (indice -1), which the course check refuses.
struct VoceMostrata {
    int indice = -1;
    QString testo;
    bool fuoriElenco = false;
};
VoceMostrata VoceDiCodice(const QStringList& voci, const QVariant& codice, Lettura lettura);

// The item that the responsible component's list shows for a stored component: none at all (not
// even the blank item) for a Null, otherwise the item of its code as VoceDiCodice finds it.
VoceMostrata ComponenteMostrato(const QStringList& voci, const QVariant& componente);

// The single-choice lock of a list: a list whose own items (the items of its table, without the
// one that shows a stored code it no longer holds) are the blank item and one choice offers
// nothing to choose, and the card locks it on that choice. A list that shows a stored code it no
// longer holds stays open, for the user to replace the code.
bool SceltaUnicaBloccata(qsizetype vociProprie, bool fuoriElenco);

// A stored course (CorsiProp or QryCorsi), a column's value by its name.
using Preventivo::RigaMemorizzata;

// The boxes, options and ticks of the card (all but the lists) as the card shows a stored course,
// with the figures worked out from its inputs (Preventivo::Ricalcola); a Null as the empty box.
void CaselleDaRiga(const RigaMemorizzata& riga, SchedaCorso& scheda);

// The items of a list of the card for the course shown so far (the lists before it already chosen).
using VociLista = std::function<QStringList(const QString& lista, const SchedaCorso& finora)>;
// A stored course as the card shows it once it has opened it on a site (sede: the site's code as
// the header shows it): the responsible component (ComponenteMostrato among the items of
// "cmbCompoResp"), every reference list in order with the item of its code among the items that
// voci gives, the single-choice lock of the certification list (SceltaUnicaBloccata), and the
// boxes (CaselleDaRiga). The course check judges a stored course on it as it judges the card.
SchedaCorso SchedaDaRiga(const RigaMemorizzata& riga, const QString& sede, const VociLista& voci);

// What the mapping gives for a box whose text is no number of its column's kind.
enum class NonConvertibile {
    Errore,   // Errore 13 naming the column: the store (the course check has refused such a card)
    Testo,    // the text as it stands, which no number equals: the card's change test, where only
              // the same text is no change
};

// The card's values for the columns from CompoResp to Delega2, in the order they are written (a
// null QVariant stores Null): the card's one mapping of its boxes, which its store writes, its
// change test compares and from which it takes what it showed (CopiaLetta.h). The figures that
// follow from the inputs (the total duration, the training row's hours, the split) are worked out
// from them, whatever the read-only boxes that show them hold, and are never the user's change
// (Preventivo::ColonneDerivate): only the inputs they follow are. The start years of the sector and
// compartment are no value of the card's: its store looks them up for the codes it stores
// (ArchivioCorsi::CompletaAnni).
ValoriFinestra ValoriDaScheda(const SchedaCorso& scheda, NonConvertibile nonConvertibile = NonConvertibile::Errore);

} // namespace RigaCorso
