#include "platform/Help.h"

#include "platform/Cp1252.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTimer>
#include <functional>
#include <utility>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace platform {

namespace {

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
        window->resize(720, 560);
        QObject::connect(browser, &QTextBrowser::sourceChanged, window, [w = window.data(), browser] {
            w->setWindowTitle(browser->documentTitle());
        });
    } else if (owner && window->parentWidget() != owner && !lentTo(*window, *owner)) {
        // Moved to the window now asking, keeping its place and size.
        moveTo(*window, owner);
    }
    return window->findChild<QTextBrowser*>(QStringLiteral("helpBrowser"));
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
    QTextBrowser* browser = ensureWindow(parent);
    QDialog* window = windowStore();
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

void Help::lendTo(QDialog& modal)
{
    QDialog* window = windowStore();
    if (!window || !window->isVisible() || window == &modal || window->parentWidget() == &modal)
        return;
    Loan loan;
    loan.modal = &modal;
    loans().append(loan);
    // Only Qt's transient parent changes. The window manager learns a window's owner when the
    // window is shown, and the help is not shown anew: it stays where it is, and the modal window,
    // mapped after it, comes up in front of it (moved to the modal window and shown again, the
    // help came up over it and was kept above it as its transient). The loan is made once the
    // modal window is on screen: Qt decides which windows a modal window blocks as it shows it,
    // and a help lent before that would stay counted as blocked by the window in front.
    auto* onShown = new ShowWatcher(&modal, [dialog = QPointer<QDialog>(&modal)] {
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
            && window->windowHandle()->transientParent() == modal.windowHandle())
            window->windowHandle()->setTransientParent(loan.previous);
        return;
    }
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
