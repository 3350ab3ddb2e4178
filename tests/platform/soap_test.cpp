// The SOAP 1.1 client against the stand-in's course service on 127.0.0.1.

#include "platform/Soap.h"

#include "support/StandInServer.h"
#include "platform/Errore.h"

#include <gtest/gtest.h>

#include <QTcpServer>

using platform::Soap;

namespace {

const QString Operation = QString::fromLatin1(servizi::CourseOperation);

// The error a step throws; a step that throws nothing fails the test.
Errore errorOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (const Errore& e) {
        return e;
    }
    ADD_FAILURE() << "no error thrown";
    return Errore(0, QString());
}

class SoapTest : public ::testing::Test {
protected:
    SoapTest() { soap.setExtraCaFile(StandInServer::caFile()); }
    StandInServer server;
    Soap soap{nullptr};
};

} // namespace

// Catches a description read from the wrong port (the SOAP 1.2 one comes first), or its action,
// parameters or namespaces lost.
TEST_F(SoapTest, ReadsTheServiceDescription)
{
    soap.initialize(QUrl(server.courseServiceUrl()));
    EXPECT_EQ(soap.targetNamespace(), QString::fromLatin1(servizi::CourseServiceNamespace));
    EXPECT_EQ(soap.endpoint(), QUrl(QStringLiteral("http://127.0.0.1:%1%2")
                                        .arg(server.plainPort())
                                        .arg(QLatin1String(servizi::CourseServicePath))));
    ASSERT_EQ(soap.operations().size(), 1);
    const Soap::Operation op = soap.operations().first();
    EXPECT_EQ(op.name, Operation);
    EXPECT_EQ(op.action, QString::fromLatin1(servizi::CourseServiceNamespace) + Operation);
    EXPECT_EQ(op.element, Operation);
    EXPECT_EQ(op.elementNamespace, QString::fromLatin1(servizi::CourseServiceNamespace));
    EXPECT_EQ(op.parameters, QStringList{QStringLiteral("strXml")});
    EXPECT_TRUE(op.qualified);
}

// Catches an argument that arrives changed (CR LF turned into LF, markup read as markup, letters
// beyond ASCII in another encoding) and a call without its action or content type.
TEST_F(SoapTest, CallCarriesTheArgumentUnchanged)
{
    const QString document = QStringLiteral(
        "<dsTarvo xmlns=\"http://vendil.example/dsTarvo.xsd\">\r\n  <CorsoTarvo>\r\n"
        "    <Denominazione>Caffè &amp; &#232; € \"q\" 'a' &lt; &gt;</Denominazione>\r\n"
        "  </CorsoTarvo>\r\n</dsTarvo>\r\n");
    soap.initialize(QUrl(server.courseServiceUrl()));
    EXPECT_EQ(soap.call(Operation, {document}), QStringLiteral("OK"));
    EXPECT_EQ(soap.call(Operation, {document}), QStringLiteral("OK"));
    EXPECT_EQ(server.standIn().soapDocuments(), (QStringList{document, document}));

    const servizi::ReceivedRequest post = server.standIn().received().last();
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.header("SOAPAction"), '"' + QByteArray(servizi::CourseServiceNamespace) + servizi::CourseOperation + '"');
    EXPECT_TRUE(post.header("Content-Type").startsWith("text/xml"));
}

// Catches a fault read as success, or its text lost.
TEST_F(SoapTest, FaultBecomesAnError)
{
    soap.initialize(QUrl(server.courseServiceUrl()));
    server.standIn().setSoapFaultFrom(1);
    const Errore e = errorOf([&] { soap.call(Operation, {QStringLiteral("<dsTarvo xmlns=\"http://vendil.example/dsTarvo.xsd\"/>")}); });
    EXPECT_EQ(e.numero(), Soap::Fault);
    EXPECT_TRUE(e.descrizione().contains(QStringLiteral("il percorso non è stato aggiornato"))) << e.descrizione().toStdString();
    EXPECT_TRUE(server.standIn().soapDocuments().isEmpty());
}

// Catches a server that cannot be reached not told apart from other failures: the caller points
// the user to the proxy settings for it alone.
TEST_F(SoapTest, UnreachableServerIsItsOwnError)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closed = probe.serverPort();
    probe.close();
    const Errore e = errorOf([&] {
        soap.initialize(QUrl(QStringLiteral("http://127.0.0.1:%1/webservicetarvo/percorsidirittodovere.asmx?WSDL").arg(closed)));
    });
    EXPECT_EQ(e.numero(), Soap::Unreachable);
    // Told in Italian: the user reads it in a box.
    EXPECT_EQ(e.descrizione(),
              QStringLiteral("Impossibile raggiungere il server 127.0.0.1: Impossibile stabilire una connessione con il server"));
    EXPECT_FALSE(soap.initialized());
}

// Catches HTTP errors, foreign pages and misuse passing as success or taken for an unreachable
// server.
TEST_F(SoapTest, OtherFailuresAreGenericErrors)
{
    struct Case {
        const char* name;
        std::function<void()> step;
    } cases[] = {
        {"description page missing (404)",
         [&] { soap.initialize(QUrl(server.courseServiceUrl().replace(QStringLiteral("?WSDL"), QString()))); }},
        {"a protected page (401)", [&] { soap.initialize(QUrl(server.url(QStringLiteral("nreg")))); }},
        {"call before the description", [&] { Soap fresh(nullptr); fresh.call(Operation, {}); }},
        {"unknown operation",
         [&] {
             soap.initialize(QUrl(server.courseServiceUrl()));
             soap.call(QStringLiteral("CancellaTutto"), {});
         }},
        {"too many arguments",
         [&] {
             soap.initialize(QUrl(server.courseServiceUrl()));
             soap.call(Operation, {QStringLiteral("a"), QStringLiteral("b")});
         }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.step).numero(), Errore::Fallimento) << c.name;
    EXPECT_EQ(errorOf(cases[0].step).descrizione(),
              QStringLiteral("Il server 127.0.0.1 ha risposto con lo stato HTTP 404: Risorsa non trovata sul server"));
}

// Catches a proxy setting that is not used, for the description as well as for the calls: the
// host of the address does not resolve, so only the proxy can answer.
TEST_F(SoapTest, GoesThroughTheProxy)
{
    soap.setProxy(QStringLiteral("127.0.0.1"), server.plainPort());
    soap.initialize(QUrl(QStringLiteral("http://vendil.invalid/webservicetarvo/percorsidirittodovere.asmx?WSDL")));
    EXPECT_EQ(soap.endpoint().host(), QStringLiteral("vendil.invalid"));
    EXPECT_EQ(soap.call(Operation, {QStringLiteral("<dsTarvo xmlns=\"http://vendil.example/dsTarvo.xsd\"/>")}),
              QStringLiteral("OK"));
    const auto received = server.standIn().received();
    ASSERT_EQ(received.size(), 2);
    for (const auto& r : received)
        EXPECT_TRUE(r.target.startsWith("http://vendil.invalid/webservicetarvo/")) << r.target.constData();
}

// Catches descriptions this client cannot call taken as usable, and an envelope whose parameters
// stand in the wrong namespace when the schema leaves them unqualified.
TEST(SoapDescription, RefusesWhatItCannotCallAndHonoursTheElementForm)
{
    const QUrl at(QStringLiteral("http://host/s.asmx?WSDL"));
    const char* refused[] = {
        "not xml <",
        "<html><body>pagina</body></html>",
        // a SOAP 1.2 port only
        "<wsdl:definitions xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" "
        "xmlns:soap12=\"http://schemas.xmlsoap.org/wsdl/soap12/\"><wsdl:service name=\"S\">"
        "<wsdl:port name=\"P\" binding=\"B\"><soap12:address location=\"http://host/s.asmx\"/></wsdl:port>"
        "</wsdl:service></wsdl:definitions>",
    };
    for (const char* wsdl : refused) {
        SCOPED_TRACE(wsdl);
        try {
            Soap::parseDescription(wsdl, at);
            ADD_FAILURE() << "accepted: " << wsdl;
        } catch (const Errore& e) {
            EXPECT_EQ(e.numero(), Errore::Fallimento);
        }
    }

    Soap::Operation op;
    op.name = op.element = QStringLiteral("Op");
    op.elementNamespace = QStringLiteral("urn:x");
    op.parameters = {QStringLiteral("a"), QStringLiteral("b")};
    op.qualified = false;
    const QByteArray unqualified = Soap::envelope(op, {QStringLiteral("1 & 2\r\n")});
    EXPECT_TRUE(unqualified.contains("<m:Op xmlns:m=\"urn:x\">\r\n<a>1 &amp; 2&#13;\n</a>\r\n<b></b>\r\n</m:Op>"))
        << unqualified.constData();
    op.qualified = true;
    EXPECT_TRUE(Soap::envelope(op, {}).contains("<m:a></m:a>"));
}

// Catches the documents sent wherever the description points: a description read over https that
// named an http address had three course documents sent in the clear and reported as success.
// An address on another scheme or host than the description's own is refused, in Italian, before
// anything is sent; the service's own address over the description's scheme serves.
TEST_F(SoapTest, EndpointOnlyWhereTheDescriptionCameFrom)
{
    const QString https = QStringLiteral("https://127.0.0.1:%1%2?WSDL").arg(server.port()).arg(QLatin1String(servizi::CourseServicePath));
    const QByteArray inChiaro = QStringLiteral("http://127.0.0.1:%1%2").arg(server.plainPort()).arg(QLatin1String(servizi::CourseServicePath)).toUtf8();
    const struct {
        const char* name;
        QString description;
        QByteArray endpoint;
    } refused[] = {
        {"https description, http endpoint", https, inChiaro},
        {"http description, another host", server.courseServiceUrl(), "http://altro.example/webservicetarvo/percorsidirittodovere.asmx"},
        {"https description, another host over https", https, "https://altro.example/webservicetarvo/percorsidirittodovere.asmx"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        server.standIn().setSoapEndpoint(c.endpoint);
        const Errore e = errorOf([&] { soap.initialize(QUrl(c.description)); });
        EXPECT_EQ(e.numero(), Errore::Fallimento);
        EXPECT_TRUE(e.descrizione().contains(QStringLiteral("nessun documento è stato inviato"))) << e.descrizione().toStdString();
        EXPECT_FALSE(soap.initialized());
        EXPECT_THROW(soap.call(Operation, {QStringLiteral("<dsTarvo xmlns=\"http://vendil.example/dsTarvo.xsd\"/>")}), Errore);
    }
    EXPECT_EQ(server.standIn().soapCalls(), 0);

    server.standIn().setSoapEndpoint({});
    soap.initialize(QUrl(https));
    EXPECT_EQ(soap.endpoint().scheme(), QStringLiteral("https"));
    EXPECT_EQ(soap.call(Operation, {QStringLiteral("<dsTarvo xmlns=\"http://vendil.example/dsTarvo.xsd\"/>")}),
              QStringLiteral("OK"));
    EXPECT_TRUE(server.standIn().received().last().secure);
}
