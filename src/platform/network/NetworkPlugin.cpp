// The plugin that holds Qt Network (see platform/Network.h): the program loads it the first time it
// sends a request, checks a certificate or asks after the system's connection, so that a start of
// the program never maps the network library and what it brings along.

#include "platform/Network.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>

namespace platform::Network {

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

// Gives one code for the whole list, by the kind of problem and not by its position: an unknown
// authority outranks a date, a date outranks a name, a name outranks a revocation. So
// HostNameMismatch followed by SelfSignedCertificate gives InvalidCertificateAuthority. An empty
// list, or one of other errors alone, gives SecureChannelError.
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

// Errors not listed, a refused connection among them, end as CannotConnect. finish() counts on
// that default when it passes UnknownNetworkError for a reply that has neither a status nor an
// error.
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
    // PEM is tried first, and the same bytes are read as DER only when that finds nothing, so the
    // file's extension plays no part.
    QList<QSslCertificate> certificates = QSslCertificate::fromData(data, QSsl::Pem);
    if (certificates.isEmpty())
        certificates = QSslCertificate::fromData(data, QSsl::Der);
    return certificates;
}

// One request from its start to its end.
class Exchange : public QObject {
public:
    Exchange(const Settings& settings, const std::function<void(Http::State)>& progress)
        : m_settings(settings), m_progress(progress)
    {
    }

    // Sends the request and waits in a local event loop until the reply finishes, so the caller
    // gets a plain return value while events go on being handled. The signal handlers only record
    // what happened (stopped, timed out, too large, TLS errors, body); finish() turns those
    // records into the Outcome afterwards.
    Outcome run(const Http::Request& request, std::function<void()>& stop)
    {
        QNetworkRequest req(request.url);
        // Redirects are not followed: a 302 comes back as an outcome with code 302, because
        // finish() takes a status outside 200 to 299 as an error.
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        req.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
        for (const auto& [name, value] : request.headers)
            req.setRawHeader(name, value);
        if (request.url.scheme().toLower() == u"https") {
            QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
            ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
            // The extra authorities join the default ones, for this request alone; an empty list
            // from certificatesIn() changes nothing.
            ssl.addCaCertificates(certificatesIn(m_settings.extraCaFile));
            req.setSslConfiguration(ssl);
        }

        // A fresh manager per request: nothing (connections, authentication, cookies) carries over.
        QNetworkAccessManager manager;
        manager.setAutoDeleteReplies(false);
        manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        if (!m_settings.proxyHost.isEmpty())
            manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, m_settings.proxyHost, m_settings.proxyPort));

        // The signals connected below tell nothing of the name lookup or the connecting, so both
        // states are announced before the request is sent.
        reach(Http::ResolvingHost);
        reach(Http::Connecting);
        QNetworkReply* reply = manager.sendCustomRequest(req, request.method, request.body);
        // The caller's handle for cancelling. It holds the bare reply pointer, so it is reset to
        // null below before the reply is deleted. The flag is set before abort(), so that signals
        // raised by the abort no longer report a state.
        stop = [this, reply] {
            m_stopped = true;
            reply->abort();
        };

        QEventLoop loop;
        QTimer idle;
        idle.setSingleShot(true);
        // Starting a running timer again resets it, so timeoutMs limits the silence between two
        // events and not the whole request: at 30000, a reply that sends something every 20
        // seconds never trips it. Zero or less turns this limit off.
        const auto touch = [this, &idle] {
            if (m_settings.timeoutMs > 0)
                idle.start(m_settings.timeoutMs);
        };
        connect(&idle, &QTimer::timeout, this, [this, reply] {
            m_timedOut = true;
            reply->abort();
        });
        // Started once and never reset by traffic, so it also ends a reply that trickles on and
        // keeps the idle timer from firing. Both timers set the same flag and end as
        // Http::Timeout.
        QTimer overall;
        overall.setSingleShot(true);
        connect(&overall, &QTimer::timeout, this, [this, reply] {
            m_timedOut = true;
            reply->abort();
        });
        // The body is taken as it arrives, so that a reply past its limit is dropped at once instead
        // of being buffered whole.
        const auto refuseIfTooLarge = [this, reply](qint64 size) {
            // A size equal to the limit passes: with maxBodySize 1000, 1000 bytes are taken and
            // 1001 are refused. The flag lets finish() tell this abort from a network failure.
            if (size <= m_settings.maxBodySize)
                return false;
            m_tooLarge = true;
            m_body.clear();
            reply->abort();
            return true;
        };
        // The errors are only recorded. Nothing here tells the reply to ignore them, so the
        // handshake still fails and finish() maps the list to a code.
        connect(reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
            for (const QSslError& e : errors)
                m_sslErrors.append(e.error());
        });
        connect(reply, &QNetworkReply::encrypted, this, [this, touch] {
            touch();
            reach(Http::Connected);
        });
        connect(reply, &QNetworkReply::uploadProgress, this, [this, touch](qint64 sent, qint64 total) {
            touch();
            // Upload progress can be signalled many times; comparing with m_state reports each
            // state once and keeps the sequence from going back. This rests on the values of
            // Http::State rising in the order of a request.
            if (m_state < Http::Requesting)
                reach(Http::Requesting);
            if (sent == total && m_state < Http::RequestSent)
                reach(Http::RequestSent);
        });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this, touch, reply, refuseIfTooLarge] {
            touch();
            const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
            // A declared length refuses the reply before its body is collected. One that declares
            // none is caught in readyRead, by the bytes that have really arrived.
            if (declared.isValid() && refuseIfTooLarge(declared.toLongLong()))
                return;
            if (m_state < Http::ReceivingResponse)
                reach(Http::ReceivingResponse);
        });
        connect(reply, &QNetworkReply::readyRead, this, [this, touch, reply, refuseIfTooLarge] {
            touch();
            // A refusal has emptied m_body, so without this check the sum below would start again
            // from zero and later bytes would be collected.
            if (m_tooLarge)
                return;
            // Counts what is held and what waits before taking any of it: with a limit of 1000,
            // 900 held and 150 waiting make 1050, and the reply is dropped.
            if (refuseIfTooLarge(m_body.size() + reply->bytesAvailable()))
                return;
            m_body += reply->readAll();
            if (m_state < Http::ResponseReceived)
                reach(Http::ResponseReceived);
        });
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Starts the idle limit before any event has come, so a server that never answers is timed
        // out too.
        touch();
        if (m_settings.totalTimeoutMs > 0)
            overall.start(m_settings.totalTimeoutMs);
        // A reply may have finished already. Its signal would then not come again, and exec()
        // would wait for a quit that never arrives.
        if (!reply->isFinished())
            loop.exec(QEventLoop::AllEvents);
        idle.stop();
        overall.stop();

        stop = nullptr;
        // A stopped request gives a default Outcome, whatever the reply had reached.
        Outcome outcome = m_stopped ? Outcome() : finish(reply);
        // Cut off first, so that nothing the reply signals while it is being destroyed runs the
        // handlers above.
        reply->disconnect(this);
        delete reply;
        return outcome;
    }

private:
    void reach(Http::State state)
    {
        if (m_stopped)
            return;
        m_state = state;
        m_progress(state);
    }

    // The order of the checks decides the code. The exchange's own aborts come first, since they
    // leave a cancellation error on the reply that would otherwise read as CannotConnect. The HTTP
    // status comes before the network error, because Qt reports an error for a 404 as well and the
    // caller should get 404.
    Outcome finish(QNetworkReply* reply)
    {
        const QNetworkReply::NetworkError error = reply->error();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);

        Outcome outcome;
        if (m_timedOut) {
            outcome.code = Http::Timeout;
            return outcome;
        }
        if (m_tooLarge) {
            outcome.code = Http::InvalidServerResponse;
            return outcome;
        }
        if (status.isValid()) {
            const int http = status.toInt();
            if (http < 200 || http > 299) {
                outcome.code = http;
                // Takes only what still fits: with a limit of 1000 and 900 bytes held, at most 100
                // more are read.
                outcome.errorBody = m_body + reply->read(qMax<qint64>(0, m_settings.maxBodySize - m_body.size()));
                return outcome;
            }
            // A good status with an error, such as a connection closed in the middle of the body,
            // is no success: it falls through to the mappings below and the part received is not
            // handed on.
            if (error == QNetworkReply::NoError) {
                // Bytes may have arrived that no readyRead handler took, so they are counted
                // against the limit before they are joined to the body.
                if (m_body.size() + reply->bytesAvailable() > m_settings.maxBodySize) {
                    outcome.code = Http::InvalidServerResponse;
                    return outcome;
                }
                outcome.completed = true;
                outcome.code = http;
                outcome.body = m_body + reply->readAll();
                return outcome;
            }
        }
        if (error == QNetworkReply::SslHandshakeFailedError || !m_sslErrors.isEmpty()) {
            outcome.code = mapSslErrors(m_sslErrors);
            return outcome;
        }
        outcome.code = mapNetworkError(error == QNetworkReply::NoError ? QNetworkReply::UnknownNetworkError : error);
        return outcome;
    }

    // Both references point to the caller's objects, which must outlive the Exchange; in
    // Rete::run() they are its own arguments.
    const Settings& m_settings;
    const std::function<void(Http::State)>& m_progress;
    Http::State m_state = Http::None;
    bool m_stopped = false;
    bool m_timedOut = false;
    bool m_tooLarge = false;
    QByteArray m_body;
    QList<int> m_sslErrors;
};

// The object the plugin offers. It has no fields: each request gets its own Exchange, and
// certificate files are read again at every call.
class Rete : public QObject, public NetworkService {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QUORVA_NETWORK_IID)
    Q_INTERFACES(platform::NetworkService)

public:
    Outcome run(const Http::Request& request, const Settings& settings,
                const std::function<void(Http::State)>& progress, std::function<void()>& stop) override
    {
        Exchange exchange(settings, progress);
        return exchange.run(request, stop);
    }

    bool holdsCertificates(const QString& path) const override { return !certificatesIn(path).isEmpty(); }

    bool chainTrusted(const QList<QSslCertificate>& chain, const QString& hostName,
                      const QString& extraCaFile) const override
    {
        // Qt checks the name only when one is given, so an empty hostName would pass a chain
        // without that check; it is refused here instead.
        if (chain.isEmpty() || hostName.isEmpty())
            return false;
        // Qt verifies a chain only against the default configuration's authorities: the extra one
        // joins them for this check alone, and they are put back at once.
        const QList<QSslCertificate> extra = certificatesIn(extraCaFile);
        const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
        if (!extra.isEmpty()) {
            QSslConfiguration withExtra = saved;
            withExtra.addCaCertificates(extra);
            // This changes the default for the whole program. Any return added between here and
            // the restoring call below would leave the extra authorities in force.
            QSslConfiguration::setDefaultConfiguration(withExtra);
        }
        const QList<QSslError> errors = QSslCertificate::verify(chain, hostName);
        if (!extra.isEmpty())
            QSslConfiguration::setDefaultConfiguration(saved);
        return errors.isEmpty();
    }

    Connection systemConnection() const override
    {
        Connection connection;
        const QList<QNetworkProxy> proxies =
            QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(QStringLiteral("https://example.org/"))));
        // The address only shapes the query, which asks for the system's rules for an https URL.
        // One real proxy in the list is enough.
        for (const QNetworkProxy& p : proxies) {
            if (p.type() != QNetworkProxy::NoProxy && p.type() != QNetworkProxy::DefaultProxy)
                connection.proxy = true;
        }
        // Without a backend, cellular and reachable keep the defaults of Connection.
        if (QNetworkInformation::loadDefaultBackend()) {
            if (QNetworkInformation* info = QNetworkInformation::instance()) {
                connection.cellular = info->transportMedium() == QNetworkInformation::TransportMedium::Cellular;
                // Only a definite Disconnected counts as unreachable; Unknown, Local and Site all
                // give true, so a system that cannot tell is not taken for offline.
                connection.reachable = info->reachability() != QNetworkInformation::Reachability::Disconnected;
            }
        }
        return connection;
    }
};

} // namespace

} // namespace platform::Network

#include "NetworkPlugin.moc"
