/*
 * Ties a helper process that holds the database to a callback run when the wait window shows. The
 * callback ends the hold, the wait or both, while the code under test is still inside its wait.
 * Afterwards expectTold checks what m_window recorded.
 */
#include "support/HeldUntilWaitWindow.h"

#include "core/AttesaBaseDati.h"
#include "platform/Busy.h"

#include <QPushButton>

#include <gtest/gtest.h>

// The members' order matters: the long wait is set first, and m_held exists before the callback
// that uses it and outlives it.
HeldUntilWaitWindow::HeldUntilWaitWindow(const QString& path, Ending ending,
                                         std::function<void(frmAttesaBaseDati&)> look, HeldDatabase::Mode mode)
    : m_held(path, mode), m_window([this, ending, look = std::move(look)](frmAttesaBaseDati& w) {
          if (look)
              look(w);
          if (ending != Ending::GiveUp)
              m_held.release();
          // Clicked after release() has waited for the helper to end, so GiveUpAsReleased gives up
          // on a free file.
          if (ending != Ending::Release)
              w.cmdAnnulla->click();
      })
{
}

void HeldUntilWaitWindow::expectTold(bool busyBefore) const
{
    // Leaves the function on failure, so the checks below concern only a window that showed.
    ASSERT_TRUE(m_window.shown()) << "the wait for the held database was not told";
    EXPECT_TRUE(m_window.text().startsWith(QStringLiteral("La base dati è in uso da un'altra postazione")))
        << m_window.text().toStdString();
    EXPECT_TRUE(m_window.text().contains(QStringLiteral("Annulla"))) << m_window.text().toStdString();
    EXPECT_FALSE(m_window.busyPointerOver()) << "the busy pointer stood over the window";
    EXPECT_FALSE(m_window.stillShown()) << "the window stayed after the wait";
    if (busyBefore)
        EXPECT_TRUE(platform::Busy::isSet()) << "the caller's busy pointer did not come back after the wait";
    else
        EXPECT_FALSE(platform::Busy::isSet()) << "the busy pointer stayed after the wait";
}
