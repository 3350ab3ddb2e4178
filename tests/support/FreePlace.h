#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Whether the screen holds a place of the given size for the help that covers none of the
// rectangles, kept a few pixels clear of each (as the help keeps clear of what it must not cover).
bool screenHasFreePlace(const QRect& screen, const QSize& size, const QList<QRect>& taken);
