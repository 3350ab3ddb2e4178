// Where the help window goes beside the window that asked for it.

#include "platform/Help.h"

#include <gtest/gtest.h>

#include <QList>

#include <ostream>

namespace {

struct PlacementCase {
    const char* name;
    QRect screen;
    QRect asking;
    QSize preferred;
    QRect expected;
    QList<QRect> buttons = {};   // what the asking window keeps clear, on screen
};

void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.name;
}

class HelpPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

const QRect Desktop(0, 0, 1280, 900);
const QSize Preferred(720, 560);
const QSize Minimum(360, 280);

// Catches help that comes up over the window that asked for it (the first-start dialogs were
// hidden under it): it goes beside that window where there is room, narrowed or lowered to the
// room rather than over it, and only without any room over it, at its least size, where it covers
// none of its buttons and the least of the rest.
TEST_P(HelpPlacementTest, BesideTheAskingWindow)
{
    const PlacementCase& c = GetParam();
    const QRect place = platform::Help::placement(c.screen, c.asking, c.buttons, c.preferred, Minimum);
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
        // Buttons all over the window: where it covers the least of them.
        PlacementCase{"LeastOverButtonsEverywhere", Desktop, {100, 100, 1100, 700}, Preferred, {0, 0, 720, 280},
                      {{100, 100, 1100, 700}}},
        PlacementCase{"NoLargerThanTheScreen", {0, 0, 640, 480}, {0, 0, 100, 100}, {900, 700}, {100, 0, 540, 480}},
        PlacementCase{"OnTheAskingWindowsScreen", {1280, 0, 1280, 1024}, {1380, 700, 400, 300}, Preferred,
                      {1780, 464, 720, 560}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
