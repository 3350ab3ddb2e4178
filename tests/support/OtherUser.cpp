#include "support/OtherUser.h"

#include "support/HelperProcess.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

const char* const kOtherUserVariable = "QUORVA_TEST_OTHER_USER";

bool giveTo(const QString& path, uid_t uid, gid_t gid, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    // The owner and group first: a change of owner clears the set-id bits.
    return ::chown(name.constData(), uid, gid) == 0 && ::chmod(name.constData(), mode) == 0;
}

// The home folders of the helpers this process started, removed when it ends (root may remove
// what another user made in them).
std::vector<std::unique_ptr<QTemporaryDir>>& homes()
{
    static std::vector<std::unique_ptr<QTemporaryDir>> all;
    return all;
}

// A folder of user's own under the system's temporary folder (the first user's folders are closed
// to them), with what the desktop gives a user: settings, state, cache and a runtime folder.
QString makeHome(const OtherUser& user)
{
    auto home = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/other-user-XXXXXX"));
    if (!home->isValid())
        return {};
    const QString path = home->path();
    for (const char* sub : {"config", "state", "cache", "run", "tmp"}) {
        const QString folder = path + QLatin1Char('/') + QLatin1String(sub);
        if (!QDir().mkpath(folder) || !giveTo(folder, user.uid, user.gid, 0700))
            return {};
    }
    if (!giveTo(path, user.uid, user.gid, 0700))
        return {};
    homes().push_back(std::move(home));
    return path;
}

} // namespace

void becomeOtherUserIfAsked()
{
    const QString asked = qEnvironmentVariable(kOtherUserVariable);
    if (asked.isEmpty())
        return;
    const QStringList parts = asked.split(QLatin1Char(':'));
    if (parts.size() != 4)
        ::_exit(126);
    std::vector<gid_t> groups;
    for (const QString& g : parts[2].split(QLatin1Char(','), Qt::SkipEmptyParts))
        groups.push_back(g.toUInt());
    // Groups first, then the group, then the user, whose change gives up root's rights for good.
    if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(parts[1].toUInt()) != 0
        || ::setuid(parts[0].toUInt()) != 0 || ::geteuid() == 0)
        ::_exit(126);
    ::umask(parts[3].toUInt(nullptr, 8));
    // A helper that this one starts runs as this user already.
    qunsetenv(kOtherUserVariable);
}

OtherUser OtherUser::colleague(uid_t uid)
{
    return {uid, gid_t(uid), {kOfficeGroup}, 002};
}

OtherUser OtherUser::privateColleague(uid_t uid)
{
    return {uid, gid_t(uid), {kOfficeGroup}, 077};
}

OtherUser OtherUser::outsider(uid_t uid)
{
    return {uid, gid_t(uid), {}, 022};
}

bool canActAsOtherUsers(QString* whyNot)
{
    if (::geteuid() == 0)
        return true;
    if (whyNot)
        *whyNot = QStringLiteral("another user can be played only by tests that run as root");
    return false;
}

bool anotherGroupToGive(gid_t& group, QString* whyNot)
{
    if (::geteuid() == 0) {
        group = 65534;
        return true;
    }
    gid_t groups[64];
    const int n = ::getgroups(64, groups);
    for (int i = 0; i < n; ++i) {
        if (groups[i] != ::getegid()) {
            group = groups[i];
            return true;
        }
    }
    if (whyNot)
        *whyNot = QStringLiteral("this user is in no group but its own, and only root may give a file another");
    return false;
}

SharedFolder::SharedFolder(gid_t group, mode_t mode)
    : m_outer(QDir::tempPath() + QStringLiteral("/shared-XXXXXX"))
{
    if (!m_outer.isValid())
        return;
    m_folder = m_outer.path() + QStringLiteral("/ufficio");
    m_valid = QDir().mkpath(m_folder) && giveTo(m_outer.path(), 0, 0, 0755) && giveTo(m_folder, 0, group, mode);
}

void startAsOtherUser(QProcess& process, const OtherUser& user, const QString& test,
                      const QList<std::pair<QString, QString>>& variables)
{
    const QString home = makeHome(user);
    QList<std::pair<QString, QString>> all = {
        {QStringLiteral("HOME"), home},
        {QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config")},
        {QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/state")},
        {QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache")},
        {QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run")},
        {QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp")},
        // The helper keeps its own temporary folder inside its home, not inside the first
        // user's, which is closed to it.
        {QStringLiteral("QUORVA_TEST_PARENT_DIR"), home + QStringLiteral("/tmp")},
    };
    all += variables;
    // The helper drops to the user itself, first thing in its main(): started as root, it reads
    // its own program wherever the build lies (a folder closed to other users included).
    QStringList groups;
    for (gid_t g : user.groups)
        groups << QString::number(g);
    all.append({QLatin1String(kOtherUserVariable), QStringLiteral("%1:%2:%3:%4")
                                                       .arg(user.uid)
                                                       .arg(user.gid)
                                                       .arg(groups.join(QLatin1Char(',')))
                                                       .arg(user.umask, 0, 8)});
    startHelperProcess(process, test, all);
}

int runAsOtherUser(const OtherUser& user, const QString& test, const QList<std::pair<QString, QString>>& variables,
                   int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    startAsOtherUser(process, user, test, variables);
    const bool ended = process.waitForStarted(10000) && process.waitForFinished(timeoutMs);
    if (!ended) {
        process.kill();
        process.waitForFinished(5000);
    }
    const int status = ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (status != 0)
        ADD_FAILURE() << test.toStdString() << " as uid " << user.uid << " ended with " << status << ":\n"
                      << process.readAll().toStdString();
    return status;
}

bool leaveAsUsersFile(const QString& path, const OtherUser& user, mode_t mode)
{
    QFile file(path);
    if (!file.exists() && !file.open(QIODevice::WriteOnly))
        return false;
    file.close();
    return giveTo(path, user.uid, kOfficeGroup, mode);
}

FileAccess fileAccess(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, mode_t(st.st_mode & 07777), st.st_uid, st.st_gid};
}
