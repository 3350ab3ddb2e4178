#pragma once

// The word told beside a box when it refuses a key, a paste or a drop (AvvisoCampo, FiltriInput.h):
// a few words on a small strip of its own that takes no focus and no click, so that the user goes
// on typing. One word stands at a time in the program. It stands where it covers none of its
// window's figures and controls (the texts and pictures of its labels, its boxes, buttons, lists
// and tabs, the titles of its frames, its title bar), as near the box as there is such a place on
// the screen, and it goes as soon as it is no longer true: at the box's next accepted key or next
// change of text, when the box loses the focus or is hidden, when its window moves, is resized,
// hidden or left; at the latest after ten seconds.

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
    void nascondi();

    QPointer<QWidget> m_campo;
    QPointer<QWidget> m_finestra;
    QPointer<QWidget> m_inArrivo;   // the box of a word told, not shown yet
    int m_turno = 0;
    QMetaObject::Connection m_testoCambiato;
    QMetaObject::Connection m_distrutto;
    QTimer m_durata;
};

// Where a word of the given size stands beside a box (all in screen coordinates): the place of the
// screen nearest the box that meets none of occupati, preferring under the box, then beside it;
// under the box, within the screen, when the screen has no such place.
QRect PostoParola(const QRect& casella, const QSize& parola, const QList<QRect>& occupati, const QRect& schermo);

// What a word must not cover in a window, in screen coordinates: each control whole (a box, a
// button, a list, a tab bar, whatever takes the focus), a label's text or picture (a label with a
// frame whole), a frame's title, the window's title bar.
QList<QRect> FigureEControlli(const QWidget& finestra);
