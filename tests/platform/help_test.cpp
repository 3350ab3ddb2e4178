// Where the help window goes beside the window that asked for it.

#include "platform/Help.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QList>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

#include <ostream>

namespace {

struct PlacementCase {
    const char* name;
    QRect screen;
    QRect asking;
    QSize preferred;
    QRect expected;
    QList<QRect> buttons = {};    // what the asking window keeps clear, on screen
    QList<QRect> controls = {};   // its other controls, on screen
};

void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.name;
}

class HelpPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

const QRect Desktop(0, 0, 1280, 900);
const QSize Preferred(720, 560);
const QSize Minimum(360, 280);
const QSize Smallest(200, 150);

// Catches help that comes up over the window that asked for it (the first-start dialogs were
// hidden under it): it goes beside that window where there is room, narrowed or lowered to the
// room rather than over it, and only without any room over it, at its least size, where it covers
// none of its buttons and the least of the rest. Catches too help over the controls of a window
// that leaves no place of the least size free (the course card on 1024 x 768, the assistance
// window's page): there it takes the largest free place that still reads, however narrow or low.
TEST_P(HelpPlacementTest, BesideTheAskingWindow)
{
    const PlacementCase& c = GetParam();
    const QRect place =
        platform::Help::placement(c.screen, c.asking, c.buttons, c.preferred, Minimum, Smallest, c.controls);
    EXPECT_EQ(place, c.expected);
    EXPECT_TRUE(c.screen.contains(place));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelpPlacementTest,
    ::testing::Values(
        PlacementCase{"RightWhenItFits", Desktop, {100, 100, 400, 300}, Preferred, {500, 100, 720, 560}},
        PlacementCase{"LeftWhenOnlyThereItFits", Desktop, {760, 100, 400, 300}, Preferred, {40, 100, 720, 560}},
        // The first-start dialog, centred: 440 free on the right, 438 on the left.
        PlacementCase{"NarrowedToTheWiderSide", Desktop, {438, 346, 402, 206}, Preferred, {840, 340, 440, 560}},
        PlacementCase{"NarrowedOnTheLeft", Desktop, {500, 100, 600, 300}, Preferred, {0, 100, 500, 560}},
        PlacementCase{"BelowWhenTheSidesAreTooNarrow", Desktop, {200, 50, 900, 300}, Preferred, {200, 350, 720, 550}},
        PlacementCase{"AboveWhenRoomierThanBelow", Desktop, {200, 500, 900, 300}, Preferred, {200, 0, 720, 500}},
        // No room for a column of the least width nor for a strip, but for a narrower column beside
        // it (the course card on 1280 x 900): there, in the wider room, rather than a box of a few
        // lines over the window.
        PlacementCase{"NarrowColumnRatherThanOverTheWindow", Desktop, {300, 50, 700, 820}, Preferred, {0, 50, 300, 560}},
        // No room anywhere: a strip of the least height in the top left corner covers 620 x 180 of
        // the window, less than a column of the least width (260 x 460) or the help whole.
        PlacementCase{"WhereItCoversTheLeast", Desktop, {100, 100, 1100, 700}, Preferred, {0, 0, 720, 280}},
        PlacementCase{"KeptOnTheScreenOverAFullScreenWindow", Desktop, Desktop, Preferred, {0, 0, 360, 560}},
        // Over the window, never over its buttons: with rows of them at its top and bottom, between
        // the two, out over the screen's edge as far as it goes; with a column of them on the
        // left, off that column and at the top, where it covers the least.
        PlacementCase{"BetweenTwoRowsOfButtons", Desktop, {200, 150, 900, 600}, Preferred, {0, 190, 720, 280},
                      {{210, 160, 880, 30}, {210, 710, 880, 30}}},
        PlacementCase{"OffAColumnOfButtons", Desktop, {200, 150, 900, 600}, Preferred, {560, 0, 720, 280},
                      {{210, 160, 50, 580}}},
        // Buttons all over the window: at its least size, where it covers the least of them.
        PlacementCase{"LeastOverButtonsEverywhere", Desktop, {100, 100, 1100, 700}, Preferred, {0, 0, 360, 280},
                      {{100, 100, 1100, 700}}},
        // Over a full-screen window whose controls leave one gap of the least size: there, though
        // neither a column nor a strip fits anywhere without covering a control.
        PlacementCase{"InTheOneGapBetweenControls", Desktop, Desktop, Preferred, {600, 500, 360, 280}, {},
                      {{0, 0, 1280, 500}, {0, 500, 600, 400}, {960, 500, 320, 400}, {600, 780, 360, 120}}},
        // A check box where the help stood between two rows of buttons: below it, still between
        // the rows.
        PlacementCase{"OffACheckBox", Desktop, {200, 150, 900, 600}, Preferred, {0, 430, 720, 280},
                      {{210, 160, 880, 30}, {210, 710, 880, 30}}, {{250, 300, 150, 20}}},
        // Every place of the least size over a full-screen window covers a control; a strip of
        // 500 x 200 between them does not: the help takes it whole, lower than its least height.
        PlacementCase{"LowerInTheOneClearStrip", Desktop, Desktop, Preferred, {780, 0, 500, 200}, {{0, 860, 1280, 40}},
                      {{0, 0, 780, 860}, {780, 200, 500, 660}}},
        // Two such places, a column of 260 x 500 and a strip of 600 x 230 (130,000 pixels to
        // 138,000): the larger, though the column is nearer the window's corner.
        PlacementCase{"TheLargerOfTwoClearPlaces", Desktop, Desktop, Preferred, {680, 670, 600, 230}, {},
                      {{260, 0, 1020, 670}, {0, 500, 680, 400}}},
        // A window 900 wide whose controls fill all but its bottom: the band under them across the
        // screen (1280 x 220) rather than the column of 200 left of the window, cut to the help's
        // width under the window's left edge.
        PlacementCase{"CutToItsSizeUnderTheWindow", Desktop, {200, 0, 900, 900}, Preferred, {200, 680, 720, 220}, {},
                      {{200, 0, 900, 680}}},
        // A window 800 wide in the middle leaves 240 on either side, less than three quarters of
        // the least width, and its page fills it: a column beside it, out to the page's edge,
        // rather than over the page; as tall as the help, at the window's top.
        PlacementCase{"ColumnBesideRatherThanOverItsPage", Desktop, {240, 100, 800, 700}, Preferred, {0, 100, 250, 560},
                      {{250, 760, 780, 30}}, {{250, 110, 780, 640}}},
        // Where the only clear places are narrower than the smallest size (a column of 190), the
        // least size, over the least of the controls, as before.
        PlacementCase{"LeastSizeWhereNoClearPlaceReads", Desktop, Desktop, Preferred, {0, 0, 360, 280}, {},
                      {{190, 0, 1090, 900}, {0, 280, 190, 620}}},
        PlacementCase{"NoLargerThanTheScreen", {0, 0, 640, 480}, {0, 0, 100, 100}, {900, 700}, {100, 0, 540, 480}},
        PlacementCase{"OnTheAskingWindowsScreen", {1280, 0, 1280, 1024}, {1380, 700, 400, 300}, Preferred,
                      {1780, 464, 720, 560}}),
    [](const auto& info) { return std::string(info.param.name); });

// Where each widget that counts stands in window, with the help's margin, as the user finds it
// going from tab to tab; the window is left on its first tab.
QSet<QList<int>> seenTabByTab(QWidget& window, QTabWidget& tabs, const std::function<bool(const QWidget&)>& counts)
{
    QSet<QList<int>> parts;
    for (int t = 0; t < tabs.count(); ++t) {
        tabs.setCurrentIndex(t);
        QCoreApplication::processEvents();
        for (const QWidget* w : window.findChildren<QWidget*>()) {
            if (!w->isVisible() || !counts(*w))
                continue;
            const QRect r = QRect(w->mapTo(&window, QPoint(0, 0)), w->size()).marginsAdded({6, 6, 6, 6});
            parts.insert({r.x(), r.y(), r.width(), r.height()});
        }
    }
    tabs.setCurrentIndex(0);
    QCoreApplication::processEvents();
    return parts;
}

// A window of tabs as the program's cards are: a button at the top of one tab, buttons at the
// bottom of a frame of another, and on a third a button in the middle of it and one hidden on
// purpose.
struct TabbedWindow {
    QWidget window;
    QTabWidget* tabs = new QTabWidget(&window);
    QPushButton* hidden = nullptr;

    TabbedWindow()
    {
        auto* first = new QWidget(tabs);
        auto* top = new QVBoxLayout(first);
        top->addWidget(new QPushButton(QStringLiteral("?"), first));
        top->addStretch(1);
        auto* second = new QWidget(tabs);
        auto* frame = new QGroupBox(QStringLiteral("Delega"), second);
        auto* row = new QHBoxLayout(frame);
        row->addStretch(1);
        row->addWidget(new QToolButton(frame));
        row->addWidget(new QPushButton(QStringLiteral("..."), frame));
        auto* bottom = new QVBoxLayout(second);
        bottom->addStretch(1);
        bottom->addWidget(frame);
        auto* third = new QWidget(tabs);
        hidden = new QPushButton(QStringLiteral("Esporta"), third);
        auto* column = new QVBoxLayout(third);
        column->addStretch(1);
        column->addWidget(new QPushButton(QStringLiteral("Calcola"), third), 0, Qt::AlignRight);
        column->addStretch(1);
        column->addWidget(hidden);
        tabs->addTab(first, QStringLiteral("Generale"));
        tabs->addTab(second, QStringLiteral("Delega"));
        tabs->addTab(third, QStringLiteral("Altro"));
        (new QVBoxLayout(&window))->addWidget(tabs);
        hidden->hide();
        window.resize(600, 400);
    }

    // What the help keeps clear of, as the user finds it going from tab to tab.
    QSet<QList<int>> seen()
    {
        return seenTabByTab(window, *tabs, [](const QWidget& w) {
            return qobject_cast<const QAbstractButton*>(&w) || qobject_cast<const QTabBar*>(&w);
        });
    }
};

QSet<QList<int>> asSet(const QList<QRect>& rects)
{
    QSet<QList<int>> parts;
    for (const QRect& r : rects)
        parts.insert({r.x(), r.y(), r.width(), r.height()});
    return parts;
}

// Catches help placed over a button of a tab that is not shown (the course card's "?" of its first
// tab and the two "..." of its delegation tab): the user who changes tab with the help open found
// them under it. What the help keeps clear of holds the buttons of every tab, each where it stands
// once its tab is chosen, of tabs never shown and of tabs shown before the window changed its
// size, but not a button hidden on purpose.
TEST(HelpKeptClear, TheButtonsOfEveryTabWhereTheyStandOnceShown)
{
    TabbedWindow w;
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    const QList<QRect> neverShown = platform::Help::keptClear(w.window).pressed;
    const QSet<QList<int>> seen = w.seen();
    EXPECT_EQ(asSet(neverShown), seen);
    EXPECT_EQ(seen.size(), 5);   // the tab bar and four buttons, the hidden one not among them

    w.window.resize(800, 600);
    QCoreApplication::processEvents();
    const QList<QRect> afterResize = platform::Help::keptClear(w.window).pressed;
    const QSet<QList<int>> seenAgain = w.seen();
    EXPECT_EQ(asSet(afterResize), seenAgain);
    EXPECT_NE(seenAgain, seen);
    EXPECT_EQ(w.tabs->currentIndex(), 0);
    EXPECT_FALSE(w.hidden->isVisibleTo(&w.window));
}

// Catches help placed over the title bar of the window it helps (section 1's, with its close box,
// on 1024 x 768): the title bar is no part of the window's own rectangle, and is kept clear as the
// window manager frames the window.
TEST(HelpKeptClear, TheTitleBarOfTheFrame)
{
    QWidget window;
    window.resize(400, 300);
    const QList<QRect> framed = platform::Help::keptClear(window, QMargins(1, 20, 1, 5)).pressed;
    ASSERT_EQ(framed.size(), 1);
    EXPECT_EQ(framed.first(), QRect(-1 - 6, -20 - 6, 402 + 12, 20 + 12));
    EXPECT_TRUE(platform::Help::keptClear(window).pressed.isEmpty());
}

// Catches help that, where every place over a window covers some of its controls, hides a small
// control whole (a check box) or a button rather than a little more of a large one: over a
// full-screen window with a row of buttons at the bottom, a check box at the top and a grid
// between, it stands at its least size over the top of the grid, beside the check box.
TEST(HelpPlacement, WhereNothingIsClearItCoversTheLeastShareOfTheControls)
{
    const QRect buttons(0, 860, 1280, 40);
    const QRect checkBox(20, 20, 200, 20);
    const QRect grid(0, 60, 1280, 800);
    const QRect place =
        platform::Help::placement(Desktop, Desktop, {buttons}, Preferred, Minimum, Smallest, {checkBox, grid});
    EXPECT_EQ(place.size(), Minimum);
    EXPECT_FALSE(place.intersects(buttons));
    EXPECT_FALSE(place.intersects(checkBox));
    EXPECT_EQ(place.top(), 0);
    EXPECT_EQ(place.intersected(grid).height(), Minimum.height() - 60);
}

// Catches help beside a message box that stands over the controls of the window the box speaks
// of (a check's message in the middle of the course card on 1024 x 768, the help in a column
// beside the box over the card's amounts, the box the message names among them): with the window
// under it, a place beside the box counts only clear of that window's controls; where none is,
// the help takes a place clear of both windows' controls and of the box, here the card's heading.
// Without a window under it the place beside the box is taken as before, over the card.
TEST(HelpPlacement, BesideAMessageBoxClearOfTheWindowUnderIt)
{
    const QRect screen(0, 0, 1024, 768);
    const QRect box(312, 309, 400, 150);
    const QRect boxButton(600, 420, 100, 30);
    const QList<QRect> card{{72, 200, 880, 500}, {72, 140, 300, 30}};   // the tabs' controls, the tab bar
    const QRect place = platform::Help::placement(screen, box, {boxButton}, Preferred, Minimum, Smallest, {}, card);
    for (const QRect& control : card)
        EXPECT_FALSE(place.intersects(control)) << place.x() << "," << place.y() << " " << place.width() << " x "
                                                << place.height();
    EXPECT_FALSE(place.intersects(box));
    EXPECT_TRUE(screen.contains(place));
    EXPECT_GE(place.width(), Smallest.width());
    EXPECT_GE(place.height(), Smallest.height());

    const QRect alone = platform::Help::placement(screen, box, {boxButton}, Preferred, Minimum, Smallest, {});
    EXPECT_FALSE(alone.intersects(box));
    EXPECT_TRUE(alone.intersects(card.first()));
}

// A window of tabs with a control of every kind on tabs not shown, beside a label and a frame,
// which the help may cover.
struct WindowOfControls {
    QWidget window;
    QTabWidget* tabs = new QTabWidget(&window);
    QList<QWidget*> controls;

    WindowOfControls()
    {
        auto* first = new QWidget(tabs);
        auto* column = new QVBoxLayout(first);
        column->addWidget(new QLabel(QStringLiteral("Dati"), first));
        auto* frame = new QGroupBox(QStringLiteral("Delega"), first);
        auto* inFrame = new QVBoxLayout(frame);
        controls << new QCheckBox(QStringLiteral("Visualizza solo selezionabili"), frame)
                 << new QRadioButton(QStringLiteral("Si"), frame) << new QLineEdit(frame);
        for (QWidget* c : std::as_const(controls))
            inFrame->addWidget(c);
        column->addWidget(frame);
        column->addStretch(1);
        auto* second = new QWidget(tabs);
        auto* row = new QHBoxLayout(second);
        auto* spin = new QSpinBox(second);
        spin->setEnabled(false);
        // A widget of no kind the help knows that takes the focus, as a web page's view does.
        auto* view = new QWidget(second);
        view->setFocusPolicy(Qt::StrongFocus);
        view->setMinimumSize(40, 40);
        for (QWidget* c : std::initializer_list<QWidget*>{new QComboBox(second), new QTableWidget(3, 3, second),
                                                          new QListWidget(second), new QPlainTextEdit(second), spin,
                                                          view}) {
            row->addWidget(c);
            controls << c;
        }
        tabs->addTab(new QWidget(tabs), QStringLiteral("Generale"));
        tabs->addTab(first, QStringLiteral("Delega"));
        tabs->addTab(second, QStringLiteral("Altro"));
        (new QVBoxLayout(&window))->addWidget(tabs);
        window.resize(700, 400);
    }

    // Where each control stands once its tab is chosen.
    QSet<QList<int>> seen()
    {
        return seenTabByTab(window, *tabs, [this](const QWidget& w) { return controls.contains(&w); });
    }
};

// Catches help that stands over controls other than buttons (the course card's check box
// "Visualizza solo selezionabili" on its delegation tab): what the help keeps clear of holds every
// check box, option button, box, list, grid and text of every tab, a control disabled for now and
// any widget that takes the focus, each where it stands once its tab is chosen; the label and the
// frame around them stay free, and the buttons to press are the tab bar alone.
TEST(HelpKeptClear, EveryControlOfEveryTab)
{
    WindowOfControls w;
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    const platform::Help::KeptClear kept = platform::Help::keptClear(w.window);
    const QSet<QList<int>> seen = w.seen();
    EXPECT_EQ(seen.size(), w.controls.size());
    EXPECT_EQ(asSet(kept.controls), seen);
    const QRect bar = QRect(w.tabs->tabBar()->mapTo(&w.window, QPoint(0, 0)), w.tabs->tabBar()->size())
                          .marginsAdded({6, 6, 6, 6});
    EXPECT_EQ(asSet(kept.pressed), asSet({bar}));
}

} // namespace
