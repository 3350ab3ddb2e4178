#pragma once

// A text that wraps at the width its window gives it: the main window's notices and its menu's
// captions. QLabel's own size hints of a wrapped text look for a pleasing shape of the whole text
// (laid out at several widths, once more for each hint), which none of these layouts takes: each
// gives the text its width and asks for its height there. So the hints say only that: a text of a
// fixed width is as high as its lines at that width; any other takes the width its layout gives
// and asks for one line at least.

#include <QLabel>

class TestoAcapo : public QLabel {
    Q_OBJECT
public:
    TestoAcapo(const QString& testo, QWidget* genitore);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
