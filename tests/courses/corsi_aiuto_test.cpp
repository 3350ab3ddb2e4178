// F1 on the course card, on each of its tabs, on each screen the program serves: the help window
// that opens stands on the screen, over none of the card's buttons and tabs nor, where the screen
// leaves it a place, of the controls of the tab shown and of their captions, and a dozen lines of
// its page read.

#include "courses/AmbienteCorsi.h"

#include "core/Globali.h"
#include "platform/Help.h"
#include "support/FreePlace.h"
#include "support/KeyboardUser.h"
#include "support/OffscreenScreen.h"
#include "support/WordBeside.h"
#include "support/WorkedWidgets.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>

#include <functional>
#include <string>
#include <utility>

namespace {

std::string testo(const QRect& r)
{
    return QStringLiteral("%1,%2 %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

class CorsiAiutoTest : public AmbienteCorsi {
protected:
    void TearDown() override
    {
        platform::Help::closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::Help::setIndexFile({});
        AmbienteCorsi::TearDown();
    }

    // Brings a tab of the card to the front as the user does, with a click on its tab.
    static void scegliScheda(Corsi& c, int scheda)
    {
        QTabBar* barra = c.SSTab1->tabBar();
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(scheda).center());
        QCoreApplication::processEvents();
        ASSERT_EQ(c.SSTab1->currentIndex(), scheda);
    }

    // F1 pressed on whatever widget of the card has the focus, the card active as under the user's
    // hand; the help window that opens.
    static QWidget* premiF1(Corsi& c)
    {
        c.activateWindow();
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &c);
        QWidget* fuoco = QApplication::focusWidget();
        QTest::keyClick(fuoco && fuoco->window() == &c ? fuoco : static_cast<QWidget*>(&c), Qt::Key_F1);
        QCoreApplication::processEvents();
        QTextBrowser* pagina = platform::Help::browser();
        return pagina ? pagina->window() : nullptr;
    }

    // The help on the screen, over none of the buttons and tabs of the card, with room for some
    // twenty characters by a dozen lines of its page, or for a dozen words by six lines, which
    // wraps to its width; over none of the other controls of the tab shown where the screen leaves
    // a place of that size free of them.
    static void verifica(const Corsi& c, const QWidget& aiuto, const QRect& schermo)
    {
        const QRect posto = aiuto.frameGeometry();
        EXPECT_TRUE(schermo.contains(posto)) << testo(posto);
        const QTextBrowser* pagina = platform::Help::browser();
        ASSERT_NE(pagina, nullptr);
        const QFontMetrics fm(pagina->document()->defaultFont());
        const int margine = 2 * int(pagina->document()->documentMargin());
        const int larghezza = pagina->viewport()->width() - margine;
        const int altezza = pagina->viewport()->height() - margine;
        EXPECT_TRUE((larghezza >= 20 * fm.averageCharWidth() && altezza >= 12 * fm.lineSpacing())
                    || (larghezza >= 72 * fm.averageCharWidth() && altezza >= 6 * fm.lineSpacing()))
            << testo(posto) << " reads neither as a column nor as a strip";
        EXPECT_EQ(pagina->horizontalScrollBar()->maximum(), 0) << "the page does not wrap to the help's width";
        EXPECT_NE(pagina->documentTitle(), QString()) << "the card's page was not shown";

        QList<std::pair<const QWidget*, QRect>> controlli;
        QList<QRect> ingombri{QRect(c.frameGeometry().topLeft(), QSize(c.frameGeometry().width(),
                                                                       c.geometry().top() - c.frameGeometry().top()))};
        for (const QWidget* w : c.findChildren<QWidget*>()) {
            if (w->isVisible() && w->window() == &c && workedByUser(*w)) {
                controlli.append({w, QRect(w->mapToGlobal(QPoint(0, 0)), w->size())});
                ingombri << controlli.last().second;
            }
        }
        EXPECT_GT(controlli.size(), 10);
        // The least size the help is made, in its frame.
        const QSize leggibile = platform::Help::readableSize() + (posto.size() - aiuto.size());
        const QSize striscia = platform::Help::readableStrip() + (posto.size() - aiuto.size());
        const bool libero = screenHasFreePlace(schermo, leggibile, ingombri) || screenHasFreePlace(schermo, striscia, ingombri);
        for (const auto& [w, rettangolo] : controlli) {
            const bool premuto = qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QTabBar*>(w);
            if (premuto || libero) {
                EXPECT_FALSE(posto.intersects(rettangolo))
                    << "the help " << testo(posto) << " covers " << w->objectName().toStdString() << " of the tab "
                    << c.SSTab1->currentIndex();
            }
        }
        // Nor over the captions that name them, where the screen leaves a place clear of those too
        // that reads a dozen words a line (a column of twenty characters over none of them reads
        // worse than a strip over a frame's title).
        // The controls of the tabs not shown count too, where they stand once their tab is chosen:
        // the help stays where it is while the user goes from tab to tab.
        // The figures the card shows in framed labels are read as captions are.
        const QList<std::pair<QString, QRect>> didascalie = captionsOnScreen(c);
        for (const auto& [nome, rettangolo] : didascalie + controlsOnScreen(c))
            ingombri << rettangolo;
        const platform::Help::KeptClear tutte = platform::Help::keptClear(const_cast<Corsi&>(c));
        for (const QRect& parte : tutte.pressed + tutte.controls)
            ingombri << parte.translated(c.mapToGlobal(QPoint(0, 0)));
        if (!screenHasFreePlace(schermo, striscia, ingombri))
            return;
        for (const auto& [nome, rettangolo] : didascalie)
            EXPECT_FALSE(posto.intersects(rettangolo)) << "the help " << testo(posto) << " covers \"" << nome.toStdString()
                                                       << "\" of the tab " << c.SSTab1->currentIndex();
    }
};

// The card on the screen of this process, at its middle, in its top left and in its bottom right
// corner: F1 on each tab, the help closed before; then the help asked on the first tab and left
// open through the others, which it keeps clear of as each is shown.
TEST_F(CorsiAiutoTest, DISABLED_SulloSchermoDiQuestoProcesso)
{
    const QRect schermo = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(QStringLiteral("%1x%2").arg(schermo.width()).arg(schermo.height()), qEnvironmentVariable("QUORVA_SCHERMO"));
    gFileHelp = QStringLiteral(QUORVA_SOURCE_DIR "/resources/help/indice.txt");
    corsoValido(QStringLiteral("1"));
    Corsi& c = apriMostrata();
    using Posa = std::function<QPoint(const QRect&)>;
    const std::pair<const char*, Posa> posizioni[] = {
        {"centred", [&](const QRect& r) { return schermo.center() - r.center(); }},
        {"top left", [&](const QRect&) { return schermo.topLeft(); }},
        {"bottom right", [&](const QRect& r) { return schermo.bottomRight() - r.bottomRight(); }},
    };
    for (const auto& [dove, posa] : posizioni) {
        SCOPED_TRACE(dove);
        // For a window, the place of its frame.
        c.move(posa(QRect(QPoint(0, 0), c.frameGeometry().size())));
        QCoreApplication::processEvents();
        ASSERT_TRUE(schermo.contains(c.frameGeometry()));
        for (int scheda = 0; scheda < Corsi::NumeroSchede; ++scheda) {
            SCOPED_TRACE(scheda);
            platform::Help::closeWindow();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            scegliScheda(c, scheda);
            const QWidget* aiuto = premiF1(c);
            ASSERT_NE(aiuto, nullptr);
            verifica(c, *aiuto, schermo);
        }
        SCOPED_TRACE("left open");
        platform::Help::closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scegliScheda(c, 0);
        const QWidget* aiuto = premiF1(c);
        ASSERT_NE(aiuto, nullptr);
        for (int scheda = 1; scheda < Corsi::NumeroSchede; ++scheda) {
            SCOPED_TRACE(scheda);
            scegliScheda(c, scheda);
            verifica(c, *aiuto, schermo);
        }
    }
}

// The card on the screen of this process, at its middle, the help open on the cost sheet and
// brought over the middle of the card, and a check's message that names a box of that sheet: while
// the message stands, the help covers neither it nor the box it names (it moved into a column
// beside the message, over the sheet's amounts); answered, the keys go into the named box, which
// the help still leaves free.
TEST_F(CorsiAiutoTest, DISABLED_ConUnMessaggioSulloSchermoDiQuestoProcesso)
{
    const QRect schermo = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(QStringLiteral("%1x%2").arg(schermo.width()).arg(schermo.height()), qEnvironmentVariable("QUORVA_SCHERMO"));
    gFileHelp = QStringLiteral(QUORVA_SOURCE_DIR "/resources/help/indice.txt");
    corsoValido(QStringLiteral("1"));
    Corsi& c = apriMostrata();
    c.move(schermo.center() - QRect(QPoint(0, 0), c.frameGeometry().size()).center());
    QCoreApplication::processEvents();
    scegliScheda(c, 2);
    QPointer<QWidget> aiuto = premiF1(c);
    ASSERT_NE(aiuto, nullptr);
    // Brought by the user over the middle of the card, where the message comes up.
    aiuto->move(schermo.center() - QRect(QPoint(0, 0), aiuto->frameGeometry().size()).center());
    QCoreApplication::processEvents();
    const auto sulloSchermo = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    int guardato = 0;
    KeyboardUser user;
    user.click(c.txtProgettazione).type(QStringLiteral("99999")).click(c.cmdSalva).look([&] {
        ++guardato;
        const auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        ASSERT_FALSE(aiuto.isNull());
        EXPECT_FALSE(aiuto->frameGeometry().intersects(sulloSchermo(c.txtProgettazione)))
            << "the help " << testo(aiuto->frameGeometry()) << " covers the box named, "
            << testo(sulloSchermo(c.txtProgettazione));
        EXPECT_FALSE(aiuto->frameGeometry().intersects(box->frameGeometry()))
            << "the help " << testo(aiuto->frameGeometry()) << " covers the message " << testo(box->frameGeometry());
        EXPECT_TRUE(schermo.contains(aiuto->frameGeometry())) << testo(aiuto->frameGeometry());
    });
    user.retypeAfterBox(c.txtProgettazione, QStringLiteral("1000")).look([&] {
        ++guardato;
        ASSERT_FALSE(aiuto.isNull());
        EXPECT_FALSE(aiuto->frameGeometry().intersects(sulloSchermo(c.txtProgettazione)));
    });
    user.go();
    EXPECT_EQ(guardato, 2);
    ASSERT_EQ(user.boxTexts().size(), 1);
    EXPECT_TRUE(user.boxTexts().first().startsWith(QStringLiteral("Le spese di progettazione non possono essere maggiori di ")))
        << user.boxTexts().first().toStdString();
}

// Catches, on every screen from 1024 x 768 up, the help over the box that a check's message names.
TEST(CorsiAiuto, ConUnMessaggioNonCopreLaCasellaNominata)
{
    expectPassesOnEveryScreen(QStringLiteral("CorsiAiutoTest.DISABLED_ConUnMessaggioSulloSchermoDiQuestoProcesso"));
}

// Catches the help asked on the card left open once the card has closed: it went on to stand
// beside the next window, with the card's page. It closes with the card.
TEST_F(CorsiAiutoTest, ChiusaConLaScheda)
{
    gFileHelp = QStringLiteral(QUORVA_SOURCE_DIR "/resources/help/indice.txt");
    corsoValido(QStringLiteral("1"));
    Corsi& c = apriMostrata();
    ASSERT_NE(premiF1(c), nullptr);
    c.cmdEsci->click();
    ASSERT_EQ(c.result(), QDialog::Accepted);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(platform::Help::browser(), nullptr);
}

// Catches the help over the card's controls on 1024 x 768, where the card leaves no place of the
// help's least size free of them (it covered the Attività and Azione lists, the course's name,
// the hours' boxes and the edges of the partner and delegation grids), and the help too small to
// be read there (a strip of 589 x 121 at the card's heading, some five lines): on every screen
// from 1024 x 768 up, each in a process of its own whose offscreen screen has that size.
TEST(CorsiAiuto, SuOgniSchermoNonCopreLaScheda)
{
    expectPassesOnEveryScreen(QStringLiteral("CorsiAiutoTest.DISABLED_SulloSchermoDiQuestoProcesso"));
}

} // namespace
