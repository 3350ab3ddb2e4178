#include "platform/ExitOnlyDialog.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace platform {

ExitOnlyDialog::ExitOnlyDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
}

void ExitOnlyDialog::setHelp(std::function<void()> help)
{
    m_help = std::move(help);
}

void ExitOnlyDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

void ExitOnlyDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    if (event->key() == Qt::Key_F1 && m_help) {
        m_help();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace platform
