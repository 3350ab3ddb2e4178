/*
 * Posts a left press and release at the widget's centre, without waiting for their handling.
 */
#include "support/QueuedClick.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

void postClick(QWidget* widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(centre);
    // The event queue owns posted events and deletes them, so they must come from new.
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}
