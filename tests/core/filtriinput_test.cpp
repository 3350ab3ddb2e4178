#include "core/FiltriInput.h"
#include "core/FuocoDopoRifiuto.h"
#include "core/ParolaCampo.h"
#include "platform/MessageBox.h"
#include "support/KeyboardUser.h"
#include "support/ScriptedMessages.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFrame>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QGridLayout>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

namespace {

const QString kNonNumerico = QStringLiteral("Carattere non numerico");

// Shows the field and lets its window take the activation before any key: a window that comes up
// afterwards would take the first word with it, as no user's window does.
void mostra(QWidget* campo)
{
    campo->show();
    QApplication::processEvents();
}

// The word told beside a field since the last look, once the event loop has shown it.
QString parolaMostrata()
{
    QApplication::processEvents();
    return takeWordShown();
}

// Types the text key by key into the field, as keyClicks does, and gives back the words told
// beside the field on the way, one for each refused key.
QStringList digitaConParole(QWidget* campo, const QString& testo)
{
    QStringList parole;
    for (const QChar c : testo) {
        QTest::keyClick(campo, c.toLatin1());
        if (const QString parola = parolaMostrata(); !parola.isEmpty())
            parole << parola;
    }
    return parole;
}

// Catches a capitalisation that leaves code page 1252 (µ has no capital there) or changes
// characters without a capital.
TEST(Maiuscolo, CapitalsWithinTheCodePage)
{
    EXPECT_EQ(Maiuscolo(QLatin1Char('a')), QLatin1Char('A'));
    EXPECT_EQ(Maiuscolo(QChar(0x00E8)), QChar(0x00C8));   // è -> È
    EXPECT_EQ(Maiuscolo(QChar(0x00FF)), QChar(0x0178));   // ÿ -> Ÿ, both in the code page
    EXPECT_EQ(Maiuscolo(QChar(0x00B5)), QChar(0x00B5));   // µ stays
    EXPECT_EQ(Maiuscolo(QLatin1Char('7')), QLatin1Char('7'));
    EXPECT_EQ(Maiuscolo(QChar(8)), QChar(8));
}

// Catches typed letters that reach an upper-case field in lower case, and a filter that also
// changes text set by the program.
TEST(FiltroMaiuscolo, TypedLettersBecomeCapitals)
{
    QLineEdit campo;
    MettiMaiuscolo(&campo);
    campo.show();
    QTest::keyClicks(&campo, QStringLiteral("via roma 3"));
    EXPECT_EQ(campo.text(), QStringLiteral("VIA ROMA 3"));
    QTest::keyClick(&campo, Qt::Key_Backspace);
    EXPECT_EQ(campo.text(), QStringLiteral("VIA ROMA "));
    campo.setText(QStringLiteral("minuscolo"));
    EXPECT_EQ(campo.text(), QStringLiteral("minuscolo"));

    QTextEdit testo;
    MettiMaiuscolo(&testo);
    testo.show();
    // keyClicks knows ASCII only; an accented key is sent with its text.
    QTest::sendKeyEvent(QTest::Click, &testo, Qt::Key_Agrave, QStringLiteral("à"), Qt::NoModifier);
    QTest::keyClicks(&testo, QStringLiteral("b"));
    EXPECT_EQ(testo.toPlainText(), QStringLiteral("ÀB"));
}

// The key filters of a box, as the windows install them.
const auto numerico = [](QWidget* w) { MettiSoloNumeri(w, true); };
const auto decimale = [](QWidget* w) { MettiSoloNumeri(w, false); };
// A figure's box with the card's limit of a unit cost.
const auto cifra7 = [](QWidget* w) {
    LimitaDigitazione(w, 7);
    MettiCifra(w);
};

struct CasoTasti {
    const char* caso;
    std::function<void(QWidget*)> regole;
    QString digitato;
    QString atteso;
    QStringList parole;   // told beside the box, one for each refused key
};
void PrintTo(const CasoTasti& c, std::ostream* os) { *os << c.caso; }

class FiltroNumericoTest : public ::testing::TestWithParam<CasoTasti> {};

// Catches a numeric filter that lets letters through, forgets the comma rule, turns "." into
// anything but "," (or, in a figure's box, turns it into anything: 1.000,75 became 1,000,75 and
// 2.500 became 2,500), a refused key that loses the keys after it or is refused in silence, a
// figure's limit that counts the grouping points (1.234.567 could not be typed where 1234567
// could) or cuts the cents off (1234,56 stored for 1234,567, 12345,6 for 12345,67), or complains
// about Enter. No box comes at a keystroke (ScriptedMessages fails any).
TEST_P(FiltroNumericoTest, FiltersTypedKeys)
{
    const CasoTasti& c = GetParam();
    QLineEdit campo;
    c.regole(&campo);
    mostra(&campo);
    ScriptedMessages boxes;
    EXPECT_EQ(digitaConParole(&campo, c.digitato), c.parole);
    QTest::keyClick(&campo, Qt::Key_Return);
    EXPECT_EQ(parolaMostrata(), QString());
    EXPECT_EQ(campo.text(), c.atteso);
}

const QString kCifre7 = QStringLiteral("Il campo accetta al massimo 7 cifre prima dei decimali.");

INSTANTIATE_TEST_SUITE_P(
    Casi, FiltroNumericoTest,
    ::testing::Values(CasoTasti{"digits", decimale, QStringLiteral("0123456789"), QStringLiteral("0123456789"), {}},
                      CasoTasti{"dot_becomes_comma", decimale, QStringLiteral("12.5"), QStringLiteral("12,5"), {}},
                      CasoTasti{"comma_kept", decimale, QStringLiteral("3,75"), QStringLiteral("3,75"), {}},
                      CasoTasti{"letter_refused", decimale, QStringLiteral("1a2"), QStringLiteral("12"), {kNonNumerico}},
                      CasoTasti{"whole_refuses_comma_and_dot", numerico, QStringLiteral("1,2.3"), QStringLiteral("123"),
                                {kNonNumerico, kNonNumerico}},
                      CasoTasti{"blank_refused", numerico, QStringLiteral("4 5"), QStringLiteral("45"), {kNonNumerico}},
                      CasoTasti{"figure_grouped_with_decimals", cifra7, QStringLiteral("1.000,75"),
                                QStringLiteral("1.000,75"), {}},
                      CasoTasti{"figure_grouped_thousands", cifra7, QStringLiteral("2.500"), QStringLiteral("2.500"), {}},
                      CasoTasti{"figure_keypad_point", cifra7, QStringLiteral("1000.75"), QStringLiteral("1000.75"), {}},
                      CasoTasti{"figure_seven_digits_grouped", cifra7, QStringLiteral("1.234.567"),
                                QStringLiteral("1.234.567"), {}},
                      CasoTasti{"figure_eighth_digit_refused", cifra7, QStringLiteral("12345678"),
                                QStringLiteral("1234567"), {kCifre7}},
                      CasoTasti{"figure_eighth_grouped_digit_refused", cifra7, QStringLiteral("1.234.5678"),
                                QStringLiteral("1.234.567"), {kCifre7}},
                      CasoTasti{"figure_cents_of_seven_digits_kept", cifra7, QStringLiteral("1234567,89"),
                                QStringLiteral("1234567,89"), {}},
                      CasoTasti{"figure_keypad_cents_of_seven_digits_kept", cifra7, QStringLiteral("1234567.89"),
                                QStringLiteral("1234567.89"), {}},
                      CasoTasti{"figure_third_decimal_left_to_the_reading", cifra7, QStringLiteral("1234,567"),
                                QStringLiteral("1234,567"), {}},
                      // A third decimal after the keypad's point would make it a point between the
                      // thousands: refused as the third decimal it is, not as an eighth digit.
                      CasoTasti{"figure_keypad_third_decimal_told_as_such", cifra7, QStringLiteral("12345.678"),
                                QStringLiteral("12345.67"), {QStringLiteral("Il campo accetta al massimo 2 decimali.")}},
                      CasoTasti{"figure_blank_refused_rest_goes_on", cifra7, QStringLiteral("1 000,50"),
                                QStringLiteral("1000,50"), {kNonNumerico}},
                      CasoTasti{"figure_letter_and_sign_refused", cifra7, QStringLiteral("-12a"), QStringLiteral("12"),
                                {kNonNumerico, kNonNumerico}}),
    [](const auto& info) { return std::string(info.param.caso); });

// Catches a refused key that moves the caret or changes the text: the next keys go on from where
// the user was. A limit that the caret's place decides: a digit typed in the whole part of a
// figure at its limit is refused, one among its decimals is not.
TEST(FiltroCifra, RefusedKeyKeepsTextAndCaret)
{
    QLineEdit campo;
    LimitaDigitazione(&campo, 4);
    MettiCifra(&campo);
    mostra(&campo);
    campo.setFocus();
    QTest::keyClicks(&campo, QStringLiteral("1000,5"));
    QTest::keyClick(&campo, Qt::Key_Home);
    QTest::keyClick(&campo, Qt::Key_Right);
    ScriptedMessages boxes;
    EXPECT_EQ(digitaConParole(&campo, QStringLiteral("x.9")),
              (QStringList{kNonNumerico, QStringLiteral("Il campo accetta al massimo 4 cifre prima dei decimali.")}));
    EXPECT_EQ(campo.text(), QStringLiteral("1.000,5"));
    EXPECT_EQ(campo.cursorPosition(), 2);
    QTest::keyClick(&campo, Qt::Key_End);
    EXPECT_EQ(digitaConParole(&campo, QStringLiteral("0")), QStringList());
    EXPECT_EQ(campo.text(), QStringLiteral("1.000,50"));
}

// Catches Backspace refused, navigation keys filtered, or program-set text filtered.
TEST(FiltroSoloNumeri, BackspaceAndNonCharacterKeysPass)
{
    QLineEdit campo;
    MettiSoloNumeri(&campo, true);
    mostra(&campo);
    ScriptedMessages boxes;   // no box may come
    campo.setText(QStringLiteral("AB12"));
    EXPECT_EQ(campo.text(), QStringLiteral("AB12"));
    QTest::keyClick(&campo, Qt::Key_End);
    QTest::keyClick(&campo, Qt::Key_Backspace);
    QTest::keyClick(&campo, Qt::Key_Home);
    QTest::keyClick(&campo, Qt::Key_Delete);
    QTest::keyClick(&campo, Qt::Key_Return);
    EXPECT_EQ(campo.text(), QStringLiteral("B1"));
    EXPECT_EQ(parolaMostrata(), QString());
}

// How text reaches a field without typing.
enum class Via { CtrlV, ShiftInsert, ContextMenu, Drop };

struct CasoIncolla {
    const char* caso;
    std::function<void(QWidget*)> regole;
    bool testoLungo;         // a QPlainTextEdit instead of a QLineEdit
    QString prima;           // the field's text, set by the program
    QString incollato;
    Via via;
    QString atteso;
    const char* parola = nullptr;   // told beside the field when the text is refused
};

void PrintTo(const CasoIncolla& c, std::ostream* os)
{
    *os << c.caso;
}

QString testoDi(QWidget* campo)
{
    if (auto* l = qobject_cast<QLineEdit*>(campo))
        return l->text();
    return static_cast<QPlainTextEdit*>(campo)->toPlainText();
}

void portaInFondo(QWidget* campo)
{
    if (auto* l = qobject_cast<QLineEdit*>(campo))
        l->end(false);
    else
        static_cast<QPlainTextEdit*>(campo)->moveCursor(QTextCursor::End);
}

// Pastes or drops testo the way a user would.
void inserisci(QWidget* campo, const QString& testo, Via via)
{
    QWidget* bersaglio = campo;
    if (auto* area = qobject_cast<QPlainTextEdit*>(campo))
        bersaglio = area->viewport();
    switch (via) {
    case Via::CtrlV:
        QGuiApplication::clipboard()->setText(testo);
        QTest::keyClick(campo, Qt::Key_V, Qt::ControlModifier);
        break;
    case Via::ShiftInsert:
        QGuiApplication::clipboard()->setText(testo);
        QTest::keyClick(campo, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Via::ContextMenu: {
        QGuiApplication::clipboard()->setText(testo);
        // The menu runs its own loop: its Paste is chosen from inside it.
        QTimer::singleShot(0, [] {
            QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            const QString scorciatoia =
                QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
            QAction* incolla = nullptr;
            for (QAction* a : menu->actions()) {
                if (a->text().endsWith(scorciatoia))
                    incolla = a;
            }
            menu->close();
            ASSERT_NE(incolla, nullptr);
            incolla->trigger();
        });
        const QPoint punto = bersaglio->rect().center();
        QContextMenuEvent evento(QContextMenuEvent::Mouse, punto, bersaglio->mapToGlobal(punto));
        QCoreApplication::sendEvent(bersaglio, &evento);
        break;
    }
    case Via::Drop: {
        QMimeData dati;
        dati.setText(testo);
        const QPointF punto = QPointF(bersaglio->rect().bottomRight()) - QPointF(2, 2);
        QDragEnterEvent entra(punto.toPoint(), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bersaglio, &entra);
        QDragMoveEvent muove(punto.toPoint(), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bersaglio, &muove);
        QDropEvent lascia(punto, Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bersaglio, &lascia);
        break;
    }
    }
}

class IncollaTest : public ::testing::TestWithParam<CasoIncolla> {};

// Catches pasted or dropped text that gets past the key filters and the typing limit ("TORINO"
// pasted into a year or an agency number was stored): it is refused whole, or changed, as typed
// keys would be, and a refusal is told beside the field, never in a box nor in silence.
TEST_P(IncollaTest, PastedAndDroppedTextFollowsTheRules)
{
    const CasoIncolla& c = GetParam();
    std::unique_ptr<QWidget> campo;
    if (c.testoLungo)
        campo = std::make_unique<QPlainTextEdit>(c.prima);
    else
        campo = std::make_unique<QLineEdit>(c.prima);
    c.regole(campo.get());
    mostra(campo.get());
    campo->setFocus();
    portaInFondo(campo.get());
    ScriptedMessages boxes;
    inserisci(campo.get(), c.incollato, c.via);
    EXPECT_EQ(testoDi(campo.get()), c.atteso);
    EXPECT_EQ(parolaMostrata(), c.parola ? QString::fromUtf8(c.parola) : QString());
}

const auto anno = [](QWidget* w) {
    LimitaDigitazione(w, 4);
    MettiSoloNumeri(w, false);
};
const auto agenzia = [](QWidget* w) { LimitaDigitazione(w, 5); };
const auto provincia = [](QWidget* w) {
    LimitaDigitazione(w, 2);
    MettiMaiuscolo(w);
};
const auto maiuscolo = [](QWidget* w) { MettiMaiuscolo(w); };
const auto massimo3 = [](QWidget* w) { static_cast<QLineEdit*>(w)->setMaxLength(3); };
const auto maiuscoloTrasmissibile = [](QWidget* w) {
    MettiMaiuscolo(w);
    MettiTestoTrasmissibile(w);
};
const auto trasmissibile = [](QWidget* w) { MettiTestoTrasmissibile(w); };
const auto indirizzo = [](QWidget* w) {
    LimitaDigitazione(w, 50);
    MettiMaiuscolo(w);
    MettiTestoTrasmissibile(w);
};
const auto cap = [](QWidget* w) {
    LimitaDigitazione(w, 5);
    MettiSoloNumeri(w, false);
    MettiTestoTrasmissibile(w);
};
const char* const LetteraL = "Il carattere \"\u0141\" non è ammesso nei dati della domanda.";
const char* const NonNumerico = "Carattere non numerico";
const char* const Massimo2 = "Il campo accetta al massimo 2 caratteri.";
const char* const Massimo3 = "Il campo accetta al massimo 3 caratteri.";
const char* const Massimo4 = "Il campo accetta al massimo 4 caratteri.";
const char* const Massimo5 = "Il campo accetta al massimo 5 caratteri.";
const char* const Cifre7 = "Il campo accetta al massimo 7 cifre prima dei decimali.";

INSTANTIATE_TEST_SUITE_P(
    Casi, IncollaTest,
    ::testing::Values(
        CasoIncolla{"LettersIntoYearRefused", anno, false, "", "TORINO", Via::CtrlV, "", NonNumerico},
        CasoIncolla{"LettersIntoYearByMenuRefused", anno, false, "", "TORINO", Via::ContextMenu, "", NonNumerico},
        CasoIncolla{"LettersDroppedIntoYearRefused", anno, false, "", "TORINO", Via::Drop, "", NonNumerico},
        CasoIncolla{"DigitsIntoYearPass", anno, false, "", "2010", Via::ShiftInsert, "2010"},
        CasoIncolla{"YearOverItsLimitRefused", anno, false, "20", "101", Via::CtrlV, "20", Massimo4},
        CasoIncolla{"DroppedYearOverItsLimitRefused", anno, false, "20", "101", Via::Drop, "20", Massimo4},
        CasoIncolla{"AgencyOverItsLimitRefused", agenzia, false, "", "TORINO", Via::CtrlV, "", Massimo5},
        CasoIncolla{"AgencyWithinItsLimit", agenzia, false, "", "01234", Via::CtrlV, "01234"},
        CasoIncolla{"DotBecomesComma", decimale, false, "1", "2.5", Via::CtrlV, "12,5"},
        // A figure's box keeps the points as they come (grouping or the keypad's), and its limit
        // of 7 counts the whole part's digits only.
        CasoIncolla{"FigureKeepsItsPoints", cifra7, false, "", "1.234.567", Via::CtrlV, "1.234.567"},
        CasoIncolla{"FigureDropKeepsItsPoints", cifra7, false, "", "1000.75", Via::Drop, "1000.75"},
        CasoIncolla{"FigureOverItsLimitRefused", cifra7, false, "1.000", "0000", Via::CtrlV, "1.000", Cifre7},
        CasoIncolla{"WordIntoFigureRefused", cifra7, false, "12", "mille", Via::ContextMenu, "12", NonNumerico},
        // No figure takes a sign, pasted or dropped.
        CasoIncolla{"SignIntoFigureRefused", cifra7, false, "", "-1.000", Via::CtrlV, "", NonNumerico},
        CasoIncolla{"PlusDroppedIntoWholeNumberRefused", numerico, false, "", "+5", Via::Drop, "", NonNumerico},
        // A box limited with setMaxLength refuses a longer text whole, in words, as a typing limit
        // does (Qt's box cut it in silence).
        CasoIncolla{"MaxLengthPasteRefusedWhole", massimo3, false, "", "abcd", Via::CtrlV, "", Massimo3},
        CasoIncolla{"MaxLengthDropRefusedWhole", massimo3, false, "a", "bcd", Via::Drop, "a", Massimo3},
        CasoIncolla{"MaxLengthPasteWithin", massimo3, false, "a", "bc", Via::ContextMenu, "abc"},
        CasoIncolla{"WholeNumberRefusesComma", numerico, false, "", "1,5", Via::CtrlV, "", NonNumerico},
        CasoIncolla{"ProvinceInCapitals", provincia, false, "", "to", Via::CtrlV, "TO"},
        CasoIncolla{"ProvinceDroppedInCapitals", provincia, false, "", "to", Via::Drop, "TO"},
        CasoIncolla{"ProvinceOverItsLimitRefused", provincia, false, "", "tor", Via::ContextMenu, "", Massimo2},
        CasoIncolla{"TextFieldInCapitals", maiuscolo, true, "ENTE ", "alfa", Via::CtrlV, "ENTE ALFA"},
        CasoIncolla{"TextFieldByMenuInCapitals", maiuscolo, true, "", "beta", Via::ContextMenu, "BETA"},
        CasoIncolla{"TextFieldDropInCapitals", maiuscolo, true, "", "gamma", Via::Drop, "GAMMA"},
        // What the transmission file cannot carry: one-line boxes take text up to its first line
        // break, a tab becomes a blank, other control characters go, a character without a
        // Windows-1252 code refuses the whole text with its word; a lone "#" stays.
        CasoIncolla{"OneLineTakesTheFirstLine", indirizzo, false, "", "via roma 1\r\n10100 torino", Via::CtrlV,
                    "VIA ROMA 1"},
        CasoIncolla{"OneLineDropTakesTheFirstLine", indirizzo, false, "", "via po 2\nint. 3", Via::Drop, "VIA PO 2"},
        CasoIncolla{"OneLineLoneCarriageReturn", trasmissibile, false, "", "a\rb", Via::ContextMenu, "a"},
        CasoIncolla{"OneLineLeadingBreakLeavesNothing", trasmissibile, false, "X", "\nY", Via::CtrlV, "X"},
        CasoIncolla{"TabBecomesABlank", indirizzo, false, "", "via\troma # 4", Via::CtrlV, "VIA ROMA # 4"},
        CasoIncolla{"NulAndControlsGo", trasmissibile, false, "", QString::fromUtf16(u"a\0b\x01" u"c\x7F", 6), Via::Drop, "abc"},
        CasoIncolla{"PostcodePastedWithItsLineEnd", cap, false, "", "10100\r\n", Via::CtrlV, "10100"},
        CasoIncolla{"LetterWithoutCodeRefused", indirizzo, false, "VIA ", "\u0141odz", Via::CtrlV, "VIA ", LetteraL},
        CasoIncolla{"LetterWithoutCodeDropRefused", trasmissibile, false, "", "\u0141", Via::Drop, "", LetteraL},
        CasoIncolla{"ArrowInALongTextRefused", trasmissibile, true, "", "B1 \u2192 B2", Via::CtrlV, "",
                    "Il carattere \"\u2192\" non è ammesso nei dati della domanda."},
        CasoIncolla{"InvisibleCharacterRefused", trasmissibile, false, "", "a\u200Bb", Via::CtrlV, "",
                    "Il testo contiene un carattere invisibile che non è ammesso nei dati della domanda."},
        CasoIncolla{"LongTextKeepsLinesLosesTabs", trasmissibile, true, "", "uno\r\ndue\tre\nquattro", Via::CtrlV,
                    "uno\ndue re\nquattro"},
        CasoIncolla{"CodePageCharactersPass", trasmissibile, false, "", "Citt\u00E0 \u20AC \u0160", Via::CtrlV,
                    "Citt\u00E0 \u20AC \u0160"}),
    [](const auto& info) { return std::string(info.param.caso); });

// Catches typed keys that put into a data box what the transmission file cannot carry: a letter
// without a Windows-1252 code (also one that the capitals rule keeps in lower case, also one
// beyond the BMP), a tab in a text field, a line break committed by an input method into a
// one-line box; and a rule that gets in the way of what it can carry.
TEST(FiltroTrasmissibile, TypedKeys)
{
    QLineEdit riga;
    MettiMaiuscolo(&riga);
    MettiTestoTrasmissibile(&riga);
    mostra(&riga);
    ScriptedMessages nessuno;
    QTest::keyClicks(&riga, QStringLiteral("via "));
    QTest::sendKeyEvent(QTest::Click, &riga, Qt::Key_unknown, QStringLiteral("\u0142"), Qt::NoModifier);
    EXPECT_EQ(parolaMostrata(), QStringLiteral("Il carattere \"\u0142\" non è ammesso nei dati della domanda."));
    QTest::sendKeyEvent(QTest::Click, &riga, Qt::Key_unknown, QString::fromUcs4(U"\U0001F600"), Qt::NoModifier);
    EXPECT_EQ(parolaMostrata(), QString::fromUcs4(U"Il carattere \"\U0001F600\" non è ammesso nei dati della domanda."));
    QTest::sendKeyEvent(QTest::Click, &riga, Qt::Key_Agrave, QStringLiteral("\u00E0"), Qt::NoModifier);
    QTest::keyClicks(&riga, QStringLiteral("#1"));
    EXPECT_EQ(parolaMostrata(), QString());
    EXPECT_EQ(riga.text(), QStringLiteral("VIA \u00C0#1"));

    QInputMethodEvent composto;
    composto.setCommitString(QStringLiteral("b\nc"));
    QCoreApplication::sendEvent(&riga, &composto);
    EXPECT_EQ(riga.text(), QStringLiteral("VIA \u00C0#1B"));

    QWidget finestra;
    auto* testo = new QPlainTextEdit(&finestra);
    new QLineEdit(&finestra);
    MettiTestoTrasmissibile(testo);
    finestra.show();
    testo->setFocus();
    QTest::keyClicks(testo, QStringLiteral("uno"));
    QTest::keyClick(testo, Qt::Key_Return);
    QTest::keyClicks(testo, QStringLiteral("due"));
    QTest::keyClick(testo, Qt::Key_Tab);
    EXPECT_EQ(testo->toPlainText(), QStringLiteral("uno\ndue"));
}

struct CasoImpostato {
    const char* caso;
    bool testoLungo;     // a QPlainTextEdit instead of a QLineEdit
    const char* nome;    // the field's name given with the rule
    QString impostato;   // set by the program
    const char* parola;  // told beside the box; "" when the text passes
};
void PrintTo(const CasoImpostato& c, std::ostream* os) { *os << c.caso; }

class TestoImpostatoTest : public ::testing::TestWithParam<CasoImpostato> {};

void impostaTesto(QWidget* campo, const QString& testo)
{
    if (auto* l = qobject_cast<QLineEdit*>(campo))
        l->setText(testo);
    else
        static_cast<QPlainTextEdit*>(campo)->setPlainText(testo);
}

// Catches a text set by the program (an address stored by an earlier version, data loaded into a
// window) that holds what the transmission file cannot carry and passes in silence into the box,
// so that the user sees no reason to correct it: it is told naming the field, when the window has
// it in front and each time the box is entered, never cut or changed, and it goes once corrected.
// A read-only box tells nothing: its user has nothing to correct there.
TEST_P(TestoImpostatoTest, WhatTheRuleRefusesIsToldNamingTheField)
{
    const CasoImpostato& c = GetParam();
    QWidget finestra;
    auto* layout = new QVBoxLayout(&finestra);
    QWidget* campo = c.testoLungo ? static_cast<QWidget*>(new QPlainTextEdit) : new QLineEdit;
    auto* altro = new QLineEdit;
    layout->addWidget(altro);
    layout->addWidget(campo);
    MettiTestoTrasmissibile(campo, QString::fromUtf8(c.nome));
    ScriptedMessages nessunBox;
    // Set while the window is built: told once the box is entered.
    impostaTesto(campo, c.impostato);
    mostra(&finestra);
    altro->setFocus();
    parolaMostrata();
    campo->setFocus();
    EXPECT_EQ(parolaMostrata(), QString::fromUtf8(c.parola));
    EXPECT_EQ(testoDi(campo), c.impostato);
    // Set again while the window shows it, the focus elsewhere.
    altro->setFocus();
    parolaMostrata();
    impostaTesto(campo, QString());
    impostaTesto(campo, c.impostato);
    EXPECT_EQ(parolaMostrata(), QString::fromUtf8(c.parola));
    // Corrected by the user: nothing more to tell.
    campo->setFocus();
    parolaMostrata();
    QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(campo, QStringLiteral("ok"));
    EXPECT_EQ(parolaMostrata(), QString());
    EXPECT_EQ(testoDi(campo), QStringLiteral("ok"));
    // A box that only shows.
    if (auto* l = qobject_cast<QLineEdit*>(campo))
        l->setReadOnly(true);
    else
        static_cast<QPlainTextEdit*>(campo)->setReadOnly(true);
    impostaTesto(campo, c.impostato);
    altro->setFocus();
    campo->setFocus();
    EXPECT_EQ(parolaMostrata(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Casi, TestoImpostatoTest,
    ::testing::Values(
        CasoImpostato{"NamedField", false, "Mittente", QStringLiteral("operator\u03A9e@esempio.it"),
                      "Il campo Mittente contiene il carattere \"\u03A9\", che non è ammesso nei dati della domanda: "
                      "correggerlo."},
        CasoImpostato{"UnnamedField", false, "", QString::fromUcs4(U"sede \U0001F600"),
                      "Questa casella contiene il carattere \"\U0001F600\", che non è ammesso nei dati della domanda: "
                      "correggerlo."},
        CasoImpostato{"LineBreakInALine", false, "Indirizzo", QStringLiteral("via po 2\nint. 3"),
                      "Il campo Indirizzo contiene un carattere invisibile, che non è ammesso nei dati della domanda: "
                      "correggerlo."},
        CasoImpostato{"TabInATextField", true, "Attività svolta", QStringLiteral("uno\tdue"),
                      "Il campo Attività svolta contiene un carattere invisibile, che non è ammesso nei dati della "
                      "domanda: correggerlo."},
        CasoImpostato{"TextFieldKeepsItsLines", true, "Attività svolta", QStringLiteral("uno\ndue"), ""},
        CasoImpostato{"CodePageTextPasses", false, "Mittente", QStringLiteral("citt\u00E0\u20AC@esempio.it"), ""}),
    [](const auto& info) { return std::string(info.param.caso); });

// Catches a typing limit that cuts text set by the program, a limit that typing gets past, or
// one that drops keys in silence.
TEST(LimitaDigitazione, LimitsTypingOnly)
{
    QLineEdit campo;
    LimitaDigitazione(&campo, 3);
    mostra(&campo);
    campo.setText(QStringLiteral("ABCDE"));
    EXPECT_EQ(campo.text(), QStringLiteral("ABCDE"));
    campo.clear();
    EXPECT_EQ(digitaConParole(&campo, QStringLiteral("12345")),
              QStringList(2, QStringLiteral("Il campo accetta al massimo 3 caratteri.")));
    EXPECT_EQ(campo.text(), QStringLiteral("123"));
    campo.selectAll();
    EXPECT_EQ(digitaConParole(&campo, QStringLiteral("9")), QStringList());
    EXPECT_EQ(campo.text(), QStringLiteral("9"));
}

// A window with two boxes whose entering and leaving rules count their runs, as the windows'
// own rules run: on the focus moving between its boxes only (FocusTraCampi).
class DueCaselle : public QWidget {
public:
    DueCaselle()
    {
        for (QLineEdit* c : {a, b}) {
            LimitaDigitazione(c, 10);
            c->installEventFilter(this);
        }
        a->setObjectName(QStringLiteral("a"));
        b->setObjectName(QStringLiteral("b"));
        b->move(0, 40);
    }
    QLineEdit* a = new QLineEdit(this);
    QLineEdit* b = new QLineEdit(this);
    QStringList regole;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (FocusTraCampi(e))
            regole << (e->type() == QEvent::FocusIn ? QStringLiteral("entra ") : QStringLiteral("lascia "))
                          + watched->objectName();
        return false;
    }
};

struct CasoCoperta {
    const char* caso;
    bool spostato;   // the program gives b the focus while the window is covered
    QStringList regole;
};
void PrintTo(const CasoCoperta& c, std::ostream* os) { *os << c.caso; }

class FinestraCoperta : public ::testing::TestWithParam<CasoCoperta> {};

// Catches a box that the focus left while its window was covered (a refusal's box: the refusal
// gives the focus to the box to correct) and whose leaving rule never ran: a 0 that entering a)
// had emptied was never put back. A window that comes back to the box it left runs nothing: the
// text and caret stay as the user left them.
TEST_P(FinestraCoperta, BoxLeftMeanwhileIsLeftWhenTheWindowComesBack)
{
    const CasoCoperta& c = GetParam();
    DueCaselle finestra;
    finestra.show();
    finestra.activateWindow();
    QApplication::processEvents();
    finestra.a->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(finestra.a->hasFocus());
    finestra.regole.clear();
    QWidget box;
    box.show();   // offscreen, a window shown takes the activation, as a message box does
    QApplication::processEvents();
    ASSERT_NE(QApplication::activeWindow(), &finestra);
    if (c.spostato)
        finestra.b->setFocus(Qt::OtherFocusReason);
    box.hide();
    finestra.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(finestra.regole, c.regole);
    EXPECT_EQ(QApplication::focusWidget(), c.spostato ? finestra.b : finestra.a);
}

INSTANTIATE_TEST_SUITE_P(Casi, FinestraCoperta,
                         ::testing::Values(CasoCoperta{"FocusMovedMeanwhile", true, {"lascia a"}},
                                           CasoCoperta{"BackToTheSameBox", false, {}}),
                         [](const auto& info) { return std::string(info.param.caso); });

// A window of two tabs, the second with tabs of its own, and a button that the user has clicked.
class FinestraSchede : public QWidget {
public:
    FinestraSchede()
    {
        auto* pagina0 = new QWidget;
        auto* pagina1 = new QWidget;
        esterno->addTab(pagina0, QStringLiteral("uno"));
        esterno->addTab(pagina1, QStringLiteral("due"));
        auto* annidata0 = new QWidget;
        auto* annidata1 = new QWidget;
        interno->addTab(annidata0, QStringLiteral("a"));
        interno->addTab(annidata1, QStringLiteral("b"));
        (new QVBoxLayout(pagina0))->addWidget(new QLineEdit);
        (new QVBoxLayout(annidata1))->addWidget(annidata);
        auto* cornice = new QFrame;
        (new QVBoxLayout(cornice))->addWidget(nascosta);
        auto* l = new QVBoxLayout(pagina1);
        for (QWidget* w : std::initializer_list<QWidget*>{interno, righe, disabilitata, solaLettura, cornice, elenco})
            l->addWidget(w);
        auto* v = new QVBoxLayout(this);
        v->addWidget(esterno);
        v->addWidget(salva);
        annidata->setText(QStringLiteral("abc"));
        righe->setPlainText(QStringLiteral("riga"));
        disabilitata->setText(QStringLiteral("d"));
        disabilitata->setEnabled(false);
        solaLettura->setText(QStringLiteral("s"));
        solaLettura->setReadOnly(true);
        nascosta->setText(QStringLiteral("n"));
        cornice->hide();
        elenco->addItems({QStringLiteral("x"), QStringLiteral("y")});
    }
    QTabWidget* esterno = new QTabWidget;
    QTabWidget* interno = new QTabWidget;
    QLineEdit* annidata = new QLineEdit;
    QPlainTextEdit* righe = new QPlainTextEdit;
    QLineEdit* disabilitata = new QLineEdit;
    QLineEdit* solaLettura = new QLineEdit;
    QLineEdit* nascosta = new QLineEdit;
    QListWidget* elenco = new QListWidget;
    QPushButton* salva = new QPushButton(QStringLiteral("Salva"));
};

struct CasoRifiuto {
    const char* caso;
    QWidget* (*campo)(FinestraSchede&);
    bool corretto;          // the box takes the focus; otherwise it stays on the button, tabs unturned
    int esterna, interna;   // the tabs in front afterwards
    const char* selezione;  // the text selected in the box
};
void PrintTo(const CasoRifiuto& c, std::ostream* os) { *os << c.caso; }

class FuocoRifiuto : public ::testing::TestWithParam<CasoRifiuto> {};

// Catches a refusal's box that does not come to the front on its tab (its own tab, or the tab of
// a tab widget within a tab), that takes the focus unselected, or the focus moved (tabs turned)
// to a box that the user cannot correct there: disabled, read-only, in a frame not shown.
TEST_P(FuocoRifiuto, TheBoxToCorrectComesToTheFrontSelected)
{
    const CasoRifiuto& c = GetParam();
    FinestraSchede f;
    f.show();
    f.activateWindow();
    QApplication::processEvents();
    f.salva->setFocus(Qt::MouseFocusReason);
    QWidget* campo = c.campo(f);
    FuocoDopoRifiuto(campo);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), c.corretto ? campo : f.salva);
    EXPECT_EQ(f.esterno->currentIndex(), c.esterna);
    EXPECT_EQ(f.interno->currentIndex(), c.interna);
    QString selezione;
    if (auto* l = qobject_cast<QLineEdit*>(campo))
        selezione = l->selectedText();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(campo))
        selezione = p->textCursor().selectedText();
    EXPECT_EQ(selezione, QString::fromLatin1(c.selezione));
}

INSTANTIATE_TEST_SUITE_P(
    Casi, FuocoRifiuto,
    ::testing::Values(
        CasoRifiuto{"Annidata", [](FinestraSchede& f) -> QWidget* { return f.annidata; }, true, 1, 1, "abc"},
        CasoRifiuto{"PiuRighe", [](FinestraSchede& f) -> QWidget* { return f.righe; }, true, 1, 0, "riga"},
        CasoRifiuto{"Elenco", [](FinestraSchede& f) -> QWidget* { return f.elenco; }, true, 1, 0, ""},
        CasoRifiuto{"Disabilitata", [](FinestraSchede& f) -> QWidget* { return f.disabilitata; }, false, 0, 0, ""},
        CasoRifiuto{"SolaLettura", [](FinestraSchede& f) -> QWidget* { return f.solaLettura; }, false, 0, 0, ""},
        CasoRifiuto{"InCorniceNascosta", [](FinestraSchede& f) -> QWidget* { return f.nascosta; }, false, 0, 0, ""}),
    [](const auto& info) { return std::string(info.param.caso); });

// A key press as the window system hands it to a box.
struct CasoTasto {
    const char* caso;
    int tasto;
    const char* testo;
    Qt::KeyboardModifiers modificatori;
    enum Campo { Riga, Testo, TestoConTab } campo;   // a line edit; a text field; one where Tab moves on
    bool inserisce;                                   // the box takes the key's text
};
void PrintTo(const CasoTasto& c, std::ostream* os) { *os << c.caso; }

class InserisceTestoTest : public ::testing::TestWithParam<CasoTasto> {};

// Catches a filter that judges by another rule than the box's own which keys put text in: a key
// with Alt, Ctrl+Alt (AltGr on some desktops), Meta, or Control with the keypad or a group switch
// went into the box past every rule, as only keys without Control, Alt and Meta were filtered. Each
// key goes to a box without rules: what the box does with it is what InserisceTesto says.
TEST_P(InserisceTestoTest, AsTheBoxItselfTakesIt)
{
    const CasoTasto& c = GetParam();
    QWidget finestra;
    auto* layout = new QVBoxLayout(&finestra);
    QWidget* campo = nullptr;
    if (c.campo == CasoTasto::Riga) {
        campo = new QLineEdit;
    } else {
        auto* testo = new QPlainTextEdit;
        testo->setTabChangesFocus(c.campo == CasoTasto::TestoConTab);
        campo = testo;
    }
    layout->addWidget(campo);
    layout->addWidget(new QLineEdit);
    mostra(&finestra);
    campo->setFocus();
    QKeyEvent tasto(QEvent::KeyPress, c.tasto, c.modificatori, QString::fromUtf8(c.testo));
    EXPECT_EQ(InserisceTesto(&tasto, campo), c.inserisce);
    QCoreApplication::sendEvent(campo, &tasto);
    EXPECT_EQ(!testoDi(campo).isEmpty(), c.inserisce) << testoDi(campo).toStdString();
}

using M = Qt::KeyboardModifier;
INSTANTIATE_TEST_SUITE_P(
    Casi, InserisceTestoTest,
    ::testing::Values(CasoTasto{"Plain", Qt::Key_Minus, "-", M::NoModifier, CasoTasto::Riga, true},
                      CasoTasto{"Alt", Qt::Key_Minus, "-", M::AltModifier, CasoTasto::Riga, true},
                      CasoTasto{"CtrlAlt", Qt::Key_At, "@", M::ControlModifier | M::AltModifier, CasoTasto::Riga, true},
                      CasoTasto{"Meta", Qt::Key_5, "5", M::MetaModifier, CasoTasto::Riga, true},
                      CasoTasto{"CtrlKeypad", Qt::Key_Minus, "-", M::ControlModifier | M::KeypadModifier, CasoTasto::Riga, true},
                      CasoTasto{"CtrlGroupSwitch", Qt::Key_Minus, "-", M::ControlModifier | M::GroupSwitchModifier,
                                CasoTasto::Riga, true},
                      CasoTasto{"AltInATextField", Qt::Key_A, "a", M::AltModifier, CasoTasto::Testo, true},
                      CasoTasto{"FormatCharacterWithCtrl", Qt::Key_unknown, "\u200D", M::ControlModifier, CasoTasto::Riga, true},
                      CasoTasto{"SurrogatePairWithAlt", Qt::Key_unknown, "\U0001F600", M::AltModifier, CasoTasto::Riga, true},
                      CasoTasto{"PrivateUseWithCtrlAlt", Qt::Key_unknown, "\uE000", M::ControlModifier | M::AltModifier,
                                CasoTasto::Riga, true},
                      CasoTasto{"TabInATextField", Qt::Key_Tab, "\t", M::NoModifier, CasoTasto::Testo, true},
                      CasoTasto{"Ctrl", Qt::Key_Minus, "-", M::ControlModifier, CasoTasto::Riga, false},
                      CasoTasto{"CtrlShift", Qt::Key_Plus, "+", M::ControlModifier | M::ShiftModifier, CasoTasto::Riga, false},
                      CasoTasto{"CtrlAltControlCharacter", Qt::Key_A, "\x01", M::ControlModifier | M::AltModifier,
                                CasoTasto::Riga, false},
                      CasoTasto{"Delete", Qt::Key_Delete, "\x7f", M::NoModifier, CasoTasto::Riga, false},
                      CasoTasto{"AltEnter", Qt::Key_Return, "\r", M::AltModifier, CasoTasto::Testo, false},
                      CasoTasto{"TabInALine", Qt::Key_Tab, "\t", M::NoModifier, CasoTasto::Riga, false},
                      CasoTasto{"TabMovesOn", Qt::Key_Tab, "\t", M::NoModifier, CasoTasto::TestoConTab, false}),
    [](const auto& info) { return std::string(info.param.caso); });

struct CasoModificatori {
    const char* caso;
    std::function<void(QWidget*)> regole;
    bool testoLungo;   // a QPlainTextEdit instead of a QLineEdit
    QString digitato;  // each key with the modifiers
    Qt::KeyboardModifiers modificatori;
    QString atteso;
    QStringList parole;
};
void PrintTo(const CasoModificatori& c, std::ostream* os) { *os << c.caso; }

class ModificatoriTest : public ::testing::TestWithParam<CasoModificatori> {};

// Catches keys typed with Alt, Ctrl+Alt (AltGr as some desktops report it) or Control on the
// keypad that skip the box's rules: "-" and letters into a figure (Alt+"-", "1000" stored design
// costs of -1000), a typing limit passed, lower case in a capitals box, a character the
// transmission file cannot carry. Each key on the focused box of a window shown, as a user types.
TEST_P(ModificatoriTest, EveryRuleHolds)
{
    const CasoModificatori& c = GetParam();
    QWidget finestra;
    auto* layout = new QVBoxLayout(&finestra);
    QWidget* campo = c.testoLungo ? static_cast<QWidget*>(new QPlainTextEdit) : new QLineEdit;
    layout->addWidget(campo);
    layout->addWidget(new QPushButton(QStringLiteral("Salva")));
    c.regole(campo);
    finestra.show();
    finestra.activateWindow();
    QApplication::processEvents();
    KeyboardUser user;
    user.click(campo).type(c.digitato, c.modificatori);
    user.go();
    EXPECT_EQ(testoDi(campo), c.atteso);
    EXPECT_EQ(user.words(), c.parole);
    EXPECT_TRUE(user.boxes().isEmpty());
}

const Qt::KeyboardModifiers Alt = Qt::AltModifier;
const Qt::KeyboardModifiers CtrlAlt = Qt::ControlModifier | Qt::AltModifier;
const char* const LetteraElle = "Il carattere \"\u0142\" non è ammesso nei dati della domanda.";

INSTANTIATE_TEST_SUITE_P(
    Casi, ModificatoriTest,
    ::testing::Values(
        CasoModificatori{"AltSignIntoAFigure", cifra7, false, "-1000", Alt, "1000", {NonNumerico}},
        CasoModificatori{"CtrlAltSignAndLetterIntoAFigure", cifra7, false, "+12a", CtrlAlt, "12", {NonNumerico, NonNumerico}},
        CasoModificatori{"CtrlKeypadSignIntoAFigure", cifra7, false, "-5", Qt::ControlModifier | Qt::KeypadModifier, "5",
                         {NonNumerico}},
        CasoModificatori{"AltFigureBeyondItsLimit", cifra7, false, "12345678", Alt, "1234567", {Cifre7}},
        CasoModificatori{"AltCommaIntoAWholeNumber", numerico, false, "1,5", Alt, "15", {NonNumerico}},
        CasoModificatori{"CtrlAltPointBecomesComma", decimale, false, "2.5", CtrlAlt, "2,5", {}},
        CasoModificatori{"AltLowerCaseIntoCapitals", provincia, false, "tor", Alt, "TO", {Massimo2}},
        CasoModificatori{"AltBeyondTheLimit", agenzia, false, "1234567", Alt, "12345", {Massimo5, Massimo5}},
        CasoModificatori{"AltBeyondMaxLength", massimo3, false, "abcd", Alt, "abc", {Massimo3}},
        CasoModificatori{"CtrlAltLetterWithoutCode", trasmissibile, false, "a\u0142b", CtrlAlt, "ab", {LetteraElle}},
        CasoModificatori{"CtrlAltIntoATextField", maiuscoloTrasmissibile, true, "\u0142a", CtrlAlt, "A", {LetteraElle}}),
    [](const auto& info) { return std::string(info.param.caso); });

struct CasoMetodo {
    const char* caso;
    std::function<void(QWidget*)> regole;
    bool testoLungo;        // a QPlainTextEdit instead of a QLineEdit
    QString prima;          // the box's text, set by the program, the caret at its end
    QString preedit;        // what the input method shows while it composes
    QString commit;
    int da;                 // the replacement range, from the caret
    int lunghezza;
    QString atteso;
    const char* parola = nullptr;   // told beside the box when the commit is refused
};
void PrintTo(const CasoMetodo& c, std::ostream* os) { *os << c.caso; }

class MetodoInputTest : public ::testing::TestWithParam<CasoMetodo> {};

// Catches an input method's commit that a rule refuses but whose replacement range is applied all
// the same ("12" with a commit "x" over its last character left "1"), an accepted one whose range
// is lost or counted against the typing limit as if nothing were replaced, a commit that gets past
// a rule that typed keys meet, and a preedit taken for text. Each event goes to the focused box of
// a window shown, as the window system hands it over.
TEST_P(MetodoInputTest, CommitsMeetTheRulesOfTypedKeys)
{
    const CasoMetodo& c = GetParam();
    QWidget finestra;
    auto* layout = new QVBoxLayout(&finestra);
    QWidget* campo = c.testoLungo ? static_cast<QWidget*>(new QPlainTextEdit(c.prima)) : new QLineEdit(c.prima);
    layout->addWidget(campo);
    layout->addWidget(new QPushButton(QStringLiteral("Salva")));
    c.regole(campo);
    mostra(&finestra);
    campo->setFocus();
    portaInFondo(campo);
    ASSERT_EQ(QApplication::focusWidget(), campo);
    ScriptedMessages nessunBox;
    QInputMethodEvent evento(c.preedit, {});
    evento.setCommitString(c.commit, c.da, c.lunghezza);
    QCoreApplication::sendEvent(QApplication::focusWidget(), &evento);
    EXPECT_EQ(testoDi(campo), c.atteso);
    EXPECT_EQ(parolaMostrata(), c.parola ? QString::fromUtf8(c.parola) : QString());
}

const auto interoMassimo3 = [](QWidget* w) {
    LimitaDigitazione(w, 3);
    MettiSoloNumeri(w, true);
};
const auto testoMassimo5 = [](QWidget* w) {
    LimitaDigitazione(w, 5);
    MettiTestoTrasmissibile(w);
};
const char* const LetteraOmega = "Il carattere \"\u03A9\" non è ammesso nei dati della domanda.";

INSTANTIATE_TEST_SUITE_P(
    Casi, MetodoInputTest,
    ::testing::Values(
        // Refused: the box keeps its text, the characters the range covered included.
        CasoMetodo{"RefusedCommitReplacesNothing", numerico, false, "12", "", "x", -1, 1, "12", NonNumerico},
        CasoMetodo{"RefusedCommitWithANewPreedit", trasmissibile, false, "abc", "d", "\u03A9", -2, 2, "abc",
                   LetteraOmega},
        CasoMetodo{"RefusedCommitInATextField", trasmissibile, true, "uno due", "", "\u2192", -3, 3, "uno due",
                   "Il carattere \"\u2192\" non è ammesso nei dati della domanda."},
        CasoMetodo{"RefusedBeyondTheLimit", interoMassimo3, false, "123", "", "45", 0, 0, "123", Massimo3},
        CasoMetodo{"RefusedBeyondMaxLength", massimo3, false, "ab", "", "cd", 0, 0, "ab", Massimo3},
        // Accepted: the rules' text in place of the range, as the box applies a commit.
        CasoMetodo{"AcceptedCommitReplacesItsRange", numerico, false, "12", "", "3", -1, 1, "13"},
        CasoMetodo{"AcceptedInCapitals", provincia, false, "TO", "", "\u00E0", -1, 1, "T\u00C0"},
        CasoMetodo{"PointBecomesCommaInItsRange", decimale, false, "2x", "", ".5", -1, 1, "2,5"},
        CasoMetodo{"WithinTheLimitThroughItsRange", interoMassimo3, false, "123", "", "4", -1, 1, "124"},
        CasoMetodo{"WithinTheLimitOfATextField", testoMassimo5, true, "abcde", "", "\u00E8", -1, 1, "abcd\u00E8"},
        CasoMetodo{"RangeBeforeTheCaretOnly", trasmissibile, false, "perche", "", "\u00E9", -1, 1, "perch\u00E9"},
        // A preedit is no text of the box until it is committed.
        CasoMetodo{"PreeditIsNoText", numerico, false, "12", "x", "", 0, 0, "12"},
        CasoMetodo{"PreeditWithoutCodeIsNoText", trasmissibile, false, "a", "\u03A9", "", 0, 0, "a"}),
    [](const auto& info) { return std::string(info.param.caso); });

// Catches a filter that takes a shortcut for text: Ctrl+A selects the figure, as in any box, with
// no word, and the next key replaces it.
TEST(FiltroCifra, ShortcutsThatPutNoTextPass)
{
    QWidget finestra;
    auto* campo = new QLineEdit(&finestra);
    cifra7(campo);
    finestra.show();
    finestra.activateWindow();
    QApplication::processEvents();
    KeyboardUser user;
    user.click(campo).type(QStringLiteral("125")).press(Qt::Key_A, Qt::ControlModifier);
    user.look([&] { EXPECT_EQ(campo->selectedText(), "125"); });
    user.type(QStringLiteral("3"));
    user.go();
    EXPECT_EQ(campo->text(), "3");
    EXPECT_TRUE(user.words().isEmpty()) << user.words().join(QLatin1Char('|')).toStdString();
}

// Catches a typing limit set with setMaxLength that drops keys in silence, and the limit told as
// "1 caratteri".
TEST(LimitaDigitazione, MaxLengthIsToldInWords)
{
    QWidget finestra;
    auto* tre = new QLineEdit(&finestra);
    tre->setMaxLength(3);
    auto* uno = new QLineEdit(&finestra);
    uno->setMaxLength(1);
    uno->move(0, 40);
    finestra.show();
    finestra.activateWindow();
    QApplication::processEvents();
    KeyboardUser user;
    user.click(tre).type(QStringLiteral("12345")).click(uno).type(QStringLiteral("AB"));
    user.go();
    EXPECT_EQ(tre->text(), "123");
    EXPECT_EQ(uno->text(), "A");
    EXPECT_EQ(user.words(), (QStringList{Massimo3, Massimo3, QStringLiteral("Il campo accetta al massimo 1 carattere.")}));
}

// A window with a figure's box between what the word must not cover: a caption under it and one
// above, a box on its right, and a button under the window's left edge.
class FinestraParola : public QWidget {
public:
    FinestraParola()
    {
        auto* g = new QGridLayout(this);
        g->addWidget(sopra, 0, 1);
        g->addWidget(cifra, 1, 1);
        g->addWidget(accanto, 1, 2);
        g->addWidget(sotto, 2, 0, 1, 3);
        g->addWidget(pulsante, 3, 0);
        g->setColumnStretch(0, 1);
        cifra7(cifra);
        sotto->setAlignment(Qt::AlignRight);
    }
    QLabel* sopra = new QLabel(QStringLiteral("Progettazione"));
    QLineEdit* cifra = new QLineEdit;
    QLineEdit* accanto = new QLineEdit;
    QLabel* sotto = new QLabel(QStringLiteral("Totale complessivo spese del Corso"));
    QPushButton* pulsante = new QPushButton(QStringLiteral("Salva"));
};

std::string rettangolo(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

QRect suSchermo(const QWidget* w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// Where a label's text stands, as the label aligns it.
QRect testoEtichetta(const QLabel* l)
{
    const QSize dimensione = l->fontMetrics().size(0, l->text());
    return QStyle::alignedRect(l->layoutDirection(), l->alignment(), dimensione, l->contentsRect())
        .translated(l->mapToGlobal(QPoint(0, 0)));
}

// Catches the word told beside a box over its window's figures (under Progettazione it covered
// "Totale complessivo spese del Corso"), and a word left standing once it is no longer true (a tool
// tip stayed some nine seconds whatever the user did).
TEST(ParolaCampo, StandsClearOfTheWindowAndGoesWhenNoLongerTrue)
{
    FinestraParola f;
    f.show();
    f.activateWindow();
    QApplication::processEvents();
    KeyboardUser user;
    const auto standing = [&](const char* passo) {
        user.look([&, passo] {
            SCOPED_TRACE(passo);
            const WordShown parola = wordShown();
            EXPECT_EQ(parola.text, NonNumerico);
            EXPECT_EQ(parola.box, f.cifra);
            for (const QRect& parte : {suSchermo(f.cifra), suSchermo(f.accanto), suSchermo(f.pulsante),
                                       testoEtichetta(f.sopra), testoEtichetta(f.sotto)})
                EXPECT_FALSE(parola.place.intersects(parte)) << rettangolo(parola.place) << " covers " << rettangolo(parte);
            // Beside its box.
            EXPECT_LE(std::abs(parola.place.center().y() - suSchermo(f.cifra).center().y()), 2 * f.cifra->height())
                << rettangolo(parola.place);
        });
    };
    const auto gone = [&](const char* passo) {
        user.look([passo] { EXPECT_EQ(wordShown().text, QString()) << passo; });
    };
    user.click(f.cifra).type(QStringLiteral("5x"));
    standing("after the refused key");
    user.type(QStringLiteral("y"));
    standing("after a second refused key");
    user.type(QStringLiteral("0"));
    gone("after an accepted key");
    user.type(QStringLiteral("x")).press(Qt::Key_Backspace);
    gone("once the text changed");
    user.type(QStringLiteral("x")).press(Qt::Key_Tab);
    gone("once the focus left the box");
    user.click(f.cifra).type(QStringLiteral("x"));
    standing("back in the box");
    user.look([&] { f.move(f.pos() + QPoint(30, 30)); });
    gone("once the window moved");
    user.go();
    EXPECT_EQ(user.words(), QStringList(5, NonNumerico));
    EXPECT_EQ(f.cifra->text(), "5");
}

struct CasoTastoDopo {
    const char* caso;
    int tasto;
    Qt::KeyboardModifiers modificatori;
    bool resta;   // the word still stands after it
};

// Catches a word left standing beside a right figure after a key that changes no text: after a
// refused key, Left, Home or End left it there up to ten seconds. At any key the box takes after
// it (a move of the caret, a selection, Delete at the end of the text) the word goes, as at a click
// that moves the caret; it stays at a modifier pressed alone, and a key refused again tells it
// again. In a text field as in a one-line box.
TEST(ParolaCampo, GoesAtAnyKeyTheBoxTakes)
{
    const CasoTastoDopo casi[] = {
        {"Left", Qt::Key_Left, Qt::NoModifier, false},
        {"Right", Qt::Key_Right, Qt::NoModifier, false},
        {"Home", Qt::Key_Home, Qt::NoModifier, false},
        {"End", Qt::Key_End, Qt::NoModifier, false},
        {"Shift+Left", Qt::Key_Left, Qt::ShiftModifier, false},
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, false},
        {"Delete at the end", Qt::Key_Delete, Qt::NoModifier, false},
        {"Shift alone", Qt::Key_Shift, Qt::ShiftModifier, true},
        {"Control alone", Qt::Key_Control, Qt::ControlModifier, true},
        {"refused again", Qt::Key_Y, Qt::NoModifier, true},
    };
    FinestraParola f;
    auto* testo = new QPlainTextEdit;
    MettiTestoTrasmissibile(testo);
    static_cast<QGridLayout*>(f.layout())->addWidget(testo, 4, 0, 1, 3);
    f.show();
    f.activateWindow();
    QApplication::processEvents();
    for (QWidget* campo : std::initializer_list<QWidget*>{f.cifra, testo}) {
        const bool cifra = campo == f.cifra;
        const QString rifiutato = cifra ? QStringLiteral("x") : QStringLiteral("\u0142");
        const QString parola = cifra ? kNonNumerico
                                     : QStringLiteral("Il carattere \"\u0142\" non è ammesso nei dati della domanda.");
        for (const CasoTastoDopo& c : casi) {
            SCOPED_TRACE(std::string(c.caso) + (cifra ? " in a figure's box" : " in a text field"));
            KeyboardUser user;
            user.click(campo).press(Qt::Key_A, Qt::ControlModifier).type(QStringLiteral("51")).type(rifiutato);
            user.look([&] { EXPECT_EQ(wordShown().text, parola); });
            if (c.tasto == Qt::Key_Y)
                user.type(rifiutato);
            else
                user.press(c.tasto, c.modificatori);
            user.look([&] {
                const WordShown dopo = wordShown();
                EXPECT_EQ(dopo.text, c.resta ? parola : QString());
                if (c.resta) {
                    EXPECT_EQ(dopo.box, campo);
                }
            });
            user.go();
            EXPECT_EQ(cifra ? f.cifra->text() : testo->toPlainText(), QStringLiteral("51"));
        }
        // A click in the box: at the start of the text, where the caret was not; and after the
        // text, where it already is (where the user clicks to go on typing), which moves nothing.
        for (const bool dopoIlTesto : {false, true}) {
            SCOPED_TRACE(std::string(dopoIlTesto ? "a click after the text" : "a click at the start of the text")
                         + (cifra ? " in a figure's box" : " in a text field"));
            KeyboardUser user;
            user.click(campo).press(Qt::Key_A, Qt::ControlModifier).type(QStringLiteral("51")).type(rifiutato);
            user.look([&] { EXPECT_EQ(wordShown().text, parola); });
            if (cifra)
                user.click(campo, QPoint(dopoIlTesto ? campo->width() - 4 : 3, campo->height() / 2));
            else if (dopoIlTesto)
                user.click(testo->viewport(), QPoint(testo->viewport()->width() - 4, testo->viewport()->height() - 4));
            else
                user.click(testo->viewport(), testo->cursorRect(QTextCursor(testo->document())).center());
            user.look([&] {
                EXPECT_EQ(wordShown().text, QString());
                if (dopoIlTesto) {
                    EXPECT_EQ(cifra ? f.cifra->cursorPosition() : testo->textCursor().position(), 2) << "the caret moved";
                }
            });
            user.go();
            EXPECT_EQ(user.words(), QStringList{parola});
        }
    }
}

// A window whose figure's box has room beside it only in a narrow gap between it and the box on its
// left, boxes filling the rows above and under it.
class FinestraFessura : public QWidget {
public:
    FinestraFessura()
    {
        auto* g = new QGridLayout(this);
        g->setContentsMargins(0, 0, 0, 0);
        g->setSpacing(0);
        g->addWidget(sopra, 0, 0, 1, 3);
        g->addWidget(sinistra, 1, 0);
        g->setColumnMinimumWidth(1, 58);
        g->addWidget(cifra, 1, 2);
        g->addWidget(sotto, 2, 0, 1, 3);
        cifra7(cifra);
        resize(400, 80);
    }
    QLineEdit* sopra = new QLineEdit;
    QLineEdit* sinistra = new QLineEdit;
    QLineEdit* cifra = new QLineEdit;
    QLineEdit* sotto = new QLineEdit;
};

// Catches a word wrapped into a gap narrower than its longest word ("Carattere non numeric", its
// last letter cut off, beside the legal seat's fax number): each of its lines shows whole.
TEST(ParolaCampo, WrappedItShowsEveryWordWhole)
{
    FinestraFessura f;
    f.move(200, 200);
    f.show();
    f.activateWindow();
    QApplication::processEvents();
    KeyboardUser user;
    user.click(f.cifra).type(QStringLiteral("5x"));
    user.look([&] {
        const WordShown parola = wordShown();
        ASSERT_EQ(parola.text, kNonNumerico);
        const ParolaCampo& etichetta = ParolaCampo::unica();
        const QRect testo = etichetta.contentsRect().adjusted(etichetta.margin(), etichetta.margin(), -etichetta.margin(),
                                                              -etichetta.margin());
        for (const QString& p : kNonNumerico.split(QLatin1Char(' ')))
            EXPECT_LE(etichetta.fontMetrics().horizontalAdvance(p), testo.width()) << p.toStdString() << " cut off";
        EXPECT_LE(etichetta.heightForWidth(etichetta.width()), etichetta.height()) << "a line cut off";
    });
    user.go();
}

// A window with a figure's box at its top left corner, with a box right of it and a text field
// under it, all touching: no place beside the box inside the window is free of them.
class FinestraCasellaInAlto : public QWidget {
public:
    FinestraCasellaInAlto()
    {
        auto* g = new QGridLayout(this);
        g->setContentsMargins(0, 0, 0, 0);
        g->setSpacing(0);
        g->addWidget(cifra, 0, 0);
        g->addWidget(accanto, 0, 1);
        g->addWidget(sotto, 1, 0, 1, 2);
        cifra7(cifra);
        resize(300, 120);
    }
    QLineEdit* cifra = new QLineEdit;
    QLineEdit* accanto = new QLineEdit;
    QPlainTextEdit* sotto = new QPlainTextEdit;
};

// Catches the word put outside the box's window (the partner's "Denominazione", the upload's
// "Mittente": above the title bar, over the window behind), where the window leaves no free place
// beside a box at its top edge: it stands inside the window, against its box.
TEST(ParolaCampo, StandsInsideItsWindowBesideABoxAtTheTopEdge)
{
    FinestraCasellaInAlto f;
    f.move(200, 200);
    f.show();
    f.activateWindow();
    QApplication::processEvents();
    ASSERT_GT(f.frameGeometry().top(), 60);   // the screen has room above the window
    KeyboardUser user;
    user.click(f.cifra).type(QStringLiteral("5x"));
    user.look([&] {
        const WordShown parola = wordShown();
        EXPECT_EQ(parola.text, kNonNumerico);
        EXPECT_EQ(parola.box, f.cifra);
        EXPECT_TRUE(f.frameGeometry().contains(parola.place))
            << rettangolo(parola.place) << " outside the window " << rettangolo(f.frameGeometry());
        // Against its box, nearer it than the boxes it covers.
        const QRect casella = suSchermo(f.cifra);
        EXPECT_TRUE(parola.place.adjusted(-3, -3, 3, 3).intersects(casella)) << rettangolo(parola.place);
        EXPECT_FALSE(parola.place.intersects(casella)) << rettangolo(parola.place);
    });
    user.go();
    EXPECT_EQ(user.words(), QStringList{kNonNumerico});
}

struct CasoPosto {
    const char* caso;
    QList<QRect> occupati;
    QRect atteso;
    QRect finestra = QRect(0, 0, 400, 300);   // the window's inside
};
void PrintTo(const CasoPosto& c, std::ostream* os) { *os << c.caso; }

class PostoParolaTest : public ::testing::TestWithParam<CasoPosto> {};

// A box at 100,100 of 80 x 20, a word of 60 x 16: catches a word put over what it must cover
// nothing of, out of its window, or far from its box when a nearer place is free.
TEST_P(PostoParolaTest, NearestFreePlace)
{
    const CasoPosto& c = GetParam();
    EXPECT_EQ(PostoParola(QRect(100, 100, 80, 20), {QSize(60, 16)}, Ingombri{{}, c.occupati}, c.finestra), c.atteso);
}

const QList<QRect> kAccanto{QRect(0, 100, 99, 20), QRect(181, 100, 219, 20)};

INSTANTIATE_TEST_SUITE_P(
    Casi, PostoParolaTest,
    ::testing::Values(
        CasoPosto{"UnderTheBox", {}, QRect(100, 122, 60, 16)},
        CasoPosto{"BesideWhenUnderIsTaken", {QRect(0, 120, 400, 30)}, QRect(182, 102, 60, 16)},
        CasoPosto{"UnderPastWhatIsTaken", {QRect(90, 121, 40, 10)}, QRect(132, 122, 60, 16)},
        CasoPosto{"AboveWhenUnderAndBesideAreTaken", kAccanto + QList<QRect>{QRect(0, 120, 400, 30)}, QRect(100, 82, 60, 16)},
        CasoPosto{"AboveAtTheWindowsBottom", kAccanto, QRect(100, 82, 60, 16), QRect(0, 0, 400, 130)},
        CasoPosto{"UnderWhenNothingIsFree", {QRect(0, 0, 400, 300)}, QRect(100, 122, 60, 16)}),
    [](const auto& info) { return std::string(info.param.caso); });

struct CasoAccanto {
    const char* caso;
    Ingombri ingombri;
    QRect atteso;
};
void PrintTo(const CasoAccanto& c, std::ostream* os) { *os << c.caso; }

class PostoAccantoTest : public ::testing::TestWithParam<CasoAccanto> {};

// The box at 100,100 of 80 x 20 among others, a word of 60 x 16 or, wrapped, 34 x 30: catches a
// word put nearer another box than its own (a percentage's word over the row above, the fiscal
// code's word under the VAT number's box), where a place beside its own box is free, or where
// one is free over the box's caption only.
TEST_P(PostoAccantoTest, NearerItsBoxThanAnyOther)
{
    const CasoAccanto& c = GetParam();
    const QRect casella(100, 100, 80, 20);
    Ingombri ingombri = c.ingombri;
    ingombri.controlli << casella;
    EXPECT_EQ(PostoParola(casella, {QSize(60, 16), QSize(34, 30)}, ingombri, QRect(0, 0, 400, 300)), c.atteso);
}

// Rows of boxes 8 pixels apart, one above and one under the box, and a column of buttons beside
// them: no place under, above or right of the box is free.
const QList<QRect> kRighe{QRect(100, 72, 80, 20), QRect(100, 128, 80, 20), QRect(184, 72, 40, 20),
                          QRect(184, 100, 40, 20), QRect(184, 128, 40, 20)};

INSTANTIATE_TEST_SUITE_P(
    Casi, PostoAccantoTest,
    ::testing::Values(
        // The captions of the three rows left of their boxes, the box's own the longest: the place
        // left of the row above's short caption is free, but nearer that row's box; the word
        // stands over its own box's caption.
        CasoAccanto{"OverItsCaptionRatherThanInTheRowAbove",
                    {kRighe, {QRect(70, 76, 28, 12), QRect(10, 104, 88, 12), QRect(70, 132, 28, 12)}},
                    QRect(38, 102, 60, 16)},
        // The box's caption short: the place left of it is still nearer the box than the boxes
        // above and under.
        CasoAccanto{"LeftOfItsCaption", {kRighe, {QRect(70, 104, 28, 12)}}, QRect(8, 102, 60, 16)},
        // Boxes left of the three rows too: no place is nearer the box than another box, free or
        // over figures. Against the box, where it covers the least of the others: right of it, over
        // half a button's height, rather than under it over more of the box there.
        CasoAccanto{"AgainstTheBoxWhereNothingIsNearer",
                    {kRighe + QList<QRect>{QRect(0, 72, 98, 20), QRect(0, 100, 98, 20), QRect(0, 128, 98, 20)}, {}},
                    QRect(182, 94, 60, 16)}),
    [](const auto& info) { return std::string(info.param.caso); });

} // namespace
