// The upload window: the sender's address, the version check before the upload, the upload
// against the stand-in server and each of its outcomes.

#include "transmission/frmInet.h"

#include "core/ClientServizio.h"
#include "core/Globali.h"
#include "core/Impostazioni.h"
#include "platform/Busy.h"
#include "platform/Clock.h"
#include "platform/Cp1252.h"
#include "platform/MessageBox.h"

#include "DomandaCampione.h"
#include "support/KeyboardUser.h"
#include "support/ModalScript.h"
#include "support/ScriptedMessages.h"
#include "support/ServerPage.h"
#include "support/StandInServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace Msg = platform::Msg;

namespace {

const QString NomeFile = DomandaCampione::NomeFileAtteso();
const QString Indirizzo = QStringLiteral("mario.rossi@formazione.example");

// The stand-in's QUORVA.INI text without the lines of these keys.
QString senzaChiavi(const QString& ini, const QStringList& chiavi)
{
    QStringList righe = ini.split(u'\n');
    righe.removeIf([&chiavi](const QString& riga) {
        for (const QString& chiave : chiavi)
            if (riga.startsWith(chiave + u'='))
                return true;
        return false;
    });
    return righe.join(u'\n');
}

class FrmInetTest : public ::testing::Test {
protected:
    explicit FrmInetTest(StandInServer::Certificate certificato = StandInServer::Certificate::Trusted,
                         const QStringList& chiaviAssenti = {})
        : server(certificato), amb(senzaChiavi(server.iniText(), chiaviAssenti))
    {
        gCredenziali = StandInServer::credential();
        gServerBase = server.urlBase();
        gDomandaStampata = true;
        platform::Clock::setTodayForTests(QDate(2024, 3, 5));
        Impostazioni::EMail.scrivi(Indirizzo);
    }
    ~FrmInetTest() override { platform::Clock::setTodayForTests(QDate()); }

    bool fileLocale() { return QFile::exists(amb.folder.file(NomeFile)); }
    // The box that tells the upload as done.
    static void attendiSuccesso(ScriptedMessages& boxes)
    {
        boxes.expect(QStringLiteral("Trasmissione alla Regione completata con successo"), Msg::Ok,
                     QStringLiteral("TRASMISSIONE TERMINATA"), Msg::Information);
    }
    static bool trasmessa()
    {
        return DE().CorsiDB.scalar(QStringLiteral("SELECT DomandaTrasmessa FROM Domande WHERE NumDoma = 812")).toInt() != 0;
    }
    QList<servizi::ReceivedRequest> invii()
    {
        QList<servizi::ReceivedRequest> out;
        for (const auto& r : server.standIn().received())
            if (r.target == servizi::UploadPath)
                out << r;
        return out;
    }

    StandInServer server;
    DomandaCampione amb;
};

} // namespace

// Catches a sender box that does not show the stored address selected, or keeps an address typed
// but not sent when the focus comes back.
TEST_F(FrmInetTest, SenderBoxTakesTheStoredAddress)
{
    frmInet f(nullptr);
    f.show();
    EXPECT_EQ(f.txFrom->text(), Indirizzo);
    EXPECT_EQ(f.txFrom->selectedText(), Indirizzo);
    EXPECT_EQ(f.txFrom->maxLength(), 100);
    f.txFrom->setText(QStringLiteral("scritto@a.mano"));
    QFocusEvent ritorno(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(f.txFrom, &ritorno);
    EXPECT_EQ(f.txFrom->text(), Indirizzo);
    f.hide();
}

// Catches a refused character that costs the user the address typed so far: its message box took
// the focus, and giving it back refilled the box from the stored address. The refusal is told
// beside the box, which keeps the focus; a return from another window still refills it.
TEST_F(FrmInetTest, ARefusedCharacterLeavesTheAddressBeingTyped)
{
    frmInet f(nullptr);
    f.show();
    f.activateWindow();
    QApplication::processEvents();
    KeyboardUser user;
    user.click(f.txFrom).press(Qt::Key_A, Qt::ControlModifier).type(QStringLiteral("anna\u0142@a.it"));
    user.go();
    EXPECT_EQ(f.txFrom->text(), QStringLiteral("anna@a.it"));
    EXPECT_EQ(user.words(), QStringList{QStringLiteral("Il carattere \"\u0142\" non è ammesso nei dati della domanda.")});
    EXPECT_TRUE(user.boxes().isEmpty());
    // The window coming back from another one still shows the stored address.
    QFocusEvent ritorno(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(f.txFrom, &ritorno);
    EXPECT_EQ(f.txFrom->text(), Indirizzo);
    f.hide();
}

// Catches an address stored by an earlier version with a character that the file cannot carry
// ("operator\u03A9e@..."), which filled the sender box in silence and went out as "operator?e@..."
// in records Z and A: the box tells it naming the field, Invia refuses it in words and sends
// nothing, and the address the user types in its place is the one sent and stored.
TEST_F(FrmInetTest, AStoredAddressTheFileCannotCarryIsToldAndRefused)
{
    const QString memorizzato = QStringLiteral("operator\u03A9e@formazione.example");
    Impostazioni::EMail.scrivi(memorizzato);
    frmInet f(nullptr);
    f.show();
    f.activateWindow();
    // The activation refills the box and tells the word again, once its events have run.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(f.txFrom->text(), memorizzato);
    const QString parola = QStringLiteral("Il campo Mittente contiene il carattere \"\u03A9\", che non è ammesso nei "
                                          "dati della domanda: correggerlo.");
    EXPECT_EQ(takeWordShown(), parola);

    KeyboardUser user;
    user.click(f.Cmd_Send).retypeAfterBox(f.txFrom, QStringLiteral("operatore@formazione.example")).click(f.Cmd_Send);
    user.go();
    EXPECT_EQ(user.boxTexts(),
              (QStringList{QStringLiteral("L'indirizzo e-mail contiene il carattere \"\u03A9\", che il file di "
                                          "trasmissione non può contenere."),
                           QStringLiteral("Trasmissione alla Regione completata con successo")}));
    EXPECT_TRUE(user.words().contains(parola));
    EXPECT_EQ(Impostazioni::EMail.leggi(), QStringLiteral("operatore@formazione.example"));
    const auto ricevuti = server.standIn().uploads();
    ASSERT_EQ(ricevuti.size(), 1);
    QByteArray atteso = DomandaCampione::FileAtteso();
    atteso.replace("mario.rossi@formazione.example", "operatore@formazione.example");
    atteso.replace("\r\n", "\n");
    EXPECT_EQ(ricevuti.first().lines, atteso);
}

struct CasoEmail {
    const char* indirizzo;
    const char* messaggio;
};
void PrintTo(const CasoEmail& c, std::ostream* os) { *os << '"' << c.indirizzo << '"'; }

class EmailTest : public FrmInetTest, public ::testing::WithParamInterface<CasoEmail> {};

// Catches an address that fails the e-mail rules stored or sent anyway.
TEST_P(EmailTest, RefusedAddressSendsNothing)
{
    frmInet f(nullptr);
    f.txFrom->setText(QString::fromUtf8(GetParam().indirizzo));
    ScriptedMessages boxes;
    boxes.expect(QString::fromUtf8(GetParam().messaggio), Msg::Ok, QStringLiteral("Indirizzo e-mail"), Msg::Information);
    f.Cmd_Send->click();
    EXPECT_EQ(Impostazioni::EMail.leggi(), Indirizzo);
    EXPECT_TRUE(server.standIn().received().isEmpty());
    EXPECT_FALSE(fileLocale());
}

INSTANTIATE_TEST_SUITE_P(
    Regole, EmailTest,
    ::testing::Values(CasoEmail{"", "E' indispensabile indicare un indirizzo e-mail."},
                      CasoEmail{"a,b@esempio.it", "non può contenere virgole"},
                      CasoEmail{"mario@rossi", "almeno 1 '.' dopo il carattere '@'"},
                      CasoEmail{"@esempio.it", "deve iniziare con il proprio user-name"},
                      CasoEmail{"a@b@esempio.it", "più di 1 carattere '@'"}));

// Catches an upload whose body is not the file's name and lines (each ended by LF, records kept
// whole), a credential outside the Authorization header, a success not told, a local file left
// behind after it, or an application the server confirmed that the chooser still shows as not
// sent (DomandaTrasmessa).
TEST_F(FrmInetTest, SuccessSendsTheFileAndDeletesIt)
{
    ASSERT_FALSE(trasmessa());
    frmInet f(nullptr);
    f.txFrom->setText(QStringLiteral("nuovo.indirizzo@formazione.example"));
    QSignalSpy chiusa(&f, &QDialog::finished);
    ScriptedMessages boxes;
    attendiSuccesso(boxes);
    f.Cmd_Send->click();

    ASSERT_EQ(chiusa.count(), 1);
    EXPECT_EQ(chiusa.first().first().toInt(), int(QDialog::Accepted));
    EXPECT_FALSE(fileLocale());
    EXPECT_EQ(Impostazioni::EMail.leggi(), QStringLiteral("nuovo.indirizzo@formazione.example"));
    EXPECT_TRUE(trasmessa());

    const auto ricevuti = server.standIn().uploads();
    ASSERT_EQ(ricevuti.size(), 1);
    EXPECT_EQ(ricevuti.first().fileName, NomeFile);
    QByteArray atteso = DomandaCampione::FileAtteso();
    atteso.replace("mario.rossi@formazione.example", "nuovo.indirizzo@formazione.example");
    atteso.replace("\r\n", "\n");
    EXPECT_EQ(ricevuti.first().lines, atteso);
    EXPECT_TRUE(ricevuti.first().lines.endsWith("#Z#,#EOF#\n"));
    EXPECT_EQ(gCorpoInvio, NomeFile + u'\n' + platform::Cp1252::decode(atteso));

    const auto richieste = invii();
    ASSERT_EQ(richieste.size(), 1);
    const QByteArray credenziale = (StandInServer::uploadUser() + u':' + StandInServer::uploadPassword()).toUtf8();
    EXPECT_EQ(richieste.first().header("Authorization"), "Basic " + credenziale.toBase64());
    EXPECT_FALSE(richieste.first().target.contains(StandInServer::uploadPassword().toUtf8()));
    // The body is the file, not a form: no form header goes with it.
    EXPECT_TRUE(richieste.first().header("Content-Type").isEmpty());
    EXPECT_EQ(server.standIn().received().first().target, QByteArray("/servizi/versione"));
}

// An application printed by an earlier version with "Łódź Consulting" as a partner's name and
// "BANCA ALPINA Ω" as the account holder. Catches its upload stopped for ever at "ANOMALIA ...
// Impossibile continuare" (no window can correct the fields any more), a box for each field, and
// an upload that carries anything but the application with one '?' for each such character: the
// stand-in receives it and confirms it, and the application is marked sent. The box that informs
// comes with the normal pointer.
TEST_F(FrmInetTest, APrintedApplicationWithCharactersWithoutACodeIsSent)
{
    DomandaCampione::caratteriSenzaCodice();
    frmInet f(nullptr);
    f.txFrom->setText(Indirizzo);
    QSignalSpy chiusa(&f, &QDialog::finished);
    ScriptedMessages boxes;
    boxes.expect(DomandaCampione::AvvisoSostituti(), Msg::Ok, QStringLiteral("File di trasmissione"), Msg::Information);
    attendiSuccesso(boxes);
    const platform::MessageBox::Handler script = platform::MessageBox::handler();
    bool occupato = true;
    platform::MessageBox::setHandler([&](const QString& testo, int tasti, const QString& titolo) {
        if (titolo == QLatin1String("File di trasmissione"))
            occupato = platform::Busy::isSet();
        return script(testo, tasti, titolo);
    });
    f.Cmd_Send->click();
    platform::MessageBox::setHandler(script);

    EXPECT_EQ(boxes.shown().size(), 2);
    EXPECT_FALSE(occupato);
    ASSERT_EQ(chiusa.count(), 1);
    EXPECT_EQ(chiusa.first().first().toInt(), int(QDialog::Accepted));
    EXPECT_TRUE(trasmessa());
    const auto ricevuti = server.standIn().uploads();
    ASSERT_EQ(ricevuti.size(), 1);
    QByteArray atteso = DomandaCampione::FileConSostituti();
    atteso.replace("\r\n", "\n");
    EXPECT_EQ(ricevuti.first().lines, atteso);
}

struct CasoSenzaFrase {
    const char* nome;
    servizi::Mode modo;
    QString risposta;   // the stand-in's refusal text; empty: its own
    QString mostrata;   // what the viewer shows, whole
};
void PrintTo(const CasoSenzaFrase& c, std::ostream* os) { *os << c.nome; }

class SenzaFraseTest : public FrmInetTest, public ::testing::WithParamInterface<CasoSenzaFrase> {};

// Catches a reply without the exact success phrase (a refusal, the phrase in other capitals, an
// error page) taken for a receipt or passed over in silence: the user is told that nothing was
// sent and sees the reply as the other services' replies are shown, as plain text: words as they
// stand, a page by its text whole, never its markup or its script. The file stays and the window
// stays open.
TEST_P(SenzaFraseTest, NotSentAndTheReplyIsShown)
{
    server.standIn().setUploadMode(GetParam().modo);
    if (!GetParam().risposta.isEmpty())
        server.standIn().setRefusalText(GetParam().risposta);
    frmInet f(nullptr);
    f.txFrom->setText(Indirizzo);
    QSignalSpy chiusa(&f, &QDialog::finished);
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("La domanda NON è stata trasmessa"), Msg::Ok, QStringLiteral("Trasmissione non riuscita"),
                 Msg::Critical);
    QString mostrata, titolo;
    ModalScript modals;
    modals.expect(QStringLiteral("TextViewer"), ModalScript::keepViewerText(mostrata, &titolo));
    f.Cmd_Send->click();
    EXPECT_EQ(mostrata.toStdString(), GetParam().mostrata.toStdString());
    EXPECT_EQ(titolo, QStringLiteral("Risposta del server"));
    EXPECT_EQ(chiusa.count(), 0);
    EXPECT_FALSE(trasmessa());
    EXPECT_EQ(amb.folder.readFile(NomeFile), DomandaCampione::FileAtteso());
}

INSTANTIATE_TEST_SUITE_P(
    Risposte, SenzaFraseTest,
    ::testing::Values(
        CasoSenzaFrase{"refusal", servizi::Mode::Refusal, {}, QStringLiteral("ERRORE: richiesta rifiutata dal server.")},
        CasoSenzaFrase{"other capitals", servizi::Mode::NoPhrase, {},
                       QStringLiteral("TRASMISSIONE COMPLETATA CON SUCCESSO?\nIl file e' in attesa di verifica.\n")},
        CasoSenzaFrase{"error page", servizi::Mode::HtmlPage, {},
                       QStringLiteral("Errore di runtime del server\nSi è verificato un errore durante l'elaborazione "
                                      "della richiesta.")},
        CasoSenzaFrase{"long error page", servizi::Mode::Refusal, serverPage(60).html, serverPage(60).text}),
    [](const ::testing::TestParamInfo<CasoSenzaFrase>& info) {
        std::string nome = info.param.nome;
        std::replace(nome.begin(), nome.end(), ' ', '_');
        return nome;
    });

// Catches an HTTP error of the upload taken for a reply, or deleting the file.
TEST_F(FrmInetTest, HttpErrorKeepsTheFile)
{
    server.standIn().setUploadMode(servizi::Mode::HttpError);
    frmInet f(nullptr);
    f.txFrom->setText(Indirizzo);
    QSignalSpy chiusa(&f, &QDialog::finished);
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Si è verificato un errore in trasmissione, 500 : Errore interno del server"), Msg::Ok,
                 QStringLiteral("Errore di trasmissione"), Msg::Critical);
    boxes.expect(QStringLiteral("Errore di connessione al server. Si consiglia di riprovare in un secondo momento."),
                 Msg::Ok, QStringLiteral("Errore di connessione"), Msg::Critical);
    f.Cmd_Send->click();
    EXPECT_EQ(chiusa.count(), 0);
    EXPECT_TRUE(fileLocale());
    EXPECT_FALSE(trasmessa());
}

// Catches a confirmed upload of an application whose row another workstation deleted meanwhile
// told as recorded: the success is told, then that the mark could not be stored.
TEST_F(FrmInetTest, SuccessWithoutTheApplicationRowSaysItWasNotRecorded)
{
    frmInet f(nullptr);
    f.txFrom->setText(Indirizzo);
    ScriptedMessages boxes;
    attendiSuccesso(boxes);
    boxes.expect(QStringLiteral("ANOMALIA: domanda 812 non trovata nella base dati.\r\nLa domanda è stata ricevuta "
                                "dalla Regione, ma l'invio non è stato registrato nella base dati."),
                 Msg::Ok, QStringLiteral("TRASMISSIONE TERMINATA"), Msg::Critical);
    // The file is written from the row, so the row goes only once the upload has started.
    const auto gestione = f.Inet->StateChanged;
    f.Inet->StateChanged = [this, &f, gestione](int stato) {
        if (stato == 12 && !server.standIn().uploads().isEmpty())
            DE().CorsiDB.exec(QStringLiteral("DELETE FROM Domande WHERE NumDoma = 812"));
        if (gestione)
            gestione(stato);
        else
            f.Inet->GestioneStandard(stato);
    };
    f.Cmd_Send->click();
    EXPECT_EQ(boxes.shown().size(), 2);
}

// Catches a refused version check that still writes or sends the file (the address is stored
// all the same).
TEST_F(FrmInetTest, RefusedVersionSendsNothing)
{
    server.standIn().setVersionReply(QStringLiteral("9.0.0#9.0.1###"));
    frmInet f(nullptr);
    f.txFrom->setText(QStringLiteral("altro@esempio.it"));
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("non è autorizzata a trasmettere"), Msg::Ok, QStringLiteral("Controllo Versione"));
    f.Cmd_Send->click();
    EXPECT_FALSE(fileLocale());
    EXPECT_TRUE(invii().isEmpty());
    EXPECT_EQ(Impostazioni::EMail.leggi(), QStringLiteral("altro@esempio.it"));
}

struct CasoSenzaVersioni {
    const char* nome;
    QString risposta;   // the version reply
    QString mostrata;   // what the viewer shows of it
};
void PrintTo(const CasoSenzaVersioni& c, std::ostream* os) { *os << c.nome; }

class SenzaVersioniTest : public FrmInetTest, public ::testing::WithParamInterface<CasoSenzaVersioni> {};

// Catches a version reply that names no versions taken for a verdict: a page or an empty reply
// passed as an accepted version (the file was written and uploaded, and the upload told as done),
// or a page read as versions and told as a version too old, with a fragment of its markup as the
// new version to download. The check's failure is told, the reply shown as the other replies
// are, as plain text; no file is written, nothing is sent.
TEST_P(SenzaVersioniTest, NothingIsSentAndTheReplyIsShown)
{
    server.standIn().setVersionReply(GetParam().risposta);
    frmInet f(nullptr);
    f.txFrom->setText(Indirizzo);
    QSignalSpy chiusa(&f, &QDialog::finished);
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Il controllo della versione non è riuscito: la risposta del server non indica le "
                                "versioni ammesse.\r\nNulla è stato trasmesso.\r\nDi seguito la risposta del server."),
                 Msg::Ok, QStringLiteral("Controllo Versione"), Msg::Critical);
    QString mostrata, titolo;
    ModalScript modals;
    modals.expect(QStringLiteral("TextViewer"), ModalScript::keepViewerText(mostrata, &titolo));
    f.Cmd_Send->click();
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(modals.pending(), 0);
    EXPECT_EQ(mostrata.toStdString(), GetParam().mostrata.toStdString());
    EXPECT_EQ(titolo, QStringLiteral("Risposta del server"));
    EXPECT_TRUE(invii().isEmpty());
    EXPECT_FALSE(fileLocale());
    EXPECT_FALSE(trasmessa());
    EXPECT_EQ(chiusa.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Risposte, SenzaVersioniTest,
    ::testing::Values(
        CasoSenzaVersioni{"page_after_a_line_end",
                          QStringLiteral("\r\n<!DOCTYPE html>\r\n<html><head><title>Manutenzione</title></head>\r\n"
                                         "<body><h1>Servizio in manutenzione</h1>\r\n<p>Riprovare dopo le 18.</p>"
                                         "</body></html>\r\n"),
                          QStringLiteral("Servizio in manutenzione\nRiprovare dopo le 18.")},
        CasoSenzaVersioni{"page_with_a_style",
                          QStringLiteral("<html><head><style>h1 { color: #336699 }</style></head>"
                                         "<body><h1>Servizio sospeso</h1></body></html>"),
                          QStringLiteral("Servizio sospeso")},
        CasoSenzaVersioni{"words", QStringLiteral("Servizio attivo"), QStringLiteral("Servizio attivo")},
        CasoSenzaVersioni{"words_after_a_line_end", QStringLiteral("\r\nServizio attivo\r\n"),
                          QStringLiteral("Servizio attivo")},
        CasoSenzaVersioni{"versions_without_digits", QStringLiteral("1.0.x#1.0.y###"),
                          QStringLiteral("1.0.x#1.0.y###")}),
    [](const ::testing::TestParamInfo<CasoSenzaVersioni>& info) { return std::string(info.param.nome); });

struct CasoSenzaLimiti {
    const char* nome;
    QString risposta;   // the version reply
};
void PrintTo(const CasoSenzaLimiti& c, std::ostream* os) { *os << c.nome; }

class SenzaLimitiTest : public FrmInetTest, public ::testing::WithParamInterface<CasoSenzaLimiti> {};

// Catches a version reply that names no version and no flag (a service that restricts nothing)
// taken for a failed check: every operator's upload stopped. The file goes, and the upload is
// told as done.
TEST_P(SenzaLimitiTest, TheUploadGoesOn)
{
    server.standIn().setVersionReply(GetParam().risposta);
    frmInet f(nullptr);
    f.txFrom->setText(Indirizzo);
    ScriptedMessages boxes;
    attendiSuccesso(boxes);
    f.Cmd_Send->click();
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(server.standIn().uploads().size(), 1);
    EXPECT_TRUE(trasmessa());
    EXPECT_FALSE(fileLocale());
}

INSTANTIATE_TEST_SUITE_P(Risposte, SenzaLimitiTest,
                         ::testing::Values(CasoSenzaLimiti{"empty", QString()}, CasoSenzaLimiti{"line_end", QStringLiteral("\r\n")},
                                           CasoSenzaLimiti{"blanks_and_line_ends", QStringLiteral(" \t\r\n \n")},
                                           CasoSenzaLimiti{"empty_fields", QStringLiteral("\r\n####\r\n")}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Catches an upload that cannot be left while the server is slow, or that deletes the file or
// shows an error after the user stopped it.
TEST_F(FrmInetTest, LeavingWhileTheUploadWaitsStopsIt)
{
    server.standIn().setUploadMode(servizi::Mode::Slow);
    server.standIn().setDelay(10000);
    frmInet f(nullptr);
    f.txFrom->setText(Indirizzo);
    QSignalSpy chiusa(&f, &QDialog::finished);
    ScriptedMessages nessunBox;
    // Pressed again while it waits: ignored; then the exit stops the upload.
    QTimer::singleShot(200, &f, [&f] { f.Cmd_Send->click(); });
    QTimer::singleShot(400, &f, [&f] { f.Cmd_Esci->click(); });
    QElapsedTimer tempo;
    tempo.start();
    f.Cmd_Send->click();
    EXPECT_LT(tempo.elapsed(), 8000);
    EXPECT_EQ(chiusa.count(), 1);
    EXPECT_TRUE(fileLocale());
}

// Catches a server that never answers keeping the window waiting for ever.
TEST_F(FrmInetTest, SlowServerRunsIntoTheTimeLimit)
{
    server.standIn().setUploadMode(servizi::Mode::Slow);
    server.standIn().setDelay(5000);
    frmInet f(nullptr);
    f.Inet->http().setTimeout(300);
    f.txFrom->setText(Indirizzo);
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Si è verificato un errore in trasmissione, 12002 : "), Msg::Ok,
                 QStringLiteral("Errore di trasmissione"));
    boxes.expect(QStringLiteral("Errore di connessione al server."), Msg::Ok, QStringLiteral("Errore di connessione"));
    f.Cmd_Send->click();
    EXPECT_TRUE(fileLocale());
}

// Catches an upload address that is empty or unusable (plain http would carry the credential and
// the application in the clear) found out only after the version check and the file's writing,
// with an English library text: an Italian message names the key, before anything is asked or
// written.
TEST_F(FrmInetTest, UnusableUploadAddressIsReported)
{
    QString inChiaro = server.uploadUrl();
    inChiaro.replace(QStringLiteral("https://"), QStringLiteral("http://"));
    for (const QString& indirizzo : {QString(), inChiaro, QStringLiteral("https://"), QStringLiteral("non un indirizzo")}) {
        SCOPED_TRACE(indirizzo.toStdString());
        Impostazioni::UPLOAD.scrivi(indirizzo);
        frmInet f(nullptr);
        f.txFrom->setText(Indirizzo);
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("L'indirizzo per l'invio delle domande è vuoto o non valido: la chiave UPLOAD della "
                                    "sezione [CONNESSIONE] del file QUORVA.INI deve contenere un indirizzo https"),
                     Msg::Ok, QStringLiteral("Invio delle domande"), Msg::Critical);
        f.Cmd_Send->click();
        EXPECT_TRUE(server.standIn().received().isEmpty());
        EXPECT_FALSE(fileLocale());
    }
}

// Catches a refused upload credential answered with "riprovare in un secondo momento", which can
// never help: the message names the keys that hold the credential; the file stays.
TEST_F(FrmInetTest, RefusedCredentialNamesItsSettings)
{
    Impostazioni::UTENTEUPLOAD.scrivi(QStringLiteral("intruso"));
    frmInet f(nullptr);
    f.txFrom->setText(Indirizzo);
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Il server ha rifiutato le credenziali di accesso"), Msg::Ok,
                 QStringLiteral("Errore di connessione"));
    f.Cmd_Send->click();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.contains(
        QStringLiteral("nelle chiavi UTENTEUPLOAD e PWDUPLOAD della sezione [CONNESSIONE] del file QUORVA.INI")));
    EXPECT_FALSE(boxes.shown()[0].text.contains(QStringLiteral("secondo momento")));
    EXPECT_EQ(invii().size(), 1);
    EXPECT_TRUE(fileLocale());
}

class FrmInetSenzaIndirizzoTest : public FrmInetTest {
protected:
    FrmInetSenzaIndirizzoTest() : FrmInetTest(StandInServer::Certificate::Trusted, {QStringLiteral("UPLOAD")}) {}
};

// Catches a folder whose QUORVA.INI lacks the upload's address (any folder not laid out by
// scripts/run) failing with "URL is malformed" after the version check and the file's writing: the
// upload goes to the program's own address. The stand-in plays that server: it is the proxy of
// the test, and it tunnels there whatever host is asked for.
TEST_F(FrmInetSenzaIndirizzoTest, SendsToTheDefaultAddress)
{
    const QNetworkProxy prima = QNetworkProxy::applicationProxy();
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), server.plainPort()));
    frmInet f(nullptr);
    f.txFrom->setText(Indirizzo);
    ScriptedMessages boxes;
    attendiSuccesso(boxes);
    f.Cmd_Send->click();
    QNetworkProxy::setApplicationProxy(prima);

    const QUrl predefinito(QString::fromUtf8(Impostazioni::UPLOAD.predefinito));
    EXPECT_EQ(predefinito.scheme(), QStringLiteral("https"));
    bool tunnel = false;
    for (const auto& r : server.standIn().received())
        tunnel = tunnel || (r.method == "CONNECT" && r.target == predefinito.host().toUtf8() + ":443");
    EXPECT_TRUE(tunnel);
    const auto richieste = invii();
    ASSERT_EQ(richieste.size(), 1);
    EXPECT_EQ(richieste.first().header("Host"), predefinito.host().toUtf8());
    EXPECT_EQ(server.standIn().uploads().size(), 1);
    EXPECT_FALSE(fileLocale());
}

// Catches the proxy button not opening the proxy window.
TEST_F(FrmInetTest, ProxyButtonOpensTheProxyWindow)
{
    frmInet f(nullptr);
    ModalScript modals;
    modals.expect(QStringLiteral("FrmProxy"), ModalScript::reject);
    f.CmdProxy->click();
}

class FrmInetCertificatoTest : public FrmInetTest {
protected:
    FrmInetCertificatoTest() : FrmInetTest(StandInServer::Certificate::Untrusted) {}
};

// Catches an untrusted server accepted for the version check: one message, nothing written or sent.
TEST_F(FrmInetCertificatoTest, UntrustedServerStopsTheCheck)
{
    frmInet f(nullptr);
    f.txFrom->setText(Indirizzo);
    QSignalSpy chiusa(&f, &QDialog::finished);
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("12045"), Msg::Ok, QStringLiteral("Errore di trasmissione"));
    f.Cmd_Send->click();
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_FALSE(fileLocale());
    EXPECT_EQ(chiusa.count(), 0);
}

// Catches an untrusted upload server accepted, or the certificate case of the upload given more
// than its one message naming the certificate; the file goes and the window closes.
TEST_F(FrmInetTest, UntrustedUploadServerDeletesTheFileAndCloses)
{
    StandInServer altro(StandInServer::Certificate::Untrusted);
    Impostazioni::UPLOAD.scrivi(altro.uploadUrl());
    frmInet f(nullptr);
    f.txFrom->setText(Indirizzo);
    QSignalSpy chiusa(&f, &QDialog::finished);
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Si è verificato un errore in trasmissione, 12045 : "), Msg::Ok,
                 QStringLiteral("Errore di trasmissione"), Msg::Critical);
    f.Cmd_Send->click();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown().first().text.contains(QStringLiteral("CA_ROOT.DER")));
    EXPECT_EQ(chiusa.count(), 1);
    EXPECT_FALSE(fileLocale());
    EXPECT_TRUE(altro.standIn().received().isEmpty());
}
