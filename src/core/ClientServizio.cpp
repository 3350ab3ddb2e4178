#include "core/ClientServizio.h"

#include "core/ChiamataServizio.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>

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
