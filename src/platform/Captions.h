#pragma once

#include <QRect>

#include <QString>

class QGroupBox;
class QLabel;
class QWidget;

namespace platform {

// Where a label without a frame shows what it holds, in its own coordinates: its text where its
// alignment draws it, on as many lines as it wraps to; its picture, or a text laid out as rich
// text, over its contents; nothing for an empty label.
QRect labelContents(const QLabel& label);

// Where the style draws a frame's title (and its check box), in the frame's own coordinates.
QRect groupBoxTitle(const QGroupBox& frame);

// The caption that names a box, as the user reads it (" Codice Fiscale", "Mittente:" give "Codice
// Fiscale", "Mittente"): the label whose buddy the box is; else, in the layout that holds the box,
// the nearest label before it on its row, with no other widget between them, or the label right
// above it in its column (a grid) or just before it (a column of widgets); else the same for the
// layout that holds that layout, going outwards, and at a frame its title, then the same for the
// frame in its own parent's layout. Empty where none names it.
QString captionOf(const QWidget& box);

} // namespace platform
