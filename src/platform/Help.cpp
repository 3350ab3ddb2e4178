#include "platform/Help.h"

#include "platform/Captions.h"
#include "platform/Controls.h"
#include "platform/Cp1252.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFontMetrics>
#include <QFile>
#include <QLayout>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <utility>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <tuple>

namespace platform {

namespace {

// The help's size when it opens, and the least it is narrowed or lowered to so as to fit beside the
// window that asked for it, or over it: narrower or lower, the pages wrap too much, or show too
// little of themselves at a time, to be read. A column of some thirty characters beside a large
// window (the site editor's 290 pixels on 1280 x 900), or a strip of a dozen lines of the pages'
// text above or below it, still reads, where over it the help would hide its buttons. With less
// room than that beside the window, the help takes that size over it, to cover the least; where
// every such place over the window covers some of its controls (the course card, 880 x 720, on
// 1024 x 768), clear of those of the page shown.
constexpr QSize HelpSize(720, 560);
constexpr QSize MinimumHelpSize(260, 150);
constexpr int ReadableLines = 12;
constexpr int LeastCharacters = 30;
// Where no place of that width is free of the controls of the page shown (the course card's first
// page on 1024 x 768, whose boxes leave only the column of their captions), a column of some
// twenty characters still reads, a few words a line.
constexpr int FewestCharacters = 20;
// Narrower than the least size beside a window, a column of twenty characters wraps every few
// words and breaks headings inside their words (the main window's on 1024 x 768): a strip a dozen
// words wide, showing a few lines of them at a time, reads better, over the captions of the
// window that asked for it (the main window's heading) rather than as such a column.
constexpr int StripCharacters = 72;
constexpr int StripLines = 6;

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

// What the help showed for each window it belonged to before the one it belongs to now, the
// latest last: the window, its page as the user left it, and where the help stood beside it.
struct Earlier {
    QPointer<QWidget> window;
    QUrl page;
    QString notice;   // the page's text where no page could be read (showNotice)
    QString title;
    int scrolled = 0;
    QRect geometry;
};
QList<Earlier>& earlierStore()
{
    static QList<Earlier> list;
    return list;
}

// The window the help was last placed beside, whose change of page may move it.
QPointer<const QWidget>& besideStore()
{
    static QPointer<const QWidget> window;
    return window;
}

// Where the help was last put smaller than it reads at ease (a column beside the course card, a
// strip over the main window's heading on 1024 x 768): the place of its frame, and its size inside
// the frame, which the window manager keeps; empty once it was given a readable size.
struct Narrowed {
    QPoint frameAt;
    QSize size;
};
Narrowed& narrowedStore()
{
    static Narrowed narrowed;
    return narrowed;
}

void goBackOrClose(QDialog& help, const QWidget& gone);
void followPage(QDialog& help, const QWidget& window);

// The modal windows the help window is lent to, innermost last. A loan is made once its window is
// on screen; it keeps the help window it was made for and the window that Qt counted that help
// window as belonging to before.
struct Loan {
    QPointer<QDialog> modal;
    bool made = false;
    QPointer<QDialog> help;
    QPointer<QWindow> previous;
    // The help as it was lent, and where it stood then, before the window it is lent to moved it,
    // and where that window put it.
    QPointer<QDialog> lent;
    QRect before;
    QRect placed;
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
// open, it would stand beside the next window with the page of the one that is gone. Asked
// earlier from a window still open, it goes back to that one instead, at its page. Over a window
// with pages (a tab widget) it keeps clear of the controls of the page shown: once another page
// is shown, help over one of its controls moves.
class FollowsItsWindow : public QObject {
public:
    explicit FollowsItsWindow(QDialog* help) : QObject(help), m_help(help) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_help->isVisible() || !watched->isWidgetType() || event->spontaneous())
            return false;
        if (event->type() == QEvent::Hide && watched == m_help->parentWidget())
            goBackOrClose(*m_help, *m_help->parentWidget());
        const auto* page = static_cast<QWidget*>(watched);
        const QWidget* beside = besideStore();
        if (event->type() == QEvent::Show && beside && qobject_cast<const QStackedWidget*>(page->parentWidget())
            && page->window() == beside) {
            // Once the page is laid out.
            QTimer::singleShot(0, m_help, [help = m_help, window = QPointer<const QWidget>(beside)] {
                if (window && window == besideStore())
                    followPage(*help, *window);
            });
        }
        return false;
    }

private:
    QDialog* m_help;
};

// Moves the help to owner, keeping its place and size. Lent to a modal window over owner (in
// front: the window manager learns it as the help is shown), it stays usable during that window.
void moveTo(QDialog& window, QWidget* owner, QWidget* lentTo = nullptr)
{
    const QRect geometry = window.geometry();
    const bool visible = window.isVisible();
    window.setParent(owner, window.windowFlags());
    window.setGeometry(geometry);
    if (lentTo && lentTo->windowHandle()) {
        window.winId();   // its native window, made now so that it is lent before it is shown
        window.windowHandle()->setTransientParent(lentTo->windowHandle());
    }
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
    if (!owner || owner == help) {
        owner = parent ? parent->window() : QApplication::activeWindow();
        // A window opened over the caller's that is not modal (the backup window, which keeps the
        // main window disabled instead), active as the user asks: the help is that window's, and
        // goes back once it closes.
        QWidget* active = QApplication::activeWindow();
        if (parent && active && active != help && active != owner && active->parentWidget()
            && active->parentWidget()->window() == owner)
            owner = active;
    }
    if (owner == help)
        owner = nullptr;
    return owner;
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
        qApp->installEventFilter(new FollowsItsWindow(window));
        QObject::connect(window, &QObject::destroyed, [] { earlierStore().clear(); });
    } else if (owner && window->parentWidget() != owner) {
        // Asked from another window (also one it is lent to): it belongs to that one now, and
        // closes with it, to go back to the window it belonged to, as the user left it there.
        auto* browser = window->findChild<QTextBrowser*>(QStringLiteral("helpBrowser"));
        QList<Earlier>& earlier = earlierStore();
        earlier.removeIf([owner](const Earlier& e) { return !e.window || e.window == owner; });
        // Where it stood beside that window: before the first window it was lent to since moved it.
        QRect geometry = window->geometry();
        for (const Loan& loan : std::as_const(loans())) {
            if (loan.lent == window) {
                geometry = loan.before;
                break;
            }
        }
        if (QWidget* previous = window->parentWidget(); previous && previous->isVisible() && window->isVisible())
            earlier.append({previous, browser->source(), browser->source().isEmpty() ? browser->toHtml() : QString(),
                            window->windowTitle(), browser->verticalScrollBar()->value(), geometry});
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
Help::KeptClear keptClearAt(const QWidget& window, const QMargins& frame, const QPoint& origin, Help::Pages pages)
{
    Help::KeptClear parts = Help::keptClear(window, frame, pages);
    for (QList<QRect>* list : {&parts.pressed, &parts.controls, &parts.captions}) {
        for (QRect& part : *list)
            part.translate(origin);
    }
    return parts;
}

Help::KeptClear keptClearOnScreen(const QWidget& window, const QMargins& frame, Help::Pages pages = Help::Pages::Every)
{
    return keptClearAt(window, frame, window.mapToGlobal(QPoint(0, 0)), pages);
}

bool coversKeptClear(const QWidget& help, const QWidget& window, Help::Pages pages = Help::Pages::Every)
{
    const QRect place = help.frameGeometry();
    const Help::KeptClear parts = keptClearOnScreen(window, frameMargins(window), pages);
    const auto covered = [&place](const QRect& part) { return part.intersects(place); };
    return std::any_of(parts.pressed.cbegin(), parts.pressed.cend(), covered)
           || std::any_of(parts.controls.cbegin(), parts.controls.cend(), covered);
}

// A size in which the help reads: some characters a line by some lines of its pages' text (a
// dozen unless given), with the browser's frame and margins and its scroll bar. Without a help
// window, as a new one would read.
QSize readableSize(const QDialog* help, int characters, int lines = ReadableLines)
{
    const QTextBrowser* browser = help ? help->findChild<QTextBrowser*>(QStringLiteral("helpBrowser")) : nullptr;
    std::unique_ptr<QTextBrowser> own;
    if (!browser) {
        own = std::make_unique<QTextBrowser>();
        browser = own.get();
    }
    const QFontMetrics fm(browser->document()->defaultFont());
    const int margins = 2 * int(browser->document()->documentMargin()) + 2 * browser->frameWidth();
    const int scrollBar = browser->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, browser);
    return {characters * fm.averageCharWidth() + margins + scrollBar, lines * fm.lineSpacing() + margins};
}

// Where the help goes beside asking, whose frame around stands on screen with its inside at
// origin: the help's frame, framed with helpFrame. asked: asking is the window the help was asked
// from; otherwise it came up over the help (a window or a box the help is lent to).
QRect placeOver(const QWidget& asking, const QRect& around, const QMargins& askingFrame, const QPoint& origin,
                const QMargins& helpFrame, const QRect& screen, const QDialog* help, const QList<QRect>& alsoPressed = {},
                const QList<QRect>& underParts = {}, bool asked = true)
{
    const QSize extra(helpFrame.left() + helpFrame.right(), helpFrame.top() + helpFrame.bottom());
    const Help::KeptClear keep = keptClearAt(asking, askingFrame, origin, Help::Pages::Every);
    const Help::KeptClear shown = keptClearAt(asking, askingFrame, origin, Help::Pages::Shown);
    const QSize least = MinimumHelpSize.expandedTo(readableSize(help, LeastCharacters)) + extra;
    const QSize smallest = readableSize(help, FewestCharacters).expandedTo({0, least.height() - extra.height()}) + extra;
    const QSize strip = readableSize(help, StripCharacters, StripLines) + extra;
    const QSize preferred = (help ? help->size() : HelpSize).expandedTo(HelpSize) + extra;
    const QList<QRect> pressed = keep.pressed + alsoPressed;
    // A window that did not ask for the help keeps its captions clear as it keeps its controls: the
    // user reads them to work there, and did not turn to the help. Where no readable place is
    // clear of both, the help keeps clear of the controls of the page shown, as for a request.
    if (!asked) {
        // Kept clear as a control is, by a few pixels (the window manager may frame the help
        // otherwise than worked out).
        const auto clearBy = [](QList<QRect> parts) {
            for (QRect& part : parts)
                part = part.marginsAdded(QMargins(KeepClearMargin, KeepClearMargin, KeepClearMargin, KeepClearMargin));
            return parts;
        };
        const QList<QRect> shownParts = shown.controls + clearBy(shown.captions);
        const QRect place = Help::placement(screen, around, pressed, preferred, least, smallest,
                                            keep.controls + clearBy(keep.captions), underParts, &shownParts, {}, strip);
        const auto covered = [&place](const QRect& part) { return part.intersects(place); };
        if (std::none_of(pressed.cbegin(), pressed.cend(), covered)
            && std::none_of(shownParts.cbegin(), shownParts.cend(), covered))
            return place;
    }
    return Help::placement(screen, around, pressed, preferred, least, smallest, keep.controls, underParts,
                           &shown.controls, shown.captions, strip);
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
    // Under a message box, the window it speaks of, whose box (and the caption that names it) the
    // user corrects once the message is answered.
    QList<QRect> underParts;
    if (under && under->isVisible() && under != &asking) {
        const Help::KeptClear parts = keptClearOnScreen(*under, frameMargins(*under));
        underParts = parts.pressed + parts.controls + parts.captions;
    }
    // Asked from this window (it belongs to it), or lent to it as it came up over the help.
    const bool asked = help.parentWidget() && help.parentWidget()->window() == &asking;
    const QRect now = help.frameGeometry();
    const auto coversUnder = [&now](const QRect& part) { return part.intersects(now); };
    // A help that stays where the program narrowed it (not resized or moved by the user since; the
    // window manager's frame may shift it by a few pixels) is placed again: beside the next window
    // there may be room for more.
    const Narrowed& narrowed = narrowedStore();
    const bool leftNarrowed = !narrowed.size.isEmpty() && help.size() == narrowed.size
        && (now.topLeft() - narrowed.frameAt).manhattanLength() <= 2 * KeepClearMargin;
    if (help.isVisible() && !leftNarrowed && !now.intersects(around)
        && std::none_of(underParts.cbegin(), underParts.cend(), coversUnder))
        return;
    const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
    // A help narrowed to fit beside one window takes its full size again beside the next one.
    const QRect place = placeOver(asking, around, askingFrame, asking.mapToGlobal(QPoint(0, 0)), frame,
                                  screen->availableGeometry(), &help, alsoPressed, underParts, asked);
    help.resize(place.size() - extra);
    // For a window the position is that of its frame.
    help.move(place.topLeft());
    besideStore() = &asking;
    const QSize atEase = MinimumHelpSize.expandedTo(readableSize(&help, LeastCharacters)) + extra;
    narrowedStore() = place.width() < atEase.width() || place.height() < atEase.height()
                          ? Narrowed{place.topLeft(), help.size()}
                          : Narrowed{};
}

// Back to the window the help belonged to before the one that has closed, at the page and the
// place it had there, if that window is still open; else the help closes.
void goBackOrClose(QDialog& help, const QWidget& gone)
{
    QList<Earlier>& earlier = earlierStore();
    while (!earlier.isEmpty()) {
        const Earlier back = earlier.takeLast();
        if (!back.window || back.window == &gone || !back.window->isVisible())
            continue;
        // Lent to the modal windows still over that window (the one that closed was opened over
        // them): in front of the innermost, as its loan made it, and placed beside it.
        QDialog* lentTo = nullptr;
        for (qsizetype i = loans().size() - 1; i >= 0 && !lentTo; --i) {
            const Loan& loan = loans().at(i);
            if (loan.made && loan.help == &help && loan.modal && loan.modal != &gone && loan.modal->isVisible())
                lentTo = loan.modal;
        }
        moveTo(help, back.window, lentTo);
        auto* browser = help.findChild<QTextBrowser*>(QStringLiteral("helpBrowser"));
        if (back.page.isEmpty())
            browser->setHtml(back.notice);
        else if (browser->source() != back.page)
            browser->setSource(back.page);
        help.setWindowTitle(back.title);
        help.setGeometry(back.geometry);
        // Once the page is laid out.
        QTimer::singleShot(0, browser, [browser, scrolled = back.scrolled] {
            browser->verticalScrollBar()->setValue(scrolled);
        });
        const QWidget& front = lentTo ? static_cast<const QWidget&>(*lentTo) : *back.window;
        besideStore() = &front;
        if (coversKeptClear(help, front, Help::Pages::Shown))
            placeBeside(help, front);
        return;
    }
    help.close();
}

void followPage(QDialog& help, const QWidget& window)
{
    if (window.isVisible() && coversKeptClear(help, window, Help::Pages::Shown))
        placeBeside(help, window);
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
    markPressed(widget);
}

QRect Help::placeFor(const QWidget& window, const QRect& frameOnScreen, const QMargins& frame, const QRect& screen,
                     bool asked)
{
    const QPoint origin = frameOnScreen.topLeft() + QPoint(frame.left(), frame.top());
    return placeOver(window, frameOnScreen, frame, origin, frame, screen, windowStore(), {}, {}, asked);
}

QSize Help::readableSize()
{
    const QSize least = MinimumHelpSize.expandedTo(platform::readableSize(windowStore(), LeastCharacters));
    return platform::readableSize(windowStore(), FewestCharacters).expandedTo({0, least.height()});
}

QSize Help::readableStrip()
{
    return platform::readableSize(windowStore(), StripCharacters, StripLines);
}

namespace {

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
        if (stack->window() != &window || !shownWithWindow(*stack, window))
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

} // namespace

Help::KeptClear Help::keptClear(const QWidget& window, const QMargins& frame, Pages pages)
{
    // The windows hold their buttons in a row at the bottom, in a column on the left (the sending
    // window), under a picture at the top (the operators' web page), beside fields (section 1's
    // municipality, the course card's "?"), and the main window its whole menu, captions included:
    // no edge of a window is free of them in general, so every one counts wherever it stands.
    // The same holds for every other control: a check box, a list or a text under the help is one
    // the user cannot reach while it is open.
    // The help stays where it is while the user goes from tab to tab: the controls of every tab
    // count, each where it stands once its tab is chosen (with Pages::Shown, those of the tab
    // shown alone, for a help that cannot keep clear of them all).
    if (pages == Pages::Every)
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
        if (w->window() != &window || !(pages == Pages::Every ? shownWithWindow(*w, window) : w->isVisible()))
            continue;
        const ControlKind control = controlKind(*w);
        if (control == ControlKind::None) {
            QRect caption;
            if (const auto* label = qobject_cast<const QLabel*>(w))
                caption = labelContents(*label);
            else if (const auto* frame = qobject_cast<const QGroupBox*>(w); frame && !frame->title().isEmpty())
                caption = groupBoxTitle(*frame);
            if (!caption.isEmpty())
                parts.captions.append(caption.translated(w->mapTo(&window, QPoint(0, 0))));
            continue;
        }
        inControls.insert(w);
        (control == ControlKind::Pressed ? parts.pressed : parts.controls)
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
                      const QList<QRect>& under, const QList<QRect>* shownAsked, const QList<QRect>& captions,
                      const QSize& strip)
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
    std::optional<QList<QRect>> shown;
    if (shownAsked)
        shown = *shownAsked + under;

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
    // In millionths of a control.
    const auto share = [&overlap](const QRect& r, const QList<QRect>& controls) {
        qint64 over = 0;
        for (const QRect& part : controls) {
            if (!part.isEmpty())
                over += overlap(r, part) * 1'000'000 / (qint64(part.width()) * part.height());
        }
        return over;
    };
    const auto sum = [&overlap](const QRect& r, const QList<QRect>& parts) {
        qint64 over = 0;
        for (const QRect& part : parts)
            over += overlap(r, part);
        return over;
    };
    using Cost = std::tuple<qint64, qint64, qint64, qint64, qint64>;
    // The place of the least cost over the window, kept clear of what the user presses and of
    // controls; then of the captions; the controls of every page count after those, as the least
    // of them covered.
    const auto search = [&](const QList<QRect>& controls) {
        const auto cost = [&](const QRect& r) {
            return Cost(sum(r, keep), share(r, controls), sum(r, captions), share(r, avoid), overlap(r, asking));
        };
        QRect best;
        Cost bestCost(std::numeric_limits<qint64>::max(), 0, 0, 0, 0);
        const auto leastCovering = [&](const QSize s) {
            // The least covering place has each of its edges on an edge of the screen or against a
            // part kept clear (between two such, the covered share of the window only grows towards
            // its middle); the window's own edges come first, to keep it close to the window.
            QList<int> xs{asking.left(), asking.right() + 1 - s.width(), screen.left(), screen.right() + 1 - s.width()};
            QList<int> ys{asking.top(), asking.bottom() + 1 - s.height(), screen.top(), screen.bottom() + 1 - s.height()};
            for (const QList<QRect>* parts : {&std::as_const(keep), &controls, &captions}) {
                for (const QRect& part : *parts) {
                    xs << part.left() - s.width() << part.right() + 1;
                    ys << part.top() - s.height() << part.bottom() + 1;
                }
            }
            for (const int x : std::as_const(xs)) {
                for (const int y : std::as_const(ys)) {
                    const QRect r = within(x, y, s);
                    const Cost c = cost(r);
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
            return std::pair(best, true);
        // Not even that: the largest clear place that still reads, over the window or beside it:
        // a strip a dozen words wide, clear of the captions too where there is one, else over
        // captions only; else however narrow or low, as long as it holds the smallest size.
        QRect clear;
        if (!strip.isEmpty()) {
            const QSize wide = strip.boundedTo(size);
            clear = largestClearPlace(screen, keep + controls + captions, wide, size, asking);
            if (clear.isNull())
                clear = largestClearPlace(screen, keep + controls, wide, size, asking);
        }
        const QSize fewest = smallest.boundedTo(least);
        if (clear.isNull())
            clear = largestClearPlace(screen, keep + controls + captions, fewest, size, asking);
        if (clear.isNull())
            clear = largestClearPlace(screen, keep + controls, fewest, size, asking);
        return clear.isNull() ? std::pair(best, false) : std::pair(clear, true);
    };
    const auto [place, clear] = search(avoid);
    if (clear || !shown)
        return place;
    // A window whose pages hold controls all over it (the course card on 1024 x 768): clear of the
    // controls of the page shown, where it covers the least of the other pages'; the help moves
    // once another page is shown under it (Help's watch of the pages). Over the controls of the
    // page the user works on, the help would leave them unusable while it is open: where it
    // cannot keep clear of them all, it covers the least of them.
    return search(*shown).first;
}

void Help::lendTo(QDialog& modal)
{
    QDialog* window = windowStore();
    if (!window || !window->isVisible() || window == &modal || window->parentWidget() == &modal)
        return;
    Loan loan;
    loan.modal = &modal;
    loan.lent = window;
    loan.before = window->geometry();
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
        for (Loan& loan : loans()) {
            if (loan.modal == dialog && loan.lent == help)
                loan.placed = help->geometry();
        }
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
            // Moved beside the window for the loan, and not moved since by the user: back where it
            // stood, at the size it had (narrowed beside a window, it would stay a narrow strip).
            if (loan.lent == window && loan.placed.isValid() && window->geometry() == loan.placed)
                window->setGeometry(loan.before);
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
