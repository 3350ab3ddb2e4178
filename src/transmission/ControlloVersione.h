#pragma once

// The version check: before a transmission file is saved (on request) or uploaded, the server's
// service VERSIONE says whether this version of the program may still transmit. The reply is
// "lowest#latest#flag#message#": flag "S" (version no longer handled) and "A" (stop, with the
// message) refuse; "M" shows the message and goes on; then a version below the lowest refuses and
// one below the latest is warned about. The fields are read once the blanks and line ends around
// the reply are trimmed. A field left empty sets no bound: a reply that names no version and no
// flag, the empty or blank one included, restricts nothing and the operation goes on. A version
// field that holds anything but runs of digits joined by "." is no verdict, unless the server
// refuses: an error page or other words fail the check, told in both windows alike and shown in
// the viewer as plain text.
//
// The window of the final steps and the upload window each hold the check on their own client;
// they differ only in how a failed exchange is reported (Modo). Set the client up once with
// PreparaClient, then call ControllaVersione for each check:
//
//     Inet = new ClientServizio(this);
//     ControlloVersione::PreparaClient(*Inet, ControlloVersione::Modo::Trasmis);
//     ...
//     if (!ControlloVersione::ControllaVersione(*Inet, ControlloVersione::Modo::Trasmis, this))
//         return;   // every message has been shown

#include <QString>

class ClientServizio;
class QWidget;

namespace ControlloVersione {

enum class Modo {
    // The window of the final steps: a refusal shows the server's text, an HTML reply is the
    // server's error page (saved to ErrServer.html and shown), a connection error names the
    // service; its transmission error names the service and the page of the certificate.
    Trasmis,
    // The upload window: every failed exchange gets one connection message, but for a completed
    // reply without the versions (above), which adds that nothing was sent; its transmission
    // error names the server's host and the certificate file.
    frmInet,
};
// In both windows a refused credential (HTTP 401) is told as such, with the key that holds it:
// trying again later cannot help. The server's stop and notice messages (flags A and M) are
// quoted by their head, the rest following in the text viewer.

// Gives the client the window's transmission-error text (state 11).
void PreparaClient(ClientServizio& Inet, Modo modo);

// Posts "applicativo=QUORVA&anno=2010" to the service VERSIONE and judges the reply, showing
// every message itself. True when the operation may go on. A request stopped by the user gives
// false without a message. An address the client cannot use is thrown as Errore. False leaves
// the normal pointer; true leaves the pointer as it was, but normal after an "M" message.
bool ControllaVersione(ClientServizio& Inet, Modo modo, QWidget* genitore);

// Judges an accepted reply, already trimmed, against the version text (messages shown here); see
// above.
bool GiudicaRisposta(const QString& risposta, const QString& versione);

// Field n (from 1) of a text of fields each closed by the separator. A last field without its
// closing separator is still whole; a field beyond the last, or an empty text, gives "".
QString EstraiCampo(const QString& testo, QChar separatore, int n);

// Compares two version texts part by part ("." between parts): parts that are both runs of
// digits compare as numbers (1.0.10 is above 1.0.9), other parts as texts by character code;
// when one text has more parts and the common ones are equal, it is the greater.
// Negative, zero or positive as a is below, equal to or above b.
int ConfrontaVersioni(const QString& a, const QString& b);

// This program's version as "major.minor.revision", each in digits without leading zeros.
QString TestoVersione();

// "Errore di connessione al server. Si consiglia di riprovare in un secondo momento." (upload window).
void MessaggioConnessione();

// The transmission error of the window of the final steps (state 11): the code and text of the
// client and the service, and for 12045 where the certificate is found.
QString MessaggioErroreTrasmis(int codice, const QString& testo);

} // namespace ControlloVersione
