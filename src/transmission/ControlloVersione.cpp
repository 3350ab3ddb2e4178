#include "transmission/ControlloVersione.h"

#include "core/ChiamataServizio.h"
#include "core/ClientServizio.h"
#include "core/Globali.h"
#include "core/Impostazioni.h"
#include "core/TestiProgramma.h"
#include "platform/Busy.h"
#include "platform/Http.h"
#include "platform/MessageBox.h"
#include "platform/TextViewer.h"

#include <QStringList>
#include <QVersionNumber>

#include <algorithm>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace ControlloVersione {

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString TitoloVersione = QStringLiteral("Controllo Versione");
const QString PresenteVersione = QStringLiteral("La presente versione dell'applicativo ( ");

bool soloCifre(const QString& s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Two runs of digits by their value, however long: leading zeros aside, the longer is greater.
int confrontaNumeri(QString a, QString b)
{
    while (a.size() > 1 && a.startsWith(u'0'))
        a.remove(0, 1);
    while (b.size() > 1 && b.startsWith(u'0'))
        b.remove(0, 1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return QString::compare(a, b);
}

// A version field as the reply gives it: runs of digits joined by ".", or nothing at all, which
// sets no bound.
bool campoVersione(const QString& s)
{
    if (s.isEmpty())
        return true;
    const QStringList parti = s.split(u'.');
    return std::all_of(parti.begin(), parti.end(), soloCifre);
}

// A reply whose version fields hold anything but versions gives no verdict, unless the server
// refuses (flags "S" and "A" need no version): an error page or words of any other kind would be
// compared as versions, passing or refusing by the order of their characters, and a piece of the
// page offered as the new version to download. A reply that names no version sets no bound: it
// restricts nothing and the operation goes on (the empty reply too).
bool senzaVersioni(const QString& risposta)
{
    const QString flag = EstraiCampo(risposta, u'#', 3);
    if (flag == u"S" || flag == u"A")
        return false;
    return !campoVersione(EstraiCampo(risposta, u'#', 1)) || !campoVersione(EstraiCampo(risposta, u'#', 2));
}

// A completed reply without the versions: told in the program's words, the reply shown as every
// server text is (as plain text, a page by its text).
void rispostaSenzaVersioni(const QString& risposta, Modo modo, QWidget* genitore)
{
    MsgBox(QStringLiteral("Il controllo della versione non è riuscito: la risposta del server non indica le versioni "
                          "ammesse.")
               + (modo == Modo::frmInet ? CrLf + QStringLiteral("Nulla è stato trasmesso.") : QString()) + CrLf
               + QStringLiteral("Di seguito la risposta del server."),
           Msg::Critical, TitoloVersione);
    platform::TextViewer::showOutside(risposta, QStringLiteral("Risposta del server"), genitore);
}

void rifiuto(const ClientServizio& Inet, Modo modo, QWidget* genitore)
{
    // The error state has already said which certificate is missing, or which setting holds the
    // refused credential.
    if (Inet.mCodiceErrore == platform::Http::InvalidCertificateAuthority || Inet.CredenzialeRifiutata())
        return;
    if (modo == Modo::frmInet) {
        MessaggioConnessione();
        return;
    }
    if (Inet.mCodiceErrore != 0) {
        MsgBox(QStringLiteral("Errore di connessione al server (server: ") + gServerBase + QStringLiteral(", servizio: ")
                   + gPercorsoServizio
                   + QStringLiteral("). Riprovare in un secondo momento, oppure contattare il servizio di assistenza "
                                    "ZET riportando questo messaggio."),
               Msg::Critical, QStringLiteral("Errore di connessione"));
    } else if (PaginaHtml(Inet.mRisposta)) {
        MostraErroreServer(Inet.mRisposta, genitore);
    } else {
        platform::MsgBoxQuoting(QStringLiteral("Operazione non riuscita (servizio: ") + gPercorsoServizio
                                    + QStringLiteral("). Il server ha restituito il seguente messaggio di errore: ") + CrLf
                                    + CrLf,
                                Inet.mRisposta,
                                CrLf + CrLf
                                    + QStringLiteral("Controllare i dati immessi e ritentare l'operazione, oppure "
                                                     "contattare il servizio di assistenza ZET riportando questo messaggio."),
                                Msg::Critical, QStringLiteral("Errore restituito dal Server"));
    }
}

} // namespace

void MessaggioConnessione()
{
    MsgBox(QStringLiteral("Errore di connessione al server. Si consiglia di riprovare in un secondo momento."),
           Msg::Critical, QStringLiteral("Errore di connessione"));
}

void PreparaClient(ClientServizio& Inet, Modo modo)
{
    if (modo == Modo::Trasmis)
        Inet.MessaggioErrore = MessaggioErroreTrasmis;
    else
        Inet.MessaggioErrore = nullptr;
}

bool ControllaVersione(ClientServizio& Inet, Modo modo, QWidget* genitore)
{
    ChiamataServizio(Inet, QStringLiteral("VERSIONE"),
                     {{QStringLiteral("applicativo"), QStringLiteral("QUORVA")}, {QStringLiteral("anno"), QStringLiteral("2010")}});
    if (Inet.http().cancelled()) {
        platform::Busy::clear();
        return false;
    }

    bool accettata = Inet.mRispostaCompleta == true && !Inet.mRisposta.toUpper().contains(QStringLiteral("ERRORE"));
    if (modo == Modo::Trasmis)
        accettata = accettata && !PaginaHtml(Inet.mRisposta);
    // Blanks and line ends around the fields are the server's layout, not part of a version: a
    // reply that begins with a line end still names its versions, a blank one names none.
    const QString risposta = Inet.mRisposta.trimmed();
    const bool senzaVerdetto = accettata && senzaVersioni(risposta);
    if (!accettata || senzaVerdetto) {
        platform::Busy::clear();
        if (senzaVerdetto)
            rispostaSenzaVersioni(risposta, modo, genitore);
        else
            rifiuto(Inet, modo, genitore);
        Inet.Cancel();
        platform::Busy::clear();
        return false;
    }
    return GiudicaRisposta(risposta, TestoVersione());
}

bool GiudicaRisposta(const QString& risposta, const QString& versione)
{
    const QString minima = EstraiCampo(risposta, u'#', 1);
    const QString ultima = EstraiCampo(risposta, u'#', 2);
    const QString flag = EstraiCampo(risposta, u'#', 3);

    if (flag == u"S") {
        platform::Busy::clear();
        MsgBox(PresenteVersione + versione + QStringLiteral(" ) non è più gestita dalla Regione.") + CrLf
                   + QStringLiteral("Impossibile effettuare la trasmissione, per ulteriori informazioni contattare il "
                                    "servizio di assistenza ZET."),
               Msg::Exclamation, TitoloVersione);
        return false;
    }
    if (flag == u"A") {
        platform::Busy::clear();
        platform::MsgBoxQuoting(QString(), EstraiCampo(risposta, u'#', 4), QString(), Msg::Critical,
                                QStringLiteral("Trasmissione"));
        return false;
    }
    if (flag == u"M") {
        platform::MsgBoxQuoting(QString(), EstraiCampo(risposta, u'#', 4), QString(), Msg::Information,
                                QStringLiteral("Trasmissione"));
        platform::Busy::clear();
    }
    if (ConfrontaVersioni(versione, minima) < 0) {
        platform::Busy::clear();
        MsgBox(PresenteVersione + versione + QStringLiteral(" ) non è autorizzata a trasmettere.") + CrLf
                   + QStringLiteral("Scaricare da Internet la nuova versione: ") + ultima,
               Msg::Critical, TitoloVersione);
        return false;
    }
    if (ConfrontaVersioni(versione, ultima) < 0) {
        MsgBox(PresenteVersione + versione + QStringLiteral(" ) non è la più recente.") + CrLf
                   + QStringLiteral("Si consiglia di scaricare da Internet la nuova versione: ") + ultima + CrLf
                   + QStringLiteral("La trasmissione avverrà comunque."),
               Msg::Exclamation, TitoloVersione);
    }
    return true;
}

QString EstraiCampo(const QString& testo, QChar separatore, int n)
{
    if (testo.isEmpty() || n < 1)
        return QString();
    qsizetype inizio = 0;
    for (int campo = 1; inizio < testo.size(); ++campo) {
        qsizetype fine = testo.indexOf(separatore, inizio);
        if (fine < 0)
            fine = testo.size();
        if (campo == n)
            return testo.mid(inizio, fine - inizio);
        inizio = fine + 1;
    }
    return QString();
}

int ConfrontaVersioni(const QString& a, const QString& b)
{
    const QStringList pa = a.split(u'.');
    const QStringList pb = b.split(u'.');
    const qsizetype comuni = qMin(pa.size(), pb.size());
    for (qsizetype i = 0; i < comuni; ++i) {
        const int c = soloCifre(pa[i]) && soloCifre(pb[i]) ? confrontaNumeri(pa[i], pb[i]) : QString::compare(pa[i], pb[i]);
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    if (pa.size() == pb.size())
        return 0;
    return pa.size() < pb.size() ? -1 : 1;
}

QString TestoVersione()
{
    const QVersionNumber v = QVersionNumber::fromString(versioneProgramma());
    return QStringLiteral("%1.%2.%3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion());
}

QString MessaggioErroreTrasmis(int codice, const QString& testo)
{
    QString m = QStringLiteral("Si è verificato un errore in trasmissione, ") + QString::number(codice)
        + QStringLiteral(" : ") + testo + QStringLiteral(" (servizio: ") + gPercorsoServizio + QStringLiteral(")");
    if (codice == platform::Http::InvalidCertificateAuthority) {
        m += CrLf + CrLf
            + QStringLiteral("E' necessario installare il certificato di autorizzazione per l'accesso al server ")
            + gServerBase + QStringLiteral(".") + CrLf
            + QStringLiteral("Il certificato e le istruzioni per l'installazione sono reperibili all'indirizzo:") + CrLf
            + CrLf + indirizzoCertificato() + CrLf + CrLf
            + QStringLiteral("Se, dopo l'installazione, il problema persiste contattare il servizio assistenza ZET "
                             "riportando questo messaggio");
    }
    return m;
}

} // namespace ControlloVersione
