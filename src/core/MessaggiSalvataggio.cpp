/*
 * Builds the Italian texts of the boxes shown when a store or a read fails or collides with
 * another workstation, and turns the user's answer into a bool. A question gives true for Yes or
 * Retry alone, so whatever else the box returns counts as giving up. Repeating the step is left to
 * the caller, which gets either the answer or a BoxErrore callable that asks it. The only lasting
 * effects here are on the current application: one notice marks it as printed, another has the
 * context read again.
 */
#include "core/MessaggiSalvataggio.h"

#include "core/Contesto.h"
#include "core/Globali.h"
#include "platform/Busy.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace {
const QString kAccesso = QStringLiteral("Accesso concorrente");
} // namespace

QString TestoErroreAggiornamento(const Errore& e)
{
    return e.testoBox()
           + QStringLiteral("\r\n\r\nSi è verificato un errore inaspettato durante l'aggiornamento del record.\r\n"
                            "Scegliere riprova per cercare di ripetere l'operazione, altrimenti annullare.");
}

// chi is set right after "un altro ", so it has to be a masculine noun without an article:
// "operatore" gives "da un altro operatore".
QString TestoReinserimento(const QString& chi)
{
    return QStringLiteral("Il record che si sta cercando di aggiornare è stato cancellato da un altro ") + chi
           + QStringLiteral(".\r\nReinserire il record?");
}

bool ChiediReinserimento(const QString& testo)
{
    platform::Busy::clear();
    return MsgBox(testo, Msg::YesNo + Msg::Exclamation, kAccesso) == Msg::Yes;
}

bool ChiediRiprova(const Errore& e, const QString& titolo)
{
    // The step may have set the busy pointer: the box comes with the ordinary one.
    platform::Busy::clear();
    return MsgBox(TestoErroreAggiornamento(e), Msg::RetryCancel + Msg::Exclamation, titolo) == Msg::Retry;
}

BoxErrore RiprovaAggiornamento(const QString& titolo)
{
    // The title is captured by value because the callable outlives this call; a reference would
    // dangle by the time a step fails.
    return [titolo](const Errore& e) { return ChiediRiprova(e, titolo); };
}

bool ChiediConflitto(const RigheSalvate& righe, bool unione)
{
    // The store may have set the busy pointer: the question comes with the ordinary one.
    platform::Busy::clear();
    // dove carries its own leading comma because it continues the Yes sentence: "nella domanda"
    // gives "... dell'altra postazione, nella domanda; gli altri dati ...". When tutte is empty
    // the sentence runs straight on to the semicolon.
    const QString dove = righe.tutte.isEmpty() ? QString() : QStringLiteral(", ") + righe.tutte;
    const QString nulla = righe.nessuna.isEmpty() ? QString() : QStringLiteral("non si salva nulla, ") + righe.nessuna
                                                                    + QStringLiteral("; ");
    // Of righe only tutte and nessuna shape this text; reinserimento, reinserita and propria have
    // no effect on it.
    return MsgBox(QStringLiteral("Il record che si sta cercando di aggiornare è stato modificato da un'altra postazione "
                                 "dopo che è stato letto: alcuni dei dati modificati qui sono stati cambiati anche là."
                                 "\r\n\r\nMantenere i dati inseriti qui?\r\n"
                                 "Sì: i dati modificati qui sostituiscono quelli dell'altra postazione")
                      + dove
                      + QStringLiteral("; gli altri dati restano come li ha salvati l'altra postazione.")
                      + (unione ? QStringLiteral(" Se i dati che ne risultano non superano i controlli della finestra, "
                                                 "non si salva nulla e la finestra li mostra per correggerli.")
                                : QString())
                      + QStringLiteral("\r\nNo: ")
                      + nulla
                      + QStringLiteral("si ricaricano i dati salvati dall'altra postazione e le modifiche fatte qui "
                                       "vanno perse."),
                  Msg::YesNo + Msg::Exclamation, kAccesso)
        == Msg::Yes;
}

void AvvisaDomandaStampata()
{
    // Set before the box opens, so that code reading the flag while the box is up already finds
    // the application printed.
    gDomandaStampata = true;
    platform::Busy::clear();
    MsgBox(QStringLiteral("La domanda è stata stampata in definitivo da un'altra postazione.\r\n"
                          "I dati non sono stati salvati e non è più possibile modificarli."),
           Msg::Exclamation, kAccesso);
}

// nonFatto stands on a line of its own below the notice, so it has to be a complete sentence.
void AvvisaDomandaCancellata(const QString& nonFatto)
{
    platform::Busy::clear();
    MsgBox(QStringLiteral("La domanda è stata cancellata da un'altra postazione.\r\n") + nonFatto, Msg::Exclamation,
           kAccesso);
    // A read that fails leaves the context as it was: the main window reads it again when it
    // comes back to the front.
    RileggiContesto();
}

void AvvisaReinserita(const QString& testo)
{
    platform::Busy::clear();
    MsgBox(testo, Msg::Information, kAccesso);
}

// Unlike the notice for a deleted application, this one does not ask for the context to be read
// again.
void AvvisaSedeCancellata(const QString& nonFatto)
{
    MsgBox(QStringLiteral("La sede è stata cancellata da un'altra postazione.\r\n") + nonFatto, Msg::Exclamation,
           kAccesso);
}

void AvvisaCorsoCancellato(const QString& nonFatto)
{
    MsgBox(QStringLiteral("Il corso è stato cancellato da un'altra postazione.\r\n") + nonFatto, Msg::Exclamation,
           kAccesso);
}

void AvvisaRigaCancellata()
{
    MsgBox(QStringLiteral("Il record che si sta cercando di aggiornare è stato cancellato da un'altra postazione.\r\n"
                          "I dati non sono stati salvati."),
           Msg::Exclamation, kAccesso);
}

BoxErrore RiprovaLettura(const QString& prima, const QString& dopo, const QString& titolo)
{
    // The error text is joined to prima and dopo without separators, so both must bring their own
    // spaces and line breaks.
    return [prima, dopo, titolo](const Errore& e) {
        platform::Busy::clear();
        return MsgBox(prima + e.testoBox() + dopo, Msg::RetryCancel + Msg::Exclamation, titolo) == Msg::Retry;
    };
}

// salvati picks the opening and the closing sentence together, so the box never mixes "saved" with
// "not saved".
void AvvisaLetturaFallita(const Errore& e, bool salvati)
{
    platform::Busy::clear();
    MsgBox((salvati ? QStringLiteral("I dati sono stati salvati, ma non è stato possibile leggerli di nuovo per "
                                     "mostrarli:\r\n")
                    : QStringLiteral("Non è stato possibile leggere i dati salvati dall'altra postazione:\r\n"))
               + e.testoBox()
               + (salvati ? QStringLiteral("\r\n\r\nLa finestra mostra i dati come sono stati inseriti.")
                          : QStringLiteral("\r\n\r\nI dati inseriti qui non sono stati salvati; la finestra continua "
                                           "a mostrarli.")),
           Msg::Exclamation, QStringLiteral("Lettura dei dati"));
}
