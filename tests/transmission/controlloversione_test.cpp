// The version check against the stand-in server: the verdicts, the version comparisons and the
// failed exchanges, in the window of the final steps and in the upload window.

#include "transmission/ControlloVersione.h"

#include "core/ClientServizio.h"
#include "core/Globali.h"
#include "platform/Busy.h"
#include "platform/MessageBox.h"

#include "support/ModalScript.h"
#include "support/ProgramWithDatabase.h"
#include "support/ScriptedMessages.h"
#include "support/StandInServer.h"

#include <QCoreApplication>
#include <QDialog>

#include <gtest/gtest.h>

namespace Msg = platform::Msg;
using ControlloVersione::Modo;

namespace ControlloVersione {
void PrintTo(Modo m, std::ostream* os)
{
    *os << (m == Modo::Trasmis ? "Trasmis" : "frmInet");
}
} // namespace ControlloVersione

namespace {

const char* nomeModo(Modo m)
{
    return m == Modo::Trasmis ? "Trasmis" : "frmInet";
}

// The program's version for the life of the object.
class VersioneProgramma {
public:
    explicit VersioneProgramma(const QString& versione) : m_prima(QCoreApplication::applicationVersion())
    {
        QCoreApplication::setApplicationVersion(versione);
    }
    ~VersioneProgramma() { QCoreApplication::setApplicationVersion(m_prima); }

private:
    QString m_prima;
};

class Ambiente {
public:
    explicit Ambiente(StandInServer::Certificate certificato = StandInServer::Certificate::Trusted)
        : server(certificato), programma(server.iniText())
    {
        gCredenziali = StandInServer::credential();
        gServerBase = server.urlBase();
    }
    StandInServer server;
    ProgramWithDatabase programma;
};

} // namespace

// Catches fields cut in the wrong place: a last field without its closing "#" losing a character,
// a field beyond the last giving the last one, empty fields skipped.
TEST(EstraiCampo, FieldsOfTheReply)
{
    struct Caso {
        const char* testo;
        int n;
        const char* atteso;
    } casi[] = {
        {"1.0.2#1.0.4#M#Nuova versione#", 1, "1.0.2"},
        {"1.0.2#1.0.4#M#Nuova versione#", 4, "Nuova versione"},
        {"1.0.2#1.0.4#A#Testo", 4, "Testo"},
        {"1.0.2#1.0.2##x#", 3, ""},
        {"1.0.2#1.0.2##x#", 4, "x"},
        {"1.0.2#1.0.4#", 3, ""},
        {"1.0.2#1.0.4#", 5, ""},
        {"S", 1, "S"},
        {"#", 1, ""},
        {"", 1, ""},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(ControlloVersione::EstraiCampo(QString::fromUtf8(c.testo), u'#', c.n), QString::fromUtf8(c.atteso))
            << c.testo << " field " << c.n;
}

// Catches versions compared as texts (1.0.10 below 1.0.9), and equal versions or longer ones
// misjudged.
TEST(ConfrontaVersioni, PartByPartAsNumbers)
{
    struct Caso {
        const char* a;
        const char* b;
        int segno;
    } casi[] = {
        {"1.0.10", "1.0.9", 1},  {"1.0.9", "1.0.10", -1}, {"1.0.2", "1.0.2", 0},  {"1.0.02", "1.0.2", 0},
        {"2.0.0", "10.0.0", -1}, {"1.0", "1.0.0", -1},    {"1.0.0", "", 1},       {"", "", 0},
        {"1.0.0", "1.0.0a", -1}, {"1.0.0", "<html>", -1}, {"1.0.99999999999999999999", "1.0.1", 1},
    };
    for (const Caso& c : casi) {
        const int r = ControlloVersione::ConfrontaVersioni(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        EXPECT_EQ((r > 0) - (r < 0), c.segno) << c.a << " vs " << c.b;
    }
}

// Catches a version text that keeps leading zeros or drops a part.
TEST(TestoVersione, ThreePartsWithoutLeadingZeros)
{
    VersioneProgramma v(QStringLiteral("01.2.003"));
    EXPECT_EQ(ControlloVersione::TestoVersione(), QStringLiteral("1.2.3"));
    VersioneProgramma v2(QStringLiteral("1.0"));
    EXPECT_EQ(ControlloVersione::TestoVersione(), QStringLiteral("1.0.0"));
}

struct AttesoBox {
    const char* testo;
    int flags;
    const char* titolo;
};

struct CasoVerdetto {
    const char* nome;
    const char* versione;
    const char* risposta;
    bool esito;
    QList<AttesoBox> box;
};

void PrintTo(const CasoVerdetto& c, std::ostream* os)
{
    *os << c.nome;
}

class VerdettoTest : public ::testing::TestWithParam<std::tuple<CasoVerdetto, Modo>> {};

// Catches a verdict reached differently from the server's reply, or differently by the two
// windows: flags, messages, the comparison with the lowest and the latest version.
TEST_P(VerdettoTest, MessagesAndResult)
{
    const auto& [caso, modo] = GetParam();
    Ambiente amb;
    VersioneProgramma versione(QString::fromLatin1(caso.versione));
    amb.server.standIn().setVersionReply(QString::fromUtf8(caso.risposta));
    ClientServizio Inet(nullptr);
    ControlloVersione::PreparaClient(Inet, modo);

    ScriptedMessages boxes;
    for (const AttesoBox& b : caso.box)
        boxes.expect(QString::fromUtf8(b.testo), Msg::Ok, QString::fromUtf8(b.titolo), b.flags);
    platform::Busy::set();
    const bool esito = ControlloVersione::ControllaVersione(Inet, modo, nullptr);
    EXPECT_EQ(esito, caso.esito) << nomeModo(modo);
    EXPECT_EQ(boxes.shown().size(), caso.box.size()) << nomeModo(modo);
    if (!esito) {
        EXPECT_FALSE(platform::Busy::isSet());
    }
    platform::Busy::clear();

    const auto richieste = amb.server.standIn().received();
    ASSERT_EQ(richieste.size(), 1);
    EXPECT_EQ(richieste.first().body, QByteArray("applicativo=QUORVA&anno=2010"));
    EXPECT_EQ(richieste.first().header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    EXPECT_FALSE(richieste.first().target.contains(StandInServer::password().toUtf8()));
}

const CasoVerdetto kVerdetti[] = {
    {"same version, empty flag", "1.0.2", "1.0.2#1.0.2##x#", true, {}},
    {"versions compared as numbers", "1.0.10", "1.0.9#1.0.10###", true, {}},
    {"below the lowest",
     "1.0.9",
     "1.0.10#1.0.12###",
     false,
     {{"La presente versione dell'applicativo ( 1.0.9 ) non è autorizzata a trasmettere.\r\nScaricare da Internet "
       "la nuova versione: 1.0.12",
       Msg::Critical, "Controllo Versione"}}},
    {"below the latest",
     "1.0.9",
     "1.0.2#1.0.10###",
     true,
     {{"La presente versione dell'applicativo ( 1.0.9 ) non è la più recente.\r\nSi consiglia di scaricare da "
       "Internet la nuova versione: 1.0.10\r\nLa trasmissione avverrà comunque.",
       Msg::Exclamation, "Controllo Versione"}}},
    {"flag S",
     "1.0.0",
     "1.0.0#1.0.0#S##",
     false,
     {{"La presente versione dell'applicativo ( 1.0.0 ) non è più gestita dalla Regione.\r\nImpossibile effettuare "
       "la trasmissione, per ulteriori informazioni contattare il servizio di assistenza ZET.",
       Msg::Exclamation, "Controllo Versione"}}},
    {"flag A with its last field not closed", "1.0.2", "1.0.2#1.0.4#A#Testo", false,
     {{"Testo", Msg::Critical, "Trasmissione"}}},
    {"flag M then the latest",
     "1.0.2",
     "1.0.2#1.0.4#M#Nuova versione disponibile#",
     true,
     {{"Nuova versione disponibile", Msg::Information, "Trasmissione"},
      {"non è la più recente", Msg::Exclamation, "Controllo Versione"}}},
    {"flag M below the lowest",
     "1.0.1",
     "1.0.2#1.0.4#M#Avviso#",
     false,
     {{"Avviso", Msg::Information, "Trasmissione"},
      {"non è autorizzata a trasmettere", Msg::Critical, "Controllo Versione"}}},
    {"flag in lower case is no flag", "1.0.2", "1.0.2#1.0.2#s#x#", true, {}},
    // A reply that names no version and no flag restricts nothing: the operation goes on, whatever
    // the blanks and line ends the server sends (a blank reply, or one that began with a line end,
    // stopped every operator's upload).
    {"empty reply", "1.0.0", "", true, {}},
    {"blank reply", "1.0.0", " \r\n\t\r\n", true, {}},
    {"empty fields", "1.0.0", "####", true, {}},
    {"flag M without versions", "1.0.0", "##M#Avviso#", true, {{"Avviso", Msg::Information, "Trasmissione"}}},
    {"only the latest",
     "1.0.2",
     "#1.0.4###",
     true,
     {{"non è la più recente", Msg::Exclamation, "Controllo Versione"}}},
    // The fields are read within the line ends around them: the versions still bind.
    {"versions between line ends",
     "1.0.2",
     "\r\n1.0.2#1.0.4###\r\n",
     true,
     {{"La presente versione dell'applicativo ( 1.0.2 ) non è la più recente.\r\nSi consiglia di scaricare da "
       "Internet la nuova versione: 1.0.4\r\n",
       Msg::Exclamation, "Controllo Versione"}}},
    {"refusal after a line end",
     "1.0.0",
     "\r\n 9.0.0#9.0.1###",
     false,
     {{"non è autorizzata a trasmettere.\r\nScaricare da Internet la nuova versione: 9.0.1", Msg::Critical,
       "Controllo Versione"}}},
    {"flag S after a line end", "1.0.0", "\n1.0.0#1.0.0#S##", false,
     {{"non è più gestita dalla Regione.", Msg::Exclamation, "Controllo Versione"}}},
};

INSTANTIATE_TEST_SUITE_P(Verdetti, VerdettoTest,
                         ::testing::Combine(::testing::ValuesIn(kVerdetti),
                                            ::testing::Values(Modo::Trasmis, Modo::frmInet)));

struct CasoFallito {
    const char* nome;
    servizi::Mode modo;
    const char* risposta;                  // version reply in Normal mode
    QList<AttesoBox> trasmis;             // boxes of the window of the final steps
    bool paginaTrasmis;                   // its error page viewer comes up
    QList<AttesoBox> inet;                // boxes of the upload window
    bool paginaInet = false;              // its viewer comes up with the reply
};

void PrintTo(const CasoFallito& c, std::ostream* os)
{
    *os << c.nome;
}

class ScambioFallitoTest : public ::testing::TestWithParam<CasoFallito> {};

// Catches a failed exchange taken for a verdict, or reported otherwise than each window reports it.
TEST_P(ScambioFallitoTest, EachWindowReportsItsWay)
{
    const CasoFallito& caso = GetParam();
    for (const Modo modo : {Modo::Trasmis, Modo::frmInet}) {
        SCOPED_TRACE(nomeModo(modo));
        Ambiente amb;
        amb.server.standIn().setMode(caso.modo);
        if (caso.risposta)
            amb.server.standIn().setVersionReply(QString::fromUtf8(caso.risposta));
        ClientServizio Inet(nullptr);
        ControlloVersione::PreparaClient(Inet, modo);
        ScriptedMessages boxes;
        for (const AttesoBox& b : modo == Modo::Trasmis ? caso.trasmis : caso.inet)
            boxes.expect(QString::fromUtf8(b.testo), Msg::Ok, QString::fromUtf8(b.titolo), b.flags);
        ModalScript modals;
        if (modo == Modo::Trasmis ? caso.paginaTrasmis : caso.paginaInet)
            modals.expect(QStringLiteral("TextViewer"), ModalScript::reject);
        platform::Busy::set();
        EXPECT_FALSE(ControlloVersione::ControllaVersione(Inet, modo, nullptr)) << nomeModo(modo);
        EXPECT_FALSE(platform::Busy::isSet()) << nomeModo(modo);
        EXPECT_EQ(boxes.pending(), 0) << nomeModo(modo);
        EXPECT_EQ(modals.pending(), 0) << nomeModo(modo);
        if (modo == Modo::Trasmis && caso.paginaTrasmis) {
            EXPECT_TRUE(amb.programma.folder.readFile(QStringLiteral("ErrServer.html")).contains("<html>"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fallimenti, ScambioFallitoTest,
    ::testing::Values(
        CasoFallito{"refusal",
                    servizi::Mode::Refusal,
                    nullptr,
                    {{"Operazione non riuscita (servizio: servizi/versione). Il server ha restituito il seguente "
                      "messaggio di errore: \r\n\r\nERRORE: richiesta rifiutata dal server.\r\n\r\nControllare",
                      Msg::Critical, "Errore restituito dal Server"}},
                    false,
                    {{"Errore di connessione al server. Si consiglia di riprovare in un secondo momento.", Msg::Critical,
                      "Errore di connessione"}}},
        CasoFallito{"errore inside the message",
                    servizi::Mode::Normal,
                    "1.0.0#1.0.0#M#Nessun eRRore#",
                    {{"Nessun eRRore", Msg::Critical, "Errore restituito dal Server"}},
                    false,
                    {{"Errore di connessione al server.", Msg::Critical, "Errore di connessione"}}},
        CasoFallito{"HTML error page",
                    servizi::Mode::HtmlPage,
                    nullptr,
                    {{"Si è verificato un errore sul server", Msg::Critical, "ERRORE"}},
                    true,
                    {{"Errore di connessione al server.", Msg::Critical, "Errore di connessione"}}},
        CasoFallito{"HTML page without errore",
                    servizi::Mode::Normal,
                    "<html><body>1.0.0#1.0.0###</body></html>",
                    {{"Si è verificato un errore sul server", Msg::Critical, "ERRORE"}},
                    true,
                    // It names no versions: no verdict, and the page is shown by its text.
                    {{"Il controllo della versione non è riuscito: la risposta del server non indica le versioni "
                      "ammesse.\r\nNulla è stato trasmesso.\r\nDi seguito la risposta del server.",
                      Msg::Critical, "Controllo Versione"}},
                    true},
        CasoFallito{"HTTP error",
                    servizi::Mode::HttpError,
                    nullptr,
                    {{"Si è verificato un errore in trasmissione, 500 : Errore interno del server (servizio: servizi/versione)",
                      Msg::Critical, "Errore di trasmissione"},
                     {"Errore di connessione al server (server: https://127.0.0.1:", Msg::Critical,
                      "Errore di connessione"}},
                    false,
                    {{"Si è verificato un errore in trasmissione, 500 : Errore interno del server", Msg::Critical,
                      "Errore di trasmissione"},
                     {"Errore di connessione al server. Si consiglia", Msg::Critical, "Errore di connessione"}}}));

// Catches an untrusted server accepted, or a certificate error given more than its one message,
// which names where the certificate to trust is found.
TEST(ControlloVersioneCertificato, OneMessageNamingTheCertificate)
{
    for (const Modo modo : {Modo::Trasmis, Modo::frmInet}) {
        SCOPED_TRACE(nomeModo(modo));
        Ambiente amb(StandInServer::Certificate::Untrusted);
        ClientServizio Inet(nullptr);
        ControlloVersione::PreparaClient(Inet, modo);
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Si è verificato un errore in trasmissione, 12045 : "), Msg::Ok,
                     QStringLiteral("Errore di trasmissione"), Msg::Critical);
        EXPECT_FALSE(ControlloVersione::ControllaVersione(Inet, modo, nullptr));
        ASSERT_EQ(boxes.shown().size(), 1);
        const QString testo = boxes.shown().first().text;
        if (modo == Modo::Trasmis) {
            EXPECT_TRUE(testo.contains(QStringLiteral("(servizio: servizi/versione)")));
            EXPECT_TRUE(testo.contains(QStringLiteral("per l'accesso al server ") + amb.server.urlBase()));
            EXPECT_TRUE(testo.contains(QStringLiteral("reperibili all'indirizzo:\r\n\r\nhttps://")));
        } else {
            EXPECT_TRUE(testo.contains(QStringLiteral("server sicuro 127.0.0.1.")));
            EXPECT_TRUE(testo.contains(QStringLiteral("CA_ROOT.DER")));
        }
        EXPECT_TRUE(amb.server.standIn().received().isEmpty());
    }
}

// Catches a refused credential answered with "riprovare in un secondo momento", which can never
// help: both windows say that the server refused it and which setting holds it.
TEST(ControlloVersioneCredenziale, RefusedCredentialNamesItsSetting)
{
    for (const Modo modo : {Modo::Trasmis, Modo::frmInet}) {
        SCOPED_TRACE(nomeModo(modo));
        Ambiente amb;
        gCredenziali = QStringLiteral("prova:sbagliata@");
        ClientServizio Inet(nullptr);
        ControlloVersione::PreparaClient(Inet, modo);
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Il server ha rifiutato le credenziali di accesso"), Msg::Ok,
                     QStringLiteral("Errore di connessione"));
        EXPECT_FALSE(ControlloVersione::ControllaVersione(Inet, modo, nullptr)) << nomeModo(modo);
        ASSERT_EQ(boxes.shown().size(), 1) << nomeModo(modo);
        const QString testo = boxes.shown()[0].text;
        EXPECT_TRUE(testo.contains(QStringLiteral("nella chiave PWD della sezione [CONNESSIONE] del file QUORVA.INI")))
            << testo.toStdString();
        EXPECT_FALSE(testo.contains(QStringLiteral("secondo momento")));
    }
}

// Catches the server's stop message put whole into a box (65,000 characters made a box far taller
// than the screen): the box quotes its head, and the whole message follows in the viewer.
TEST(ControlloVersioneMessaggio, LongMessageGoesToTheViewer)
{
    const QString messaggio = QStringLiteral("Le trasmissioni sono sospese fino a nuova comunicazione. ").repeated(1100);
    for (const Modo modo : {Modo::Trasmis, Modo::frmInet}) {
        SCOPED_TRACE(nomeModo(modo));
        Ambiente amb;
        VersioneProgramma versione(QStringLiteral("1.0.0"));
        amb.server.standIn().setVersionReply(QStringLiteral("1.0.0#1.0.0#A#") + messaggio + u'#');
        ClientServizio Inet(nullptr);
        ControlloVersione::PreparaClient(Inet, modo);
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Le trasmissioni sono sospese"), Msg::Ok, QStringLiteral("Trasmissione"), Msg::Critical);
        QString mostrato;
        ModalScript modals;
        modals.expect(QStringLiteral("TextViewer"), ModalScript::keepViewerText(mostrato));
        EXPECT_FALSE(ControlloVersione::ControllaVersione(Inet, modo, nullptr)) << nomeModo(modo);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_LE(boxes.shown().first().text.size(), 500);
        EXPECT_EQ(mostrato.remove(u'\n'), messaggio);
    }
}
