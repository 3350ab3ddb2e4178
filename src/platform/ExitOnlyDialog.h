#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

class QAbstractButton;

namespace platform {

// A window without a control box, whose own buttons are the way out. Once it names its exit or
// cancel button (setExitButton), Escape and the window manager's close (any close event) press
// that button, as a click would: whatever the button does then (a question, a check, nothing
// while it is disabled or hidden) is what they do. Without one they do nothing. accept, reject
// and done close the window as always. F1 runs the help callback when one is set.
//
// Its hints say so to the window manager: a title bar without close, minimise or maximise boxes
// (whatever flags the caller passes; a frameless window stays frameless), and the size the window
// takes at its first showing fixed, so that nothing stretches a layout made for that size. A
// window whose layout is meant to grow calls setResizable(true). A frameless one (a prompt drawn
// over another window) draws its own edge.
class ExitOnlyDialog : public QDialog {
public:
    explicit ExitOnlyDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    void setHelp(std::function<void()> help);
    void setExitButton(QAbstractButton* button);
    void setResizable(bool resizable);

    // The flags such a window gets from the ones asked for.
    static Qt::WindowFlags titleOnly(Qt::WindowFlags flags);
    // The edge that a frameless one draws around itself.
    static QColor frameColor();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // Presses the exit button when there is one and it is enabled and shown; false otherwise.
    bool pressExit();

private:
    std::function<void()> m_help;
    QPointer<QAbstractButton> m_exit;
    bool m_resizable = false;
};

} // namespace platform
