/*
 * Polls the window with a timer, which ticks only while the waiting call processes events, and
 * runs the test's action once.
 */
#include "support/NumberWait.h"

#include "application/FrmnReg.h"
#include "platform/Busy.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

WhenNumberWaitShown::WhenNumberWaitShown(FrmnReg& window, std::function<void(FrmnReg&)> action)
    : m_action(std::move(action)), m_window(&window)
{
    m_look.setInterval(10);
    QObject::connect(&m_look, &QTimer::timeout, [this] {
        FrmnReg* w = m_window;
        if (!w || !w->lblAttesa->isVisibleTo(w) || !w->Command2->isEnabled())
            return;
        // Stopped before the action: if that processes events, a further tick would run it again
        // and overwrite what was kept.
        m_look.stop();
        m_shown = true;
        m_text = w->lblAttesa->text();
        m_busy = platform::Busy::isSet();
        m_ok = w->CmdnReg->isEnabled();
        m_other = w->Label1->isVisibleTo(w) || w->Label2->isVisibleTo(w) || w->Label3->isVisibleTo(w)
            || w->PgrBar->isVisibleTo(w);
        m_action(*w);
    });
    m_look.start();
}
