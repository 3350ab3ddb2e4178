#pragma once

class QWidget;

namespace platform {

// The width a window needs for the window manager's title bar to show its whole title: the
// title in the bold title font, centred between the bar's icon and buttons. Windows and boxes are
// made at least this wide.
int titleBarWidth(const QWidget& window);

} // namespace platform
