#include "platform/Help.h"

#include "platform/Cp1252.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLayout>
#include <QLineEdit>
#include <QFileInfo>
#include <QList>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <utility>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextBrowser>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <limits>
#include <tuple>

namespace platform {

namespace {

// The help's size when it opens, and the least it is narrowed or lowered to so as to fit beside the
// window that asked for it: narrower, the pages wrap too much to be read. A column of some thirty
// characters beside a large window (the site editor's 290 pixels on 1280 x 900), or a strip of some
// eight lines above or below it, still reads, where over it the help would hide its buttons. With
// less room than that beside the window, the help takes that size over it, to cover the least.
constexpr QSize HelpSize(720, 560);
constexpr QSize MinimumHelpSize(260, 150);
// The least in which a page still reads, a few lines at a time with its scroll bar: some twenty
// characters by five lines. Where no place of the size above is clear of the asking window's
// controls (the course card, 880 x 720, on 1024 x 768 leaves none), the help takes the largest
// clear place down to this size rather than stand over a control.
constexpr QSize SmallestHelpSize(150, 100);

// The dynamic property with which Help::keepClear marks a widget.
constexpr char KeepClearProperty[] = "quorvaHelpKeepsClear";

// The margin kept around a button. The help's frame is known only once the window manager has
// framed it; before, it is taken to be the asking window's, and a window manager may frame the two
// differently (openbox gives the help, which can be resized, a 5 px edge at the bottom, and a
// window of fixed size a 1 px one), so that the help lands a few pixels off the place worked out.
constexpr int KeepClearMargin = 6;

QString& indexStore()
{
    static QString path;
    return path;
}

QPointer<QDialog>& windowStore()
{
    static QPointer<QDialog> window;
    return window;
}

// The modal windows the help window is lent to, innermost last. A loan is made once its window is
// on screen; it keeps the help window it was made for and the window that Qt counted that help
// window as belonging to before.
struct Loan {
    QPointer<QDialog> modal;
    bool made = false;
    QPointer<QDialog> help;
    QPointer<QWindow> previous;
};
QList<Loan>& loans()
{
    static QList<Loan> list;
    return list;
}

// Runs an action once, just after its dialog has been shown (from its event loop).
class ShowWatcher : public QObject {
public:
    ShowWatcher(QDialog* dialog, std::function<void()> action) : QObject(dialog), m_action(std::move(action))
    {
        dialog->installEventFilter(this);
    }
    void fire()
    {
        QTimer::singleShot(0, this, [this] {
            if (m_action)
                std::exchange(m_action, nullptr)();
            deleteLater();
        });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            fire();
        return false;
    }

private:
    std::function<void()> m_action;
};

// Keeps a window enabled when the window it belongs to is disabled: a window may stay enabled on
// its own, and the help must stay usable while a window that disables its owner is shown (the
// backup window disables the main window).
class KeepEnabled : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            auto* window = static_cast<QWidget*>(watched);
            if (!window->isEnabled())
                window->setEnabled(true);
        }
        return false;
    }
};

// A window manager may stack the help below the window it belongs to when the user clicks that
// window or brings it to the front: openbox does so where that window is modal over another modal
// one (the course card over its site chooser). The help is put back above it then, after the
// window manager's own raise (which comes before the click reaches the program), and leaves the
// focus where it is.
class KeepInFront : public QObject {
public:
    explicit KeepInFront(QDialog* help) : QObject(help), m_help(help) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::FocusIn)
            return false;
        const QWindow* own = m_help->windowHandle();
        if (own && m_help->isVisible() && watched == own->transientParent())
            m_help->raise();
        return false;
    }

private:
    QDialog* m_help;
};

// The help closes when the window it belongs to closes (not when that window is minimised): left
// open, it would stand beside the next window with the page of the one that is gone.
class ClosesWithItsWindow : public QObject {
public:
    explicit ClosesWithItsWindow(QDialog* help) : QObject(help), m_help(help) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && !event->spontaneous() && watched == m_help->parentWidget()
            && m_help->isVisible())
            m_help->close();
        return false;
    }

private:
    QDialog* m_help;
};

void moveTo(QDialog& window, QWidget* owner)
{
    const QRect geometry = window.geometry();
    const bool visible = window.isVisible();
    window.setParent(owner, window.windowFlags());
    window.setGeometry(geometry);
    if (visible)
        window.show();
}

struct Index {
    bool readable = false;
    QString first;
    QHash<int, QString> pages;
};

// Read on every call: the index is a small file that ships with the program, and a stale copy
// would outlive a change of the help file setting.
Index readIndex(const QString& path)
{
    Index index;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return index;
    index.readable = true;
    const QStringList lines = Cp1252::decode(f.readAll()).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        bool ok = false;
        const int number = line.left(eq).trimmed().toInt(&ok);
        const QString page = line.mid(eq + 1).trimmed();
        if (!ok || page.isEmpty())
            continue;
        if (index.first.isEmpty())
            index.first = page;
        if (!index.pages.contains(number))
            index.pages.insert(number, page);
    }
    return index;
}

// The window the help belongs to: the modal window in front, which would otherwise block it (a
// window is usable during a modal one only as its child), else the caller's window, else the
// active one.
QWidget* ownerFor(QWidget* parent, const QDialog* help)
{
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner || owner == help)
        owner = parent ? parent->window() : QApplication::activeWindow();
    if (owner == help)
        owner = nullptr;
    return owner;
}

// Whether the help window is lent to a window (see Help::lendTo), and so already usable from it.
bool lentTo(const QDialog& help, const QWidget& owner)
{
    return help.windowHandle() && owner.windowHandle() && help.windowHandle()->transientParent() == owner.windowHandle();
}

QTextBrowser* ensureWindow(QWidget* parent)
{
    QPointer<QDialog>& window = windowStore();
    QWidget* owner = ownerFor(parent, window);
    if (!window) {
        // A dialog for the window manager, so that it is kept in front of the window it belongs to.
        window = new QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                        | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
        window->setObjectName(QStringLiteral("HelpWindow"));
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setModal(false);
        window->installEventFilter(new KeepEnabled(window));
        auto* browser = new QTextBrowser(window);
        browser->setObjectName(QStringLiteral("helpBrowser"));
        // Pages may link to each other; nothing outside the help folder is opened.
        browser->setOpenExternalLinks(false);
        browser->setOpenLinks(true);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(browser);
        window->resize(HelpSize);
        QObject::connect(browser, &QTextBrowser::sourceChanged, window, [w = window.data(), browser] {
            w->setWindowTitle(browser->documentTitle());
        });
        qApp->installEventFilter(new KeepInFront(window));
        qApp->installEventFilter(new ClosesWithItsWindow(window));
    } else if (owner && window->parentWidget() != owner && !lentTo(*window, *owner)) {
        // Moved to the window now asking, keeping its place and size.
        moveTo(*window, owner);
    }
    return window->findChild<QTextBrowser*>(QStringLiteral("helpBrowser"));
}

// The window that asked for help: the modal window in front, else the active window, else the
// caller's; never the help window itself.
QWidget* askingWindow(QWidget* parent, const QDialog* help)
{
    for (QWidget* candidate : {QApplication::activeModalWidget(), QApplication::activeWindow(),
                               parent ? parent->window() : nullptr}) {
        if (candidate && candidate != help)
            return candidate;
    }
    return nullptr;
}

QMargins frameMargins(const QWidget& window)
{
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// What the help keeps clear of in window, in screen coordinates; frame is the window's frame, as
// the window manager puts it around the window.
Help::KeptClear keptClearOnScreen(const QWidget& window, const QMargins& frame)
{
    Help::KeptClear parts = Help::keptClear(window, frame);
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    for (QList<QRect>* list : {&parts.pressed, &parts.controls}) {
        for (QRect& part : *list)
            part.translate(origin);
    }
    return parts;
}

bool coversKeptClear(const QWidget& help, const QWidget& window)
{
    const QRect place = help.frameGeometry();
    const Help::KeptClear parts = keptClearOnScreen(window, frameMargins(window));
    const auto covered = [&place](const QRect& part) { return part.intersects(place); };
    return std::any_of(parts.pressed.cbegin(), parts.pressed.cend(), covered)
           || std::any_of(parts.controls.cbegin(), parts.controls.cend(), covered);
}

// Puts the help beside the window that asked for it, unless it is on screen already and clear of
// that window (where the user may have put it). under is a window that asking stands over (a
// message box's), whose controls the help keeps clear of too: help over one of them moves, even
// clear of asking. alsoPressed are parts on screen that count with what the user presses in asking.
void placeBeside(QDialog& help, const QWidget& asking, const QWidget* under = nullptr,
                 const QList<QRect>& alsoPressed = {})
{
    const QScreen* screen = asking.screen();
    if (!screen || !asking.isVisible())
        return;
    // Before the window manager has framed the help (at its first showing, or a modal window shown
    // right after it) it has no frame yet; it will get one like that of the asking window, or of
    // the window it stands over when that one is frameless (the e-mail prompt) or not framed yet
    // either: counted without one, the help's title bar pushed its bottom edge off screen.
    QMargins frame = frameMargins(help.isVisible() ? static_cast<const QWidget&>(help) : asking);
    for (const QWidget* w = &asking; frame.isNull() && w; w = w->parentWidget()) {
        w = w->window();
        if (!(w->windowFlags() & Qt::FramelessWindowHint) && w->isVisible())
            frame = frameMargins(*w);
    }
    // A window just shown (a modal window the help is lent to) gets its frame a moment later; it
    // will be one like the help's.
    QRect around = asking.frameGeometry();
    QMargins askingFrame = frameMargins(asking);
    if (askingFrame.isNull() && !(asking.windowFlags() & Qt::FramelessWindowHint)) {
        around = around.marginsAdded(frame);
        askingFrame = frame;
    }
    QList<QRect> underParts;
    if (under && under->isVisible() && under != &asking) {
        const Help::KeptClear parts = keptClearOnScreen(*under, frameMargins(*under));
        underParts = parts.pressed + parts.controls;
    }
    const QRect now = help.frameGeometry();
    const auto coversUnder = [&now](const QRect& part) { return part.intersects(now); };
    if (help.isVisible() && !now.intersects(around) && std::none_of(underParts.cbegin(), underParts.cend(), coversUnder))
        return;
    const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
    // A help narrowed to fit beside one window takes its full size again beside the next one.
    const Help::KeptClear keep = keptClearOnScreen(asking, askingFrame);
    const QRect place = Help::placement(screen->availableGeometry(), around, keep.pressed + alsoPressed,
                                        help.size().expandedTo(HelpSize) + extra, MinimumHelpSize + extra,
                                        SmallestHelpSize + extra, keep.controls, underParts);
    help.resize(place.size() - extra);
    // For a window the position is that of its frame.
    help.move(place.topLeft());
}

bool showNotice(QTextBrowser* browser, const QString& text)
{
    browser->setHtml(QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped()));
    browser->window()->setWindowTitle(QString());
    return false;
}

} // namespace

void Help::setIndexFile(const QString& path)
{
    indexStore() = path;
}

QString Help::indexFile()
{
    return indexStore();
}

QString Help::pageFor(int context)
{
    const QString& path = indexStore();
    const Index index = readIndex(path);
    const QString page = index.pages.value(context, index.first);
    if (page.isEmpty())
        return {};
    return QFileInfo(path).absoluteDir().filePath(page);
}

bool Help::showTopic(int context, QWidget* parent)
{
    // Taken before the help window is shown and becomes the active one.
    QWidget* asking = askingWindow(parent, windowStore());
    QTextBrowser* browser = ensureWindow(parent);
    QDialog* window = windowStore();
    if (asking)
        placeBeside(*window, *asking);
    window->show();
    window->raise();
    window->activateWindow();
    const QString& path = indexStore();
    if (!QFile::exists(path))
        return showNotice(browser, QStringLiteral("File di aiuto non trovato: ") + path);
    const QString page = pageFor(context);
    if (page.isEmpty() || !QFile::exists(page))
        return showNotice(browser, QStringLiteral("Pagina di aiuto non trovata: ")
                                       + (page.isEmpty() ? QString::number(context) : page));
    browser->setSearchPaths({QFileInfo(page).absolutePath()});
    browser->setSource(QUrl::fromLocalFile(page));
    window->setWindowTitle(browser->documentTitle());
    return true;
}

void Help::keepClear(QWidget& widget)
{
    widget.setProperty(KeepClearProperty, true);
}

namespace {

// Whether a widget shows with its window, now or once the user chooses the page it stands on: a
// widget is hidden on purpose, or for as long as another page of its stack (another tab) is shown.
bool shownOrOnAPage(const QWidget& widget, const QWidget& window)
{
    for (const QWidget* w = &widget; w != &window; w = w->parentWidget()) {
        if (!w || w->isWindow())
            return false;
        const auto* stack = qobject_cast<const QStackedWidget*>(w->parentWidget());
        if (w->isHidden() && !(stack && stack->indexOf(const_cast<QWidget*>(w)) >= 0))
            return false;
    }
    return true;
}

// Lays out the pages that window's stacks do not show (the tabs not chosen) as each will be laid
// out once chosen: a hidden widget's layout waits for its showing, and a page never shown has its
// buttons where they were made. The stack gives every page the place of the one it shows. (A tab
// widget that stands on a page not shown places its own tab bar and pages only once shown: none
// of the program's windows holds one.)
void layOutPagesNotShown(QWidget& window)
{
    const std::function<void(QWidget&)> layOut = [&layOut](QWidget& w) {
        if (QLayout* layout = w.layout()) {
            layout->invalidate();
            layout->activate();
        }
        for (QWidget* child : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isWindow() && !child->isHidden())
                layOut(*child);
        }
    };
    // Outer stacks first (the list is in the order of the tree): a stack on a page not shown
    // stands where that page's layout puts it.
    for (QStackedWidget* stack : window.findChildren<QStackedWidget*>()) {
        if (stack->window() != &window || !shownOrOnAPage(*stack, window))
            continue;
        const QWidget* current = stack->currentWidget();
        const QRect area = current ? current->geometry() : stack->contentsRect();
        for (int i = 0; i < stack->count(); ++i) {
            QWidget* page = stack->widget(i);
            if (page == current || !page->isHidden())
                continue;
            page->setGeometry(area);
            layOut(*page);
        }
    }
}

// How the user works a widget, for the help that must not stand over it: a control pressed, which
// does something at once; any other control, which holds or shows a value; or none (a frame, a
// label, a picture), which the help may cover.
enum class Control { None, Pressed, Other };

Control controlOf(const QWidget& w)
{
    if ((qobject_cast<const QAbstractButton*>(&w) && !qobject_cast<const QCheckBox*>(&w)
         && !qobject_cast<const QRadioButton*>(&w))
        || qobject_cast<const QTabBar*>(&w) || w.property(KeepClearProperty).toBool())
        return Control::Pressed;
    // Whole, where the widget that takes the focus is only a part of them (the box of a list or a
    // spin box beside its arrows).
    if (qobject_cast<const QAbstractButton*>(&w) || qobject_cast<const QComboBox*>(&w)
        || qobject_cast<const QAbstractSpinBox*>(&w) || qobject_cast<const QLineEdit*>(&w)
        || qobject_cast<const QAbstractItemView*>(&w) || qobject_cast<const QTextEdit*>(&w)
        || qobject_cast<const QPlainTextEdit*>(&w) || qobject_cast<const QAbstractSlider*>(&w)
        || qobject_cast<const QCalendarWidget*>(&w))
        return Control::Other;
    // Any other widget the user reaches with the keyboard (a web page's view), unless it only
    // holds such widgets (a tab widget, a scroll area), which count each for itself.
    if (w.focusPolicy() == Qt::NoFocus)
        return Control::None;
    const QList<QWidget*> inside = w.findChildren<QWidget*>();
    const bool holdsControls = std::any_of(inside.cbegin(), inside.cend(), [&w](const QWidget* c) {
        return c->window() == w.window() && c->focusPolicy() != Qt::NoFocus;
    });
    return holdsControls ? Control::None : Control::Other;
}

} // namespace

Help::KeptClear Help::keptClear(const QWidget& window, const QMargins& frame)
{
    // The windows hold their buttons in a row at the bottom, in a column on the left (the sending
    // window), under a picture at the top (the operators' web page), beside fields (section 1's
    // municipality, the course card's "?"), and the main window its whole menu, captions included:
    // no edge of a window is free of them in general, so every one counts wherever it stands.
    // The same holds for every other control: a check box, a list or a text under the help is one
    // the user cannot reach while it is open.
    // The help stays where it is while the user goes from tab to tab: the controls of every tab
    // count, each where it stands once its tab is chosen.
    layOutPagesNotShown(const_cast<QWidget&>(window));
    const QMargins margin(KeepClearMargin, KeepClearMargin, KeepClearMargin, KeepClearMargin);
    KeptClear parts;
    // A control counts whole, its parts (a grid's headers and corner button) with it; the list
    // holds every widget before those inside it.
    QSet<const QWidget*> inControls;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (inControls.contains(w->parentWidget())) {
            inControls.insert(w);
            continue;
        }
        // Not those of a window of its own that it holds (a dialog it opened, the help itself).
        if (w->window() != &window || !shownOrOnAPage(*w, window))
            continue;
        const Control control = controlOf(*w);
        if (control == Control::None)
            continue;
        inControls.insert(w);
        (control == Control::Pressed ? parts.pressed : parts.controls)
            .append(QRect(w->mapTo(&window, QPoint(0, 0)), w->size()).marginsAdded(margin));
    }
    // The title bar holds the window's close box, and is where the user takes the window to move it.
    if (frame.top() > 0)
        parts.pressed.append(
            QRect(-frame.left(), -frame.top(), frame.left() + window.width() + frame.right(), frame.top())
                .marginsAdded(margin));
    return parts;
}

namespace {

qint64 areaOf(const QRect& r)
{
    return qint64(r.width()) * r.height();
}

// The largest place of screen, of at least smallest and cut to largest, that meets none of parts;
// cut, it stands as near to the top left corner of near as that place allows; of two as large, the
// one that covers less of near. Null where there is none.
QRect largestClearPlace(const QRect& screen, const QList<QRect>& parts, const QSize& smallest, const QSize& largest,
                        const QRect& near)
{
    // A clear place that grows no further has its top on the screen's top or a part's bottom, and
    // its bottom on the screen's bottom or a part's top; across the band between two such, it
    // fills a gap between the parts that reach into the band.
    QList<int> tops{screen.top()};
    QList<int> bottoms{screen.bottom() + 1};
    for (const QRect& part : parts) {
        if (part.isEmpty())
            continue;
        tops << part.bottom() + 1;
        bottoms << part.top();
    }
    QRect best;
    std::pair<qint64, qint64> bestWorth(0, 0);   // the area, and less of near
    for (const int top : std::as_const(tops)) {
        for (const int bottom : std::as_const(bottoms)) {
            if (top < screen.top() || bottom > screen.bottom() + 1 || bottom - top < smallest.height())
                continue;
            QList<std::pair<int, int>> across;
            for (const QRect& part : parts) {
                if (!part.isEmpty() && part.top() < bottom && part.bottom() + 1 > top)
                    across.append({part.left(), part.right() + 1});
            }
            std::sort(across.begin(), across.end());
            across.append({screen.right() + 1, screen.right() + 1});
            int left = screen.left();
            for (const auto& [from, to] : std::as_const(across)) {
                const int right = std::min(from, screen.right() + 1);
                if (right - left >= smallest.width()) {
                    const QSize s(std::min(right - left, largest.width()), std::min(bottom - top, largest.height()));
                    const QRect place(QPoint(std::clamp(near.left(), left, right - s.width()),
                                             std::clamp(near.top(), top, bottom - s.height())),
                                      s);
                    const std::pair<qint64, qint64> worth(areaOf(place), -areaOf(place.intersected(near)));
                    if (best.isNull() || worth > bestWorth) {
                        best = place;
                        bestWorth = worth;
                    }
                }
                left = std::max(left, to);
            }
        }
    }
    return best;
}

} // namespace

QRect Help::placement(const QRect& screen, const QRect& asking, const QList<QRect>& keepAsked, const QSize& preferred,
                      const QSize& minimum, const QSize& smallest, const QList<QRect>& avoidAsked,
                      const QList<QRect>& under)
{
    const QSize size = preferred.boundedTo(screen.size());
    const QSize least = minimum.boundedTo(size);
    const auto within = [&](int x, int y, const QSize& s) {
        return QRect(QPoint(std::clamp(x, screen.left(), screen.right() + 1 - s.width()),
                            std::clamp(y, screen.top(), screen.bottom() + 1 - s.height())),
                     s);
    };
    const auto right = [&](int width) { return within(asking.right() + 1, asking.top(), {width, size.height()}); };
    const auto left = [&](int width) { return within(asking.left() - width, asking.top(), {width, size.height()}); };
    const auto below = [&](int height) { return within(asking.left(), asking.bottom() + 1, {size.width(), height}); };
    const auto above = [&](int height) { return within(asking.left(), asking.top() - height, {size.width(), height}); };

    const int roomRight = screen.right() - asking.right();
    const int roomLeft = asking.left() - screen.left();
    const int roomBelow = screen.bottom() - asking.bottom();
    const int roomAbove = asking.top() - screen.top();
    // The places beside the window, best first; the first that covers nothing of a window under
    // it is taken.
    QList<QRect> beside;
    if (roomRight >= size.width())
        beside << right(size.width());
    if (roomLeft >= size.width())
        beside << left(size.width());
    // On the wider side first.
    const auto column = [&](int leastWidth) {
        for (const bool onRight : {roomRight >= roomLeft, roomRight < roomLeft}) {
            if (onRight && roomRight >= leastWidth)
                beside << right(roomRight);
            else if (!onRight && roomLeft >= leastWidth)
                beside << left(roomLeft);
        }
    };
    column(least.width());
    for (const bool onBelow : {roomBelow >= roomAbove, roomBelow < roomAbove}) {
        if (onBelow && roomBelow >= least.height())
            beside << below(std::min(roomBelow, size.height()));
        else if (!onBelow && roomAbove >= least.height())
            beside << above(std::min(roomAbove, size.height()));
    }
    // A column narrower still beside it, where the pages wrap at some twenty-five characters, reads
    // better than the least size over the window, a box of a few lines (the course card, 880
    // pixels wide, leaves 200 on either side of it on 1280 x 900), and hides nothing of it.
    column(least.width() * 3 / 4);
    for (const QRect& place : std::as_const(beside)) {
        const bool coversUnder
            = std::any_of(under.cbegin(), under.cend(), [&place](const QRect& part) { return part.intersects(place); });
        if (!coversUnder)
            return place;
    }

    // A window under asking counts whole: its controls with asking's, and asking itself (a
    // message box, which the user reads) with what the user presses.
    QList<QRect> keep = keepAsked;
    QList<QRect> avoid = avoidAsked + under;
    if (!under.isEmpty())
        keep << asking;

    // No room beside it (a window as large as the screen allows, on 1024 x 768): over the window,
    // a column of the least width or a strip of the least height, else a place of the least size,
    // where it covers none of what the window keeps clear and the least of the rest. The help
    // stays in front of the window it belongs to: over a control it would leave the window
    // unusable until it is closed, and a help behind the window could not be read. Should every
    // place cover some of it, the one that covers the least of what the user presses, then the
    // least share of each other control (a check box wholly hidden weighs as much as a whole
    // grid, a tenth of a grid as a tenth of a check box).
    const auto overlap = [](const QRect& a, const QRect& b) {
        const QRect both = a.intersected(b);
        return qint64(both.width()) * both.height();
    };
    const auto cost = [&](const QRect& r) {
        qint64 overKept = 0;
        for (const QRect& part : keep)
            overKept += overlap(r, part);
        // In millionths of a control.
        qint64 overControls = 0;
        for (const QRect& part : avoid) {
            if (!part.isEmpty())
                overControls += overlap(r, part) * 1'000'000 / (qint64(part.width()) * part.height());
        }
        return std::tuple(overKept, overControls, overlap(r, asking));
    };
    QRect best;
    std::tuple<qint64, qint64, qint64> bestCost(std::numeric_limits<qint64>::max(), 0, 0);
    const auto leastCovering = [&](const QSize s) {
        // The least covering place has each of its edges on an edge of the screen or against a
        // part kept clear (between two such, the covered share of the window only grows towards
        // its middle); the window's own edges come first, to keep it close to the window.
        QList<int> xs{asking.left(), asking.right() + 1 - s.width(), screen.left(), screen.right() + 1 - s.width()};
        QList<int> ys{asking.top(), asking.bottom() + 1 - s.height(), screen.top(), screen.bottom() + 1 - s.height()};
        for (const QList<QRect>* parts : {&keep, &avoid}) {
            for (const QRect& part : *parts) {
                xs << part.left() - s.width() << part.right() + 1;
                ys << part.top() - s.height() << part.bottom() + 1;
            }
        }
        for (const int x : std::as_const(xs)) {
            for (const int y : std::as_const(ys)) {
                const QRect r = within(x, y, s);
                const auto c = cost(r);
                if (c < bestCost) {
                    best = r;
                    bestCost = c;
                }
            }
        }
    };
    const auto coversSome = [&bestCost] { return std::get<0>(bestCost) != 0 || std::get<1>(bestCost) != 0; };
    leastCovering({least.width(), size.height()});
    leastCovering({size.width(), least.height()});
    // Smaller, it may fit between the controls where neither a column nor a strip does.
    if (coversSome())
        leastCovering(least);
    if (!coversSome())
        return best;
    // Not even that: the largest clear place that still reads, over the window or beside it,
    // however narrow or low, as long as it holds the smallest size (on 1024 x 768 the course card's
    // heading, beside its tab bar, where it covers captions and no control of any tab). Only where
    // no such place is left does the help cover some controls, the least of them.
    const QList<QRect> parts = keep + avoid;
    const QRect clear = largestClearPlace(screen, parts, smallest.boundedTo(least), size, asking);
    return clear.isNull() ? best : clear;
}

void Help::lendTo(QDialog& modal)
{
    QDialog* window = windowStore();
    if (!window || !window->isVisible() || window == &modal || window->parentWidget() == &modal)
        return;
    Loan loan;
    loan.modal = &modal;
    loans().append(loan);
    // The window a message box speaks of, in front until the box comes up.
    QPointer<QWidget> under;
    if (qobject_cast<QMessageBox*>(&modal)) {
        for (QWidget* candidate : {QApplication::activeModalWidget(), QApplication::activeWindow(),
                                   modal.parentWidget() ? modal.parentWidget()->window() : nullptr}) {
            if (candidate && candidate != &modal && candidate != window) {
                under = candidate;
                break;
            }
        }
    }
    // Only Qt's transient parent changes. The window manager learns a window's owner when the
    // window is shown, and the help is not shown anew: it stays where it is, and the modal window,
    // mapped after it, comes up in front of it (moved to the modal window and shown again, the
    // help came up over it and was kept above it as its transient). The loan is made once the
    // modal window is on screen: Qt decides which windows a modal window blocks as it shows it,
    // and a help lent before that would stay counted as blocked by the window in front.
    auto* onShown = new ShowWatcher(&modal, [dialog = QPointer<QDialog>(&modal), under] {
        QDialog* help = windowStore();
        if (!dialog || !dialog->isVisible() || !help || !help->windowHandle() || !dialog->windowHandle())
            return;
        for (Loan& loan : loans()) {
            if (loan.modal != dialog || loan.made)
                continue;
            loan.made = true;
            loan.help = help;
            loan.previous = help->windowHandle()->transientParent();
            help->windowHandle()->setTransientParent(dialog->windowHandle());
            break;
        }
        // Help that the window came up over moves beside it: the user who brings the help forward
        // to read it (it takes input during the window) would otherwise hide the window's buttons
        // under it. Help clear of the window stays where it is. Beside a message box it keeps
        // clear of the window under the box as well: the box names a box of that window, which
        // the user corrects once it is answered.
        placeBeside(*help, *dialog, under.data());
    });
    if (modal.isVisible())
        onShown->fire();
}

void Help::giveBack(QDialog& modal)
{
    auto& list = loans();
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        if (list.at(i).modal != &modal)
            continue;
        const Loan loan = list.takeAt(i);
        // Unless it has moved on meanwhile (asked again from another window, or closed).
        QDialog* window = windowStore();
        if (loan.made && window && window == loan.help && window->windowHandle() && modal.windowHandle()
            && window->windowHandle()->transientParent() == modal.windowHandle()) {
            window->windowHandle()->setTransientParent(loan.previous);
            // Placed beside a smaller window ("Opzioni" over the main window), the help may stand
            // over the buttons of the window in front again, the main window's menu.
            QWidget* front = QApplication::activeModalWidget();
            if (!front || front == &modal || front == window)
                front = window->parentWidget() ? window->parentWidget()->window() : nullptr;
            if (front && front->isVisible() && window->isVisible() && coversKeptClear(*window, *front))
                placeBeside(*window, *front);
        }
        return;
    }
}

void Help::keepClearOf(const QWidget& widget)
{
    QDialog* window = windowStore();
    if (!window || !window->isVisible() || !widget.isVisible() || widget.window() == window)
        return;
    const QMargins margin(KeepClearMargin, KeepClearMargin, KeepClearMargin, KeepClearMargin);
    const QRect part = QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()).marginsAdded(margin);
    if (window->frameGeometry().intersects(part))
        placeBeside(*window, *widget.window(), nullptr, {part});
}

QTextBrowser* Help::browser()
{
    QDialog* window = windowStore();
    return window ? window->findChild<QTextBrowser*>(QStringLiteral("helpBrowser")) : nullptr;
}

void Help::closeWindow()
{
    if (QDialog* window = windowStore())
        window->close();
}

} // namespace platform
