#include "support/DatabaseWaitWindow.h"

#include "core/AttesaBaseDati.h"
#include "platform/Busy.h"

#include <QApplication>
#include <QLabel>

WhenDatabaseWaitShown::WhenDatabaseWaitShown(std::function<void(frmAttesaBaseDati&)> action)
    : m_action(std::move(action))
{
    m_look.setInterval(10);
    QObject::connect(&m_look, &QTimer::timeout, [this] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<frmAttesaBaseDati*>(w);
            if (!window || !window->isVisible())
                continue;
            m_look.stop();
            m_shown = true;
            m_window = window;
            m_text = window->lblAttesa->text();
            m_busy = platform::Busy::isSet();
            m_action(*window);
            return;
        }
    });
    m_look.start();
}

bool WhenDatabaseWaitShown::stillShown() const
{
    return m_window && m_window->isVisible();
}
