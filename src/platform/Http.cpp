/*
 * Runs one HTTP request at a time and keeps its result for reading afterwards. execute checks the
 * request, moves the credential into a header, clears the previous result and hands a copy with
 * the stored settings to Network::run, whose progress comes back through setState. The outcome
 * ends up either as a body, which getChunk then hands out piece by piece, or as a code with its
 * Italian text set by fail. Setters change only what the next execute passes on.
 */
#include "platform/Http.h"

#include "platform/Cp1252.h"
#include "platform/EndProgram.h"
#include "platform/Errore.h"
#include "platform/Network.h"

namespace platform {

Http::Http(QObject* parent) : QObject(parent) {}

Http::~Http()
{
    if (m_stop)
        m_stop();
}

bool Http::setExtraCaFile(const QString& path)
{
    // Cleared before the check, so a file that is refused leaves no extra certificates set, not
    // even those of an earlier call.
    m_extraCaFile.clear();
    if (path.isEmpty())
        return true;
    if (!Network::holdsCertificates(path))
        return false;
    m_extraCaFile = path;
    return true;
}

void Http::setTimeout(int milliseconds)
{
    // A negative value counts as 0, as in the two setters below.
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
    // The state is stored before the signal goes out, so a slot that reads it finds the new one.
    // States outside this range are kept without a signal.
    m_state = s;
    if (s >= ResolvingHost && s <= Disconnected)
        emit stateChanged(s);
}

Http::State Http::execute(const Request& request)
{
    // A slot of stateChanged that calls execute again ends up here, since the flag stays set until
    // the outcome is stored.
    if (m_executing)
        throw Errore(StillExecutingError, Errore::testoStandard(StillExecutingError));

    QUrl url = request.url;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"https" && scheme != u"http"))
        throw Errore(MalformedUrlError, Errore::testoStandard(MalformedUrlError));
    // Either part alone counts as a credential, so a user without a password also requires https.
    const bool withCredential = !request.user.isEmpty() || !request.password.isEmpty();
    if (withCredential && scheme != u"https")
        throw Errore(MalformedUrlError,
                     QStringLiteral("Le credenziali si inviano solo su una connessione protetta (https)"));
    if (!Network::available())
        throw Errore(Errore::Fallimento, QStringLiteral("Impossibile comunicare con il server: il componente Qt Network "
                                                        "non è installato o non può essere caricato."));
    // The credential travels in the Authorization header alone.
    Request sent = request;
    sent.url = url;
    // A user or password written inside the URL is dropped, not used: only the request's own
    // fields make the header.
    sent.url.setUserInfo(QString());
    sent.user.clear();
    sent.password.clear();
    if (withCredential) {
        const QByteArray pair = Cp1252::encode(request.user) + ':' + Cp1252::encode(request.password);
        sent.headers.append({"Authorization", "Basic " + pair.toBase64()});
    }

    m_executing = true;
    m_cancelled = false;
    m_responseCode = 0;
    m_responseInfo.clear();
    m_body.clear();
    m_errorBody.clear();
    m_readPos = 0;
    m_state = None;

    Network::Settings settings;
    settings.timeoutMs = m_timeoutMs;
    settings.totalTimeoutMs = m_totalTimeoutMs;
    settings.maxBodySize = m_maxBodySize;
    settings.extraCaFile = m_extraCaFile;
    settings.proxyHost = m_proxyHost;
    settings.proxyPort = m_proxyPort;
    Network::Outcome outcome = Network::run(sent, settings, [this](State s) { setState(s); }, m_stop);

    // Cancellation is tested first, so it wins even over an outcome that completed, whose body is
    // then discarded.
    if (m_cancelled) {
        fail(OperationCancelled);
    } else if (!outcome.completed) {
        fail(outcome.code);
        m_errorBody = std::move(outcome.errorBody);
    } else {
        m_body = std::move(outcome.body);
        m_responseCode = outcome.code;
        // The body and code are already stored when this signal goes out. ResponseCompleted is
        // then assigned directly, so listeners get no signal for it; the caller learns it from the
        // return value.
        setState(Disconnected);
        m_state = ResponseCompleted;
    }
    m_executing = false;
    // The end of the program stopped the wait: its caller must not take this as the reply.
    EndProgram::throwIfEnding();
    return m_state;
}

void Http::fail(int code)
{
    // The code is either an HTTP status or one of the program's own error numbers; errorText tells
    // them apart by range.
    m_responseCode = code;
    m_responseInfo = errorText(code);
    m_body.clear();
    m_state = Error;
}

QString Http::errorText(int code)
{
    // Numbers outside 100 to 599 are the program's own errors. Statuses without a text of their
    // own fall to their class below: 302 to the redirect text, 418 to the refused request, 507 to
    // the server error, and 204 to the last line.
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
    // Without a running request there is nothing to stop, and the flag must not be set. The result
    // is not written here: execute does that once Network::run returns.
    if (!m_executing || !m_stop)
        return;
    m_cancelled = true;
    m_stop();
}

QString Http::getChunk(int size)
{
    // Size counts bytes of the body, one per character in Cp1252, so no character is split between
    // chunks. A body of 10 bytes read by 4 gives 4, 4, 2, then an empty string, which marks the
    // end.
    if (size <= 0 || m_readPos >= m_body.size())
        return QString();
    const QByteArray part = m_body.mid(m_readPos, size);
    m_readPos += part.size();
    return Cp1252::decode(part);
}

bool Http::chainTrusted(const QList<QSslCertificate>& chain, const QString& hostName, const QString& extraCaFile)
{
    return Network::chainTrusted(chain, hostName, extraCaFile);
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
            // Unsigned, because a byte above 127 could be negative as char and index outside hex.
            // The letter è is 0xE8 and becomes %E8; a space becomes %20, not a plus sign.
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
