#include "support/MessageFocus.h"

#include <QApplication>
#include <QWidget>

std::function<void()> takesTheFocus()
{
    return [] {
        QWidget* const sotto = QApplication::activeWindow();
        QWidget box;
        box.setWindowTitle(QStringLiteral("box"));
        // Shown, an offscreen window takes the activation as a desktop gives it to a new box.
        box.show();
        QApplication::processEvents();
        box.hide();
        if (sotto) {
            sotto->activateWindow();
            QApplication::processEvents();
        }
    };
}
