/*
 * Turns what a window shows into plain lines of text, so that two windows can be compared as
 * lists.
 */
#include "support/WindowBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

QStringList boxesOf(const QWidget& window)
{
    QStringList boxes;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        // Without a name a line could not be matched between two windows.
        if (w->objectName().isEmpty())
            continue;
        QString text;
        if (const auto* e = qobject_cast<const QLineEdit*>(w))
            text = e->text();
        else if (const auto* t = qobject_cast<const QPlainTextEdit*>(w))
            text = t->toPlainText();
        else if (const auto* l = qobject_cast<const QComboBox*>(w))
            text = l->currentText();
        else if (const auto* c = qobject_cast<const QCheckBox*>(w))
            text = c->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
        else if (const auto* a = qobject_cast<const QLabel*>(w))
            text = a->text();
        else
            continue;
        boxes << w->objectName() + QLatin1Char('=') + text;
    }
    // Sorting takes the order in which the children were added out of the comparison.
    boxes.sort();
    return boxes;
}
