/*
 * Exports the current application's courses as XML documents sent one at a time to a SOAP service.
 * EsportaCorsi prepares the client, collects the course identifiers, then for each one has
 * CreaXmlCorso build a document and passes it to the service as the call's single argument. The
 * document grows line by line in a Documento, which scriviCorso fills from the course's row and
 * from lookups on the shared DE().CorsiDB connection. An Errore raised at any step ends the loop
 * and is reported once, and nothing here takes back the courses already sent.
 */
#include "transmission/EsportazioneTarvoVendil.h"

#include "core/ChiamataServizio.h"
#include "core/Numeri.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Impostazioni.h"
#include "platform/Cp1252.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"
#include "platform/Recordset.h"
#include "platform/Soap.h"

#include <QApplication>
#include <QSqlQuery>
#include <QUrl>

using platform::MsgBox;
namespace Msg = platform::Msg;

const QString NamespaceTarvo = QStringLiteral("http://vendil.example/dsTarvo.xsd");
const QString OperazioneVendil = QStringLiteral("AggiornaPercorsiVendil");

namespace {

const QString CrLf = QStringLiteral("\r\n");

// A column's value as the database gives it as text: Null and the empty text give nothing.
bool presente(const QVariant& valore)
{
    return !valore.isNull() && !Numeri::TestoColonna(valore).isEmpty();
}

QString testo(const QVariant& valore)
{
    return Numeri::TestoColonna(valore);
}

// A whole number with leading zeros up to cifre digits; a longer one keeps all its digits.
QString conZeri(const QVariant& valore, int cifre)
{
    // The sign stays outside the padded width: with cifre 5, 42 gives "00042" and -42 gives
    // "-00042". Null, or a text that is not a number, converts to 0 and so gives only zeros.
    const qint64 n = valore.toLongLong();
    const QString cifreN = QString::number(n < 0 ? -n : n).rightJustified(cifre, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + cifreN : cifreN;
}

// Collects the text of one document. The constructor opens the root element and fine() closes it;
// the pairing of apri with chiudi is left to the caller.
class Documento {
public:
    Documento() { riga(QStringLiteral("<dsTarvo xmlns=\"") + NamespaceTarvo + QStringLiteral("\">")); }

    void apri(const char* gruppo) { riga(QStringLiteral("  <") + QLatin1String(gruppo) + u'>'); }
    void chiudi(const char* gruppo) { riga(QStringLiteral("  </") + QLatin1String(gruppo) + u'>'); }
    // An element whose value is written as it is (the caller escapes what must be).
    void elemento(const char* nome, const QString& valore)
    {
        const QLatin1String n(nome);
        riga(QStringLiteral("    <") + n + u'>' + valore + QStringLiteral("</") + n + u'>');
    }
    void riga(const QString& testoRiga) { m_testo += testoRiga + CrLf; }

    // Call it once and last: the closing tag goes into the same buffer, so a second call would add
    // a second one.
    QString fine()
    {
        riga(QStringLiteral("</dsTarvo>"));
        return m_testo;
    }

private:
    QString m_testo;
};

// Appends one course as sibling groups: the course, up to two recipients, up to six addresses and
// at most one occasional site. The first three kinds repeat the course's Guid, which ties them
// together; the site is tied by its code instead, written as SedeOccasionale in the course. The
// query must already stand on the course's row and is not moved here.
void scriviCorso(Documento& doc, const QSqlQuery& corso)
{
    const auto v = [&corso](const char* colonna) { return corso.value(QLatin1String(colonna)); };
    const QVariant guid = v("Guid");
    const QVariant compoResp = v("CompoResp");
    // CompoResp decides what SedeInteressata means. When it is Null, SedeInteressata is the
    // component; when it is set, it is itself the component and SedeInteressata holds the code of
    // an occasional site.
    const QVariant componente = compoResp.isNull() ? v("SedeInteressata") : compoResp;

    doc.apri("CorsoTarvo");
    doc.elemento("Guid", testo(guid));
    doc.elemento("GruppoOperatore", CodificaXml(testo(v("GrupOpe"))));
    doc.elemento("CodiceOperatore", CodificaXml(testo(v("Operatore"))));
    doc.elemento("ProgrComponente", CodificaXml(testo(componente)));
    // The parts are joined without separators: GrupOpe "12", Operatore 42 and component 7 give
    // "1200042007".
    doc.elemento("CodiceTarvoCentro", testo(v("GrupOpe")) + conZeri(v("Operatore"), 5) + conZeri(componente, 3));
    if (presente(v("Corso")))
        doc.elemento("ProvvProgrAttivita", CodificaXml(testo(v("Corso"))));
    if (presente(v("CodQualif"))) {
        doc.elemento("CodiceQualifica", CodificaXml(testo(v("CodQualif"))));
        // The code has been written already, so a qualification without a row or a description in
        // Qualifi only loses its Denominazione.
        QSqlQuery qualifica = DE().CorsiDB.execForward(QStringLiteral("SELECT DesQualif FROM Qualifi WHERE CodQualif = ?"),
                                                       {v("CodQualif")});
        if (qualifica.next() && presente(qualifica.value(0)))
            doc.elemento("Denominazione", CodificaXml(testo(qualifica.value(0))));
    }
    // Element name first, column name second. The elements come out in the order of this table,
    // and a column without a value leaves its element out.
    static const std::pair<const char*, const char*> semplici[] = {
        {"Settore", "CodSetto"},     {"Comparto", "CodComp"},     {"RipartizioneIter", "DurataTotIter"},
        {"Certificazione", "CodCert"}, {"OreStage", "OreStage"},  {"TotaleOreIter", "TotOreIter"},
        {"Asse", "CodAsse"},         {"Misura", "CodMisura"},     {"Azione", "CodAzione"},
    };
    for (const auto& [elemento, colonna] : semplici)
        if (presente(v(colonna)))
            doc.elemento(elemento, CodificaXml(testo(v(colonna))));
    if (!compoResp.isNull())
        doc.elemento("SedeOccasionale", CodificaXml(testo(v("SedeInteressata"))));
    // Any value other than zero counts as yes, so 1 and -1 give the same element.
    if (!v("ATI").isNull() && v("ATI").toLongLong() != 0)
        doc.riga(QStringLiteral("    <TipoAssociazione>ATS</TipoAssociazione>"));
    doc.chiudi("CorsoTarvo");

    // Each column is looked up on its own: a code with no row in Destin gives no group, and the
    // same code in both columns gives two.
    for (const char* colonna : {"CodDest", "CodDest2"}) {
        if (v(colonna).isNull())
            continue;
        QSqlQuery destinatario = DE().CorsiDB.execForward(
            QStringLiteral("SELECT CodDest, DesDest FROM Destin WHERE CodDest = ?"), {v(colonna)});
        if (!destinatario.next())
            continue;
        doc.apri("DestinatariTarvo");
        doc.elemento("Guid", testo(guid));
        doc.elemento("CodiceDestinatario", CodificaXml(testo(destinatario.value(0))));
        // A recipient without its description gets an empty one rather than stopping the export.
        doc.elemento("DescrDestinatario", CodificaXml(testo(destinatario.value(1))));
        doc.chiudi("DestinatariTarvo");
    }

    // The description decides whether an address is written, its code being optional. A gap does
    // not end the search: with DesInd2 empty, DesInd3 is still read.
    for (int i = 1; i <= 6; ++i) {
        const QVariant descrizione = corso.value(QStringLiteral("DesInd%1").arg(i));
        if (!presente(descrizione))
            continue;
        const QVariant codice = corso.value(QStringLiteral("CodInd%1").arg(i));
        doc.apri("IndirizzoTarvo");
        doc.elemento("Guid", testo(guid));
        if (!codice.isNull())
            doc.elemento("CodiceIndirizzo", CodificaXml(testo(codice)));
        doc.elemento("DescrIndirizzo", CodificaXml(testo(descrizione)));
        doc.chiudi("IndirizzoTarvo");
    }

    if (compoResp.isNull())
        return;
    // The LEFT JOIN keeps a site whose municipality is not in Comuni; CodiceConversione is then
    // Null and its element is left out. The values are read below by their position in this
    // SELECT.
    QSqlQuery sede = DE().CorsiDB.execForward(
        QStringLiteral("SELECT CorsiSediOcc.SedeOcc, CorsiSediOcc.Denominazione, Comuni.CodiceConversione, "
                       "CorsiSediOcc.Cap, CorsiSediOcc.Indirizzo, CorsiSediOcc.Pref, CorsiSediOcc.Tel, "
                       "CorsiSediOcc.PrefFax, CorsiSediOcc.Fax "
                       "FROM CorsiSediOcc LEFT JOIN Comuni ON Comuni.CodComune = CorsiSediOcc.CodComune "
                       "WHERE CorsiSediOcc.SedeOcc = ?"),
        {v("SedeInteressata")});
    if (!sede.next())
        return;
    doc.apri("SediOccasionaliTarvo");
    doc.elemento("CodiceSedeOccasionale", CodificaXml(testo(sede.value(0))));
    if (presente(sede.value(1)))
        doc.elemento("Denominazione", CodificaXml(testo(sede.value(1))));
    if (presente(sede.value(2)))
        doc.elemento("CodiceConversione", CodificaXml(testo(sede.value(2))));
    if (presente(sede.value(3)))
        doc.elemento("Cap", CodificaXml(testo(sede.value(3))));
    if (presente(sede.value(4)))
        doc.elemento("Indirizzo", CodificaXml(testo(sede.value(4))));
    // A number without its prefix is written after a bare "-" rather than stopping the export.
    if (presente(sede.value(6)))
        doc.elemento("Telefono", CodificaXml(testo(sede.value(5))) + u'-' + CodificaXml(testo(sede.value(6))));
    if (presente(sede.value(8)))
        doc.elemento("Fax", CodificaXml(testo(sede.value(7))) + u'-' + CodificaXml(testo(sede.value(8))));
    doc.chiudi("SediOccasionaliTarvo");
}

// The identifiers of the current application's courses, in the order the database gives them.
QList<QVariant> identificativiCorsi()
{
    QList<QVariant> guid;
    // Without a filter there is no current application to export: the empty list makes
    // EsportaCorsi send nothing and end as a success.
    if (gFiltroOperatore.isEmpty())
        return guid;
    QVariantList valori;
    // A statement of its own, because valori must be filled before it is passed to the query
    // together with the condition.
    const QString condizione = gFiltroOperatore.sql(valori);
    QSqlQuery corsi = DE().CorsiDB.execForward(QStringLiteral("SELECT Guid FROM CorsiProp WHERE ") + condizione, valori);
    while (corsi.next())
        guid.append(corsi.value(0));
    return guid;
}

} // namespace

// Escapes a value for use as element text. It goes through the input once, so the "&" of an entity
// it has just written is not escaped again. Control characters and those above 127 become numeric
// references that carry the Windows-1252 byte: "è" gives "&#232;", a tab "&#9;".
QString CodificaXml(const QString& testo)
{
    QString out;
    out.reserve(testo.size() + 16);
    for (const QChar c : testo) {
        int codice = c.unicode();
        if (codice > 127) {
            const QByteArray ansi = platform::Cp1252::encode(QString(c));
            // A "?" here can only be the encoder's substitute, since a real question mark is code
            // 63 and does not enter this branch.
            if (ansi.size() != 1 || ansi.at(0) == '?') {
                out += c;   // nothing in Windows-1252 for it
                continue;
            }
            codice = static_cast<unsigned char>(ansi.at(0));
        }
        switch (codice) {
        case '"': out += QLatin1String("&quot;"); break;
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        default:
            if (codice < 32 || codice > 127)
                out += QStringLiteral("&#%1;").arg(codice);
            else
                out += c;
        }
    }
    return out;
}

// A Guid that matches no row gives a document with the root element alone.
QString CreaXmlCorso(const QString& guid)
{
    Documento doc;
    QSqlQuery corsi = DE().CorsiDB.execForward(QStringLiteral("SELECT * FROM CorsiProp WHERE Guid = ?"), {guid});
    while (corsi.next())
        scriviCorso(doc, corsi);
    return doc.fine();
}

// Returns 0 on success, otherwise the number of the Errore that stopped the export. Its message
// has then already been shown, so the caller need not repeat it.
qint32 EsportaCorsi(const QString& proxy, const QString& porta, const std::function<void(int percento)>& avanzamento)
{
    qint64 numero = 0;
    try {
        platform::Soap client(nullptr);
        client.setExtraCaFile(CertificatoAggiuntivo());
        if (!proxy.isEmpty()) {
            bool ok = false;
            // The range is checked on the wide type because the cast to quint16 would wrap: 65537
            // would become port 1. An empty port fails the conversion and is refused too.
            const uint numeroPorta = porta.trimmed().toUInt(&ok);
            if (!ok || numeroPorta == 0 || numeroPorta > 65535)
                throw Errore(Errore::Fallimento, QStringLiteral("La porta del server proxy non è valida: ") + porta);
            // Set before the description is read: behind a proxy it too comes only through it.
            client.setProxy(proxy, static_cast<quint16>(numeroPorta));
        }
        // StrictMode makes a malformed address an invalid QUrl instead of letting Qt correct it
        // silently.
        client.initialize(QUrl(Impostazioni::VENDIL.leggi().trimmed(), QUrl::StrictMode));

        // The whole list is read before the first call, which gives the total the percentage
        // needs.
        const QList<QVariant> corsi = identificativiCorsi();
        for (qsizetype i = 0; i < corsi.size(); ++i) {
            // A course without an identifier stops the export at its place in the list, after
            // those before it have been sent.
            if (corsi[i].isNull())
                throw Errore(Errore::UsoNonValidoNull, QStringLiteral("Uso non valido di Null"));
            client.call(OperazioneVendil, {CreaXmlCorso(corsi[i].toString())});
            // Lets the windows repaint between calls; waiting input is handled here as well.
            QApplication::processEvents();
            // The callback may be empty. Multiplying before the integer division keeps the steps:
            // three courses report 33, 66 and 100.
            if (avanzamento)
                avanzamento(static_cast<int>((i + 1) * 100 / corsi.size()));
        }
    } catch (const Errore& e) {
        numero = e.numero();
        // A fault's text is the service's own, of any length.
        if (numero == platform::Soap::Fault)
            platform::MsgBoxQuoting(QString(), e.descrizione(), QString(), Msg::Critical);
        else
            MsgBox(e.descrizione(), Msg::Critical);
    }
    if (numero == 0)
        MsgBox(QStringLiteral("Operazione eseguita correttamente."), Msg::Information);
    return static_cast<qint32>(numero);
}
