#pragma once

// The HTTP client of a window that calls the server's services (its `Inet`), with the window's
// reply slots. A window owns one: a member named Inet, built with the window as parent. The slots
// are the client's own, or the window's when it already keeps them as members (the main window):
//
//     Inet = new ClientServizio(this);                       // slots inside the client
//     Inet = new ClientServizio(mRisposta, mRispostaCompleta, mCodiceErrore, mFineRisposta, this);
//
// ChiamataServizio (ChiamataServizio.h) runs a request on it; the window's state handling runs
// through StateChanged, or the convention's standard handling when the window sets none.

#include "core/Impostazioni.h"
#include "platform/Http.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The URL of the latest call (as configured: it never holds the credential) and its service
// path, for messages.
extern QString gUrlServizio;
extern QString gPercorsoServizio;

// "Si è verificato un errore in trasmissione, " + code + " : " + text, and for 12045 the lines
// on the certificate, naming the host of the latest service URL in capitals.
QString MessaggioErroreTrasmissione(int codice, const QString& testo);

// The keys of QUORVA.INI that hold a request's credential.
using ChiaviCredenziale = QList<const Impostazioni::VoceIni*>;

// The message for a server that refused the credential (HTTP 401): trying again later cannot
// help, the credential is a setting. chiavi: the keys that hold it.
QString MessaggioCredenzialeRifiutata(const ChiaviCredenziale& chiavi);

struct RispostaServizio {
    QString mRisposta;                       // the reply body; emptied before every call
    std::optional<bool> mRispostaCompleta;   // unset before the first call; true complete, false error
    qint32 mCodiceErrore = 0;                // the error number after the error state, else 0
    bool mFineRisposta = false;              // the chunk loop met an empty chunk
};

class ClientServizio : public QObject {
    Q_OBJECT
public:
    explicit ClientServizio(QObject* parent);
    ClientServizio(QString& risposta, std::optional<bool>& rispostaCompleta, qint32& codiceErrore,
                   bool& fineRisposta, QObject* parent);

private:
    RispostaServizio m_propri;   // declared before the references that may point into it

public:
    QString& mRisposta;
    std::optional<bool>& mRispostaCompleta;
    qint32& mCodiceErrore;
    bool& mFineRisposta;

    // The window's handling of a state change (1 to 12). Empty: GestioneStandard(stato, false).
    // States 1 to 10 come while the request runs (progress only: no message boxes there);
    // 11 (error) and 12 (response complete) come once, after the wait, before ChiamataServizio
    // returns.
    std::function<void(int stato)> StateChanged;
    // The text of the transmission error that the standard handling shows for state 11 (code
    // and text of the client). Empty: MessaggioErroreTrasmissione.
    std::function<QString(int codice, const QString& testo)> MessaggioErrore;

    // The keys that hold the credential of the latest request (set by the call that sends it).
    ChiaviCredenziale chiaviCredenziale;
    // The server refused the credential of the latest request (HTTP 401).
    bool CredenzialeRifiutata() const { return ResponseCode() == 401; }
    // Says so, naming chiaviCredenziale, titled "Errore di connessione"; returns the message.
    QString MostraCredenzialeRifiutata() const;

    // The convention's handling: state 11 shows the transmission error (MessaggioErrore, by
    // default with the certificate lines for 12045) titled "Errore di trasmissione", or for a
    // refused credential MostraCredenzialeRifiutata; it sets mCodiceErrore and
    // mRispostaCompleta = false, and with erroreInRisposta also puts the message into mRisposta;
    // state 12 reads the reply (LeggiRisposta). Other states: nothing.
    void GestioneStandard(int stato, bool erroreInRisposta = false);
    // State 12: mRispostaCompleta = true, mCodiceErrore = 0, then the body in chunks of 1024
    // characters appended to mRisposta until the first empty chunk after the first.
    void LeggiRisposta();

    // The control's members.
    bool StillExecuting() const { return m_http.stillExecuting(); }
    QString GetChunk(int dimensione) { return m_http.getChunk(dimensione); }
    int ResponseCode() const { return m_http.responseCode(); }
    QString ResponseInfo() const { return m_http.responseInfo(); }
    // Stops the running request; ChiamataServizio then returns with mRispostaCompleta = false
    // and no message.
    void Cancel() { m_http.cancel(); }

    platform::Http& http() { return m_http; }

    // Runs the window's handler (or the standard one) for one state.
    void statoCambiato(int stato);

private:
    platform::Http m_http;
};
