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
    QElapsedTimer attesa;
    attesa.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && attesa.elapsed() < 500)
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    window.repaint();
}

} // namespace platform
