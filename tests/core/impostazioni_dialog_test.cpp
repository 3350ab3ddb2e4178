#include "core/Frm_Impostazioni.h"
#include "core/Globali.h"
#include "core/clsFileINI.h"
#include "core/frmServerClient.h"
#include "platform/EndProgram.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"

#include "support/FileLimits.h"
#include "support/HeldDatabase.h"
#include "support/HeldUntilWaitWindow.h"
#include "support/ModalScript.h"
#include "support/PermissionBits.h"
#include "support/ScriptedMessages.h"
#include "support/TempProgramFolder.h"
#include "support/UnwritableDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

#include <gtest/gtest.h>

namespace Msg = platform::Msg;

namespace {

const QString IniPrimoAvvio = QStringLiteral("[Installazione]\nTipo=\nVersione=SERVER\nPROVIDER=QSQLITE\n"
                                             "[BaseDati]\nDatabase=\nNFileDB=\n[Help]\nFILEHELP=aiuto.html\n");

class ImpostazioniDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.writeFile(QStringLiteral("aiuto.html"), "<html></html>");
        gFileINI().setNomeFile(folder.iniPath());
    }
    void TearDown() override
    {
        RilasciaFileINI();
        AzzeraGlobali();
    }

    QString ini(const QString& sezione, const QString& chiave) const
    {
        return platform::IniFile::read(folder.iniPath(), sezione, chiave, QStringLiteral("<missing>"));
    }

    TempProgramFolder folder{IniPrimoAvvio};
};

// The file-open dialog as the user leaves it after choosing percorso.
ModalScript::Action scegli(const QString& percorso)
{
    return [percorso](QDialog& d) {
        auto& dialogo = static_cast<QFileDialog&>(d);
        // The program's database by its name here, an SQLite file, not a format of another system.
        EXPECT_EQ(dialogo.nameFilters(), QStringList{QStringLiteral("Base dati del programma (*.mdb)")});
        // As the options' dialog is titled (dialogs_test).
        EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Scegliere il database"));
        // Qt leaves the name box as it is while it has the focus (the user typing in it), as it
        // has once a check has let the events of a first choice through.
        if (QWidget* fuoco = dialogo.focusWidget())
            fuoco->clearFocus();
        dialogo.selectFile(percorso);
        d.accept();   // QFileDialog's own accept: checks that the file exists
        return d.result();
    };
}

// "..." pressed in the dialog, and percorso chosen in the file dialog that it opens.
void sfoglia(Frm_Impostazioni& dialogo, ModalScript& modals, const QString& percorso)
{
    modals.expect(QStringLiteral("cmdlg_Percorso"), scegli(percorso));
    dialogo.cmdSfoglia->click();
}

// The dialog's refusal of a database that another workstation holds.
QString rifiutoInUso(const QString& file)
{
    return QStringLiteral("Il file ") + file
        + QStringLiteral(" è in uso da un'altra postazione, che lo tiene bloccato: riprovare più tardi.");
}

struct CasoConferma {
    const char* nome;
    QString file;            // empty: nothing chosen
    bool inRete;
    QString messaggio;       // empty: accepted
};

// Catches a confirmation that lets a wrong file through, or refuses a right one, and results
// handed over for the wrong option. The file's name must end in .mdb, in any case, whatever it
// holds.
TEST_F(ImpostazioniDialogTest, ConfirmValidatesTheChosenFile)
{
    folder.copyEmptyDatabase(QStringLiteral("dati/Archivio.MdB"));
    folder.copyEmptyDatabase(QStringLiteral("dati/archivio.txt"));
    folder.copyEmptyDatabase(QStringLiteral("dati/senzaestensione"));
    const CasoConferma casi[] = {
        {"nothing chosen", QString(), false, QStringLiteral("Selezionare una base dati.")},
        {"another extension", QStringLiteral("dati/archivio.txt"), false,
         QStringLiteral("Il file selezionato non è una base dati del programma (file con estensione .mdb).")},
        {"no extension", QStringLiteral("dati/senzaestensione"), false,
         QStringLiteral("Il file selezionato non è una base dati del programma (file con estensione .mdb).")},
        {"mixed-case MDB, local", QStringLiteral("dati/Archivio.MdB"), false, QString()},
        {"mixed-case MDB, network", QStringLiteral("dati/Archivio.MdB"), true, QString()},
    };
    for (const CasoConferma& caso : casi) {
        SCOPED_TRACE(caso.nome);
        AzzeraGlobali();
        ScriptedMessages boxes;
        ModalScript modals;
        Frm_Impostazioni dialogo(nullptr);
        if (!caso.file.isEmpty()) {
            modals.expect(QStringLiteral("cmdlg_Percorso"), scegli(folder.file(caso.file)));
            dialogo.cmdSfoglia->click();
        }
        if (caso.inRete)
            dialogo.opt_InRete->click();
        if (!caso.messaggio.isEmpty())
            boxes.expect(caso.messaggio, Msg::Ok, QStringLiteral("Controllo dati"), Msg::Critical);
        dialogo.Cmd_Ok->click();

        EXPECT_EQ(gTipoInstallazione, caso.inRete ? QStringLiteral("Multiutenza") : QStringLiteral("StandAlone"));
        if (caso.messaggio.isEmpty()) {
            EXPECT_EQ(dialogo.result(), QDialog::Accepted);
            EXPECT_EQ(gDatabase, QFileInfo(folder.file(caso.file)).absoluteFilePath());
            EXPECT_EQ(gNFileDB, QStringLiteral("Archivio.MdB"));
        } else {
            EXPECT_NE(dialogo.result(), QDialog::Accepted);
            EXPECT_TRUE(gDatabase.isEmpty());
            EXPECT_TRUE(dialogo.isEnabled());
        }
    }
}

struct CasoScelta {
    const char* nome;
    QString file;
    QString messaggio;
};

// Catches a file that is no database of the program taken into the path when chosen, to be refused
// only at Salva, where "Opzioni" refuses it as soon as it is chosen. A file named .mdb that is no
// database of the program (a text file, another program's database) had been taken on its name and
// written to the configuration: every start after it ended on the engine's "not a database". A
// shared database that another workstation holds was refused as damaged: it is refused as in use,
// to be chosen later. Each is refused with its box as it is chosen, and the dialog keeps the
// database chosen before, which Salva then takes.
TEST_F(ImpostazioniDialogTest, ChoosingRefusesWhatIsNoDatabaseOfTheProgram)
{
    const QString buona = folder.copyEmptyDatabase(QStringLiteral("dati/QUORVA.mdb"));
    const QString testo = folder.writeFile(QStringLiteral("dati/testo.mdb"), "non sono una base dati\r\n");
    const QString altroProgramma = folder.writeForeignDatabase(QStringLiteral("dati/altro.mdb"));
    const QString tenuto = folder.copyEmptyDatabase(QStringLiteral("dati/condivisa.mdb"));
    HeldDatabase altraPostazione(tenuto);
    ASSERT_TRUE(altraPostazione.held()) << altraPostazione.output().constData();
    const ShortCheckWait attesaBreve;
    const CasoScelta casi[] = {
        {"a text file named .mdb", testo, QStringLiteral("Il file ") + testo + QStringLiteral(" non è una base dati.")},
        {"another program's database", altroProgramma,
         QStringLiteral("Il file ") + altroProgramma + QStringLiteral(" non è una base dati del programma (mancano: ")},
        {"a database another workstation holds", tenuto, rifiutoInUso(tenuto)},
    };
    for (const CasoScelta& caso : casi) {
        SCOPED_TRACE(caso.nome);
        AzzeraGlobali();
        ScriptedMessages boxes;
        ModalScript modals;
        Frm_Impostazioni dialogo(nullptr);
        sfoglia(dialogo, modals, buona);
        boxes.expect(caso.messaggio, Msg::Ok, QStringLiteral("Controllo dati"), Msg::Critical);
        sfoglia(dialogo, modals, caso.file);
        ASSERT_EQ(boxes.shown().size(), 1) << "not refused as it was chosen";
        EXPECT_TRUE(dialogo.isEnabled());
        EXPECT_EQ(dialogo.percorsoScelto(), buona);
        EXPECT_EQ(dialogo.txtDatabase->text(), buona.size() <= 55 ? buona : buona.left(55) + QStringLiteral("..."));
        dialogo.Cmd_Ok->click();
        EXPECT_EQ(dialogo.result(), QDialog::Accepted);
        EXPECT_EQ(gDatabase, buona);
    }
}

// Catches a database that this workstation cannot write or lock where it lies taken into the path
// when chosen, to be refused only at Salva, where "Opzioni" refuses it as soon as it is chosen; or
// refused in words that are not true ("danneggiata o incompleta" for one in write-ahead mode on a
// read-only medium): confirmed, the next start ended on the lock file that could not be made, at
// every start. Each is refused as it is chosen, with a box that names the file and what cannot be
// written, and the dialog stays open for another choice.
TEST_F(ImpostazioniDialogTest, ChoosingRefusesADatabaseThatCannotBeWrittenHere)
{
    int cartella = 0;
    for (const UnwritableCase& caso : unwritableCases()) {
        SCOPED_TRACE(caso.name);
        AzzeraGlobali();
        const UnwritableDatabase database(folder, QStringLiteral("sololettura%1/QUORVA.mdb").arg(++cartella), caso);
        ASSERT_TRUE(database.ok());
        const QString rifiuto = database.reason()
            + QStringLiteral("\r\n\r\nScegliere una base dati che questa postazione può scrivere.");
        ScriptedMessages boxes;
        ModalScript modals;
        Frm_Impostazioni dialogo(nullptr);
        dialogo.opt_InRete->click();
        modals.expect(QStringLiteral("cmdlg_Percorso"), scegli(database.path()));
        boxes.expect(rifiuto, Msg::Ok, QStringLiteral("Controllo dati"), Msg::Critical);
        {
            // Root writes any file: the check's thread, started from this one, takes its rights.
            const PermissionBitsCount comeUtente;
            dialogo.cmdSfoglia->click();
        }
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().first().text, rifiuto);
        EXPECT_TRUE(dialogo.txtDatabase->text().isEmpty());
        EXPECT_TRUE(dialogo.isEnabled());
        boxes.expect(QStringLiteral("Selezionare una base dati."), Msg::Ok, QStringLiteral("Controllo dati"), Msg::Critical);
        dialogo.Cmd_Ok->click();
        EXPECT_NE(dialogo.result(), QDialog::Accepted);
        EXPECT_TRUE(gDatabase.isEmpty());
    }
}

// Catches a check of a chosen database that another workstation holds which shows the busy
// pointer alone for the check's 30 s, without a word and without a way to give up: after a moment
// a window says what the dialog waits for, with the normal pointer. Annulla refuses the file as in
// use, with the dialog's own box, and the path chosen before stays; the other workstation letting
// go meanwhile gets the file checked and taken.
TEST_F(ImpostazioniDialogTest, AWaitForAHeldDatabaseIsToldAndCanBeGivenUp)
{
    const QString buona = folder.copyEmptyDatabase(QStringLiteral("dati/QUORVA.mdb"));
    const QString tenuto = folder.copyEmptyDatabase(QStringLiteral("dati/condivisa.mdb"));
    for (const bool rinuncia : {true, false}) {
        SCOPED_TRACE(rinuncia ? "Annulla" : "released");
        AzzeraGlobali();
        ScriptedMessages boxes;
        ModalScript modals;
        Frm_Impostazioni dialogo(nullptr);
        sfoglia(dialogo, modals, buona);
        ASSERT_EQ(dialogo.percorsoScelto(), buona);

        HeldUntilWaitWindow altra(tenuto, rinuncia ? HeldUntilWaitWindow::Ending::GiveUp
                                                   : HeldUntilWaitWindow::Ending::Release);
        ASSERT_TRUE(altra.held()) << altra.output().constData();
        if (rinuncia)
            boxes.expect(rifiutoInUso(tenuto), Msg::Ok, QStringLiteral("Controllo dati"), Msg::Critical);
        sfoglia(dialogo, modals, tenuto);
        altra.expectTold();
        EXPECT_TRUE(dialogo.isEnabled());
        EXPECT_EQ(boxes.shown().size(), rinuncia ? 1 : 0);
        EXPECT_EQ(dialogo.percorsoScelto(), rinuncia ? buona : tenuto);
        dialogo.Cmd_Ok->click();
        EXPECT_EQ(dialogo.result(), QDialog::Accepted);
        EXPECT_EQ(gDatabase, rinuncia ? buona : tenuto);
    }
}

// Catches a file that vanished after it was chosen being accepted.
TEST_F(ImpostazioniDialogTest, ConfirmRefusesAFileThatNoLongerExists)
{
    const QString percorso = folder.copyEmptyDatabase(QStringLiteral("sparito.mdb"));
    ScriptedMessages boxes;
    ModalScript modals;
    modals.expect(QStringLiteral("cmdlg_Percorso"), scegli(percorso));
    Frm_Impostazioni dialogo(nullptr);
    dialogo.cmdSfoglia->click();
    QFile::remove(percorso);
    boxes.expect(QStringLiteral("File inesistente."), Msg::Ok, QStringLiteral("Controllo dati"), Msg::Critical);
    dialogo.Cmd_Ok->click();
    EXPECT_NE(dialogo.result(), QDialog::Accepted);
}

// Catches the path shown cut one character too early or too late, a stale tool tip, and a
// cancelled choice losing the earlier one.
TEST_F(ImpostazioniDialogTest, LongPathsAreShownCut)
{
    const QString base = folder.path() + QLatin1Char('/');
    auto percorsoLungo = [&](int lunghezza) {
        QString nome = QString(lunghezza - base.size() - 4, QLatin1Char('a')) + QStringLiteral(".mdb");
        return folder.copyEmptyDatabase(nome);
    };
    ASSERT_LT(base.size() + 5, 55) << "temporary folder too long for this test";
    const QString di55 = percorsoLungo(55);
    const QString di56 = percorsoLungo(56);
    ASSERT_EQ(di55.size(), 55);
    ASSERT_EQ(di56.size(), 56);

    ScriptedMessages boxes;   // none expected
    ModalScript modals;
    Frm_Impostazioni dialogo(nullptr);
    modals.expect(QStringLiteral("cmdlg_Percorso"), scegli(di56));
    dialogo.cmdSfoglia->click();
    EXPECT_EQ(dialogo.txtDatabase->text(), di56.left(55) + QStringLiteral("..."));
    EXPECT_EQ(dialogo.txtDatabase->toolTip(), di56);

    modals.expect(QStringLiteral("cmdlg_Percorso"), scegli(di55));
    dialogo.cmdSfoglia->click();
    EXPECT_EQ(dialogo.txtDatabase->text(), di55);
    EXPECT_TRUE(dialogo.txtDatabase->toolTip().isEmpty());

    modals.expect(QStringLiteral("cmdlg_Percorso"), ModalScript::reject);
    dialogo.cmdSfoglia->click();
    EXPECT_EQ(dialogo.txtDatabase->text(), di55);
    EXPECT_EQ(dialogo.percorsoScelto(), di55);
}

// Catches an exit that ends the program without asking, or that ignores the answer.
TEST_F(ImpostazioniDialogTest, ExitAsksBeforeEndingTheProgram)
{
    ScriptedMessages boxes;
    for (QDialog* dialogo : std::initializer_list<QDialog*>{new Frm_Impostazioni(nullptr), new frmServerClient(nullptr)}) {
        SCOPED_TRACE(dialogo->objectName().toStdString());
        std::unique_ptr<QDialog> proprietario(dialogo);
        auto* esci = dialogo->findChild<QPushButton*>(
            dialogo->objectName() == QLatin1String("frmServerClient") ? QStringLiteral("cmdAnnulla") : QStringLiteral("cmdEsci"));
        ASSERT_NE(esci, nullptr);
        boxes.expect(QStringLiteral("Si è sicuri di voler interrompere l'installazione?"), Msg::No,
                     QStringLiteral("Installazione"), Msg::YesNo + Msg::Information);
        EXPECT_NO_THROW(esci->click());
        boxes.expect(QStringLiteral("Si è sicuri di voler interrompere l'installazione?"), Msg::Yes,
                     QStringLiteral("Installazione"));
        EXPECT_THROW(esci->click(), platform::ProgramEnded);
    }
    EXPECT_EQ(ini(QStringLiteral("Installazione"), QStringLiteral("Tipo")), QString());
}

// Catches the version asked again when it is set, or not asked when it is empty.
TEST_F(ImpostazioniDialogTest, ActivationAsksTheVersionOnlyWhenEmpty)
{
    ScriptedMessages boxes;   // none expected
    {
        ModalScript modals;   // no dialog expected
        Frm_Impostazioni dialogo(nullptr);
        dialogo.Form_Activate();
        EXPECT_EQ(gVersione, QStringLiteral("SERVER"));
        EXPECT_TRUE(modals.shown().isEmpty());
    }
    platform::IniFile::write(folder.iniPath(), QStringLiteral("Installazione"), QStringLiteral("Versione"), QString());
    ModalScript modals;
    modals.expect(QStringLiteral("frmServerClient"), [](QDialog& d) {
        d.findChild<QPushButton*>(QStringLiteral("optServer"))->click();
        d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        return d.result();
    });
    Frm_Impostazioni dialogo(nullptr);
    dialogo.show();
    QCoreApplication::processEvents();   // the first showing's activation
    EXPECT_EQ(modals.pending(), 0);
    EXPECT_EQ(gVersione, QStringLiteral("SERVER"));
    EXPECT_EQ(ini(QStringLiteral("Installazione"), QStringLiteral("Versione")), QStringLiteral("SERVER"));
    dialogo.hide();
}

// Catches a confirmation without a choice, a SERVER that renames files, and a CLIENT that renames
// the wrong files, overwrites earlier ".cli" files or stops at the first missing one.
TEST_F(ImpostazioniDialogTest, VersionDialogChoices)
{
    struct Caso {
        const char* nome;
        const char* scelta;                 // optServer, optClient or nullptr
        QStringList presenti;               // files of the program folder before
        QStringList attesi;                 // files of the program folder after
        QString versione;
    };
    const QStringList spediti = {"QUORVA.mdb", "oper.tx1", "compo.tx1", "sediocc.tx1", "sediutil.tx1"};
    const Caso casi[] = {
        {"SERVER keeps the files", "optServer", spediti, spediti, QStringLiteral("SERVER")},
        {"CLIENT renames all five", "optClient", spediti,
         {"QUORVA.cli", "oper.cli", "compo.cli", "sediocc.cli", "sediutil.cli"}, QStringLiteral("CLIENT")},
        {"CLIENT skips missing files and taken names", "optClient",
         {"QUORVA.mdb", "QUORVA.cli", "compo.tx1", "sediutil.tx1"},
         {"QUORVA.mdb", "QUORVA.cli", "compo.cli", "sediutil.cli"}, QStringLiteral("CLIENT")},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        TempProgramFolder cartella(IniPrimoAvvio, false);
        gFileINI().setNomeFile(cartella.iniPath());
        for (const QString& f : caso.presenti)
            cartella.writeFile(f, f.toLatin1());
        ScriptedMessages boxes;
        frmServerClient dialogo(nullptr);
        EXPECT_TRUE(gVersione.isEmpty());
        EXPECT_FALSE(dialogo.optServer->isChecked() || dialogo.optClient->isChecked());

        boxes.expect(QStringLiteral("Scegliere la versione dell'applicativo: SERVER o CLIENT"), Msg::Ok,
                     QStringLiteral("Controllo dati"), Msg::Critical);
        dialogo.cmdOK->click();
        EXPECT_NE(dialogo.result(), QDialog::Accepted);

        dialogo.findChild<QPushButton*>(QLatin1String(caso.scelta))->click();
        dialogo.cmdOK->click();
        EXPECT_EQ(dialogo.result(), QDialog::Accepted);
        EXPECT_EQ(gVersione, caso.versione);
        EXPECT_EQ(platform::IniFile::read(cartella.iniPath(), QStringLiteral("Installazione"), QStringLiteral("Versione"), {}),
                  caso.versione);
        QStringList dopo = QDir(cartella.path()).entryList(QDir::Files);
        dopo.removeAll(QStringLiteral("QUORVA.INI"));
        dopo.removeAll(QStringLiteral("usersettings.ini"));
        QStringList attesi = caso.attesi;
        dopo.sort();
        attesi.sort();
        EXPECT_EQ(dopo, attesi);
        // A renamed file is the same file: QUORVA.cli of the first case holds what QUORVA.mdb held.
        if (caso.presenti.contains(QStringLiteral("compo.tx1")) && caso.versione == QLatin1String("CLIENT")) {
            EXPECT_EQ(cartella.readFile(QStringLiteral("compo.cli")), QByteArray("compo.tx1"));
        }
        RilasciaFileINI();
    }
}

// Catches a version that the configuration file refused being taken as chosen: the dialog closed,
// the CLIENT's files were renamed and the settings dialog asked again, the same box each time (or,
// with no activation to ask, the main window ended the program on the missing version). The
// refusal is told once and the dialog stays open with nothing renamed; once the file takes the
// choice, it goes on.
TEST_F(ImpostazioniDialogTest, VersionRefusedByTheFileKeepsTheDialogOpen)
{
    TempProgramFolder cartella(QStringLiteral("[Installazione]\nTipo=\nVersione=\n"), false);
    gFileINI().setNomeFile(cartella.iniPath());
    cartella.writeFile(QStringLiteral("QUORVA.mdb"), "db");
    const QByteArray ini = cartella.readFile(QStringLiteral("QUORVA.INI"));
    frmServerClient dialogo(nullptr);
    dialogo.show();
    dialogo.optClient->click();
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Impossibile salvare le impostazioni nel file di configurazione ") + cartella.iniPath(),
                     Msg::Ok, QStringLiteral("File di configurazione"), Msg::Exclamation | Msg::OkOnly);
        FileSizeLimit limite(16);   // as a full disk refuses it
        dialogo.cmdOK->click();
    }
    EXPECT_TRUE(dialogo.isVisible());
    EXPECT_NE(dialogo.result(), QDialog::Accepted);
    EXPECT_TRUE(gVersione.isEmpty());
    EXPECT_EQ(cartella.readFile(QStringLiteral("QUORVA.INI")), ini);
    EXPECT_TRUE(QFile::exists(cartella.file(QStringLiteral("QUORVA.mdb"))));
    EXPECT_FALSE(QFile::exists(cartella.file(QStringLiteral("QUORVA.cli"))));

    ScriptedMessages nessunBox;
    dialogo.cmdOK->click();
    EXPECT_EQ(dialogo.result(), QDialog::Accepted);
    EXPECT_EQ(gVersione, QStringLiteral("CLIENT"));
    EXPECT_EQ(platform::IniFile::read(cartella.iniPath(), QStringLiteral("Installazione"), QStringLiteral("Versione"), {}),
              QStringLiteral("CLIENT"));
    EXPECT_TRUE(QFile::exists(cartella.file(QStringLiteral("QUORVA.cli"))));
    RilasciaFileINI();
}

// Catches a missing help file passing unnoticed at load, or the help button failing without
// saying why.
TEST_F(ImpostazioniDialogTest, MissingHelpFileIsReported)
{
    QFile::remove(folder.file(QStringLiteral("aiuto.html")));
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("File di Aiuto non presente"), Msg::Ok, QStringLiteral("Imposta Aiuto"), Msg::Exclamation);
    Frm_Impostazioni dialogo(nullptr);
    EXPECT_EQ(boxes.pending(), 0);
    boxes.expect(QStringLiteral("File di Aiuto non presente"), Msg::Ok, QStringLiteral("Aiuto"), Msg::Information);
    dialogo.cmdHelp->click();
}

} // namespace
