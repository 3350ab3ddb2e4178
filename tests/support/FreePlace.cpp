#include "support/FreePlace.h"

#include <QMargins>

#include <algorithm>

bool screenHasFreePlace(const QRect& screen, const QSize& size, const QList<QRect>& taken)
{
    // Such a place, pushed left and up as far as it goes, stands against the screen's edge or a
    // rectangle on each side.
    const QMargins margin(6, 6, 6, 6);
    QList<int> xs{screen.left()};
    QList<int> ys{screen.top()};
    for (const QRect& r : taken) {
        xs << r.marginsAdded(margin).right() + 1;
        ys << r.marginsAdded(margin).bottom() + 1;
    }
    for (const int x : std::as_const(xs)) {
        for (const int y : std::as_const(ys)) {
            const QRect place(QPoint(x, y), size);
            if (screen.contains(place) && std::none_of(taken.cbegin(), taken.cend(), [&](const QRect& r) {
                    return r.marginsAdded(margin).intersects(place);
                }))
                return true;
        }
    }
    return false;
}
