#pragma once

#include <QStringList>

#include <gtest/gtest.h>

class QWidget;

// What a window shows in its boxes: every named line box, text box, list, check box and label
// under it, as "objectName=text" ("objectName=S"/"N" for a check box), sorted by name. Two
// windows over the same stored row show the same list; a window that goes on showing what is no
// longer stored does not.
QStringList boxesOf(const QWidget& window);

// Expects the window to show what a window of its kind opened now shows: the rows as stored. The
// window leaves first (its Esci), as a user would before opening it again.
template <typename Window>
void expectShowsWhatIsStored(Window& window)
{
    const QStringList shown = boxesOf(window);
    window.cmdEsci_Click();
    Window fresh(nullptr);
    EXPECT_EQ(shown.join(QLatin1Char('\n')).toStdString(), boxesOf(fresh).join(QLatin1Char('\n')).toStdString());
}
