#pragma once

#include <QDialog>
#include <functional>

namespace platform {

// A window without a control box: the window manager's close and the Escape key do nothing, so
// that the window's own exit button is the only way out (accept/reject/done still close it).
// F1 runs the help callback when one is set.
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

private:
    std::function<void()> m_help;
    bool m_resizable = false;
};

} // namespace platform
