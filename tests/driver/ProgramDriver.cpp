// A driver that Qt loads into the real QUORVA executable as a generic plugin
// (QT_QPA_GENERIC_PLUGINS=quorvadriver, QT_PLUGIN_PATH=<build>/plugins), so that a test can run the
// program as it ships, on the offscreen platform, and act on its windows the way a user would.
//
// QUORVA_DRIVER names a script, one step per line ("#" starts a comment):
//
//     <window>|<action>[|<argument>]
//
// <window> is a part of a visible window's title, or "#name" for its objectName. The driver waits
// for such a window (the active modal one first), then acts on it:
//     click|<button>   a button by objectName or by text (without "&"); for a message box also by
//                      its standard button (Yes, No, Ok, Cancel, Retry, Abort, Ignore)
//     close            the window manager's close
//     key|<keys>       keys to the window's focus widget (QKeySequence text: "F1", "Return")
//     text|<words>     the window shows these words (a message box's text or a label): a check
//     wait             only waits for the window
//     mapped|<name>    a library whose file name contains <name> is mapped into the process (a check)
//     unmapped|<name>  none is
//     throw|<number>|<description>   an Errore that no command traps, thrown from an event that the
//                      window's event loop delivers (an empty number: an exception of another kind)
// Each step waits at most QUORVA_DRIVER_TIMEOUT seconds (default 20). As the last step starts it
// writes "driver: done" on standard error; a step that times out writes what was on screen and
// ends the process with status 97, so that a test never hangs on a window it did not expect.

#include "platform/Errore.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QHash>
#include <QApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>

namespace {

struct Step {
    QString window;
    QString action;
    QString argument;
    QString line;
};

QString plain(QString text)
{
    text.remove(QLatin1Char('&'));
    return text.simplified();
}

bool matches(const QWidget* w, const QString& selector)
{
    if (selector.startsWith(QLatin1Char('#')))
        return w->objectName() == selector.mid(1);
    return w->windowTitle().contains(selector, Qt::CaseInsensitive);
}

QWidget* findWindow(const QString& selector)
{
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible() && matches(modal, selector))
        return modal;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->isWindow() && matches(w, selector))
            return w;
    }
    return nullptr;
}

QString onScreen()
{
    QStringList list;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        QString item = QStringLiteral("[%1 \"%2\"]").arg(w->objectName(), w->windowTitle().trimmed());
        if (auto* box = qobject_cast<QMessageBox*>(w))
            item += QStringLiteral(" \"") + box->text().left(120) + QLatin1Char('"');
        list << item;
    }
    return list.join(QStringLiteral(", "));
}

QAbstractButton* findButton(QWidget* window, const QString& name)
{
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        static const QHash<QString, QMessageBox::StandardButton> standard = {
            {QStringLiteral("Yes"), QMessageBox::Yes},     {QStringLiteral("No"), QMessageBox::No},
            {QStringLiteral("Ok"), QMessageBox::Ok},       {QStringLiteral("Cancel"), QMessageBox::Cancel},
            {QStringLiteral("Retry"), QMessageBox::Retry}, {QStringLiteral("Abort"), QMessageBox::Abort},
            {QStringLiteral("Ignore"), QMessageBox::Ignore}};
        if (standard.contains(name)) {
            if (QAbstractButton* b = box->button(standard.value(name)))
                return b;
        }
    }
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (b->objectName() == name || plain(b->text()) == plain(name))
            return b;
    }
    return nullptr;
}

// Whether a file mapped into this process has a name containing the text.
bool mapped(const QString& name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return QString::fromLocal8Bit(maps.readAll()).contains(name);
}

bool showsText(QWidget* window, const QString& words)
{
    if (auto* box = qobject_cast<QMessageBox*>(window); box && plain(box->text()).contains(plain(words)))
        return true;
    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (l->isVisible() && plain(l->text()).contains(plain(words)))
            return true;
    }
    return false;
}

[[noreturn]] void fail(int index, const Step& step, const QString& why)
{
    std::fprintf(stderr, "driver: step %d (%s): %s; on screen: %s\n", index + 1, qPrintable(step.line),
                 qPrintable(why), qPrintable(onScreen()));
    std::fflush(stderr);
    std::_Exit(97);
}

class Driver : public QObject {
public:
    Driver(QList<Step> steps, int timeoutMs) : m_steps(std::move(steps)), m_timeoutMs(timeoutMs)
    {
        // A poll: the program may be inside any of its event loops (a modal window's, a wait's).
        m_poll.setInterval(50);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] { tick(); });
        m_poll.start();
        m_since.start();
    }

private:
    void tick()
    {
        if (m_busy)
            return;
        if (m_next >= m_steps.size())
            return;
        const Step& step = m_steps.at(m_next);
        QWidget* window = findWindow(step.window);
        if (!window) {
            if (m_since.elapsed() > m_timeoutMs)
                fail(m_next, step, QStringLiteral("window not shown"));
            return;
        }
        const int index = m_next;
        if (step.action == QLatin1String("wait")) {
            advance();
        } else if (step.action == QLatin1String("text")) {
            if (!showsText(window, step.argument)) {
                if (m_since.elapsed() > m_timeoutMs)
                    fail(index, step, QStringLiteral("text not shown"));
                return;
            }
            advance();
        } else if (step.action == QLatin1String("mapped") || step.action == QLatin1String("unmapped")) {
            if (mapped(step.argument) != (step.action == QLatin1String("mapped")))
                fail(index, step, QStringLiteral("wrongly mapped or not"));
            advance();
        } else if (step.action == QLatin1String("click")) {
            QAbstractButton* button = findButton(window, step.argument);
            if (!button || !button->isVisible() || !button->isEnabled()) {
                if (m_since.elapsed() > m_timeoutMs)
                    fail(index, step, QStringLiteral("no visible, enabled button"));
                return;
            }
            act([button = QPointer<QAbstractButton>(button)] {
                if (button)
                    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            });
        } else if (step.action == QLatin1String("close")) {
            // As the window manager closes it: through the window, not the widget's own close().
            act([window = QPointer<QWidget>(window)] {
                if (!window)
                    return;
                if (QWindow* handle = window->windowHandle())
                    handle->close();
                else
                    window->close();
            });
        } else if (step.action == QLatin1String("key")) {
            const QKeySequence keys(step.argument);
            act([window = QPointer<QWidget>(window), keys] {
                if (!window)
                    return;
                QWidget* target = window->focusWidget() ? window->focusWidget() : window.data();
                for (int i = 0; i < keys.count(); ++i)
                    QTest::keyClick(target, keys[i].key(), keys[i].keyboardModifiers());
            });
        } else if (step.action == QLatin1String("throw")) {
            const QString number = step.argument.section(QLatin1Char('|'), 0, 0);
            const QString description = step.argument.section(QLatin1Char('|'), 1);
            act([number, description] {
                if (number.isEmpty())
                    throw std::runtime_error(description.toStdString());
                throw Errore(number.toLongLong(), description);
            });
        } else {
            fail(index, step, QStringLiteral("unknown action"));
        }
    }

    // The action runs from a timer of its own: it may open a modal window whose loop runs until a
    // later step closes it, and the poll must go on meanwhile.
    void act(std::function<void()> action)
    {
        advance();
        m_busy = true;
        QTimer::singleShot(0, this, [this, action = std::move(action)] {
            m_busy = false;
            action();
        });
    }

    // Reported as the last step starts: it is often the one that ends the program.
    void advance()
    {
        ++m_next;
        m_since.restart();
        if (m_next == m_steps.size()) {
            std::fprintf(stderr, "driver: done\n");
            std::fflush(stderr);
        }
    }

    QList<Step> m_steps;
    int m_timeoutMs;
    qsizetype m_next = 0;
    bool m_busy = false;
    QTimer m_poll;
    QElapsedTimer m_since;
};

QList<Step> readScript(const QString& path)
{
    QList<Step> steps;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "driver: cannot read %s\n", qPrintable(path));
        std::_Exit(97);
    }
    for (const QString& raw : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || (line.startsWith(QLatin1Char('#')) && !line.contains(QLatin1Char('|'))))
            continue;
        const QStringList parts = line.split(QLatin1Char('|'));
        Step s;
        s.line = line;
        s.window = parts.value(0).trimmed();
        s.action = parts.value(1).trimmed();
        s.argument = parts.mid(2).join(QLatin1Char('|')).trimmed();
        steps.append(s);
    }
    return steps;
}

} // namespace

class ProgramDriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "ProgramDriver.json")
public:
    QObject* create(const QString& key, const QString&) override
    {
        if (key.compare(QLatin1String("quorvadriver"), Qt::CaseInsensitive) != 0)
            return nullptr;
        const QString script = qEnvironmentVariable("QUORVA_DRIVER");
        if (script.isEmpty())
            return nullptr;
        bool ok = false;
        int seconds = qEnvironmentVariable("QUORVA_DRIVER_TIMEOUT").toInt(&ok);
        if (!ok || seconds <= 0)
            seconds = 20;
        return new Driver(readScript(script), seconds * 1000);
    }
};

#include "ProgramDriver.moc"
