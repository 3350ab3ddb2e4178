// The export of the courses to the outside training system: the dsTarvo document of a course,
// and the export against the stand-in's course service (with the upload window's handlers).

#include "transmission/EsportazioneTarvoVendil.h"

#include "core/Globali.h"
#include "core/Impostazioni.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Soap.h"
#include "transmission/frmInet.h"

#include "DomandaCampione.h"
#include "support/ModalScript.h"
#include "support/ScriptedMessages.h"
#include "support/StandInServer.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace Msg = platform::Msg;

namespace {

const QString Guid1 = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
const QString Guid2 = QStringLiteral("11111111111111111111111111111111");
const QString Guid3 = QStringLiteral("22222222222222222222222222222222");

QString kept(const char* name)
{
    QFile f(QStringLiteral(QUORVA_SOURCE_DIR "/tests/transmission/golden/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The sample application with what the export reads beyond it: the columns only the export
// reads, the qualification, the recipients, the occasional site and its municipality, with
// quotes, ampersands, angle brackets, line breaks, accented letters and "€" in their texts.
void righeEsportazione()
{
    using D = DomandaCampione;
    D::esegui(QStringLiteral("INSERT INTO Qualifi (CodQualif, DesQualif) VALUES (?, ?)"),
              {QStringLiteral("QU01"), QStringLiteral("Operatore della \"ristorazione\" & sala – livello è € →")});
    D::esegui(QStringLiteral("INSERT INTO Destin (CodDest, DesDest) VALUES (?, ?), (?, ?)"),
              {4, QStringLiteral("Giovani < 18 anni & \"drop-out\""), 6, QStringLiteral("Adulti occupati")});
    D::esegui(QStringLiteral("INSERT INTO CorsiSediOcc (SedeOcc, Denominazione, Indirizzo, CodComune, Cap, Pref, Tel, "
                             "PrefFax, Fax) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {1001, QStringLiteral("Aula <Centro> Sportivo & Co."), QStringLiteral("Corso Francia 3"),
               QStringLiteral("001090"), QStringLiteral("10099"), QStringLiteral("011"), QStringLiteral("5550000"),
               QVariant(), QStringLiteral("5551111")});
    D::esegui(QStringLiteral("INSERT INTO Comuni (CodComune, Denominazione, Prov, CodiceConversione) VALUES (?, ?, ?, ?)"),
              {QStringLiteral("001090"), QStringLiteral("COLLEGNO"), QStringLiteral("TO"), QStringLiteral("C860")});
    // The course of the occasional site: every group of the document.
    D::esegui(QStringLiteral("UPDATE CorsiProp SET CodQualif = 'qu01', DurataTotIter = 2, ATI = 1, CodDest2 = 4, "
                             "DesInd1 = '', DesInd2 = ?, CodInd2 = NULL, DesInd5 = ?, CodInd5 = 7 WHERE Guid = ?"),
              {QStringLiteral("Cucina \"italiana\""), QStringLiteral("Pasticceria & dolci\r\nall'italiana"), Guid3});
    // A course of the legal seat: no responsible component, an empty qualification code, a
    // duration of 0, the same recipient twice.
    D::esegui(QStringLiteral("UPDATE CorsiProp SET CodQualif = '', DurataTotIter = 0, ATI = 0, CodDest2 = 4 WHERE Guid = ?"),
              {Guid1});
}

class EsportazioneDocumentoTest : public ::testing::Test {
protected:
    EsportazioneDocumentoTest() { righeEsportazione(); }
    DomandaCampione amb;
};

} // namespace

// Catches a character escaped by the wrong rule: the markup characters, codes below 32 and above
// 127 by their Windows-1252 code (not the Unicode one), the apostrophe and blank left alone, a
// character Windows-1252 cannot hold left as it is.
TEST(CodificaXml, EscapesByTheWindows1252Code)
{
    struct Caso {
        QString testo;
        QString atteso;
    } casi[] = {
        {QStringLiteral("a \"b\" & <c> 'd'"), QStringLiteral("a &quot;b&quot; &amp; &lt;c&gt; 'd'")},
        {QStringLiteral("riga\r\nnuova\tx"), QStringLiteral("riga&#13;&#10;nuova&#9;x")},
        {QStringLiteral("è à ù É ü"), QStringLiteral("&#232; &#224; &#249; &#201; &#252;")},
        {QStringLiteral("€ – ‘x’ …"), QStringLiteral("&#128; &#150; &#145;x&#146; &#133;")},
        {QStringLiteral("→ Ā"), QStringLiteral("→ Ā")},
        {QStringLiteral("&amp;"), QStringLiteral("&amp;amp;")},
        {QStringLiteral("~?"), QStringLiteral("~?")},
        {QString(), QString()},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(CodificaXml(c.testo), c.atteso) << c.testo.toStdString();
}

// Catches any departure from the document the service reads, element by element: the order,
// the indentation and CR LF line ends, values escaped or not, the qualification looked up without
// regard to case, the groups of recipients, addresses and occasional site, the association line.
TEST_F(EsportazioneDocumentoTest, DocumentOfACourseIsTheKeptOne)
{
    EXPECT_EQ(CreaXmlCorso(Guid3), kept("dsTarvo_2222.xml"));
    // No responsible component: the site gives the component, no occasional site; an empty text
    // gives no element and a 0 does; a recipient named twice gives two groups.
    EXPECT_EQ(CreaXmlCorso(Guid1), kept("dsTarvo_0123.xml"));
}

// Catches a document that is not the two root lines for an identifier no course carries, an
// identifier reaching SQL as text instead of a bound value, and a site code longer than three
// digits cut in the centre code.
TEST_F(EsportazioneDocumentoTest, EdgesOfTheDocument)
{
    const QString vuoto = QStringLiteral("<dsTarvo xmlns=\"http://vendil.example/dsTarvo.xsd\">\r\n</dsTarvo>\r\n");
    EXPECT_EQ(CreaXmlCorso(QStringLiteral("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF")), vuoto);
    EXPECT_EQ(CreaXmlCorso(QStringLiteral("x' OR '1'='1")), vuoto);

    DomandaCampione::esegui(QStringLiteral("INSERT INTO CorsiProp (Guid, GrupOpe, Operatore, SedeInteressata, Corso, "
                                           "NumDoma, OreStage) VALUES (?, 'A', 123, 1002, '0007', 812, 0)"),
                            {QStringLiteral("44444444444444444444444444444444")});
    const QString doc = CreaXmlCorso(QStringLiteral("44444444444444444444444444444444"));
    EXPECT_TRUE(doc.contains(QStringLiteral("    <ProgrComponente>1002</ProgrComponente>\r\n")));
    EXPECT_TRUE(doc.contains(QStringLiteral("    <CodiceTarvoCentro>A001231002</CodiceTarvoCentro>\r\n")));
    EXPECT_TRUE(doc.contains(QStringLiteral("    <OreStage>0</OreStage>\r\n")));
    EXPECT_FALSE(doc.contains(QStringLiteral("Settore")));
    EXPECT_FALSE(doc.contains(QStringLiteral("TipoAssociazione")));
}

namespace {

// The sample application, its courses (three, in two sites) and the stand-in's course service.
class EsportazioneServizioTest : public ::testing::Test {
protected:
    EsportazioneServizioTest() : amb(server.iniText())
    {
        righeEsportazione();
        gFiltroOperatore = platform::Filter::eq(QStringLiteral("GrupOpe"), QStringLiteral("A"));
        gFiltroOperatore.andEq(QStringLiteral("Operatore"), 57).andEq(QStringLiteral("NumDoma"), 812);
        gCredenziali = StandInServer::credential();
        gServerBase = server.urlBase();
        Impostazioni::Proxy.scrivi(QString());
        Impostazioni::Porta.scrivi(QString());
    }

    // The identifiers in the order the export must send them: the order of its own query.
    static QStringList ordine()
    {
        QStringList guid;
        QSqlQuery q = DE().CorsiDB.exec(QStringLiteral("SELECT Guid FROM CorsiProp WHERE GrupOpe = 'A' AND "
                                                       "Operatore = 57 AND NumDoma = 812"));
        while (q.next())
            guid << q.value(0).toString();
        return guid;
    }
    QList<servizi::ReceivedRequest> chiamate()
    {
        QList<servizi::ReceivedRequest> out;
        for (const auto& r : server.standIn().received())
            if (r.method == "POST" && r.target.contains("percorsidirittodovere"))
                out << r;
        return out;
    }

    StandInServer server;
    DomandaCampione amb;
};

} // namespace

// Catches courses sent out of order, twice, from another application or with another document
// than their own, and a progress that does not reach 100 in whole steps.
TEST_F(EsportazioneServizioTest, SendsEveryCourseOnceWithProgress)
{
    const QStringList guid = ordine();
    ASSERT_EQ(guid.size(), 3);
    ASSERT_TRUE(guid.contains(Guid1) && guid.contains(Guid2) && guid.contains(Guid3));
    QList<int> avanzamento;
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Operazione eseguita correttamente."), Msg::Ok, std::nullopt, Msg::Information);
    EXPECT_EQ(EsportaCorsi(QString(), QString(), [&](int p) { avanzamento << p; }), 0);
    EXPECT_EQ(avanzamento, (QList<int>{33, 66, 100}));
    const QStringList ricevuti = server.standIn().soapDocuments();
    ASSERT_EQ(ricevuti.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ricevuti[i], CreaXmlCorso(guid[i])) << i;
    EXPECT_EQ(ricevuti[guid.indexOf(Guid3)], kept("dsTarvo_2222.xml"));
}

// Catches an export that goes on past a failed course (or reports success), and a fault whose
// text the user never sees.
TEST_F(EsportazioneServizioTest, FaultStopsAtThatCourse)
{
    server.standIn().setSoapFaultFrom(2);
    QList<int> avanzamento;
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("il percorso non è stato aggiornato (chiamata 2)"), Msg::Ok, std::nullopt, Msg::Critical);
    EXPECT_EQ(EsportaCorsi(QString(), QString(), [&](int p) { avanzamento << p; }),
              static_cast<qint32>(platform::Soap::Fault));
    EXPECT_EQ(avanzamento, QList<int>{33});
    EXPECT_EQ(server.standIn().soapDocuments().size(), 1);
    EXPECT_EQ(chiamate().size(), 2);
}

// Catches a fault of megabytes put whole into a box (it took half a minute to appear, far taller
// than the screen): the box quotes its head, the viewer shows it whole.
TEST_F(EsportazioneServizioTest, LongFaultGoesToTheViewer)
{
    const QString guasto = QStringLiteral("Errore del servizio: il percorso non è stato aggiornato. ").repeated(55000);
    server.standIn().setSoapFaultFrom(1);
    server.standIn().setSoapFaultText(guasto);
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Errore del servizio: il percorso non è stato aggiornato."), Msg::Ok, std::nullopt,
                 Msg::Critical);
    QString mostrato;
    ModalScript modals;
    modals.expect(QStringLiteral("TextViewer"), ModalScript::keepViewerText(mostrato));
    EXPECT_EQ(EsportaCorsi(QString(), QString(), {}), static_cast<qint32>(platform::Soap::Fault));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_LE(boxes.shown().first().text.size(), 500);
    EXPECT_EQ(mostrato.remove(u'\n'), guasto.trimmed());
}

// Catches a description over https that names its service on plain http sending the courses in
// the clear and reporting success: nothing is sent, and the user is told why.
TEST_F(EsportazioneServizioTest, EndpointInTheClearSendsNothing)
{
    Impostazioni::VENDIL.scrivi(QStringLiteral("https://127.0.0.1:%1%2?WSDL").arg(server.port()).arg(QLatin1String(servizi::CourseServicePath)));
    server.standIn().setSoapEndpoint(QStringLiteral("http://127.0.0.1:%1%2").arg(server.plainPort()).arg(QLatin1String(servizi::CourseServicePath)).toUtf8());
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("nessun documento è stato inviato"), Msg::Ok, std::nullopt, Msg::Critical);
    EXPECT_EQ(EsportaCorsi(QString(), QString(), {}), static_cast<qint32>(Errore::Fallimento));
    EXPECT_TRUE(chiamate().isEmpty());
    EXPECT_EQ(server.standIn().soapCalls(), 0);
}

// Catches the proxy setting ignored (the service's host does not resolve: only the proxy can
// answer), and a port without a proxy taken as a proxy.
TEST_F(EsportazioneServizioTest, ProxySettingIsUsedOnlyWithAHost)
{
    Impostazioni::VENDIL.scrivi(QStringLiteral("http://vendil.invalid/webservicetarvo/percorsidirittodovere.asmx?WSDL"));
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Operazione eseguita correttamente."), Msg::Ok);
        EXPECT_EQ(EsportaCorsi(QStringLiteral("127.0.0.1"), QString::number(server.plainPort()), {}), 0);
    }
    EXPECT_EQ(server.standIn().soapDocuments().size(), 3);
    for (const auto& r : server.standIn().received())
        EXPECT_TRUE(r.target.startsWith("http://vendil.invalid/")) << r.target.constData();

    server.standIn().clearReceived();
    Impostazioni::VENDIL.scrivi(server.courseServiceUrl());
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Operazione eseguita correttamente."), Msg::Ok);
        EXPECT_EQ(EsportaCorsi(QString(), QStringLiteral("8080"), {}), 0);
    }
    ASSERT_FALSE(server.standIn().received().isEmpty());
    for (const auto& r : server.standIn().received())
        EXPECT_TRUE(r.target.startsWith('/')) << r.target.constData();
}

// Catches an application without courses that skips the service (the description is still read)
// or calls it, and a course without its identifier sent or skipped instead of stopping the export.
TEST_F(EsportazioneServizioTest, NoCoursesAndACourseWithoutIdentifier)
{
    gFiltroOperatore = platform::Filter::eq(QStringLiteral("NumDoma"), 4321);
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Operazione eseguita correttamente."), Msg::Ok);
        EXPECT_EQ(EsportaCorsi(QString(), QString(), {}), 0);
    }
    EXPECT_EQ(server.standIn().received().size(), 1);
    EXPECT_TRUE(chiamate().isEmpty());

    gFiltroOperatore = platform::Filter::eq(QStringLiteral("NumDoma"), 812);
    DomandaCampione::esegui(QStringLiteral("UPDATE CorsiProp SET Guid = NULL WHERE Guid = ?"), {ordine().value(1)});
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Uso non valido di Null"), Msg::Ok, std::nullopt, Msg::Critical);
    EXPECT_EQ(EsportaCorsi(QString(), QString(), {}), 94);
    EXPECT_EQ(server.standIn().soapDocuments().size(), 1);
}

// Catches the upload window's export showing its button, skipping the version check, leaving
// the progress bar up, or choosing the wrong closing box: success, the proxy hint for a server
// that cannot be reached, the failure text otherwise.
TEST_F(EsportazioneServizioTest, UploadWindowExportAndItsBoxes)
{
    frmInet f(nullptr);
    f.show();
    EXPECT_FALSE(f.CmdVENDIL->isVisible());
    EXPECT_FALSE(f.lblVENDIL->isVisible());
    EXPECT_FALSE(f.lblPercent->isVisible());
    EXPECT_EQ(f.CmdVENDIL->toolTip(), QStringLiteral("Trasmissione VENDIL"));

    QList<int> valori;
    QObject::connect(f.lblPercent, &QProgressBar::valueChanged, [&](int v) {
        if (f.lblPercent->isVisible())
            valori << v;
    });
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Operazione eseguita correttamente."), Msg::Ok);
        boxes.expect(QStringLiteral("Trasmissione al sistema VENDIL completata con successo"), Msg::Ok,
                     QStringLiteral("TRASMISSIONE TERMINATA"), Msg::Information);
        f.CmdVENDIL_Click();
    }
    EXPECT_EQ(valori, (QList<int>{33, 66, 100}));
    EXPECT_FALSE(f.lblPercent->isVisible());
    bool versione = false;
    for (const auto& r : server.standIn().received())
        versione = versione || r.target == "/servizi/versione";
    EXPECT_TRUE(versione);

    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 chiusa = probe.serverPort();
    probe.close();
    Impostazioni::VENDIL.scrivi(QStringLiteral("http://127.0.0.1:%1/webservicetarvo/percorsidirittodovere.asmx?WSDL").arg(chiusa));
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Impossibile raggiungere il server 127.0.0.1"), Msg::Ok);
        boxes.expect(QStringLiteral("E' probabile che la connessione ad internet avvenga tramite un server proxy."),
                     Msg::Ok, QStringLiteral("TRASMISSIONE VENDIL FALLITA"), Msg::Information);
        f.TrasmettiVendil();
    }
    Impostazioni::VENDIL.scrivi(server.courseServiceUrl());
    server.standIn().setSoapFaultFrom(1);
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("il percorso non è stato aggiornato"), Msg::Ok);
        boxes.expect(QStringLiteral("La trasmissione al sistema VENDIL non è stata completata."), Msg::Ok,
                     QStringLiteral("TRASMISSIONE VENDIL FALLITA"), Msg::Critical);
        f.TrasmettiVendil();
    }
    EXPECT_FALSE(f.lblPercent->isVisible());
    f.hide();
}
