#pragma once

#include <QStringList>

class QWidget;

// What a window shows in its boxes: every named line box, text box, list, check box and label
// under it, as "objectName=text" ("objectName=S"/"N" for a check box), sorted by name. Two
// windows over the same stored row show the same list; a window that goes on showing what is no
// longer stored does not.
QStringList boxesOf(const QWidget& window);
