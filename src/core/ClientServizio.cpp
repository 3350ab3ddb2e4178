#include "core/ClientServizio.h"

#include "platform/MessageBox.h"

#include <QCoreApplication>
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
        const QString host = QUrl(gUrlServizio).host().toUpper();
        m += CrLf + CrLf
            + QStringLiteral("E' necessario installare il certificato di autorizzazione per l'accesso al server sicuro ")
            + host + QStringLiteral(".") + CrLf
            + QStringLiteral("Per procedere alla reinstallazione, cercare nel sistema il file CA_ROOT.DER ed eseguire un doppio click su di esso.")
            + CrLf + QStringLiteral("Se il file è assente dal sistema, contattare il servizio assistenza");
    }
    return m;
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
    if (StateChanged)
        StateChanged(stato);
    else
        GestioneStandard(stato, false);
}

void ClientServizio::GestioneStandard(int stato, bool erroreInRisposta)
{
    if (stato == platform::Http::Error) {
        const QString messaggio = MessaggioErrore ? MessaggioErrore(ResponseCode(), ResponseInfo())
                                                  : MessaggioErroreTrasmissione(ResponseCode(), ResponseInfo());
        platform::MsgBox(messaggio, platform::Msg::Critical | platform::Msg::OkOnly,
                         QStringLiteral("Errore di trasmissione"));
        if (erroreInRisposta)
            mRisposta = messaggio;
        mCodiceErrore = ResponseCode();
        mRispostaCompleta = false;
    } else if (stato == platform::Http::ResponseCompleted) {
        LeggiRisposta();
    }
}

void ClientServizio::LeggiRisposta()
{
    mRispostaCompleta = true;
    mCodiceErrore = 0;
    mFineRisposta = false;
    QString pezzo = GetChunk(1024);
    QCoreApplication::processEvents();
    while (!mFineRisposta) {
        mRisposta += pezzo;
        pezzo = GetChunk(1024);
        QCoreApplication::processEvents();
        if (pezzo.isEmpty())
            mFineRisposta = true;
    }
}
