#include "core/FiltriInput.h"
#include "platform/MessageBox.h"
#include "support/ScriptedMessages.h"

#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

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

struct CasoTasti {
    const char* caso;
    bool soloInteri;
    QString digitato;
    QString atteso;
    int messaggi;   // "Carattere non numerico" boxes expected
};

class FiltroNumericoTest : public ::testing::TestWithParam<CasoTasti> {};

// Catches a numeric filter that lets letters through, forgets the comma rule, turns "." into
// anything but ",", or complains about Enter.
TEST_P(FiltroNumericoTest, FiltersTypedKeys)
{
    const CasoTasti& c = GetParam();
    QLineEdit campo;
    MettiSoloNumeri(&campo, c.soloInteri);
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
    ::testing::Values(CasoTasti{"digits", false, QStringLiteral("0123456789"), QStringLiteral("0123456789"), 0},
                      CasoTasti{"dot_becomes_comma", false, QStringLiteral("12.5"), QStringLiteral("12,5"), 0},
                      CasoTasti{"comma_kept", false, QStringLiteral("3,75"), QStringLiteral("3,75"), 0},
                      CasoTasti{"letter_refused", false, QStringLiteral("1a2"), QStringLiteral("12"), 1},
                      CasoTasti{"whole_refuses_comma_and_dot", true, QStringLiteral("1,2.3"), QStringLiteral("123"), 2},
                      CasoTasti{"blank_refused", true, QStringLiteral("4 5"), QStringLiteral("45"), 1}),
    [](const auto& info) { return std::string(info.param.caso); });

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

} // namespace
