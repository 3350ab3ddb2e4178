#include "platform/Http.h"

#include "platform/Cp1252.h"
#include "platform/EndProgram.h"
#include "platform/Errore.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>

namespace platform {

namespace {

// The certificate problems that mean "the server's authority is not one we trust".
bool isUnknownAuthority(int sslError)
{
    switch (sslError) {
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::CertificateUntrusted:
    case QSslError::CertificateRejected:
    case QSslError::InvalidCaCertificate:
    case QSslError::UnableToDecryptCertificateSignature:
    case QSslError::CertificateSignatureFailed:
        return true;
    default:
        return false;
    }
}

int mapSslErrors(const QList<int>& errors)
{
    for (int e : errors)
        if (isUnknownAuthority(e))
            return Http::InvalidCertificateAuthority;
    for (int e : errors)
        if (e == QSslError::CertificateExpired || e == QSslError::CertificateNotYetValid)
            return Http::CertificateDateInvalid;
    for (int e : errors)
        if (e == QSslError::HostNameMismatch)
            return Http::CertificateNameInvalid;
    for (int e : errors)
        if (e == QSslError::CertificateRevoked)
            return Http::CertificateRevoked;
    return Http::SecureChannelError;
}

int mapNetworkError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
        return Http::NameNotResolved;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return Http::Timeout;
    case QNetworkReply::RemoteHostClosedError:
        return Http::ConnectionAborted;
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        return Http::InvalidServerResponse;
    case QNetworkReply::SslHandshakeFailedError:
        return Http::SecureChannelError;
    default:
        return Http::CannotConnect;
    }
}

// The certificates of a PEM or DER file; none when it cannot be read.
QList<QSslCertificate> certificatesIn(const QString& path)
{
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = f.readAll();
    QList<QSslCertificate> certificates = QSslCertificate::fromData(data, QSsl::Pem);
    if (certificates.isEmpty())
        certificates = QSslCertificate::fromData(data, QSsl::Der);
    return certificates;
}

} // namespace

Http::Http(QObject* parent) : QObject(parent) {}

Http::~Http()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

bool Http::setExtraCaFile(const QString& path)
{
    m_extraCaFile.clear();
    if (path.isEmpty())
        return true;
    if (certificatesIn(path).isEmpty())
        return false;
    m_extraCaFile = path;
    return true;
}

void Http::setTimeout(int milliseconds)
{
    m_timeoutMs = qMax(0, milliseconds);
}

void Http::setTotalTimeout(int milliseconds)
{
    m_totalTimeoutMs = qMax(0, milliseconds);
}

void Http::setMaxBodySize(qint64 bytes)
{
    m_maxBodySize = qMax<qint64>(0, bytes);
}

void Http::setProxy(const QString& host, quint16 port)
{
    m_proxyHost = host.trimmed();
    m_proxyPort = port;
}

void Http::setState(State s)
{
    m_state = s;
    if (s >= ResolvingHost && s <= Disconnected)
        emit stateChanged(s);
}

Http::State Http::execute(const Request& request)
{
    if (m_executing)
        throw Errore(StillExecutingError, Errore::testoStandard(StillExecutingError));

    QUrl url = request.url;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"https" && scheme != u"http"))
        throw Errore(MalformedUrlError, Errore::testoStandard(MalformedUrlError));
    const bool withCredential = !request.user.isEmpty() || !request.password.isEmpty();
    if (withCredential && scheme != u"https")
        throw Errore(MalformedUrlError,
                     QStringLiteral("Le credenziali si inviano solo su una connessione protetta (https)"));
    // The credential travels in the Authorization header alone.
    url.setUserInfo(QString());

    m_executing = true;
    m_cancelled = false;
    m_timedOut = false;
    m_tooLarge = false;
    m_responseCode = 0;
    m_responseInfo.clear();
    m_body.clear();
    m_errorBody.clear();
    m_readPos = 0;
    m_sslErrors.clear();
    m_state = None;

    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    for (const auto& [name, value] : request.headers)
        req.setRawHeader(name, value);
    if (withCredential) {
        const QByteArray pair = Cp1252::encode(request.user) + ':' + Cp1252::encode(request.password);
        req.setRawHeader("Authorization", "Basic " + pair.toBase64());
    }
    if (scheme == u"https") {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
        ssl.addCaCertificates(certificatesIn(m_extraCaFile));
        req.setSslConfiguration(ssl);
    }

    // A fresh manager per request: nothing (connections, authentication, cookies) carries over.
    QNetworkAccessManager manager;
    manager.setAutoDeleteReplies(false);
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    if (!m_proxyHost.isEmpty())
        manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, m_proxyHost, m_proxyPort));

    setState(ResolvingHost);
    setState(Connecting);
    QNetworkReply* reply = manager.sendCustomRequest(req, request.method, request.body);
    m_reply = reply;

    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    const auto touch = [this, &idle] {
        if (m_timeoutMs > 0)
            idle.start(m_timeoutMs);
    };
    connect(&idle, &QTimer::timeout, this, [this, reply] {
        m_timedOut = true;
        reply->abort();
    });
    QTimer overall;
    overall.setSingleShot(true);
    connect(&overall, &QTimer::timeout, this, [this, reply] {
        m_timedOut = true;
        reply->abort();
    });
    // The body is taken as it arrives, so that a reply past its limit is dropped at once instead
    // of being buffered whole.
    const auto refuseIfTooLarge = [this, reply](qint64 size) {
        if (size <= m_maxBodySize)
            return false;
        m_tooLarge = true;
        m_body.clear();
        reply->abort();
        return true;
    };
    connect(reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
        for (const QSslError& e : errors)
            m_sslErrors.append(e.error());
    });
    connect(reply, &QNetworkReply::encrypted, this, [this, touch] {
        touch();
        setState(Connected);
    });
    connect(reply, &QNetworkReply::uploadProgress, this, [this, touch](qint64 sent, qint64 total) {
        touch();
        if (m_state < Requesting)
            setState(Requesting);
        if (sent == total && m_state < RequestSent)
            setState(RequestSent);
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, touch, reply, refuseIfTooLarge] {
        touch();
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if (declared.isValid() && refuseIfTooLarge(declared.toLongLong()))
            return;
        if (m_state < ReceivingResponse)
            setState(ReceivingResponse);
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, touch, reply, refuseIfTooLarge] {
        touch();
        if (m_tooLarge)
            return;
        if (refuseIfTooLarge(m_body.size() + reply->bytesAvailable()))
            return;
        m_body += reply->readAll();
        if (m_state < ResponseReceived)
            setState(ResponseReceived);
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    touch();
    if (m_totalTimeoutMs > 0)
        overall.start(m_totalTimeoutMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::AllEvents);
    idle.stop();
    overall.stop();

    finish(reply);
    m_reply = nullptr;
    reply->disconnect(this);
    delete reply;
    m_executing = false;
    // The end of the program stopped the wait: its caller must not take this as the reply.
    EndProgram::throwIfEnding();
    return m_state;
}

void Http::finish(QNetworkReply* reply)
{
    const QNetworkReply::NetworkError error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);

    auto fail = [this](int code) {
        m_responseCode = code;
        m_responseInfo = errorText(code);
        m_body.clear();
        m_state = Error;
    };

    if (m_cancelled) {
        fail(OperationCancelled);
        return;
    }
    if (m_timedOut) {
        fail(Timeout);
        return;
    }
    if (m_tooLarge) {
        fail(InvalidServerResponse);
        return;
    }
    if (status.isValid()) {
        const int http = status.toInt();
        if (http < 200 || http > 299) {
            QByteArray body = m_body + reply->read(qMax<qint64>(0, m_maxBodySize - m_body.size()));
            fail(http);
            m_errorBody = std::move(body);
            return;
        }
        if (error == QNetworkReply::NoError) {
            if (m_body.size() + reply->bytesAvailable() > m_maxBodySize) {
                fail(InvalidServerResponse);
                return;
            }
            m_body += reply->readAll();
            m_responseCode = http;
            setState(Disconnected);
            m_state = ResponseCompleted;
            return;
        }
    }
    if (error == QNetworkReply::SslHandshakeFailedError || !m_sslErrors.isEmpty()) {
        fail(mapSslErrors(m_sslErrors));
        return;
    }
    fail(mapNetworkError(error == QNetworkReply::NoError ? QNetworkReply::UnknownNetworkError : error));
}

QString Http::errorText(int code)
{
    if (code < 100 || code > 599)
        return Errore::testoStandard(code);
    // The server's own reason phrase is never shown: it is the server's text, in any language and
    // of any length, and the status says all the program needs.
    switch (code) {
    case 400: return QStringLiteral("Richiesta non valida");
    case 401: return QStringLiteral("Accesso negato: credenziali mancanti o non valide");
    case 403: return QStringLiteral("Accesso vietato");
    case 404: return QStringLiteral("Risorsa non trovata sul server");
    case 405: return QStringLiteral("Metodo non consentito");
    case 407: return QStringLiteral("Il server proxy richiede l'autenticazione");
    case 408: return QStringLiteral("Timeout della richiesta");
    case 500: return QStringLiteral("Errore interno del server");
    case 501: return QStringLiteral("Funzione non supportata dal server");
    case 502: return QStringLiteral("Risposta non valida dal gateway");
    case 503: return QStringLiteral("Servizio non disponibile");
    case 504: return QStringLiteral("Timeout del gateway");
    default: break;
    }
    if (code >= 300 && code <= 399)
        return QStringLiteral("Il server rimanda a un altro indirizzo, che non viene seguito");
    if (code >= 400 && code <= 499)
        return QStringLiteral("Richiesta rifiutata dal server");
    if (code >= 500)
        return QStringLiteral("Errore del server");
    return QStringLiteral("Risposta del server non valida");
}

void Http::cancel()
{
    if (!m_executing || !m_reply)
        return;
    m_cancelled = true;
    m_reply->abort();
}

QString Http::getChunk(int size)
{
    if (size <= 0 || m_readPos >= m_body.size())
        return QString();
    const QByteArray part = m_body.mid(m_readPos, size);
    m_readPos += part.size();
    return Cp1252::decode(part);
}

bool Http::chainTrusted(const QList<QSslCertificate>& chain, const QString& hostName, const QString& extraCaFile)
{
    if (chain.isEmpty() || hostName.isEmpty())
        return false;
    // Qt verifies a chain only against the default configuration's authorities: the extra one
    // joins them for this check alone, and they are put back at once.
    const QList<QSslCertificate> extra = certificatesIn(extraCaFile);
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    if (!extra.isEmpty()) {
        QSslConfiguration withExtra = saved;
        withExtra.addCaCertificates(extra);
        QSslConfiguration::setDefaultConfiguration(withExtra);
    }
    const QList<QSslError> errors = QSslCertificate::verify(chain, hostName);
    if (!extra.isEmpty())
        QSslConfiguration::setDefaultConfiguration(saved);
    return errors.isEmpty();
}

QByteArray Http::formBody(const QList<Field>& fields)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    bool first = true;
    for (const auto& [name, value] : fields) {
        if (!first)
            out += '&';
        first = false;
        out += Cp1252::encode(name);
        out += '=';
        for (const char ch : Cp1252::encode(value)) {
            const auto c = static_cast<unsigned char>(ch);
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                || c == '-' || c == '.' || c == '_' || c == '~') {
                out += static_cast<char>(c);
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 0x0F];
            }
        }
    }
    return out;
}

QList<Http::Header> Http::formHeaders()
{
    // The third line is no standard header; the program has always sent it so, trailing blank
    // included, and the server sees it unchanged.
    return {
        {"Content-Type", "application/x-www-form-urlencoded"},
        {"Proxy-Connection", "Keep-Alive"},
        {"HTTP", "Protocol Version = HTTP/1.1 "},
    };
}

} // namespace platform
