// The system facts that go with a request to the support service.

#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

using namespace platform;

// Catches figures read from the wrong lines, kilobytes taken as bytes, swap left out of the
// virtual memory, and a text without the kernel's estimate taken as known.
TEST(SystemInfo, ReadsTheKernelsMemoryFigures)
{
    const QByteArray meminfo = "MemTotal:       8000000 kB\n"
                               "MemFree:         100000 kB\n"
                               "MemAvailable:   6000000 kB\n"
                               "SwapCached:           0 kB\n"
                               "SwapTotal:      2000000 kB\n"
                               "SwapFree:       1500000 kB\n";
    const SystemInfo::Memory m = SystemInfo::memoryFrom(meminfo);
    ASSERT_TRUE(m.known);
    EXPECT_EQ(m.totalPhysical, 8000000LL * 1024);
    EXPECT_EQ(m.availablePhysical, 6000000LL * 1024);
    EXPECT_EQ(m.totalVirtual, 10000000LL * 1024);
    EXPECT_EQ(m.availableVirtual, 7500000LL * 1024);

    const SystemInfo::Memory noSwap = SystemInfo::memoryFrom("MemTotal: 4 kB\nMemAvailable: 3 kB\n");
    ASSERT_TRUE(noSwap.known);
    EXPECT_EQ(noSwap.totalVirtual, 4 * 1024);
    EXPECT_EQ(noSwap.availableVirtual, 3 * 1024);

    EXPECT_FALSE(SystemInfo::memoryFrom("MemTotal: 4 kB\nMemFree: 3 kB\n").known);
    EXPECT_FALSE(SystemInfo::memoryFrom("").known);
}

// Catches a release text whose suffix or missing parts give wrong or garbage numbers.
TEST(SystemInfo, TakesTheVersionNumbersAtTheHeadOfARelease)
{
    struct Case {
        const char* release;
        int major, minor, build;
    } cases[] = {
        {"6.1.0-18-amd64", 6, 1, 0},
        {"6.18.44-fc-v1782", 6, 18, 44},
        {"5.10", 5, 10, 0},
        {"4", 4, 0, 0},
        {"", 0, 0, 0},
        {"generic", 0, 0, 0},
    };
    for (const Case& c : cases) {
        int major = -1, minor = -1, build = -1;
        SystemInfo::versionNumbers(QString::fromLatin1(c.release), &major, &minor, &build);
        EXPECT_EQ(major, c.major) << c.release;
        EXPECT_EQ(minor, c.minor) << c.release;
        EXPECT_EQ(build, c.build) << c.release;
    }
}

// Catches facts that are missing or absurd on the machine itself (a build machine runs Linux
// with some memory and a kernel release of at least major version 3).
TEST(SystemInfo, FactsOfThisMachineArePresentAndPlausible)
{
    const SystemInfo::System s = SystemInfo::system();
    EXPECT_EQ(s.family, QStringLiteral("LINUX"));
    EXPECT_FALSE(s.name.isEmpty());
    EXPECT_FALSE(s.release.isEmpty());
    EXPECT_GE(s.major, 3);

    const SystemInfo::Memory m = SystemInfo::memory();
    ASSERT_TRUE(m.known);
    EXPECT_GT(m.totalPhysical, 64LL * 1024 * 1024);
    EXPECT_GT(m.availablePhysical, 0);
    EXPECT_LE(m.availablePhysical, m.totalPhysical);
    EXPECT_GE(m.totalVirtual, m.totalPhysical);
    EXPECT_LE(m.availableVirtual, m.totalVirtual);

    EXPECT_TRUE(SystemInfo::webEngineVersion().startsWith(QStringLiteral("Qt WebEngine 6.")));
    EXPECT_TRUE(SystemInfo::webEngineVersion().contains(QStringLiteral("(Chromium ")));
}
