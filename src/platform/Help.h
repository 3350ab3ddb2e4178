#pragma once

#include <QHash>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QString>

class QDialog;
class QTextBrowser;
class QWidget;

namespace platform {

// Help topics by context number. The index file maps numbers to HTML pages beside it, one line
// each ("1000=main.html"; blank lines and lines starting with ';' are skipped). showTopic opens the
// page in the help window (a QTextBrowser: no scripts, no outside links followed), a window that
// does not block the others and is reused by the next call. It belongs to the window that asked
// for it, the modal window in front when there is one (else the caller's window), also where it
// was open before and only lent to that window, so that it stays usable, in front of that window,
// while that window stays open. It opens beside the window that asked for it, so that both can be
// read; an open help that covers the asking window moves beside it. Where the screen leaves too
// little room beside the window, the help stands over a part of it that holds no control, made
// smaller where only a smaller part is free, never below a dozen lines of its pages, or a strip of
// a few lines a dozen words wide (over the window's captions, where it asked for the help): it is
// kept in front of the window it belongs to, and over a control it would leave the window unusable
// while it is open. Where every such place covers a control of some page of the window (a tab), it
// stands clear of those of the page shown, and moves when another page comes up under it. It
// closes when that window closes, or, where it belonged to another window before, one still
// open, goes back to it, at the page it showed and the place it had there: it never stays on to
// stand beside another window with the page of one that is gone.
class Help {
public:
    static void setIndexFile(const QString& path);
    static QString indexFile();

    // Shows the page of the context, or the index's first page when the context is not in the
    // index. Returns false (and shows a short notice in the help window) when the index or the
    // page cannot be read.
    static bool showTopic(int context, QWidget* parent = nullptr);

    // The page file that showTopic would open for a context; empty when the index has none.
    static QString pageFor(int context);

    // An open help window is lent to every modal window and message box shown after it, for as
    // long as that window is shown, and given back to its owner afterwards; Modal::exec calls both
    // around every modal show. Lent, it counts for Qt as a transient child of the modal window (Qt
    // lets input reach a window during a modal one only then), while for the window manager it
    // stays the window it was: it is not shown anew, so the modal window comes up in front of it,
    // and the user can still bring the help forward, scroll it and close it. Help that the modal
    // window came up over moves beside it, as at a request for help, so that brought forward it
    // does not hide the window's buttons, nor the captions of a window that did not ask for it;
    // given back, help over the buttons of the window in front again moves clear of them. Beside a
    // message box it keeps clear of the controls of the window under the box too, and of their
    // captions, since the box names one of them, to be corrected once it is answered.
    static void lendTo(QDialog& modal);
    static void giveBack(QDialog& modal);

    // Moves an open help window that stands over widget (the box that a refusal has just given
    // the focus) clear of it, beside or over widget's window as at a request for help, widget
    // counted as a part the user presses. Help clear of it stays where it is.
    static void keepClearOf(const QWidget& widget);

    // Marks a widget that the user presses though it is no button (a caption of the main window's
    // menu, which opens its entry): the help keeps clear of it as of the window's buttons.
    static void keepClear(QWidget& widget);

    // What the help keeps clear of in a window, in the window's own coordinates, wherever it
    // stands, on its tabs and pages not shown too (where it stands once shown), each with a margin
    // of a few pixels around it.
    struct KeptClear {
        // What the user presses: the buttons (not check boxes or option buttons), the tab bars and
        // the widgets marked with keepClear, and the title bar, above the window in the frame
        // given (the window's frame as the window manager puts it; none, no title bar).
        QList<QRect> pressed;
        // Every other control, which the user ticks, chooses, types into or reads: check boxes,
        // option buttons, boxes, lists and grids, texts, calendars, and any other widget that
        // takes the keyboard's focus; enabled or not.
        QList<QRect> controls;
        // What the user reads beside them: the texts and pictures of labels, the frames' titles,
        // which name the controls. The help covers them only where it has no place clear of them,
        // and then the least of them.
        QList<QRect> captions;
    };
    // With pages Shown, only what stands on the pages shown now.
    enum class Pages { Every, Shown };
    static KeptClear keptClear(const QWidget& window, const QMargins& frame = {}, Pages pages = Pages::Every);

    // Where a window of size preferred (at least minimum) goes on screen beside the window at
    // asking, all three frame rectangles: right of it, else left, where it fits whole; else
    // narrowed to the wider of the two rooms; else above or below it, lowered to the room there;
    // else narrowed to the wider room down to three quarters of the minimum width; else over
    // asking, at the minimum width or height, or else at the minimum size, where it covers none of
    // the rectangles keep and avoid (screen coordinates) and the least of asking; else the largest
    // place of the screen, of at least smallest, that covers none of them, cut to preferred. Where
    // every place of the smallest size covers some of them: at the minimum size, the least of
    // keep, then the least share of each rectangle of avoid. Always within screen.
    //
    // under holds the controls of a window that asking stands over (a message box over the window
    // it speaks of): a place beside asking is taken only where it covers none of them, and
    // otherwise they count with avoid and asking itself with keep, so that the help stands clear
    // of both windows where the screen leaves a place for it.
    //
    // shown, when given, holds the controls of asking that the user sees now, where avoid holds
    // those of every page of its tab widgets: where no place is clear of avoid, one clear of shown
    // and of keep is taken, covering the least of the others. Of the places that cover as little,
    // the one that covers the least of captions (what the user reads beside the controls).
    //
    // strip, when given, is a size wider and lower than the least (a dozen words a line by a few
    // lines): where no place of the least size is clear, the largest place of at least strip that
    // covers none of them, clear of captions where there is one, else over captions only, comes
    // before the places of the smallest size (a column of a few words a line, where the pages'
    // headings break inside their words).
    static QRect placement(const QRect& screen, const QRect& asking, const QList<QRect>& keep, const QSize& preferred,
                           const QSize& minimum, const QSize& smallest, const QList<QRect>& avoid = {},
                           const QList<QRect>& under = {}, const QList<QRect>* shown = nullptr,
                           const QList<QRect>& captions = {}, const QSize& strip = {});

    // Where a request for help puts the help beside window, were window's frame at frameOnScreen
    // (framed with frame, and the help alike) on screen, on the pages it shows: the help's frame.
    // Not asked: where the help goes as window comes up over it (lendTo), clear of its captions too.
    static QRect placeFor(const QWidget& window, const QRect& frameOnScreen, const QMargins& frame, const QRect& screen,
                          bool asked = true);
    // The least the help is made, frame aside: a dozen lines of its pages' text, some twenty
    // characters wide; or, where no such column is clear of what it keeps clear of, a strip of
    // six lines a dozen words wide (readableStrip), which reads better than a narrower column.
    static QSize readableSize();
    static QSize readableStrip();

    // The help window's browser, or nullptr when no help window is open.
    static QTextBrowser* browser();
    static void closeWindow();
};

} // namespace platform
