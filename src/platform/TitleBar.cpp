#include "platform/TitleBar.h"

#include <QFontMetrics>
#include <QWidget>

namespace platform {

namespace {
// The bar's icon, its three buttons and the margins, as the usual window managers draw them.
constexpr int kBarExtras = 100;
} // namespace

int titleBarWidth(const QWidget& window)
{
    const QString title = window.windowTitle().trimmed();
    if (title.isEmpty())
        return 0;
    QFont font = window.font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kBarExtras;
}

} // namespace platform
