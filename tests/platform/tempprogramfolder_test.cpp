#include "support/TempProgramFolder.h"

#include "platform/EndProgram.h"
#include "platform/ProgramFolder.h"
#include "platform/UserSettings.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace platform;

// Catches the fixture leaving the program folder, the settings store or the test mode changed
// for the next test, and an INI written with LF or UTF-8 where the program reads CR LF and
// Windows-1252.
TEST(TempProgramFolderTest, SetsUpAndRestores)
{
    const QString folderBefore = ProgramFolder::path();
    const QString storeBefore = UserSettings::storeFile();
    const bool modeBefore = EndProgram::testMode();
    {
        TempProgramFolder folder(QStringLiteral("[BaseDati]\nNumDoma=3\n[Help]\r\nFILEHELP=Citt\u00E0.map\n"));
        EXPECT_EQ(ProgramFolder::path(), folder.path());
        EXPECT_TRUE(UserSettings::storeFile().startsWith(folder.path()));
        EXPECT_TRUE(EndProgram::testMode());
        EXPECT_EQ(folder.readFile(QStringLiteral("QUORVA.INI")),
                  QByteArray("[BaseDati]\r\nNumDoma=3\r\n[Help]\r\nFILEHELP=Citt\xE0.map\r\n"));
        ASSERT_TRUE(QFile::exists(folder.databasePath()));
        EXPECT_TRUE(QFile::permissions(folder.databasePath()) & QFile::WriteOwner);
        EndProgram::addCleanup([] {});
    }
    EXPECT_EQ(ProgramFolder::path(), folderBefore);
    EXPECT_EQ(UserSettings::storeFile(), storeBefore);
    EXPECT_EQ(EndProgram::testMode(), modeBefore);
}

// Catches a fixture that writes an INI nobody asked for, or copies a database when told not to.
TEST(TempProgramFolderTest, OptionalParts)
{
    TempProgramFolder folder(std::nullopt, false);
    EXPECT_FALSE(QFile::exists(folder.iniPath()));
    EXPECT_FALSE(QFile::exists(folder.databasePath()));
}
