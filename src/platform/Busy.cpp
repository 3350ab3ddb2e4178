#include "platform/Busy.h"

#include <QApplication>
#include <QCursor>

namespace platform {

namespace {
bool& busyFlag()
{
    static bool on = false;
    return on;
}
} // namespace

void Busy::set()
{
    if (busyFlag())
        return;
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    busyFlag() = true;
}

void Busy::clear()
{
    if (!busyFlag())
        return;
    QApplication::restoreOverrideCursor();
    busyFlag() = false;
}

bool Busy::isSet()
{
    return busyFlag();
}

} // namespace platform
