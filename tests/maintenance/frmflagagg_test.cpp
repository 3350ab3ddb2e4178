#include "maintenance/frmFlagAgg.h"

#include "Ambiente.h"

#include "main/Main.h"
#include "core/AttesaBaseDati.h"
#include "main/PannelliAttesa.h"
#include "maintenance/FrmScaricoAziende.h"
#include "maintenance/frmConferma.h"
#include "maintenance/frmInstOper.h"
#include "support/BackgroundOpen.h"
#include "support/DatabaseWaitWindow.h"
#include "support/FixedReplyServer.h"
#include "support/HeldDatabase.h"
#include "support/HeldUntilWaitWindow.h"
#include "support/ModalScript.h"
#include "support/ScriptedMessages.h"
#include "support/StandInServer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>

#include <functional>
#include <optional>

namespace Msg = platform::Msg;

namespace {

QString ini(const StandInServer& server)
{
    return QStringLiteral("[Installazione]\nTipo=Multiutenza\nVersione=SERVER\nPROVIDER=QSQLITE\n[BaseDati]\n"
                          "Database=QUORVA.mdb\nNumDoma=0\n[Help]\nFILEHELP=aiuto.idx\n") +
           server.iniText();
}

class ComandoAggiornamentoTest : public ::testing::Test {
protected:
    ComandoAggiornamentoTest() : amb(ini(server))
    {
        gCredenziali = StandInServer::credential();
        gTipoInstallazione = QStringLiteral("Multiutenza");
        gNumDoma = 1;
        amb.folder.writeFile("aiuto.idx", "18000=aggiorna.html\r\n");
    }
    ~ComandoAggiornamentoTest() override
    {
        Main::rilascia();
        gTipoAggiornamento.clear();
        gParametriScarico.clear();
    }

    StandInServer server;
    AmbienteCaricamento amb;
};

void confermaAvvio(ScriptedMessages& boxes)
{
    boxes.expect("Attivazione collegamento con Internet.", Msg::Ok, QStringLiteral("Trasmissione dati"));
    boxes.expect("ATTENZIONE: prima di procedere assicurarsi che nessuna installazione CLIENT", Msg::Yes,
                 QStringLiteral("Aggiornamento Base Dati"));
}

// The company list filled with the companies given (group and code) and confirmed.
void elencoAziende(ModalScript& modals, const QList<std::pair<QString, QString>>& aziende)
{
    modals.expect("FrmScaricoAziende", [aziende](QDialog& d) {
        auto& f = static_cast<FrmScaricoAziende&>(d);
        for (const auto& [gruppo, codice] : aziende) {
            f.TxtGrup->setText(gruppo);
            f.TxtOper->setText(codice);
            f.CmdIns_Click();
        }
        f.CmdOk_Click();
        return d.result();
    });
}

// The kind chooser answered with the company download.
void sceltaAziende(ModalScript& modals)
{
    modals.expect("frmFlagAgg", [](QDialog& d) {
        auto& f = static_cast<frmFlagAgg&>(d);
        f.optAziende->setChecked(true);
        f.cmdOK_Click();
        return d.result();
    });
}

} // namespace

// Catches a company download that does not reach the Operatori table, drops the companies'
// components that the reply carries, misses a company not returned, ends without telling the user
// its outcome, leaves the wait pointer set, or leaves the database exclusive afterwards.
TEST_F(ComandoAggiornamentoTest, CompanyDownloadEndToEnd)
{
    Main& main = Main::istanza();
    ScriptedMessages boxes;
    confermaAvvio(boxes);
    boxes.expect("E' stato creato un file di log con nome: ", Msg::Ok, QStringLiteral("SCARICO AZIENDE"));
    boxes.expect("Scarico aziende completato: 2 aziende scaricate e caricate nella base dati.", Msg::Ok,
                 QStringLiteral("Scarico Aziende"), Msg::Information);
    ModalScript modals;
    sceltaAziende(modals);
    elencoAziende(modals, {{"A", "12"}, {"A", "20"}, {"C", "4242"}});   // C 4242 is not in the registry
    modals.expect("TextViewer", [](QDialog& d) {
        d.accept();
        return 1;
    });
    cmdAggInst(main);

    EXPECT_EQ(AmbienteCaricamento::righe("SELECT GrupOpe, Operatore FROM Operatori ORDER BY Operatore"),
              (QStringList{"A|12", "A|20"}));
    EXPECT_EQ(AmbienteCaricamento::righe("SELECT DISTINCT GrupOpe, Operatore FROM Componenti ORDER BY Operatore"),
              (QStringList{"A|12", "A|20"}));
    EXPECT_TRUE(amb.folder.readFile("Scarico.log").contains("Azienda: C      -  4242"));
    EXPECT_TRUE(QFile::exists(amb.folder.file("Car/Componenti.txt")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(QFile::exists(amb.folder.file("Aggiorna.tab")));
    EXPECT_FALSE(QFile::exists(amb.folder.file("$tmpFiles.tx1")));
    EXPECT_TRUE(DE().CorsiDB.isOpen());
    EXPECT_EQ(DE().CorsiDB.mode(), platform::Database::Mode::Shared);
    EXPECT_FALSE(main.pnlAttesa->isVisible());
}

// Catches a companies download that applied registry files it did not bring: those that an update
// left in the program folder when it did not start, or was killed, were loaded into the registry
// with only "Scarico aziende completato..." to tell. The download loads its companies, and the
// registry files it did not bring go to BAD as they were, the registry untouched.
TEST_F(ComandoAggiornamentoTest, CompanyDownloadSetsAsideRegistryFilesItDidNotBring)
{
    const QDir registro(QStringLiteral(QUORVA_SOURCE_DIR "/resources/data/registro"));
    QMap<QString, QByteArray> lasciati;
    for (const char* nome : {"oper.tx1", "compo.tx1", "sediocc.tx1", "sediutil.tx1"}) {
        ASSERT_TRUE(QFile::copy(registro.filePath(nome), amb.folder.file(nome)));
        lasciati[QFileInfo(nome).completeBaseName()] = amb.folder.readFile(nome);
    }
    Main& main = Main::istanza();
    ScriptedMessages boxes;
    confermaAvvio(boxes);
    boxes.expect("E' stato creato un file di log con nome: ", Msg::Ok, QStringLiteral("SCARICO AZIENDE"));
    boxes.expect("Scarico aziende completato: 1 aziende scaricate e caricate nella base dati.", Msg::Ok,
                 QStringLiteral("Scarico Aziende"), Msg::Information);
    ModalScript modals;
    sceltaAziende(modals);
    elencoAziende(modals, {{"A", "12"}, {"C", "4242"}});
    modals.expect("TextViewer", [](QDialog& d) {
        d.accept();
        return 1;
    });
    cmdAggInst(main);

    EXPECT_EQ(AmbienteCaricamento::righe("SELECT GrupOpe, Operatore FROM Operatori ORDER BY Operatore"),
              (QStringList{"A|12"}));
    EXPECT_EQ(AmbienteCaricamento::conta("CorsiOper"), 0) << "the registry files left behind were applied";
    EXPECT_FALSE(QDir(amb.folder.file("CAR")).exists());
    for (auto it = lasciati.cbegin(); it != lasciati.cend(); ++it) {
        EXPECT_FALSE(QFile::exists(amb.folder.file(it.key() + ".tx1"))) << it.key().toStdString();
        EXPECT_EQ(amb.folder.readFile("BAD/" + it.key() + ".car"), it.value()) << it.key().toStdString();
    }
}

// Catches a companies download whose update was refused before its load (at a CLIENT
// installation) leaving its files, and the flag file that asks for their load, in the program
// folder, with a box saying they stay there: the next start loaded them without a word. They go to
// BAD, the flag goes, nothing is loaded, and the closing box says where they are.
TEST_F(ComandoAggiornamentoTest, CompanyDownloadRefusedBeforeItsLoadSetsItsFilesAside)
{
    Main& main = Main::istanza();
    main.setWindowTitle(QStringLiteral("QUORVA ***CLIENT***"));
    ScriptedMessages boxes;
    confermaAvvio(boxes);
    boxes.expect("La funzione di Aggiornamento Base Dati è disponibile solo dalle installazioni di tipo SERVER.",
                 Msg::Ok, QStringLiteral("Funzione non disponibile"));
    boxes.expect("Scarico aziende non completato.\r\nI file scaricati OPERATORI.TXT, COMPONENTI.TXT non sono stati "
                 "caricati nella base dati: sono stati spostati nella cartella BAD del programma, dove nulla li carica.",
                 Msg::Ok, QStringLiteral("Scarico Aziende"), Msg::Critical);
    ModalScript modals;
    sceltaAziende(modals);
    elencoAziende(modals, {{"A", "12"}});
    cmdAggInst(main);

    EXPECT_EQ(AmbienteCaricamento::conta("Operatori"), 0);
    EXPECT_FALSE(QFile::exists(amb.folder.file("Aggiorna.tab")));
    EXPECT_FALSE(QFile::exists(amb.folder.file("OPERATORI.TXT")));
    EXPECT_FALSE(QFile::exists(amb.folder.file("COMPONENTI.TXT")));
    EXPECT_TRUE(amb.folder.readFile("BAD/OPERATORI.TXT").contains("#A#,#12#"));
    EXPECT_TRUE(QFile::exists(amb.folder.file("BAD/COMPONENTI.TXT")));
}

// Catches "Aggiorna base dati" under another program's write: it waited 5 s under the busy pointer,
// with a panel whose "Annulla..." did nothing, and then ended the program. The wait is told in
// words over the main window, and its Annulla gives the update up: one box says that the database
// is in use and that nothing was changed, and the program goes on, the database as it was and
// shared again, the panel hidden and the normal pointer back.
TEST_F(ComandoAggiornamentoTest, OperatorUpdateUnderAHeldDatabaseWaitsInWordsAndAnnullaGivesUp)
{
    Main& main = Main::istanza();
    const QString database = amb.folder.databasePath();
    HeldUntilWaitWindow altra(database, HeldUntilWaitWindow::Ending::GiveUp);
    ASSERT_TRUE(altra.held()) << altra.output().constData();
    const QByteArray prima = amb.folder.readFile("QUORVA.mdb");
    {
        ScriptedMessages boxes;
        confermaAvvio(boxes);
        // The other program's write ends as the user reads the box.
        boxes.expect("Errore -2147467259\r\nIl database è in uso da un'altra postazione: riprovare tra qualche istante."
                     "\r\n\r\nL'aggiornamento della base dati non è stato eseguito: la base dati non è stata modificata.",
                     Msg::Ok, QStringLiteral("Aggiornamento Base Dati"), Msg::Critical)
            .whenShown([&altra] { altra.release(); });
        ModalScript modals;
        modals.expect("frmFlagAgg", [](QDialog& d) {
            static_cast<frmFlagAgg&>(d).cmdOK_Click();
            return d.result();
        });
        cmdAggInst(main);
        EXPECT_EQ(boxes.shown().size(), 3);
    }
    altra.expectTold();
    EXPECT_TRUE(amb.folder.readFile("QUORVA.mdb") == prima);
    EXPECT_TRUE(DE().CorsiDB.isOpen());
    EXPECT_EQ(DE().CorsiDB.mode(), platform::Database::Mode::Shared);
    EXPECT_FALSE(main.pnlAttesa->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

namespace {

// The operator road chosen and A/12 downloaded, its e-mail confirmed.
void aggiornamentoDiA12(ModalScript& modals)
{
    modals.expect("frmFlagAgg", [](QDialog& d) {
        static_cast<frmFlagAgg&>(d).cmdOK_Click();
        return d.result();
    });
    modals.expect("frmInstOper", [](QDialog& d) {
        auto& f = static_cast<frmInstOper&>(d);
        f.TxtGrup->setText("A");
        f.TxtOper->setText("12");
        f.CmdIns_Click();
        f.cmdConferma_Click();
        return d.result();
    });
    modals.expect("frmConferma", [](QDialog& d) {
        auto& c = static_cast<frmConferma&>(d);
        c.txtEMail->setText("utente@esempio.it");
        c.cmdConferma_Click();
        return d.result();
    });
}

const QString kNonEseguito = QStringLiteral(
    "\r\n\r\nL'aggiornamento della base dati non è stato eseguito: la base dati non è stata modificata. I file "
    "scaricati sono stati spostati nella cartella BAD del programma: per aggiornare la base dati occorre scaricarli di "
    "nuovo.");

} // namespace

// Catches an update under another program's write transaction (its BEGIN IMMEDIATE): the exclusive
// open passed, and the update's own write lock failed 5 s later in the box "Errore imprevisto",
// outside any wait in words, leaving the downloaded files in the program folder (a later download
// applied them), the safety copy beside the database, and the panel "Aggiornamento base dati in
// corso" standing again after the box. The write lock is taken inside the wait in words: its
// Annulla, or the wait's end, is an update that did not start, told in one box (the copy gone, the
// downloads in BAD, the registry as it was, no panel during the box nor after it, the connection
// shared); let go while the window stands, the update runs. The reference tables' job that an
// aggiorna.tab asks for writes first, and is under the same wait: it met the other program's write
// after the connection's few seconds, with a box of its own, outside any wait in words.
TEST_F(ComandoAggiornamentoTest, OperatorUpdateUnderAnotherProgramsWriteWaitsInWords)
{
    amb.esegui("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, DenominazioneOp, DomandaStampata) VALUES "
               "(1, 'A', 12, 'Vecchio nome', 0)");
    Main& main = Main::istanza();
    const QString database = amb.folder.databasePath();
    enum class Fine { Annulla, Scaduta, Liberata };
    for (const Fine fine : {Fine::Annulla, Fine::Scaduta, Fine::Liberata}) {
        SCOPED_TRACE(fine == Fine::Annulla ? "Annulla" : fine == Fine::Scaduta ? "wait ran out" : "let go");
        QDir(amb.folder.file("BAD")).removeRecursively();
        amb.esegui("DELETE FROM Orari");
        amb.esegui("INSERT INTO Orari VALUES (1, 'vecchio')");
        amb.folder.writeFile("Orari.txt", "#1#,#nuovo#\r\n");
        amb.folder.writeFile("aggiorna.tab", "");
        std::optional<HeldUntilWaitWindow> finestra;
        std::optional<ShortCheckWait> breve;
        std::optional<HeldDatabase> tenuta;
        std::function<void()> lascia;
        if (fine == Fine::Scaduta) {
            breve.emplace();
            tenuta.emplace(database, HeldDatabase::Mode::Storing);
            ASSERT_TRUE(tenuta->held()) << tenuta->output().constData();
            lascia = [&tenuta] { tenuta->release(); };
        } else {
            finestra.emplace(database,
                             fine == Fine::Annulla ? HeldUntilWaitWindow::Ending::GiveUp
                                                   : HeldUntilWaitWindow::Ending::Release,
                             std::function<void(frmAttesaBaseDati&)>{}, HeldDatabase::Mode::Storing);
            ASSERT_TRUE(finestra->held()) << finestra->output().constData();
            lascia = [&finestra] { finestra->release(); };
        }
        {
            ScriptedMessages boxes;
            confermaAvvio(boxes);
            if (fine == Fine::Liberata) {
                boxes.expect("Aggiornamento Base Dati effettuato.", Msg::Ok, QStringLiteral("Aggiorna Base Dati"),
                             Msg::Information);
            } else {
                boxes.expect(kNonEseguito, Msg::Ok, QStringLiteral("Aggiornamento Base Dati"), Msg::Critical)
                    .whenShown([&main, &lascia] {
                        EXPECT_FALSE(main.pnlAttesa->isVisible()) << "the panel stood with the box";
                        lascia();
                    });
            }
            ModalScript modals;
            aggiornamentoDiA12(modals);
            cmdAggInst(main);
            ASSERT_EQ(boxes.shown().size(), 3);
            if (fine != Fine::Liberata) {
                EXPECT_TRUE(boxes.shown().last().text.startsWith(
                    "Errore -2147467259\r\nIl database è in uso da un'altra postazione: riprovare tra qualche istante."
                    "\r\n\r\n"))
                    << boxes.shown().last().text.toStdString();
            }
        }
        if (finestra)
            finestra->expectTold();
        EXPECT_FALSE(main.pnlAttesa->isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(QFileInfo::exists(database + "_BAK"));
        EXPECT_TRUE(QDir(amb.folder.path()).entryList({"*.tx1"}, QDir::Files).isEmpty())
            << "a later download would apply them";
        ASSERT_TRUE(DE().CorsiDB.isOpen());
        EXPECT_EQ(DE().CorsiDB.mode(), platform::Database::Mode::Shared);
        if (fine == Fine::Liberata) {
            EXPECT_EQ(AmbienteCaricamento::righe("SELECT DenominazioneOp FROM Domande"),
                      QStringList{"ASSOCIAZIONE FORMAZIONE LAVORO PIEMONTE"});
            EXPECT_EQ(AmbienteCaricamento::righe("SELECT * FROM Orari"), QStringList{"1|nuovo"});
            EXPECT_FALSE(QFileInfo::exists(amb.folder.file("aggiorna.tab")));
            continue;
        }
        EXPECT_EQ(AmbienteCaricamento::righe("SELECT * FROM Orari"), QStringList{"1|vecchio"});
        EXPECT_TRUE(QFileInfo::exists(amb.folder.file("aggiorna.tab"))) << "the job did not run: its next run loads it";
        EXPECT_EQ(QDir(amb.folder.file("BAD")).entryList(QDir::Files, QDir::Name),
                  (QStringList{"compo.car", "oper.car", "sediocc.car", "sediutil.car"}));
        EXPECT_FALSE(QDir(amb.folder.file("CAR")).exists());
        EXPECT_EQ(AmbienteCaricamento::righe("SELECT DenominazioneOp FROM Domande"), QStringList{"Vecchio nome"});
    }
}

// Catches an update whose safety copy's wait was given up while another program went on holding
// the database: the copy had closed the connection, which the end of the update opened again with
// another wait for the same program, whose Annulla led to a Retry box whose Annulla ended the
// program without a word. The connection stays open through the copy: after the copy's boxes the
// update ends with no other wait, and the program goes on with its connection, shared.
TEST_F(ComandoAggiornamentoTest, SafetyCopyGivenUpIsNotAskedAgain)
{
    Main& main = Main::istanza();
    const QString database = amb.folder.databasePath();
    std::optional<HeldDatabase> altra;
    GiveUpEveryDatabaseWait rinunce;
    // Another program takes the database as the safety copy opens it, and holds it until the
    // update is over.
    AtBackgroundOpen allaCopia(database, [&altra, &database] { altra.emplace(database); });
    {
        ScriptedMessages boxes;
        confermaAvvio(boxes);
        boxes.expect("Crea_DB_Backup - -2147467259 - Il database è in uso da un'altra postazione", Msg::Ok,
                     QStringLiteral("Installazione/Aggiornamento Base Dati"), Msg::Critical);
        boxes.expect("Copia di sicurezza della base dati non riuscita.", Msg::Ok, QStringLiteral("Aggiornamento Base Dati"),
                     Msg::Critical);
        ModalScript modals;
        aggiornamentoDiA12(modals);
        EXPECT_NO_THROW(cmdAggInst(main));
    }
    EXPECT_TRUE(allaCopia.ran());
    ASSERT_TRUE(altra.has_value());
    EXPECT_TRUE(altra->held()) << altra->output().constData();
    EXPECT_EQ(rinunce.count(), 1) << "the wait given up was asked again";
    altra.reset();
    EXPECT_FALSE(main.pnlAttesa->isVisible());
    EXPECT_FALSE(QFileInfo::exists(database + "_BAK"));
    ASSERT_TRUE(DE().CorsiDB.isOpen());
    EXPECT_EQ(DE().CorsiDB.mode(), platform::Database::Mode::Shared);
    EXPECT_EQ(AmbienteCaricamento::conta("CorsiOper"), 0);
}

// Catches the update's panel "Aggiornamento base dati in corso" coming back for good when the box
// of a failure that ended the update ("Errore imprevisto") went, as if the update went on: here
// the reply of a companies download cannot be saved in the program folder.
TEST_F(ComandoAggiornamentoTest, NoPanelComesBackAfterAFailureEndsTheUpdate)
{
    ASSERT_TRUE(QDir().mkpath(amb.folder.file("$tmpFiles.tx1/dentro")));
    Main& main = Main::istanza();
    {
        ScriptedMessages boxes;
        confermaAvvio(boxes);
        boxes.expect("", Msg::Ok, QStringLiteral("Errore imprevisto"), Msg::Critical).whenShown([&main] {
            EXPECT_FALSE(main.pnlAttesa->richiesto()) << "the box stood over a panel that said the update went on";
        });
        ModalScript modals;
        sceltaAziende(modals);
        elencoAziende(modals, {{"A", "12"}});
        cmdAggInst(main);
    }
    ChiudiFinestraAziende();
    EXPECT_FALSE(main.pnlAttesa->isVisible());
    EXPECT_FALSE(main.pnlAttesa->richiesto());
}

// A companies reply that is cut short after a whole record before its last "EOF" (only the server
// may end a file), or that names a file outside the expected list, is refused whole: no table
// changes, and a companies file already waiting in the program folder stays as it was. A reply
// naming thousands of files gives a box of normal size, the whole list following in the viewer.
TEST_F(ComandoAggiornamentoTest, CompanyReplyRefusedWhole)
{
    QByteArray migliaia = "Operatori.txt\r\n#AGGIORNAMENTO#\r\n#A#,#12#,#ENTE#,#03#,#CF#,#PI#,#1#\r\nEOF\r\n";
    for (int i = 0; i < 5000; ++i)
        migliaia += "ALTRO" + QByteArray::number(i) + ".TXT\r\n#X#\r\nEOF\r\n";
    const std::pair<const char*, QByteArray> casi[] = {
        {"cut before the last EOF", "Componenti.txt\r\n#AGGIORNAMENTO#\r\n#A#,#12#,#1#,#SEDE#,#001272#,#0#,#VIA#\r\n"
                                    "EOF\r\nOperatori.txt\r\n#AGGIORNAMENTO#\r\n#A#,#12#,#ENTE#,#03#,#CF#,#PI#,#1#\r\n"},
        {"unexpected name", "Operatori.txt\r\n#AGGIORNAMENTO#\r\n#A#,#12#,#ENTE#,#03#,#CF#,#PI#,#1#\r\nEOF\r\n"
                            "QUORVA.INI\r\n#X#\r\nEOF\r\n"},
        {"thousands of unexpected names", migliaia},
    };
    const QByteArray inAttesa = "#AGGIORNAMENTO#\r\n#C#,#9#,#IN ATTESA#,#01#,#CF#,#PI#,#0#\r\n";
    amb.folder.writeFile("Operatori.txt", inAttesa);
    gCredenziali.clear();   // plain HTTP: no credential goes out
    Main& main = Main::istanza();
    for (const auto& [caso, corpo] : casi) {
        SCOPED_TRACE(caso);
        FixedReplyServer risposta(corpo);
        amb.folder.writeIni(ini(server).replace(QRegularExpression(QStringLiteral("AZIENDE=[^\n]*")),
                                                QStringLiteral("AZIENDE=") + risposta.url("aziende")));
        gFileINI().setNomeFile(QStringLiteral("QUORVA.INI"));
        ScriptedMessages boxes;
        confermaAvvio(boxes);
        boxes.expect("Si sono verificati degli errori in fase di trasmissione.", Msg::Ok,
                     QStringLiteral("Errore di trasmissione"));
        ModalScript modals;
        sceltaAziende(modals);
        modals.expect("FrmScaricoAziende", [](QDialog& d) {
            auto& f = static_cast<FrmScaricoAziende&>(d);
            f.TxtGrup->setText("A");
            f.TxtOper->setText("12");
            f.CmdIns_Click();
            f.CmdOk_Click();
            return d.result();
        });
        const bool lunga = corpo.size() > 10000;
        QString elenco;
        if (lunga)
            modals.expect(QStringLiteral("TextViewer"), ModalScript::keepViewerText(elenco));
        cmdAggInst(main);
        ChiudiFinestraAziende();
        if (lunga) {
            EXPECT_LT(boxes.shown().last().text.size(), 1000);
            EXPECT_TRUE(elenco.contains(QStringLiteral("Nome di file non atteso nella risposta: ALTRO4999.TXT")));
        }
        EXPECT_EQ(risposta.requests(), 1);
        EXPECT_EQ(amb.folder.readFile("Operatori.txt"), inAttesa);
        EXPECT_EQ(AmbienteCaricamento::conta("Operatori"), 0);
        EXPECT_EQ(AmbienteCaricamento::conta("Componenti"), 0);
        EXPECT_FALSE(QFile::exists(amb.folder.file("Componenti.txt")));
        EXPECT_FALSE(QFile::exists(amb.folder.file("Aggiorna.tab")));
        EXPECT_EQ(QDir(amb.folder.path()).entryList({QStringLiteral(".risposta*")}, QDir::Dirs | QDir::Hidden),
                  QStringList());
    }
}

// Catches the guards and the ways out doing work: no application, Cancel, No, Annulla.
TEST_F(ComandoAggiornamentoTest, GuardsAndCancellations)
{
    Main& main = Main::istanza();
    {
        gNumDoma = 0;
        ScriptedMessages boxes;
        boxes.expect("Selezionare prima la DOMANDA da compilare (Selezione Domanda)", Msg::Ok,
                     QStringLiteral("Funzione non disponibile"), Msg::Exclamation);
        cmdAggInst(main);
        gNumDoma = 1;
        amb.folder.writeFile("aiuto.idx", "18000=aggiorna.html\r\n");
    }
    {
        ScriptedMessages boxes;
        boxes.expect("Attivazione collegamento con Internet.", Msg::Cancel);
        boxes.expect("Attivazione collegamento con Internet.", Msg::Ok);
        boxes.expect("Continuare ?", Msg::No);
        cmdAggInst(main);
        cmdAggInst(main);
    }
    ScriptedMessages boxes;
    confermaAvvio(boxes);
    ModalScript modals;
    modals.expect("frmFlagAgg", [](QDialog& d) {
        static_cast<frmFlagAgg&>(d).cmdAnnulla_Click();
        return d.result();
    });
    cmdAggInst(main);
    EXPECT_EQ(gTipoAggiornamento, "annulla");
    EXPECT_FALSE(main.pnlAttesa->isVisible());
    EXPECT_EQ(DE().CorsiDB.mode(), platform::Database::Mode::Shared);
}

// Catches an operator update whose list misses registered operators, or that leaves the database
// exclusive when the user gives up in the operator window.
TEST_F(ComandoAggiornamentoTest, OperatorRoadCancelledReopensShared)
{
    amb.esegui("INSERT INTO CorsiOper (GrupOpe, Operatore) VALUES ('C', 7), ('A', 12)");
    Main& main = Main::istanza();
    ScriptedMessages boxes;
    confermaAvvio(boxes);
    ModalScript modals;
    modals.expect("frmFlagAgg", [](QDialog& d) {
        static_cast<frmFlagAgg&>(d).cmdOK_Click();
        return d.result();
    });
    QStringList lista;
    modals.expect("frmInstOper", [&lista](QDialog& d) {
        auto& f = static_cast<frmInstOper&>(d);
        for (int i = 0; i < f.LstElenco->count(); ++i)
            lista << f.LstElenco->item(i)->text();
        f.cmdAnnulla_Click();
        return d.result();
    });
    cmdAggInst(main);
    EXPECT_EQ(lista, (QStringList{frmInstOper::RigaElencoOperatori("A", "12"), frmInstOper::RigaElencoOperatori("C", "7")}));
    EXPECT_TRUE(DE().CorsiDB.isOpen());
    EXPECT_EQ(DE().CorsiDB.mode(), platform::Database::Mode::Shared);
}

// Catches the operator road not reaching the registry or the applications end to end: download of
// the chosen operator from the stand-in, the update run, its success message, the connection
// shared again afterwards.
TEST_F(ComandoAggiornamentoTest, OperatorUpdateEndToEnd)
{
    amb.esegui("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, DenominazioneOp, DomandaStampata) VALUES "
               "(1, 'A', 12, 'Vecchio nome', 0)");
    Main& main = Main::istanza();
    ScriptedMessages boxes;
    confermaAvvio(boxes);
    boxes.expect("Aggiornamento Base Dati effettuato.", Msg::Ok, QStringLiteral("Aggiorna Base Dati"), Msg::Information);
    ModalScript modals;
    aggiornamentoDiA12(modals);
    cmdAggInst(main);
    EXPECT_EQ(AmbienteCaricamento::righe("SELECT DenominazioneOp FROM Domande"),
              QStringList{"ASSOCIAZIONE FORMAZIONE LAVORO PIEMONTE"});
    EXPECT_EQ(QDir(amb.folder.file("CAR")).entryList(QDir::Files).size(), 4);
    EXPECT_TRUE(DE().CorsiDB.isOpen());
    EXPECT_EQ(DE().CorsiDB.mode(), platform::Database::Mode::Shared);
}
