#include "core/AttesaBaseDati.h"
#include "core/FrmProxy.h"
#include "core/Globali.h"
#include "core/Impostazioni.h"
#include "core/TestiProgramma.h"
#include "core/Testo.h"
#include "core/clsFileINI.h"
#include "core/frmMailAggInst.h"
#include "core/frmOpzioni.h"
#include "platform/EndProgram.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/UserSettings.h"

#include "support/BackgroundOpen.h"
#include "support/FileLimits.h"
#include "support/HeldDatabase.h"
#include "support/HeldUntilWaitWindow.h"
#include "support/KilledWalWriter.h"
#include "support/KeyboardUser.h"
#include "support/ModalScript.h"
#include "support/PermissionBits.h"
#include "support/ScriptedMessages.h"
#include "support/SymbolicLinks.h"
#include "support/TempProgramFolder.h"
#include "support/UnwritableDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace Msg = platform::Msg;

namespace {

QString utente(const char* chiave)
{
    return platform::UserSettings::read(QStringLiteral("KR"), QStringLiteral("QUORVA"), QString::fromLatin1(chiave),
                                        QStringLiteral("<assente>"));
}

void scriviUtente(const char* chiave, const QString& valore)
{
    platform::UserSettings::write(QStringLiteral("KR"), QStringLiteral("QUORVA"), QString::fromLatin1(chiave), valore);
}

class DialoghiTest : public ::testing::Test {
protected:
    DialoghiTest()
        : folder(QStringLiteral("[Installazione]\nTipo=StandAlone\nVersione=SERVER\n[BaseDati]\nDatabase=/dati/QUORVA.mdb\n"
                                "NumDoma=4\n"),
                 false)
    {
        AzzeraGlobali();
        gFileINI().setNomeFile(QStringLiteral("QUORVA.INI"));
    }
    ~DialoghiTest() override
    {
        RilasciaFileINI();
        AzzeraGlobali();
    }
    TempProgramFolder folder;
};

// ---- Long-text editor ----

void apriTesto(const QString& testo, const QString& modo, int righe = 50, int selStart = 0)
{
    gTesto = testo;
    gTestoSelStart = selStart;
    gTestoTitolo = QStringLiteral("Attività delegate");
    gTestoMaxRighe = righe;
    gTestoModo = modo;
    gTestoDigitato = true;
}

// Catches a "#" that reaches the caller (it would break the '#'-delimited transmission records),
// and line breaks or the caret not coming back as the caller holds them.
TEST_F(DialoghiTest, TestoConfirmReplacesSharpAndKeepsLineBreaks)
{
    apriTesto(QStringLiteral("prima riga\r\nseconda"), QStringLiteral("READWRITE"), 50, 12);
    Testo w(nullptr);
    EXPECT_FALSE(gTestoDigitato);
    EXPECT_EQ(w.lblMaxRighe->text(), QStringLiteral("Numero massimo di righe: 50"));
    EXPECT_EQ(w.lblTesto->text(), QStringLiteral("Attività delegate"));
    EXPECT_EQ(w.lunghezzaMassima(), 3500);
    EXPECT_TRUE(w.lblNonModif->isHidden());
    EXPECT_EQ(w.txtTesto->textCursor().position(), 11);   // after the line break, on the box's text
    w.show();
    w.txtTesto->setFocus();
    QTest::keyClicks(w.txtTesto, QStringLiteral(" n.#1"));
    w.cmdConfTesto->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(gTesto, QStringLiteral("prima riga\r\n n.SHARP1seconda"));
    EXPECT_EQ(gTestoSelStart, 0);
}

// Catches the replacement not happening when the box loses the focus (before a button acts).
TEST_F(DialoghiTest, TestoLeavingTheBoxReplacesSharp)
{
    apriTesto(QString(), QStringLiteral("READWRITE"));
    Testo w(nullptr);
    w.show();
    QApplication::setActiveWindow(&w);
    w.txtTesto->setFocus();
    QTest::keyClicks(w.txtTesto, QStringLiteral("a#b#"));
    w.cmAnnTesto->setFocus();
    EXPECT_EQ(w.txtTesto->toPlainText(), QStringLiteral("aSHARPbSHARP"));
}

// Catches a refused character whose message box took the keys after it, and the text box left
// around that box: its "#" became "SHARP" under the user's hands and the next keys went in the
// wrong place. The refusal is told beside the box, and the keys go on where the caret was.
TEST_F(DialoghiTest, TestoARefusedCharacterLeavesTheText)
{
    apriTesto(QString(), QStringLiteral("READWRITE"));
    Testo w(nullptr);
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    KeyboardUser user;
    user.click(w.txtTesto).type(QStringLiteral("a#b")).press(Qt::Key_Home).press(Qt::Key_Right);
    user.type(QStringLiteral("\u0142x"));
    user.go();
    EXPECT_EQ(w.txtTesto->toPlainText(), QStringLiteral("ax#b"));
    EXPECT_EQ(user.words(), QStringList{QStringLiteral("Il carattere \"\u0142\" non è ammesso nei dati della domanda.")});
    EXPECT_TRUE(user.boxes().isEmpty());
}

// Catches a Conferma that gave the caller a text holding a character the box refuses (one an
// earlier version stored): it is named with the caller's caption, the editor stays open on it,
// and the caller's text stays as it was until it is corrected.
TEST_F(DialoghiTest, TestoConfirmRefusesWhatTheBoxesRuleRefuses)
{
    apriTesto(QStringLiteral("Docenza \u0141\r\nseconda"), QStringLiteral("READWRITE"));
    const QString chiamante = gTesto;
    Testo w(nullptr);
    w.show();
    QApplication::setActiveWindow(&w);
    w.cmdConfTesto->setFocus();
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Il campo Attività delegate contiene il carattere \"\u0141\", che non è ammesso nei dati "
                                "della domanda: correggerlo."),
                 platform::Msg::Ok, QStringLiteral("Verifica dati"), platform::Msg::Critical);
    w.cmdConfTesto->click();
    EXPECT_EQ(boxes.pending(), 0);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.result(), 0);
    EXPECT_EQ(gTesto, chiamante);
    EXPECT_EQ(QApplication::focusWidget(), w.txtTesto);
    w.txtTesto->setPlainText(QStringLiteral("Docenza L\nseconda"));
    w.cmdConfTesto->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(gTesto, QStringLiteral("Docenza L\r\nseconda"));
}

struct CasoAnnulla {
    const char* nome;
    const char* modo;
    const char* secondo;
};
void PrintTo(const CasoAnnulla& c, std::ostream* os) { *os << c.nome; }

class TestoAnnullaTest : public DialoghiTest, public ::testing::WithParamInterface<CasoAnnulla> {};

// Catches "Annulla"/"Esci" changing what the caller holds, and the read-only mode letting the text
// be changed.
TEST_P(TestoAnnullaTest, SecondButtonKeepsCallerText)
{
    const CasoAnnulla caso = GetParam();
    apriTesto(QStringLiteral("testo originale"), QString::fromLatin1(caso.modo), 50, 7);
    Testo w(nullptr);
    const bool lettura = QString::fromLatin1(caso.modo) != QLatin1String("READWRITE");
    EXPECT_EQ(w.cmAnnTesto->text(), QString::fromLatin1(caso.secondo));
    EXPECT_EQ(w.cmdConfTesto->isEnabled(), !lettura);
    EXPECT_EQ(w.txtTesto->isReadOnly(), lettura);
    EXPECT_EQ(w.lblNonModif->isHidden(), !lettura);
    w.show();
    w.txtTesto->setFocus();
    QTest::keyClicks(w.txtTesto, QStringLiteral("xyz"));
    EXPECT_EQ(w.txtTesto->toPlainText().contains(QStringLiteral("xyz")), !lettura);
    w.cmAnnTesto->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(gTesto, QStringLiteral("testo originale"));
    EXPECT_EQ(gTestoSelStart, 7);
}

INSTANTIATE_TEST_SUITE_P(Modi, TestoAnnullaTest,
                         ::testing::Values(CasoAnnulla{"ReadWrite", "READWRITE", "Annulla"},
                                           CasoAnnulla{"Read", "READ", "Esci"},
                                           CasoAnnulla{"Unknown", "ALTRO", "Esci"}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Catches typing beyond gTestoMaxRighe x 70 characters (a line break counts two, as in the text
// handed back), a paste that overflows, and text set by the caller being cut.
TEST_F(DialoghiTest, TestoTypingLimit)
{
    apriTesto(QString(), QStringLiteral("READWRITE"), 1);
    {
        Testo w(nullptr);
        w.show();
        w.txtTesto->setFocus();
        QTest::keyClicks(w.txtTesto, QString(68, QLatin1Char('a')));
        QTest::keyClick(w.txtTesto, Qt::Key_Return);
        QTest::keyClicks(w.txtTesto, QStringLiteral("bc"));
        w.cmdConfTesto->click();
        EXPECT_EQ(gTesto, QString(68, QLatin1Char('a')) + QStringLiteral("\r\n"));
    }
    apriTesto(QString(60, QLatin1Char('x')), QStringLiteral("READWRITE"), 1, 60);
    {
        Testo w(nullptr);
        w.show();
        w.txtTesto->setFocus();
        w.txtTesto->moveCursor(QTextCursor::End);
        w.txtTesto->insertPlainText(QString(20, QLatin1Char('y')));   // what a paste does
        EXPECT_EQ(w.txtTesto->toPlainText(), QString(60, QLatin1Char('x')) + QString(10, QLatin1Char('y')));
    }
    const QString lungo(200, QLatin1Char('z'));
    apriTesto(lungo, QStringLiteral("READWRITE"), 1);
    {
        Testo w(nullptr);
        EXPECT_EQ(w.txtTesto->toPlainText(), lungo);
        w.show();
        w.txtTesto->setFocus();
        QTest::keyClicks(w.txtTesto, QStringLiteral("q"));
        EXPECT_EQ(w.txtTesto->toPlainText(), lungo);
    }
}

// Catches Escape or the window manager's close that do nothing on the editor (the user could not
// get out with the keyboard or the close box), or that take the edited text as "Conferma" would:
// both are "Annulla" ("Esci" when read-only), which leaves the caller's text as it was.
TEST_F(DialoghiTest, TestoEscapeAndCloseCancel)
{
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "close box");
        apriTesto(QStringLiteral("originale"), QStringLiteral("READWRITE"), 50, 3);
        Testo w(nullptr);
        w.show();
        w.txtTesto->setFocus();
        QTest::keyClicks(w.txtTesto, QStringLiteral("altro"));
        if (escape)
            QTest::keyClick(w.txtTesto, Qt::Key_Escape);
        else
            w.windowHandle()->close();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), QDialog::Rejected);
        EXPECT_EQ(gTesto, QStringLiteral("originale"));
        EXPECT_EQ(gTestoSelStart, 3);
    }
}

// ---- E-mail prompt ----

// Catches a first use that does not offer the placeholder selected, an address stored without
// passing the rules, and a stored address not shown at the next opening.
TEST_F(DialoghiTest, MailPromptFirstUseThenStoredAddress)
{
    {
        frmMailAggInst w(nullptr);
        w.show();
        EXPECT_EQ(w.txtEMail->text(), QStringLiteral("Indirizzo e-mail..."));
        EXPECT_EQ(w.txtEMail->selectedText(), QStringLiteral("Indirizzo e-mail..."));
        {
            ScriptedMessages boxes;
            boxes.expect(QStringLiteral("L'indirizzo e-mail non può contenere spazi"), Msg::Ok,
                         QStringLiteral("Indirizzo e-mail"));
            w.imgConferma->click();   // the placeholder holds a blank
        }
        EXPECT_FALSE(gEmailValida);
        w.txtEMail->setText(QStringLiteral("mario,rossi@example.it"));
        {
            ScriptedMessages boxes;
            boxes.expect(QStringLiteral("L'indirizzo e-mail non può contenere virgole."), Msg::Ok,
                         QStringLiteral("Indirizzo e-mail"));
            w.imgConferma->click();
        }
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.txtEMail->text(), QStringLiteral("mario,rossi@example.it"));
        EXPECT_EQ(utente("E-Mail"), QStringLiteral("<assente>"));
        w.txtEMail->setText(QStringLiteral("mario.rossi@example.it"));
        ScriptedMessages nessunBox;
        w.imgConferma->click();
        EXPECT_TRUE(gEmailValida);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(utente("E-Mail"), QStringLiteral("mario.rossi@example.it"));
    }
    frmMailAggInst w(nullptr);
    w.show();
    EXPECT_EQ(w.txtEMail->text(), QStringLiteral("mario.rossi@example.it"));
}

// Catches Enter in the prompt's box that does nothing (the user had to reach for the picture
// button) or that skips the e-mail rules, and Escape that does not cancel as "Annulla" does.
TEST_F(DialoghiTest, MailPromptEnterConfirmsEscapeCancels)
{
    {
        gEmailValida = false;
        frmMailAggInst w(nullptr);
        w.show();
        w.txtEMail->setText(QStringLiteral("mario,rossi@example.it"));
        {
            ScriptedMessages boxes;
            boxes.expect(QStringLiteral("L'indirizzo e-mail non può contenere virgole."), Msg::Ok,
                         QStringLiteral("Indirizzo e-mail"));
            QTest::keyClick(w.txtEMail, Qt::Key_Return);
        }
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(gEmailValida);
        w.txtEMail->setText(QStringLiteral("mario.rossi@example.it"));
        ScriptedMessages nessunBox;
        QTest::keyClick(w.txtEMail, Qt::Key_Enter);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_TRUE(gEmailValida);
        EXPECT_EQ(utente("E-Mail"), QStringLiteral("mario.rossi@example.it"));
    }
    gEmailValida = false;
    frmMailAggInst w(nullptr);
    w.show();
    w.txtEMail->setText(QStringLiteral("anna@example.it"));
    QTest::keyClick(w.txtEMail, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_FALSE(gEmailValida);
    EXPECT_EQ(utente("E-Mail"), QStringLiteral("mario.rossi@example.it"));
}

// Catches the prompt placed away from the window that asks (at the screen's top-left on its
// second use, or shifted by a frame it does not have): each time, over that window's middle, and
// whole on the screen when that window stands at the screen's edge.
TEST_F(DialoghiTest, MailPromptOpensOverTheWindowThatAsks)
{
    QWidget chiamante;
    const QRect schermo = chiamante.screen()->availableGeometry();
    chiamante.setGeometry(schermo.left() + 40, schermo.top() + 30, 420, 320);
    chiamante.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chiamante));
    for (int volta = 1; volta <= 2; ++volta) {
        SCOPED_TRACE(volta);
        frmMailAggInst w(&chiamante);
        w.show();
        EXPECT_LE((w.geometry().center() - chiamante.geometry().center()).manhattanLength(), 1);
        w.imgAnnulla->click();
    }
    chiamante.move(schermo.right() - 60, schermo.bottom() - 40);
    frmMailAggInst w(&chiamante);
    w.show();
    EXPECT_TRUE(schermo.contains(w.geometry())) << w.geometry().x() << "," << w.geometry().y();
}

// Catches "Annulla" storing the address or touching gEmailValida.
TEST_F(DialoghiTest, MailPromptCancelStoresNothing)
{
    gEmailValida = false;
    frmMailAggInst w(nullptr);
    w.show();
    w.txtEMail->setText(QStringLiteral("anna@example.it"));
    w.imgAnnulla->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_FALSE(gEmailValida);
    EXPECT_EQ(utente("E-Mail"), QStringLiteral("<assente>"));
}

// ---- Options dialog ----

// Catches the dialog misreading the stored values when it opens.
TEST_F(DialoghiTest, OptionsOpenShowsStoredValues)
{
    scriviUtente("ServerMail", QStringLiteral("smtp.mio.example"));
    scriviUtente("OptSottolinea", QStringLiteral("1"));
    frmOpzioni w(nullptr);
    EXPECT_TRUE(w.optLocale->isChecked());
    EXPECT_EQ(w.txtDatabase->text(), QStringLiteral("/dati/QUORVA.mdb"));
    EXPECT_EQ(w.txtEMail->text(), QStringLiteral("Indirizzo e-mail..."));
    EXPECT_TRUE(w.optMioServ->isChecked());
    EXPECT_EQ(w.txtMioServ->text(), QStringLiteral("smtp.mio.example"));
    EXPECT_FALSE(w.txtMioServ->isHidden());
    EXPECT_TRUE(w.ckSottolinea->isChecked());
    EXPECT_FALSE(w.ckAumenta->isChecked());
    EXPECT_TRUE(w.ckCambia->isChecked());   // OptCambia never written
    EXPECT_EQ(w.lblUltimoAgg->text(), QStringLiteral("Data ultimo aggiornamento:  __/__/____"));
    EXPECT_FALSE(w.modificato());
    EXPECT_FALSE(w.modificaInstallazione());
}

// Catches "Annulla" asking or storing anything when nothing was touched.
TEST_F(DialoghiTest, OptionsCancelUntouched)
{
    const QByteArray ini = folder.readFile(QStringLiteral("QUORVA.INI"));
    frmOpzioni w(nullptr);
    ScriptedMessages nessunBox;
    w.cmdAnnulla->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(folder.readFile(QStringLiteral("QUORVA.INI")), ini);
    EXPECT_EQ(utente("E-Mail"), QStringLiteral("<assente>"));
    EXPECT_EQ(utente("OptCambia"), QStringLiteral("<assente>"));
}

// Catches a save that writes the configuration file without an installation change, or misses
// one of the per-user values and the highlighting variables.
TEST_F(DialoghiTest, OptionsSaveWritesUserValuesOnly)
{
    const QByteArray ini = folder.readFile(QStringLiteral("QUORVA.INI"));
    frmOpzioni w(nullptr);
    w.show();
    w.txtEMail->setText(QStringLiteral("anna@example.it"));
    w.optServZETINT->click();
    w.ckAumenta->click();
    w.ckCambia->click();
    EXPECT_TRUE(w.modificato());
    EXPECT_FALSE(w.modificaInstallazione());
    ScriptedMessages nessunBox;
    w.cmdSalva->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(folder.readFile(QStringLiteral("QUORVA.INI")), ini);
    EXPECT_EQ(utente("E-Mail"), QStringLiteral("anna@example.it"));
    EXPECT_EQ(utente("ServerMail"), serverPosta().interno);
    EXPECT_EQ(utente("OptSottolinea"), QStringLiteral("0"));
    EXPECT_EQ(utente("OptAumenta"), QStringLiteral("1"));
    EXPECT_EQ(utente("OptCambia"), QStringLiteral("0"));
    EXPECT_FALSE(gOptSottolinea);
    EXPECT_TRUE(gOptAumenta);
    EXPECT_FALSE(gOptCambia);
}

// Catches an installation change that is not written, writes other keys, stores the highlighting
// options of the same save, or lets the program go on with the old connection.
TEST_F(DialoghiTest, OptionsInstallationChangeEndsProgram)
{
    const QString db = folder.copyEmptyDatabase(QStringLiteral("altro.mdb"));
    frmOpzioni w(nullptr);
    w.show();
    w.txtEMail->setText(QStringLiteral("anna@example.it"));
    w.optMultiutenza->click();
    w.ckSottolinea->click();
    {
        ModalScript modals;
        modals.expect(QStringLiteral("commSfoglia"), [&db](QDialog& d) {
            EXPECT_EQ(static_cast<QFileDialog&>(d).nameFilters(),
                      QStringList{QStringLiteral("Base dati del programma (*.mdb)")});
            static_cast<QFileDialog&>(d).selectFile(db);
            return int(QDialog::Accepted);
        });
        w.cmdSfoglia->click();
    }
    EXPECT_EQ(w.txtDatabase->text(), db);
    EXPECT_TRUE(w.modificaInstallazione());
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Sono state modificate delle impostazioni di installazione.\r\n"
                                "E' necessario riavviare l'applicativo."),
                 Msg::Ok, QStringLiteral("Salvataggio dati"), Msg::Information);
    EXPECT_THROW(w.SalvaOpzioni(), platform::ProgramEnded);
    const QString atteso = QStringLiteral("[Installazione]\r\nTipo=Multiutenza\r\nVersione=SERVER\r\n[BaseDati]\r\n"
                                          "Database=%1\r\nNumDoma=4\r\n")
                               .arg(db);
    EXPECT_EQ(QString::fromLatin1(folder.readFile(QStringLiteral("QUORVA.INI"))), atteso);
    EXPECT_EQ(utente("E-Mail"), QStringLiteral("anna@example.it"));
    EXPECT_EQ(utente("OptSottolinea"), QStringLiteral("<assente>"));
}

// Catches the dialog storing the values after a failed check, and the installation flag set by
// choosing the same database again.
TEST_F(DialoghiTest, OptionsChecksStopTheSave)
{
    const QString db = folder.copyEmptyDatabase(QStringLiteral("stesso.mdb"));
    folder.writeIni(QStringLiteral("[Installazione]\nTipo=StandAlone\n[BaseDati]\nDatabase=%1\n").arg(db));
    frmOpzioni w(nullptr);
    w.show();
    EXPECT_EQ(w.txtDatabase->text(), db);
    {
        ModalScript modals;
        modals.expect(QStringLiteral("commSfoglia"), [&db](QDialog& d) {
            static_cast<QFileDialog&>(d).selectFile(db);
            return int(QDialog::Accepted);
        });
        w.cmdSfoglia->click();
    }
    EXPECT_FALSE(w.modificaInstallazione());

    w.txtEMail->setText(QStringLiteral("senza-chiocciola"));
    w.ckAumenta->click();
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("L'indirizzo e-mail deve contenere il carattere '@'."), Msg::Ok,
                     QStringLiteral("Indirizzo e-mail"));
        w.cmdSalva->click();
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(utente("E-Mail"), QStringLiteral("<assente>"));
    EXPECT_EQ(utente("OptAumenta"), QStringLiteral("<assente>"));

    w.txtEMail->setText(QStringLiteral("anna@example.it"));
    w.optMioServ->click();
    EXPECT_FALSE(w.txtMioServ->isHidden());
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Indicare l'indirizzo del proprio server di posta."), Msg::Ok,
                     QStringLiteral("Salvataggio dati"), Msg::Critical);
        w.cmdSalva->click();
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(utente("E-Mail"), QStringLiteral("anna@example.it"));
    EXPECT_EQ(utente("ServerMail"), QStringLiteral("<assente>"));
    EXPECT_EQ(utente("OptAumenta"), QStringLiteral("<assente>"));

    // "Annulla" with changes asks; No closes without storing.
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Salvare le modifiche effettuate?"), Msg::No, QStringLiteral("Salvataggio"));
    w.cmdAnnulla->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(utente("OptAumenta"), QStringLiteral("<assente>"));
}

// Catches an address box of the options that takes what the transmission file cannot carry: "Ω"
// typed went in with no word and was stored, to fill the prompt of the saved copy and the
// upload's sender, and reach records Z and A as "operator?e@...". Typed, it is refused with the
// word of every transmission box; stored by an earlier version, it is told naming the field, and
// Salva refuses it in words until the user puts another address in its place.
TEST_F(DialoghiTest, OptionsAddressTakesOnlyWhatTheFileCarries)
{
    const QString parolaDigitata = QStringLiteral("Il carattere \"\u03A9\" non è ammesso nei dati della domanda.");
    {
        frmOpzioni w(nullptr);
        w.show();
        w.activateWindow();
        QApplication::processEvents();
        KeyboardUser user;
        user.click(w.txtEMail).press(Qt::Key_A, Qt::ControlModifier).type(QStringLiteral("operator\u03A9e@esempio.it"));
        user.click(w.cmdSalva);
        user.go();
        EXPECT_EQ(user.words(), QStringList{parolaDigitata});
        EXPECT_TRUE(user.boxes().isEmpty());
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(utente("E-Mail"), QStringLiteral("operatore@esempio.it"));
    }
    const QString memorizzato = QStringLiteral("operator\u03A9e@esempio.it");
    scriviUtente("E-Mail", memorizzato);
    frmOpzioni w(nullptr);
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(w.txtEMail->text(), memorizzato);
    KeyboardUser user;
    user.click(w.txtEMail).click(w.cmdSalva).retypeAfterBox(w.txtEMail, QStringLiteral("anna@esempio.it"));
    user.click(w.cmdSalva);
    user.go();
    EXPECT_EQ(user.boxTexts(), QStringList{QStringLiteral("L'indirizzo e-mail contiene il carattere \"\u03A9\", che il "
                                                          "file di trasmissione non può contenere.")});
    EXPECT_TRUE(user.words().contains(QStringLiteral("Il campo E-mail contiene il carattere \"\u03A9\", che non è "
                                                     "ammesso nei dati della domanda: correggerlo.")))
        << user.words().join(u'|').toStdString();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(utente("E-Mail"), QStringLiteral("anna@esempio.it"));
}

// Catches the options' refusal of an empty mail server that leaves the focus on Salva: the server
// typed after the box went to the button. Typed as a user types, with the boxes shown for real.
TEST_F(DialoghiTest, OptionsTheMailServerRefusedTakesTheKeysTypedAfterIt)
{
    frmOpzioni w(nullptr);
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    w.optMioServ->click();
    KeyboardUser user;
    user.click(w.txtEMail).press(Qt::Key_A, Qt::ControlModifier).type(QStringLiteral("anna@example.it"));
    user.click(w.cmdSalva).retypeAfterBox(w.txtMioServ, QStringLiteral("smtp.example.it")).click(w.cmdSalva);
    user.go();
    EXPECT_EQ(user.boxTexts(), QStringList{QStringLiteral("Indicare l'indirizzo del proprio server di posta.")});
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(utente("E-Mail"), QStringLiteral("anna@example.it"));
    EXPECT_EQ(utente("ServerMail"), QStringLiteral("smtp.example.it"));
}

// Catches an installation change written by a save that stopped on a check: abandoned afterwards,
// it would send the next start to another database without a word.
TEST_F(DialoghiTest, OptionsInstallationNotWrittenWhenCheckFails)
{
    const QByteArray ini = folder.readFile(QStringLiteral("QUORVA.INI"));
    frmOpzioni w(nullptr);
    w.show();
    w.optMultiutenza->click();
    w.txtEMail->setText(QStringLiteral("anna@example.it"));
    w.optMioServ->click();
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Indicare l'indirizzo del proprio server di posta."), Msg::Ok,
                     QStringLiteral("Salvataggio dati"));
        w.cmdSalva->click();
    }
    EXPECT_EQ(folder.readFile(QStringLiteral("QUORVA.INI")), ini);
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Salvare le modifiche effettuate?"), Msg::No, QStringLiteral("Salvataggio"));
    w.cmdAnnulla->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(folder.readFile(QStringLiteral("QUORVA.INI")), ini);
}

// Catches a refused installation change acted on as if it were written: the failure was told,
// then "E' necessario riavviare l'applicativo." and the end of the program, though the file still
// held the installation in force. The refusal is told once, the program goes on, the dialog shows
// what the file holds and stores the rest of the save. Also catches a change that reached the file
// in half: the new type written beside the old database after "il file resta com'era" (the next
// start opened the old, perhaps shared, database exclusively); the two keys go in together or not
// at all.
TEST_F(DialoghiTest, OptionsInstallationRefusedByTheFileGoesOn)
{
    const QString iniAperto = QStringLiteral("[Installazione]\nTipo=Multiutenza\nVersione=SERVER\n[BaseDati]\n"
                                             "Database=/dati/QUORVA.mdb\nNumDoma=4\n[Note]\nTesto=%1\n")
                                  .arg(QString(1000, QLatin1Char('x')));
    const QString altro = folder.copyEmptyDatabase(QStringLiteral("una/cartella/dal/nome/lungo/altro.mdb"));
    struct Caso {
        const char* nome;
        bool perAnnulla;        // saved through Annulla and "Sì" instead of Salva
        bool altroDatabase;     // the database changed too, not only the type
        qint64 margine;         // the file may grow by this many bytes (negative: shrink)
    };
    const Caso casi[] = {
        {"refused, Salva", false, false, -8},
        {"refused, Annulla then Si", true, false, -8},
        {"refused with another database", false, true, -8},
        // The shorter type alone would fit, the longer database path does not.
        {"the type fits, the database does not", false, true, 0},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        folder.writeIni(iniAperto);
        scriviUtente("OptAumenta", QStringLiteral("0"));
        const QByteArray ini = folder.readFile(QStringLiteral("QUORVA.INI"));
        frmOpzioni w(nullptr);
        w.show();
        w.txtEMail->setText(QStringLiteral("anna@example.it"));
        w.optLocale->click();
        w.ckAumenta->click();
        if (caso.altroDatabase) {
            ModalScript modals;
            modals.expect(QStringLiteral("commSfoglia"), [&altro](QDialog& d) {
                static_cast<QFileDialog&>(d).selectFile(altro);
                return int(QDialog::Accepted);
            });
            w.cmdSfoglia->click();
        }
        ScriptedMessages boxes;
        if (caso.perAnnulla)
            boxes.expect(QStringLiteral("Salvare le modifiche effettuate?"), Msg::Yes, QStringLiteral("Salvataggio"));
        boxes.expect(QStringLiteral("Impossibile salvare le impostazioni nel file di configurazione ") + folder.iniPath()
                         + QStringLiteral(" ("),
                     Msg::Ok, QStringLiteral("File di configurazione"), Msg::Exclamation | Msg::OkOnly);
        bool terminato = false;
        {
            // As a full disk: the file cannot grow beyond this (the per-user store is far smaller).
            FileSizeLimit limite(static_cast<rlim_t>(ini.size() + caso.margine));
            try {
                (caso.perAnnulla ? w.cmdAnnulla : w.cmdSalva)->click();
            } catch (const platform::ProgramEnded&) {
                terminato = true;
            }
        }
        EXPECT_EQ(boxes.pending(), 0);
        EXPECT_FALSE(terminato);
        EXPECT_EQ(folder.readFile(QStringLiteral("QUORVA.INI")), ini);
        // The dialog stays, showing the installation in force, with nothing left to save.
        EXPECT_TRUE(w.isVisible());
        EXPECT_NE(w.result(), QDialog::Accepted);
        EXPECT_TRUE(w.optMultiutenza->isChecked());
        EXPECT_EQ(w.txtDatabase->text(), QStringLiteral("/dati/QUORVA.mdb"));
        EXPECT_FALSE(w.modificaInstallazione());
        EXPECT_FALSE(w.modificato());
        EXPECT_EQ(utente("E-Mail"), QStringLiteral("anna@example.it"));
        EXPECT_EQ(utente("OptAumenta"), QStringLiteral("1"));
        EXPECT_TRUE(gOptAumenta);
        // Annulla now closes at once.
        w.cmdAnnulla->click();
        EXPECT_EQ(w.result(), QDialog::Rejected);
        EXPECT_EQ(boxes.shown().size(), caso.perAnnulla ? 2 : 1);
    }
}

// After a refused choice the options keep the database in force ("/dati/QUORVA.mdb" of the
// fixture), count no change of the installation, and Salva stores the rest without touching the
// configuration file, which still holds ini.
void tieneLaBaseDatiInVigore(frmOpzioni& w, const TempProgramFolder& folder, const QByteArray& ini)
{
    EXPECT_EQ(w.txtDatabase->text(), QStringLiteral("/dati/QUORVA.mdb"));
    EXPECT_FALSE(w.modificaInstallazione());
    ScriptedMessages nessunBox;
    EXPECT_NO_THROW(w.cmdSalva->click());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(folder.readFile(QStringLiteral("QUORVA.INI")), ini);
}

// The dialog's refusal of a database that another workstation holds.
QString rifiutoInUso(const QString& file)
{
    return QStringLiteral("Il file ") + file
        + QStringLiteral(" è in uso da un'altra postazione, che lo tiene bloccato: riprovare più tardi.");
}

struct CasoSfoglia {
    const char* nome;
    QString file;
    QString box;        // the start of the refusal; empty: the file is taken
    bool altroFile;     // the refusal asks for the program's database (a held file is not another's)
    bool comeUtente = false;   // checked with the permission bits counting, as for a user
};

// Catches a database file taken on its name alone: a text file named .mdb, another program's
// SQLite file or a path typed in the file dialog went into QUORVA.INI, the program ended for the
// restart, and every start after it ended on the engine's "not a database" until the file was
// edited by hand. Each is refused with a box naming the file (a link that leads nowhere, where it
// leads, not as a file that cannot be read): the dialog keeps the database in
// force, the save writes nothing to the file and the program goes on. A shared database that
// another workstation holds was refused as damaged: it is refused as in use, to be chosen again
// later, without asking for another file. So was one that a workstation left in the middle of an
// update when it died, where this one may not write it to roll the update back: it is refused
// until a workstation that may write it has opened it, without asking for another file either.
// Another program's database is only looked at: one in write-ahead mode whose writer was killed
// had its -wal folded into the file and deleted by the check; it and its -wal stay byte for byte.
TEST_F(DialoghiTest, OptionsRefuseAFileThatIsNoDatabaseOfTheProgram)
{
    const QString testo = folder.writeFile(QStringLiteral("testo.mdb"), "non sono una base dati\r\n");
    const QString altroProgramma = folder.writeForeignDatabase(QStringLiteral("altro/QUORVA.mdb"));
    const QString altroInScrittura = folder.writeFile(QStringLiteral("altroinscrittura/QUORVA.mdb"), {});
    ASSERT_GT(leaveInWriteAheadLog(altroInScrittura), 0);
    const QStringList fileAltro{QStringLiteral("altroinscrittura/QUORVA.mdb"), QStringLiteral("altroinscrittura/QUORVA.mdb-wal")};
    QList<QByteArray> primaAltro;
    for (const QString& f : fileAltro)
        primaAltro << folder.readFile(f);
    ASSERT_GT(primaAltro.last().size(), 32) << "the writer left no transaction in its -wal";
    const QString digitato = folder.file(QStringLiteral("nessuna/cartella/QUORVA.mdb"));
    // The link to the shared database, with the shared folder not there.
    const QString collegamento = folder.file(QStringLiteral("dati.mdb"));
    ASSERT_TRUE(makeLink("condivisa-assente/QUORVA.mdb", collegamento));
    const QString buono = folder.copyEmptyDatabase(QStringLiteral("copia/QUORVA.mdb"));
    const QString tenuto = folder.copyEmptyDatabase(QStringLiteral("condivisa/QUORVA.mdb"));
    HeldDatabase altraPostazione(tenuto);
    ASSERT_TRUE(altraPostazione.held()) << altraPostazione.output().constData();
    // Two databases that a workstation left in the middle of an update when it died: this one may
    // roll the first back, not the second.
    const QString interrotto = folder.copyEmptyDatabase(QStringLiteral("interrotta/QUORVA.mdb"));
    const QString bloccato = folder.copyEmptyDatabase(QStringLiteral("solalettura/QUORVA.mdb"));
    ASSERT_TRUE(leaveMidUpdate(interrotto));
    ASSERT_TRUE(leaveMidUpdate(bloccato));
    ASSERT_TRUE(QFile::setPermissions(bloccato, QFile::ReadOwner));
    const ShortCheckWait attesaBreve;
    const CasoSfoglia casi[] = {
        {"a text file named .mdb", testo, QStringLiteral("Il file ") + testo + QStringLiteral(" non è una base dati."), true},
        {"another program's database", altroProgramma,
         QStringLiteral("Il file ") + altroProgramma + QStringLiteral(" non è una base dati del programma (mancano: "), true},
        {"another program's database, its writer killed with transactions in its log", altroInScrittura,
         QStringLiteral("Il file ") + altroInScrittura + QStringLiteral(" non è una base dati del programma (mancano: "),
         true},
        {"a path typed in the dialog", digitato, QStringLiteral("Impossibile leggere il file ") + digitato + QStringLiteral(" ("),
         true},
        {"a link that leads nowhere", collegamento,
         QStringLiteral("Il file '%1' è un collegamento simbolico a '%2', dove non c'è nessun file.")
             .arg(collegamento, folder.file(QStringLiteral("condivisa-assente/QUORVA.mdb"))),
         true},
        {"a database another workstation holds", tenuto, rifiutoInUso(tenuto), false},
        {"a database left mid-update that this user may not write", bloccato,
         QStringLiteral("Il file ") + bloccato
             + QStringLiteral(" è rimasto a metà di un aggiornamento interrotto: deve essere aperto prima da una "
                              "postazione che può scriverlo."),
         false, true},
        {"the program's database", buono, QString(), false},
        {"the program's database left mid-update, rolled back here", interrotto, QString(), false, true},
    };
    for (const CasoSfoglia& caso : casi) {
        SCOPED_TRACE(caso.nome);
        const QByteArray ini = folder.readFile(QStringLiteral("QUORVA.INI"));
        frmOpzioni w(nullptr);
        w.show();
        w.txtEMail->setText(QStringLiteral("anna@example.it"));
        {
            ScriptedMessages boxes;
            if (!caso.box.isEmpty())
                boxes.expect(caso.box, Msg::Ok, QStringLiteral("Controllo dati"), Msg::Critical);
            ModalScript modals;
            modals.expect(QStringLiteral("commSfoglia"), [&caso](QDialog& d) {
                static_cast<QFileDialog&>(d).selectFile(caso.file);
                return int(QDialog::Accepted);
            });
            // Root writes any file: the check's thread, started from this one, takes its rights.
            std::optional<PermissionBitsCount> comeUtente;
            if (caso.comeUtente)
                comeUtente.emplace();
            w.cmdSfoglia->click();
            comeUtente.reset();
            if (!caso.box.isEmpty()) {
                ASSERT_EQ(boxes.shown().size(), 1);
                if (caso.altroFile)
                    EXPECT_TRUE(boxes.shown().first().text.endsWith(QStringLiteral("Scegliere il file della base dati del programma.")));
                else
                    EXPECT_EQ(boxes.shown().first().text.toStdString(), caso.box.toStdString());
            }
        }
        EXPECT_TRUE(w.isEnabled());
        if (caso.box.isEmpty()) {
            EXPECT_EQ(w.txtDatabase->text(), caso.file);
            EXPECT_TRUE(w.modificaInstallazione());
            ScriptedMessages boxes;
            boxes.expect(QStringLiteral("E' necessario riavviare l'applicativo."), Msg::Ok, QStringLiteral("Salvataggio dati"));
            EXPECT_THROW(w.cmdSalva->click(), platform::ProgramEnded);
            EXPECT_EQ(platform::IniFile::read(folder.iniPath(), QStringLiteral("BaseDati"), QStringLiteral("Database"), {}),
                      caso.file);
            continue;
        }
        EXPECT_NO_FATAL_FAILURE(tieneLaBaseDatiInVigore(w, folder, ini));
    }
    for (qsizetype i = 0; i < fileAltro.size(); ++i)
        EXPECT_TRUE(folder.readFile(fileAltro[i]) == primaAltro[i]) << fileAltro[i].toStdString() << " changed";
}

// Catches a check of a chosen database that another workstation holds which shows the busy
// pointer alone for the check's 30 s, without a word and without a way to give up: after a moment
// a window says what "Opzioni" waits for, with the normal pointer. Annulla refuses the file as in
// use, with the dialog's own box: the dialog keeps the database in force and the save writes
// nothing to the file, also where the other workstation let go as Annulla was pressed (the check
// could then read the file, and took it). The other workstation letting go alone gets the file
// checked and taken.
TEST_F(DialoghiTest, OptionsWaitForAHeldDatabaseIsToldAndCanBeGivenUp)
{
    const QString tenuto = folder.copyEmptyDatabase(QStringLiteral("condivisa/QUORVA.mdb"));
    for (const HeldUntilWaitWindow::Case& caso : HeldUntilWaitWindow::cases) {
        SCOPED_TRACE(caso.name);
        const bool rinuncia = caso.givenUp();
        const QByteArray ini = folder.readFile(QStringLiteral("QUORVA.INI"));
        frmOpzioni w(nullptr);
        w.show();
        QApplication::setActiveWindow(&w);
        w.txtEMail->setFocus();
        QTest::keyClick(w.txtEMail, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.txtEMail, QStringLiteral("anna@example.it"));
        ASSERT_EQ(w.txtEMail->text(), QStringLiteral("anna@example.it"));
        HeldUntilWaitWindow altra(tenuto, caso.ending);
        ASSERT_TRUE(altra.held()) << altra.output().constData();
        {
            ScriptedMessages boxes;
            if (rinuncia)
                boxes.expect(rifiutoInUso(tenuto), Msg::Ok, QStringLiteral("Controllo dati"), Msg::Critical);
            ModalScript modals;
            modals.expect(QStringLiteral("commSfoglia"), [&tenuto](QDialog& d) {
                static_cast<QFileDialog&>(d).selectFile(tenuto);
                return int(QDialog::Accepted);
            });
            w.cmdSfoglia->click();
            EXPECT_EQ(boxes.shown().size(), rinuncia ? 1 : 0);
        }
        altra.expectTold();
        EXPECT_TRUE(w.isEnabled());
        if (rinuncia) {
            EXPECT_NO_FATAL_FAILURE(tieneLaBaseDatiInVigore(w, folder, ini));
            continue;
        }
        EXPECT_EQ(w.txtDatabase->text(), tenuto);
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("E' necessario riavviare l'applicativo."), Msg::Ok, QStringLiteral("Salvataggio dati"));
        EXPECT_THROW(w.cmdSalva->click(), platform::ProgramEnded);
        EXPECT_EQ(platform::IniFile::read(folder.iniPath(), QStringLiteral("BaseDati"), QStringLiteral("Database"), {}),
                  tenuto);
    }
}

// The other workstation lets go while "Opzioni" waits for the database it held, and the check goes
// on to read the file. Catches a wait window that stayed (or came only then) while the check read
// a file nobody held any more, whose Annulla then turned the free database into one "in uso": the
// file was refused. The window goes as soon as the check holds the file, so a user who presses
// Annulla wherever it still stands while the check reads finds none, and the file is taken.
TEST_F(DialoghiTest, OptionsTakeADatabaseFreedBeforeTheCheckReadsIt)
{
    const QString tenuto = folder.copyEmptyDatabase(QStringLiteral("condivisa/QUORVA.mdb"));
    frmOpzioni w(nullptr);
    w.show();
    std::optional<bool> finestraDuranteLaLettura;
    // As the check reads the file it holds, the user presses Annulla if the window still offers it.
    const AtBackgroundOpen allaLettura(
        tenuto,
        [&finestraDuranteLaLettura] {
            finestraDuranteLaLettura = false;
            for (QWidget* finestra : QApplication::topLevelWidgets()) {
                auto* attesa = qobject_cast<frmAttesaBaseDati*>(finestra);
                if (attesa && attesa->isVisible()) {
                    finestraDuranteLaLettura = true;
                    attesa->cmdAnnulla->click();
                }
            }
        },
        QByteArrayLiteral("integrity_check"));
    HeldUntilWaitWindow altra(tenuto, HeldUntilWaitWindow::Ending::Release);
    ASSERT_TRUE(altra.held()) << altra.output().constData();
    {
        ScriptedMessages boxes;   // no box: the file is taken
        ModalScript modals;
        modals.expect(QStringLiteral("commSfoglia"), [&tenuto](QDialog& d) {
            static_cast<QFileDialog&>(d).selectFile(tenuto);
            return int(QDialog::Accepted);
        });
        w.cmdSfoglia->click();
    }
    altra.expectTold();
    ASSERT_TRUE(allaLettura.ran());
    EXPECT_EQ(finestraDuranteLaLettura, std::optional<bool>(false)) << "the wait window stood while the check read";
    EXPECT_EQ(w.txtDatabase->text(), tenuto);
    EXPECT_TRUE(w.isEnabled());
}

// Catches a database that this workstation cannot write or lock where it lies taken by "...", or
// refused in words that are not true: on a read-only medium a database in write-ahead mode
// without its -wal was "danneggiata o incompleta"; with its -wal and -shm beside it, or with a
// rollback journal, it was taken, and every start after it ended on the lock file that could not
// be made ("cartella o file inesistente"). Each is refused with a box that names the file and what
// cannot be written: the dialog keeps the database in force and the save writes nothing to the
// file.
TEST_F(DialoghiTest, OptionsRefuseADatabaseThatCannotBeWrittenHere)
{
    int cartella = 0;
    for (const UnwritableCase& caso : unwritableCases()) {
        SCOPED_TRACE(caso.name);
        const QByteArray ini = folder.readFile(QStringLiteral("QUORVA.INI"));
        const UnwritableDatabase database(folder, QStringLiteral("sololettura%1/QUORVA.mdb").arg(++cartella), caso);
        const QString rifiuto = database.reason()
            + QStringLiteral("\r\n\r\nScegliere una base dati che questa postazione può scrivere.");
        ASSERT_TRUE(database.ok());
        frmOpzioni w(nullptr);
        w.show();
        w.txtEMail->setText(QStringLiteral("anna@example.it"));
        {
            ScriptedMessages boxes;
            boxes.expect(rifiuto, Msg::Ok, QStringLiteral("Controllo dati"), Msg::Critical);
            ModalScript modals;
            modals.expect(QStringLiteral("commSfoglia"), [&database](QDialog& d) {
                static_cast<QFileDialog&>(d).selectFile(database.path());
                return int(QDialog::Accepted);
            });
            {
                // Root writes any file: the check's thread, started from this one, takes its rights.
                const PermissionBitsCount comeUtente;
                w.cmdSfoglia->click();
            }
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_EQ(boxes.shown().first().text, rifiuto);
        }
        EXPECT_TRUE(w.isEnabled());
        EXPECT_NO_FATAL_FAILURE(tieneLaBaseDatiInVigore(w, folder, ini));
    }
}

struct CasoCartella {
    const char* nome;
    const char* database;   // [BaseDati] Database; "<folder>" stands for the program folder's path
    const char* cartella;   // where the dialog opens: a folder of the program folder, "" for itself
};

// Catches "..." opening in the program folder, titled as Qt titles it ("Apri"), whatever database
// was in force: the user had to find the shared database's folder again each time. It opens in
// the folder of the database that QUORVA.INI names, titled as the first run's dialog; in the
// program folder when that folder is not there.
TEST_F(DialoghiTest, OptionsBrowseOpensInTheFolderOfTheDatabaseInForce)
{
    folder.copyEmptyDatabase(QStringLiteral("rete/dati/QUORVA.mdb"));
    const CasoCartella casi[] = {
        {"a database in another folder", "<folder>/rete/dati/QUORVA.mdb", "rete/dati"},
        {"a database in the program folder", "<folder>/QUORVA.mdb", ""},
        {"a name without a folder", "QUORVA.mdb", ""},
        {"a name under the program folder", "rete/dati/QUORVA.mdb", "rete/dati"},
        {"a folder that is not there", "/nessuna/cartella/QUORVA.mdb", ""},
        {"no database", "", ""},
    };
    for (const CasoCartella& caso : casi) {
        SCOPED_TRACE(caso.nome);
        folder.writeIni(QStringLiteral("[Installazione]\nTipo=Multiutenza\n[BaseDati]\nDatabase=%1\n")
                            .arg(QString::fromUtf8(caso.database).replace(QStringLiteral("<folder>"), folder.path())));
        frmOpzioni w(nullptr);
        w.show();
        QString titolo;
        QString cartella;
        {
            ModalScript modals;
            modals.expect(QStringLiteral("commSfoglia"), [&](QDialog& d) {
                titolo = d.windowTitle();
                cartella = static_cast<QFileDialog&>(d).directory().absolutePath();
                return int(QDialog::Rejected);
            });
            w.cmdSfoglia->click();
        }
        // The first run's dialog has the same title (impostazioni_dialog_test).
        EXPECT_EQ(titolo, QStringLiteral("Scegliere il database"));
        const QString attesa = *caso.cartella ? folder.file(QString::fromUtf8(caso.cartella)) : folder.path();
        EXPECT_EQ(QFileInfo(cartella).canonicalFilePath(), QFileInfo(attesa).canonicalFilePath());
        EXPECT_FALSE(w.modificaInstallazione());
    }
}

// ---- Proxy dialog ----

// Catches the system option not being the default, or a save of it leaving an old proxy stored.
TEST_F(DialoghiTest, ProxyWithoutStoredValues)
{
    FrmProxy w(nullptr);
    EXPECT_TRUE(w.optProxy_1->isChecked());
    EXPECT_FALSE(w.txtproxy->isEnabled());
    EXPECT_FALSE(w.TxtPorta->isEnabled());
    EXPECT_EQ(w.contestoAiuto(), 12000);
    w.ImgOk->click();
    EXPECT_EQ(utente("Proxy"), QString());
    EXPECT_EQ(utente("Porta"), QString());
}

// Catches a stored proxy not shown, or not stored again unchanged.
TEST_F(DialoghiTest, ProxyWithStoredValues)
{
    scriviUtente("Proxy", QStringLiteral("proxy.lan"));
    scriviUtente("Porta", QStringLiteral("3128"));
    gPrimaInstallazione = true;
    FrmProxy w(nullptr);
    EXPECT_EQ(w.contestoAiuto(), 15000);
    EXPECT_TRUE(w.optProxy_0->isChecked());
    EXPECT_TRUE(w.txtproxy->isEnabled());
    EXPECT_EQ(w.txtproxy->text(), QStringLiteral("proxy.lan"));
    EXPECT_EQ(w.TxtPorta->text(), QStringLiteral("3128"));
    w.ImgOk->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(utente("Proxy"), QStringLiteral("proxy.lan"));
    EXPECT_EQ(utente("Porta"), QStringLiteral("3128"));
}

struct CasoProxy {
    const char* nome;
    const char* indirizzo;
    const char* porta;
    const char* messaggio;
};
void PrintTo(const CasoProxy& c, std::ostream* os) { *os << c.nome; }

class ProxyVuotiTest : public DialoghiTest, public ::testing::WithParamInterface<CasoProxy> {};

// Catches a proxy stored without address or port, and the port not being tested first.
TEST_P(ProxyVuotiTest, MissingFieldsRefuseTheSave)
{
    const CasoProxy caso = GetParam();
    FrmProxy w(nullptr);
    w.show();
    w.optProxy_0->click();
    EXPECT_TRUE(w.txtproxy->isEnabled());
    w.txtproxy->setText(QString::fromLatin1(caso.indirizzo));
    w.TxtPorta->setText(QString::fromLatin1(caso.porta));
    ScriptedMessages boxes;
    boxes.expect(QString::fromLatin1(caso.messaggio), Msg::Ok, QStringLiteral("PROXY"), Msg::Critical);
    w.ImgOk->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(utente("Proxy"), QStringLiteral("<assente>"));
}

INSTANTIATE_TEST_SUITE_P(
    Campi, ProxyVuotiTest,
    ::testing::Values(CasoProxy{"NoPort", "proxy.lan", "", "Specificare una porta per il server Proxy"},
                      CasoProxy{"Neither", "", "", "Specificare una porta per il server Proxy"},
                      CasoProxy{"NoAddress", "", "8080", "Specificare un server Proxy"}),
    [](const auto& info) { return std::string(info.param.nome); });

// One refusal of the proxy's OK and what the user types after answering it with Enter.
struct RifiutoProxy {
    const char* messaggio;
    QLineEdit* FrmProxy::*casella;   // the box the message names
    const char* digitato;
};

struct CasoCorrezioneProxy {
    const char* caso;
    QLineEdit* FrmProxy::*cliccata;   // the box the user was typing in
    const char* testo;
    std::vector<RifiutoProxy> rifiuti;
};

// Catches a refusal of the proxy's OK that leaves the focus in the box the user was typing in: the
// port typed after "Specificare una porta ..." went after the server's address. Typed as a user
// types, with the boxes shown for real: each named box takes exactly what is typed after the box,
// and the next OK meets the next rule or stores.
TEST_F(DialoghiTest, ProxyTheBoxARefusalNamesTakesTheKeysTypedAfterIt)
{
    const QList<CasoCorrezioneProxy> casi = {
        {"porta", &FrmProxy::txtproxy, "proxy.lan", {{"Specificare una porta per il server Proxy", &FrmProxy::TxtPorta, "3128"}}},
        {"server", &FrmProxy::TxtPorta, "3128", {{"Specificare un server Proxy", &FrmProxy::txtproxy, "proxy.lan"}}},
        {"porta, poi server", &FrmProxy::txtproxy, "",
         {{"Specificare una porta per il server Proxy", &FrmProxy::TxtPorta, "3128"},
          {"Specificare un server Proxy", &FrmProxy::txtproxy, "proxy.lan"}}},
    };
    for (const CasoCorrezioneProxy& c : casi) {
        SCOPED_TRACE(c.caso);
        scriviUtente("Proxy", QString());
        scriviUtente("Porta", QString());
        FrmProxy w(nullptr);
        w.show();
        w.activateWindow();
        QApplication::processEvents();
        w.optProxy_0->click();
        KeyboardUser user;
        user.click(w.*c.cliccata).type(QString::fromUtf8(c.testo)).click(w.ImgOk);
        QStringList messaggi;
        for (const RifiutoProxy& r : c.rifiuti) {
            messaggi << QString::fromUtf8(r.messaggio);
            user.retypeAfterBox(w.*r.casella, QString::fromUtf8(r.digitato)).click(w.ImgOk);
        }
        user.go();
        EXPECT_EQ(user.boxTexts(), messaggi);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(utente("Proxy"), QStringLiteral("proxy.lan"));
        EXPECT_EQ(utente("Porta"), QStringLiteral("3128"));
    }
}

struct CasoConnessione {
    const char* nome;
    quint32 flag;
    bool modem;
    bool proxy;
};
void PrintTo(const CasoConnessione& c, std::ostream* os) { *os << c.nome; }

class ConnessioneTest : public DialoghiTest, public ::testing::WithParamInterface<CasoConnessione> {};

// Catches a message shown for a connection that does not have that flag, or missed for one that
// does.
TEST_P(ConnessioneTest, AnalysisShowsOneMessagePerFlag)
{
    const CasoConnessione caso = GetParam();
    FrmProxy::impostaRilevatore([&caso] { return caso.flag; });
    FrmProxy w(nullptr);
    {
        ScriptedMessages boxes;
        if (caso.modem)
            boxes.expect(QStringLiteral("La connessione ad Internet avviene tramite Modem."), Msg::Ok,
                         QStringLiteral("Verifica Connessione"), Msg::Information);
        if (caso.proxy)
            boxes.expect(QStringLiteral("La connessione ad Internet avviene tramite un Server Proxy. "), Msg::Ok,
                         QStringLiteral("Verifica Connessione"), Msg::Information);
        w.CmdControlla->click();
        EXPECT_EQ(boxes.shown().size(), int(caso.modem) + int(caso.proxy));
    }
    FrmProxy::impostaRilevatore({});
}

INSTANTIATE_TEST_SUITE_P(Flag, ConnessioneTest,
                         ::testing::Values(CasoConnessione{"Lan", 2, false, false},
                                           CasoConnessione{"Modem", 1, true, false},
                                           CasoConnessione{"Proxy", 4 | 2, false, true},
                                           CasoConnessione{"Both", 5, true, true}),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
