#pragma once

// A stand-in for the authority's operator-services HTTPS server, for tests and for trying the
// program by hand. It answers the four services the program calls, in the reply forms the
// program reads:
//
//   POST /servizi/nreg        gruppo, codice, compo, applicativo, email  -> a new number, e.g. "1001"
//   POST /servizi/versione    applicativo, anno                          -> "min#latest#flag#message#"
//   POST /servizi/aggiornadb  g, c (repeated)                            -> oper.tx1, compo.tx1,
//                                                                           sediocc.tx1, sediutil.tx1
//   POST /servizi/aziende     g, c (repeated), grda, da, a (repeated)    -> Operatori.txt,
//                                                                           Componenti.txt
//   POST /cgi-bin/kr/upload/allegati_kr_upload
//        the transmission file: its name, LF, then its lines each ended by LF, the last
//        "#Z#,#EOF#"                                                     -> "Trasmissione completata
//                                                                           con successo" ...
//
// Beside them, on any of its listeners (the outside training system's service speaks plain http,
// so the stand-in can also listen without TLS, listenPlain):
//
//   GET  /webservicetarvo/percorsidirittodovere.asmx?WSDL   the description of the course service
//   POST /webservicetarvo/percorsidirittodovere.asmx        its SOAP 1.1 operation
//        AggiornaPercorsiVendil, one dsTarvo document        -> a response envelope, or a fault
//   GET  /cgi-bin/kr/upload/form_allegato_bin_upload.cgi?... the support service's form, its
//        fields filled from the query; a POST of the form    -> a page of thanks
//
// The course service keeps each document it accepts (soapDocuments()); from a given call on it
// answers with a fault (setSoapFaultFrom), whose text can be set (setSoapFaultText). Its
// description names the service on the host the client asked for, over the listener's own
// scheme, unless a test makes it name another address (setSoapEndpoint). A request whose target
// is a whole address ("http://host/path"), as clients send to a proxy, is answered as if the
// stand-in were that host: tests use that to see that a proxy was used. A CONNECT request, as
// clients send to a proxy for https, is tunnelled to the stand-in's own TLS listener whatever
// host it names: a test can so stand in for a server at another name (its certificate must
// name it).
//
// The multi-file replies are lines: a file name, its '#' records, "EOF"; then the next file. The
// registry records come from the files oper.tx1, compo.tx1, sediocc.tx1 and sediutil.tx1 of the
// data folder (Windows-1252, one '#'-line record each).
//
// Refusals: NREG, VERSIONE, AGGIORNADB and the upload refuse with a body that begins "ERRORE";
// AZIENDE with one that begins "Errore" (the program looks for that exact spelling there). A
// request without a valid Basic credential gets HTTP 401 with a short HTML page, as a protected
// web server would. The upload has a credential of its own.
//
// The version reply is given whole (versionReply), or by the name of a verdict (verdictReply).
// The upload keeps every file it accepts (uploads(), and a folder when one is named).
//
// Modes switch every reply of the four services, or of the upload alone, to one of the server's
// error forms. The wrong-certificate case needs
// no mode: start the server with a certificate from an authority the client does not trust.
// A hostile server's reason phrase (any text, of any length) can be put on every reply that is
// not 200 (setReasonPhrase).
//
// It listens on 127.0.0.1 only.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

class QSslServer;
class QTcpServer;
class QTcpSocket;

namespace servizi {

enum class Mode {
    Normal,     // the services answer
    Refusal,    // every service refuses ("ERRORE ..." / "Errore ...")
    HtmlPage,   // every service answers 200 with an HTML error page
    HttpError,  // every service answers 500 with an HTML page
    Slow,       // normal answers, sent after delayMs
    Endless,    // a 200 reply whose body never ends, sent as fast as the client reads it
    Drip,       // a 200 reply whose body never ends, one byte every delayMs
    NoPhrase,   // the upload answers without its success phrase (the other services: Normal)
};

// "normal", "errore", "html", "http500", "slow", "endless", "drip", "senzafrase"; false for an
// unknown name.
bool modeFromName(const QString& name, Mode* mode);

// The version reply of a named verdict for the program's version 1.0.0, false for an unknown
// name: "ok" (may transmit), "S" (no longer handled), "A" (stop, with a message), "M" (a message,
// then on), "vecchia" (below the lowest version), "superata" (below the latest, still allowed).
bool verdictReply(const QString& name, QString* reply);

// Where the upload listens.
inline constexpr char UploadPath[] = "/cgi-bin/kr/upload/allegati_kr_upload";
// What the upload's reply holds when it has accepted a file.
inline constexpr char UploadSuccess[] = "Trasmissione completata con successo";

// The course service of the outside training system: its path, the target namespace of its
// description, the namespace of the documents it takes, and its operation.
inline constexpr char CourseServicePath[] = "/webservicetarvo/percorsidirittodovere.asmx";
inline constexpr char CourseServiceNamespace[] = "http://vendil.example/webservicetarvo/";
inline constexpr char CourseDocumentNamespace[] = "http://vendil.example/dsTarvo.xsd";
inline constexpr char CourseOperation[] = "AggiornaPercorsiVendil";
// The support service's form.
inline constexpr char SupportFormPath[] = "/cgi-bin/kr/upload/form_allegato_bin_upload.cgi";

struct Options {
    QString certificateFile;   // PEM server certificate (may hold the chain)
    QString keyFile;           // PEM private key, not encrypted
    QString dataFolder;        // holds oper.tx1, compo.tx1, sediocc.tx1, sediutil.tx1
    QString user;              // the Basic credential the services accept; start() refuses
    QString password;          // to run without one
    QString uploadUser;        // the Basic credential of the upload, likewise required
    QString uploadPassword;
    QString receivedFolder;    // accepted uploads are also written here, under their names
    qint32 firstNumber = 1001;                            // first number NREG grants
    // Where the next number NREG grants is kept, so that a restart never grants one twice (empty:
    // counted from firstNumber at every start). A missing file starts from firstNumber. Stand-ins
    // that share the file (and the database) grant each number once between them: each grant
    // reads both again under the file's lock ("<file>.lck").
    QString numberFile;
    // A program database whose applications hold numbers already: NREG grants above its highest
    // NumDoma, read at each grant (for a program folder used before its numbers were kept, and
    // for applications created meanwhile by another workstation). Missing or unreadable: none.
    QString databaseFile;
    QString versionReply = QStringLiteral("0.1.0#0.1.0###");
    Mode mode = Mode::Normal;                             // of the four services
    Mode uploadMode = Mode::Normal;                       // of the upload
    int delayMs = 0;                                      // used by Mode::Slow and Mode::Drip
};

// A transmission file the upload accepted.
struct ReceivedUpload {
    QString fileName;      // the body's first line
    QByteArray lines;      // the rest of the body: the file's lines, each ended by LF
};

// What the server received, for tests.
struct ReceivedRequest {
    QByteArray method;
    QByteArray target;                        // the request target as sent (path and query;
                                              // a whole address when sent to a proxy)
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool secure = false;                      // arrived over TLS
    QByteArray header(const QByteArray& name) const;   // first header of that name, any case
};

class StandIn : public QObject {
    Q_OBJECT
public:
    explicit StandIn(QObject* parent = nullptr);
    ~StandIn() override;

    // Loads the certificate and key and listens on 127.0.0.1:port (0 = a free port). Returns the
    // port, 0 on failure (see errorString), also when numberFile holds no number.
    quint16 start(const Options& options, quint16 port = 0);
    // Also listens without TLS on 127.0.0.1:port (0 = a free port), after start(). Returns the
    // port, 0 on failure.
    quint16 listenPlain(quint16 port = 0);
    quint16 plainPort() const;
    void stop();
    QString errorString() const { return m_error; }
    quint16 port() const;

    void setMode(Mode mode) { m_options.mode = mode; }
    void setUploadMode(Mode mode) { m_options.uploadMode = mode; }
    void setDelay(int milliseconds) { m_options.delayMs = milliseconds; }
    void setVersionReply(const QString& reply) { m_options.versionReply = reply; }
    // The body of the refusals of Mode::Refusal (the AZIENDE service keeps its own spelling).
    void setRefusalText(const QString& text) { m_refusal = text; }
    void setNextNumber(qint32 number) { m_nextNumber = number; }
    qint32 nextNumber() const { return m_nextNumber; }
    const Options& options() const { return m_options; }

    QList<ReceivedRequest> received() const { return m_received; }
    void clearReceived() { m_received.clear(); }
    QList<ReceivedUpload> uploads() const { return m_uploads; }
    // The documents the course service accepted, one per call, in order.
    QStringList soapDocuments() const { return m_soapDocuments; }
    // From the call numbered call (1 = the first after start) on, the course service answers with
    // a fault; 0 never.
    void setSoapFaultFrom(int call) { m_soapFaultFrom = call; }
    // The text of those faults; empty: a sentence naming the call.
    void setSoapFaultText(const QString& text) { m_soapFaultText = text; }
    int soapCalls() const { return m_soapCalls; }
    // The address the course service's description names for the service; empty: the service on
    // the host and scheme the description was asked on.
    void setSoapEndpoint(const QByteArray& address) { m_soapEndpoint = address; }
    // The reason phrase of every reply that is not 200; empty: the standard one.
    void setReasonPhrase(const QByteArray& phrase) { m_reasonPhrase = phrase; }

    // The reply the server gives for one request (status, content type, body), before any delay.
    struct Reply {
        int status = 200;
        QByteArray contentType = "text/plain; charset=windows-1252";
        QByteArray body;
        bool askCredential = false;
    };
    Reply answer(const ReceivedRequest& request);

private:
    void onConnection(QTcpServer* server);
    void onReadable(QTcpSocket* socket);
    void send(QTcpSocket* socket, const Reply& reply);
    // Drip: one byte every delayMs; otherwise as fast as the client reads.
    void sendForever(QTcpSocket* socket, bool drip);
    // Joins a client that asked CONNECT to the TLS listener; early holds what followed the request.
    void tunnel(QTcpSocket* client, const QByteArray& early);

    Reply courseService(const ReceivedRequest& request);
    Reply supportForm(const ReceivedRequest& request);

    Reply nreg(const QList<std::pair<QString, QString>>& form);
    Reply versione(const QList<std::pair<QString, QString>>& form);
    Reply aggiornaDb(const QList<std::pair<QString, QString>>& form);
    Reply aziende(const QList<std::pair<QString, QString>>& form);
    Reply upload(const QByteArray& body);
    // The number NREG grants now, kept as granted; none when the number file cannot be read,
    // locked or written.
    std::optional<qint32> grantNumber();
    // Writes the next number into numberFile (when one is named); false when it cannot.
    bool keepNextNumber(qint32 next);
    bool credentialOk(const ReceivedRequest& request, const QString& user, const QString& password) const;
    // The mode that applies to the request's path.
    Mode modeFor(const QByteArray& target) const;
    struct Record {
        QString line;        // the line as stored, trimmed
        QStringList fields;
    };
    QList<Record> registry(const QString& file) const;   // records of one registry file

    QSslServer* m_server = nullptr;
    QTcpServer* m_plain = nullptr;
    Options m_options;
    QSslCertificate m_certificate;
    QList<QSslCertificate> m_chain;
    QSslKey m_key;
    qint32 m_nextNumber = 0;
    QString m_error;
    QString m_refusal = QStringLiteral("ERRORE: richiesta rifiutata dal server.");
    QList<ReceivedRequest> m_received;
    QList<ReceivedUpload> m_uploads;
    QStringList m_soapDocuments;
    int m_soapCalls = 0;
    int m_soapFaultFrom = 0;
    QString m_soapFaultText;
    QByteArray m_soapEndpoint;
    QByteArray m_reasonPhrase;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

// Decodes an application/x-www-form-urlencoded body ('+' and %XX, bytes as Windows-1252) into
// ordered pairs.
QList<std::pair<QString, QString>> decodeForm(const QByteArray& body);

// Cuts a '#'-delimited record line into its values.
QStringList splitRecord(const QString& line);

} // namespace servizi
