#include "support/OtherUser.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

// The second-user tests of the shared database are only as good as this fixture: a helper that
// kept root's rights, or the first user's groups or umask, would let every permission test pass.

namespace {

// The helper's side: the identity it runs with, and what it may do in the folders it is given.
TEST(OtherUserHelper, DISABLED_ChecksItsIdentity)
{
    EXPECT_EQ(::getuid(), qEnvironmentVariable("EXPECT_UID").toUInt());
    EXPECT_EQ(::geteuid(), qEnvironmentVariable("EXPECT_UID").toUInt());
    EXPECT_EQ(::getgid(), qEnvironmentVariable("EXPECT_GID").toUInt());
    const mode_t mask = ::umask(0);
    EXPECT_EQ(mask, qEnvironmentVariable("EXPECT_UMASK").toUInt(nullptr, 8));
    ::umask(mask);
    gid_t groups[16];
    const int n = ::getgroups(16, groups);
    const bool inOffice = std::find(groups, groups + std::max(n, 0), kOfficeGroup) != groups + std::max(n, 0);
    EXPECT_EQ(inOffice, qEnvironmentVariable("EXPECT_OFFICE") == QLatin1String("1"));
    // Root's file, closed to others: the helper must be refused it as any user would be.
    QFile closed(qEnvironmentVariable("CLOSED_FILE"));
    EXPECT_FALSE(closed.open(QIODevice::ReadOnly));
    QFile made(qEnvironmentVariable("MAKE_FILE"));
    EXPECT_EQ(made.open(QIODevice::WriteOnly), qEnvironmentVariable("EXPECT_OFFICE") == QLatin1String("1"));
}

struct IdentityCase {
    const char* name;
    OtherUser user;
    bool inOffice;
    mode_t madeMode;   // of a file it makes in the office's folder (0666 under its umask)
};

class OtherUserTest : public ::testing::TestWithParam<IdentityCase> {};

// A colleague makes files of the office's group, open to it; one with umask 077 makes them their
// own; an outsider may not make any in the office's folder.
TEST_P(OtherUserTest, RunsWithThatUsersIdentityGroupsAndUmask)
{
    QString why;
    if (!canActAsOtherUsers(&why))
        GTEST_SKIP() << why.toStdString();
    const IdentityCase& c = GetParam();
    SharedFolder office;
    ASSERT_TRUE(office.isValid());
    const QString closed = office.file(QStringLiteral("root-only"));
    {
        QFile f(closed);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner));
    const QString made = office.file(QStringLiteral("made"));

    EXPECT_EQ(runAsOtherUser(c.user, QStringLiteral("OtherUserHelper.DISABLED_ChecksItsIdentity"),
                             {{QStringLiteral("EXPECT_UID"), QString::number(c.user.uid)},
                              {QStringLiteral("EXPECT_GID"), QString::number(c.user.gid)},
                              {QStringLiteral("EXPECT_UMASK"), QString::number(c.user.umask, 8)},
                              {QStringLiteral("EXPECT_OFFICE"), QLatin1String(c.inOffice ? "1" : "0")},
                              {QStringLiteral("CLOSED_FILE"), closed},
                              {QStringLiteral("MAKE_FILE"), made}}),
              0);
    const FileAccess access = fileAccess(made);
    ASSERT_EQ(access.exists, c.inOffice);
    if (c.inOffice) {
        EXPECT_EQ(access.owner, c.user.uid);
        EXPECT_EQ(access.group, kOfficeGroup);   // the folder's set-group-id bit
        EXPECT_EQ(access.mode, c.madeMode);
    }
}

INSTANTIATE_TEST_SUITE_P(, OtherUserTest,
                         ::testing::Values(IdentityCase{"Colleague", OtherUser::colleague(), true, 0664},
                                           IdentityCase{"PrivateColleague", OtherUser::privateColleague(), true, 0600},
                                           IdentityCase{"Outsider", OtherUser::outsider(), false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
