#pragma once

// The word told beside a box when it refuses a key, a paste or a drop (AvvisoCampo, FiltriInput.h):
// a few words on a small strip of its own that takes no focus and no click, so that the user goes
// on typing. One word stands at a time in the program. It stands inside the box's window (never
// over its title bar or over the window behind), beside its box, nearer it than any other control,
// so that it is read as that box's word and not its neighbour's; there it covers none of its
// window's figures and controls (the texts and pictures of its labels, its boxes, buttons, lists
// and tabs, the titles of its frames), or, where the window leaves no such place beside the box,
// no control, as near the box as there is such a place in the window. It goes as soon as it is
// no longer true: at the box's next key that the box does not refuse (a key that moves the caret
// or the selection too), at any click in the box, at a change of its text, caret or selection,
// when the box loses the focus or is hidden, when its window moves, is resized, hidden or left; at
// the latest after ten seconds.

#include <QLabel>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

class ParolaCampo : public QLabel {
    Q_OBJECT
public:
    // The program's one word, made at its first use.
    static ParolaCampo& unica();
    // Tells parola beside campo once the event being handled is over (a menu whose Paste was
    // refused closes first); a word standing elsewhere goes.
    void di(QWidget* campo, const QString& parola);
    // The word goes, standing or about to stand, when it is campo's (or any, for nullptr).
    static void togli(const QWidget* campo = nullptr);
    // The box the word stands beside now; nullptr when no word stands.
    QWidget* campo() const;

signals:
    // Each time a word comes up beside a box.
    void detta(const QString& parola);

protected:
    bool eventFilter(QObject* oggetto, QEvent* e) override;

private:
    ParolaCampo();
    void mostra(QWidget* campo, const QString& parola);
    // The word's sizes: on one line, then wrapped on two and on three lines.
    QList<QSize> formeParola();
    void nascondi();

    QPointer<QWidget> m_campo;
    QPointer<QWidget> m_finestra;
    QPointer<QWidget> m_inArrivo;   // the box of a word told, not shown yet
    int m_turno = 0;
    QList<QMetaObject::Connection> m_collegamenti;   // to the box's changes, while the word stands
    QTimer m_durata;
};

// What a word must not cover in a window, in screen coordinates.
struct Ingombri {
    // Each control whole (platform::controlKind: a box, a button, a list, a tab bar, whatever takes
    // the focus; and a figure shown as a label with a frame): never covered, and a word nearer one
    // of them than its own box would read as that one's.
    QList<QRect> controlli;
    // A label's text or picture, a frame's title: covered only where no place beside the box is
    // free of them.
    QList<QRect> figure;
};

// Where a word of the given size stands beside a box (all in screen coordinates), inside
// finestra (the inside of the box's window, as much of it as the screen shows): the place nearest
// the box that covers nothing of ingombri and is nearer the box than any control, preferring
// under the box, then beside it; else the nearest such place over figures only; else, where the
// window has no place nearer the box than any other control, against the box where it covers the
// least of the other controls, then of the figures; else under the box, as far inside the window
// as the word's size lets it. forme are the word's sizes, on one line first, then wrapped on more
// lines (narrower and taller): a place for a later one is taken only where the window leaves none
// for an earlier one.
QRect PostoParola(const QRect& casella, const QList<QSize>& forme, const Ingombri& ingombri, const QRect& finestra);

// What a word must not cover in a window.
Ingombri FigureEControlli(const QWidget& finestra);
