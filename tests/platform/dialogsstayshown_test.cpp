#include "platform/DialogsStayShown.h"

#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Catches a dialog that the window manager minimises staying minimised: the windows it belongs to
// go with it and the whole program is gone from the screen. Windows that are not dialogs keep the
// state they are given.
TEST(DialogsStayShown, MinimisedDialogComesBack)
{
    platform::keepDialogsShown();
    platform::keepDialogsShown();   // a second install changes nothing

    QWidget principale;
    principale.show();
    QDialog finestra(&principale);
    QMessageBox scatola(QMessageBox::Information, QStringLiteral("Titolo"), QStringLiteral("Testo"), QMessageBox::Ok,
                        &principale);
    for (QDialog* d : {&finestra, static_cast<QDialog*>(&scatola)}) {
        SCOPED_TRACE(d->metaObject()->className());
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
        d->setWindowState(Qt::WindowMinimized);
        EXPECT_TRUE(QTest::qWaitFor([d] { return !d->isMinimized(); }, 2000)) << d->metaObject()->className();
        EXPECT_TRUE(d->isVisible());
        d->hide();
    }

    QWidget altra;
    altra.show();
    altra.setWindowState(Qt::WindowMinimized);
    QTest::qWait(50);
    EXPECT_TRUE(altra.isMinimized());
}
