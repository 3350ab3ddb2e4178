/*
 * Plays, on the loopback address, the web services a program calls: numbering, version check,
 * registry data, upload, a SOAP course service and a support form. start() must succeed before
 * listenPlain(), which adds a plain port that also tunnels CONNECT requests to the secure one.
 * Bytes gather in m_buffers per socket until one request is whole; it is recorded, answer() picks
 * a handler by path, and the reply closes the connection. The modes in the options swap normal
 * replies for refusals, errors, delays or endless bodies. Granted application numbers go through a
 * locked file that several instances can share.
 */
#include "StandIn.h"

#include "platform/Cp1252.h"
#include "platform/Descriptor.h"
#include "platform/ReplacementFile.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QSet>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QXmlStreamReader>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace servizi {

namespace {

// Tested only while the blank line that ends the header has not come; a longer unfinished header
// gets its connection aborted.
constexpr qsizetype MaxHeaderBytes = 64 * 1024;
// Compared with the declared Content-Length, so a larger body is refused before it is gathered.
constexpr qsizetype MaxBodyBytes = 4 * 1024 * 1024;

// Ends each header line that send(), sendForever() and tunnel() write.
const QByteArray Crlf = "\r\n";

// The script renames the page when it runs, so the window title shows whether the viewer executed
// it. Title and text go in as they are, so pass plain text without markup. Both are filled in by
// one arg call, which does not look for place markers inside the inserted texts.
QByteArray htmlPage(const QString& title, const QString& text)
{
    return platform::Cp1252::encode(
        QStringLiteral("<html>\r\n<head><title>%1</title></head>\r\n<body>\r\n<h1>%1</h1>\r\n"
                       "<p>%2</p>\r\n<script>document.title = 'script eseguito';</script>\r\n"
                       "</body>\r\n</html>\r\n")
            .arg(title, text));
}

// Sets only the body, in Windows-1252; status and content type stay at the defaults that Reply
// declares.
StandIn::Reply textReply(const QString& text)
{
    StandIn::Reply r;
    r.body = platform::Cp1252::encode(text);
    return r;
}

// The first field of that name wins, and names are compared with their case. A missing field and
// an empty one look alike to callers that test for emptiness.
QString formValue(const QList<std::pair<QString, QString>>& form, const QString& name)
{
    for (const auto& [n, v] : form)
        if (n == name)
            return v;
    return QString();
}

// Compares with '0' to '9' instead of using QChar::isDigit, which also accepts the digits of other
// scripts. An empty text is no number.
bool allDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The highest NumDoma of a program database, 0 when there is none or it cannot be read. Read-only:
// the program's own lock and data are left alone.
qint32 highestApplicationNumber(const QString& file)
{
    if (file.isEmpty() || !QFile::exists(file))
        return 0;
    // Connection names are shared by the whole process, so a fresh one keeps this short-lived
    // connection from replacing another in use.
    const QString name = QStringLiteral("servizi-") + QUuid::createUuid().toString(QUuid::Id128);
    qint32 highest = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            // The query and db end with their blocks, before removeDatabase below needs the
            // connection to be free.
            QSqlQuery q(db);
            // On an empty table MAX still gives one row, holding NULL, which toInt turns into 0:
            // the same answer as for no database.
            if (q.exec(QStringLiteral("SELECT MAX(NumDoma) FROM Domande")) && q.next())
                highest = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return highest;
}

// The next number that the number file keeps: 0 when there is no file yet, none when it holds no
// number (or cannot be read).
std::optional<qint32> keptNumber(const QString& file)
{
    QFile f(file);
    if (!f.exists())
        return 0;
    bool ok = false;
    // Trimmed because keepNextNumber ends the number with a newline: "120\n" gives 120. An empty
    // file fails the conversion and so counts as holding no number, unlike a file that does not
    // exist.
    const qint32 kept = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt(&ok) : 0;
    return ok ? std::optional<qint32>(kept) : std::nullopt;
}

// A registry key: group letter (upper case) and the operator code as a number.
using Key = std::pair<QString, qint64>;

// Makes records and requests comparable: " a" with "00123" and "A" with "123" both give (A, 123).
// A field the record lacks reads as empty, and a code that is not a number becomes -1.
Key keyOf(const QStringList& fields)
{
    const QString group = fields.value(0).trimmed().toUpper();
    bool ok = false;
    const qint64 code = fields.value(1).trimmed().toLongLong(&ok);
    return {group, ok ? code : -1};
}

// Ignores case so that "OPER.TX1" is found as "oper.tx1" on a case-sensitive file system too.
// Looks only at the files directly in the folder and gives an empty path when none matches, which
// registry() tests for.
QString findFile(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return QString();
}

// The request target's path in lower case, without its query; of a whole address (a request
// sent to a proxy) the path after the host.
QByteArray pathOf(const QByteArray& target)
{
    QByteArray path = target;
    // The query goes first, so that a "://" inside one of its values is not taken for the scheme
    // of a whole address.
    const qsizetype q = path.indexOf('?');
    if (q >= 0)
        path.truncate(q);
    const qsizetype scheme = path.indexOf("://");
    if (scheme > 0 && !path.startsWith('/')) {
        const qsizetype slash = path.indexOf('/', scheme + 3);
        path = slash < 0 ? QByteArray("/") : path.mid(slash);
    }
    return path.toLower();
}

// Keeps the case of the text, unlike pathOf, because the query carries values that supportForm
// shows to the user. Without a '?' it is empty.
QByteArray queryOf(const QByteArray& target)
{
    const qsizetype q = target.indexOf('?');
    return q < 0 ? QByteArray() : target.mid(q + 1);
}

// toHtmlEscaped covers the angle brackets, the ampersand and the double quote but not the
// apostrophe. The numeric form is valid in XML as well, so soapFault can use this function too.
QString htmlEscaped(const QString& text)
{
    return text.toHtmlEscaped().replace(u'\'', QStringLiteral("&#39;"));
}

// The body must already be UTF-8, as the content type says; the other text replies here are
// Windows-1252.
StandIn::Reply xmlReply(int status, const QByteArray& body)
{
    StandIn::Reply r;
    r.status = status;
    r.contentType = "text/xml; charset=utf-8";
    r.body = body;
    return r;
}

// Uses status 500, which SOAP 1.1 over HTTP prescribes for a fault. The code is the bare word,
// "Client" for a bad request or "Server" for a failure, and the text is escaped here, so callers
// pass it raw.
StandIn::Reply soapFault(const QString& code, const QString& text)
{
    return xmlReply(500, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                         "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                         "<soap:Body><soap:Fault><faultcode>soap:"
                         + code.toUtf8() + "</faultcode><faultstring>" + htmlEscaped(text).toUtf8()
                         + "</faultstring></soap:Fault></soap:Body></soap:Envelope>\r\n");
}

// The description of the course service as its server gives it: a SOAP 1.2 port before the
// SOAP 1.1 one, the service at address.
QByteArray courseServiceDescription(const QByteArray& address)
{
    // ns followed by op makes the soapAction below, the same text that courseService demands in
    // the SOAPAction header. A change to one has to reach the other, or clients that follow the
    // description are refused.
    const QByteArray ns = CourseServiceNamespace;
    const QByteArray op = CourseOperation;
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
           "<wsdl:definitions xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" "
           "xmlns:soap12=\"http://schemas.xmlsoap.org/wsdl/soap12/\" "
           "xmlns:s=\"http://www.w3.org/2001/XMLSchema\" xmlns:tns=\"" + ns + "\" "
           "targetNamespace=\"" + ns + "\" xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\">\r\n"
           "  <wsdl:types>\r\n"
           "    <s:schema elementFormDefault=\"qualified\" targetNamespace=\"" + ns + "\">\r\n"
           "      <s:element name=\"" + op + "\">\r\n"
           "        <s:complexType><s:sequence>\r\n"
           "          <s:element minOccurs=\"0\" maxOccurs=\"1\" name=\"strXml\" type=\"s:string\" />\r\n"
           "        </s:sequence></s:complexType>\r\n"
           "      </s:element>\r\n"
           "      <s:element name=\"" + op + "Response\">\r\n"
           "        <s:complexType><s:sequence>\r\n"
           "          <s:element minOccurs=\"0\" maxOccurs=\"1\" name=\"" + op + "Result\" type=\"s:string\" />\r\n"
           "        </s:sequence></s:complexType>\r\n"
           "      </s:element>\r\n"
           "    </s:schema>\r\n"
           "  </wsdl:types>\r\n"
           "  <wsdl:message name=\"" + op + "SoapIn\"><wsdl:part name=\"parameters\" element=\"tns:" + op + "\" /></wsdl:message>\r\n"
           "  <wsdl:message name=\"" + op + "SoapOut\"><wsdl:part name=\"parameters\" element=\"tns:" + op + "Response\" /></wsdl:message>\r\n"
           "  <wsdl:portType name=\"PercorsiDirittoDovereSoap\">\r\n"
           "    <wsdl:operation name=\"" + op + "\">\r\n"
           "      <wsdl:input message=\"tns:" + op + "SoapIn\" /><wsdl:output message=\"tns:" + op + "SoapOut\" />\r\n"
           "    </wsdl:operation>\r\n"
           "  </wsdl:portType>\r\n"
           "  <wsdl:binding name=\"PercorsiDirittoDovereSoap\" type=\"tns:PercorsiDirittoDovereSoap\">\r\n"
           "    <soap:binding transport=\"http://schemas.xmlsoap.org/soap/http\" />\r\n"
           "    <wsdl:operation name=\"" + op + "\">\r\n"
           "      <soap:operation soapAction=\"" + ns + op + "\" style=\"document\" />\r\n"
           "      <wsdl:input><soap:body use=\"literal\" /></wsdl:input>\r\n"
           "      <wsdl:output><soap:body use=\"literal\" /></wsdl:output>\r\n"
           "    </wsdl:operation>\r\n"
           "  </wsdl:binding>\r\n"
           "  <wsdl:binding name=\"PercorsiDirittoDovereSoap12\" type=\"tns:PercorsiDirittoDovereSoap\">\r\n"
           "    <soap12:binding transport=\"http://schemas.xmlsoap.org/soap/http\" />\r\n"
           "    <wsdl:operation name=\"" + op + "\">\r\n"
           "      <soap12:operation soapAction=\"" + ns + op + "\" style=\"document\" />\r\n"
           "      <wsdl:input><soap12:body use=\"literal\" /></wsdl:input>\r\n"
           "      <wsdl:output><soap12:body use=\"literal\" /></wsdl:output>\r\n"
           "    </wsdl:operation>\r\n"
           "  </wsdl:binding>\r\n"
           "  <wsdl:service name=\"PercorsiDirittoDovere\">\r\n"
           "    <wsdl:port name=\"PercorsiDirittoDovereSoap12\" binding=\"tns:PercorsiDirittoDovereSoap12\">\r\n"
           "      <soap12:address location=\"" + address + "\" />\r\n"
           "    </wsdl:port>\r\n"
           "    <wsdl:port name=\"PercorsiDirittoDovereSoap\" binding=\"tns:PercorsiDirittoDovereSoap\">\r\n"
           "      <soap:address location=\"" + address + "\" />\r\n"
           "    </wsdl:port>\r\n"
           "  </wsdl:service>\r\n"
           "</wsdl:definitions>\r\n";
}

// The argument of a call of the course operation, or an empty optional text and why not.
bool courseArgument(const QByteArray& envelope, QString* argument, QString* problem)
{
    // The path list holds "namespace|name" for each element now open, and the argument counts only
    // at exactly Envelope, Body, operation, strXml. An element of that name at another depth or in
    // another namespace is passed over.
    const QString env = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
    const QString ns = QString::fromLatin1(CourseServiceNamespace);
    QXmlStreamReader xml(envelope);
    QStringList path;
    bool found = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString where = xml.namespaceUri().toString() + u'|' + xml.name().toString();
            path << where;
            // The course document travels as escaped text inside strXml, and readElementText gives
            // it back unescaped. Child elements in place of text raise a reader error, reported
            // below.
            if (path == QStringList{env + QStringLiteral("|Envelope"), env + QStringLiteral("|Body"),
                                    ns + u'|' + QLatin1String(CourseOperation), ns + QStringLiteral("|strXml")}) {
                *argument = xml.readElementText();
                // readElementText has already consumed the end tag, so the EndElement branch will
                // not see it; without this removal the path would stay one level too deep.
                path.removeLast();
                found = true;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            path.removeLast();
        }
    }
    // Tested before found, so an envelope that breaks after strXml is refused even though its
    // argument was read.
    if (xml.hasError()) {
        *problem = QStringLiteral("Envelope non valida: ") + xml.errorString();
        return false;
    }
    if (!found) {
        *problem = QStringLiteral("Envelope senza l'elemento %1/strXml").arg(QString::fromLatin1(CourseOperation));
        return false;
    }
    return true;
}

// Whether a document is a well-formed dsTarvo document of its namespace.
bool courseDocumentValid(const QString& document, QString* problem)
{
    // Reads on to the end although only the first element is compared, because a fault in the
    // nesting can come anywhere in the document.
    QXmlStreamReader xml(document);
    bool root = true;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && root) {
            root = false;
            if (xml.name() != u"dsTarvo" || xml.namespaceUri() != QString::fromLatin1(CourseDocumentNamespace)) {
                *problem = QStringLiteral("Il documento non è un dsTarvo del namespace atteso.");
                return false;
            }
        }
    }
    // root is still true when no element turned up at all, as with an empty argument.
    if (xml.hasError() || root) {
        *problem = QStringLiteral("Documento dsTarvo non valido: ") + xml.errorString();
        return false;
    }
    return true;
}

} // namespace

// Gives the first header of that name, ignoring case, or an empty value when there is none.
// Trailing blanks are still in it, since onReadable keeps them, so the code that compares a value
// trims it first.
QByteArray ReceivedRequest::header(const QByteArray& name) const
{
    for (const auto& [n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return QByteArray();
}

// An empty name means Normal. For an unknown name the result is false and *mode keeps its earlier
// value. Case and outer blanks do not matter.
bool modeFromName(const QString& name, Mode* mode)
{
    const QString n = name.trimmed().toLower();
    if (n == u"normal" || n.isEmpty())
        *mode = Mode::Normal;
    else if (n == u"errore")
        *mode = Mode::Refusal;
    else if (n == u"html")
        *mode = Mode::HtmlPage;
    else if (n == u"http500")
        *mode = Mode::HttpError;
    else if (n == u"slow")
        *mode = Mode::Slow;
    else if (n == u"endless")
        *mode = Mode::Endless;
    else if (n == u"drip")
        *mode = Mode::Drip;
    else if (n == u"senzafrase")
        *mode = Mode::NoPhrase;
    else
        return false;
    return true;
}

// Turns a short name into a full version reply whose fields are separated by '#': "A" gives 1.0.0,
// 1.0.0, A and a message. An unknown name returns false and leaves *reply alone.
bool verdictReply(const QString& name, QString* reply)
{
    static const std::pair<const char*, const char*> verdicts[] = {
        {"ok", "1.0.0#1.0.0###"},
        {"S", "1.0.0#1.0.0#S##"},
        {"A", "1.0.0#1.0.0#A#Le trasmissioni sono sospese fino a nuova comunicazione.#"},
        {"M", "1.0.0#1.0.0#M#Si ricorda che il termine per la presentazione delle domande è il 30 giugno.#"},
        {"vecchia", "9.0.0#9.0.1###"},
        {"superata", "1.0.0#1.0.10###"},
    };
    for (const auto& [n, r] : verdicts) {
        if (name.trimmed().compare(QLatin1String(n), Qt::CaseInsensitive) == 0) {
            *reply = QString::fromUtf8(r);
            return true;
        }
    }
    return false;
}

// Keeps the order of the fields and their repeats. aggiornaDb and aziende depend on both, since
// there a group field applies to the codes that follow it.
QList<std::pair<QString, QString>> decodeForm(const QByteArray& body)
{
    auto decode = [](const QByteArray& part) {
        // Plus signs become blanks before the percent codes are decoded, so a coded plus survives:
        // "a+b%2Bc" gives "a b+c". In the other order it would turn into a blank as well.
        QByteArray plus = part;
        plus.replace('+', ' ');
        return platform::Cp1252::decode(QByteArray::fromPercentEncoding(plus));
    };
    QList<std::pair<QString, QString>> out;
    // Splitting an empty body would yield one field with an empty name.
    if (body.isEmpty())
        return out;
    for (const QByteArray& field : body.split('&')) {
        // Only the first '=' separates, so "a=b=c" is the name "a" with the value "b=c". A field
        // without one gets an empty value.
        const qsizetype eq = field.indexOf('=');
        if (eq < 0)
            out.append({decode(field), QString()});
        else
            out.append({decode(field.left(eq)), decode(field.mid(eq + 1))});
    }
    return out;
}

// Takes a line such as "#A#,#12#" apart into "A" and "12". The first character is skipped without
// a look, so callers check for the '#' themselves, as registry does.
QStringList splitRecord(const QString& line)
{
    // The first character is the opening '#'; after each closing '#' come one separator and the
    // next opening '#'.
    QStringList values;
    qsizetype pos = 1;
    while (pos < line.size()) {
        const qsizetype end = line.indexOf(u'#', pos);
        if (end < 0) {
            // A last value without its closing '#' takes the rest of the line.
            values.append(line.mid(pos));
            break;
        }
        values.append(line.mid(pos, end - pos));
        // Steps over the closing '#', the separator and the next opening '#'. In "#A#,#12#" the
        // first value closes at 2, so the next starts at 5 and closes at 7; the position then
        // becomes 10, past the end.
        pos = end + 3;
    }
    return values;
}

namespace {

// On a TLS socket, data already encrypted no longer counts in bytesToWrite but may still wait for
// the network. sendForever adds both figures to see how far the client lags; a plain socket has
// nothing extra.
qint64 pendingEncrypted(QTcpSocket* socket)
{
    const auto* ssl = qobject_cast<QSslSocket*>(socket);
    return ssl ? ssl->encryptedBytesToWrite() : 0;
}

} // namespace

StandIn::StandIn(QObject* parent) : QObject(parent) {}

// Drops the servers and their sockets while the members that the handlers use are still alive.
StandIn::~StandIn()
{
    stop();
}

// Gives the real port, also when start was asked for port 0 and the system chose one. It is 0
// while nothing listens.
quint16 StandIn::port() const
{
    return m_server && m_server->isListening() ? m_server->serverPort() : 0;
}

quint16 StandIn::plainPort() const
{
    return m_plain && m_plain->isListening() ? m_plain->serverPort() : 0;
}

// Needs a started secure server, to which its tunnels lead, and returns 0 without one. A second
// call replaces the earlier plain server together with its connections.
quint16 StandIn::listenPlain(quint16 port)
{
    if (!m_server)
        return 0;
    delete m_plain;
    m_plain = new QTcpServer(this);
    // Both servers share one handler; onReadable tells them apart later by the type of the socket.
    connect(m_plain, &QTcpServer::pendingConnectionAvailable, this, [this] { onConnection(m_plain); });
    if (!m_plain->listen(QHostAddress::LocalHost, port)) {
        m_error = m_plain->errorString();
        delete m_plain;
        m_plain = nullptr;
        return 0;
    }
    return m_plain->serverPort();
}

// Checks numbers, credentials, certificate and key in turn and creates the server only when all
// are usable. Each failure returns 0 with the reason in m_error. An earlier run is stopped first,
// so calling it again restarts the server with the new options.
quint16 StandIn::start(const Options& options, quint16 port)
{
    stop();
    m_options = options;
    m_nextNumber = options.firstNumber;
    m_error.clear();
    if (!options.numberFile.isEmpty()) {
        const std::optional<qint32> kept = keptNumber(options.numberFile);
        if (!kept) {
            // Starting again from the first number would grant the folder's numbers once more.
            m_error = QStringLiteral("%1 holds no application number").arg(options.numberFile);
            return 0;
        }
        m_nextNumber = qMax(m_nextNumber, *kept);
    }
    // The start is above all that is known. With a first number of 100, 120 in the file and 150 in
    // the database it is 151; with 90 in the database it stays 120, because the file holds the
    // next number and the database the last used one.
    if (const qint32 highest = highestApplicationNumber(options.databaseFile); highest >= m_nextNumber)
        m_nextNumber = highest + 1;
    // With both empty, credentialOk would accept a bare ":" as the right pair.
    if (options.user.isEmpty() || options.password.isEmpty()) {
        m_error = QStringLiteral("no credential configured for the services");
        return 0;
    }
    if (options.uploadUser.isEmpty() || options.uploadPassword.isEmpty()) {
        m_error = QStringLiteral("no credential configured for the upload");
        return 0;
    }

    QFile certFile(options.certificateFile);
    if (!certFile.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read the certificate %1").arg(options.certificateFile);
        return 0;
    }
    // Reads all the certificates of the file. The server's own must come first, followed by its
    // issuers, as setLocalCertificateChain expects.
    m_chain = QSslCertificate::fromData(certFile.readAll(), QSsl::Pem);
    if (m_chain.isEmpty()) {
        m_error = QStringLiteral("no certificate in %1").arg(options.certificateFile);
        return 0;
    }
    QFile keyFile(options.keyFile);
    if (!keyFile.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read the key %1").arg(options.keyFile);
        return 0;
    }
    const QByteArray keyData = keyFile.readAll();
    // QSslKey must be told the algorithm and is null when it does not fit, so elliptic curve is
    // tried first and RSA second. No passphrase is passed, so an encrypted key ends in the error
    // below.
    m_key = QSslKey(keyData, QSsl::Ec, QSsl::Pem);
    if (m_key.isNull())
        m_key = QSslKey(keyData, QSsl::Rsa, QSsl::Pem);
    if (m_key.isNull()) {
        m_error = QStringLiteral("no usable private key in %1").arg(options.keyFile);
        return 0;
    }

    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setLocalCertificateChain(m_chain);
    ssl.setPrivateKey(m_key);
    // Clients present no certificate: a server socket only asks for one (QueryPeer, the default).
    ssl.setProtocol(QSsl::TlsV1_2OrLater);

    m_server = new QSslServer(this);
    m_server->setSslConfiguration(ssl);
    // QSslServer queues a connection only once its TLS handshake is done, so onConnection receives
    // sockets ready for the request.
    connect(m_server, &QSslServer::pendingConnectionAvailable, this, [this] { onConnection(m_server); });
    if (!m_server->listen(QHostAddress::LocalHost, port)) {
        m_error = m_server->errorString();
        // Set back to null so that port() gives 0 and listenPlain refuses, as before any start.
        delete m_server;
        m_server = nullptr;
        return 0;
    }
    return m_server->serverPort();
}

// Can be called at any time, also twice or before start. The requests, uploads and documents
// recorded so far stay, and so does the count of SOAP calls, which goes on through a restart.
void StandIn::stop()
{
    delete m_plain;   // its sockets are its children
    m_plain = nullptr;
    if (!m_server)
        return;
    m_server->close();
    delete m_server;
    m_server = nullptr;
    // The keys are addresses of deleted sockets; a new socket could get the same address and would
    // then begin with old bytes.
    m_buffers.clear();
}

void StandIn::onConnection(QTcpServer* server)
{
    // Takes every waiting connection, as more than one may be queued by the time the handler runs.
    while (server && server->hasPendingConnections()) {
        QTcpSocket* socket = server->nextPendingConnection();
        if (!socket)
            continue;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        // The buffer goes with its connection, which covers clients that leave in the middle of a
        // request. The socket is deleted later, not here, because this runs inside one of its own
        // signals.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

// Runs at each arrival of data and parses the header again from the start until the request is
// whole. Each connection serves one request: after it the socket is detached from this handler,
// and send closes it.
void StandIn::onReadable(QTcpSocket* socket)
{
    // A reference into m_buffers: it is dead once the entry is removed, here below or by the
    // disconnected handler that abort can trigger. Hence the return right after each abort.
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        if (buffer.size() > MaxHeaderBytes)
            socket->abort();
        return;
    }
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    ReceivedRequest request;
    // "POST /servizi/nreg HTTP/1.1" gives the method and the target; value() makes a missing part
    // empty instead of failing.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    request.secure = qobject_cast<QSslSocket*>(socket) != nullptr;
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        // Skips lines without a colon or with nothing before it, as they name no header.
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        // The value keeps its trailing blanks: tests look at the headers exactly as sent.
        QByteArray value = line.mid(colon + 1);
        while (value.startsWith(' '))
            value.remove(0, 1);
        request.headers.append({line.left(colon), value});
        // With several such headers the last one counts. A value that is no number reads as 0, so
        // the request is taken to have no body.
        if (line.left(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = value.trimmed().toLongLong();
    }
    if (length < 0 || length > MaxBodyBytes) {
        socket->abort();
        return;
    }
    // The 4 is the blank line's "\r\n\r\n". With the header ending at 200 and a length of 50, the
    // request is whole at 254 bytes. Without a Content-Length it is whole as soon as the header
    // is.
    if (buffer.size() - (headerEnd + 4) < length)
        return;   // the body is still arriving
    request.body = buffer.mid(headerEnd + 4, length);
    // Bytes sent after the request, copied before the buffer goes. They matter for CONNECT, where
    // a client may start its TLS handshake without waiting for the reply.
    const QByteArray early = buffer.mid(headerEnd + 4 + length);
    m_buffers.remove(socket);
    // Removes only this object's readyRead handler, so that tunnel can install its own; the
    // cleanup on disconnection stays in place.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);

    // Recorded before it is judged, so refused and unknown requests are in the list too.
    m_received.append(request);
    if (request.method == "CONNECT") {
        tunnel(socket, early);
        return;
    }
    const Mode mode = modeFor(request.target);
    // These two modes skip answer(), so neither the path, the credential nor the method is checked
    // for them.
    if (mode == Mode::Endless || mode == Mode::Drip) {
        sendForever(socket, mode == Mode::Drip);
        return;
    }
    const Reply reply = answer(request);
    if (mode == Mode::Slow && m_options.delayMs > 0) {
        // The client may leave during the delay and its socket be deleted; the guard is null by
        // then and nothing is sent. The reply is captured by value because the local one is gone
        // when the timer fires.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(m_options.delayMs, this, [this, guard, reply] {
            if (guard)
                send(guard, reply);
        });
    } else {
        send(socket, reply);
    }
}

// The address named in the CONNECT line is not used: whatever the client asks for, the tunnel
// leads to this object's own secure port. The bytes pass through unread, so the TLS session runs
// between the client and the secure server, which records the inner request as well.
void StandIn::tunnel(QTcpSocket* client, const QByteArray& early)
{
    // Owned by the client's socket: both go when the client does.
    auto* server = new QTcpSocket(client);
    // The 200 goes out only when the inner connection stands, and the early bytes go in before
    // anything that is read later.
    connect(server, &QTcpSocket::connected, client, [client, server, early] {
        client->write("HTTP/1.1 200 Connection established" + Crlf + Crlf);
        if (!early.isEmpty())
            server->write(early);
    });
    // The other socket is the context of each relay, so Qt drops the relay when that socket is
    // deleted and no lambda is left with a dead pointer.
    connect(client, &QTcpSocket::readyRead, server, [client, server] { server->write(client->readAll()); });
    connect(server, &QTcpSocket::readyRead, client, [client, server] { client->write(server->readAll()); });
    connect(server, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
    connect(client, &QTcpSocket::disconnected, server, &QTcpSocket::disconnectFromHost);
    connect(server, &QTcpSocket::errorOccurred, client, [client] { client->abort(); });
    server->connectToHost(QHostAddress::LocalHost, port());
}

// The reason phrase can be set from outside for every status but 200, to try a client against
// unusual texts. The length is that of the encoded body in bytes.
void StandIn::send(QTcpSocket* socket, const Reply& reply)
{
    QByteArray reason = "OK";
    if (reply.status != 200 && !m_reasonPhrase.isEmpty())
        reason = m_reasonPhrase;
    else if (reply.status == 401)
        reason = "Unauthorized";
    else if (reply.status == 404)
        reason = "Not Found";
    else if (reply.status == 405)
        reason = "Method Not Allowed";
    else if (reply.status == 500)
        reason = "Internal Server Error";
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason + Crlf;
    out += "Content-Type: " + reply.contentType + Crlf;
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + Crlf;
    if (reply.askCredential)
        out += "WWW-Authenticate: Basic realm=\"servizi\"" + Crlf;
    out += "Connection: close" + Crlf + Crlf;
    out += reply.body;
    socket->write(out);
    // Closes only after the queued bytes are written; the disconnected handler set in onConnection
    // then frees the socket.
    socket->disconnectFromHost();
}

// Sends no Content-Length, so the body would end only with the connection, which this side does
// not close. Drip mode sends one byte per interval, which keeps the connection from looking idle;
// endless mode sends as fast as the client reads.
void StandIn::sendForever(QTcpSocket* socket, bool drip)
{
    socket->write("HTTP/1.1 200 OK" + Crlf + "Content-Type: text/plain; charset=windows-1252" + Crlf
                  + "Connection: close" + Crlf + Crlf);
    // Owned by the socket: it stops when the client goes and the socket is deleted.
    auto* pump = new QTimer(socket);
    connect(pump, &QTimer::timeout, socket, [socket, drip] {
        // The timer can still fire between the disconnection and the deletion of the socket.
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
        if (drip)
            socket->write("1");
        else if (socket->bytesToWrite() + pendingEncrypted(socket) < 1024 * 1024)
            socket->write(QByteArray(64 * 1024, '1'));
    });
    // An interval of 0 fires on each pass of the event loop. A drip waits at least 1 ms, so a
    // delay of 0 does not turn it into such a loop.
    pump->start(drip ? qMax(1, m_options.delayMs) : 0);
}

// Decodes the pair and compares it byte by byte with user, colon and password in Windows-1252:
// "Basic YTpi" stands for "a:b". The scheme must be written exactly "Basic", and the 6 skips it
// with its blank.
bool StandIn::credentialOk(const ReceivedRequest& request, const QString& user, const QString& password) const
{
    const QByteArray auth = request.header("Authorization").trimmed();
    if (!auth.startsWith("Basic "))
        return false;
    const QByteArray pair = QByteArray::fromBase64(auth.mid(6).trimmed());
    const QByteArray expected = platform::Cp1252::encode(user) + ':' + platform::Cp1252::encode(password);
    return pair == expected;
}

// The upload has a mode of its own, so it can fail while the other services work, or the reverse.
// NoPhrase concerns the upload's receipt, so elsewhere it counts as Normal.
Mode StandIn::modeFor(const QByteArray& target) const
{
    if (pathOf(target) == UploadPath)
        return m_options.uploadMode;
    return m_options.mode == Mode::NoPhrase ? Mode::Normal : m_options.mode;
}

// The order of the checks decides the status: an unknown path is 404 even without a credential,
// and a wrong credential is 401 even for a GET. The modes for refusals and errors come after
// these, so they apply only to a valid POST.
StandIn::Reply StandIn::answer(const ReceivedRequest& request)
{
    Reply reply;
    // Already in lower case, so the mixed-case course path has to be lowered too before they are
    // compared.
    const QByteArray path = pathOf(request.target);
    // The outside system's course service and the support service's form ask for no credential.
    if (path == QByteArray(CourseServicePath).toLower())
        return courseService(request);
    if (path == SupportFormPath)
        return supportForm(request);
    const bool isUpload = path == UploadPath;
    const bool known = isUpload || path == "/servizi/nreg" || path == "/servizi/versione"
        || path == "/servizi/aggiornadb" || path == "/servizi/aziende";
    if (!known) {
        reply.status = 404;
        reply.contentType = "text/html; charset=windows-1252";
        reply.body = htmlPage(QStringLiteral("Pagina non trovata"),
                              QStringLiteral("Il servizio richiesto non esiste."));
        return reply;
    }
    // The upload has its own user and password; the pair of the other services gets a 401 there.
    const bool credential = isUpload ? credentialOk(request, m_options.uploadUser, m_options.uploadPassword)
                                     : credentialOk(request, m_options.user, m_options.password);
    if (!credential) {
        reply.status = 401;
        reply.askCredential = true;
        reply.contentType = "text/html; charset=windows-1252";
        reply.body = htmlPage(QStringLiteral("Accesso negato"),
                              QStringLiteral("Credenziali mancanti o non valide."));
        return reply;
    }
    if (request.method != "POST") {
        reply.status = 405;
        reply.contentType = "text/html; charset=windows-1252";
        reply.body = htmlPage(QStringLiteral("Metodo non ammesso"),
                              QStringLiteral("I servizi accettano solo richieste POST."));
        return reply;
    }

    switch (modeFor(request.target)) {
    case Mode::Refusal:
        // This service words its errors with "Errore:", as aziende does itself, so it does not use
        // the common refusal text.
        if (path == "/servizi/aziende")
            return textReply(QStringLiteral("Errore: richiesta rifiutata dal server."));
        return textReply(m_refusal);
    case Mode::HtmlPage:
        reply.contentType = "text/html; charset=windows-1252";
        reply.body = htmlPage(QStringLiteral("Errore di runtime del server"),
                              QStringLiteral("Si è verificato un errore durante l'elaborazione "
                                             "della richiesta."));
        return reply;
    case Mode::HttpError:
        reply.status = 500;
        reply.contentType = "text/html; charset=windows-1252";
        reply.body = htmlPage(QStringLiteral("Errore interno del server"),
                              QStringLiteral("Il server non è in grado di rispondere."));
        return reply;
    case Mode::NoPhrase:
        // The phrase in other capitals: no receipt for a program that reads it exactly.
        return textReply(QStringLiteral("TRASMISSIONE COMPLETATA CON SUCCESSO?\r\n"
                                        "Il file e' in attesa di verifica.\r\n"));
    // These go on to the normal reply. Slow differs only in the delay that onReadable adds, and
    // onReadable has already taken the endless and drip modes.
    case Mode::Normal:
    case Mode::Slow:
    case Mode::Endless:
    case Mode::Drip:
        break;
    }

    // The upload's body is the raw file text, so it must not go through the form decoding, which
    // would change its '+' and '%' characters.
    if (isUpload)
        return upload(request.body);
    const auto form = decodeForm(request.body);
    if (path == "/servizi/nreg")
        return nreg(form);
    if (path == "/servizi/versione")
        return versione(form);
    if (path == "/servizi/aggiornadb")
        return aggiornaDb(form);
    // Whatever is left of the known paths ends here; a path added to known needs its own branch
    // above.
    return aziende(form);
}

// GET with "?wsdl" gives the description and POST makes a call. Faults in the request itself come
// back as Client faults, while the failure that can be set up for testing is a Server fault.
StandIn::Reply StandIn::courseService(const ReceivedRequest& request)
{
    if (request.method == "GET") {
        if (queryOf(request.target).compare("wsdl", Qt::CaseInsensitive) != 0) {
            Reply r;
            r.status = 404;
            r.contentType = "text/html; charset=windows-1252";
            r.body = htmlPage(QStringLiteral("Pagina non trovata"),
                              QStringLiteral("Chiedere la descrizione del servizio con ?WSDL."));
            return r;
        }
        QByteArray address = m_soapEndpoint;
        if (address.isEmpty()) {
            QByteArray host = request.header("Host").trimmed();
            if (host.isEmpty())
                host = "127.0.0.1";
            address = (request.secure ? "https://" : "http://") + host + CourseServicePath;
        }
        return xmlReply(200, courseServiceDescription(address));
    }
    if (request.method != "POST")
        return soapFault(QStringLiteral("Client"), QStringLiteral("Metodo non ammesso."));
    // The quotes are part of the expected value, so the same action sent without them is refused.
    const QByteArray action =
        '"' + QByteArray(CourseServiceNamespace) + QByteArray(CourseOperation) + '"';
    if (request.header("SOAPAction").trimmed() != action)
        return soapFault(QStringLiteral("Client"),
                         QStringLiteral("Azione SOAP non riconosciuta: ") + QString::fromUtf8(request.header("SOAPAction")));
    if (!request.header("Content-Type").trimmed().toLower().startsWith("text/xml"))
        return soapFault(QStringLiteral("Client"), QStringLiteral("Il corpo non è text/xml."));
    // Counted before the document is checked, so a call with an invalid document also brings the
    // planned fault nearer.
    ++m_soapCalls;
    QString document;
    QString problem;
    // The document is checked only if the envelope yielded one, so problem holds the reason of the
    // first failure.
    if (!courseArgument(request.body, &document, &problem) || !courseDocumentValid(document, &problem))
        return soapFault(QStringLiteral("Client"), problem);
    // With m_soapFaultFrom at 3, calls 1 and 2 can succeed and each later one fails; 0 switches
    // this off. The documents of failed calls are not recorded.
    if (m_soapFaultFrom > 0 && m_soapCalls >= m_soapFaultFrom)
        return soapFault(QStringLiteral("Server"),
                         !m_soapFaultText.isEmpty()
                             ? m_soapFaultText
                             : QStringLiteral("Errore del servizio: il percorso non è stato aggiornato (chiamata %1).")
                                   .arg(m_soapCalls));
    m_soapDocuments.append(document);
    if (!m_options.receivedFolder.isEmpty() && QDir().mkpath(m_options.receivedFolder)) {
        // The number is the size of the list after the append, so the first file ends in _1. If
        // the file cannot be written the call still succeeds, as the list already holds the
        // document.
        QFile out(QDir(m_options.receivedFolder).filePath(QStringLiteral("dsTarvo_%1.xml").arg(m_soapDocuments.size())));
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(document.toUtf8());
    }
    const QByteArray op = CourseOperation;
    return xmlReply(200, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                         "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                         "<soap:Body><" + op + "Response xmlns=\"" + QByteArray(CourseServiceNamespace) + "\"><"
                         + op + "Result>OK</" + op + "Result></" + op + "Response></soap:Body></soap:Envelope>\r\n");
}

// A POST is thanked without its body being read. Any other method gets the form, with its fields
// filled from the query of the address.
StandIn::Reply StandIn::supportForm(const ReceivedRequest& request)
{
    Reply r;
    r.contentType = "text/html; charset=windows-1252";
    if (request.method == "POST") {
        r.body = htmlPage(QStringLiteral("Richiesta di assistenza ricevuta"),
                          QStringLiteral("Grazie: la richiesta è stata ricevuta. Sarete contattati al più presto."));
        return r;
    }
    // The fields the program fills, in its order, and those the user fills in.
    static const std::pair<const char*, const char*> fields[] = {
        {"fr", "E-mail"}, {"su", "Programma"}, {"g", "Gruppo operatore"}, {"c", "Codice operatore"},
        {"d", "Denominazione"}, {"cp", "Codice progetto"}, {"so", "Sistema operativo"},
        {"h", "Destinatario"}, {"ie", "Browser"}, {"mem", "Memoria"}, {"tel", "Telefono"},
        {"rif", "Persona di riferimento"}, {"prb", "Problema riscontrato"}, {"ap", "Applicativo"},
        {"file", "Archivio della base dati"},
    };
    const auto query = decodeForm(queryOf(request.target));
    QString rows;
    for (const auto& [name, label] : fields) {
        const QString key = QString::fromLatin1(name);
        // Escaped because the text lands inside an attribute or a textarea, where a quote or an
        // angle bracket would end the field early.
        const QString value = htmlEscaped(formValue(query, key));
        const bool long_ = key == u"so" || key == u"mem" || key == u"ie" || key == u"prb";
        rows += QStringLiteral("<tr><td><label for=\"%1\">%2</label></td><td>").arg(key, QString::fromUtf8(label));
        // Name and value go in with one arg call, so a "%1" inside the user's text stays as it is
        // instead of being replaced.
        rows += long_ ? QStringLiteral("<textarea id=\"%1\" name=\"%1\" rows=\"4\" cols=\"60\">%2</textarea>").arg(key, value)
                      : QStringLiteral("<input id=\"%1\" name=\"%1\" size=\"60\" value=\"%2\">").arg(key, value);
        rows += QStringLiteral("</td></tr>\r\n");
    }
    r.body = platform::Cp1252::encode(
        QStringLiteral("<html>\r\n<head><meta charset=\"windows-1252\"><title>Richiesta di assistenza</title></head>\r\n"
                       "<body>\r\n<h1>Richiesta di assistenza</h1>\r\n"
                       "<p>Completare il modulo con il telefono, la persona di riferimento e il problema riscontrato, "
                       "allegare l'archivio della base dati e premere Invia.</p>\r\n"
                       "<form method=\"post\" enctype=\"multipart/form-data\" action=\"%1\">\r\n<table>\r\n%2"
                       "<tr><td><label for=\"allegato\">Allegato</label></td><td>"
                       "<input type=\"file\" id=\"allegato\" name=\"allegato\"></td></tr>\r\n"
                       "</table>\r\n<input type=\"submit\" value=\"Invia\">\r\n</form>\r\n</body>\r\n</html>\r\n")
            .arg(QString::fromLatin1(SupportFormPath), rows));
    return r;
}

// Wants a group of one letter, a code of digits only and the exact program name before it spends a
// number. The reply is the bare number and a line end, or a text that starts with "ERRORE:".
StandIn::Reply StandIn::nreg(const QList<std::pair<QString, QString>>& form)
{
    const QString group = formValue(form, QStringLiteral("gruppo"));
    const QString code = formValue(form, QStringLiteral("codice"));
    if (group.size() != 1 || !group.at(0).isLetter() || !allDigits(code)
        || formValue(form, QStringLiteral("applicativo")) != u"QUORVA")
        return textReply(QStringLiteral("ERRORE: richiesta non valida."));
    const std::optional<qint32> number = grantNumber();
    if (!number)
        return textReply(QStringLiteral("ERRORE: impossibile registrare il numero della nuova proposta."));
    return textReply(QString::number(*number) + QStringLiteral("\r\n"));
}

// Gives no number if the lock, the number file or the write fails, and m_nextNumber then stays as
// it was, so a later request can try again.
std::optional<qint32> StandIn::grantNumber()
{
    // Several stand-ins may share the number file (one per workstation of a shared database, as
    // the one server of the authority serves them all): the number is read, granted and kept under
    // the file's lock, above what the file and the database hold now, not what they held at start.
    platform::Descriptor lock;
    // The lock is declared outside the block below so that it lasts beyond the write of the new
    // number.
    qint32 number = m_nextNumber;
    if (!m_options.numberFile.isEmpty()) {
        // The lock sits on a file of its own, so rewriting the number file does not disturb it.
        // O_CLOEXEC keeps a started process from inheriting the descriptor and, with it, the lock.
        lock.reset(::open(QFile::encodeName(m_options.numberFile + QStringLiteral(".lck")).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (!lock.isOpen())
            return std::nullopt;
        int rc;
        // Waits until the other holder is done; a signal can interrupt the wait, which is then
        // taken up again.
        do
            rc = ::flock(lock.get(), LOCK_EX);
        while (rc != 0 && errno == EINTR);
        if (rc != 0)
            return std::nullopt;
        const std::optional<qint32> kept = keptNumber(m_options.numberFile);
        // A missing file reads as 0 and leaves the number from memory in force; only a file
        // without a readable number stops the grant.
        if (!kept)
            return std::nullopt;
        number = qMax(number, *kept);
    }
    // Example: memory says 10, another instance left 15 in the file and the database ends at 12.
    // Then 15 is granted and 16 is kept.
    if (const qint32 highest = highestApplicationNumber(m_options.databaseFile); highest >= number)
        number = highest + 1;
    // Kept before it is granted: a number the file does not know could be granted again.
    if (!keepNextNumber(number + 1))
        return std::nullopt;
    m_nextNumber = number + 1;
    return number;
}

// Without a number file there is nothing to write and this succeeds; the count then lives only in
// memory and in the database.
bool StandIn::keepNextNumber(qint32 next)
{
    return m_options.numberFile.isEmpty()
        || platform::writeFileWhole(m_options.numberFile, QByteArray::number(next) + '\n');
}

// Sends the configured text unchanged; verdictReply offers ready ones.
StandIn::Reply StandIn::versione(const QList<std::pair<QString, QString>>& form)
{
    if (formValue(form, QStringLiteral("applicativo")) != u"QUORVA")
        return textReply(QStringLiteral("ERRORE: applicativo non riconosciuto."));
    return textReply(m_options.versionReply);
}

// Reads the file afresh on each call, so edits in the data folder show at the next request. A
// missing or unreadable file gives an empty list. Each record keeps its line for aggiornaDb to
// pass on, and the fields to select by.
QList<StandIn::Record> StandIn::registry(const QString& file) const
{
    QList<Record> out;
    const QString path = findFile(m_options.dataFolder, file);
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        // Trimming removes the CR that splitting at LF leaves. Lines that do not start with '#',
        // such as blank ones, are skipped.
        const QString line = platform::Cp1252::decode(raw).trimmed();
        if (!line.startsWith(u'#'))
            continue;
        out.append({line, splitRecord(line)});
    }
    return out;
}

StandIn::Reply StandIn::aggiornaDb(const QList<std::pair<QString, QString>>& form)
{
    QList<Key> wanted;
    QString group;
    // A group holds for all the codes after it: "g=A&c=1&c=2&g=B&c=3" asks for (A, 1), (A, 2) and
    // (B, 3). A code before the first group, or one that is no number, is dropped.
    for (const auto& [name, value] : form) {
        if (name == u"g") {
            group = value.trimmed().toUpper();
        } else if (name == u"c") {
            bool ok = false;
            const qint64 code = value.trimmed().toLongLong(&ok);
            if (ok && !group.isEmpty())
                wanted.append({group, code});
        }
    }
    if (wanted.isEmpty())
        return textReply(QStringLiteral("ERRORE: nessun operatore indicato nella richiesta."));

    // A set drops repeated requests, and the reply follows the order of the registry files, not
    // that of the request.
    const QSet<Key> keys(wanted.begin(), wanted.end());
    QStringList oper, compo, sediOcc, sediUtil;
    for (const Record& r : registry(QStringLiteral("oper.tx1")))
        if (keys.contains(keyOf(r.fields)))
            oper.append(r.line);
    // An error only when no operator is found; if some are, the missing ones are simply absent
    // from the reply.
    if (oper.isEmpty())
        return textReply(QStringLiteral(
            "ERRORE: nessuno degli operatori richiesti è presente nell'anagrafe regionale."));
    for (const Record& r : registry(QStringLiteral("compo.tx1")))
        if (keys.contains(keyOf(r.fields)))
            compo.append(r.line);
    // Sites are found in two steps: the operators' rows in sediutil name a site in their fourth
    // field, and sediocc is then filtered by its first. So sediutil is read first although the
    // reply lists it last.
    QSet<qint64> usedSites;
    for (const Record& r : registry(QStringLiteral("sediutil.tx1"))) {
        if (keys.contains(keyOf(r.fields))) {
            sediUtil.append(r.line);
            usedSites.insert(r.fields.value(3).trimmed().toLongLong());
        }
    }
    for (const Record& r : registry(QStringLiteral("sediocc.tx1")))
        if (usedSites.contains(r.fields.value(0).trimmed().toLongLong()))
            sediOcc.append(r.line);

    QString body;
    // Each section is the file name, its lines and "EOF". All four are sent even when empty, so
    // the layout does not depend on the data.
    const auto addFile = [&body](const QString& name, const QStringList& lines) {
        body += name + QStringLiteral("\r\n");
        for (const QString& l : lines)
            body += l + QStringLiteral("\r\n");
        body += QStringLiteral("EOF\r\n");
    };
    addFile(QStringLiteral("oper.tx1"), oper);
    addFile(QStringLiteral("compo.tx1"), compo);
    addFile(QStringLiteral("sediocc.tx1"), sediOcc);
    addFile(QStringLiteral("sediutil.tx1"), sediUtil);
    return textReply(body);
}

// Checks the form of the file step by step and reports the first fault found; only a file that
// passes them all is recorded and saved.
StandIn::Reply StandIn::upload(const QByteArray& body)
{
    // The body: the file's bare name, then its lines, each ended by one LF (no CR before it).
    if (!body.endsWith('\n'))
        return textReply(QStringLiteral("ERRORE: il file trasmesso non termina con un fine riga."));
    // The closing LF makes an empty last piece: "name\nx\ny\n" splits into four, and three remain
    // after the removal.
    QList<QByteArray> lines = body.split('\n');
    lines.removeLast();   // after the closing LF
    const QString name = platform::Cp1252::decode(lines.value(0));
    if (name.startsWith(QStringLiteral("DEBUG_"), Qt::CaseInsensitive))
        return textReply(QStringLiteral("ERRORE: file di prova (DEBUG_) non accettato."));
    // The name is used below as a file name in the received folder, so separators and ".." are
    // refused to keep the file inside it.
    if (!name.startsWith(QStringLiteral("QUORVA_")) || name.contains(u'/') || name.contains(u'\\')
        || name.contains(QStringLiteral("..")))
        return textReply(QStringLiteral("ERRORE: nome del file di trasmissione non valido."));
    // The least is the name, the opening line and the closing line; this also makes the access to
    // lines[1] below valid.
    if (lines.size() < 3)
        return textReply(QStringLiteral("ERRORE: il file di trasmissione non contiene dati."));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].endsWith('\r'))
            return textReply(QStringLiteral("ERRORE: riga %1 terminata da CR LF invece che da LF.").arg(i));
        if (!lines[i].startsWith('#'))
            return textReply(QStringLiteral("ERRORE: riga %1 non valida.").arg(i));
    }
    if (!lines[1].startsWith("#Z#,"))
        return textReply(QStringLiteral("ERRORE: manca la riga di apertura #Z#."));
    if (lines.last() != "#Z#,#EOF#")
        return textReply(QStringLiteral("ERRORE: manca la riga di chiusura #Z#,#EOF#."));

    // The skip is counted in raw bytes of the name plus its LF, and the rest is kept byte for byte
    // as sent.
    const ReceivedUpload received{name, body.mid(lines[0].size() + 1)};
    m_uploads.append(received);
    if (!m_options.receivedFolder.isEmpty() && QDir().mkpath(m_options.receivedFolder)) {
        QFile out(QDir(m_options.receivedFolder).filePath(name));
        // A second upload of the same name replaces the file on disk, while m_uploads keeps both.
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(received.lines);
    }
    // The count leaves out the name: a body of five lines reports 4. The success phrase stands
    // outside the arg calls and goes out unchanged.
    return textReply(QString::fromLatin1(UploadSuccess) + QStringLiteral("\r\nFile %1 ricevuto: %2 righe.\r\n")
                                                                 .arg(name)
                                                                 .arg(lines.size() - 1));
}

// Accepts single operators and ranges in one request: "g=A&c=5&grda=B&da=10&a=12" asks for (A, 5),
// (B, 10), (B, 11) and (B, 12). Operators that the registry lacks are left out without an error.
StandIn::Reply StandIn::aziende(const QList<std::pair<QString, QString>>& form)
{
    QSet<Key> keys;
    QString group, rangeGroup;
    qint64 from = -1;
    for (const auto& [name, value] : form) {
        bool ok = false;
        const qint64 number = value.trimmed().toLongLong(&ok);
        if (name == u"g") {
            group = value.trimmed().toUpper();
        } else if (name == u"c") {
            if (ok && !group.isEmpty())
                keys.insert({group, number});
        } else if (name == u"grda") {
            rangeGroup = value.trimmed().toUpper();
            // A start given for the previous group must not be joined to an end given for this
            // one.
            from = -1;
        } else if (name == u"da") {
            from = ok ? number : -1;
        } else if (name == u"a") {
            // Bounds the loop: a range whose ends differ by more than 100000 is ignored whole, and
            // one that runs backwards adds nothing.
            if (ok && from >= 0 && !rangeGroup.isEmpty() && number - from <= 100000)
                for (qint64 c = from; c <= number; ++c)
                    keys.insert({rangeGroup, c});
            // Each range needs its own start, but the group stays: "grda=B&da=1&a=3&da=7&a=8"
            // gives two ranges of B.
            from = -1;
        }
    }
    if (keys.isEmpty())
        return textReply(QStringLiteral("Errore: nessuna azienda indicata nella richiesta."));

    // The legal seat of each operator: its component of type "SL".
    QHash<Key, QString> legalSeat;
    // Maps each operator to the number of that component, kept as text. With several such rows the
    // last one counts, and an operator without one gets "0" below.
    for (const Record& r : registry(QStringLiteral("compo.tx1")))
        if (r.fields.value(3).trimmed().compare(u"SL", Qt::CaseInsensitive) == 0)
            legalSeat.insert(keyOf(r.fields), r.fields.value(2).trimmed());

    QString body = QStringLiteral("Operatori.txt\r\n#AGGIORNAMENTO#\r\n");
    for (const Record& r : registry(QStringLiteral("oper.tx1"))) {
        const Key key = keyOf(r.fields);
        if (!keys.contains(key))
            continue;
        // Group and code come from the key, so they go out normalised: "a" and "0012" become "A"
        // and "12". Columns that a short record lacks are sent empty, which keeps their number
        // constant.
        const QStringList values = {
            key.first,
            QString::number(key.second),
            r.fields.value(2).trimmed(),
            r.fields.value(3).trimmed(),
            r.fields.value(4).trimmed(),
            r.fields.value(13).trimmed(),
            legalSeat.value(key, QStringLiteral("0")),
        };
        // Builds the same form that splitRecord reads, such as "#A#,#12#".
        body += u'#' + values.join(QStringLiteral("#,#")) + QStringLiteral("#\r\n");
    }
    body += QStringLiteral("EOF\r\n");

    // Their components, for the accredited sites of an association's members: the columns of the
    // table Componenti, the city district as a number.
    body += QStringLiteral("Componenti.txt\r\n#AGGIORNAMENTO#\r\n");
    for (const Record& r : registry(QStringLiteral("compo.tx1"))) {
        const Key key = keyOf(r.fields);
        if (!keys.contains(key))
            continue;
        bool ok = false;
        // The district must go out as a number, so an empty or non-numeric one becomes 0.
        const qint64 quartiere = r.fields.value(15).trimmed().toLongLong(&ok);
        const QStringList values = {
            key.first,
            QString::number(key.second),
            r.fields.value(2).trimmed(),
            r.fields.value(4).trimmed(),
            r.fields.value(5).trimmed(),
            QString::number(ok ? quartiere : 0),
            r.fields.value(7).trimmed(),
        };
        body += u'#' + values.join(QStringLiteral("#,#")) + QStringLiteral("#\r\n");
    }
    body += QStringLiteral("EOF\r\n");
    return textReply(body);
}

} // namespace servizi
