#include "core/AccessoConcorrente.h"

#include "platform/Errore.h"
#include "platform/MessageBox.h"

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace {
const QString kAccesso = QStringLiteral("Accesso concorrente");
}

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
