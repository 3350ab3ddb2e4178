#include "platform/ShowPainted.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class Contatore : public QWidget {
public:
    int disegni = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++disegni; }
};

} // namespace

// The window is on screen and drawn when the call returns, with no event loop run after it: a
// window only shown stays undrawn until the program returns to its loop (on X, an empty frame for as
// long as the start-up works).
TEST(ShowPainted, TheWindowIsDrawnBeforeTheCallReturns)
{
    Contatore finestra;
    finestra.resize(200, 100);
    platform::showPainted(finestra);
    EXPECT_TRUE(finestra.isVisible());
    ASSERT_NE(finestra.windowHandle(), nullptr);
    EXPECT_TRUE(finestra.windowHandle()->isExposed());
    EXPECT_GE(finestra.disegni, 1);
}
