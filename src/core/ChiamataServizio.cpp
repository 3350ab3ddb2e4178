#include "core/ChiamataServizio.h"

#include "core/Globali.h"
#include "core/Impostazioni.h"
#include "core/clsFileINI.h"
#include "platform/MessageBox.h"
#include "platform/OutsideText.h"
#include "platform/ProgramFolder.h"
#include "platform/ReplacementFile.h"
#include "platform/TextViewer.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

const QString CrLf = QStringLiteral("\r\n");

// What a service can need: a number or a version line, or the registry and company files of a
// whole region. Past these a reply is no answer of the service, and waiting on is pointless.
LimitiRichiesta limitiServizio(const QString& chiave)
{
    if (chiave.compare(QLatin1String("NREG"), Qt::CaseInsensitive) == 0
        || chiave.compare(QLatin1String("VERSIONE"), Qt::CaseInsensitive) == 0)
        return {64 * 1024, 2 * 60 * 1000};
    return {64 * 1024 * 1024, 15 * 60 * 1000};
}

// Position of the "/" that ends the host, or -1 when none follows it.
qsizetype fineHost(const QString& url)
{
    const qsizetype schema = url.indexOf(QStringLiteral("//"));
    const qsizetype inizio = schema < 0 ? 0 : schema + 2;
    return url.indexOf(u'/', inizio);
}

} // namespace

QString ServerBase(const QString& url)
{
    const qsizetype fine = fineHost(url);
    return fine < 0 ? url : url.left(fine);
}

QString PercorsoServizio(const QString& url)
{
    const qsizetype fine = fineHost(url);
    return fine < 0 ? url : url.mid(fine + 1);
}

std::pair<QString, QString> CredenzialeBasic(const QString& credenziali)
{
    QString c = credenziali;
    if (c.endsWith(u'@'))
        c.chop(1);
    const qsizetype duepunti = c.indexOf(u':');
    if (duepunti < 0)
        return {c, QString()};
    return {c.left(duepunti), c.mid(duepunti + 1)};
}

bool RispostaRifiutata(const QString& risposta)
{
    return risposta.contains(QStringLiteral("ERRORE"));
}

bool PaginaHtml(const QString& risposta)
{
    return platform::outsideIsHtml(risposta);
}

std::optional<qint32> NumeroConcesso(const QString& risposta)
{
    if (RispostaRifiutata(risposta))
        return std::nullopt;
    const QString cifre = risposta.trimmed();
    if (cifre.isEmpty() || cifre.size() > 10)
        return std::nullopt;
    for (const QChar c : cifre)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const qint64 numero = cifre.toLongLong();
    if (numero <= 0 || numero > 0x7FFFFFFF)
        return std::nullopt;
    return static_cast<qint32>(numero);
}

void ChiamataServizio(ClientServizio& Inet, const QString& chiave, const CampiRichiesta& corpo)
{
    clsFileINI& ini = gFileINI();
    ini.setSezione(QStringLiteral("CONNESSIONE"));
    const QString url = ini.Leggi(chiave, QString()).trimmed();
    gPercorsoServizio = PercorsoServizio(url);
    gUrlServizio = url;

    platform::Http::Request richiesta;
    richiesta.url = QUrl(url, QUrl::StrictMode);
    richiesta.method = "POST";
    richiesta.body = platform::Http::formBody(corpo);
    richiesta.headers = platform::Http::formHeaders();
    const auto [utente, parola] = CredenzialeBasic(gCredenziali);
    richiesta.user = utente;
    richiesta.password = parola;
    EseguiRichiesta(Inet, richiesta, limitiServizio(chiave), {&Impostazioni::PWD});
}

QString CertificatoAggiuntivo()
{
    QString ca = Impostazioni::CERTIFICATO.leggi().trimmed();
    if (!ca.isEmpty() && QFileInfo(ca).isRelative())
        ca = platform::ProgramFolder::file(ca);
    return ca;
}

void EseguiRichiesta(ClientServizio& Inet, const platform::Http::Request& richiesta, const LimitiRichiesta& limiti,
                     const ChiaviCredenziale& chiavi)
{
    Inet.mRisposta.clear();
    Inet.chiaviCredenziale = chiavi;

    Inet.http().setExtraCaFile(CertificatoAggiuntivo());
    Inet.http().setMaxBodySize(limiti.byte);
    Inet.http().setTotalTimeout(limiti.millisecondi);

    const platform::Http::State fine = Inet.http().execute(richiesta);
    if (Inet.http().cancelled()) {
        // A cancelled request is no reply: the previous outcome must not stand for it.
        Inet.mRispostaCompleta = false;
        Inet.mCodiceErrore = Inet.ResponseCode();
        return;
    }
    Inet.statoCambiato(fine);
}

void MostraErroreServer(const QString& risposta, QWidget* genitore)
{
    platform::MsgBox(
        QStringLiteral("Si è verificato un errore sul server ") + gServerBase + QStringLiteral(" (servizio: ")
            + gPercorsoServizio
            + QStringLiteral("), cliccando su OK il sistema cercherà di visualizzare ulteriori informazioni "
                             "sull'errore. Contattare il servizio assistenza ZET riportando questo messaggio "
                             "e le informazioni visualizzate"),
        platform::Msg::Critical | platform::Msg::OkOnly, QStringLiteral("ERRORE"));

    // The page may hold the user's data: kept whole and for the owner alone. When it cannot be
    // saved it is still shown, and the earlier one stays as it was.
    const QString percorso = QDir(platform::ProgramFolder::path()).filePath(QStringLiteral("ErrServer.html"));
    QString errore;
    {
        // Written a piece at a time: a page of many megabytes is saved without a copy of it.
        platform::ReplacementFile pagina(percorso, QStringLiteral(".ErrServer.html-"));
        if (!pagina.writeText(risposta) || !pagina.writeText(CrLf)
            || pagina.commit() != platform::ReplacementFile::Failure::None)
            errore = pagina.errorString();
    }
    if (!errore.isEmpty()) {
        platform::MsgBox(QStringLiteral("Impossibile salvare la pagina di errore del server (") + errore
                             + QStringLiteral("): viene mostrata senza salvarla."),
                         platform::Msg::Exclamation | platform::Msg::OkOnly, QStringLiteral("ERRORE"));
    }

    platform::TextViewer::showOutside(risposta, QFileInfo(percorso).fileName(), genitore);
}
