/*
 * Shows a window, then runs the event loop until it is exposed or 500 ms pass, and repaints it.
 */
#include "platform/ShowPainted.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

namespace platform {

void showPainted(QWidget& window)
{
    window.show();
    window.raise();
    QElapsedTimer waited;
    waited.start();
    // User input stays queued, so no click starts work meanwhile.
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && waited.elapsed() < 500)
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    window.repaint();
}

} // namespace platform
