/*
 * Turns the state changes of an HTTP request into the four reply slots and the Italian message
 * boxes the user sees. Each state from m_http enters statoCambiato, which hands it to the window's
 * handler or to GestioneStandard; there an error becomes a box and an error code, and a completed
 * response goes to LeggiRisposta, which gathers the body. The slots are references, so the same
 * code fills the client's own storage or the window's members. The certificate text reads
 * gUrlServizio, which must therefore still hold the failing call's URL when the error is handled.
 */
#include "core/ClientServizio.h"

#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QStringList>
#include <QUrl>

QString gUrlServizio;
QString gPercorsoServizio;

namespace {

const QString CrLf = QStringLiteral("\r\n");

} // namespace

QString MessaggioErroreTrasmissione(int codice, const QString& testo)
{
    QString m = QStringLiteral("Si è verificato un errore in trasmissione, ") + QString::number(codice)
        + QStringLiteral(" : ") + testo;
    if (codice == platform::Http::InvalidCertificateAuthority) {
        // The host comes out empty when the URL has no scheme, since QUrl then parses it all as a
        // path.
        const QString host = QUrl(gUrlServizio).host().toUpper();
        m += CrLf + CrLf
            + QStringLiteral("E' necessario installare il certificato di autorizzazione per l'accesso al server sicuro ")
            + host + QStringLiteral(".") + CrLf
            + QStringLiteral("Per procedere alla reinstallazione, cercare nel sistema il file CA_ROOT.DER ed eseguire un doppio click su di esso.")
            + CrLf + QStringLiteral("Se il file è assente dal sistema, contattare il servizio assistenza");
    }
    return m;
}

// Needs at least one key, because the last name is read unconditionally in the plural form. Keys
// A, B and C give "nelle chiavi A, B e C".
QString MessaggioCredenzialeRifiutata(const ChiaviCredenziale& chiavi)
{
    QStringList nomi;
    QString sezione;
    for (const Impostazioni::VoceIni* voce : chiavi) {
        nomi << QString::fromLatin1(voce->chiave);
        // Each pass overwrites the section, so the message names the last key's: the keys are
        // expected to share one.
        sezione = QString::fromLatin1(voce->sezione);
    }
    const QString dove = nomi.size() == 1 ? QStringLiteral("nella chiave ") + nomi.first()
                                          : QStringLiteral("nelle chiavi ") + nomi.mid(0, nomi.size() - 1).join(QStringLiteral(", "))
                                                + QStringLiteral(" e ") + nomi.last();
    return QStringLiteral("Il server ha rifiutato le credenziali di accesso: riprovare non serve finché non sono "
                          "corrette. Le credenziali sono impostate ")
        + dove + QStringLiteral(" della sezione [") + sezione
        + QStringLiteral("] del file QUORVA.INI: correggerle, oppure contattare il servizio di assistenza ZET.");
}

ClientServizio::ClientServizio(QObject* parent)
    : QObject(parent),
      mRisposta(m_propri.mRisposta),
      mRispostaCompleta(m_propri.mRispostaCompleta),
      mCodiceErrore(m_propri.mCodiceErrore),
      mFineRisposta(m_propri.mFineRisposta),
      m_http(this)
{
    connect(&m_http, &platform::Http::stateChanged, this, &ClientServizio::statoCambiato);
}

// The caller's four variables must outlive every use of the client; m_propri then keeps its
// defaults and tells nothing about the request.
ClientServizio::ClientServizio(QString& risposta, std::optional<bool>& rispostaCompleta,
                               qint32& codiceErrore, bool& fineRisposta, QObject* parent)
    : QObject(parent),
      mRisposta(risposta),
      mRispostaCompleta(rispostaCompleta),
      mCodiceErrore(codiceErrore),
      mFineRisposta(fineRisposta),
      m_http(this)
{
    connect(&m_http, &platform::Http::stateChanged, this, &ClientServizio::statoCambiato);
}

void ClientServizio::statoCambiato(int stato)
{
    // A window's handler replaces the standard handling entirely: unless it calls GestioneStandard
    // itself, no slot is set and the body is not read.
    if (StateChanged)
        StateChanged(stato);
    else
        GestioneStandard(stato, false);
}

void ClientServizio::GestioneStandard(int stato, bool erroreInRisposta)
{
    if (stato == platform::Http::Error) {
        QString messaggio;
        // Tested first, so a 401 never reaches the window's MessaggioErrore.
        if (CredenzialeRifiutata()) {
            messaggio = MostraCredenzialeRifiutata();
        } else {
            messaggio = MessaggioErrore ? MessaggioErrore(ResponseCode(), ResponseInfo())
                                        : MessaggioErroreTrasmissione(ResponseCode(), ResponseInfo());
            platform::MsgBox(messaggio, platform::Msg::Critical | platform::Msg::OkOnly,
                             QStringLiteral("Errore di trasmissione"));
        }
        if (erroreInRisposta)
            mRisposta = messaggio;
        mCodiceErrore = ResponseCode();
        mRispostaCompleta = false;
    } else if (stato == platform::Http::ResponseCompleted) {
        LeggiRisposta();
    }
}

QString ClientServizio::MostraCredenzialeRifiutata() const
{
    const QString messaggio = MessaggioCredenzialeRifiutata(chiaviCredenziale);
    platform::MsgBox(messaggio, platform::Msg::Critical | platform::Msg::OkOnly, QStringLiteral("Errore di connessione"));
    return messaggio;
}

void ClientServizio::LeggiRisposta()
{
    // Set before the body is read: code run by processEvents below can see true while mRisposta is
    // still partial.
    mRispostaCompleta = true;
    mCodiceErrore = 0;
    mFineRisposta = false;
    QString pezzo = GetChunk(1024);
    QCoreApplication::processEvents();
    // The test comes after the append, so a 1500-character body adds 1024, then 476, and the empty
    // third chunk ends the loop.
    while (!mFineRisposta) {
        mRisposta += pezzo;
        pezzo = GetChunk(1024);
        QCoreApplication::processEvents();
        if (pezzo.isEmpty())
            mFineRisposta = true;
    }
}
