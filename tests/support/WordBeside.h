#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <utility>

class QWidget;

// What the user works in a shown window, on the screen, each with its name: whatever takes the
// focus (a box, a button, a list, read-only boxes too), every control platform::controlKind counts
// (a button that takes no focus, a tab bar, a progress bar), and a figure shown as a label with a
// frame.
QList<std::pair<QString, QRect>> controlsOnScreen(const QWidget& window);
// What the user reads in a shown window besides its controls, on the screen: each label's text
// where its alignment puts it, each frame's title, each with its text.
QList<std::pair<QString, QRect>> captionsOnScreen(const QWidget& window);

// Expects the word standing at place to stand beside box, inside box's window as the screen shows
// it: over none of the controls of that window (box included), and nearer box than any other of
// them, so that the user reads it as box's word; over none of its captions where the window holds
// such a place free of them. Where the window holds no place beside box of the word's size (a box
// among others with no room between them, sought here pixel by pixel), the word stands against
// its box.
void expectWordBesideItsBox(const QRect& place, const QWidget& box, const QRect& screen);
