/*
 * Filters the events of the whole application through one guard object and, when a top-level
 * dialog becomes minimised, restores it from a zero timer.
 */
#include "platform/DialogsStayShown.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace platform {

namespace {

class Guard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && dialog->isWindow() && dialog->isMinimized()) {
                // After the state change has been handled: changing the state inside it would be
                // undone by what follows.
                QTimer::singleShot(0, dialog, [dialog = QPointer<QDialog>(dialog)] {
                    // Something else may have restored the dialog before the timer fires.
                    if (!dialog || !dialog->isMinimized())
                        return;
                    // Clears only the minimised bit, so a maximised dialog comes back maximised.
                    dialog->setWindowState(dialog->windowState() & ~Qt::WindowMinimized);
                    dialog->raise();
                    dialog->activateWindow();
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void keepDialogsShown()
{
    // Goes null when the application deletes its child guard, so a later application gets a new
    // one.
    static QPointer<Guard> guard;
    if (guard || !qApp)
        return;
    guard = new Guard(qApp);
    qApp->installEventFilter(guard);
}

} // namespace platform
