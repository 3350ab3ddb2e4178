#include "platform/TitleBar.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QWidget>

namespace platform {

int titleBarWidth(const QWidget& window)
{
    const QString title = window.windowTitle().trimmed();
    if (title.isEmpty())
        return 0;
    // The bar is drawn by the window manager in its own title font, not in the window's: the
    // desktop's general font in bold stands for it (Qt's title font here is a heading's, 12 pt,
    // where window managers draw titles at 8 to 10).
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    // The bar centres the title over its whole width and shortens it as soon as it would reach
    // the buttons, so the text needs on both sides the room of the busier side: three buttons,
    // each about a text line square with its padding, and the edge with the text's blank margin.
    // On openbox (1280×900, its usual theme) that side takes 55 px beside a 14 px line; this
    // allows 61 for such a line, for other themes and window managers.
    const int line = metrics.height();
    const int side = 3 * (line + 4) + line / 2;
    return metrics.horizontalAdvance(title) + 2 * side;
}

} // namespace platform
