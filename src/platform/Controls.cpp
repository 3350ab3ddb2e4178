#include "platform/Controls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextEdit>
#include <QVariant>

#include <algorithm>

namespace platform {

namespace {

constexpr char PressedProperty[] = "quorvaPressed";

} // namespace

ControlKind controlKind(const QWidget& w)
{
    if ((qobject_cast<const QAbstractButton*>(&w) && !qobject_cast<const QCheckBox*>(&w)
         && !qobject_cast<const QRadioButton*>(&w))
        || qobject_cast<const QTabBar*>(&w) || w.property(PressedProperty).toBool())
        return ControlKind::Pressed;
    // Whole, where the widget that takes the focus is only a part of them (the box of a list or a
    // spin box beside its arrows, a calendar's grid).
    if (qobject_cast<const QAbstractButton*>(&w) || qobject_cast<const QComboBox*>(&w)
        || qobject_cast<const QAbstractSpinBox*>(&w) || qobject_cast<const QLineEdit*>(&w)
        || qobject_cast<const QAbstractItemView*>(&w) || qobject_cast<const QTextEdit*>(&w)
        || qobject_cast<const QPlainTextEdit*>(&w) || qobject_cast<const QAbstractSlider*>(&w)
        || qobject_cast<const QCalendarWidget*>(&w) || qobject_cast<const QProgressBar*>(&w))
        return ControlKind::Other;
    if (w.focusPolicy() == Qt::NoFocus)
        return ControlKind::None;
    const QList<QWidget*> inside = w.findChildren<QWidget*>();
    const bool holdsControls = std::any_of(inside.cbegin(), inside.cend(), [&w](const QWidget* c) {
        return c->window() == w.window() && c->focusPolicy() != Qt::NoFocus;
    });
    return holdsControls ? ControlKind::None : ControlKind::Other;
}

bool shownWithWindow(const QWidget& widget, const QWidget& window)
{
    for (const QWidget* w = &widget; w != &window; w = w->parentWidget()) {
        if (!w || w->isWindow())
            return false;
        // A page of a stack is hidden for as long as another page of it is shown.
        const auto* stack = qobject_cast<const QStackedWidget*>(w->parentWidget());
        if (w->isHidden() && !(stack && stack->indexOf(const_cast<QWidget*>(w)) >= 0))
            return false;
    }
    return true;
}

void markPressed(QWidget& widget)
{
    widget.setProperty(PressedProperty, true);
}

} // namespace platform
