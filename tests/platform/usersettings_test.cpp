#include "support/TempProgramFolder.h"

#include "platform/UserSettings.h"

#include <gtest/gtest.h>

using platform::UserSettings;

namespace {
QString readKey(const char* key, const char* def)
{
    return UserSettings::read(QStringLiteral("KR"), QStringLiteral("QUORVA"), QString::fromUtf8(key), QString::fromUtf8(def));
}
} // namespace

// Catches a value never written that does not read as the caller's default (OptCambia must read
// "1" for a new user), a value written empty that reads as the default, and values of one
// application or section leaking into another.
TEST(UserSettingsTest, DefaultsEmptyValuesAndSeparateNames)
{
    TempProgramFolder folder;
    EXPECT_EQ(readKey("OptCambia", "1"), QStringLiteral("1"));
    EXPECT_EQ(readKey("LastUpdate", "__/__/____"), QStringLiteral("__/__/____"));

    UserSettings::write(QStringLiteral("KR"), QStringLiteral("QUORVA"), QStringLiteral("Proxy"), QString());
    EXPECT_EQ(readKey("Proxy", "default"), QString());

    UserSettings::write(QStringLiteral("KR"), QStringLiteral("QUORVA"), QStringLiteral("E-Mail"), QStringLiteral("a.b@c.it"));
    UserSettings::write(QStringLiteral("KR"), QStringLiteral("ALTRO"), QStringLiteral("E-Mail"), QStringLiteral("x@y.it"));
    UserSettings::write(QStringLiteral("KR/QUORVA"), QStringLiteral("x"), QStringLiteral("E-Mail"), QStringLiteral("slash"));
    EXPECT_EQ(readKey("E-Mail", ""), QStringLiteral("a.b@c.it"));
    EXPECT_EQ(UserSettings::read(QStringLiteral("KR"), QStringLiteral("ALTRO"), QStringLiteral("E-Mail")), QStringLiteral("x@y.it"));
    EXPECT_EQ(UserSettings::read(QStringLiteral("KR/QUORVA"), QStringLiteral("x"), QStringLiteral("E-Mail")), QStringLiteral("slash"));
}

// Catches a test store that leaks into the next test (or into the user's own store).
TEST(UserSettingsTest, TestStoreIsPerFolder)
{
    QString first;
    {
        TempProgramFolder folder;
        first = UserSettings::storeFile();
        EXPECT_TRUE(first.startsWith(folder.path()));
        UserSettings::write(QStringLiteral("KR"), QStringLiteral("QUORVA"), QStringLiteral("Porta"), QStringLiteral("8080"));
    }
    TempProgramFolder other;
    EXPECT_NE(UserSettings::storeFile(), first);
    EXPECT_EQ(readKey("Porta", "none"), QStringLiteral("none"));
}
