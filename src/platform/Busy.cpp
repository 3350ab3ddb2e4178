#include "platform/Busy.h"

#include <QApplication>
#include <QCursor>

#include <atomic>

namespace platform {

namespace {
// Set and cleared on the windows' thread only; isSet() may be asked from any thread.
std::atomic<bool>& busyFlag()
{
    static std::atomic<bool> on{false};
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
