// The sending sequence: "Invio domanda" and the window of the final steps (final print, printed
// mark, saved copy, upload window), on the small application of DomandaCampione against the
// stand-in server.

#include "transmission/Invia.h"
#include "transmission/Trasmis.h"

#include "core/ClientServizio.h"
#include "core/DataEnvironment.h"
#include "core/DomandaSelezionata.h"
#include "core/Globali.h"
#include "core/Impostazioni.h"
#include "main/PannelliAttesa.h"
#include "core/frmMailAggInst.h"
#include "platform/Clock.h"
#include "platform/Cp1252.h"
#include "platform/MessageBox.h"
#include "printing/ControllaDatiDomanda.h"
#include "printing/StBozza.h"
#include "printing/ViewStam.h"

#include "DomandaCampione.h"
#include "printing/ConvertitoreFinto.h"
#include "support/EmailPrompt.h"
#include "support/FileLimits.h"
#include "support/KeyboardUser.h"
#include "support/ModalScript.h"
#include "support/RecordingPrinter.h"
#include "support/ScriptedMessages.h"
#include "support/StandInServer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace Msg = platform::Msg;

namespace {

const QString NomeFile = DomandaCampione::NomeFileAtteso();
const QString Indirizzo = QStringLiteral("mario.rossi@formazione.example");

class TrasmisTest : public ::testing::Test {
protected:
    TrasmisTest() : amb(server.iniText())
    {
        gCredenziali = StandInServer::credential();
        gServerBase = server.urlBase();
        gDenominazioneOp = QStringLiteral("Società Formazione Città S.r.l.");
        platform::Clock::setTodayForTests(QDate(2024, 3, 5));
        segnaStampata(false);
        amb.folder.copyPrintTemplates();
        platform::Office::setSessionPrinter(QString());
        platform::Office::setDriverInterpreter(convertitoreFinto(convertitore, false));
    }
    ~TrasmisTest() override { platform::Clock::setTodayForTests(QDate()); }

    // The final print through the print dialogs, confirmed (no copy) or cancelled; the print run
    // runs with a stand-in converter and printer. Notes the preset the dialog finds.
    void stampa(ModalScript& modals, ScriptedMessages& boxes, bool conferma)
    {
        modals.expect(QStringLiteral("StBozza"), [this, conferma](QDialog& d) {
            auto& dialogo = static_cast<StBozza&>(d);
            presetVisto = gStampaDefinitiva;
            titoloVisto = dialogo.windowTitle();
            (conferma ? dialogo.cmdSt : dialogo.cmdAnnSt)->click();
            return d.result();
        });
        if (conferma) {
            boxes.expect(QStringLiteral("Effettuare anche la stampa della COPIA?"), Msg::No, QStringLiteral("Info"));
            modals.expect(QStringLiteral("ViewStam"), [this](QDialog& d) {
                tipiVisti << gTipoStampa;
                // The sample's courses leave fields empty that the course sheets report as the
                // steps' own errors: not what these tests are about.
                const platform::MessageBox::Handler script = platform::MessageBox::handler();
                platform::MessageBox::setHandler([script](const QString& testo, int tasti, const QString& titolo) {
                    return titolo == QLatin1String("Errore in fase di stampa") ? int(Msg::Ok) : script(testo, tasti, titolo);
                });
                static_cast<ViewStam&>(d).Form_Activate();
                platform::MessageBox::setHandler(script);
                return d.result();
            });
        }
    }

    static void segnaStampata(bool stampata)
    {
        DomandaCampione::esegui(QStringLiteral("UPDATE Domande SET DomandaStampata = ? WHERE NumDoma = 812"),
                                {stampata ? 1 : 0});
        gDomandaStampata = stampata;
    }
    static qint64 stampataNelDb()
    {
        return DE().CorsiDB.scalar(QStringLiteral("SELECT DomandaStampata FROM Domande WHERE NumDoma = 812")).toLongLong();
    }
    QString copia() const { return QStringLiteral("TrasmissioniQUORVA/") + NomeFile; }

    // The state the buttons show: save, print, send, exit, help enabled; the exit label.
    static QString stato(const Trasmis& t)
    {
        QString s;
        for (const QPushButton* b : {t.cmdSalva, t.cmdStampa, t.cmdSend, t.cmdEsci, t.cmdAiuto})
            s += b->isEnabled() ? u'1' : u'0';
        return s + u' ' + t.lblEsci->text();
    }

    StandInServer server;
    DomandaCampione amb;
    ConvertitoreReale rimetti;
    QTemporaryDir convertitore;
    RecordingPrinter stampante;
    bool presetVisto = false;
    QString titoloVisto;
    QStringList tipiVisti;
};

} // namespace

// Catches saving or sending offered for an application that is not printed (or has no row), or
// refused for a printed one; and the exit label of the wrong state.
TEST_F(TrasmisTest, ButtonsFollowThePrintedMarkAtOpening)
{
    {
        Trasmis t(nullptr);
        EXPECT_EQ(stato(t), QStringLiteral("01011 Annulla Invio Proposta"));
        EXPECT_EQ(t.frmOperPres->lblProposta->text(), QStringLiteral("812"));
        EXPECT_EQ(t.frmOperPres->lblOpePres->text(), QStringLiteral("57"));
    }
    segnaStampata(true);
    {
        Trasmis t(nullptr);
        EXPECT_EQ(stato(t), QStringLiteral("11111 Esci"));
    }
    gNumDoma = 999;   // no row: read as not printed
    Trasmis t(nullptr);
    EXPECT_EQ(stato(t), QStringLiteral("01011 Annulla Invio Proposta"));
}

// Catches a confirmed final print that does not mark the application (row and context) or leaves
// saving and sending closed; a cancelled one that marks it; a reprint that goes through the mark
// again.
TEST_F(TrasmisTest, ConfirmedFinalPrintMarksTheApplication)
{
    Trasmis t(nullptr);
    {
        ModalScript modals;
        ScriptedMessages boxes;
        stampa(modals, boxes, false);
        t.cmdStampa->click();
    }
    EXPECT_EQ(titoloVisto, QStringLiteral("Stampa Originale, Copia"));
    EXPECT_FALSE(presetVisto);
    EXPECT_EQ(stampataNelDb(), 0);
    EXPECT_FALSE(gDomandaStampata);
    EXPECT_EQ(stato(t), QStringLiteral("01011 Annulla Invio Proposta"));

    {
        ModalScript modals;
        ScriptedMessages boxes;
        stampa(modals, boxes, true);
        t.cmdStampa->click();
    }
    EXPECT_EQ(tipiVisti, QStringList{QStringLiteral("ORIGINALE")});
    EXPECT_EQ(stampataNelDb(), 1);
    EXPECT_TRUE(gDomandaStampata);
    EXPECT_EQ(stato(t), QStringLiteral("11111 Esci"));

    // A reprint: the dialog is preset to printed and nothing else changes, even when cancelled.
    ModalScript modals;
    ScriptedMessages boxes;
    stampa(modals, boxes, false);
    t.cmdStampa->click();
    EXPECT_TRUE(presetVisto);
    EXPECT_EQ(stampataNelDb(), 1);
    EXPECT_EQ(stato(t), QStringLiteral("11111 Esci"));
}

// Catches an application marked printed in final form (read-only from then on, sending open) after
// a print that produced nothing: the converter missing, every job refused by the printer. The
// message says so.
TEST_F(TrasmisTest, FinalPrintThatFailsLeavesADraft)
{
    for (const bool convertitoreMancante : {true, false}) {
        SCOPED_TRACE(convertitoreMancante ? "converter missing" : "printer refuses");
        platform::Office::setConverterProgram(convertitoreMancante ? QStringLiteral("/no/such/soffice")
                                                                   : QStringLiteral("soffice"));
        stampante.fail(!convertitoreMancante);
        Trasmis t(nullptr);
        ModalScript modals;
        ScriptedMessages boxes;
        stampa(modals, boxes, true);
        boxes.expect(convertitoreMancante ? QStringLiteral("libreoffice-writer-nogui") : QStringLiteral("Controllare la stampante."),
                     Msg::Ok, QStringLiteral("Errore di stampa"), Msg::Exclamation);
        t.cmdStampa->click();
        ASSERT_EQ(boxes.shown().size(), 2);
        EXPECT_TRUE(boxes.shown()[1].text.endsWith(
            QStringLiteral("Nessuna sezione è stata inviata alla stampante.\r\n\r\nLa stampa definitiva non è stata "
                           "registrata: la domanda resta modificabile.")))
            << boxes.shown()[1].text.toStdString();
        EXPECT_EQ(stampataNelDb(), 0);
        EXPECT_FALSE(gDomandaStampata);
        EXPECT_EQ(stato(t), QStringLiteral("01011 Annulla Invio Proposta"));
        EXPECT_TRUE(stampante.jobs().isEmpty());
    }
}

// Catches a mark reported as set when it was not stored (the row has gone meanwhile).
TEST_F(TrasmisTest, MarkNotStoredIsNotReportedAsSet)
{
    Trasmis t(nullptr);
    DomandaCampione::esegui(QStringLiteral("UPDATE Domande SET NumDoma = 813 WHERE NumDoma = 812"));
    ModalScript modals;
    ScriptedMessages boxes;
    stampa(modals, boxes, true);
    boxes.expect(QStringLiteral("ANOMALIA: domanda 812 non trovata"), Msg::Ok, QStringLiteral("Stampa Definitivo"),
                 Msg::Critical);
    t.cmdStampa->click();
    EXPECT_FALSE(gDomandaStampata);
    EXPECT_EQ(stato(t), QStringLiteral("01011 Annulla Invio Proposta"));
}

// Catches a save that skips the e-mail prompt, asks the server when the user declined, writes a
// copy that differs from the transmission file, removes the file, or does not create the folder.
TEST_F(TrasmisTest, SaveWithoutCheckCopiesTheFile)
{
    ScopedUmask umask(022);
    segnaStampata(true);
    Trasmis t(nullptr);
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("E' possibile controllare se questa versione dell'applicativo è aggiornata e quindi "
                                "abilitata alla trasmissione.\r\nQualunque sia l'esito del controllo, sarà comunque "
                                "possibile effettuare la copia dei dati.\r\nE' necessario che sia attiva la "
                                "connessione ad Internet. Procedere?"),
                 Msg::No, QStringLiteral("Controllo Versione"), Msg::YesNo + Msg::Information);
    boxes.expect(QStringLiteral("\r\nIl file ") + NomeFile + QStringLiteral("\r\nè stato salvato nella cartella\r\n")
                     + gPercorsoApp + QStringLiteral("TrasmissioniQUORVA"),
                 Msg::Ok, QStringLiteral("Copia dei dati effettuata."), Msg::Information);
    ModalScript modals;
    modals.expect(QStringLiteral("frmMailAggInst"), answerEmailPrompt(Indirizzo));
    ASSERT_FALSE(QDir(amb.folder.file(QStringLiteral("TrasmissioniQUORVA"))).exists());
    t.cmdSalva->click();

    EXPECT_EQ(amb.folder.readFile(copia()), DomandaCampione::FileAtteso());
    EXPECT_EQ(amb.folder.readFile(NomeFile), DomandaCampione::FileAtteso());
    // The application's data are the user's alone.
    EXPECT_EQ(fileMode(amb.folder.file(copia())), 0600);
    EXPECT_EQ(fileMode(amb.folder.file(NomeFile)), 0600);
    EXPECT_TRUE(server.standIn().received().isEmpty());
    EXPECT_EQ(Impostazioni::EMail.leggi(), Indirizzo);
}

// Catches an address stored by an earlier version with a character that the transmission file
// cannot carry: the prompt of the saved copy came filled with it, its confirmation took it, and
// records Z and A carried "operator?e@...". The prompt tells it naming the field and refuses it in
// words; the address typed in its place is the one the file carries, with no '?' anywhere.
TEST_F(TrasmisTest, AStoredAddressTheFileCannotCarryNeverReachesTheCopy)
{
    const QString memorizzato = QStringLiteral("operator\u03A9e@formazione.example");
    Impostazioni::EMail.scrivi(memorizzato);
    segnaStampata(true);
    Trasmis t(nullptr);
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("E' possibile controllare"), Msg::No);
    boxes.expect(QStringLiteral("L'indirizzo e-mail contiene il carattere \"\u03A9\", che il file di trasmissione non "
                                "può contenere."),
                 Msg::Ok, QStringLiteral("Indirizzo e-mail"), Msg::Information);
    boxes.expect(QStringLiteral("è stato salvato nella cartella"), Msg::Ok);
    ModalScript modals;
    modals.expect(QStringLiteral("frmMailAggInst"), [&](QDialog& d) {
        auto& prompt = static_cast<frmMailAggInst&>(d);
        QApplication::processEvents();
        EXPECT_EQ(prompt.txtEMail->text(), memorizzato);
        EXPECT_EQ(takeWordShown(), QStringLiteral("Il campo Indirizzo e-mail contiene il carattere \"\u03A9\", che non "
                                                  "è ammesso nei dati della domanda: correggerlo."));
        prompt.imgConferma->click();
        EXPECT_TRUE(prompt.isVisible()) << "the confirmation took the address";
        EXPECT_EQ(Impostazioni::EMail.leggi(), memorizzato);
        prompt.txtEMail->setFocus();
        QTest::keyClick(prompt.txtEMail, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(prompt.txtEMail, QStringLiteral("operatore@formazione.example"));
        prompt.imgConferma->click();
        return d.result();
    });
    t.cmdSalva->click();

    QByteArray atteso = DomandaCampione::FileAtteso();
    atteso.replace("mario.rossi@formazione.example", "operatore@formazione.example");
    EXPECT_EQ(amb.folder.readFile(copia()), atteso);
    EXPECT_EQ(amb.folder.readFile(NomeFile), atteso);
    EXPECT_FALSE(atteso.contains('?'));
    EXPECT_EQ(Impostazioni::EMail.leggi(), QStringLiteral("operatore@formazione.example"));
}

// An application printed by an earlier version with "Łódź Consulting" as a partner's name and
// "BANCA ALPINA Ω" as the account holder. Catches the copy stopped for ever at "ANOMALIA ...
// Impossibile continuare" (no window can correct the fields any more): one box tells both fields
// and the copy is made, the application in it with one '?' for each such character.
TEST_F(TrasmisTest, APrintedApplicationWithCharactersWithoutACodeIsCopiedAsPrinted)
{
    DomandaCampione::caratteriSenzaCodice();
    segnaStampata(true);
    Trasmis t(nullptr);
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("E' possibile controllare"), Msg::No);
    boxes.expect(DomandaCampione::AvvisoSostituti(), Msg::Ok, QStringLiteral("File di trasmissione"), Msg::Information);
    boxes.expect(QStringLiteral("è stato salvato nella cartella"), Msg::Ok, QStringLiteral("Copia dei dati effettuata."));
    ModalScript modals;
    modals.expect(QStringLiteral("frmMailAggInst"), answerEmailPrompt(Indirizzo));
    t.cmdSalva->click();
    EXPECT_EQ(boxes.shown().size(), 3);
    EXPECT_EQ(amb.folder.readFile(copia()), DomandaCampione::FileConSostituti());
    EXPECT_EQ(amb.folder.readFile(NomeFile), DomandaCampione::FileConSostituti());
}

// Catches an existing copy replaced without consent, or kept when the user agrees.
TEST_F(TrasmisTest, SecondSaveAsksBeforeOverwriting)
{
    segnaStampata(true);
    Impostazioni::EMail.scrivi(Indirizzo);
    amb.folder.writeFile(copia(), "copia precedente");
    Trasmis t(nullptr);
    const QString domanda = QStringLiteral("Nella cartella \r\n") + gPercorsoApp
        + QStringLiteral("TrasmissioniQUORVA\r\nE' già presente un file \r\n") + NomeFile
        + QStringLiteral("\r\nSovrascriverlo?");
    for (const int risposta : {int(Msg::No), int(Msg::Yes)}) {
        SCOPED_TRACE(risposta == Msg::Yes ? "overwrite: Yes" : "overwrite: No");
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("E' possibile controllare"), Msg::No);
        boxes.expect(domanda, risposta, QStringLiteral("File di trasmissione già esistente"), Msg::YesNo);
        if (risposta == Msg::Yes)
            boxes.expect(QStringLiteral("è stato salvato nella cartella"), Msg::Ok);
        ModalScript modals;
        modals.expect(QStringLiteral("frmMailAggInst"), answerEmailPrompt(Indirizzo));
        t.cmdSalva->click();
        EXPECT_EQ(amb.folder.readFile(copia()), risposta == Msg::Yes ? DomandaCampione::FileAtteso() : QByteArray("copia precedente"));
        EXPECT_EQ(amb.folder.readFile(NomeFile), DomandaCampione::FileAtteso());
    }
}

struct CasoControllo {
    const char* nome;
    const char* risposta;        // the server's version reply
    int continuare;              // answer to "Continuare l'operazione di copia...", 0 when not asked
    bool copia;
};
void PrintTo(const CasoControllo& c, std::ostream* os) { *os << c.nome; }

class SalvaConControlloTest : public TrasmisTest, public ::testing::WithParamInterface<CasoControllo> {};

// Catches a copy that waits on the check's outcome instead of the user's choice, or made after
// the user declined.
TEST_P(SalvaConControlloTest, TheUserDecidesOnAFailedCheck)
{
    const CasoControllo& c = GetParam();
    segnaStampata(true);
    server.standIn().setVersionReply(QString::fromLatin1(c.risposta));
    Trasmis t(nullptr);
    ScriptedMessages boxes;
    ModalScript modals;
    boxes.expect(QStringLiteral("E' possibile controllare"), Msg::Yes);
    if (c.continuare == 0) {
        boxes.expect(QStringLiteral("La presente versione dell'applicativo è abilitata alla trasmissione."), Msg::Ok,
                     QStringLiteral("Controllo Versione"), Msg::Information);
    } else {
        boxes.expect(QStringLiteral("non è autorizzata a trasmettere"), Msg::Ok);
        boxes.expect(QStringLiteral("La presente versione dell'applicativo non è abilitata alla trasmissione. "
                                    "Scaricare ed installare il più presto possibile la versione più recente. "
                                    "Continuare l'operazione di copia su dischetto?"),
                     c.continuare, QStringLiteral("Controllo Versione"), Msg::YesNo + Msg::Critical);
    }
    if (c.copia) {
        modals.expect(QStringLiteral("frmMailAggInst"), answerEmailPrompt(Indirizzo));
        boxes.expect(QStringLiteral("è stato salvato nella cartella"), Msg::Ok);
    }
    t.cmdSalva->click();
    EXPECT_EQ(server.standIn().received().size(), 1);
    EXPECT_EQ(QFile::exists(amb.folder.file(copia())), c.copia);
}

INSTANTIATE_TEST_SUITE_P(Controllo, SalvaConControlloTest,
                         ::testing::Values(CasoControllo{"enabled", "1.0.0#1.0.0###", 0, true},
                                           // No version and no flag named: nothing restricts it.
                                           CasoControllo{"empty reply", "", 0, true},
                                           CasoControllo{"blank reply", "\r\n", 0, true},
                                           CasoControllo{"refused, go on", "9.0.0#9.0.1###", Msg::Yes, true},
                                           CasoControllo{"refused, stop", "9.0.0#9.0.1###", Msg::No, false}),
                         [](const auto& info) {
                             std::string n = info.param.nome;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

// Catches a save that goes on without an address (prompt cancelled).
TEST_F(TrasmisTest, CancelledPromptStopsTheSave)
{
    segnaStampata(true);
    Trasmis t(nullptr);
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("E' possibile controllare"), Msg::No);
    boxes.expect(QStringLiteral("E' necessario specificare un indirizzo di posta\r\nelettronica per poter procedere "
                                "al salvataggio dei dati."),
                 Msg::Ok, QStringLiteral("Salvataggio dati"), Msg::Exclamation);
    ModalScript modals;
    modals.expect(QStringLiteral("frmMailAggInst"), ModalScript::reject);
    t.cmdSalva->click();
    EXPECT_FALSE(QFile::exists(amb.folder.file(NomeFile)));
    EXPECT_FALSE(QFile::exists(amb.folder.file(copia())));
}

// Catches a failing file step of the save swallowed or left with the window open: the error box,
// and the window closes.
TEST_F(TrasmisTest, FailingCopyShowsTheErrorAndCloses)
{
    segnaStampata(true);
    Impostazioni::EMail.scrivi(Indirizzo);
    amb.folder.writeFile(QStringLiteral("TrasmissioniQUORVA"), "un file al posto della cartella");
    Trasmis t(nullptr);
    QSignalSpy chiusa(&t, &QDialog::finished);
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("E' possibile controllare"), Msg::No);
    boxes.expect(QStringLiteral("Errore 76\r\nImpossibile trovare il percorso: "), Msg::Ok, QStringLiteral("Errore"),
                 Msg::Exclamation);
    ModalScript modals;
    modals.expect(QStringLiteral("frmMailAggInst"), answerEmailPrompt(Indirizzo));
    t.cmdSalva->click();
    EXPECT_EQ(chiusa.count(), 1);
}

// Catches a version check that cannot be left while it waits, or a save that goes on after the
// user has left.
TEST_F(TrasmisTest, LeavingWhileTheCheckWaitsStopsIt)
{
    segnaStampata(true);
    server.standIn().setMode(servizi::Mode::Slow);
    server.standIn().setDelay(10000);
    Trasmis t(nullptr);
    QSignalSpy chiusa(&t, &QDialog::finished);
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("E' possibile controllare"), Msg::Yes);
    QTimer::singleShot(200, &t, [&t] { t.cmdEsci->click(); });
    QElapsedTimer tempo;
    tempo.start();
    t.cmdSalva->click();
    EXPECT_LT(tempo.elapsed(), 8000);
    EXPECT_EQ(chiusa.count(), 1);
    EXPECT_FALSE(QFile::exists(amb.folder.file(NomeFile)));
}

// Catches the upload window opened without the connection reminder, or opened on Cancel.
TEST_F(TrasmisTest, SendAsksForTheConnectionFirst)
{
    segnaStampata(true);
    Trasmis t(nullptr);
    const QString promemoria = QStringLiteral("Attivazione collegamento con Internet\r\nProcedere solo dopo aver aperto "
                                              "la connessione \r\ncon il vostro Provider");
    {
        ScriptedMessages boxes;
        boxes.expect(promemoria, Msg::Cancel, QStringLiteral("Trasmissione dati"), Msg::OkCancel + Msg::Information);
        ModalScript nessuna;
        t.cmdSend->click();
    }
    ScriptedMessages boxes;
    boxes.expect(promemoria, Msg::Ok);
    ModalScript modals;
    modals.expect(QStringLiteral("frmInet"), [](QDialog& d) {
        static_cast<platform::ExitOnlyDialog&>(d).findChild<QPushButton*>(QStringLiteral("Cmd_Esci"))->click();
        return d.result();
    });
    QSignalSpy chiusa(&t, &QDialog::finished);
    t.cmdSend->click();
    EXPECT_EQ(chiusa.count(), 0);   // it stays behind and after the upload window
}

// Catches a course with a Null amount that, once the application is printed and so no longer
// editable, can never be sent: it passes the check, is printed, and the file that reaches the
// stand-in holds an empty value in its place.
TEST_F(TrasmisTest, ACourseWithANullAmountIsPrintedAndSent)
{
    DomandaCampione::figureCoerenti();
    // No design costs: the split of 33.075,00 at 90/0/10.
    DomandaCampione::esegui(QStringLiteral("UPDATE CorsiProp SET ParamProgettazione = NULL, Param70 = 29767.5, "
                                           "Param72 = 3307.5 WHERE NumDoma = 812 AND SedeInteressata = 1 AND "
                                           "Corso = '0002'"));
    // The sample's one character without a Windows-1252 code, which the check refuses.
    DomandaCampione::esegui(QStringLiteral("UPDATE CorsiProp SET DesQualif = 'Corso di lingua tedesca' WHERE "
                                           "NumDoma = 812 AND SedeInteressata = 1001"));
    Impostazioni::EMail.scrivi(Indirizzo);
    {
        PannelloAttesa attesa(nullptr);
        ScriptedMessages nessuno;
        ASSERT_TRUE(ControllaDatiDomanda(attesa));
    }
    Trasmis t(nullptr);
    {
        ModalScript modals;
        ScriptedMessages boxes;
        stampa(modals, boxes, true);
        t.cmdStampa->click();
    }
    ASSERT_TRUE(gDomandaStampata);
    ASSERT_EQ(stato(t), QStringLiteral("11111 Esci"));

    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Attivazione collegamento con Internet"), Msg::Ok);
    boxes.expect(QStringLiteral("Trasmissione alla Regione completata con successo"), Msg::Ok,
                 QStringLiteral("TRASMISSIONE TERMINATA"), Msg::Information);
    ModalScript modals;
    modals.expect(QStringLiteral("frmInet"), [](QDialog& d) {
        d.findChild<QPushButton*>(QStringLiteral("Cmd_Send"))->click();
        return d.result();
    });
    t.cmdSend->click();

    const auto ricevuti = server.standIn().uploads();
    ASSERT_EQ(ricevuti.size(), 1);
    QStringList corso;
    for (const QByteArray& riga : ricevuti.first().lines.split('\n'))
        if (riga.startsWith("#E#") && riga.contains("#,#1#,##,#Addetto"))
            corso = platform::Cp1252::decode(riga.mid(1, riga.size() - 2)).split(QStringLiteral("#,#"));
    ASSERT_EQ(corso.size(), 43);
    EXPECT_EQ(corso.at(9), QStringLiteral("0002"));
    EXPECT_EQ(corso.at(29), QString()) << "the Null design amount";
    EXPECT_EQ(corso.at(30), QStringLiteral("29767.50")) << "the amount after it";
    EXPECT_FALSE(ricevuti.first().lines.contains("#-3.00#"));
}

// Catches "Invio domanda" closing without the final steps, or opening them on Annulla.
TEST_F(TrasmisTest, InviaLeadsIntoTheFinalSteps)
{
    {
        Invia i(nullptr);
        EXPECT_EQ(i.frmOperPres->lblDenOpePres->text(), gDenominazioneOp);
        QSignalSpy chiusa(&i, &QDialog::finished);
        ModalScript modals;
        modals.expect(QStringLiteral("Trasmis"), [](QDialog& d) {
            static_cast<Trasmis&>(d).cmdEsci->click();
            return d.result();
        });
        i.cmdConf->click();
        EXPECT_EQ(chiusa.count(), 1);
    }
    Invia i(nullptr);
    QSignalSpy chiusa(&i, &QDialog::finished);
    ModalScript nessuna;
    i.cmdAnnul->click();
    EXPECT_EQ(chiusa.count(), 1);
}
