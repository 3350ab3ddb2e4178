#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::ProgramFolder;

namespace {
struct FolderGuard {
    QString old = ProgramFolder::path();
    ~FolderGuard() { ProgramFolder::setPath(old); }
};

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}
} // namespace

// Catches a lookup that only finds the exact letter case (the system names "OPER.TX1" where the
// file is "oper.tx1"), that matches only the last segment, or that invents a case for a missing file.
TEST(ProgramFolderTest, FindsFilesWithoutRegardToCase)
{
    FolderGuard guard;
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("oper.tx1")));
    touch(dir.filePath(QStringLiteral("CAR/Oper.car")));
    ProgramFolder::setPath(dir.path() + QStringLiteral("/"));
    EXPECT_EQ(ProgramFolder::path(), dir.path());

    const struct { const char* asked; QString found; } cases[] = {
        {"OPER.TX1", dir.filePath(QStringLiteral("oper.tx1"))},
        {"oper.tx1", dir.filePath(QStringLiteral("oper.tx1"))},
        {"car/OPER.CAR", dir.filePath(QStringLiteral("CAR/Oper.car"))},
        {"car\\oper.car", dir.filePath(QStringLiteral("CAR/Oper.car"))},
        {"Missing.TXT", dir.filePath(QStringLiteral("Missing.TXT"))},
        {"nofolder/Oper.car", dir.filePath(QStringLiteral("nofolder/Oper.car"))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgramFolder::file(QString::fromUtf8(c.asked)), c.found) << c.asked;
}

// Catches names from a server reply or an archive that could leave the folder or name another
// place being taken as plain file names.
TEST(ProgramFolderTest, BareNameTable)
{
    const struct { const char* name; bool bare; } cases[] = {
        {"oper.tx1", true},
        {"QUORVA.INI", true},
        {"Comuni.txt", true},
        {".hidden", true},
        {"a..b", true},
        {"", false},
        {".", false},
        {"..", false},
        {"..\\x", false},
        {"/etc/x", false},
        {"a/b", false},
        {"a\\b", false},
        {"C:x", false},
        {"c:\\windows", false},
        {"../QUORVA.mdb", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgramFolder::isBareName(QString::fromUtf8(c.name)), c.bare) << c.name;
    EXPECT_FALSE(ProgramFolder::isBareName(QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
}

// A taken name gets the next free number before its extension; a name without one gets it at the
// end (not the name twice).
TEST(ProgramFolderTest, FreeNameNumbersATakenName)
{
    QTemporaryDir dir;
    const auto prendi = [&](const QString& nome) { QFile(dir.filePath(nome)).open(QIODevice::WriteOnly); };
    EXPECT_EQ(platform::ProgramFolder::freeName(dir.path(), QStringLiteral("copia"), QStringLiteral(".mdb")),
              dir.filePath(QStringLiteral("copia.mdb")));
    prendi(QStringLiteral("copia.mdb"));
    prendi(QStringLiteral("copia_2.mdb"));
    EXPECT_EQ(platform::ProgramFolder::freeName(dir.path(), QStringLiteral("copia"), QStringLiteral(".mdb")),
              dir.filePath(QStringLiteral("copia_3.mdb")));
    prendi(QStringLiteral("copia"));
    EXPECT_EQ(platform::ProgramFolder::freeName(dir.path(), QStringLiteral("copia"), QString()),
              dir.filePath(QStringLiteral("copia_2")));
}
