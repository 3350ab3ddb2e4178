/*
 * Decides by focus policy whether a widget is worked itself or merely holds others that are.
 */
#include "support/WorkedWidgets.h"

#include <QList>
#include <QWidget>

#include <algorithm>

bool workedByUser(const QWidget& widget)
{
    if (widget.focusPolicy() == Qt::NoFocus)
        return false;
    const QList<QWidget*> inside = widget.findChildren<QWidget*>();
    // Widgets in a dialog parented to this one belong to another window and do not count.
    return std::none_of(inside.cbegin(), inside.cend(), [&widget](const QWidget* w) {
        return w->window() == widget.window() && w->focusPolicy() != Qt::NoFocus;
    });
}
