#include "core/Controlli.h"
#include "core/FiltriInput.h"
#include "core/Globali.h"
#include "core/Switch.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "support/ScriptedMessages.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using platform::Msg::Critical;
using platform::Msg::Information;
using platform::Msg::Ok;

const QString R1 = QStringLiteral("E' indispensabile indicare un indirizzo e-mail.");
const QString R2 = QStringLiteral("L'indirizzo e-mail non può contenere virgole.");
const QString R3 = QStringLiteral("L'indirizzo e-mail non può contenere spazi all'inizio, alla fine o internamente.");
const QString R4 = QStringLiteral("L'indirizzo e-mail non può contenere il carattere '/'.");
const QString R5 = QStringLiteral("L'indirizzo e-mail non può contenere punti consecutivi.");
const QString R6 = QStringLiteral("L'indirizzo e-mail deve contenere il carattere '@'.");
const QString R7 = QStringLiteral("L'indirizzo di e-mail deve contenere almeno 1 '.' dopo il carattere '@', e non nella forma '@.'");
const QString R8 = QStringLiteral("Dopo l'ultimo '.' deve essere specificato il provider (es. 'it', 'com', ecc.)");
const QString R9 = QStringLiteral("L'indirizzo e-mail deve iniziare con il proprio user-name (es. 'pinco.pallino', 'ppallino', ecc.)");
const QString R10 = QStringLiteral("L'indirizzo e-mail non può contenere più di 1 carattere '@'.");

struct CasoEmail {
    const char* caso;
    QString indirizzo;
    QString controlla;   // message of ControllaEmail ("" = valid)
    QString verifica;    // result of VerificaEmail
};
void PrintTo(const CasoEmail& c, std::ostream* os) { *os << c.caso; }

class EmailTest : public ::testing::TestWithParam<CasoEmail> {};

// Catches a rule out of order, a wrong message text, or the empty-text rule applied where it is
// not (VerificaEmail has none and falls to the '@' rule).
TEST_P(EmailTest, FirstFailingRuleDecides)
{
    const CasoEmail& c = GetParam();
    EXPECT_EQ(VerificaEmail(c.indirizzo), c.verifica);

    QWidget finestra;
    auto* casella = new QLineEdit(&finestra);
    auto* altro = new QPushButton(&finestra);
    auto* layout = new QVBoxLayout(&finestra);
    layout->addWidget(casella);
    layout->addWidget(altro);
    finestra.show();
    altro->setFocus();
    QApplication::processEvents();
    casella->setText(c.indirizzo);

    gEmailValida = !c.controlla.isEmpty();   // the routine must set it either way
    ScriptedMessages boxes;
    if (!c.controlla.isEmpty())
        boxes.expect(c.controlla, Ok, QStringLiteral("Indirizzo e-mail"), Information);
    ControllaEmail(casella);
    EXPECT_EQ(gEmailValida, c.controlla.isEmpty());
    if (!c.controlla.isEmpty()) {
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().first().text, c.controlla);   // the whole text, not a part
        EXPECT_TRUE(casella->hasFocus());
    }
    EXPECT_EQ(casella->text(), c.indirizzo);
}

INSTANTIATE_TEST_SUITE_P(
    Regole, EmailTest,
    ::testing::Values(
        CasoEmail{"valid", QStringLiteral("pinco.pallino@esempio.it"), {}, {}},
        CasoEmail{"valid_second_dot_last", QStringLiteral("a@b.c."), {}, {}},
        CasoEmail{"r1_empty", QString(), R1, R6},
        CasoEmail{"r2_comma_before_missing_at", QStringLiteral("a,b"), R2, R2},
        CasoEmail{"r3_leading_blank", QStringLiteral(" a@b.it"), R3, R3},
        CasoEmail{"r3_inner_blank", QStringLiteral("a b@c.it"), R3, R3},
        CasoEmail{"r4_slash", QStringLiteral("a/b@c.it"), R4, R4},
        CasoEmail{"r5_double_dot", QStringLiteral("a..b@c.it"), R5, R5},
        CasoEmail{"r6_no_at", QStringLiteral("abc.it"), R6, R6},
        CasoEmail{"r7_no_dot_after_at", QStringLiteral("a.b@cit"), R7, R7},
        CasoEmail{"r7_dot_right_after_at", QStringLiteral("a@.b.it"), R7, R7},
        CasoEmail{"r8_only_dot_is_last", QStringLiteral("a@bit."), R8, R8},
        CasoEmail{"r9_starts_with_at", QStringLiteral("@b.it"), R9, R9},
        CasoEmail{"r9_starts_with_dot", QStringLiteral(".a@b.it"), R9, R9},
        CasoEmail{"r10_second_at", QStringLiteral("a@b.it@c"), R10, R10},
        CasoEmail{"case_sensitive_eof_free", QStringLiteral("A@B.IT"), {}, {}},
        // What the transmission file and the server's bodies cannot carry, after the address's
        // own rules: the file would hold "operator?e@...". The completeness check names such a
        // value through the file's own rule.
        CasoEmail{"no_code_in_the_file", QStringLiteral("operator\u03A9e@esempio.it"),
                  QStringLiteral("L'indirizzo e-mail contiene il carattere \"\u03A9\", che il file di trasmissione non "
                                 "può contenere."),
                  {}},
        CasoEmail{"no_code_beyond_the_bmp", QString::fromUcs4(U"a\U0001F600@esempio.it"),
                  QString::fromUcs4(U"L'indirizzo e-mail contiene il carattere \"\U0001F600\", che il file di "
                                    U"trasmissione non può contenere."),
                  {}},
        CasoEmail{"control_character", QStringLiteral("a\tb@esempio.it"),
                  QStringLiteral("L'indirizzo e-mail contiene un carattere non stampabile (codice 9), che il file di "
                                 "trasmissione non può contenere."),
                  {}},
        CasoEmail{"an_address_rule_first", QStringLiteral("\u03A9@esempio"), R7, R7},
        CasoEmail{"code_page_letters_pass", QStringLiteral("citt\u00E0@esempio.it"), {}, {}}),
    [](const auto& info) { return std::string(info.param.caso); });

struct CasoData {
    const char* caso;
    QString data;
    QString separatore;
    bool atteso;
};
void PrintTo(const CasoData& c, std::ostream* os) { *os << c.caso; }

class DataTest : public ::testing::TestWithParam<CasoData> {};

// Catches calendar and length rules that let a wrong date through or refuse a right one.
TEST_P(DataTest, AcceptsOnlyRealDatesFrom1900)
{
    ScriptedMessages boxes;   // none of these cases may show a box
    EXPECT_EQ(ControllaDataS(GetParam().data, GetParam().separatore), GetParam().atteso);
}

INSTANTIATE_TEST_SUITE_P(
    Casi, DataTest,
    ::testing::Values(
        CasoData{"plain_valid", QStringLiteral("15032010"), {}, true},
        CasoData{"april_31", QStringLiteral("31042010"), {}, false},
        CasoData{"feb29_leap_2000", QStringLiteral("29022000"), {}, true},
        CasoData{"feb29_2001", QStringLiteral("29022001"), {}, false},
        CasoData{"year_1899", QStringLiteral("31121899"), {}, false},
        CasoData{"year_1900", QStringLiteral("01011900"), {}, true},
        CasoData{"empty", QString(), {}, false},
        CasoData{"seven_chars", QStringLiteral("1032010"), {}, false},
        CasoData{"month_13", QStringLiteral("01132010"), {}, false},
        CasoData{"letters", QStringLiteral("ab032010"), {}, false},
        CasoData{"separator_valid", QStringLiteral("05-11-2009"), QStringLiteral("-"), true},
        CasoData{"separator_trimmed_pieces", QStringLiteral(" 5- 3-2009"), QStringLiteral("-"), true},
        CasoData{"separator_one_digit_parts", QStringLiteral("5/3/2009"), QStringLiteral("/"), false},
        CasoData{"separator_nov_31", QStringLiteral("31-11-2009"), QStringLiteral("-"), false},
        CasoData{"separator_empty_fields", QStringLiteral("--"), QStringLiteral("-"), false}),
    [](const auto& info) { return std::string(info.param.caso); });

// Catches a text that does not cut into three pieces failing silently or throwing to the caller.
TEST(ControllaDataS, TextThatDoesNotCutShowsTheErrorBox)
{
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Errore in Modulo.General::ControllaDataS :9 - "), Ok, QStringLiteral("ERRORE"), Critical);
    EXPECT_FALSE(ControllaDataS(QStringLiteral("05/11/2009"), QStringLiteral("-")));
}

// Catches a required-field check that moves the focus to a disabled control, counts blanks as
// empty, or forgets the prompt's icon and title.
TEST(ControllaObbligatorio, PromptsAndFocusesOnlyEnabledControls)
{
    QWidget finestra;
    auto* campo = new QLineEdit(&finestra);
    auto* combo = new QComboBox(&finestra);
    auto* altro = new QPushButton(&finestra);
    auto* layout = new QVBoxLayout(&finestra);
    layout->addWidget(campo);
    layout->addWidget(combo);
    layout->addWidget(altro);
    finestra.show();
    QApplication::processEvents();

    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Inserire la denominazione"), Ok, QStringLiteral("Verifica dati"), Critical);
        altro->setFocus();
        EXPECT_FALSE(ControllaObbligatorio(campo, QStringLiteral("Inserire la denominazione")));
        EXPECT_TRUE(campo->hasFocus());
    }
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Scegliere"), Ok, QStringLiteral("Verifica dati"), Critical);
        combo->setEnabled(false);
        altro->setFocus();
        EXPECT_FALSE(ControllaObbligatorio(combo, QStringLiteral("Scegliere")));
        EXPECT_TRUE(altro->hasFocus());
    }
    ScriptedMessages none;
    campo->setText(QStringLiteral("  "));
    EXPECT_TRUE(ControllaObbligatorio(campo, QStringLiteral("x")));
}

// A window of data boxes, each with the transmission file's character rule, named by its caption
// in each way the program's windows name their boxes, on two tabs.
struct FinestraDati {
    QWidget finestra;
    QTabWidget* schede = new QTabWidget(&finestra);
    QLineEdit* banca = new QLineEdit;       // its label left of it on its grid row
    QLineEdit* agenzia = new QLineEdit;     // after a button, in a row in the cell right of its label
    QLineEdit* giorno = new QLineEdit;      // its own small label before it in that row
    QLineEdit* nome = new QLineEdit;        // its label above it, in its grid column
    QLineEdit* indirizzo = new QLineEdit;   // alone in a frame with a title
    QLineEdit* telefono = new QLineEdit;    // its label's buddy, the label elsewhere
    QLineEdit* mittente = new QLineEdit;    // named by its rule
    QPlainTextEdit* note = new QPlainTextEdit;   // under its label in a column
    QLineEdit* soloLettura = new QLineEdit;
    QLineEdit* nascosta = new QLineEdit;
    QPushButton* salva = new QPushButton(QStringLiteral("Salva"));

    FinestraDati()
    {
        auto* prima = new QWidget;
        auto* g = new QGridLayout(prima);
        g->addWidget(new QLabel(QStringLiteral("Banca:")), 0, 0);
        g->addWidget(banca, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("&Agenzia")), 1, 0);
        auto* riga = new QHBoxLayout;
        riga->addWidget(new QPushButton(QStringLiteral("Cerca")));
        riga->addWidget(agenzia);
        g->addLayout(riga, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Data")), 2, 0);
        auto* data = new QHBoxLayout;
        data->addWidget(new QLabel(QStringLiteral("gg")));
        data->addWidget(giorno);
        g->addLayout(data, 2, 1);
        g->addWidget(new QLabel(QStringLiteral(" Denominazione ")), 3, 1);
        g->addWidget(nome, 4, 1);
        g->addWidget(soloLettura, 5, 1);
        g->addWidget(nascosta, 6, 1);
        auto* seconda = new QWidget;
        auto* colonna = new QVBoxLayout(seconda);
        auto* cornice = new QGroupBox(QStringLiteral(" Indirizzo "));
        (new QVBoxLayout(cornice))->addWidget(indirizzo);
        colonna->addWidget(cornice);
        auto* etichetta = new QLabel(QStringLiteral("Telefono"));
        etichetta->setBuddy(telefono);
        colonna->addWidget(etichetta);
        colonna->addWidget(new QPushButton(QStringLiteral("Rubrica")));
        colonna->addWidget(telefono);
        colonna->addWidget(mittente);
        colonna->addWidget(new QLabel(QStringLiteral("Note")));
        colonna->addWidget(note);
        schede->addTab(prima, QStringLiteral("Generale"));
        schede->addTab(seconda, QStringLiteral("Recapiti"));
        auto* v = new QVBoxLayout(&finestra);
        v->addWidget(schede);
        v->addWidget(salva);
        for (QWidget* c : std::initializer_list<QWidget*>{banca, agenzia, giorno, nome, indirizzo, telefono, note,
                                                          soloLettura, nascosta})
            MettiTestoTrasmissibile(c);
        MettiTestoTrasmissibile(mittente, QStringLiteral("Mittente"));
        soloLettura->setReadOnly(true);
        nascosta->hide();
    }
};

// Catches a Salva that stores a character the box refuses as a key (one the program set, or an
// earlier version stored) without a word: the window's check names the first such box by its
// caption, whatever the layout that shows it, brings its tab forward and gives it the focus; a box
// the user cannot change there is not judged.
TEST(ControllaCaratteriCaselle, NamesTheFirstBoxByItsCaption)
{
    FinestraDati f;
    f.finestra.show();
    QApplication::setActiveWindow(&f.finestra);
    QApplication::processEvents();
    const QString omega = QStringLiteral("A \u03A9");
    const QString fine = QStringLiteral(" contiene il carattere \"\u03A9\", che non è ammesso nei dati della domanda: "
                                        "correggerlo.");
    struct Caso {
        QWidget* casella;
        const char* campo;   // nullptr: not judged
        int scheda;
    };
    const Caso casi[] = {
        {f.banca, "Banca", 0},         {f.agenzia, "Agenzia", 0},     {f.giorno, "gg", 0},
        {f.nome, "Denominazione", 0},  {f.indirizzo, "Indirizzo", 1}, {f.telefono, "Telefono", 1},
        {f.mittente, "Mittente", 1},   {f.note, "Note", 1},           {f.soloLettura, nullptr, 0},
        {f.nascosta, nullptr, 0},
    };
    const auto metti = [](QWidget* casella, const QString& testo) {
        if (auto* l = qobject_cast<QLineEdit*>(casella))
            l->setText(testo);
        else
            qobject_cast<QPlainTextEdit*>(casella)->setPlainText(testo);
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.campo ? c.campo : c.casella == f.nascosta ? "hidden" : "read-only");
        metti(c.casella, omega);
        f.schede->setCurrentIndex(1 - c.scheda);
        f.salva->setFocus();
        ScriptedMessages boxes;
        if (c.campo) {
            boxes.expect(QStringLiteral("Il campo ") + QLatin1String(c.campo) + fine, Ok, QStringLiteral("Verifica dati"),
                         Critical);
            EXPECT_FALSE(ControllaCaratteriCaselle(f.finestra));
            EXPECT_EQ(f.schede->currentIndex(), c.scheda);
            EXPECT_EQ(QApplication::focusWidget(), c.casella);
        } else {
            EXPECT_TRUE(ControllaCaratteriCaselle(f.finestra));
            EXPECT_TRUE(boxes.shown().isEmpty());
        }
        EXPECT_EQ(boxes.pending(), 0);
        metti(c.casella, QStringLiteral("A"));
    }

    // Of two, the first that Tab reaches: the text under its caption after the one in a frame.
    metti(f.note, omega);
    metti(f.indirizzo, QStringLiteral("B \u0142"));
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Il campo Indirizzo contiene il carattere \"\u0142\""), Ok, QStringLiteral("Verifica dati"),
                 Critical);
    EXPECT_FALSE(ControllaCaratteriCaselle(f.finestra));
    EXPECT_EQ(QApplication::focusWidget(), f.indirizzo);
    EXPECT_EQ(boxes.pending(), 0);
}

// Catches a debug notice shown without the exact switch, or not shown with it.
TEST(MsgDebug, OnlyUnderTheExactSwitch)
{
    {
        ScriptedMessages boxes;
        Switch::impostaTestoArgomenti(QStringLiteral("debug"));
        MsgDebug(QStringLiteral("nota"));
        Switch::impostaTestoArgomenti(QStringLiteral("DEBUG X"));
        MsgDebug(QStringLiteral("nota"));
    }
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("nota"), Ok, QStringLiteral("Messaggio visibile solo in debug"), Information);
    Switch::impostaTestoArgomenti(QStringLiteral("DEBUG"));
    MsgDebug(QStringLiteral("nota"));
    Switch::ripristina();
}

// Catches a help call that opens nothing for a missing help file without telling the user, or
// that does not reach the topic of the context number when the file is there.
TEST(MostraAiuto, MissingFileWarnsElseOpensTheTopic)
{
    TempProgramFolder folder;
    gFileHelp = folder.file(QStringLiteral("manca.idx"));
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("File di Aiuto non presente"), Ok, QStringLiteral("Aiuto"), Information);
        MostraAiuto(20000);
    }
    gFileHelp = folder.writeFile(QStringLiteral("aiuto.idx"), "20000=main.html\r\n1000=altro.html\r\n");
    folder.writeFile(QStringLiteral("main.html"), "<html><body>Pagina principale</body></html>");
    folder.writeFile(QStringLiteral("altro.html"), "<html><body>Altra</body></html>");
    ScriptedMessages none;
    MostraAiuto(1000);
    ASSERT_NE(platform::Help::browser(), nullptr);
    EXPECT_TRUE(platform::Help::browser()->toPlainText().contains(QStringLiteral("Altra")));
    platform::Help::closeWindow();
    gFileHelp.clear();
}

} // namespace
