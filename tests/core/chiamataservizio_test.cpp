// The server request convention against the stand-in server on 127.0.0.1.

#include "core/ChiamataServizio.h"

#include "support/FileLimits.h"
#include "support/ModalScript.h"
#include "support/ScriptedMessages.h"
#include "support/ServerPage.h"
#include "support/StandInServer.h"
#include "support/TempProgramFolder.h"
#include "core/Globali.h"
#include "core/Impostazioni.h"
#include "core/clsFileINI.h"
#include "platform/Cp1252.h"
#include "platform/Errore.h"

#include <QPlainTextEdit>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>
#include <QUrl>

using platform::Http;

namespace {

const CampiRichiesta NregBody = {
    {"gruppo", "A"}, {"codice", "12"}, {"compo", ""}, {"applicativo", "QUORVA"}, {"email", "mario.rossi@example.it"}};

class ChiamataServizioTest : public ::testing::Test {
protected:
    ChiamataServizioTest() : folder(server.iniText(), false)
    {
        AzzeraGlobali();
        gFileINI().setNomeFile(QStringLiteral("QUORVA.INI"));
        gCredenziali = StandInServer::credential();
        gServerBase = ServerBase(server.url(QStringLiteral("nreg")));
    }
    ~ChiamataServizioTest() override
    {
        RilasciaFileINI();
        AzzeraGlobali();
    }

    StandInServer server;
    TempProgramFolder folder;
    ClientServizio Inet{nullptr};
};

} // namespace

// Catches a server base or service path cut in the wrong place (an https address once gave
// "https:/").
TEST(ChiamataServizioUrl, ServerBaseAndPath)
{
    struct Case {
        const char* url;
        const char* base;
        const char* path;
    } cases[] = {
        {"https://servizi.example.it/quorva/nreg.asp", "https://servizi.example.it", "quorva/nreg.asp"},
        {"http://servizi.example.it/nreg", "http://servizi.example.it", "nreg"},
        {"https://127.0.0.1:8443/servizi/nreg", "https://127.0.0.1:8443", "servizi/nreg"},
        {"https://servizi.example.it", "https://servizi.example.it", "https://servizi.example.it"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ServerBase(QString::fromLatin1(c.url)), QString::fromLatin1(c.base)) << c.url;
        EXPECT_EQ(PercorsoServizio(QString::fromLatin1(c.url)), QString::fromLatin1(c.path)) << c.url;
    }
}

// Catches a reply taken for a number when it is not a trimmed run of digits of a usable number.
TEST(ChiamataServizioReply, NumeroConcessoOnlyForDigits)
{
    struct Case {
        const char* reply;
        std::optional<qint32> number;
    } cases[] = {
        {"1001", 1001},
        {"  1001 \r\n", 1001},
        {"ERRORE 1001", std::nullopt},
        {"1001 ERRORE", std::nullopt},
        {"12a", std::nullopt},
        {"1 2", std::nullopt},
        {"+12", std::nullopt},
        {"-12", std::nullopt},
        {"1.5", std::nullopt},
        {"", std::nullopt},
        {"0", std::nullopt},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"<html><body>1001</body></html>", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumeroConcesso(QString::fromLatin1(c.reply)), c.number) << c.reply;
}

// Catches a credential split in the wrong place (a password may hold ':' or '@').
TEST(ChiamataServizioReply, CredentialForBasicAuthentication)
{
    EXPECT_EQ(CredenzialeBasic("utente:segreto@"), std::make_pair(QString("utente"), QString("segreto")));
    EXPECT_EQ(CredenzialeBasic("utente:se:gr@to@"), std::make_pair(QString("utente"), QString("se:gr@to")));
    EXPECT_EQ(CredenzialeBasic("utente@"), std::make_pair(QString("utente"), QString()));
    EXPECT_EQ(CredenzialeBasic(""), std::make_pair(QString(), QString()));
}

// Catches a granted number not read whole, the credential put into the URL, or the body sent
// otherwise than the fields in order with encoded values.
TEST_F(ChiamataServizioTest, NregGrantsANumber)
{
    server.standIn().setNextNumber(4711);
    Inet.mRisposta = QStringLiteral("vecchia risposta");
    ChiamataServizio(Inet, QStringLiteral("NREG"), NregBody);

    EXPECT_EQ(Inet.mRispostaCompleta, true);
    EXPECT_EQ(Inet.mCodiceErrore, 0);
    EXPECT_TRUE(Inet.mFineRisposta);
    EXPECT_EQ(Inet.mRisposta, QStringLiteral("4711\r\n"));
    EXPECT_EQ(NumeroConcesso(Inet.mRisposta), 4711);

    EXPECT_EQ(gUrlServizio, server.url(QStringLiteral("nreg")));
    EXPECT_EQ(gPercorsoServizio, QStringLiteral("servizi/nreg"));
    EXPECT_FALSE(gUrlServizio.contains(StandInServer::password()));

    ASSERT_EQ(server.standIn().received().size(), 1);
    const auto got = server.standIn().received().first();
    EXPECT_EQ(got.body, "gruppo=A&codice=12&compo=&applicativo=QUORVA&email=mario.rossi%40example.it");
    EXPECT_TRUE(got.header("Authorization").startsWith("Basic "));
    EXPECT_FALSE(got.target.contains(StandInServer::password().toUtf8()));
}

// Catches values that reach the server changed, or that add fields ('&', '=', '+', blanks and
// accented letters inside a value).
TEST_F(ChiamataServizioTest, ValuesArriveUnchangedAndCannotAddFields)
{
    const QString email = QStringLiteral("a&codice=99+x è@y.it");
    CampiRichiesta body = NregBody;
    body[4].second = email;
    ChiamataServizio(Inet, QStringLiteral("NREG"), body);
    ASSERT_EQ(server.standIn().received().size(), 1);
    const auto form = servizi::decodeForm(server.standIn().received().first().body);
    ASSERT_EQ(form.size(), 5);
    EXPECT_EQ(form[1], std::make_pair(QStringLiteral("codice"), QStringLiteral("12")));
    EXPECT_EQ(form[4], std::make_pair(QStringLiteral("email"), email));
}

// Catches a refusal not delivered as the reply (the caller's test looks for "ERRORE").
TEST_F(ChiamataServizioTest, RefusalIsACompletedReplyHoldingErrore)
{
    server.standIn().setMode(servizi::Mode::Refusal);
    ChiamataServizio(Inet, QStringLiteral("NREG"), NregBody);
    EXPECT_EQ(Inet.mRispostaCompleta, true);
    EXPECT_TRUE(RispostaRifiutata(Inet.mRisposta));
    EXPECT_FALSE(NumeroConcesso(Inet.mRisposta).has_value());
}

// Catches an untrusted certificate accepted, the message without its certificate lines, or the
// slots left as for a reply.
TEST(ChiamataServizioCertificate, UnknownAuthorityShowsTheCertificateMessage)
{
    StandInServer rogue(StandInServer::Certificate::Untrusted);
    TempProgramFolder folder(rogue.iniText(), false);
    AzzeraGlobali();
    gFileINI().setNomeFile(QStringLiteral("QUORVA.INI"));
    gCredenziali = StandInServer::credential();
    ClientServizio Inet(nullptr);
    Inet.mRispostaCompleta = true;

    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Si è verificato un errore in trasmissione, 12045 : "), platform::Msg::Ok,
                 QStringLiteral("Errore di trasmissione"), platform::Msg::Critical);
    ChiamataServizio(Inet, QStringLiteral("NREG"), NregBody);

    ASSERT_EQ(boxes.shown().size(), 1);
    const QString text = boxes.shown().first().text;
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n\r\nE' necessario installare il certificato di autorizzazione "
                                             "per l'accesso al server sicuro 127.0.0.1.\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("cercare nel sistema il file CA_ROOT.DER")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nSe il file è assente dal sistema, contattare il servizio assistenza")));
    EXPECT_EQ(Inet.mRispostaCompleta, false);
    EXPECT_EQ(Inet.mCodiceErrore, 12045);
    EXPECT_TRUE(Inet.mRisposta.isEmpty());
    RilasciaFileINI();
    AzzeraGlobali();
}

// Catches an HTTP error status read as a reply, the one-line message given certificate lines, and
// the server's reason phrase reaching the box (a hostile one carried a live link, or megabytes):
// the message is the program's own Italian words for the status, whatever the server wrote. The
// download windows' handling also puts the message into the reply.
TEST_F(ChiamataServizioTest, HttpErrorStatusTakesTheErrorState)
{
    const QByteArray ostile = "<a href=\"http://truffa.example/\">Clicca qui</a> " + QByteArray(2000, 'x');
    for (const QByteArray& frase : {QByteArray(), ostile}) {
        SCOPED_TRACE(frase.left(20).toStdString());
        server.standIn().setMode(servizi::Mode::HttpError);
        server.standIn().setReasonPhrase(frase);
        Inet.StateChanged = [this](int stato) { Inet.GestioneStandard(stato, true); };
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Si è verificato un errore in trasmissione, 500 : "), platform::Msg::Ok,
                     QStringLiteral("Errore di trasmissione"));
        ChiamataServizio(Inet, QStringLiteral("VERSIONE"), {{"applicativo", "QUORVA"}, {"anno", "2010"}});
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().first().text,
                  QStringLiteral("Si è verificato un errore in trasmissione, 500 : Errore interno del server"));
        EXPECT_EQ(Inet.mRispostaCompleta, false);
        EXPECT_EQ(Inet.mCodiceErrore, 500);
        EXPECT_EQ(Inet.mRisposta, boxes.shown().first().text);
    }
}

// Catches a refused credential (HTTP 401) answered as a reply, or told as a failure that trying
// again may mend: every service, the upload's own credential too, names the keys that hold it.
TEST_F(ChiamataServizioTest, RefusedCredentialNamesItsSettingForEveryService)
{
    const struct {
        const char* servizio;
        const char* chiavi;
    } casi[] = {
        {"NREG", "nella chiave PWD della sezione [CONNESSIONE] del file QUORVA.INI"},
        {"VERSIONE", "nella chiave PWD della sezione [CONNESSIONE] del file QUORVA.INI"},
        {"AGGIORNADB", "nella chiave PWD della sezione [CONNESSIONE] del file QUORVA.INI"},
        {"AZIENDE", "nella chiave PWD della sezione [CONNESSIONE] del file QUORVA.INI"},
        {"upload", "nelle chiavi UTENTEUPLOAD e PWDUPLOAD della sezione [CONNESSIONE] del file QUORVA.INI"},
    };
    gCredenziali = QStringLiteral("prova:sbagliata@");
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.servizio);
        // The windows of the update's downloads read the message from the reply slot.
        Inet.StateChanged = [this](int stato) { Inet.GestioneStandard(stato, true); };
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Il server ha rifiutato le credenziali di accesso: riprovare non serve"),
                     platform::Msg::Ok, QStringLiteral("Errore di connessione"),
                     platform::Msg::Critical | platform::Msg::OkOnly);
        if (QLatin1String(caso.servizio) == QLatin1String("upload")) {
            platform::Http::Request richiesta;
            richiesta.url = QUrl(server.uploadUrl());
            richiesta.method = "POST";
            richiesta.user = QStringLiteral("intruso");
            richiesta.password = StandInServer::uploadPassword();
            EseguiRichiesta(Inet, richiesta, {64 * 1024, 60 * 1000},
                            {&Impostazioni::UTENTEUPLOAD, &Impostazioni::PWDUPLOAD});
        } else {
            ChiamataServizio(Inet, QString::fromLatin1(caso.servizio), NregBody);
        }
        EXPECT_EQ(Inet.mRispostaCompleta, false);
        EXPECT_EQ(Inet.mCodiceErrore, 401);
        EXPECT_TRUE(Inet.CredenzialeRifiutata());
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(boxes.shown()[0].text.contains(QString::fromLatin1(caso.chiavi))) << boxes.shown()[0].text.toStdString();
        EXPECT_EQ(Inet.mRisposta, boxes.shown()[0].text);
    }
}

// Catches the reading of a reply at the chunk border: empty, exactly 1024 characters, longer with
// accented letters.
TEST_F(ChiamataServizioTest, ReadsRepliesOfEveryLength)
{
    QString lunga;
    for (int i = 0; i < 2100; ++i)
        lunga += i % 10 == 0 ? QChar(u'à') : QChar(u'0' + i % 10);
    for (const QString& reply : {QString(), QString(1024, u'x'), lunga}) {
        SCOPED_TRACE(::testing::Message() << reply.size() << " characters");
        server.standIn().setVersionReply(reply);
        ChiamataServizio(Inet, QStringLiteral("VERSIONE"), {{"applicativo", "QUORVA"}, {"anno", "2010"}});
        EXPECT_EQ(Inet.mRispostaCompleta, true);
        EXPECT_TRUE(Inet.mFineRisposta);
        EXPECT_EQ(Inet.mRisposta, reply) << reply.size();
    }
}

// Catches a slow reply given up, and progress states that do not reach the window's handler
// before the final state.
TEST_F(ChiamataServizioTest, SlowReplyCompletesAndProgressReachesTheHandler)
{
    server.standIn().setMode(servizi::Mode::Slow);
    server.standIn().setDelay(1200);
    QList<int> states;
    Inet.StateChanged = [this, &states](int stato) {
        states.append(stato);
        Inet.GestioneStandard(stato);
    };
    ChiamataServizio(Inet, QStringLiteral("NREG"), NregBody);
    EXPECT_EQ(Inet.mRispostaCompleta, true);
    EXPECT_TRUE(NumeroConcesso(Inet.mRisposta).has_value());
    ASSERT_GE(states.size(), 2);
    EXPECT_EQ(states.last(), Http::ResponseCompleted);
    for (qsizetype i = 0; i + 1 < states.size(); ++i)
        EXPECT_TRUE(states[i] >= 1 && states[i] <= 10) << states[i];
}

// Catches a cancelled request that leaves the previous request's success standing or shows a box.
TEST_F(ChiamataServizioTest, CancelLeavesNoReply)
{
    ChiamataServizio(Inet, QStringLiteral("NREG"), NregBody);
    ASSERT_EQ(Inet.mRispostaCompleta, true);

    server.standIn().setMode(servizi::Mode::Slow);
    server.standIn().setDelay(30000);
    Inet.StateChanged = [this](int stato) {
        if (stato == Http::RequestSent)
            Inet.Cancel();
        Inet.GestioneStandard(stato);
    };
    ScriptedMessages boxes;   // no box expected
    ChiamataServizio(Inet, QStringLiteral("NREG"), NregBody);
    EXPECT_EQ(Inet.mRispostaCompleta, false);
    EXPECT_TRUE(Inet.mRisposta.isEmpty());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// Catches a missing service URL sent anyway or swallowed: it reaches the caller as an error.
TEST_F(ChiamataServizioTest, MissingUrlRaisesAnError)
{
    EXPECT_THROW(ChiamataServizio(Inet, QStringLiteral("ASSENTE"), NregBody), Errore);
    EXPECT_TRUE(server.standIn().received().isEmpty());
}

// Catches slots that a window keeping its own members (the main window) would not see.
TEST_F(ChiamataServizioTest, WindowOwnSlotsAreFilled)
{
    QString risposta;
    std::optional<bool> completa;
    qint32 codice = -1;
    bool fine = false;
    ClientServizio client(risposta, completa, codice, fine, nullptr);
    ChiamataServizio(client, QStringLiteral("VERSIONE"), {{"applicativo", "QUORVA"}, {"anno", "2010"}});
    EXPECT_EQ(completa, true);
    EXPECT_EQ(codice, 0);
    EXPECT_TRUE(fine);
    EXPECT_EQ(risposta, server.standIn().options().versionReply);
}

// Catches an error page run by a browser, not saved, saved beside an older one or readable by
// others: it replaces ErrServer.html (reply and CR LF, Windows-1252, owner-only) and shows in the
// program's own viewer.
TEST_F(ChiamataServizioTest, HtmlPageIsSavedAndShownInTheViewer)
{
    ScopedUmask umask(022);
    folder.writeFile(QStringLiteral("ErrServer.html"), "vecchia pagina di errore che deve sparire");
    server.standIn().setMode(servizi::Mode::HtmlPage);
    ChiamataServizio(Inet, QStringLiteral("NREG"), NregBody);
    ASSERT_EQ(Inet.mRispostaCompleta, true);
    ASSERT_FALSE(NumeroConcesso(Inet.mRisposta).has_value());
    ASSERT_TRUE(PaginaHtml(Inet.mRisposta));

    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Si è verificato un errore sul server ") + gServerBase
                     + QStringLiteral(" (servizio: servizi/nreg), cliccando su OK"),
                 platform::Msg::Ok, QStringLiteral("ERRORE"), platform::Msg::Critical);
    QString shownText, title;
    ModalScript modals;
    modals.expect(QStringLiteral("TextViewer"), ModalScript::keepViewerText(shownText, &title));
    MostraErroreServer(Inet.mRisposta, nullptr);

    EXPECT_EQ(folder.readFile(QStringLiteral("ErrServer.html")),
              platform::Cp1252::encode(Inet.mRisposta + QStringLiteral("\r\n")));
    EXPECT_EQ(fileMode(folder.file(QStringLiteral("ErrServer.html"))), 0600);
    EXPECT_EQ(title, QStringLiteral("ErrServer.html"));
    // The page's text, plain: no markup, no script's code, nothing of it run.
    EXPECT_TRUE(shownText.contains(QStringLiteral("Si è verificato un errore durante l'elaborazione"))) << shownText.toStdString();
    EXPECT_FALSE(shownText.contains(u'<')) << shownText.toStdString();
    EXPECT_FALSE(shownText.contains(QStringLiteral("script"))) << shownText.toStdString();
}

// Catches a server's page shown in the viewer with a link that could be followed, or its markup:
// the viewer's text is the page's plain text, in a box that shows text only.
TEST_F(ChiamataServizioTest, PageWithALinkShowsItsWordsOnly)
{
    const QString pagina = QStringLiteral(
        "<html><body><h1>Errore</h1><p>Dettagli <a href=\"http://altro.example/\">qui</a></p>"
        "<script>window.location = 'http://altro.example/';</script></body></html>");
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Si è verificato un errore sul server"), platform::Msg::Ok, QStringLiteral("ERRORE"));
    QString shownText;
    bool soloTesto = false;
    ModalScript modals;
    modals.expect(QStringLiteral("TextViewer"), [&](QDialog& d) {
        auto* testo = d.findChild<QPlainTextEdit*>(QStringLiteral("text"));
        soloTesto = testo != nullptr && d.findChildren<QTextBrowser*>().isEmpty();
        if (testo)
            shownText = testo->toPlainText();
        return int(QDialog::Rejected);
    });
    MostraErroreServer(pagina, nullptr);
    EXPECT_TRUE(soloTesto);
    EXPECT_EQ(shownText, QStringLiteral("Errore\nDettagli qui"));
}

// Catches a page that the viewer shows only after minutes, cut, or not as its text: an ordinary
// server page, one of about 600 KB of tables nested one in the other (which once froze the
// program) and one whose text goes on past a box's head each show their text in the viewer, from
// the top of the page to its end.
TEST_F(ChiamataServizioTest, ViewerShowsThePagesText)
{
    const ServerPage lunga = serverPage(30);
    const QString apre = QStringLiteral("<table><tr><td>");
    const QString chiude = QStringLiteral("</td></tr></table>");
    const int livelli = 600 * 1024 / (apre.size() + chiude.size());
    const struct {
        const char* name;
        QString page;
        QString shown;
    } table[] = {
        {"ordinary page",
         QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n<html><head>\n<title>500 Internal Server "
                        "Error</title>\n</head><body>\n<h1>Errore interno</h1>\n<p>Il server non ha potuto\ncompletare "
                        "la richiesta.</p>\n<hr>\n<address>Apache Server at servizi.zet.example Port 443</address>\n"
                        "</body></html>\n"),
         QStringLiteral("Errore interno\nIl server non ha potuto completare la richiesta.\n"
                        "Apache Server at servizi.zet.example Port 443")},
        {"600 KB of nested tables",
         QStringLiteral("<html><body><h1>Errore interno</h1>") + apre.repeated(livelli)
             + QStringLiteral("<p>Operatore sconosciuto</p>") + chiude.repeated(livelli) + QStringLiteral("</body></html>"),
         QStringLiteral("Errore interno\nOperatore sconosciuto")},
        {"text past a box's head", lunga.html, lunga.text},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Si è verificato un errore sul server"), platform::Msg::Ok, QStringLiteral("ERRORE"));
        QString shownText;
        ModalScript modals;
        modals.expect(QStringLiteral("TextViewer"), ModalScript::keepViewerText(shownText));
        MostraErroreServer(row.page, nullptr);
        EXPECT_EQ(shownText, row.shown);
        EXPECT_EQ(folder.readFile(QStringLiteral("ErrServer.html")), platform::Cp1252::encode(row.page + QStringLiteral("\r\n")));
    }
}

// Catches an error page that cannot be saved (a full disk) passed in silence, left cut in place of
// the previous one, or not shown.
TEST_F(ChiamataServizioTest, PageThatCannotBeSavedIsStillShown)
{
    folder.writeFile(QStringLiteral("ErrServer.html"), "pagina precedente");
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Si è verificato un errore sul server"), platform::Msg::Ok, QStringLiteral("ERRORE"));
    boxes.expect(QStringLiteral("Impossibile salvare la pagina di errore del server (Impossibile scrivere "),
                 platform::Msg::Ok, QStringLiteral("ERRORE"), platform::Msg::Exclamation);
    bool mostrata = false;
    ModalScript modals;
    modals.expect(QStringLiteral("TextViewer"), [&](QDialog&) {
        mostrata = true;
        return int(QDialog::Accepted);
    });
    {
        FileSizeLimit limite(64);
        MostraErroreServer(QStringLiteral("<html>") + QString(200, QLatin1Char('x')) + QStringLiteral("</html>"), nullptr);
    }
    EXPECT_TRUE(mostrata);
    EXPECT_EQ(folder.readFile(QStringLiteral("ErrServer.html")), QByteArray("pagina precedente"));
}

// Catches a plain refusal text shown as markup instead of as it reads.
TEST_F(ChiamataServizioTest, PlainReplyIsShownAsText)
{
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Si è verificato un errore sul server"), platform::Msg::Ok, QStringLiteral("ERRORE"));
    QString shownText;
    ModalScript modals;
    modals.expect(QStringLiteral("TextViewer"), ModalScript::keepViewerText(shownText));
    MostraErroreServer(QStringLiteral("ERRORE: operatore <sconosciuto> & altro"), nullptr);
    EXPECT_EQ(shownText, QStringLiteral("ERRORE: operatore <sconosciuto> & altro"));
}

// Catches a service reply read without end: a reply past what its service can need (a number for
// NREG; the registry files of a region for AGGIORNADB) takes the transmission-error path at once.
TEST_F(ChiamataServizioTest, EndlessReplyTakesTheTransmissionErrorPath)
{
    server.standIn().setMode(servizi::Mode::Endless);
    // A guard only: a missing limit fails the test instead of reading until the machine gives out.
    QTimer::singleShot(60000, &Inet, [this] { Inet.Cancel(); });
    for (const char* servizio : {"NREG", "AGGIORNADB"}) {
        SCOPED_TRACE(servizio);
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Si è verificato un errore in trasmissione, 12152 : "), platform::Msg::Ok,
                     QStringLiteral("Errore di trasmissione"));
        ChiamataServizio(Inet, QString::fromLatin1(servizio), NregBody);
        EXPECT_EQ(Inet.mRispostaCompleta, false);
        EXPECT_EQ(Inet.mCodiceErrore, Http::InvalidServerResponse);
        EXPECT_TRUE(Inet.mRisposta.isEmpty());
    }
}

