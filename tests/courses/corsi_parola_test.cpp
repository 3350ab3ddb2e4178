// A key refused in a box of the course card, on each screen the program serves: the word told
// beside the box stands on the screen, nearer the box than any other control, over none of the
// card's controls nor, where the card leaves a place beside the box free of them, of its captions,
// and it goes at the next key the box takes.

#include "courses/AmbienteCorsi.h"

#include "support/KeyboardUser.h"
#include "support/OffscreenScreen.h"
#include "support/WordBeside.h"

#include <QGuiApplication>
#include <QScreen>

#include <functional>
#include <string>
#include <utility>

namespace {

std::string testo(const QRect& r)
{
    return QStringLiteral("%1,%2 %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

class CorsiParolaTest : public AmbienteCorsi {};

struct Casella {
    int scheda;
    const char* nome;
    const char* rifiutato;   // a key the box refuses
    const char* parola;
    const char* preso;       // a key it takes
};

// The card on the screen of this process, at its middle, in its top left and in its bottom right
// corner: in each box of the name and the cost sheet a key refused, the word read, then a key
// taken and the word gone.
TEST_F(CorsiParolaTest, DISABLED_SulloSchermoDiQuestoProcesso)
{
    const QRect schermo = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(QStringLiteral("%1x%2").arg(schermo.width()).arg(schermo.height()), qEnvironmentVariable("QUORVA_SCHERMO"));
    corsoValido(QStringLiteral("0001"));
    Corsi& c = apriMostrata(1);
    const char* const nonNumerico = "Carattere non numerico";
    const Casella caselle[] = {
        {0, "txtDesQualif", "\u0142", "Il carattere \"\u0142\" non è ammesso nei dati della domanda.", "a"},
        {1, "txtNumAll", "x", nonNumerico, "1"},
        {1, "txtOreFF", "x", nonNumerico, "1"},
        {1, "txtOreStage", "x", nonNumerico, "1"},
        {1, "txtOreFI", "x", nonNumerico, "1"},
        {2, "txtA1", "x", nonNumerico, "1"},
        {2, "TxtNumAllC", "x", nonNumerico, "1"},
        {2, "txtTA1", "x", nonNumerico, "1"},
        {2, "txtTOre", "x", nonNumerico, "1"},
        {2, "TxtTC1", "x", nonNumerico, "1"},
        {2, "txtProgettazione", "-", nonNumerico, "1"},
        {2, "txt70P", "x", nonNumerico, "1"},
        {2, "txt71P", "x", nonNumerico, "1"},
        {2, "txt72P", "x", nonNumerico, "1"},
        {2, "txt73P", "x", nonNumerico, "1"},
        {2, "txt74P", "x", nonNumerico, "1"},
    };
    using Posa = std::function<QPoint(const QRect&)>;
    const std::pair<const char*, Posa> posizioni[] = {
        {"centred", [&](const QRect& r) { return schermo.center() - r.center(); }},
        {"top left", [&](const QRect&) { return schermo.topLeft(); }},
        {"bottom right", [&](const QRect& r) { return schermo.bottomRight() - r.bottomRight(); }},
    };
    for (const auto& [dove, posa] : posizioni) {
        SCOPED_TRACE(dove);
        c.move(posa(QRect(QPoint(0, 0), c.frameGeometry().size())));
        QCoreApplication::processEvents();
        for (const Casella& casella : caselle) {
            SCOPED_TRACE(casella.nome);
            auto* box = c.findChild<QLineEdit*>(QLatin1String(casella.nome));
            ASSERT_NE(box, nullptr);
            c.MostraScheda(casella.scheda);
            QCoreApplication::processEvents();
            KeyboardUser user;
            // What the box shows selected, so that the key it takes makes a figure it reads.
            user.click(box).press(Qt::Key_A, Qt::ControlModifier).type(QString::fromUtf8(casella.rifiutato));
            user.look([&] {
                const WordShown parola = wordShown();
                EXPECT_EQ(parola.text, QString::fromUtf8(casella.parola));
                EXPECT_EQ(parola.box, box);
                EXPECT_TRUE(schermo.contains(parola.place)) << testo(parola.place);
                // Near its box: within two lines of it, up, down, left or right.
                const int largo = parola.place.width() + 2 * box->height();
                const QRect accanto = QRect(box->mapToGlobal(QPoint(0, 0)), box->size())
                                          .adjusted(-largo, -2 * box->height(), largo, 2 * box->height());
                EXPECT_TRUE(accanto.contains(parola.place)) << testo(parola.place) << " far from " << testo(accanto);
                expectWordBesideItsBox(parola.place, *box, schermo);
            });
            user.type(QString::fromUtf8(casella.preso));
            user.look([] { EXPECT_EQ(wordShown().text, QString()); });
            user.go();
            EXPECT_EQ(user.words(), QStringList{QString::fromUtf8(casella.parola)});
        }
    }
}

// Catches the word of a refused key over the card's figures on 1024 x 768 (under Progettazione
// it covered "Totale complessivo spese del Corso", under the course's name "Indicare i
// Destinatari"), the word of b)'s percentage over the row of a), and a word left standing once the
// box took a key: on every screen from 1024 x 768 up, each in a process of its own whose offscreen
// screen has that size.
TEST(CorsiParola, SuOgniSchermoNonCopreLaScheda)
{
    expectPassesOnEveryScreen(QStringLiteral("CorsiParolaTest.DISABLED_SulloSchermoDiQuestoProcesso"));
}

} // namespace
