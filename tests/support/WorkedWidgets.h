#pragma once

class QWidget;

// Whether the user works a widget with the mouse or the keyboard, and not only the widgets it
// holds (a tab widget, a calendar, a scroll area): whatever takes the focus and holds nothing of
// its window that does, enabled or not. Buttons, tab bars, boxes, lists, grids and texts are.
bool workedByUser(const QWidget& widget);
