#pragma once

// The one way the program asks a service of the operator-services server: "NREG", "VERSIONE",
// "AGGIORNADB" and "AZIENDE", each a URL in [CONNESSIONE] of QUORVA.INI.
//
//     ChiamataServizio(*Inet, "NREG", {{"gruppo", gGrupOpe}, {"codice", gOperatore}, {"compo", ""},
//                                      {"applicativo", "QUORVA"}, {"email", indirizzo}});
//     if (Inet->mRispostaCompleta == true && !RispostaRifiutata(Inet->mRisposta)) ...
//
// The body is given as ordered (name, value) pairs: names and order go out unchanged, values
// percent-encoded, so that an '&', '=' or '+' inside a value cannot change the request.
// The credential gCredenziali ("user:password@") goes as HTTP Basic authentication only; no URL
// ever holds it (gUrlServizio is the configured URL, without credential). The extra certificate
// authority named by [CONNESSIONE] CERTIFICATO is trusted besides the system's; certificate
// errors are never ignored.

#include "core/ClientServizio.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

class QWidget;

using CampiRichiesta = QList<std::pair<QString, QString>>;

// Reads the service URL, sends the request and returns once the reply has been handled (the
// window's state handling has run for state 11 or 12). A reply larger than its service can need,
// or slower than the service's overall limit, ends in the error state (state 11). Errors raised when the request cannot be
// started (an empty or malformed URL, a request already running, a value with a character that
// Windows-1252 lacks: see Http::formBody) reach the caller as Errore.
void ChiamataServizio(ClientServizio& Inet, const QString& chiave, const CampiRichiesta& corpo);

// The most a reply may hold and the longest a request may take, whole.
struct LimitiRichiesta {
    qint64 byte;
    int millisecondi;
};

// Sends one request of the program on the window's client and returns once the reply has been
// handled, as ChiamataServizio does, for a request whose address and credential do not come from
// the service keys (the upload); chiavi: the keys that hold its credential. The extra certificate
// authority of [CONNESSIONE] CERTIFICATO is trusted; the reply slots are emptied first; the
// globals of the service call are not touched.
void EseguiRichiesta(ClientServizio& Inet, const platform::Http::Request& richiesta, const LimitiRichiesta& limiti,
                     const ChiaviCredenziale& chiavi);

// The file of the extra certificate authority of [CONNESSIONE] CERTIFICATO (a relative path is
// taken in the program folder); empty when none is set. Every exchange of the program trusts it
// besides the system's authorities, the embedded web view included.
QString CertificatoAggiuntivo();

// Scheme and host (with port) of a service URL: everything before the "/" that ends the host;
// the whole URL when no "/" follows the host ("https://host/nreg" -> "https://host").
QString ServerBase(const QString& url);
// The service path: the text after the "/" that ends the host ("https://host/a/b" -> "a/b");
// the whole URL when no "/" follows the host.
QString PercorsoServizio(const QString& url);

// The refusal test: the reply holds "ERRORE" (exact capitals).
bool RispostaRifiutata(const QString& risposta);
// An HTML page: the reply holds "<h" or "<H" (platform::outsideIsHtml, the test by which every
// reply is shown as a page's text).
bool PaginaHtml(const QString& risposta);
// The number a NREG reply grants: the reply holds no "ERRORE" and, trimmed of blanks and line
// ends, is a run of decimal digits of a positive 32-bit number. Anything else grants none.
std::optional<qint32> NumeroConcesso(const QString& risposta);

// Shows a server error page: the message titled "ERRORE", then the reply written to
// "ErrServer.html" in the program folder (replacing an earlier one) and shown in the program's
// own viewer as every reply is (platform::TextViewer::showOutside): a refusal in words as it
// stands, a page by its text; no script runs, nothing is fetched, no link opens and no markup
// shows.
void MostraErroreServer(const QString& risposta, QWidget* genitore);

// The credential gCredenziali split for Basic authentication (the closing "@" dropped).
std::pair<QString, QString> CredenzialeBasic(const QString& credenziali);
