#include "application/FrmnReg.h"
#include "core/TestiProgramma.h"
#include "core/ChiamataServizio.h"
#include "core/ClientServizio.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Impostazioni.h"
#include "core/frmMailAggInst.h"
#include "platform/Busy.h"
#include "platform/EndProgram.h"
#include "platform/Http.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"

#include "AmbienteDomande.h"
#include "support/EmailPrompt.h"
#include "support/FileLimits.h"
#include "support/HoldAtStatement.h"
#include "support/ModalScript.h"
#include "support/NumberWait.h"
#include "support/ScriptedMessages.h"
#include "support/SecondConnection.h"
#include "support/StandInServer.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace Msg = platform::Msg;

namespace {

class FrmnRegTest : public ::testing::Test {
protected:
    explicit FrmnRegTest(StandInServer::Certificate certificato = StandInServer::Certificate::Trusted)
        : server(certificato), amb(server.iniText())
    {
        gCredenziali = StandInServer::credential();
        gServerBase = server.urlBase();
        gGrupOpe = QStringLiteral("A");
        gOperatore = QStringLiteral("12");
        gProv = QStringLiteral("001");
        gNumDoma = 42;
        server.standIn().setNextNumber(5001);
    }
    ~FrmnRegTest() override
    {
        if (DE().CorsiDB.isOpen() && DE().CorsiDB.inTransaction())
            DE().CorsiDB.rollback();
    }

    static qint64 domande() { return DE().CorsiDB.scalar(QStringLiteral("SELECT COUNT(*) FROM Domande")).toLongLong(); }

    StandInServer server;
    AmbienteDomande amb;
};

// Catches a granted number that is not stored with the next sequence number, a request whose
// fields are not the service's or whose values can change the form, and a progress bar that
// runs past its limits.
TEST_F(FrmnRegTest, GrantedNumberStoresTheKeyRow)
{
    AmbienteDomande::domanda(4000, QStringLiteral("A"), 12, QStringLiteral("001"), 3);
    FrmnReg f(nullptr);
    QList<int> avanzamento;
    QObject::connect(&f.Inet->http(), &platform::Http::stateChanged, &f,
                     [&](int) { avanzamento << f.PgrBar->value(); });
    ModalScript modals;
    modals.expect(QStringLiteral("frmMailAggInst"), answerEmailPrompt(QStringLiteral("a+b&c=d@esempio.it")));
    ScriptedMessages boxes;   // no box
    f.CmdnReg_Click();

    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_TRUE(gNuovoNumeroOttenuto);
    EXPECT_EQ(gNumDoma, 5001);
    ASSERT_TRUE(DE().CorsiDB.inTransaction());   // the chooser completes and commits it
    EXPECT_EQ(AmbienteDomande::righe(QStringLiteral("SELECT GrupOpe, Operatore, PROV, Domanda, Mod1, DomandaStampata, "
                                                    "DomandaTrasmessa FROM Domande WHERE NumDoma = 5001")),
              QStringList{QStringLiteral("A|12|001|4|0|0|0")});

    const auto richieste = server.standIn().received();
    ASSERT_EQ(richieste.size(), 1);
    EXPECT_EQ(richieste.first().body,
              QByteArray("gruppo=A&codice=12&compo=&applicativo=QUORVA&email=a%2Bb%26c%3Dd%40esempio.it"));
    EXPECT_FALSE(richieste.first().target.contains(StandInServer::password().toUtf8()));

    ASSERT_FALSE(avanzamento.isEmpty());
    for (int v : avanzamento)
        EXPECT_LE(v, 80);
    EXPECT_LE(f.PgrBar->value(), 89);
    EXPECT_GT(f.PgrBar->value(), avanzamento.last());
}

struct CasoPagina {
    const char* nome;
    servizi::Mode modo;
    const char* nelFile;
};
void PrintTo(const CasoPagina& c, std::ostream* os) { *os << c.nome; }

class PaginaErroreTest : public FrmnRegTest, public ::testing::WithParamInterface<CasoPagina> {};

// Catches a refusal or an error page taken for a number (a row added, a context changed) or not
// shown to the user as the server's error page.
TEST_P(PaginaErroreTest, NoNumberAndTheReplyIsShown)
{
    server.standIn().setMode(GetParam().modo);
    FrmnReg f(nullptr);
    ModalScript modals;
    modals.expect(QStringLiteral("frmMailAggInst"), answerEmailPrompt(QStringLiteral("utente@esempio.it")));
    modals.expect(QStringLiteral("TextViewer"), ModalScript::reject);
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Si è verificato un errore sul server ") + server.urlBase(), Msg::Ok,
                 QStringLiteral("ERRORE"));
    f.CmdnReg_Click();

    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_FALSE(gNuovoNumeroOttenuto);
    EXPECT_EQ(gNumDoma, 42);
    EXPECT_EQ(domande(), 0);
    EXPECT_FALSE(DE().CorsiDB.inTransaction());
    EXPECT_TRUE(amb.folder.readFile(QStringLiteral("ErrServer.html")).contains(GetParam().nelFile));
}

INSTANTIATE_TEST_SUITE_P(Casi, PaginaErroreTest,
                         ::testing::Values(CasoPagina{"Refusal", servizi::Mode::Refusal, "ERRORE"},
                                           CasoPagina{"HtmlPage", servizi::Mode::HtmlPage, "<"}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Catches an HTTP error status read as a reply, and a Cancel on the retry question that goes on
// instead of ending the program after the authorisation notice.
TEST_F(FrmnRegTest, HttpErrorThenCancelEndsTheProgram)
{
    server.standIn().setMode(servizi::Mode::HttpError);
    FrmnReg f(nullptr);
    ModalScript modals;
    modals.expect(QStringLiteral("frmMailAggInst"), answerEmailPrompt(QStringLiteral("utente@esempio.it")));
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Si è verificato un errore: 500 : "), Msg::Ok, QStringLiteral("Errore"), Msg::Critical);
    boxes.expect(QStringLiteral("Si è verificato un errore in fase di connessione con il server ") + server.urlBase()
                     + QStringLiteral(" (servizio: servizi/nreg)"),
                 Msg::Cancel, QStringLiteral("ERRORE"), Msg::OkCancel + Msg::Critical);
    boxes.expect(QStringLiteral("potrebbe essere causato dalla mancanza di autorizzazione per accedere al server ")
                     + server.urlBase(),
                 Msg::Ok, QStringLiteral("ERRORE"));
    EXPECT_THROW(f.CmdnReg_Click(), platform::ProgramEnded);
    EXPECT_EQ(domande(), 0);
    EXPECT_FALSE(gNuovoNumeroOttenuto);
    // The page to download the certificate from is the installation's, not a text of the code.
    ASSERT_FALSE(indirizzoCertificato().isEmpty());
    EXPECT_TRUE(boxes.shown().last().text.contains(QStringLiteral("\r\n\r\n") + indirizzoCertificato() + QStringLiteral("\r\n")));
}

// Catches a refused credential called a probably temporary failure, with a retry that cannot help
// and a Cancel that ends the program: the message names the setting, and the window closes
// without a number.
TEST_F(FrmnRegTest, RefusedCredentialNamesItsSettingAndClosesWithoutANumber)
{
    gCredenziali = QStringLiteral("prova:sbagliata@");
    FrmnReg f(nullptr);
    ModalScript modals;
    modals.expect(QStringLiteral("frmMailAggInst"), answerEmailPrompt(QStringLiteral("utente@esempio.it")));
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Il server ha rifiutato le credenziali di accesso: riprovare non serve finché non sono "
                                "corrette. Le credenziali sono impostate nella chiave PWD della sezione [CONNESSIONE] "
                                "del file QUORVA.INI"),
                 Msg::Ok, QStringLiteral("Errore di connessione"), Msg::Critical | Msg::OkOnly);
    EXPECT_NO_THROW(f.CmdnReg_Click());
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_FALSE(gNuovoNumeroOttenuto);
    EXPECT_EQ(domande(), 0);
    EXPECT_FALSE(DE().CorsiDB.inTransaction());
}

class CertificatoErratoTest : public FrmnRegTest {
protected:
    CertificatoErratoTest() : FrmnRegTest(StandInServer::Certificate::Untrusted) {}
};

// Catches a certificate from an unknown authority being accepted: the request must fail with
// 12045, and a second attempt must go through the e-mail prompt again.
TEST_F(CertificatoErratoTest, UnknownAuthorityFailsAndRetryAsksAgain)
{
    FrmnReg f(nullptr);
    ModalScript modals;
    modals.expect(QStringLiteral("frmMailAggInst"), answerEmailPrompt(QStringLiteral("utente@esempio.it")));
    modals.expect(QStringLiteral("frmMailAggInst"), answerEmailPrompt(QStringLiteral("utente@esempio.it")));
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Si è verificato un errore: 12045 : "), Msg::Ok, QStringLiteral("Errore"));
    boxes.expect(QStringLiteral("è probabile che si tratti di un errore temporaneo"), Msg::Ok, QStringLiteral("ERRORE"));
    boxes.expect(QStringLiteral("Si è verificato un errore: 12045 : "), Msg::Ok, QStringLiteral("Errore"));
    boxes.expect(QStringLiteral("è probabile che si tratti di un errore temporaneo"), Msg::Cancel, QStringLiteral("ERRORE"));
    boxes.expect(QStringLiteral("mancanza di autorizzazione"), Msg::Ok, QStringLiteral("ERRORE"));
    EXPECT_THROW(f.CmdnReg_Click(), platform::ProgramEnded);
    EXPECT_TRUE(server.standIn().received().isEmpty());
    EXPECT_EQ(domande(), 0);
}

// Catches a cancelled request taken for a reply, and a retry after it that adds more than the one
// row of the new attempt.
TEST_F(FrmnRegTest, CancelledRequestThenRetryAddsOneRow)
{
    FrmnReg f(nullptr);
    bool annullata = false;
    QObject::connect(&f.Inet->http(), &platform::Http::stateChanged, &f, [&](int stato) {
        if (!annullata && stato == platform::Http::Connected) {
            annullata = true;
            f.Inet->Cancel();
        }
    });
    ModalScript modals;
    modals.expect(QStringLiteral("frmMailAggInst"), answerEmailPrompt(QStringLiteral("utente@esempio.it")));
    modals.expect(QStringLiteral("frmMailAggInst"), answerEmailPrompt(QStringLiteral("utente@esempio.it")));
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("è probabile che si tratti di un errore temporaneo"), Msg::Ok, QStringLiteral("ERRORE"));
    f.CmdnReg_Click();
    EXPECT_TRUE(annullata);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_TRUE(gNuovoNumeroOttenuto);
    EXPECT_EQ(domande(), 1);
    EXPECT_EQ(AmbienteDomande::righe(QStringLiteral("SELECT NumDoma FROM Domande")),
              QStringList{QString::number(gNumDoma)});
}

// The window is opened, as the chooser opens it, under the busy pointer; the server fails the first
// request. Catches the pointer standing over what waits for the user: the window's "La procedura
// si connetterà ora ad Internet", the e-mail prompt (also at the second pass, after a failed
// request), the error boxes and the server's page.
TEST_F(FrmnRegTest, NothingWaitsForTheUserUnderTheBusyPointer)
{
    const struct {
        const char* name;
        servizi::Mode modo;
        std::vector<const char*> riquadri;   // the boxes, answered OK; the last sets the server right
        bool pagina;                         // the server's page is shown
        bool numero;                         // a number is granted at the end
    } casi[] = {
        {"an HTTP error, then a number", servizi::Mode::HttpError,
         {"Si è verificato un errore: 500 : ", "è probabile che si tratti di un errore temporaneo"}, false, true},
        {"a refusal", servizi::Mode::Refusal, {"Si è verificato un errore sul server "}, true, false},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.name);
        server.standIn().setMode(caso.modo);
        QStringList sottoClessidra;
        const auto guarda = [&sottoClessidra](const QString& cosa) {
            if (platform::Busy::isSet())
                sottoClessidra << cosa;
        };
        ModalScript modals;
        ScriptedMessages boxes;
        const ModalScript::Action email = answerEmailPrompt(QStringLiteral("utente@esempio.it"));
        const auto prompt = [&guarda, &email](QDialog& d) {
            guarda(QStringLiteral("frmMailAggInst"));
            return email(d);
        };
        modals.expect(QStringLiteral("FrmnReg"), [&guarda](QDialog& d) {
            guarda(QStringLiteral("FrmnReg"));
            static_cast<FrmnReg&>(d).CmdnReg_Click();
            return d.result();
        });
        modals.expect(QStringLiteral("frmMailAggInst"), prompt);
        for (const char* testo : caso.riquadri)
            boxes.expect(QString::fromUtf8(testo), Msg::Ok).whenShown([&guarda, testo] { guarda(QString::fromUtf8(testo)); });
        if (caso.numero) {
            boxes.whenShown([this, &guarda] {
                guarda(QStringLiteral("Riprovare?"));
                server.standIn().setMode(servizi::Mode::Normal);
            });
            modals.expect(QStringLiteral("frmMailAggInst"), prompt);
        }
        if (caso.pagina) {
            modals.expect(QStringLiteral("TextViewer"), [&guarda](QDialog& d) {
                guarda(QStringLiteral("TextViewer"));
                return ModalScript::reject(d);
            });
        }
        platform::Busy::set();
        {
            FrmnReg f(nullptr);
            platform::Modal::exec(f);
        }
        EXPECT_EQ(modals.pending(), 0);
        EXPECT_EQ(boxes.pending(), 0);
        EXPECT_EQ(gNuovoNumeroOttenuto, caso.numero);
        EXPECT_EQ(sottoClessidra, QStringList());
        if (DE().CorsiDB.inTransaction())
            DE().CorsiDB.rollback();
        // The number stays kept until the chooser stores its application: the next case asks anew.
        FrmnReg::DimenticaNumero(QStringLiteral("A"), 12, 5001);
        platform::Busy::clear();
    }
}

// Catches a number the database already holds being reported as granted.
TEST_F(FrmnRegTest, NumberAlreadyPresentIsRefused)
{
    AmbienteDomande::domanda(5001, QStringLiteral("A"), 12, QStringLiteral("001"), 1);
    FrmnReg f(nullptr);
    ModalScript modals;
    modals.expect(QStringLiteral("frmMailAggInst"), answerEmailPrompt(QStringLiteral("utente@esempio.it")));
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Numero registrazione Nuova Proposta non valido, o impossibile da recuperare."), Msg::Ok,
                 QStringLiteral("QUORVA"));
    f.CmdnReg_Click();
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_FALSE(gNuovoNumeroOttenuto);
    EXPECT_EQ(gNumDoma, 42);
    EXPECT_EQ(domande(), 1);
    EXPECT_FALSE(DE().CorsiDB.inTransaction());
    // The server's fault: the chooser says so in its turn.
    EXPECT_FALSE(f.erroreLocale());
    // Held already, it is not kept for a later attempt.
    EXPECT_EQ(FrmnReg::NumeroRiservato(QStringLiteral("A"), 12), 0);
}

// The database refuses to store the number, for a cause of this side: read-only, or a full disk
// that refuses the configuration file's kept number too. Catches the failure told as the server's
// (with its "contact the assistance" and, at the chooser, a second box blaming the server), and a
// kept number lost or said kept when the configuration file refused it: one box says the database
// refused the write, why, and what became of the number, which stays kept when it was.
TEST_F(FrmnRegTest, ANumberTheDatabaseRefusesIsToldAsThisSidesFailure)
{
    const QString rifiuto =
        QStringLiteral("Impossibile registrare il numero della nuova proposta: il database ha rifiutato la scrittura.\r\n");
    const struct {
        const char* name;
        qint32 giaRiservato;   // a number kept from an earlier grant, else 0: the server grants 5001
        bool discoPieno;       // every file refuses to grow (the configuration file too), else read-only
        const char* motivo;    // the database's reason, on the box's second line
        qint32 numero;
        qint32 riservatoDopo;
    } casi[] = {
        {"a kept number, read-only", 7001, false, "Il database è di sola lettura", 7001, 7001},
        {"a granted number, read-only", 0, false, "Il database è di sola lettura", 5001, 5001},
        {"a granted number, a full disk", 0, true, "", 5001, 0},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.name);
        FrmnReg::DimenticaNumero(QStringLiteral("A"), 12, FrmnReg::NumeroRiservato(QStringLiteral("A"), 12));
        if (caso.giaRiservato != 0) {
            ASSERT_NE(Impostazioni::NumeroRiservato.scrivi(QStringLiteral("A"), 12, QString::number(caso.giaRiservato)), 0);
        }
        server.standIn().setNextNumber(5001);
        const qsizetype richieste = server.standIn().received().size();
        gNumDoma = 42;

        FrmnReg f(nullptr);
        ModalScript modals;
        ScriptedMessages boxes;
        std::optional<FileSizeLimit> limite;
        if (caso.giaRiservato == 0) {
            const ModalScript::Action email = answerEmailPrompt(QStringLiteral("utente@esempio.it"));
            modals.expect(QStringLiteral("frmMailAggInst"), [&limite, &caso, email](QDialog& d) {
                const int esito = email(d);
                if (caso.discoPieno)
                    limite.emplace(16);
                return esito;
            });
        }
        if (!caso.discoPieno)
            DE().CorsiDB.exec(QStringLiteral("PRAGMA query_only = 1"));
        else
            boxes.expect(QStringLiteral("Impossibile salvare le impostazioni nel file di configurazione "), Msg::Ok,
                         QStringLiteral("File di configurazione"));
        const QString esito = caso.riservatoDopo != 0
            ? FrmnReg::TestoRiservato(QStringLiteral("A"), 12, caso.numero)
            : QStringLiteral("Il numero %1 concesso dal server non è stato conservato: il file di configurazione non lo "
                             "ha accettato.")
                  .arg(caso.numero);
        boxes.expect(rifiuto + QString::fromUtf8(caso.motivo), Msg::Ok, QStringLiteral("QUORVA"),
                     Msg::Critical);
        f.CmdnReg_Click();
        limite.reset();
        DE().CorsiDB.exec(QStringLiteral("PRAGMA query_only = 0"));

        EXPECT_EQ(modals.pending(), 0);
        EXPECT_EQ(boxes.pending(), 0);
        ASSERT_FALSE(boxes.shown().isEmpty());
        const QString testo = boxes.shown().last().text;
        EXPECT_TRUE(testo.endsWith(QStringLiteral("\r\n") + esito)) << qPrintable(testo);
        EXPECT_FALSE(testo.contains(QStringLiteral("server ") + server.urlBase())) << qPrintable(testo);
        EXPECT_EQ(testo.count(QStringLiteral("\r\n")), 2) << qPrintable(testo);
        EXPECT_EQ(f.result(), QDialog::Rejected);
        EXPECT_TRUE(f.erroreLocale());
        EXPECT_FALSE(gNuovoNumeroOttenuto);
        EXPECT_EQ(gNumDoma, 42);
        EXPECT_EQ(domande(), 0);
        EXPECT_FALSE(DE().CorsiDB.inTransaction());
        EXPECT_EQ(server.standIn().received().size(), richieste + (caso.giaRiservato == 0 ? 1 : 0));
        EXPECT_EQ(FrmnReg::NumeroRiservato(QStringLiteral("A"), 12), caso.riservatoDopo);
        EXPECT_FALSE(platform::Busy::isSet());
    }
}

// Catches a request sent without a confirmed address, and "Annulla" leaving a number behind.
TEST_F(FrmnRegTest, DecliningTheAddressOrAnnullaSendsNothing)
{
    {
        FrmnReg f(nullptr);
        ModalScript modals;
        modals.expect(QStringLiteral("frmMailAggInst"), [](QDialog& d) {
            static_cast<frmMailAggInst&>(d).imgAnnulla_Click();
            return d.result();
        });
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("E' necessario specificare un indirizzo e-mail per procedere.\r\nSpecificarlo ora?"),
                     Msg::No, QStringLiteral("E-Mail"), Msg::YesNo + Msg::Information);
        boxes.expect(QStringLiteral("E' impossibile continuare.\r\nTrasmissione interrotta."), Msg::Ok,
                     QStringLiteral("ERRORE"));
        f.CmdnReg_Click();
        EXPECT_EQ(f.result(), QDialog::Rejected);
    }
    {
        gNuovoNumeroOttenuto = true;
        FrmnReg f(nullptr);
        ScriptedMessages boxes;
        QTest::mouseClick(f.Command2, Qt::LeftButton);
        EXPECT_EQ(f.result(), QDialog::Rejected);
        EXPECT_FALSE(gNuovoNumeroOttenuto);
    }
    EXPECT_TRUE(server.standIn().received().isEmpty());
    EXPECT_EQ(gNumDoma, 42);
}

// Another workstation's long write holds the database when the server has granted the number.
// Catches the wait spent under the busy pointer over a progress bar, both buttons disabled, and
// the number then lost: the window tells the wait in its own words, with the normal pointer and
// Annulla; once the file frees the number is stored, and Annulla keeps it for the operator and
// says so in one box. The number is kept from the grant until the chooser stores its application.
TEST_F(FrmnRegTest, AHeldDatabaseIsWaitedForInTheWindow)
{
    const struct {
        const char* name;
        bool rinuncia;   // the user presses Annulla; otherwise the other workstation lets the file go
    } casi[] = {{"the file frees", false}, {"Annulla", true}};
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.name);
        if (DE().CorsiDB.inTransaction())
            DE().CorsiDB.rollback();
        FrmnReg::DimenticaNumero(QStringLiteral("A"), 12, 5001);
        server.standIn().setNextNumber(5001);
        const qsizetype richieste = server.standIn().received().size();
        gNumDoma = 42;

        FrmnReg f(nullptr);
        f.show();
        ModalScript modals;
        modals.expect(QStringLiteral("frmMailAggInst"), answerEmailPrompt(QStringLiteral("utente@esempio.it")));
        ScriptedMessages boxes;
        ShortStoreWait breve(DE().CorsiDB);
        HoldAtStatement presa(DE().CorsiDB, gDatabase, HoldAtStatement::When::Next, QStringLiteral("BEGIN IMMEDIATE"));
        if (caso.rinuncia)
            boxes.expect(QStringLiteral("Impossibile registrare il numero della nuova proposta: il database è in uso da "
                                        "un'altra postazione.\r\nIl numero 5001 concesso dal server resta riservato "
                                        "all'operatore A 12 e sarà registrato al prossimo inserimento di una nuova "
                                        "domanda per questo operatore su questa postazione."),
                         Msg::Ok, QStringLiteral("QUORVA"))
                .whenShown([&presa] { presa.release(); });
        WhenNumberWaitShown attesa(f, [&](FrmnReg& w) {
            if (caso.rinuncia)
                QTest::mouseClick(w.Command2, Qt::LeftButton);
            else
                presa.release();
        });
        f.CmdnReg_Click();

        EXPECT_TRUE(presa.taken() && presa.error().isEmpty()) << qPrintable(presa.error());
        ASSERT_TRUE(attesa.shown());
        EXPECT_TRUE(attesa.text().startsWith(QStringLiteral("Il database è in uso da un'altra postazione: attesa che si "
                                                            "liberi per registrare la nuova domanda con il numero 5001")))
            << qPrintable(attesa.text());
        EXPECT_TRUE(attesa.text().contains(QStringLiteral("Premere Annulla per rinunciare. Il numero 5001 concesso dal "
                                                          "server resta riservato all'operatore A 12")))
            << qPrintable(attesa.text());
        EXPECT_FALSE(attesa.busyPointerOver());
        EXPECT_FALSE(attesa.okEnabled());
        EXPECT_FALSE(attesa.otherWordsShown());
        EXPECT_EQ(boxes.pending(), 0);
        EXPECT_EQ(server.standIn().received().size(), richieste + 1);
        EXPECT_EQ(FrmnReg::NumeroRiservato(QStringLiteral("A"), 12), 5001);
        EXPECT_FALSE(platform::Busy::isSet());
        if (caso.rinuncia) {
            EXPECT_EQ(f.result(), QDialog::Rejected);
            EXPECT_FALSE(gNuovoNumeroOttenuto);
            EXPECT_TRUE(f.erroreLocale());
            EXPECT_EQ(gNumDoma, 42);
            EXPECT_EQ(domande(), 0);
            EXPECT_FALSE(DE().CorsiDB.inTransaction());
        } else {
            EXPECT_EQ(f.result(), QDialog::Accepted);
            EXPECT_TRUE(gNuovoNumeroOttenuto);
            EXPECT_EQ(gNumDoma, 5001);
            EXPECT_TRUE(DE().CorsiDB.inTransaction());
            EXPECT_EQ(AmbienteDomande::righe(QStringLiteral("SELECT NumDoma, GrupOpe, Operatore, PROV FROM Domande")),
                      QStringList{QStringLiteral("5001|A|12|001")});
        }
    }
}

// A number the server granted for operator A 12 is kept (the database was held, the application
// was not completed). Catches a kept number asked of the server again, lost, or stored for another
// operator: another operator's new application asks the server for its own, and A 12's next one
// stores the kept number without a request (no e-mail prompt), the window saying so beforehand.
TEST_F(FrmnRegTest, AKeptNumberIsTakenByItsOperatorsNextApplicationOnly)
{
    ASSERT_NE(Impostazioni::NumeroRiservato.scrivi(QStringLiteral("A"), 12, QStringLiteral("7001")), 0);
    {
        gOperatore = QStringLiteral("20");
        FrmnReg f(nullptr);
        EXPECT_EQ(f.Label1->text(), QStringLiteral("La procedura si connetterà ora ad Internet"));
        ModalScript modals;
        modals.expect(QStringLiteral("frmMailAggInst"), answerEmailPrompt(QStringLiteral("utente@esempio.it")));
        ScriptedMessages boxes;
        f.CmdnReg_Click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(gNumDoma, 5001);
        EXPECT_EQ(server.standIn().received().size(), 1);
        DE().CorsiDB.rollback();
    }
    gOperatore = QStringLiteral("12");
    FrmnReg f(nullptr);
    EXPECT_EQ(f.Label1->text(), QStringLiteral("Numero della nuova domanda già concesso dal server: 7001"));
    EXPECT_TRUE(f.Label2->text().contains(QStringLiteral("senza connettersi ad Internet")));
    ModalScript modals;   // no e-mail prompt
    ScriptedMessages boxes;
    f.CmdnReg_Click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_TRUE(gNuovoNumeroOttenuto);
    EXPECT_EQ(gNumDoma, 7001);
    EXPECT_EQ(server.standIn().received().size(), 1);
    EXPECT_EQ(AmbienteDomande::righe(QStringLiteral("SELECT NumDoma, GrupOpe, Operatore FROM Domande")),
              QStringList{QStringLiteral("7001|A|12")});
}

// Catches a kept number that an application already holds (stored before the number could be
// forgotten) stored twice or ending the attempt: it is forgotten, and the server is asked for a
// new number, the window's words back to the connection's while the e-mail prompt asks.
TEST_F(FrmnRegTest, AKeptNumberAlreadyStoredIsForgotten)
{
    AmbienteDomande::domanda(7001, QStringLiteral("A"), 12, QStringLiteral("001"), 1);
    ASSERT_NE(Impostazioni::NumeroRiservato.scrivi(QStringLiteral("A"), 12, QStringLiteral("7001")), 0);
    FrmnReg f(nullptr);
    ModalScript modals;
    const ModalScript::Action email = answerEmailPrompt(QStringLiteral("utente@esempio.it"));
    QString parole;
    modals.expect(QStringLiteral("frmMailAggInst"), [&](QDialog& d) {
        parole = f.Label1->text();
        return email(d);
    });
    ScriptedMessages boxes;   // no box
    f.CmdnReg_Click();
    EXPECT_EQ(parole, QStringLiteral("La procedura si connetterà ora ad Internet"));
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(gNumDoma, 5001);
    EXPECT_EQ(server.standIn().received().size(), 1);
    EXPECT_EQ(AmbienteDomande::righe(QStringLiteral("SELECT NumDoma FROM Domande ORDER BY NumDoma")),
              (QStringList{QStringLiteral("5001"), QStringLiteral("7001")}));
    EXPECT_EQ(FrmnReg::NumeroRiservato(QStringLiteral("A"), 12), 5001);
}

} // namespace
