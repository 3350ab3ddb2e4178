#include "platform/ExitOnlyDialog.h"

#include <QTest>
#include <gtest/gtest.h>

using platform::ExitOnlyDialog;

// A window without a control box must survive the window manager's close and Escape; only its own
// buttons (accept/reject) end it.
TEST(ExitOnlyDialog, IgnoresCloseAndEscapeButNotItsOwnExit)
{
    ExitOnlyDialog dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());

    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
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
