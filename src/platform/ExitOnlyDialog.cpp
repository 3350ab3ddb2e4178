#include "platform/ExitOnlyDialog.h"

#include "platform/TitleBar.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>

namespace platform {

ExitOnlyDialog::ExitOnlyDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, titleOnly(flags))
{
}

Qt::WindowFlags ExitOnlyDialog::titleOnly(Qt::WindowFlags flags)
{
    const Qt::WindowFlags type = (flags & Qt::WindowType_Mask) ? (flags & Qt::WindowType_Mask) : Qt::Dialog;
    if (flags & Qt::FramelessWindowHint)
        return type | Qt::FramelessWindowHint;
    return type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | (flags & Qt::WindowStaysOnTopHint);
}

void ExitOnlyDialog::setResizable(bool resizable)
{
    m_resizable = resizable;
    if (resizable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

bool ExitOnlyDialog::event(QEvent* event)
{
    // The show event comes before the window is mapped: the window manager gets the size with the
    // window. Taken here rather than in showEvent, which windows override.
    if (event->type() == QEvent::Show) {
        const bool fixed = minimumSize() == maximumSize();
        // Wide enough for the title bar (a fixed window too), and tall enough for wrapped
        // captions at that width.
        const int titleWidth = (windowFlags() & Qt::FramelessWindowHint) ? 0 : titleBarWidth(*this);
        QSize wanted = size().expandedTo(QSize(titleWidth, 0));
        if (!fixed && layout() && layout()->hasHeightForWidth())
            wanted.setHeight(qMax(wanted.height(), layout()->totalHeightForWidth(wanted.width())));
        if (fixed || !m_resizable)
            setFixedSize(wanted);
        else if (wanted != size())
            resize(wanted);
    }
    return QDialog::event(event);
}

void ExitOnlyDialog::setHelp(std::function<void()> help)
{
    m_help = std::move(help);
}

void ExitOnlyDialog::setExitButton(QAbstractButton* button)
{
    m_exit = button;
}

bool ExitOnlyDialog::pressExit()
{
    if (!m_exit || !m_exit->isEnabled() || !m_exit->isVisibleTo(this))
        return false;
    m_exit->click();
    return true;
}

void ExitOnlyDialog::closeEvent(QCloseEvent* event)
{
    // The window closes through its button's own steps, if at all. accept/reject/done close it
    // without a close event reaching here: what does is the window manager's close.
    event->ignore();
    pressExit();
}

void ExitOnlyDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (pressExit())
            event->accept();
        else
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

namespace platform {

void ExitOnlyDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // Without the window manager's frame a window drawn over another has no edge of its own.
    if (!(windowFlags() & Qt::FramelessWindowHint))
        return;
    QPainter painter(this);
    QPen edge(frameColor());
    edge.setWidth(3);
    painter.setPen(edge);
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
}

QColor ExitOnlyDialog::frameColor()
{
    return QColor(0, 0, 128);
}

} // namespace platform
