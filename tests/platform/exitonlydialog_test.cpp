#include "platform/ExitOnlyDialog.h"

#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using platform::ExitOnlyDialog;

// A window without a control box and without an exit button named must survive the window
// manager's close and Escape; only its own buttons (accept/reject) end it.
TEST(ExitOnlyDialog, IgnoresCloseAndEscapeButNotItsOwnExit)
{
    ExitOnlyDialog dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());
    dialog.windowHandle()->close();
    EXPECT_TRUE(dialog.isVisible());

    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Catches Escape and the window manager's close that do nothing on a window with an exit button
// (the user is left with a close box that does not close), that close it without that button's
// own steps, or that press it while it is disabled or hidden (a wait in progress).
TEST(ExitOnlyDialog, EscapeAndWindowManagerClosePressTheExitButton)
{
    ExitOnlyDialog dialog;
    auto* esci = new QPushButton(QStringLiteral("Esci"), &dialog);
    int premuto = 0;
    QObject::connect(esci, &QPushButton::clicked, &dialog, [&] {
        ++premuto;
        dialog.reject();
    });
    dialog.setExitButton(esci);
    const auto mostra = [&] {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    };

    mostra();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(premuto, 1);
    EXPECT_FALSE(dialog.isVisible());

    mostra();
    dialog.windowHandle()->close();   // what the window manager's close box delivers
    EXPECT_EQ(premuto, 2);
    EXPECT_FALSE(dialog.isVisible());

    mostra();
    esci->setEnabled(false);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    dialog.windowHandle()->close();
    esci->setEnabled(true);
    esci->hide();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(premuto, 2);
    EXPECT_TRUE(dialog.isVisible());
}

// F1 opens the window's help topic.
TEST(ExitOnlyDialog, F1RunsTheHelp)
{
    ExitOnlyDialog dialog;
    int shown = 0;
    dialog.setHelp([&] { ++shown; });
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_F1);
    EXPECT_EQ(shown, 1);
}

namespace {

// Catches a window closed only by its buttons that still gets a close box that does nothing, or a
// maximise box that stretches its fixed layout.
TEST(ExitOnlyDialogHints, TitleOnlyAndFixedSize)
{
    using platform::ExitOnlyDialog;
    const Qt::WindowFlags chieste = Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint
                                    | Qt::WindowMinimizeButtonHint | Qt::WindowSystemMenuHint;
    ExitOnlyDialog finestra(nullptr, chieste);
    const Qt::WindowFlags f = finestra.windowFlags();
    EXPECT_EQ(f & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(f & Qt::CustomizeWindowHint);
    EXPECT_TRUE(f & Qt::WindowTitleHint);
    EXPECT_FALSE(f & (Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint
                      | Qt::WindowSystemMenuHint));
    finestra.resize(300, 120);
    finestra.show();
    EXPECT_EQ(finestra.minimumSize(), finestra.maximumSize());

    // A frameless one stays frameless; one meant to grow can.
    EXPECT_TRUE(ExitOnlyDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint).windowFlags() & Qt::FramelessWindowHint);
    ExitOnlyDialog libera;
    libera.setResizable(true);
    libera.resize(300, 120);
    libera.show();
    EXPECT_NE(libera.minimumSize(), libera.maximumSize());
}

} // namespace
