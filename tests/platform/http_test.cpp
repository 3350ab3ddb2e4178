// The HTTPS client against the stand-in server on 127.0.0.1.

#include "platform/Http.h"

#include "support/StandInServer.h"
#include "platform/Cp1252.h"
#include "platform/Errore.h"
#include "platform/Network.h"
#include "platform/Plugins.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSslConfiguration>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

using platform::Http;

namespace {

Http::Request versionRequest(const StandInServer& server)
{
    Http::Request r;
    r.url = QUrl(server.url(QStringLiteral("versione")));
    r.body = "applicativo=QUORVA&anno=2010";
    r.headers = Http::formHeaders();
    r.user = StandInServer::user();
    r.password = StandInServer::password();
    return r;
}

QString readAll(Http& http, int chunk, QList<int>* sizes = nullptr)
{
    QString all;
    for (QString part = http.getChunk(chunk); !part.isEmpty(); part = http.getChunk(chunk)) {
        if (sizes)
            sizes->append(static_cast<int>(part.size()));
        all += part;
    }
    return all;
}

class HttpTest : public ::testing::Test {
protected:
    HttpTest() { http.setExtraCaFile(StandInServer::caFile()); }
    StandInServer server;
    Http http{nullptr};
};

} // namespace

// Catches values that could change the request ('&', '=', '+'), blanks or accented letters sent
// unencoded or in another encoding, and names or order changed.
TEST(HttpForm, PercentEncodesValuesOnly)
{
    struct Case {
        QList<Http::Field> fields;
        QByteArray body;
    } cases[] = {
        {{{"gruppo", "A"}, {"codice", "12"}, {"compo", ""}, {"applicativo", "QUORVA"}, {"email", "a.b_c-d~e@x.it"}},
         "gruppo=A&codice=12&compo=&applicativo=QUORVA&email=a.b_c-d~e%40x.it"},
        {{{"email", "x&codice=99"}}, "email=x%26codice%3D99"},
        {{{"nota", "1+1 = 2"}}, "nota=1%2B1%20%3D%202"},
        {{{"nome", QStringLiteral("Niccolò Caffè €")}}, "nome=Niccol%F2%20Caff%E8%20%80"},
        {{{"g", "A"}, {"c", "12"}, {"g", "C"}, {"c", "7"}}, "g=A&c=12&g=C&c=7"},
        {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Http::formBody(c.fields), c.body) << c.body.constData();
}

// Catches a request that loses the credential, puts it anywhere but the Basic header, or changes
// the three form headers the server expects.
TEST_F(HttpTest, CompletesWithBasicCredentialAndFormHeaders)
{
    ASSERT_EQ(http.execute(versionRequest(server)), Http::ResponseCompleted);
    EXPECT_EQ(http.responseCode(), 200);
    EXPECT_EQ(readAll(http, 1024), server.standIn().options().versionReply);

    ASSERT_EQ(server.standIn().received().size(), 1);
    const servizi::ReceivedRequest got = server.standIn().received().first();
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.target, "/servizi/versione");
    EXPECT_EQ(got.body, "applicativo=QUORVA&anno=2010");
    const QByteArray expected = "Basic " + (StandInServer::user() + ':' + StandInServer::password()).toUtf8().toBase64();
    EXPECT_EQ(got.header("Authorization"), expected);
    EXPECT_EQ(got.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(got.header("Proxy-Connection"), "Keep-Alive");
    EXPECT_EQ(got.header("HTTP"), "Protocol Version = HTTP/1.1 ");
    for (const auto& [name, value] : got.headers)
        EXPECT_FALSE(value.contains(StandInServer::password().toUtf8())) << name.constData();
}

// Catches user information in a URL being used as a credential: it must be dropped, so the
// server sees no credential and refuses (401, an error state with no body).
TEST_F(HttpTest, DropsUserInformationOfTheUrl)
{
    Http::Request r = versionRequest(server);
    r.user.clear();
    r.password.clear();
    r.url.setUserName(StandInServer::user());
    r.url.setPassword(StandInServer::password());
    EXPECT_EQ(http.execute(r), Http::Error);
    EXPECT_EQ(http.responseCode(), 401);
    EXPECT_TRUE(http.getChunk(1024).isEmpty());
    ASSERT_EQ(server.standIn().received().size(), 1);
    EXPECT_TRUE(server.standIn().received().first().header("Authorization").isEmpty());
}

// Catches a body read in chunks that loses, repeats or mis-decodes characters at the 1024 border.
TEST_F(HttpTest, ReadsTheBodyInChunks)
{
    QString reply;
    for (int i = 0; i < 2500; ++i)
        reply += QChar(i % 7 == 0 ? u'è' : QChar(u'a' + i % 26));
    server.standIn().setVersionReply(reply);
    ASSERT_EQ(http.execute(versionRequest(server)), Http::ResponseCompleted);
    QList<int> sizes;
    EXPECT_EQ(readAll(http, 1024, &sizes), reply);
    EXPECT_EQ(sizes, (QList<int>{1024, 1024, 452}));
    EXPECT_TRUE(http.getChunk(1024).isEmpty());
}

// Catches a certificate from an unknown authority being accepted, or reported as anything but
// 12045; no body may be offered.
TEST(HttpCertificate, UnknownAuthorityIs12045)
{
    StandInServer rogue(StandInServer::Certificate::Untrusted);
    Http http(nullptr);
    http.setExtraCaFile(StandInServer::caFile());
    EXPECT_EQ(http.execute(versionRequest(rogue)), Http::Error);
    EXPECT_EQ(http.responseCode(), Http::InvalidCertificateAuthority);
    EXPECT_FALSE(http.responseInfo().isEmpty());
    EXPECT_TRUE(http.getChunk(1024).isEmpty());
    EXPECT_TRUE(rogue.standIn().received().isEmpty());
}

// Catches the extra authority not being used: without it the trusted server's certificate is
// unknown too, with it the request completes.
TEST(HttpCertificate, ExtraAuthorityFromFile)
{
    StandInServer server;
    Http http(nullptr);
    EXPECT_EQ(http.execute(versionRequest(server)), Http::Error);
    EXPECT_EQ(http.responseCode(), Http::InvalidCertificateAuthority);

    EXPECT_FALSE(http.setExtraCaFile(QStringLiteral("/nonexistent/ca.pem")));
    EXPECT_TRUE(http.setExtraCaFile(StandInServer::caFile()));
    EXPECT_EQ(http.execute(versionRequest(server)), Http::ResponseCompleted);

    // The same authority in DER form (the form of a CA_ROOT.DER file).
    QFile pem(StandInServer::caFile());
    ASSERT_TRUE(pem.open(QIODevice::ReadOnly));
    const QList<QSslCertificate> certs = QSslCertificate::fromData(pem.readAll(), QSsl::Pem);
    ASSERT_EQ(certs.size(), 1);
    QTemporaryDir dir;
    QFile der(dir.filePath(QStringLiteral("CA_ROOT.DER")));
    ASSERT_TRUE(der.open(QIODevice::WriteOnly));
    der.write(certs.first().toDer());
    der.close();
    Http fresh(nullptr);
    EXPECT_TRUE(fresh.setExtraCaFile(der.fileName()));
    EXPECT_EQ(fresh.execute(versionRequest(server)), Http::ResponseCompleted);
}

// Catches an HTTP error status read as a completed reply (its page would pass as the answer), and
// the page lost for the callers that read why the server failed (or kept for the next request).
TEST_F(HttpTest, HttpErrorStatusIsAnErrorWithoutBody)
{
    server.standIn().setMode(servizi::Mode::HttpError);
    EXPECT_EQ(http.execute(versionRequest(server)), Http::Error);
    EXPECT_EQ(http.responseCode(), 500);
    EXPECT_EQ(http.responseInfo(), QStringLiteral("Errore interno del server"));
    EXPECT_TRUE(http.getChunk(1024).isEmpty());
    EXPECT_TRUE(http.bodyBytes().isEmpty());
    EXPECT_TRUE(http.errorBody().contains("Errore interno del server"));

    server.standIn().setMode(servizi::Mode::Normal);
    EXPECT_EQ(http.execute(versionRequest(server)), Http::ResponseCompleted);
    EXPECT_TRUE(http.errorBody().isEmpty());
}

// Catches a slow reply cut short, and a wait that blocks the events (the server answers from the
// same thread, so it only can while the client's wait lets events run).
TEST_F(HttpTest, SlowReplyStillCompletes)
{
    server.standIn().setMode(servizi::Mode::Slow);
    server.standIn().setDelay(1500);
    ASSERT_EQ(http.execute(versionRequest(server)), Http::ResponseCompleted);
    EXPECT_EQ(readAll(http, 1024), server.standIn().options().versionReply);
}

// Catches a request that never ends when the server goes silent.
TEST_F(HttpTest, SilentServerTimesOut)
{
    server.standIn().setMode(servizi::Mode::Slow);
    server.standIn().setDelay(30000);
    http.setTimeout(300);
    EXPECT_EQ(http.execute(versionRequest(server)), Http::Error);
    EXPECT_EQ(http.responseCode(), Http::Timeout);
}

// Catches a cancel that leaves the wait running or reports a completed reply.
TEST_F(HttpTest, CancelEndsTheWait)
{
    server.standIn().setMode(servizi::Mode::Slow);
    server.standIn().setDelay(30000);
    QObject::connect(&http, &Http::stateChanged, &http, [this](int state) {
        if (state == Http::RequestSent)
            http.cancel();
    });
    EXPECT_EQ(http.execute(versionRequest(server)), Http::Error);
    EXPECT_TRUE(http.cancelled());
    EXPECT_EQ(http.responseCode(), Http::OperationCancelled);
    EXPECT_FALSE(http.stillExecuting());
    EXPECT_TRUE(http.getChunk(1024).isEmpty());
}

// Catches connection failures reported with the wrong number.
TEST(HttpConnection, RefusedConnectionIs12029)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();

    Http http(nullptr);
    Http::Request r;
    r.url = QUrl(QStringLiteral("https://127.0.0.1:%1/servizi/versione").arg(port));
    EXPECT_EQ(http.execute(r), Http::Error);
    EXPECT_EQ(http.responseCode(), Http::CannotConnect);
}

// Catches requests that must not start: a second one while one runs, a URL that is not http(s),
// and a credential over plain http (it would travel in the clear).
TEST_F(HttpTest, RefusesToStartUnsafeOrOverlappingRequests)
{
    Http::Request plain = versionRequest(server);
    plain.url.setScheme(QStringLiteral("http"));
    EXPECT_THROW(http.execute(plain), Errore);

    Http::Request empty;
    EXPECT_THROW(http.execute(empty), Errore);
    Http::Request ftp;
    ftp.url = QUrl(QStringLiteral("ftp://127.0.0.1/x"));
    EXPECT_THROW(http.execute(ftp), Errore);

    bool refused = false;
    QObject::connect(&http, &Http::stateChanged, &http, [&](int state) {
        if (state != Http::RequestSent)
            return;
        try {
            http.execute(versionRequest(server));
        } catch (const Errore& e) {
            refused = e.numero() == Http::StillExecutingError;
        }
    });
    EXPECT_EQ(http.execute(versionRequest(server)), Http::ResponseCompleted);
    EXPECT_TRUE(refused);
    EXPECT_EQ(server.standIn().received().size(), 1);
}

namespace {

// Ends a request the test has waited on too long, so that a missing limit fails the test with
// OperationCancelled instead of running on until the server stops.
void cancelAfter(Http& http, int milliseconds)
{
    QTimer::singleShot(milliseconds, &http, [&http] { http.cancel(); });
}

} // namespace

// Catches a reply body read without end (the inactivity limit starts again with every chunk): a
// body past the size limit ends the request in the error state, without its body.
TEST_F(HttpTest, EndlessReplyStopsAtTheSizeLimit)
{
    server.standIn().setMode(servizi::Mode::Endless);
    http.setMaxBodySize(1024 * 1024);
    cancelAfter(http, 20000);
    EXPECT_EQ(http.execute(versionRequest(server)), Http::Error);
    EXPECT_EQ(http.responseCode(), Http::InvalidServerResponse);
    EXPECT_TRUE(http.getChunk(1024).isEmpty());
}

// Catches a reply that declares a body larger than the limit being read at all, and a limit that
// refuses a body of exactly its size.
TEST_F(HttpTest, DeclaredBodyLargerThanTheLimitIsRefused)
{
    server.standIn().setVersionReply(QString(2000, u'7'));
    http.setMaxBodySize(1999);
    EXPECT_EQ(http.execute(versionRequest(server)), Http::Error);
    EXPECT_EQ(http.responseCode(), Http::InvalidServerResponse);
    http.setMaxBodySize(2000);
    ASSERT_EQ(http.execute(versionRequest(server)), Http::ResponseCompleted);
    EXPECT_EQ(readAll(http, 1024), QString(2000, u'7'));
}

// Catches a reply that trickles in for ever: each byte comes well inside the inactivity limit,
// and only the overall limit ends the request, with the timeout error.
TEST_F(HttpTest, TricklingReplyStopsAtTheOverallLimit)
{
    server.standIn().setMode(servizi::Mode::Drip);
    server.standIn().setDelay(50);
    http.setTimeout(1000);
    http.setTotalTimeout(1500);
    cancelAfter(http, 20000);
    EXPECT_EQ(http.execute(versionRequest(server)), Http::Error);
    EXPECT_EQ(http.responseCode(), Http::Timeout);
    EXPECT_FALSE(http.cancelled());
}

// Catches a certificate check for components outside Http (the web view) that trusts a server
// the requests would refuse (another authority, another host name) or refuses the program's own
// extra authority, and one that leaves that authority trusted for everything afterwards.
TEST(HttpCertificates, ChainTrustedLikeARequest)
{
    const QString cartella = QFileInfo(StandInServer::caFile()).absolutePath();
    const QList<QSslCertificate> server = QSslCertificate::fromPath(cartella + QStringLiteral("/trusted.server.pem"));
    const QList<QSslCertificate> altro = QSslCertificate::fromPath(cartella + QStringLiteral("/other.server.pem"));
    ASSERT_EQ(server.size(), 1);
    ASSERT_EQ(altro.size(), 1);
    const QString ca = StandInServer::caFile();
    EXPECT_TRUE(Http::chainTrusted(server, QStringLiteral("127.0.0.1"), ca));
    EXPECT_TRUE(Http::chainTrusted(server, QStringLiteral("localhost"), ca));
    EXPECT_FALSE(Http::chainTrusted(server, QStringLiteral("127.0.0.1"), QString()));
    EXPECT_FALSE(Http::chainTrusted(server, QStringLiteral("127.0.0.1"), StandInServer::untrustedCaFile()));
    EXPECT_FALSE(Http::chainTrusted(server, QStringLiteral("altro.example"), ca));
    EXPECT_FALSE(Http::chainTrusted(altro, QStringLiteral("127.0.0.1"), ca));
    EXPECT_FALSE(Http::chainTrusted({}, QStringLiteral("127.0.0.1"), ca));
    EXPECT_FALSE(QSslConfiguration::defaultConfiguration().caCertificates().contains(QSslCertificate::fromPath(ca).value(0)));
}

// Qt Network is in a plugin, loaded at the first request (the program does not map it at its start).
// Catches a request without the plugin that passes for a reply or for an unreachable server, or
// crashes, instead of saying why it cannot start, and a certificate check that trusts without it.
TEST(HttpPlugin, WithoutTheNetworkPluginARequestSaysWhy)
{
    const QString plugin = QString::fromLatin1(platform::Network::PluginFile);
    if (platform::Plugins::loaded(plugin))
        GTEST_SKIP() << "an earlier test of this process has loaded the plugin";
    const QString cartella = QFileInfo(StandInServer::caFile()).absolutePath();
    const QList<QSslCertificate> catena = QSslCertificate::fromPath(cartella + QStringLiteral("/trusted.server.pem"));
    ASSERT_EQ(catena.size(), 1);
    QTemporaryDir vuota;
    platform::Plugins::setFolder(vuota.path());

    Http http(nullptr);
    EXPECT_FALSE(http.setExtraCaFile(StandInServer::caFile()));
    Http::Request richiesta;
    richiesta.url = QUrl(QStringLiteral("https://127.0.0.1:9/versione"));
    try {
        http.execute(richiesta);
        ADD_FAILURE() << "a request without the plugin ended in state " << http.state();
    } catch (const Errore& e) {
        EXPECT_EQ(e.numero(), Errore::Fallimento);
        EXPECT_EQ(e.descrizione(), QStringLiteral("Impossibile comunicare con il server: il componente Qt Network non "
                                                  "è installato o non può essere caricato."));
    }
    EXPECT_FALSE(http.stillExecuting());
    EXPECT_FALSE(Http::chainTrusted(catena, QStringLiteral("127.0.0.1"), StandInServer::caFile()));
    const platform::Network::Connection connessione = platform::Network::systemConnection();
    EXPECT_FALSE(connessione.proxy || connessione.cellular || connessione.reachable);
    EXPECT_FALSE(platform::Plugins::loaded(plugin));
    platform::Plugins::setFolder(QStringLiteral(QUORVA_BUILD_DIR));
}

// Catches a network failure told in English (the library's words) inside an Italian box, or a
// number without a text of its own: every number a request can end with, or raise, has the
// Italian words the program uses for it. The server's own reason phrase never stands in for them.
TEST(HttpErrorText, EveryNumberHasItsItalianText)
{
    const struct {
        int code;
        const char* text;
    } table[] = {
        {Http::Timeout, "Timeout dell'operazione"},
        {Http::NameNotResolved, "Impossibile risolvere il nome o l'indirizzo del server"},
        {Http::OperationCancelled, "L'operazione è stata annullata"},
        {Http::CannotConnect, "Impossibile stabilire una connessione con il server"},
        {Http::ConnectionAborted, "La connessione con il server è stata interrotta in modo anomalo"},
        {Http::CertificateDateInvalid,
         "La data del certificato SSL ricevuto dal server non è valida. Il certificato è scaduto o non ancora valido"},
        {Http::CertificateNameInvalid, "Il nome comune del certificato SSL (campo del nome host) non è corretto"},
        {Http::InvalidCertificateAuthority, "L'Autorità di certificazione non è valida o non è corretta"},
        {Http::InvalidServerResponse, "Il server ha restituito una risposta non valida o non riconosciuta"},
        {Http::SecureChannelError, "Errore nel supporto del canale protetto"},
        {Http::CertificateRevoked, "Il certificato SSL è stato revocato"},
        {int(Http::MalformedUrlError), "URL non valido"},
        {int(Http::StillExecutingError), "Esecuzione dell'ultima richiesta ancora in corso"},
        {400, "Richiesta non valida"},
        {401, "Accesso negato: credenziali mancanti o non valide"},
        {403, "Accesso vietato"},
        {404, "Risorsa non trovata sul server"},
        {405, "Metodo non consentito"},
        {407, "Il server proxy richiede l'autenticazione"},
        {408, "Timeout della richiesta"},
        {500, "Errore interno del server"},
        {501, "Funzione non supportata dal server"},
        {502, "Risposta non valida dal gateway"},
        {503, "Servizio non disponibile"},
        {504, "Timeout del gateway"},
        {302, "Il server rimanda a un altro indirizzo, che non viene seguito"},
        {418, "Richiesta rifiutata dal server"},
        {599, "Errore del server"},
    };
    for (const auto& row : table)
        EXPECT_EQ(Http::errorText(row.code), QString::fromUtf8(row.text)) << row.code;

    // What the requests really end with carries those texts.
    StandInServer server;
    Http http(nullptr);
    http.setExtraCaFile(StandInServer::caFile());
    server.standIn().setMode(servizi::Mode::HttpError);
    server.standIn().setReasonPhrase("Internal Server Error <a href=\"http://truffa.example/\">qui</a>");
    EXPECT_EQ(http.execute(versionRequest(server)), Http::Error);
    EXPECT_EQ(http.responseInfo(), QStringLiteral("Errore interno del server"));

    Http noCa(nullptr);
    EXPECT_EQ(noCa.execute(versionRequest(server)), Http::Error);
    EXPECT_EQ(noCa.responseInfo(), QStringLiteral("L'Autorità di certificazione non è valida o non è corretta"));

    server.standIn().setMode(servizi::Mode::Normal);
    Http::Request wrong = versionRequest(server);
    wrong.password = QStringLiteral("sbagliata");
    EXPECT_EQ(http.execute(wrong), Http::Error);
    EXPECT_EQ(http.responseCode(), 401);
    EXPECT_EQ(http.responseInfo(), QStringLiteral("Accesso negato: credenziali mancanti o non valide"));

    server.standIn().setVersionReply(QString(2000, u'7'));
    http.setMaxBodySize(1000);
    EXPECT_EQ(http.execute(versionRequest(server)), Http::Error);
    EXPECT_EQ(http.responseInfo(), QStringLiteral("Il server ha restituito una risposta non valida o non riconosciuta"));

    Http::Request ftp;
    ftp.url = QUrl(QStringLiteral("ftp://127.0.0.1/x"));
    try {
        http.execute(ftp);
        ADD_FAILURE() << "ftp accepted";
    } catch (const Errore& e) {
        EXPECT_EQ(e.testoBox(), QStringLiteral("Errore 35752\r\nURL non valido"));
    }
}
