#include "platform/CommandGuard.h"
#include "platform/ExitOnlyDialog.h"

#include "support/QueuedClick.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <stdexcept>

using platform::CommandGuard;

namespace {

// A toolbar of two buttons under one guard.
struct Toolbar {
    QWidget window;
    QPushButton* first = new QPushButton(QStringLiteral("1"), &window);
    QPushButton* second = new QPushButton(QStringLiteral("2"), &window);
    CommandGuard guard{&window};

    Toolbar()
    {
        auto* h = new QHBoxLayout(&window);
        h->addWidget(first);
        h->addWidget(second);
        window.show();
    }
};

} // namespace

// Catches a double click running a command twice: the second click waits in the queue while the
// first click's handler yields to the event loop, as the toolbar commands do to draw the cursor.
TEST(CommandGuard, AClickQueuedWhileACommandYieldsIsDropped)
{
    Toolbar t;
    int firstRuns = 0;
    int secondRuns = 0;
    t.guard.add(t.first, [&] {
        ++firstRuns;
        postClick(t.first);
        postClick(t.second);
        QApplication::processEvents();
        EXPECT_TRUE(t.guard.running());
    });
    t.guard.add(t.second, [&] { ++secondRuns; });
    QTest::mouseClick(t.first, Qt::LeftButton);
    EXPECT_EQ(firstRuns, 1);
    EXPECT_EQ(secondRuns, 0);
    EXPECT_FALSE(t.first->isDown());
    EXPECT_FALSE(t.guard.running());

    // Once the command is over the buttons answer again.
    QTest::mouseClick(t.second, Qt::LeftButton);
    EXPECT_EQ(secondRuns, 1);
    QTest::keyClick(t.second, Qt::Key_Space);
    EXPECT_EQ(secondRuns, 2);
}

// Catches an option button's command (run on its own signal) running outside the guard, so that
// a click queued while it yields starts another command inside it, and an option clicked while a
// command yields being selected under it.
TEST(CommandGuard, AnOptionsCommandRunsUnderTheGuardAndItsClicksWait)
{
    Toolbar t;
    auto* opzione = new QRadioButton(QStringLiteral("Si"), &t.window);
    opzione->setAutoExclusive(false);
    t.window.layout()->addWidget(opzione);
    opzione->show();
    int secondRuns = 0;
    t.guard.watch(opzione);
    QObject::connect(opzione, &QRadioButton::toggled, &t.window, [&](bool scelta) {
        if (scelta)
            t.guard.run([&] {
                postClick(t.second);
                QApplication::processEvents();
                EXPECT_TRUE(t.guard.running());
            });
    });
    t.guard.add(t.second, [&] { ++secondRuns; });
    QTest::mouseClick(opzione, Qt::LeftButton);
    EXPECT_TRUE(opzione->isChecked());
    EXPECT_EQ(secondRuns, 0);
    EXPECT_FALSE(t.guard.running());

    opzione->setChecked(false);
    t.guard.add(t.first, [&] {
        postClick(opzione);
        QApplication::processEvents();
    });
    QTest::mouseClick(t.first, Qt::LeftButton);
    EXPECT_FALSE(opzione->isChecked());
}

// Catches the keyboard getting round the guard, and a command that starts another one on purpose
// (a click made by the program) being stopped.
TEST(CommandGuard, KeysAreDroppedAndTheProgramsClickRuns)
{
    Toolbar t;
    int secondRuns = 0;
    t.guard.add(t.first, [&] {
        QTest::keyClick(t.second, Qt::Key_Space);
        EXPECT_EQ(secondRuns, 0);
        t.second->click();
    });
    t.guard.add(t.second, [&] { ++secondRuns; });
    t.first->click();
    EXPECT_EQ(secondRuns, 1);
}

// Catches a command that ends by an exception leaving the toolbar deaf.
TEST(CommandGuard, ACommandThatThrowsReleasesTheGuard)
{
    Toolbar t;
    t.guard.add(t.first, [] { throw std::runtime_error("end"); });
    EXPECT_THROW(t.first->click(), std::runtime_error);
    EXPECT_FALSE(t.guard.running());
}

// Catches Escape and the window manager's close getting round the guard: on a window whose exit
// button they press, they ran the exit command inside the command that yields (the window would
// close under a save). Once the command is over they press it again.
TEST(CommandGuard, EscapeAndCloseWaitForTheCommand)
{
    platform::ExitOnlyDialog finestra;
    auto* casella = new QLineEdit(&finestra);
    auto* salva = new QPushButton(QStringLiteral("Salva"), &finestra);
    auto* esci = new QPushButton(QStringLiteral("Esci"), &finestra);
    auto* h = new QHBoxLayout(&finestra);
    h->addWidget(casella);
    h->addWidget(salva);
    h->addWidget(esci);
    CommandGuard guard(&finestra);
    int uscite = 0;
    finestra.setExitButton(esci);
    guard.add(esci, [&] { ++uscite; });
    guard.add(salva, [&] {
        QTest::keyClick(casella, Qt::Key_Escape);
        finestra.windowHandle()->close();
        EXPECT_EQ(uscite, 0);
    });
    finestra.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&finestra));
    salva->click();
    EXPECT_EQ(uscite, 0);
    EXPECT_TRUE(finestra.isVisible());

    QTest::keyClick(casella, Qt::Key_Escape);
    EXPECT_EQ(uscite, 1);
    finestra.windowHandle()->close();
    EXPECT_EQ(uscite, 2);
}
