#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <utility>

class QSslCertificate;

namespace platform {

// One HTTPS request at a time, in the manner of the HTTP client control the program was written
// for: the caller starts a request and waits; the wait runs a local event loop so that windows
// keep painting; progress states are signalled while it runs; it ends in ResponseCompleted (the
// body is then read in chunks) or in Error (a WinINet-style number and text).
//
// Certificates are always checked against the system's authorities plus, optionally, one extra
// authority from a file; a certificate error is an Error state, never ignored. The credential
// goes only as an HTTP Basic Authorization header, only over https, and is never logged.
// A response whose HTTP status is not 2xx is an Error state with the status as the code, and its
// body is not offered: a server failure must never read as a successful reply. The text of every
// Error state is the program's own, in Italian (errorText): never the server's reason phrase. Redirects are not followed (they would carry the credential elsewhere);
// they end in the Error state too.
//
// Qt Network lives in a plugin (see Network.h), loaded at the first request or certificate check:
// without it a request cannot be started, and no chain is trusted.
class Http : public QObject {
    Q_OBJECT
public:
    // The numbering of the original control's states.
    enum State : int {
        None = 0,
        ResolvingHost = 1,
        HostResolved = 2,
        Connecting = 3,
        Connected = 4,
        Requesting = 5,
        RequestSent = 6,
        ReceivingResponse = 7,
        ResponseReceived = 8,
        Disconnecting = 9,
        Disconnected = 10,
        Error = 11,
        ResponseCompleted = 12,
    };

    // WinINet error numbers reported in the Error state.
    enum ErrorCode : int {
        Timeout = 12002,
        NameNotResolved = 12007,
        OperationCancelled = 12017,
        CannotConnect = 12029,
        ConnectionAborted = 12030,
        CertificateDateInvalid = 12037,
        CertificateNameInvalid = 12038,
        InvalidCertificateAuthority = 12045,
        InvalidServerResponse = 12152,
        SecureChannelError = 12157,
        CertificateRevoked = 12170,
    };

    // Errors raised when a request cannot be started (the control's own run-time errors).
    static constexpr qint64 StillExecutingError = 35764;
    static constexpr qint64 MalformedUrlError = 35752;

    using Header = std::pair<QByteArray, QByteArray>;
    using Field = std::pair<QString, QString>;

    struct Request {
        QUrl url;                    // any user information in it is dropped, never sent
        QByteArray method = "POST";
        QByteArray body;
        QList<Header> headers;
        QString user;                // Basic authentication when user or password is not empty
        QString password;
    };

    explicit Http(QObject* parent);
    ~Http() override;

    // An extra certificate authority (PEM or DER) trusted besides the system's. Empty clears it.
    // False when the file cannot be read or holds no certificate (the extra authority is then
    // not used, and a server that needs it fails with InvalidCertificateAuthority).
    bool setExtraCaFile(const QString& path);
    // Inactivity limit of a request in milliseconds; 0 waits without limit. Default 60000.
    // It starts again with every piece of the reply, so it alone never ends a reply that keeps coming.
    void setTimeout(int milliseconds);
    // Limit on the whole request, however steadily its reply arrives: past it the request ends in
    // the Error state with Timeout. 0 waits without limit. Default 10 minutes.
    void setTotalTimeout(int milliseconds);
    // The largest reply body accepted: a reply that declares or sends more ends in the Error state
    // with InvalidServerResponse as soon as it passes it, and no more of it is read. Default 64 MiB.
    void setMaxBodySize(qint64 bytes);
    // An HTTP proxy for the requests (http through it, https tunnelled through it); an empty host
    // sends them directly, the default. The proxy's refusals are Error states like the server's.
    void setProxy(const QString& host, quint16 port);

    // Sends the request and waits for its end in a local event loop. Returns Error or
    // ResponseCompleted. Throws Errore when the request cannot be started (a request already
    // running, a URL that is not http or https, a credential over plain http, no network plugin).
    State execute(const Request& request);

    bool stillExecuting() const { return m_executing; }
    // Stops the running request; execute then returns Error with OperationCancelled.
    void cancel();
    bool cancelled() const { return m_cancelled; }

    State state() const { return m_state; }
    // After Error: the WinINet number or the HTTP status, and its text (errorText). After
    // ResponseCompleted: the HTTP status, and no text.
    int responseCode() const { return m_responseCode; }
    QString responseInfo() const { return m_responseInfo; }

    // The text the program shows for the number of an Error state: the Internet functions' own
    // text of a WinINet number (Errore::testoStandard), or a text of the program's own for an
    // HTTP status.
    static QString errorText(int code);

    // The next size characters of the body, decoded from Windows-1252; empty at the end.
    QString getChunk(int size);
    // The whole body as the server sent its bytes, for a protocol that decodes it itself.
    QByteArray bodyBytes() const { return m_body; }
    // After an Error with an HTTP status: the body the server sent with it, for the protocols
    // that explain a failure there (a SOAP fault comes with status 500). Empty otherwise.
    QByteArray errorBody() const { return m_errorBody; }

    // Whether a server's certificate chain (the server's first) is trusted for hostName with the
    // checks a request makes: the system's authorities plus the extra authority in extraCaFile
    // (empty: none), dates, the host name. For a component that meets certificates on its own,
    // such as an embedded web view, so that it trusts exactly what the requests trust.
    static bool chainTrusted(const QList<QSslCertificate>& chain, const QString& hostName,
                             const QString& extraCaFile);

    // A form body from ordered (name, value) pairs: names as given, values percent-encoded from
    // their Windows-1252 bytes (everything but letters, digits and "-._~"), joined by "&". A name
    // or value with a character that Windows-1252 lacks throws Errore 5 naming the field and the
    // character: nothing goes out with a '?' in its place (callers refuse or tell it first).
    static QByteArray formBody(const QList<Field>& fields);
    // The three header lines that every form request of the program carries.
    static QList<Header> formHeaders();

signals:
    // Progress states while a request runs (1 to 10). The final state is execute's result.
    void stateChanged(int state);

private:
    void setState(State s);
    void fail(int code);

    bool m_executing = false;
    bool m_cancelled = false;
    State m_state = None;
    int m_responseCode = 0;
    QString m_responseInfo;
    QByteArray m_body;
    QByteArray m_errorBody;
    qsizetype m_readPos = 0;
    int m_timeoutMs = 60000;
    int m_totalTimeoutMs = 10 * 60 * 1000;
    qint64 m_maxBodySize = 64 * 1024 * 1024;
    QString m_extraCaFile;
    QString m_proxyHost;
    quint16 m_proxyPort = 0;
    // While a request runs: what aborts it.
    std::function<void()> m_stop;
};

} // namespace platform
