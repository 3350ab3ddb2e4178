/*
 * Polls /proc every 20 ms until the process is gone, a zombie or dead, giving up after 20 seconds.
 */
#include "ProcessEnd.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace {
bool running(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) state ...": the state follows the name's closing parenthesis.
    const QByteArray line = stat.readAll();
    // The name may hold parentheses itself: in "12 (a) b) S 1" only the last one precedes the
    // state.
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() && line.at(close + 2) != 'Z' && line.at(close + 2) != 'X';
}
} // namespace

bool processEnds(qint64 pid)
{
    const QDeadlineTimer deadline(20000);
    while (running(pid)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}
