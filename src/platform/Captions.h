#pragma once

#include <QRect>

class QGroupBox;
class QLabel;

namespace platform {

// Where a label without a frame shows what it holds, in its own coordinates: its text where its
// alignment draws it, on as many lines as it wraps to; its picture, or a text laid out as rich
// text, over its contents; nothing for an empty label.
QRect labelContents(const QLabel& label);

// Where the style draws a frame's title (and its check box), in the frame's own coordinates.
QRect groupBoxTitle(const QGroupBox& frame);

} // namespace platform
