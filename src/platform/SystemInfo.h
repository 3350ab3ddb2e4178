#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Facts about the machine the program runs on, for a request to the support service: the
// operating system, the memory, and the engine of the embedded web view.
namespace SystemInfo {

struct System {
    QString family;    // the kernel's name in capitals ("LINUX"); "?" when it cannot be told
    QString name;      // the distribution's name and version ("Debian GNU/Linux 12 (bookworm)")
    QString release;   // the kernel's whole release text ("6.1.0-18-amd64")
    // The first three numbers of the kernel's release; 0 where it has fewer.
    int major = 0;
    int minor = 0;
    int build = 0;
};
System system();

// The version numbers at the head of a kernel release text ("6.1.0-18-amd64" -> 6, 1, 0).
void versionNumbers(const QString& release, int* major, int* minor, int* build);

struct Memory {
    bool known = false;            // false when the kernel's figures could not be read
    qint64 totalPhysical = 0;      // bytes
    qint64 availablePhysical = 0;  // what can be had without swapping (the kernel's estimate)
    // Physical memory and swap together: how much the system can commit, as a page-file
    // system counts its virtual memory.
    qint64 totalVirtual = 0;
    qint64 availableVirtual = 0;
};
Memory memory();
// The figures of a /proc/meminfo text.
Memory memoryFrom(const QByteArray& meminfo);

// The embedded web view's engine and the browser it is built on
// ("Qt WebEngine 6.4.2 (Chromium 90.0.4430.228)"); empty when the engine cannot be loaded. Asking
// loads the engine (see WebView).
QString webEngineVersion();

} // namespace SystemInfo
} // namespace platform
