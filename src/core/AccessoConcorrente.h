#pragma once

// The questions of a store that meets another workstation's change ("Accesso concorrente"), and
// the store that asks them: a window writes only what it changed since it read the row, where
// the row still holds what it read; a change made meanwhile elsewhere to other data stays, one
// to the same data is never overwritten without the user's choice.

#include "platform/RowUpdate.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

class Errore;

namespace platform {
class Database;
class Recordset;
}

// The row to store was deleted at another workstation: whether to put it back.
bool ChiediReinserimento();
// Any other error of a store: true for Retry (repeat the store), false for Cancel (give up). A
// window that names the step in the box gives its own title.
bool ChiediRiprova(const Errore& e, const QString& titolo = QStringLiteral("Accesso concorrente"));
// The text of that box.
QString TestoErroreAggiornamento(const Errore& e);

// The row was changed at another workstation, in data that this window changed too, since the
// window read it: true to keep the window's values (stored at once over the other's), false to
// take the other workstation's (the window shows the row again).
bool ChiediConflitto();

enum class EsitoAggiornamento {
    Salvato,      // stored (or nothing to store)
    Ricaricato,   // the user took the other workstation's values: nothing stored, the row read again
};

// Stores the pending change of the recordset's current row. When another workstation changed the
// same columns meanwhile, the user chooses (ChiediConflitto): their values are stored at once, or
// the row is read again (Ricaricato; the window shows it again). A row deleted elsewhere throws
// Errore(RecordModificato), for the window's own road; any other error is thrown as it comes.
// Writes that belong with the row (insieme(sovrascrivi): the registry's copy of a site) run
// before it in one transaction with it, so that all of them land or none; the question is asked
// outside the transaction, so that no workstation waits for the answer.
EsitoAggiornamento AggiornaRiga(platform::Recordset& rs, const std::function<void(bool sovrascrivi)>& insieme = {});
// The same for a row written by a statement: aggiorna(sovrascrivi) writes it (platform::updateRow
// with overwrite = sovrascrivi). On Ricaricato the caller reads the row again itself.
EsitoAggiornamento AggiornaRiga(const std::function<platform::UpdateOutcome(bool sovrascrivi)>& aggiorna);

// Whether the value a window stores for a column is only the way it showed the value read: a box
// shows a Null column as empty, and left empty it is no change of the user's. Such a value is not
// written, so that it neither turns Null into an empty text nor meets another workstation's change.
bool VuotoPerNull(const QVariant& letto, const QVariant& valore);
// The window's values into the recordset's current row, but for those (VuotoPerNull); a new row
// takes them all.
void ScriviValori(platform::Recordset& rs, const QList<std::pair<QString, QVariant>>& valori);
// The changes of a row but for those (VuotoPerNull).
QList<platform::ColumnEdit> SoloModifiche(const QList<platform::ColumnEdit>& colonne);

// Whether the application is still stored (its Domande row): a row of it is never stored again
// once another workstation deleted it.
bool DomandaPresente(platform::Database& db, qint32 numDoma);
// The notices of a store refused because another workstation deleted what the row belongs to.
void AvvisaDomandaCancellata();
void AvvisaSedeCancellata();
void AvvisaCorsoCancellato();
// The row itself was deleted at another workstation and has no way back: nothing was stored.
void AvvisaRigaCancellata();
