// The partners of a course: the editor FrmPartner (store, duplicate fiscal code, other failures,
// a partner deleted elsewhere, exit) and the partners section of the course card (options, add,
// change, delete, printed application).

#include "courses/AmbienteCorsi.h"

#include "courses/FrmPartner.h"
#include "platform/MessageBox.h"
#include "platform/RowUpdate.h"
#include "support/KeyboardUser.h"
#include "support/ModalScript.h"
#include "support/OtherWorkstation.h"

#include <QLabel>
#include <QMessageBox>
#include <QTabBar>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

namespace Msg = platform::Msg;

namespace {

const QString kGuasto = QStringLiteral("disco pieno");

class PartnerTest : public AmbienteCorsi {
protected:
    void TearDown() override
    {
        esegui(QStringLiteral("DROP TRIGGER IF EXISTS temp.guasto"));
        AmbienteCorsi::TearDown();
    }

    // The context of the card showing course 0001 of site 1, for the editor opened on its own.
    static void contestoCorso()
    {
        gSedeInteressata = QStringLiteral("1");
        gCorso = QStringLiteral("0001");
    }

    static void partner(const QString& codFiscale, const QString& nome, const QString& corso = QStringLiteral("0001"))
    {
        esegui(QStringLiteral("INSERT INTO CorsiPartner VALUES (5, 'A', 12, 1, ?, ?, ?, 'ATTIVITA')"), {corso, codFiscale, nome});
    }

    int partnerDelCorso() { return valore(QStringLiteral("SELECT COUNT(*) FROM CorsiPartner WHERE Corso = '0001'")).toInt(); }

    // Makes the next statement of that kind on CorsiPartner fail with an error that is no duplicate key.
    static void guasto(const QString& evento)
    {
        esegui(QStringLiteral("CREATE TEMP TRIGGER guasto BEFORE ") + evento
               + QStringLiteral(" ON CorsiPartner BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
    }

    static QString pulsanti(const Corsi& c)
    {
        QString s;
        for (const QPushButton* b : {c.CmdInsPartner, c.CmdModPartner, c.CmdCancPartner})
            s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }

    static QStringList nomiInGriglia(const Corsi& c)
    {
        QStringList nomi;
        for (int r = 0; r < c.GrdPartner->rowCount(); ++r)
            nomi << c.GrdPartner->item(r, 0)->text();
        return nomi;
    }
};

// Catches a partner stored or looked up with its values pasted into SQL (a quote breaks it, a
// wildcard reaches another partner), a description losing its line breaks, and a change or a
// deletion reaching the wrong row.
TEST_F(PartnerTest, AddChangeAndDeleteThroughTheEditor)
{
    const QString nome = QStringLiteral("L'ALBERO 100% _SRL_ E SOCI    FORMAZIONE");
    const QString codice = QStringLiteral("O'NEIL%_01");
    corsoValido(QStringLiteral("0001"));
    esegui(QStringLiteral("UPDATE CorsiProp SET Partner = 'S'"));
    partner(QStringLiteral("O'NEILAB01"), QStringLiteral("ZETA"));   // what "%_" would match
    Corsi& c = apri();
    EXPECT_EQ(pulsanti(c), "111");

    ModalScript modals;
    modals.expect(QStringLiteral("FrmPartner"), [&](QDialog& d) {
        auto& f = static_cast<FrmPartner&>(d);
        EXPECT_TRUE(f.txtCodFiscale->isEnabled());
        f.txtDenominazione->setText(nome);
        f.txtCodFiscale->setText(codice);
        f.txtAttivitaSvolta->setPlainText(QStringLiteral("Docenza\nTutoraggio"));
        f.cmdSalva->click();
        return d.result();
    });
    c.CmdInsPartner->click();
    EXPECT_EQ(riga(QStringLiteral("SELECT Denominazione, AttivitaSvolta FROM CorsiPartner WHERE CodFiscale = ?"), {codice}),
              QStringLiteral("Denominazione=") + nome + QStringLiteral("|AttivitaSvolta=Docenza\r\nTutoraggio"));
    EXPECT_EQ(nomiInGriglia(c), QStringList({nome, QStringLiteral("ZETA")}));
    EXPECT_EQ(c.GrdPartner->item(0, 2)->text(), "Docenza Tutoraggio");

    c.GrdPartner->setCurrentCell(0, 0);
    modals.expect(QStringLiteral("FrmPartner"), [&](QDialog& d) {
        auto& f = static_cast<FrmPartner&>(d);
        EXPECT_FALSE(f.txtCodFiscale->isEnabled());
        EXPECT_EQ(f.txtCodFiscale->text(), codice);
        EXPECT_EQ(f.txtDenominazione->text(), nome);
        EXPECT_EQ(f.txtAttivitaSvolta->toPlainText(), "Docenza\nTutoraggio");
        f.txtDenominazione->setText(QStringLiteral("ALBERO"));
        f.cmdSalva->click();
        return d.result();
    });
    c.CmdModPartner->click();
    EXPECT_EQ(nomiInGriglia(c), QStringList({"ALBERO", "ZETA"}));
    EXPECT_EQ(valore(QStringLiteral("SELECT Denominazione FROM CorsiPartner WHERE CodFiscale = 'O''NEILAB01'")).toString(),
              "ZETA");
    EXPECT_EQ(partnerDelCorso(), 2);

    // The question shows the name cut to 30 characters and trimmed.
    esegui(QStringLiteral("UPDATE CorsiPartner SET Denominazione = ? WHERE CodFiscale = ?"), {nome, codice});
    c.RileggiPartner();
    c.GrdPartner->setCurrentCell(0, 0);
    boxes->expect(QStringLiteral("Confermi cancellazione di\r\nL'ALBERO 100% _SRL_ E SOCI..."), Msg::No, QStringLiteral("Partner"),
                  Msg::Information + Msg::YesNo);
    c.CmdCancPartner->click();
    EXPECT_EQ(partnerDelCorso(), 2);
    boxes->expect(QStringLiteral("Confermi cancellazione di"), Msg::Yes);
    c.CmdCancPartner->click();
    EXPECT_EQ(nomiInGriglia(c), QStringList({"ZETA"}));
    EXPECT_EQ(valore(QStringLiteral("SELECT CodFiscale FROM CorsiPartner")).toString(), "O'NEILAB01");
}

// Catches a partner's Salva that stored a character its box refuses (a name an earlier version
// stored, "ŁÓDŹ CONSULTING") with no word, the completeness check being the first to refuse it:
// the Salva names the field, gives it the focus and stores nothing; corrected, it stores.
TEST_F(PartnerTest, TheSalvaRefusesWhatTheBoxesRuleRefuses)
{
    const QString nome = QStringLiteral("\u0141\u00D3D\u0179 CONSULTING");
    corsoValido(QStringLiteral("0001"));
    esegui(QStringLiteral("UPDATE CorsiProp SET Partner = 'S'"));
    partner(QStringLiteral("LDZ00001"), nome);
    Corsi& c = apri();
    c.GrdPartner->setCurrentCell(0, 0);
    ModalScript modals;
    modals.expect(QStringLiteral("FrmPartner"), [&](QDialog& d) {
        auto& f = static_cast<FrmPartner&>(d);
        f.txtAttivitaSvolta->setPlainText(QStringLiteral("Docenza"));
        f.cmdSalva->setFocus();
        boxes->expect(QStringLiteral("Il campo Denominazione contiene il carattere \"\u0141\", che non è ammesso nei "
                                     "dati della domanda: correggerlo."),
                      Msg::Ok, QStringLiteral("Verifica dati"), Msg::Critical);
        f.cmdSalva->click();
        EXPECT_EQ(boxes->pending(), 0);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(f.focusWidget(), f.txtDenominazione);
        EXPECT_EQ(valore(QStringLiteral("SELECT AttivitaSvolta FROM CorsiPartner")).toString(), "ATTIVITA");
        f.txtDenominazione->setText(QStringLiteral("LODZ CONSULTING"));
        f.cmdSalva->click();
        return d.result();
    });
    c.CmdModPartner->click();
    EXPECT_EQ(riga(QStringLiteral("SELECT Denominazione, AttivitaSvolta FROM CorsiPartner")),
              QStringLiteral("Denominazione=LODZ CONSULTING|AttivitaSvolta=Docenza"));
}

// Catches only a unique-key violation being taken for a fiscal code entered twice: the message
// names the code, the window stays open with the typed values, and the next save adds a row.
TEST_F(PartnerTest, DuplicateFiscalCode)
{
    corsoValido(QStringLiteral("0001"));
    partner(QStringLiteral("ABC"), QStringLiteral("PRIMO"));
    contestoCorso();
    FrmPartner f(nullptr);
    QSignalSpy chiusa(&f, &QDialog::finished);
    f.txtDenominazione->setText(QStringLiteral("SECONDO"));
    f.txtCodFiscale->setText(QStringLiteral("abc"));
    f.txtAttivitaSvolta->setPlainText(QStringLiteral("X"));
    boxes->expect(QStringLiteral("Il soggetto partner 'abc' è stato già inserito.\r\nCambiare il codice fiscale e riprovare a "
                                 "salvare."),
                  Msg::Ok, std::nullopt, Msg::Critical);
    f.cmdSalva_Click();
    EXPECT_EQ(chiusa.count(), 0);
    EXPECT_TRUE(gCodFiscalePartner.isEmpty());
    EXPECT_EQ(f.txtDenominazione->text(), "SECONDO");
    EXPECT_TRUE(f.txtCodFiscale->isEnabled());

    f.txtCodFiscale->setText(QStringLiteral("DEF"));
    f.cmdSalva_Click();
    ASSERT_EQ(chiusa.count(), 1);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(gCodFiscalePartner, "DEF");
    EXPECT_EQ(partnerDelCorso(), 2);
}

// Catches the refused fiscal code given back to its box unselected: the corrected code typed
// there went after the refused one (ABCDEF stored for DEF). Typed as a user types, with the
// boxes shown for real.
TEST_F(PartnerTest, RefusedFiscalCodeComesBackSelected)
{
    corsoValido(QStringLiteral("0001"));
    partner(QStringLiteral("ABC"), QStringLiteral("PRIMO"));
    contestoCorso();
    FrmPartner f(nullptr);
    f.show();
    f.activateWindow();
    QApplication::processEvents();
    KeyboardUser user;
    user.click(f.txtDenominazione).type(QStringLiteral("secondo")).click(f.txtCodFiscale).type(QStringLiteral("abc"));
    user.click(f.txtAttivitaSvolta).type(QStringLiteral("x")).click(f.cmdSalva).press(Qt::Key_Return);
    user.look([&] {
        EXPECT_TRUE(f.txtCodFiscale->hasFocus());
        EXPECT_EQ(f.txtCodFiscale->selectedText(), "ABC");
    });
    user.type(QStringLiteral("def")).click(f.cmdSalva);
    user.go();
    EXPECT_EQ(user.boxTexts(), QStringList{QStringLiteral("Il soggetto partner 'ABC' è stato già inserito.\r\nCambiare il "
                                                          "codice fiscale e riprovare a salvare.")});
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(valore(QStringLiteral("SELECT Denominazione FROM CorsiPartner WHERE CodFiscale = 'DEF'")).toString(), "SECONDO");
    EXPECT_EQ(partnerDelCorso(), 2);
}

struct CasoGuasto {
    const char* nome;
    const char* codFiscaleAperto;   // "" for a new partner
    const char* evento;
    int righeDopo;
};

std::ostream& operator<<(std::ostream& os, const CasoGuasto& c)
{
    return os << c.nome;
}

class PartnerGuastoTest : public PartnerTest, public ::testing::WithParamInterface<CasoGuasto> {
protected:
    void SetUp() override { PartnerTest::SetUp(); }
    void TearDown() override { PartnerTest::TearDown(); }
};

// Catches a failure that is no duplicate key being reported as one, a failed store turning the
// partner being changed into a new one (or a new one into a stored one) at Retry, and a window
// left open after Cancel: Retry stores the same partner again, Cancel gives the store up and
// closes the editor with nothing written.
TEST_P(PartnerGuastoTest, OtherFailureKeepsThePartnerBeingEdited)
{
    const CasoGuasto& caso = GetParam();
    corsoValido(QStringLiteral("0001"));
    partner(QStringLiteral("ABC"), QStringLiteral("PRIMO"));
    contestoCorso();
    gCodFiscalePartner = QString::fromLatin1(caso.codFiscaleAperto);
    FrmPartner f(nullptr);
    QSignalSpy chiusa(&f, &QDialog::finished);
    f.txtDenominazione->setText(QStringLiteral("NUOVO NOME"));
    if (gCodFiscalePartner.isEmpty())
        f.txtCodFiscale->setText(QStringLiteral("XYZ"));
    f.txtAttivitaSvolta->setPlainText(QStringLiteral("ATTIVITA"));
    guasto(QString::fromLatin1(caso.evento));

    const QString testo = QStringLiteral("Si è verificato un errore inaspettato durante l'aggiornamento del record.");
    const QString titolo = QStringLiteral("cmdModIter_Click - Accesso concorrente");
    boxes->expect(testo, Msg::Retry, titolo, Msg::RetryCancel + Msg::Exclamation);
    boxes->expect(kGuasto, Msg::Cancel, titolo);
    f.cmdSalva_Click();
    EXPECT_EQ(chiusa.count(), 1);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(gCodFiscalePartner, QString::fromLatin1(caso.codFiscaleAperto));
    EXPECT_EQ(f.txtDenominazione->text(), "NUOVO NOME");
    EXPECT_EQ(riga(QStringLiteral("SELECT Denominazione FROM CorsiPartner WHERE CodFiscale = 'ABC'")), "Denominazione=PRIMO");
    EXPECT_EQ(partnerDelCorso(), 1);

    // Once the fault is gone, the editor opened again stores the partner the way it was meant to.
    esegui(QStringLiteral("DROP TRIGGER temp.guasto"));
    FrmPartner g(nullptr);
    QSignalSpy chiusaPoi(&g, &QDialog::finished);
    EXPECT_EQ(g.txtCodFiscale->isEnabled(), gCodFiscalePartner.isEmpty());
    g.txtDenominazione->setText(QStringLiteral("NUOVO NOME"));
    if (gCodFiscalePartner.isEmpty())
        g.txtCodFiscale->setText(QStringLiteral("XYZ"));
    g.txtAttivitaSvolta->setPlainText(QStringLiteral("ATTIVITA"));
    g.cmdSalva_Click();
    EXPECT_EQ(chiusaPoi.count(), 1);
    EXPECT_EQ(partnerDelCorso(), caso.righeDopo);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiPartner WHERE Denominazione = 'NUOVO NOME'")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Casi, PartnerGuastoTest,
                         ::testing::Values(CasoGuasto{"NewPartner", "", "INSERT", 2},
                                           CasoGuasto{"StoredPartner", "ABC", "UPDATE", 1}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Catches a partner deleted at another workstation being lost on save, or the window closing
// after the offer to store it again: Yes stores it again and keeps the window on it, so that
// Exit then asks nothing; No closes without storing.
TEST_F(PartnerTest, PartnerDeletedElsewhere)
{
    corsoValido(QStringLiteral("0001"));
    contestoCorso();
    for (const int risposta : {Msg::Yes, Msg::No}) {
        SCOPED_TRACE(risposta);
        esegui(QStringLiteral("DELETE FROM CorsiPartner"));
        partner(QStringLiteral("ABC"), QStringLiteral("PRIMO"));
        gCodFiscalePartner = QStringLiteral("ABC");
        FrmPartner f(nullptr);
        QSignalSpy chiusa(&f, &QDialog::finished);
        esegui(QStringLiteral("DELETE FROM CorsiPartner"));
        f.txtDenominazione->setText(QStringLiteral("RIPRESO"));
        boxes->expect(QStringLiteral("Il record che si sta cercando di aggiornare è stato cancellato da un altro "
                                     "operatore.\r\nReinserire il record?"),
                      risposta, QStringLiteral("Accesso concorrente"), Msg::YesNo + Msg::Exclamation);
        if (risposta == Msg::Yes)
            boxes->expect(QStringLiteral("Partner reinserito."), Msg::Ok, QStringLiteral("Accesso concorrente"), Msg::Information);
        f.cmdSalva_Click();
        if (risposta == Msg::Yes) {
            EXPECT_EQ(chiusa.count(), 0);
            EXPECT_EQ(riga(QStringLiteral("SELECT CodFiscale, Denominazione FROM CorsiPartner")),
                      "CodFiscale=ABC|Denominazione=RIPRESO");
            f.cmdEsci_Click();
            EXPECT_EQ(chiusa.count(), 1);
        } else {
            EXPECT_EQ(chiusa.count(), 1);
            EXPECT_EQ(partnerDelCorso(), 0);
        }
    }
}

// Two workstations on one partner: the other one (a second process) stores first, then the editor
// stores a new name. Catches a change lost without a word: the other workstation's change to the
// activity overwritten, one to the name overwritten or lost without the question, and a partner
// stored again for a course that the other workstation deleted (a row without its course).
struct CasoPartner : OtherWorkstationCase {
    const char* partner;  // the course's partners afterwards: name and activity
    const char* mostrato; // the editor's name afterwards, "" when the editor closed
};

class PartnerDuePostazioni : public PartnerTest, public ::testing::WithParamInterface<CasoPartner> {};

TEST_P(PartnerDuePostazioni, NoChangeLostWithoutAWord)
{
    const CasoPartner& caso = GetParam();
    corsoValido(QStringLiteral("0001"));
    partner(QStringLiteral("ABC"), QStringLiteral("PRIMO"));
    contestoCorso();
    gCodFiscalePartner = QStringLiteral("ABC");
    FrmPartner f(nullptr);
    QSignalSpy chiusa(&f, &QDialog::finished);
    f.txtDenominazione->setText(QStringLiteral("NUOVO NOME"));
    ASSERT_TRUE(storeElsewhereFirst(gDatabase, caso, *boxes));
    f.cmdSalva_Click();
    EXPECT_EQ(valore(QStringLiteral("SELECT group_concat(Denominazione || ':' || AttivitaSvolta, ';') FROM CorsiPartner"))
                  .toString(),
              caso.partner);
    if (expectOpenWhenShown(chiusa, caso.mostrato)) {
        EXPECT_EQ(f.txtDenominazione->text(), caso.mostrato);
        EXPECT_TRUE(f.SaveModif());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casi, PartnerDuePostazioni,
    ::testing::Values(
        CasoPartner{{"OtherColumns",
                    {"UPDATE CorsiPartner SET AttivitaSvolta = 'ALTRA ATTIVITA' WHERE CodFiscale = 'ABC'"},
                    {}},
                    "NUOVO NOME:ALTRA ATTIVITA",
                    ""},
        CasoPartner{{"SameColumnKeepMine",
                    {"UPDATE CorsiPartner SET Denominazione = 'ALTRO' WHERE CodFiscale = 'ABC'"},
                    {{kChangedElsewhere, Msg::Yes}}},
                    "NUOVO NOME:ATTIVITA",
                    ""},
        // The very name this editor stores: no question, and the other's activity stays.
        CasoPartner{{"SameValueBothWorkstations",
                    {"UPDATE CorsiPartner SET Denominazione = 'NUOVO NOME', AttivitaSvolta = 'ALTRA ATTIVITA' "
                     "WHERE CodFiscale = 'ABC'"},
                    {}},
                    "NUOVO NOME:ALTRA ATTIVITA",
                    ""},
        CasoPartner{{"SameColumnTakeTheirs",
                    {"UPDATE CorsiPartner SET Denominazione = 'ALTRO' WHERE CodFiscale = 'ABC'"},
                    {{kChangedElsewhere, Msg::No}}},
                    "ALTRO:ATTIVITA",
                    "ALTRO"},
        CasoPartner{{"RowDeleted",
                    {"DELETE FROM CorsiPartner"},
                    {{"Reinserire il record?", Msg::Yes}, {"Partner reinserito.", Msg::Ok}}},
                    "NUOVO NOME:ATTIVITA",
                    "NUOVO NOME"},
        CasoPartner{{"CourseDeleted",
                    {"DELETE FROM CorsiPartner", "DELETE FROM CorsiProp"},
                    {{"Il corso è stato cancellato da un'altra postazione.", Msg::Ok}}},
                    "",
                    ""}),
    CaseName());

// The user changes the partner's name; another workstation (a second process) deletes the partner,
// and puts it back with another name while "Reinserire il record?" is on screen; the user answers
// "Sì". Catches the question about the name coming back after every "Sì" (the values read of the
// row put back never moved to what it asked about), so that only "No" ended the Salva and the
// user's name was never stored; a second question where the other workstation made no change
// after the first; and "Partner reinserito." for a partner this editor did not put back, which
// kept the editor open over a Salva that stored as any other (and closes it).
struct CasoPartnerRimesso {
    const char* name;
    std::vector<int> risposte;   // to the questions about the name, in order
    const char* ancora;          // a name stored there while the first is shown, or nullptr
    const char* memorizzato;     // the partner's name afterwards
    const char* mostrato;        // the editor's name afterwards, "" when the editor closed
};
void PrintTo(const CasoPartnerRimesso& c, std::ostream* os)
{
    *os << c.name;
}

class PartnerRimesso : public PartnerTest, public ::testing::WithParamInterface<CasoPartnerRimesso> {};

TEST_P(PartnerRimesso, TheYesStoresWhatItAskedAbout)
{
    const CasoPartnerRimesso& caso = GetParam();
    corsoValido(QStringLiteral("0001"));
    partner(QStringLiteral("ABC"), QStringLiteral("PRIMO"));
    esegui(QStringLiteral("CREATE TABLE Tolto AS SELECT * FROM CorsiPartner"));
    const QString prima = riga(QStringLiteral("SELECT * FROM CorsiPartner"));
    contestoCorso();
    gCodFiscalePartner = QStringLiteral("ABC");
    FrmPartner f(nullptr);
    QSignalSpy chiusa(&f, &QDialog::finished);
    f.txtDenominazione->setText(QStringLiteral("NUOVO NOME"));
    ASSERT_TRUE(otherWorkstation(gDatabase, {QStringLiteral("DELETE FROM CorsiPartner")}));
    QStringList ancora;
    if (caso.ancora)
        ancora << QStringLiteral("UPDATE CorsiPartner SET Denominazione = '%1'").arg(QString::fromLatin1(caso.ancora));
    expectPutBackElsewhere(*boxes, gDatabase,
                           {QStringLiteral("INSERT INTO CorsiPartner SELECT * FROM Tolto"),
                            QStringLiteral("UPDATE CorsiPartner SET Denominazione = 'ALTRO'")},
                           caso.risposte, ancora);
    f.cmdSalva_Click();
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(riga(QStringLiteral("SELECT * FROM CorsiPartner")),
              con(prima, {{QStringLiteral("Denominazione"), QString::fromLatin1(caso.memorizzato)}}));
    if (expectOpenWhenShown(chiusa, caso.mostrato)) {
        EXPECT_EQ(f.txtDenominazione->text(), caso.mostrato);
        EXPECT_TRUE(f.SaveModif());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casi, PartnerRimesso,
    ::testing::Values(CasoPartnerRimesso{"KeepMine", {Msg::Yes}, nullptr, "NUOVO NOME", ""},
                      CasoPartnerRimesso{"TakeTheirs", {Msg::No}, nullptr, "ALTRO", "ALTRO"},
                      CasoPartnerRimesso{"ChangedAgainKeepMine", {Msg::Yes, Msg::Yes}, "ANCORA ALTRO", "NUOVO NOME", ""}),
    CaseName());

// Catches a new partner stored for a course that another workstation (a second process) deleted
// after the editor was opened.
TEST_F(PartnerTest, NewPartnerOfACourseDeletedElsewhereIsNotStored)
{
    corsoValido(QStringLiteral("0001"));
    contestoCorso();
    gCodFiscalePartner.clear();
    FrmPartner f(nullptr);
    QSignalSpy chiusa(&f, &QDialog::finished);
    f.txtDenominazione->setText(QStringLiteral("NUOVO"));
    f.txtCodFiscale->setText(QStringLiteral("XYZ"));
    f.txtAttivitaSvolta->setPlainText(QStringLiteral("ATTIVITA"));
    ASSERT_TRUE(otherWorkstation(gDatabase, {QStringLiteral("DELETE FROM CorsiProp")}));
    boxes->expect(QStringLiteral("Il corso è stato cancellato da un'altra postazione.\r\nI dati non sono stati salvati."),
                  Msg::Ok, QStringLiteral("Accesso concorrente"), Msg::Exclamation);
    f.cmdSalva_Click();
    EXPECT_EQ(chiusa.count(), 1);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiPartner")).toInt(), 0);
}

// Catches a refused character whose message box took the keys typed after it, and a box of the
// editor whose leaving rule ran while a message covered it: its "#" became "SHARP" under the
// user's hands and the caret jumped. The refusal is told beside the box, the keys go on where the
// caret was, and leaving the box still turns the "#".
TEST_F(PartnerTest, ARefusedCharacterLeavesTheTextAndTheCaret)
{
    corsoValido(QStringLiteral("0001"));
    contestoCorso();
    FrmPartner f(nullptr);
    f.show();
    f.activateWindow();
    QApplication::processEvents();
    KeyboardUser user;
    user.click(f.txtAttivitaSvolta).type(QStringLiteral("A#B")).press(Qt::Key_Home).press(Qt::Key_Right);
    user.type(QStringLiteral("\u0142x"));
    user.look([&] { EXPECT_EQ(f.txtAttivitaSvolta->toPlainText(), "Ax#B"); });
    user.press(Qt::Key_Tab);
    user.go();
    EXPECT_EQ(f.txtAttivitaSvolta->toPlainText(), "AxSHARPB");
    EXPECT_EQ(user.words(), QStringList{QStringLiteral("Il carattere \"\u0142\" non è ammesso nei dati della domanda.")});
    EXPECT_TRUE(user.boxes().isEmpty());
    f.hide();
}

// Catches keys typed with Alt or Ctrl+Alt (AltGr on some desktops) that skipped the boxes' rules:
// the fiscal code took lower case and a seventeenth character, the activities a character the
// transmission file cannot carry.
TEST_F(PartnerTest, KeysWithAltFollowTheRules)
{
    corsoValido(QStringLiteral("0001"));
    contestoCorso();
    FrmPartner f(nullptr);
    f.show();
    f.activateWindow();
    QApplication::processEvents();
    KeyboardUser user;
    user.click(f.txtCodFiscale).type(QStringLiteral("rssmra80a01l219xy"), Qt::AltModifier);
    user.click(f.txtAttivitaSvolta).type(QStringLiteral("a\u0142b"), Qt::ControlModifier | Qt::AltModifier);
    user.go();
    EXPECT_EQ(f.txtCodFiscale->text(), "RSSMRA80A01L219X");
    EXPECT_EQ(f.txtAttivitaSvolta->toPlainText(), "ab");
    EXPECT_EQ(user.words(), (QStringList{QStringLiteral("Il campo accetta al massimo 16 caratteri."),
                                         QStringLiteral("Il carattere \"\u0142\" non è ammesso nei dati della domanda.")}));
    EXPECT_TRUE(user.boxes().isEmpty());
    f.hide();
}

// Catches the exit of a new partner closing without its question, the required fields not
// checked in their order, a blank description refused, a "#" reaching the row, and an unchanged
// stored partner asking on exit.
TEST_F(PartnerTest, ExitQuestionRequiredFieldsAndSharp)
{
    corsoValido(QStringLiteral("0001"));
    contestoCorso();
    {
        FrmPartner f(nullptr);
        QSignalSpy chiusa(&f, &QDialog::finished);
        const QString domanda = QStringLiteral("Sono stati modificati uno o più dati del PARTNER\r\nSalvare le modifiche ?");
        boxes->expect(domanda, Msg::Yes, QStringLiteral("Sezione 1 - Operatore"), Msg::Information + Msg::YesNoCancel);
        boxes->expect(QStringLiteral("Inserire la denominazione"), Msg::Ok, QStringLiteral("Verifica dati"), Msg::Critical);
        f.cmdEsci_Click();
        EXPECT_EQ(chiusa.count(), 0);
        f.txtDenominazione->setText(QStringLiteral("A#B"));
        boxes->expect(QStringLiteral("Inserire il codice fiscale"), Msg::Ok, QStringLiteral("Verifica dati"));
        f.cmdSalva_Click();
        f.txtCodFiscale->setText(QStringLiteral("CF1"));
        boxes->expect(QStringLiteral("Inserire la descrizione delle attività svolte"), Msg::Ok, QStringLiteral("Verifica dati"));
        f.cmdSalva_Click();
        f.txtAttivitaSvolta->setPlainText(QStringLiteral("   "));
        f.cmdSalva_Click();
        EXPECT_EQ(chiusa.count(), 1);
        EXPECT_EQ(riga(QStringLiteral("SELECT Denominazione, AttivitaSvolta FROM CorsiPartner")),
                  "Denominazione=ASHARPB|AttivitaSvolta=   ");
    }
    gCodFiscalePartner = QStringLiteral("CF1");
    FrmPartner f(nullptr);
    QSignalSpy chiusa(&f, &QDialog::finished);
    EXPECT_EQ(f.txtDenominazione->text(), "ASHARPB");
    f.cmdEsci_Click();
    EXPECT_EQ(chiusa.count(), 1);
}

// Catches "No" deleting partners without asking, a refused question leaving "No" chosen, and the
// buttons not following the choice.
TEST_F(PartnerTest, NoOffersToDeleteThePartners)
{
    corsoValido(QStringLiteral("0001"));
    corsoValido(QStringLiteral("0002"));
    esegui(QStringLiteral("UPDATE CorsiProp SET Partner = 'S'"));
    partner(QStringLiteral("ABC"), QStringLiteral("PRIMO"));
    partner(QStringLiteral("DEF"), QStringLiteral("SECONDO"));
    Corsi& c = apri();
    const QString domanda =
        QStringLiteral("Sono presenti dei partner per il corso corrente, procedendo verranno cancellati, continuare?");
    boxes->expect(domanda, Msg::No, std::nullopt, Msg::Critical + Msg::YesNo);
    c.OptPartner[1]->click();
    EXPECT_TRUE(c.OptPartner[0]->isChecked());
    EXPECT_EQ(pulsanti(c), "111");
    EXPECT_EQ(partnerDelCorso(), 2);

    boxes->expect(domanda, Msg::Yes);
    c.OptPartner[1]->click();
    EXPECT_TRUE(c.OptPartner[1]->isChecked());
    EXPECT_EQ(pulsanti(c), "000");
    EXPECT_EQ(partnerDelCorso(), 0);
    EXPECT_EQ(c.GrdPartner->rowCount(), 0);
    EXPECT_EQ(valore(QStringLiteral("SELECT Partner FROM CorsiProp WHERE Corso = '0001'")).toString(), "S");

    // Course 0002 has no partners: no question.
    c.cmdNext_Click();
    ASSERT_EQ(c.lblCorso->text(), "0002");
    c.OptPartner[1]->click();
    EXPECT_EQ(pulsanti(c), "000");
}

// Catches the display of a course deleting partners or asking about them when nothing contradicts
// its stored choice, the buttons not following that choice, and a printed application whose
// partners can still be changed or deleted (a course stored with "No" that still has rows asks
// nothing there).
TEST_F(PartnerTest, ShowingACourseOrAPrintedApplicationDeletesNothing)
{
    corsoValido(QStringLiteral("0001"));
    corsoValido(QStringLiteral("0002"));
    esegui(QStringLiteral("UPDATE CorsiProp SET Partner = 'S' WHERE Corso = '0002'"));
    partner(QStringLiteral("DEF"), QStringLiteral("SECONDO"), QStringLiteral("0002"));
    {
        Corsi& c = apri();
        EXPECT_TRUE(c.OptPartner[1]->isChecked());
        EXPECT_EQ(c.GrdPartner->rowCount(), 0);
        EXPECT_EQ(pulsanti(c), "000");
        c.cmdNext_Click();
        EXPECT_EQ(pulsanti(c), "111");
        EXPECT_EQ(c.GrdPartner->rowCount(), 1);
        c.cmdPrevious_Click();
        EXPECT_EQ(pulsanti(c), "000");
    }
    scheda.reset();
    partner(QStringLiteral("ABC"), QStringLiteral("PRIMO"));
    gDomandaStampata = true;
    boxes->expect(QStringLiteral("Domanda già inviata alla Regione"), Msg::Ok);
    Corsi& c = apri();
    EXPECT_EQ(pulsanti(c), "000");
    c.OptPartner_Click();
    c.CmdCancPartner_Click();
    c.CmdInsPartner_Click();
    c.cmdNext_Click();
    EXPECT_TRUE(c.OptPartner[0]->isChecked());
    EXPECT_EQ(pulsanti(c), "000");
    c.OptPartner[1]->setChecked(true);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiPartner")).toInt(), 2);
}

// Catches "Aggiungi riga" on a new course opening the editor before the course is stored, or
// storing a course that fails its check.
TEST_F(PartnerTest, AddOnANewCourseStoresItFirst)
{
    Corsi& c = apri();
    boxes->expect(QStringLiteral("Nessun corso."), Msg::Yes);
    c.Form_Activate();
    c.OptPartner[0]->click();
    EXPECT_EQ(pulsanti(c), "111");
    boxes->expect(QStringLiteral("Inserire una ASSE.OBIETTIVO SPECIFICO"), Msg::Ok, QStringLiteral("Verifica dati"));
    c.CmdInsPartner->click();
    EXPECT_TRUE(c.mNuovoCorso);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiProp")).toInt(), 0);

    compila(c);
    boxes->expect(QStringLiteral("VERIFICHE OK\r\nCorso inserito"), Msg::Ok, QStringLiteral("Inserimento Corso"),
                  Msg::Information);
    ModalScript modals;
    modals.expect(QStringLiteral("FrmPartner"), [](QDialog& d) {
        EXPECT_EQ(gCorso, "0001");
        EXPECT_TRUE(gCodFiscalePartner.isEmpty());
        return ModalScript::reject(d);
    });
    c.CmdInsPartner->click();
    EXPECT_FALSE(c.mNuovoCorso);
    EXPECT_EQ(valore(QStringLiteral("SELECT Partner FROM CorsiProp WHERE Corso = '0001'")).toString(), "S");
    EXPECT_EQ(pulsanti(c), "111");
}

// Catches the change and delete buttons acting on an empty list or on no selected row, and the
// deletion of a partner already deleted elsewhere failing instead of re-reading the list.
TEST_F(PartnerTest, ChangeAndDeleteWithoutARow)
{
    corsoValido(QStringLiteral("0001"));
    esegui(QStringLiteral("UPDATE CorsiProp SET Partner = 'S'"));
    Corsi& c = apri();
    c.CmdModPartner->click();
    boxes->expect(QStringLiteral("Nessuna riga da eliminare!"), Msg::Ok, QStringLiteral("Elimina Partner"), Msg::Critical);
    c.CmdCancPartner->click();

    partner(QStringLiteral("ABC"), QStringLiteral("PRIMO"));
    c.RileggiPartner();
    c.GrdPartner->setCurrentCell(-1, -1);
    boxes->expect(QStringLiteral("Selezionare una riga da modificare"), Msg::Ok, std::nullopt, Msg::Information);
    c.CmdModPartner->click();
    boxes->expect(QStringLiteral("Selezionare la riga da eliminare"), Msg::Ok, QStringLiteral("Elimina Partner"));
    c.CmdCancPartner->click();

    c.GrdPartner->setCurrentCell(0, 0);
    esegui(QStringLiteral("DELETE FROM CorsiPartner"));
    boxes->expect(QStringLiteral("Confermi cancellazione di\r\nPRIMO..."), Msg::Yes);
    boxes->expect(QStringLiteral("Il record che si è deciso di eliminare è già stato cancellato da un'altra postazione. "),
                  Msg::Ok, QStringLiteral("Accesso concorrente"), Msg::Exclamation);
    c.CmdCancPartner->click();
    EXPECT_EQ(c.GrdPartner->rowCount(), 0);
}

// Catches a message that names the partners' list leaving the focus on the button clicked: the
// keys the user pressed to pick a row went to the button (Modifica and Elimina with no row chosen)
// or nowhere (Esci's question on the partners of a course stored without them, answered "No" to
// see to them). The list takes them now: Down, Down picks its second partner.
TEST_F(PartnerTest, TheKeysAfterAMessageOnThePartnersListPickInIt)
{
    const QString salvare = QStringLiteral("Sono stati modificati uno o più dati del corso\r\nSalvare le modifiche ?");
    const QString anomalia = QStringLiteral("Per il corso selezionato non sono previsti soggetti partner. Tuttavia sono "
                                            "presenti record di Partner, verificare la scheda oppure confermare la "
                                            "cancellazione di tali record.");
    const struct {
        const char* caso;
        const char* scelta;   // the course's stored choice of partners
        QPushButton* Corsi::*pulsante;
        QList<QMessageBox::StandardButton> risposte;
        QStringList box;
    } casi[] = {
        {"Esci, changes dropped, partners kept", "N", &Corsi::cmdEsci, {QMessageBox::No, QMessageBox::No},
         {salvare, anomalia}},
        {"Modifica with no row", "S", &Corsi::CmdModPartner, {QMessageBox::Ok},
         {QStringLiteral("Selezionare una riga da modificare")}},
        {"Elimina with no row", "S", &Corsi::CmdCancPartner, {QMessageBox::Ok},
         {QStringLiteral("Selezionare la riga da eliminare")}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        esegui(QStringLiteral("DELETE FROM CorsiProp"));
        esegui(QStringLiteral("DELETE FROM CorsiPartner"));
        corsoValido(QStringLiteral("0001"));
        esegui(QStringLiteral("UPDATE CorsiProp SET Partner = ?"), {QString::fromLatin1(c.scelta)});
        Corsi& corsi = apriMostrata();
        // The card's first activation over (it asks about rows that a stored "No" denies).
        ASSERT_TRUE(QTest::qWaitForWindowActive(&corsi));
        QApplication::processEvents();
        // Stored once the card is shown, as the editor stores them.
        partner(QStringLiteral("ABC"), QStringLiteral("PRIMO"));
        partner(QStringLiteral("DEF"), QStringLiteral("SECONDO"));
        corsi.RileggiPartner();
        QTabBar* barra = corsi.SSTab1->tabBar();
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(3).center());
        ASSERT_EQ(corsi.GrdPartner->rowCount(), 2);
        corsi.GrdPartner->setCurrentCell(-1, -1);
        KeyboardUser user;
        // A change for Esci to ask about: partners "Si" where "No" is stored.
        if (*c.scelta == 'N')
            user.click(corsi.OptPartner[0], QPoint(6, corsi.OptPartner[0]->height() / 2));
        user.click(corsi.*c.pulsante);
        for (const QMessageBox::StandardButton risposta : c.risposte)
            user.answer(risposta);
        user.press(Qt::Key_Down).press(Qt::Key_Down).look([&corsi] {
            EXPECT_TRUE(corsi.GrdPartner->hasFocus());
            EXPECT_EQ(corsi.GrdPartner->currentRow(), 1);
        });
        user.go();
        EXPECT_EQ(user.boxTexts(), c.box);
        EXPECT_TRUE(corsi.isVisible());
        EXPECT_EQ(partnerDelCorso(), 2);
        // Gone before the next card opens: a card closes the data environment's recordsets.
        scheda.reset();
    }
}

// Every column of the editor's mapping that the editor shows as another value than the row holds
// (a Null shown as the empty box, line ends the editor writes as CR LF), generated from its own
// column list, so that a box added later is covered. Catches the exit's question for a partner
// merely looked at, and, where the boxes pass the check, the question for a column the user never
// changed or the editor's form of it written over another workstation's change: the user changes
// the other box, no question, the edit stored, the other workstation's value kept.
TEST_F(PartnerTest, ColumnsTheUserDidNotChangeNeverAskAndKeepTheOtherWorkstations)
{
    corsoValido(QStringLiteral("0001"));
    contestoCorso();
    const platform::Database::ObjectInfo info = DE().CorsiDB.describe(QStringLiteral("CorsiPartner"));
    const char* const forme[] = {"NULL", "'PRIMA' || char(10) || 'SECONDA'"};
    QStringList casi;
    for (const char* forma : forme) {
        QStringList colonne;
        {
            gCodFiscalePartner.clear();
            FrmPartner f(nullptr);
            for (const auto& [colonna, valore] : f.valori())
                colonne << colonna;
        }
        for (const QString& colonna : colonne) {
            SCOPED_TRACE(colonna.toStdString() + " = " + forma);
            esegui(QStringLiteral("DELETE FROM CorsiPartner"));
            partner(QStringLiteral("ABC"), QStringLiteral("PRIMO"));
            esegui(QStringLiteral("UPDATE CorsiPartner SET ") + colonna + QStringLiteral(" = ") + QLatin1String(forma));
            const QVariant memorizzato = valore(QStringLiteral("SELECT ") + colonna + QStringLiteral(" FROM CorsiPartner"));
            gCodFiscalePartner = QStringLiteral("ABC");
            QVariant mostrato;
            QString altra;
            {
                FrmPartner f(nullptr);
                QSignalSpy chiusa(&f, &QDialog::finished);
                for (const auto& [c, v] : f.valori()) {
                    if (c == colonna)
                        mostrato = v;
                    else
                        altra = c;
                }
                const qsizetype n = info.columns.indexOf(colonna);
                ASSERT_GE(n, 0);
                if (platform::sameStoredValue(info.types[n], memorizzato, mostrato))
                    continue;   // shown as stored: no case
                casi << colonna + QStringLiteral(" = ") + QLatin1String(forma);
                EXPECT_TRUE(f.SaveModif());
                f.cmdEsci_Click();
                EXPECT_EQ(chiusa.count(), 1);
            }
            // An empty box is refused by the check: the user has to fill it, which is a change.
            if (mostrato.toString().isEmpty())
                continue;
            FrmPartner f(nullptr);
            QSignalSpy chiusa(&f, &QDialog::finished);
            if (altra == QLatin1String("Denominazione"))
                f.txtDenominazione->setText(QStringLiteral("NUOVO NOME"));
            else
                f.txtAttivitaSvolta->setPlainText(QStringLiteral("NUOVA ATTIVITA"));
            ASSERT_TRUE(otherWorkstation(gDatabase, {QStringLiteral("UPDATE CorsiPartner SET ") + colonna
                                                     + QStringLiteral(" = 'ALTRO'")}));
            f.cmdSalva_Click();
            EXPECT_EQ(boxes->pending(), 0);
            EXPECT_EQ(chiusa.count(), 1);
            EXPECT_EQ(valore(QStringLiteral("SELECT ") + colonna + QStringLiteral(" FROM CorsiPartner")).toString(), "ALTRO");
            EXPECT_EQ(valore(QStringLiteral("SELECT ") + altra + QStringLiteral(" FROM CorsiPartner")).toString(),
                      altra == QLatin1String("Denominazione") ? "NUOVO NOME" : "NUOVA ATTIVITA");
        }
    }
    // The table is about them: both columns as Null, and the activity's line ends.
    for (const char* caso : {"Denominazione = NULL", "AttivitaSvolta = NULL", "AttivitaSvolta = 'PRIMA' || char(10) || 'SECONDA'"})
        EXPECT_TRUE(casi.contains(QLatin1String(caso))) << casi.join(QLatin1Char(';')).toStdString();
}

} // namespace
