#include "core/FiltriInput.h"
#include "platform/MessageBox.h"
#include "support/ScriptedMessages.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

using platform::Msg::Information;
using platform::Msg::Ok;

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
    int messaggi;   // "Carattere non numerico" boxes expected
};
void PrintTo(const CasoTasti& c, std::ostream* os) { *os << c.caso; }

class FiltroNumericoTest : public ::testing::TestWithParam<CasoTasti> {};

// Catches a numeric filter that lets letters through, forgets the comma rule, turns "." into
// anything but "," (or, in a figure's box, turns it into anything: 1.000,75 became 1,000,75 and
// 2.500 became 2,500), a refused key that loses the keys after it, a figure's limit that counts
// the grouping points (1.234.567 could not be typed where 1234567 could), or complains about Enter.
TEST_P(FiltroNumericoTest, FiltersTypedKeys)
{
    const CasoTasti& c = GetParam();
    QLineEdit campo;
    c.regole(&campo);
    campo.show();
    ScriptedMessages boxes;
    for (int i = 0; i < c.messaggi; ++i)
        boxes.expect(QStringLiteral("Carattere non numerico"), Ok, QStringLiteral("Campo Numerico"), Information);
    QTest::keyClicks(&campo, c.digitato);
    QTest::keyClick(&campo, Qt::Key_Return);
    EXPECT_EQ(campo.text(), c.atteso);
}

INSTANTIATE_TEST_SUITE_P(
    Casi, FiltroNumericoTest,
    ::testing::Values(CasoTasti{"digits", decimale, QStringLiteral("0123456789"), QStringLiteral("0123456789"), 0},
                      CasoTasti{"dot_becomes_comma", decimale, QStringLiteral("12.5"), QStringLiteral("12,5"), 0},
                      CasoTasti{"comma_kept", decimale, QStringLiteral("3,75"), QStringLiteral("3,75"), 0},
                      CasoTasti{"letter_refused", decimale, QStringLiteral("1a2"), QStringLiteral("12"), 1},
                      CasoTasti{"whole_refuses_comma_and_dot", numerico, QStringLiteral("1,2.3"), QStringLiteral("123"), 2},
                      CasoTasti{"blank_refused", numerico, QStringLiteral("4 5"), QStringLiteral("45"), 1},
                      CasoTasti{"figure_grouped_with_decimals", cifra7, QStringLiteral("1.000,75"),
                                QStringLiteral("1.000,75"), 0},
                      CasoTasti{"figure_grouped_thousands", cifra7, QStringLiteral("2.500"), QStringLiteral("2.500"), 0},
                      CasoTasti{"figure_keypad_point", cifra7, QStringLiteral("1000.75"), QStringLiteral("1000.75"), 0},
                      CasoTasti{"figure_seven_digits_grouped", cifra7, QStringLiteral("1.234.567"),
                                QStringLiteral("1.234.567"), 0},
                      CasoTasti{"figure_eighth_digit_refused", cifra7, QStringLiteral("12345678"),
                                QStringLiteral("1234567"), 0},
                      CasoTasti{"figure_eighth_with_comma_refused", cifra7, QStringLiteral("1234,567"),
                                QStringLiteral("1234,56"), 0},
                      CasoTasti{"figure_blank_refused_rest_goes_on", cifra7, QStringLiteral("1 000,50"),
                                QStringLiteral("1000,50"), 1},
                      CasoTasti{"figure_letter_and_sign_refused", cifra7, QStringLiteral("-12a"), QStringLiteral("12"), 2}),
    [](const auto& info) { return std::string(info.param.caso); });

// Catches a refused key that moves the caret or changes the text: the next keys go on from where
// the user was.
TEST(FiltroCifra, RefusedKeyKeepsTextAndCaret)
{
    QLineEdit campo;
    MettiCifra(&campo);
    campo.show();
    campo.setFocus();
    QTest::keyClicks(&campo, QStringLiteral("1000"));
    QTest::keyClick(&campo, Qt::Key_Home);
    QTest::keyClick(&campo, Qt::Key_Right);
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Carattere non numerico"), Ok, QStringLiteral("Campo Numerico"), Information);
    QTest::keyClicks(&campo, QStringLiteral("x."));
    EXPECT_EQ(campo.text(), QStringLiteral("1.000"));
    EXPECT_EQ(campo.cursorPosition(), 2);
}

// Catches Backspace refused, navigation keys filtered, or program-set text filtered.
TEST(FiltroSoloNumeri, BackspaceAndNonCharacterKeysPass)
{
    QLineEdit campo;
    MettiSoloNumeri(&campo, true);
    campo.show();
    ScriptedMessages boxes;   // no box may come
    campo.setText(QStringLiteral("AB12"));
    EXPECT_EQ(campo.text(), QStringLiteral("AB12"));
    QTest::keyClick(&campo, Qt::Key_End);
    QTest::keyClick(&campo, Qt::Key_Backspace);
    QTest::keyClick(&campo, Qt::Key_Home);
    QTest::keyClick(&campo, Qt::Key_Delete);
    EXPECT_EQ(campo.text(), QStringLiteral("B1"));
    EXPECT_EQ(SoloNumeri(13, false), 0);
    EXPECT_EQ(SoloNumeri('.', false), ',');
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
    int messaggi;            // boxes expected: "Carattere non numerico", or senzaCodice's
    const char* senzaCodice = nullptr;   // the box of a character without a Windows-1252 code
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
// pasted into a year or an agency number was stored): it is refused, or changed, as typed keys
// would be.
TEST_P(IncollaTest, PastedAndDroppedTextFollowsTheRules)
{
    const CasoIncolla& c = GetParam();
    std::unique_ptr<QWidget> campo;
    if (c.testoLungo)
        campo = std::make_unique<QPlainTextEdit>(c.prima);
    else
        campo = std::make_unique<QLineEdit>(c.prima);
    c.regole(campo.get());
    campo->show();
    campo->setFocus();
    portaInFondo(campo.get());
    ScriptedMessages boxes;
    for (int i = 0; i < c.messaggi; ++i) {
        if (c.senzaCodice)
            boxes.expect(QString::fromUtf8(c.senzaCodice), Ok, QStringLiteral("Carattere non ammesso"), Information);
        else
            boxes.expect(QStringLiteral("Carattere non numerico"), Ok, QStringLiteral("Campo Numerico"), Information);
    }
    inserisci(campo.get(), c.incollato, c.via);
    EXPECT_EQ(testoDi(campo.get()), c.atteso);
    EXPECT_EQ(boxes.shown().size(), c.messaggi);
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

INSTANTIATE_TEST_SUITE_P(
    Casi, IncollaTest,
    ::testing::Values(
        CasoIncolla{"LettersIntoYearRefused", anno, false, "", "TORINO", Via::CtrlV, "", 1},
        CasoIncolla{"LettersIntoYearByMenuRefused", anno, false, "", "TORINO", Via::ContextMenu, "", 1},
        CasoIncolla{"LettersDroppedIntoYearRefused", anno, false, "", "TORINO", Via::Drop, "", 1},
        CasoIncolla{"DigitsIntoYearPass", anno, false, "", "2010", Via::ShiftInsert, "2010", 0},
        CasoIncolla{"YearOverItsLimitRefused", anno, false, "20", "101", Via::CtrlV, "20", 0},
        CasoIncolla{"DroppedYearOverItsLimitRefused", anno, false, "20", "101", Via::Drop, "20", 0},
        CasoIncolla{"AgencyOverItsLimitRefused", agenzia, false, "", "TORINO", Via::CtrlV, "", 0},
        CasoIncolla{"AgencyWithinItsLimit", agenzia, false, "", "01234", Via::CtrlV, "01234", 0},
        CasoIncolla{"DotBecomesComma", decimale, false, "1", "2.5", Via::CtrlV, "12,5", 0},
        // A figure's box keeps the points as they come (grouping or the keypad's), and its limit
        // of 7 counts none of them.
        CasoIncolla{"FigureKeepsItsPoints", cifra7, false, "", "1.234.567", Via::CtrlV, "1.234.567", 0},
        CasoIncolla{"FigureDropKeepsItsPoints", cifra7, false, "", "1000.75", Via::Drop, "1000.75", 0},
        CasoIncolla{"FigureOverItsLimitRefused", cifra7, false, "1.000", "0000", Via::CtrlV, "1.000", 0},
        CasoIncolla{"WordIntoFigureRefused", cifra7, false, "12", "mille", Via::ContextMenu, "12", 1},
        CasoIncolla{"WholeNumberRefusesComma", numerico, false, "", "1,5", Via::CtrlV, "", 1},
        CasoIncolla{"ProvinceInCapitals", provincia, false, "", "to", Via::CtrlV, "TO", 0},
        CasoIncolla{"ProvinceDroppedInCapitals", provincia, false, "", "to", Via::Drop, "TO", 0},
        CasoIncolla{"ProvinceOverItsLimitRefused", provincia, false, "", "tor", Via::ContextMenu, "", 0},
        CasoIncolla{"TextFieldInCapitals", maiuscolo, true, "ENTE ", "alfa", Via::CtrlV, "ENTE ALFA", 0},
        CasoIncolla{"TextFieldByMenuInCapitals", maiuscolo, true, "", "beta", Via::ContextMenu, "BETA", 0},
        CasoIncolla{"TextFieldDropInCapitals", maiuscolo, true, "", "gamma", Via::Drop, "GAMMA", 0},
        // What the transmission file cannot carry: one-line boxes take text up to its first line
        // break, a tab becomes a blank, other control characters go, a character without a
        // Windows-1252 code refuses the whole text with its box; a lone "#" stays.
        CasoIncolla{"OneLineTakesTheFirstLine", indirizzo, false, "", "via roma 1\r\n10100 torino", Via::CtrlV,
                    "VIA ROMA 1", 0},
        CasoIncolla{"OneLineDropTakesTheFirstLine", indirizzo, false, "", "via po 2\nint. 3", Via::Drop, "VIA PO 2", 0},
        CasoIncolla{"OneLineLoneCarriageReturn", trasmissibile, false, "", "a\rb", Via::ContextMenu, "a", 0},
        CasoIncolla{"OneLineLeadingBreakLeavesNothing", trasmissibile, false, "X", "\nY", Via::CtrlV, "X", 0},
        CasoIncolla{"TabBecomesABlank", indirizzo, false, "", "via\troma # 4", Via::CtrlV, "VIA ROMA # 4", 0},
        CasoIncolla{"NulAndControlsGo", trasmissibile, false, "", QString::fromUtf16(u"a\0b\x01" u"c\x7F", 6), Via::Drop, "abc", 0},
        CasoIncolla{"PostcodePastedWithItsLineEnd", cap, false, "", "10100\r\n", Via::CtrlV, "10100", 0},
        CasoIncolla{"LetterWithoutCodeRefused", indirizzo, false, "VIA ", "\u0141odz", Via::CtrlV, "VIA ", 1, LetteraL},
        CasoIncolla{"LetterWithoutCodeDropRefused", trasmissibile, false, "", "\u0141", Via::Drop, "", 1, LetteraL},
        CasoIncolla{"ArrowInALongTextRefused", trasmissibile, true, "", "B1 \u2192 B2", Via::CtrlV, "", 1,
                    "Il carattere \"\u2192\" non è ammesso nei dati della domanda."},
        CasoIncolla{"InvisibleCharacterRefused", trasmissibile, false, "", "a\u200Bb", Via::CtrlV, "", 1,
                    "Il testo contiene un carattere invisibile che non è ammesso nei dati della domanda."},
        CasoIncolla{"LongTextKeepsLinesLosesTabs", trasmissibile, true, "", "uno\r\ndue\tre\nquattro", Via::CtrlV,
                    "uno\ndue re\nquattro", 0},
        CasoIncolla{"CodePageCharactersPass", trasmissibile, false, "", "Citt\u00E0 \u20AC \u0160", Via::CtrlV,
                    "Citt\u00E0 \u20AC \u0160", 0}),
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
    riga.show();
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Il carattere \"\u0142\" non è ammesso nei dati della domanda."), Ok,
                     QStringLiteral("Carattere non ammesso"), Information);
        boxes.expect(QString::fromUcs4(U"Il carattere \"\U0001F600\" non è ammesso nei dati della domanda."), Ok,
                     QStringLiteral("Carattere non ammesso"), Information);
        QTest::keyClicks(&riga, QStringLiteral("via "));
        QTest::sendKeyEvent(QTest::Click, &riga, Qt::Key_unknown, QStringLiteral("\u0142"), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Click, &riga, Qt::Key_unknown, QString::fromUcs4(U"\U0001F600"), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Click, &riga, Qt::Key_Agrave, QStringLiteral("\u00E0"), Qt::NoModifier);
        QTest::keyClicks(&riga, QStringLiteral("#1"));
        EXPECT_EQ(boxes.shown().size(), 2);
    }
    EXPECT_EQ(riga.text(), QStringLiteral("VIA \u00C0#1"));

    ScriptedMessages nessuno;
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

// Catches a typing limit that cuts text set by the program, or a limit that typing gets past.
TEST(LimitaDigitazione, LimitsTypingOnly)
{
    QLineEdit campo;
    LimitaDigitazione(&campo, 3);
    campo.show();
    campo.setText(QStringLiteral("ABCDE"));
    EXPECT_EQ(campo.text(), QStringLiteral("ABCDE"));
    campo.clear();
    QTest::keyClicks(&campo, QStringLiteral("12345"));
    EXPECT_EQ(campo.text(), QStringLiteral("123"));
    campo.selectAll();
    QTest::keyClicks(&campo, QStringLiteral("9"));
    EXPECT_EQ(campo.text(), QStringLiteral("9"));
}

} // namespace
