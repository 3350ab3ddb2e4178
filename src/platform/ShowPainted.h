#pragma once

class QWidget;

namespace platform {

// Shows a window that stands on screen while the program works without returning to its event loop
// (the splash during the start, the installation's progress): waits until the window system has put
// it on screen (half a second at most) and paints it there at once. Shown and left, such a window
// stays an empty frame until the work ends, since the window system's request to draw it arrives
// after the show.
void showPainted(QWidget& window);

} // namespace platform
