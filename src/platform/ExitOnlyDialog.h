#pragma once

#include <QDialog>
#include <functional>

namespace platform {

// A window without a control box: the window manager's close and the Escape key do nothing, so
// that the window's own exit button is the only way out (accept/reject/done still close it).
// F1 runs the help callback when one is set.
class ExitOnlyDialog : public QDialog {
public:
    explicit ExitOnlyDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    void setHelp(std::function<void()> help);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> m_help;
};

} // namespace platform
