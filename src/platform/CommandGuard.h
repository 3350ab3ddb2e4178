#pragma once

#include <QObject>

#include <functional>

class QAbstractButton;

namespace platform {

// The commands of one window's toolbar run one at a time. A command's handler may yield to the
// event loop (to draw the busy cursor, to wait), and the clicks and keys that the user queued
// meanwhile would start the same command, or another one, inside it: a double click on a button
// would run its command twice. While any command of the guard runs, the user's mouse and key
// input to its buttons is dropped, and so are Escape and the window manager's close on their
// window, which press its exit button. A click made by the program (QAbstractButton::click) still
// runs its command, so a command may start another one on purpose.
class CommandGuard : public QObject {
public:
    explicit CommandGuard(QObject* parent);

    // Runs handler on every click of button, under the guard.
    void add(QAbstractButton* button, std::function<void()> handler);

    template <typename Receiver>
    void add(QAbstractButton* button, Receiver* receiver, void (Receiver::*handler)())
    {
        add(button, [receiver, handler] { (receiver->*handler)(); });
    }

    // A control whose command starts on a signal of its own (an option button's toggled): the
    // user's input to it is dropped while a command runs, and its command runs through run().
    void watch(QAbstractButton* control);
    // Runs handler as a command of the guard.
    void run(const std::function<void()>& handler);

    // Whether a command of the guard is running.
    bool running() const { return m_running > 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_running = 0;
};

} // namespace platform
