#include "core/AccessoConcorrente.h"

#include "platform/Busy.h"
#include "platform/Database.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"
#include "platform/Recordset.h"

using platform::MsgBox;
using platform::UpdateOutcome;
namespace Msg = platform::Msg;

namespace {
const QString kAccesso = QStringLiteral("Accesso concorrente");

Errore rigaCancellata()
{
    return Errore(Errore::RecordModificato,
                  QStringLiteral("Il record è stato cancellato da un'altra postazione dopo che è stato letto."));
}
} // namespace

QString TestoErroreAggiornamento(const Errore& e)
{
    return e.testoBox()
           + QStringLiteral("\r\n\r\nSi è verificato un errore inaspettato durante l'aggiornamento del record.\r\n"
                            "Scegliere riprova per cercare di ripetere l'operazione, altrimenti annullare.");
}

bool ChiediReinserimento()
{
    return MsgBox(QStringLiteral("Il record che si sta cercando di aggiornare è stato cancellato da "
                                 "un altro operatore.\r\nReinserire il record?"),
                  Msg::YesNo + Msg::Exclamation, kAccesso)
        == Msg::Yes;
}

bool ChiediRiprova(const Errore& e, const QString& titolo)
{
    return MsgBox(TestoErroreAggiornamento(e), Msg::RetryCancel + Msg::Exclamation, titolo) == Msg::Retry;
}

bool ChiediConflitto()
{
    // The store may have set the busy pointer: the question comes with the ordinary one.
    platform::Busy::clear();
    return MsgBox(QStringLiteral("Il record che si sta cercando di aggiornare è stato modificato da un'altra postazione "
                                 "dopo che è stato letto: alcuni dei dati modificati qui sono stati cambiati anche là."
                                 "\r\n\r\nMantenere i dati inseriti qui?\r\n"
                                 "Sì: i dati inseriti qui sostituiscono quelli dell'altra postazione.\r\n"
                                 "No: si ricaricano i dati salvati dall'altra postazione e le modifiche fatte qui "
                                 "vanno perse."),
                  Msg::YesNo + Msg::Exclamation, kAccesso)
        == Msg::Yes;
}

EsitoAggiornamento AggiornaRiga(platform::Recordset& rs, const std::function<void(bool sovrascrivi)>& insieme)
{
    const auto scrivi = [&](bool sovrascrivi) {
        const auto riga = [&] {
            if (sovrascrivi)
                rs.updateOverwriting();
            else
                rs.update();
        };
        if (!insieme) {
            riga();
            return;
        }
        platform::Database::Transaction transazione(*rs.connection());
        insieme(sovrascrivi);
        // The row last: a refused row leaves the recordset as it was, and the rest rolls back.
        riga();
        transazione.commit();
    };
    try {
        scrivi(false);
        return EsitoAggiornamento::Salvato;
    } catch (const Errore& e) {
        if (e.numero() != Errore::RecordModificato || !rs.isOpen() || !rs.editing() || !rs.currentRowStored())
            throw;
    }
    if (ChiediConflitto()) {
        scrivi(true);
        return EsitoAggiornamento::Salvato;
    }
    if (!rs.resync())
        throw rigaCancellata();
    return EsitoAggiornamento::Ricaricato;
}

EsitoAggiornamento AggiornaRiga(const std::function<UpdateOutcome(bool sovrascrivi)>& aggiorna)
{
    UpdateOutcome esito = aggiorna(false);
    if (esito == UpdateOutcome::ChangedElsewhere) {
        if (!ChiediConflitto())
            return EsitoAggiornamento::Ricaricato;
        esito = aggiorna(true);
    }
    if (esito == UpdateOutcome::Missing)
        throw rigaCancellata();
    return EsitoAggiornamento::Salvato;
}

bool VuotoPerNull(const QVariant& letto, const QVariant& valore)
{
    const bool nullo = !letto.isValid() || letto.isNull()
                       || (letto.typeId() == QMetaType::QString && static_cast<const QString*>(letto.constData())->isNull());
    return nullo && valore.typeId() == QMetaType::QString && valore.toString().isEmpty();
}

void ScriviValori(platform::Recordset& rs, const QList<std::pair<QString, QVariant>>& valori)
{
    // A new row has nothing read: it takes every value.
    const bool nuova = rs.addingNew();
    for (const auto& [colonna, valore] : valori) {
        if (nuova || !VuotoPerNull(rs.originalValue(colonna), valore))
            rs.setValue(colonna, valore);
    }
}

QList<platform::ColumnEdit> SoloModifiche(const QList<platform::ColumnEdit>& colonne)
{
    QList<platform::ColumnEdit> modifiche;
    for (const platform::ColumnEdit& c : colonne) {
        if (!VuotoPerNull(c.read, c.value))
            modifiche.append(c);
    }
    return modifiche;
}

bool DomandaPresente(platform::Database& db, qint32 numDoma)
{
    return platform::rowExists(db, QStringLiteral("Domande"), {QStringLiteral("NumDoma")}, {numDoma});
}

void AvvisaDomandaCancellata()
{
    MsgBox(QStringLiteral("La domanda è stata cancellata da un'altra postazione.\r\nI dati non sono stati salvati."),
           Msg::Exclamation, kAccesso);
}

void AvvisaSedeCancellata()
{
    MsgBox(QStringLiteral("La sede è stata cancellata da un'altra postazione.\r\nI dati non sono stati salvati."),
           Msg::Exclamation, kAccesso);
}

void AvvisaCorsoCancellato()
{
    MsgBox(QStringLiteral("Il corso è stato cancellato da un'altra postazione.\r\nI dati non sono stati salvati."),
           Msg::Exclamation, kAccesso);
}

void AvvisaRigaCancellata()
{
    MsgBox(QStringLiteral("Il record che si sta cercando di aggiornare è stato cancellato da un'altra postazione.\r\n"
                          "I dati non sono stati salvati."),
           Msg::Exclamation, kAccesso);
}
