/*
 * Looks through the top-level windows every 10 ms for a visible frmAttesaBaseDati and acts on it
 * from a timer. The timers tick only while their thread runs an event loop, so the call that waits
 * has to keep one running. annullaOnceTaken, called from such an action, holds that loop up until
 * the lock is taken.
 */
#include "support/DatabaseWaitWindow.h"

#include "core/AttesaBaseDati.h"
#include "platform/Busy.h"
#include "support/HeldDatabase.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The window that tells a wait for the held database, where one stands.
frmAttesaBaseDati* shownWaitWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<frmAttesaBaseDati*>(w);
        if (window && window->isVisible())
            return window;
    }
    return nullptr;
}

} // namespace

WhenDatabaseWaitShown::WhenDatabaseWaitShown(std::function<void(frmAttesaBaseDati&)> action)
    : m_action(std::move(action))
{
    m_look.setInterval(10);
    QObject::connect(&m_look, &QTimer::timeout, [this] {
        frmAttesaBaseDati* window = shownWaitWindow();
        if (!window)
            return;
        // Stopped before the action: if that runs an event loop, another tick would start it
        // again.
        m_look.stop();
        m_shown = true;
        m_window = window;
        m_text = window->lblAttesa->text();
        m_busy = platform::Busy::isSet();
        m_action(*window);
    });
    m_look.start();
}

GiveUpEveryDatabaseWait::GiveUpEveryDatabaseWait()
{
    m_look.setInterval(10);
    QObject::connect(&m_look, &QTimer::timeout, [this] {
        // A window once given up hides; the next wait shows a window of its own.
        if (frmAttesaBaseDati* window = shownWaitWindow()) {
            ++m_count;
            window->cmdAnnulla->click();
        }
    });
    m_look.start();
}

bool WhenDatabaseWaitShown::stillShown() const
{
    // The QPointer becomes null once the window is destroyed, so a deleted window counts as gone.
    return m_window && m_window->isVisible();
}

bool annullaOnceTaken(frmAttesaBaseDati& window, const QString& path, const std::function<void()>& release,
                      const std::function<bool()>& wentOn)
{
    release();
    // Generous: a hang guard only, not a measure of speed.
    const QDeadlineTimer guard(60000);
    // Sleeping without processing events keeps queued work from closing the window before the
    // click, so the lock has to be taken on another thread. wentOn() covers a lock taken and
    // released between two looks.
    while (!lockedByThisProcess(path) && !wentOn()) {
        if (guard.hasExpired()) {
            ADD_FAILURE() << "the work neither took the database nor went on";
            return false;
        }
        QThread::msleep(1);
    }
    if (!window.isVisible()) {
        ADD_FAILURE() << "the wait window went before Annulla could be pressed";
        return false;
    }
    window.cmdAnnulla->click();
    return true;
}
