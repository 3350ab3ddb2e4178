/*
 * Collects facts about the machine from Qt, /proc/meminfo and the web view. system() and memory()
 * fetch the raw text and leave the parsing to versionNumbers() and memoryFrom(), which touch
 * nothing but their arguments and so also work on a text from elsewhere. No figures are kept
 * between calls.
 */
#include "platform/SystemInfo.h"

#include "platform/WebView.h"

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>

namespace platform::SystemInfo {

System system()
{
    System s;
    s.family = QSysInfo::kernelType().toUpper();
    if (s.family.isEmpty())
        s.family = QStringLiteral("?");
    // Without an os-release file Qt names the kernel instead, which says nothing more.
    s.name = QSysInfo::productType() == u"unknown" ? QString() : QSysInfo::prettyProductName();
    s.release = QSysInfo::kernelVersion();
    versionNumbers(s.release, &s.major, &s.minor, &s.build);
    return s;
}

void versionNumbers(const QString& release, int* major, int* minor, int* build)
{
    // At most nine digits are taken per number, so each fits an int. A group that did not match
    // captures an empty string, which toInt() turns into 0: "6.1-rc2" gives 6, 1, 0.
    static const QRegularExpression head(QStringLiteral("^(\\d{1,9})(?:\\.(\\d{1,9}))?(?:\\.(\\d{1,9}))?"));
    const QRegularExpressionMatch m = head.match(release.trimmed());
    *major = m.captured(1).toInt();
    *minor = m.captured(2).toInt();
    *build = m.captured(3).toInt();
}

Memory memoryFrom(const QByteArray& meminfo)
{
    // Lines "Name:   1234 kB".
    qint64 total = -1, available = -1, swapTotal = -1, swapFree = -1;
    for (const QByteArray& line : meminfo.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // Also passes over the empty piece that split() leaves after the last newline.
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon);
        const QList<QByteArray> parts = line.mid(colon + 1).simplified().split(' ');
        bool ok = false;
        qint64 value = parts.value(0).toLongLong(&ok);
        if (!ok || value < 0)
            continue;
        if (parts.value(1) == "kB")
            value *= 1024;
        if (name == "MemTotal")
            total = value;
        else if (name == "MemAvailable")
            available = value;
        else if (name == "SwapTotal")
            swapTotal = value;
        else if (name == "SwapFree")
            swapFree = value;
    }
    Memory m;
    // Both figures are required: with either missing, the result keeps known = false and its
    // zeros.
    if (total < 0 || available < 0)
        return m;
    m.known = true;
    m.totalPhysical = total;
    m.availablePhysical = available;
    // A missing swap line leaves -1 here, which must count as no swap instead of taking a byte off
    // the sum.
    m.totalVirtual = total + qMax<qint64>(0, swapTotal);
    m.availableVirtual = available + qMax<qint64>(0, swapFree);
    return m;
}

Memory memory()
{
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A pseudo-file: its size is 0 until read, so read it whole.
    return memoryFrom(f.readAll());
}

QString webEngineVersion()
{
    return WebView::engineVersion();
}

} // namespace platform::SystemInfo
