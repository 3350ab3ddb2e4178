#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace platform {

class Http;

// A SOAP 1.1 client for a document/literal web service, in the manner of the SOAP client
// component the program was written for: it is initialised from the service's description
// (WSDL), which gives the target namespace, each operation's action and parameters and the
// endpoint; an operation is then called by name with its arguments in the order of its
// parameters. Every failure is thrown as Errore:
//
//   Unreachable   the server (or the proxy) could not be reached: name not resolved, connection
//                 refused, no answer in time, or the proxy asks for a credential;
//   Fault         the service answered with a SOAP fault (its faultstring is the description);
//   Errore::Fallimento  anything else: an HTTP error without a fault, a description or a reply
//                 that is not what SOAP 1.1 document/literal makes, a certificate error, a
//                 description that names its service on another host or scheme than its own.
//
// Descriptions are in Italian; what they quote of the service (addresses, names) is cut to its
// head (outsideHead), except a fault's own text, which a box quotes through MsgBoxQuoting.
//
// Requests go through Http (one at a time, waited for while windows paint), so certificates are
// checked and replies limited as every request of the program is.
class Soap : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 Unreachable = 5406;
    static constexpr qint64 Fault = 0x80020009;

    // The largest description or reply read.
    static constexpr qint64 MaxReplySize = 4 * 1024 * 1024;

    struct Operation {
        QString name;
        QString action;              // the SOAPAction header's value
        QString elementNamespace;    // of the request's wrapper element
        QString element;             // the wrapper element's name
        QStringList parameters;      // its child elements, in order
        bool qualified = true;       // whether the children are in the wrapper's namespace
    };

    explicit Soap(QObject* parent);
    ~Soap() override;

    // An extra certificate authority for a service over https (see Http::setExtraCaFile).
    bool setExtraCaFile(const QString& path);
    // A proxy for every request, the description's included; an empty host: none.
    void setProxy(const QString& host, quint16 port);

    // Reads the service's description at its address. Throws Errore.
    void initialize(const QUrl& description);
    bool initialized() const { return !m_endpoint.isEmpty(); }

    QString targetNamespace() const { return m_targetNamespace; }
    QUrl endpoint() const { return m_endpoint; }
    QList<Operation> operations() const { return m_operations; }

    // Calls the operation with its arguments, one per parameter in order (missing ones are sent
    // empty, extra ones are an error), and returns the text of the reply's first result element.
    // Throws Errore.
    QString call(const QString& operation, const QStringList& arguments);

    // The request body of a call (for tests of what goes on the wire).
    static QByteArray envelope(const Operation& operation, const QStringList& arguments);
    // Reads a description; throws Errore(Fallimento) when it is none this client can use.
    struct Description {
        QString targetNamespace;
        QUrl endpoint;
        QList<Operation> operations;
    };
    static Description parseDescription(const QByteArray& wsdl, const QUrl& address);

private:
    // Runs a request; returns the body of a 2xx reply, throws Errore otherwise (a fault's body
    // is read for its faultstring).
    QByteArray exchange(const QUrl& url, const QByteArray& method, const QByteArray& body,
                        const QString& action);

    Http* m_http;
    QString m_targetNamespace;
    QUrl m_endpoint;
    QList<Operation> m_operations;
};

} // namespace platform
