#pragma once

// A text that wraps at the width its window gives it: the main window's notices and its menu's
// captions. QLabel's own size hints of a wrapped text look for a pleasing shape of the whole text
// (laid out at several widths, once more for each hint), which none of these layouts takes: each
// gives the text its width and asks for its height there. So the hints say only that: a text of a
// fixed width is as high as its lines at that width; any other takes the width its layout gives
// and asks for one line at least.
//
// Layouts ask a wrapped text for its height at a width many times over while they settle (each
// nested layout, each pass; a box's size hint asks at the narrowest width, its geometry at the
// width it gets), and QLabel lays the whole text out again for each question. The answers for the
// last two widths asked are kept, as long as what the text was laid out with (the text, its font,
// its margins and indent, its format and wrapping) has not changed since.

#include <QFont>
#include <QLabel>
#include <QMargins>

class TestoAcapo : public QLabel {
    Q_OBJECT
public:
    TestoAcapo(const QString& testo, QWidget* genitore);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int larghezza) const override;

private:
    // What QLabel lays the text out with, besides the width.
    struct Disposizione {
        QString testo;
        QFont carattere;
        QMargins margini;
        int margine = 0;
        int rientro = 0;
        Qt::TextFormat formato = Qt::AutoText;
        bool acapo = false;
        bool operator==(const Disposizione&) const = default;
    };
    struct Altezza {
        int larghezza = -1;
        int altezza = 0;
        Disposizione disposizione;
    };
    Disposizione disposizione() const;
    mutable Altezza m_altezze[2];
};
