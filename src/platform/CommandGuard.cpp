#include "platform/CommandGuard.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>

namespace platform {

CommandGuard::CommandGuard(QObject* parent)
    : QObject(parent)
{
}

void CommandGuard::add(QAbstractButton* button, std::function<void()> handler)
{
    watch(button);
    QObject::connect(button, &QAbstractButton::clicked, this, [this, handler = std::move(handler)] { run(handler); });
}

void CommandGuard::watch(QAbstractButton* control)
{
    control->installEventFilter(this);
    // Escape and the window manager's close press the window's exit button.
    if (QWidget* window = control->window(); window != control)
        window->installEventFilter(this);
}

void CommandGuard::run(const std::function<void()>& handler)
{
    // Decremented also when the handler unwinds (the program's end travels as an exception).
    struct Running {
        int& count;
        explicit Running(int& c) : count(c) { ++count; }
        ~Running() { --count; }
    } running(m_running);
    handler();
}

bool CommandGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (m_running > 0 && !qobject_cast<QAbstractButton*>(watched)) {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
        return isKey && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    }
    if (m_running > 0) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            // A button pressed before the command started must not stay drawn down.
            if (auto* button = qobject_cast<QAbstractButton*>(watched); button && button->isDown())
                button->setDown(false);
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
            return true;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
