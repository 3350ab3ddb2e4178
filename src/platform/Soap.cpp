/*
 * Turns a service's WSDL into a table of callable operations, then posts an XML envelope for one
 * of them and takes the text out of the reply. initialize() has to succeed before call(), because
 * it fills the endpoint and the operations that call() looks up. Both send through exchange(),
 * which sorts transport errors, HTTP statuses and faults into Errore codes. The XML helpers match
 * elements by namespace and local name, so a service may choose its prefixes freely, and they
 * accept a null node and return nothing for it, which lets lookups be chained and checked once at
 * the end.
 */
#include "platform/Soap.h"

#include "platform/Errore.h"
#include "platform/Http.h"
#include "platform/OutsideText.h"

#include <pugixml.hpp>

#include <string>

namespace platform {

namespace {

constexpr char kWsdl[] = "http://schemas.xmlsoap.org/wsdl/";
constexpr char kWsdlSoap[] = "http://schemas.xmlsoap.org/wsdl/soap/";
constexpr char kXsd[] = "http://www.w3.org/2001/XMLSchema";
constexpr char kEnvelope[] = "http://schemas.xmlsoap.org/soap/envelope/";

// Being noreturn, it lets callers go on after a failed check without a return: the code below the
// check may rely on the node or pointer just tested.
[[noreturn]] void fail(const QString& text)
{
    throw Errore(Errore::Fallimento, text);
}

// The part after the first colon: "xsd:element" gives "element", and a name without a colon is
// returned whole.
std::string localName(const char* qname)
{
    const std::string s = qname;
    const size_t colon = s.find(':');
    return colon == std::string::npos ? s : s.substr(colon + 1);
}

// The part before the first colon: "xsd:element" gives "xsd". Without a colon it is empty, which
// namespaceOf() reads as the default namespace.
std::string prefixOf(const char* qname)
{
    const std::string s = qname;
    const size_t colon = s.find(':');
    return colon == std::string::npos ? std::string() : s.substr(0, colon);
}

// The namespace a prefix stands for where node stands ("" for the default namespace's prefix).
std::string namespaceOf(pugi::xml_node node, const std::string& prefix)
{
    if (prefix == "xml")
        return "http://www.w3.org/XML/1998/namespace";
    const std::string attribute = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
    // Walks from the node up to the document, so the nearest declaration wins over an outer one
    // that binds the same prefix.
    for (pugi::xml_node n = node; n; n = n.parent())
        if (pugi::xml_attribute a = n.attribute(attribute.c_str()))
            return a.value();
    // An undeclared prefix gives an empty namespace, which equals none of the constants above, so
    // is() answers false for such an element.
    return {};
}

// Compares the resolved namespace and not the prefix. A null node is not of element type, so it
// gives false without a check by the caller.
bool is(pugi::xml_node node, const char* ns, const char* local)
{
    return node.type() == pugi::node_element && localName(node.name()) == local
        && namespaceOf(node, prefixOf(node.name())) == ns;
}

// The first direct child of that kind; deeper descendants are not searched. A null parent has no
// children and gives a null node.
pugi::xml_node child(pugi::xml_node parent, const char* ns, const char* local)
{
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (is(c, ns, local))
            return c;
    return {};
}

// The child of that kind whose name attribute is the given name.
pugi::xml_node named(pugi::xml_node parent, const char* ns, const char* local, const std::string& name)
{
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (is(c, ns, local) && name == c.attribute("name").value())
            return c;
    return {};
}

// Skips the white space, comments and other nodes that may stand before the element.
pugi::xml_node firstElement(pugi::xml_node parent)
{
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element)
            return c;
    return {};
}

struct QName {
    std::string ns;
    std::string local;
};

// A QName held in an attribute value, resolved where its element stands.
QName resolve(pugi::xml_node context, const char* value)
{
    return {namespaceOf(context, prefixOf(value)), localName(value)};
}

QString text(const std::string& s)
{
    return QString::fromStdString(s);
}

// An address named by the service or its description, as a message quotes it.
QString quoted(const QUrl& url)
{
    return outsideHead(url.toString());
}

QString quoted(const std::string& s)
{
    return outsideHead(text(s));
}

// The text of an element and of its descendants.
QString allText(pugi::xml_node node)
{
    // Pieces are joined in document order with nothing between them: "a", a nested element holding
    // "b", then "c" give "abc". A null node gives an empty text.
    std::string out;
    for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            out += n.value();
        else if (n.type() == pugi::node_element)
            out += allText(n).toStdString();
    }
    return text(out);
}

// The extra flag keeps white space where it is the sole content of an element, so a result of one
// blank arrives as a blank; indentation between elements is still dropped.
pugi::xml_parse_result load(pugi::xml_document& doc, const QByteArray& bytes)
{
    return doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()),
                           pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_auto);
}

// The parameters of a request element: the child elements of its sequence, in order.
QStringList parametersOf(pugi::xml_node schema, pugi::xml_node element)
{
    // The type may be written inside the element or named by its type attribute; a named one is
    // looked up in the schema that declares the element.
    pugi::xml_node type = child(element, kXsd, "complexType");
    if (!type && element.attribute("type")) {
        const QName t = resolve(element, element.attribute("type").value());
        type = named(schema, kXsd, "complexType", t.local);
    }
    if (!type)
        fail(QStringLiteral("La descrizione del servizio non dà un tipo all'elemento %1")
                 .arg(quoted(element.attribute("name").value())));
    QStringList out;
    // A type without a sequence leaves this node null: the loop does not run and the operation has
    // no parameters.
    const pugi::xml_node sequence = child(type, kXsd, "sequence");
    for (pugi::xml_node e = sequence.first_child(); e; e = e.next_sibling()) {
        if (!is(e, kXsd, "element"))
            continue;
        // An element declared elsewhere is given by ref instead of name; its prefix is cut off,
        // since the list holds local names.
        if (e.attribute("name"))
            out << text(e.attribute("name").value());
        else if (e.attribute("ref"))
            out << text(localName(e.attribute("ref").value()));
    }
    return out;
}

// Escapes text as XML character data. A carriage return becomes a reference, or a parser would
// turn CR LF into LF and the value would not arrive as it was sent.
QByteArray escaped(const QString& value)
{
    QByteArray out;
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        // XML 1.0 allows just tab, line feed and carriage return below code 32, and no reference
        // can stand for the others. Throwing here stops the call before anything is sent.
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r')
            fail(QStringLiteral("Un valore contiene il carattere di codice %1, che un documento XML non può "
                                "contenere").arg(int(u)));
        switch (u) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#13;"; break;
        default: out += QString(c).toUtf8(); break;
        }
    }
    return out;
}

// Quotes are replaced after the general escaping. In the opposite order the ampersand of the
// quote's entity would itself be escaped, and the receiver would read the entity's letters instead
// of a quote.
QByteArray escapedAttribute(const QString& value)
{
    QByteArray out = escaped(value);
    out.replace("\"", "&quot;");
    return out;
}

// The service's refusal in a reply body, or empty when the body holds no fault.
bool faultIn(const QByteArray& body, QString* faultString)
{
    // A body that is not XML or not an envelope, such as an HTML error page, gives false and
    // leaves faultString untouched, so the caller can report the HTTP status instead.
    pugi::xml_document doc;
    if (!load(doc, body))
        return false;
    const pugi::xml_node envelope = doc.document_element();
    if (!is(envelope, kEnvelope, "Envelope"))
        return false;
    const pugi::xml_node fault = firstElement(child(envelope, kEnvelope, "Body"));
    if (!is(fault, kEnvelope, "Fault"))
        return false;
    // faultstring and faultcode are unqualified children of the fault.
    QString s;
    for (pugi::xml_node c = fault.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && localName(c.name()) == "faultstring")
            s = allText(c).trimmed();
    *faultString = s.isEmpty() ? QStringLiteral("Il servizio ha risposto con un errore (SOAP fault) senza descrizione") : s;
    return true;
}

} // namespace

Soap::Soap(QObject* parent) : QObject(parent), m_http(new Http(this))
{
    // The limit covers descriptions and replies alike, since both are fetched through this one
    // object.
    m_http->setMaxBodySize(MaxReplySize);
}

Soap::~Soap() = default;

bool Soap::setExtraCaFile(const QString& path)
{
    return m_http->setExtraCaFile(path);
}

void Soap::setProxy(const QString& host, quint16 port)
{
    m_http->setProxy(host, port);
}

// Works on its arguments alone and touches no member, so a description that is refused halfway
// leaves the client as it was. The address is needed to resolve a relative location and to compare
// host and scheme.
Soap::Description Soap::parseDescription(const QByteArray& wsdl, const QUrl& address)
{
    pugi::xml_document doc;
    if (!load(doc, wsdl))
        fail(QStringLiteral("La descrizione del servizio all'indirizzo %1 non è un documento XML").arg(quoted(address)));
    const pugi::xml_node root = doc.document_element();
    if (!is(root, kWsdl, "definitions"))
        fail(QStringLiteral("Il documento all'indirizzo %1 non è una descrizione di servizio (WSDL)").arg(quoted(address)));

    Description d;
    d.targetNamespace = text(root.attribute("targetNamespace").value());

    // The first port with a SOAP 1.1 address; the SOAP 1.2 ports beside it are for other clients.
    pugi::xml_node port;
    // Siblings of the first service may be other elements, hence the second test inside. Once a
    // port is found, the inner loop breaks and the outer condition ends the search.
    for (pugi::xml_node service = child(root, kWsdl, "service"); service && !port;
         service = service.next_sibling()) {
        if (!is(service, kWsdl, "service"))
            continue;
        for (pugi::xml_node p = service.first_child(); p; p = p.next_sibling()) {
            if (is(p, kWsdl, "port") && child(p, kWsdlSoap, "address")) {
                port = p;
                break;
            }
        }
    }
    if (!port)
        fail(QStringLiteral("La descrizione del servizio all'indirizzo %1 non ha una porta SOAP 1.1").arg(quoted(address)));
    const QUrl location(text(child(port, kWsdlSoap, "address").attribute("location").value()));
    // A relative location is taken from the description's own address: read at path /ws/a, the
    // location "b" gives /ws/b. An absolute one is kept as it is.
    d.endpoint = address.resolved(location);
    const QString scheme = d.endpoint.scheme().toLower();
    if (!d.endpoint.isValid() || d.endpoint.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        fail(QStringLiteral("La descrizione del servizio non indica un indirizzo utilizzabile (%1)").arg(quoted(location)));
    // The documents go only where the description came from, in the same way: a description read
    // over https that names an http address would have them sent in the clear, and one that names
    // another host would send them to a server nobody configured.
    if (scheme != address.scheme().toLower() || d.endpoint.host().compare(address.host(), Qt::CaseInsensitive) != 0)
        fail(QStringLiteral("La descrizione del servizio letta all'indirizzo %1 indica per il servizio l'indirizzo %2, "
                            "su un altro server o con un altro protocollo: nessun documento è stato inviato.")
                 .arg(quoted(address), quoted(d.endpoint)));

    // From here the chain is port, binding, port type. The attributes hold qualified names, of
    // which the local part is used to find the target among the root's children. A binding not
    // found stays null and is caught by the check on soapBinding.
    const QName bindingName = resolve(port, port.attribute("binding").value());
    const pugi::xml_node binding = named(root, kWsdl, "binding", bindingName.local);
    const pugi::xml_node soapBinding = child(binding, kWsdlSoap, "binding");
    if (!soapBinding)
        fail(QStringLiteral("La porta della descrizione del servizio non ha un binding SOAP 1.1"));
    // A missing style means "document", as WSDL defines it. An operation's own style, read in the
    // loop below, takes precedence over this one.
    const std::string bindingStyle =
        soapBinding.attribute("style") ? soapBinding.attribute("style").value() : "document";
    const pugi::xml_node portType =
        named(root, kWsdl, "portType", resolve(binding, binding.attribute("type").value()).local);

    for (pugi::xml_node op = binding.first_child(); op; op = op.next_sibling()) {
        if (!is(op, kWsdl, "operation"))
            continue;
        const pugi::xml_node soapOperation = child(op, kWsdlSoap, "operation");
        const std::string style =
            soapOperation.attribute("style") ? soapOperation.attribute("style").value() : bindingStyle;
        const pugi::xml_node body = child(child(op, kWsdl, "input"), kWsdlSoap, "body");
        const std::string use = body.attribute("use") ? body.attribute("use").value() : "literal";
        // Only document/literal operations can be called; the others are left out.
        if (style != "document" || use != "literal")
            continue;

        Operation o;
        o.name = text(op.attribute("name").value());
        o.action = text(soapOperation.attribute("soapAction").value());
        // The binding holds the action and the encoding; the request's shape is in the port type's
        // operation of the same name. Its input names a message, whose first part names the
        // request element. A break anywhere in this chain yields a null part, so the one check
        // below covers all the steps.
        const pugi::xml_node abstract = named(portType, kWsdl, "operation", op.attribute("name").value());
        const pugi::xml_node input = child(abstract, kWsdl, "input");
        const pugi::xml_node message =
            named(root, kWsdl, "message", resolve(input, input.attribute("message").value()).local);
        const pugi::xml_node part = child(message, kWsdl, "part");
        if (!part || !part.attribute("element"))
            fail(QStringLiteral("L'operazione %1 della descrizione del servizio non ha un elemento di richiesta")
                     .arg(outsideHead(o.name)));
        const QName element = resolve(part, part.attribute("element").value());
        o.elementNamespace = text(element.ns);
        o.element = text(element.local);

        pugi::xml_node declaration;
        pugi::xml_node schema;
        // Several schemas may share a target namespace, so the search goes on until one declares
        // the element. It stops there, which leaves schema set to the one whose types and form
        // default apply.
        for (pugi::xml_node s = child(child(root, kWsdl, "types"), kXsd, "schema"); s && !declaration;
             s = s.next_sibling()) {
            if (!is(s, kXsd, "schema") || element.ns != s.attribute("targetNamespace").value())
                continue;
            schema = s;
            declaration = named(s, kXsd, "element", element.local);
        }
        if (!declaration)
            fail(QStringLiteral("La descrizione del servizio non dichiara l'elemento %1").arg(outsideHead(o.element)));
        // A missing attribute reads as an empty text and gives false: children are unqualified
        // unless the schema says otherwise, whatever the field's initial value.
        o.qualified = std::string(schema.attribute("elementFormDefault").value()) == "qualified";
        o.parameters = parametersOf(schema, declaration);
        d.operations.append(o);
    }
    return d;
}

void Soap::initialize(const QUrl& description)
{
    // Cleared before the exchange, so that a failed reading leaves the client uninitialised and
    // call() refuses, rather than going on with the previous service. The endpoint, which
    // initialized() tests, is set last.
    m_endpoint.clear();
    m_operations.clear();
    m_targetNamespace.clear();
    const QByteArray wsdl = exchange(description, "GET", QByteArray(), QString());
    const Description d = parseDescription(wsdl, description);
    m_targetNamespace = d.targetNamespace;
    m_operations = d.operations;
    m_endpoint = d.endpoint;
}

// Arguments are matched to parameters by position. With parameters a and b and the single argument
// "x", a holds "x" and b is sent as an empty element; three arguments would throw.
QByteArray Soap::envelope(const Operation& operation, const QStringList& arguments)
{
    if (arguments.size() > operation.parameters.size())
        fail(QStringLiteral("L'operazione %1 vuole %2 argomenti, non %3")
                 .arg(operation.name)
                 .arg(operation.parameters.size())
                 .arg(arguments.size()));
    QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                     "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                     "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                     "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\r\n"
                     "<soap:Body>\r\n";
    const QByteArray element = "m:" + operation.element.toUtf8();
    out += '<' + element + " xmlns:m=\"" + escapedAttribute(operation.elementNamespace) + "\">\r\n";
    for (qsizetype i = 0; i < operation.parameters.size(); ++i) {
        // The wrapper carries the m prefix in both cases. Unqualified children get none, and as
        // the envelope declares no default namespace they belong to no namespace, as their schema
        // requires.
        const QByteArray name = (operation.qualified ? "m:" : "") + operation.parameters[i].toUtf8();
        out += '<' + name + '>' + escaped(arguments.value(i)) + "</" + name + ">\r\n";
    }
    out += "</" + element + ">\r\n</soap:Body>\r\n</soap:Envelope>\r\n";
    return out;
}

QString Soap::call(const QString& operation, const QStringList& arguments)
{
    if (!initialized())
        fail(QStringLiteral("Il client SOAP non ha letto la descrizione del servizio"));
    // Points into m_operations, so the list must not be reassigned while the call still uses it.
    const Operation* found = nullptr;
    for (const Operation& o : m_operations)
        if (o.name == operation)
            found = &o;
    if (!found)
        fail(QStringLiteral("Il servizio non ha l'operazione %1").arg(operation));

    const QByteArray reply = exchange(m_endpoint, "POST", envelope(*found, arguments), found->action);
    pugi::xml_document doc;
    if (!load(doc, reply))
        fail(QStringLiteral("La risposta del servizio non è un documento XML"));
    const pugi::xml_node envelopeNode = doc.document_element();
    if (!is(envelopeNode, kEnvelope, "Envelope"))
        fail(QStringLiteral("La risposta del servizio non è una busta SOAP 1.1"));
    QString faultString;
    // A fault may also arrive with a success status, which exchange() returns as an ordinary body.
    // It is tested before the result is read, or the fault's first child would be returned as the
    // answer.
    if (faultIn(reply, &faultString))
        throw Errore(Fault, faultString);
    const pugi::xml_node response = firstElement(child(envelopeNode, kEnvelope, "Body"));
    if (!response)
        fail(QStringLiteral("La risposta del servizio ha il corpo vuoto"));
    // The body's first element is the response wrapper, and its first child holds the result. A
    // wrapper without children gives an empty text, not an error.
    return allText(firstElement(response));
}

QByteArray Soap::exchange(const QUrl& url, const QByteArray& method, const QByteArray& body, const QString& action)
{
    Http::Request request;
    request.url = url;
    request.method = method;
    request.body = body;
    // The action goes between quotes, as SOAP 1.1 wants it, also when it is empty. The GET of a
    // description carries neither header.
    if (method == "POST") {
        request.headers = {{"Content-Type", "text/xml; charset=utf-8"},
                           {"SOAPAction", '"' + action.toUtf8() + '"'}};
    }
    if (m_http->execute(request) == Http::ResponseCompleted)
        return m_http->bodyBytes();
    const int code = m_http->responseCode();
    const QString info = m_http->responseInfo();
    const QString host = outsideHead(url.host());
    // Http's own error codes and HTTP statuses come through the same number. These are taken
    // first, so a 407 counts as unreachable and its body is not searched for a fault.
    switch (code) {
    case Http::NameNotResolved:
    case Http::CannotConnect:
    case Http::Timeout:
    case 407:   // the proxy wants a credential the program does not have
        throw Errore(Unreachable, QStringLiteral("Impossibile raggiungere il server %1: %2").arg(host, info));
    default:
        break;
    }
    QString faultString;
    // SOAP 1.1 sends faults with status 500, so an error body is searched before the status is
    // reported: a 500 with a fault throws Fault, a 404 with an HTML page falls to the status
    // message below.
    if (code >= 400 && code <= 599 && faultIn(m_http->errorBody(), &faultString))
        throw Errore(Fault, faultString);
    if (code >= 100 && code <= 599)
        fail(QStringLiteral("Il server %1 ha risposto con lo stato HTTP %2: %3").arg(host, QString::number(code), info));
    // Left here are codes outside 100 to 599 that are not among the unreachable ones; the number
    // is quoted as an error and not as an HTTP status.
    fail(QStringLiteral("Lo scambio con il server %1 non è riuscito: %2 (errore %3)").arg(host, info, QString::number(code)));
}

} // namespace platform
