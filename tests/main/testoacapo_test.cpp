#include "main/TestoAcapo.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int Larghezza = 120;
const QString Testo = QStringLiteral("Un avviso che va a capo su più righe<br>alla larghezza data");

// A change to the text's layout, made alike on the wrapped text and on a plain label.
struct Cambio {
    const char* nome;
    std::function<void(QLabel&)> applica;
};

QFont piuGrande(const QLabel& l)
{
    QFont f = l.font();
    f.setPointSize(f.pointSize() * 2);
    return f;
}

const Cambio Cambi[] = {
    {"testo", [](QLabel& l) { l.setText(Testo + QStringLiteral(" e ancora una riga in più da mettere a capo")); }},
    {"carattere", [](QLabel& l) { l.setFont(piuGrande(l)); }},
    {"margine", [](QLabel& l) { l.setMargin(20); }},
    {"rientro", [](QLabel& l) { l.setIndent(60); }},
    {"margini", [](QLabel& l) { l.setContentsMargins(0, 30, 0, 0); }},
    {"formato", [](QLabel& l) { l.setTextFormat(Qt::PlainText); }},
    {"acapo", [](QLabel& l) { l.setWordWrap(false); }},
};

// The height a wrapped text gives at a width, after a change to it, is the one a label laid out
// afresh with the same settings gives: the answer kept from before the change is not reused.
TEST(TestoAcapo, HeightFollowsEveryChangeToTheLayout)
{
    for (const Cambio& c : Cambi) {
        SCOPED_TRACE(c.nome);
        TestoAcapo testo(Testo, nullptr);
        const int prima = testo.heightForWidth(Larghezza);
        EXPECT_EQ(testo.heightForWidth(Larghezza), prima);

        c.applica(testo);
        QLabel riferimento(Testo);
        riferimento.setWordWrap(true);
        c.applica(riferimento);
        const int atteso = riferimento.heightForWidth(Larghezza);
        ASSERT_NE(atteso, prima) << "the change must alter the height for the case to show anything";
        EXPECT_EQ(testo.heightForWidth(Larghezza), atteso);
    }
}

// Two widths asked in turn, as a layout settling asks them, each answered as at first.
TEST(TestoAcapo, TwoWidthsInTurnKeepTheirHeights)
{
    TestoAcapo testo(Testo, nullptr);
    QLabel riferimento(Testo);
    riferimento.setWordWrap(true);
    const int stretta = riferimento.heightForWidth(Larghezza);
    const int larga = riferimento.heightForWidth(Larghezza * 4);
    ASSERT_NE(stretta, larga);
    for (int giro = 0; giro < 3; ++giro) {
        EXPECT_EQ(testo.heightForWidth(Larghezza), stretta);
        EXPECT_EQ(testo.heightForWidth(Larghezza * 4), larga);
    }
}

} // namespace
