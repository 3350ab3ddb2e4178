#include "support/TempProgramFolder.h"

#include "platform/EndProgram.h"
#include "platform/UserSettings.h"

#include <QSettings>

#include <gtest/gtest.h>

using namespace platform;

// Catches clean-ups that are skipped, run twice, or stopped by one that fails, and an endProgram
// that returns to its caller in test mode.
TEST(EndProgramTest, RunsEachCleanupOnceThenEnds)
{
    TempProgramFolder folder;
    int closed = 0;
    int other = 0;
    EndProgram::addCleanup([&] { ++closed; });
    EndProgram::addCleanup([] { throw std::runtime_error("clean-up failed"); });
    EndProgram::addCleanup([&] { ++other; });
    try {
        endProgram(3);
        FAIL() << "endProgram returned";
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.code, 3);
    }
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(other, 1);
    EXPECT_THROW(endProgram(0), ProgramEnded);
    EXPECT_EQ(closed, 1);
}

// Catches a clean-up that ends the program again (closing the database fails) running in a loop.
TEST(EndProgramTest, CleanupThatEndsAgainDoesNotLoop)
{
    TempProgramFolder folder;
    int runs = 0;
    EndProgram::addCleanup([&] {
        ++runs;
        endProgram(1);
    });
    EXPECT_THROW(endProgram(0), ProgramEnded);
    EXPECT_EQ(runs, 1);
}

// Catches a per-user value that is not on disk when the program ends.
TEST(EndProgramTest, SettingsAreOnDiskAtEnd)
{
    TempProgramFolder folder;
    UserSettings::write(QStringLiteral("KR"), QStringLiteral("QUORVA"), QStringLiteral("E-Mail"),
                        QStringLiteral("a@b.it"));
    EXPECT_THROW(endProgram(0), ProgramEnded);
    QSettings onDisk(UserSettings::storeFile(), QSettings::IniFormat);
    EXPECT_EQ(onDisk.value(QStringLiteral("KR/QUORVA/E-Mail")).toString(), QStringLiteral("a@b.it"));
}

// Catches the end that the application object requests where it may not throw (an error no
// command trapped): a request that throws through Qt's frames, or that skips the clean-ups
// (the database left open) or runs them again at the end that follows.
TEST(EndProgramTest, RequestRunsTheCleanupsWithoutThrowing)
{
    TempProgramFolder folder;
    int closed = 0;
    EndProgram::addCleanup([&] { ++closed; });
    EXPECT_NO_THROW(EndProgram::request(1));
    EXPECT_EQ(closed, 1);
    EXPECT_THROW(endProgram(0), ProgramEnded);
    EXPECT_EQ(closed, 1);
}
