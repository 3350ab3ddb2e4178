#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

#include <utility>
#include <vector>

// Another Linux user of the office: a colleague whose workstation opens the same shared database
// with an account of their own. A test that runs as root starts this test program again as a
// helper process (HelperProcess.h) that drops to that user's uid, groups and umask before it
// runs, so that every permission bit counts for it as for a real colleague. Where the tests do not
// run as root, no other user can be played: such tests skip (GTEST_SKIP) with the reason.
//
//     SharedFolder office(kOfficeGroup);              // rwxrwsr-x root:office
//     ... the first user makes the database there ...
//     OtherUser colleague = OtherUser::colleague();   // in the office's group, umask 002
//     EXPECT_EQ(runAsOtherUser(colleague, "Shared.DISABLED_OpenAsColleague", {{"DB", path}}), 0);
struct OtherUser {
    uid_t uid = 0;
    gid_t gid = 0;                  // their own primary group
    std::vector<gid_t> groups;      // supplementary groups (the office's)
    mode_t umask = 022;

    // A member of the office's group, with the umask of a shared desktop (002).
    static OtherUser colleague(uid_t uid = 4301);
    // A member of the office's group who keeps their files to themselves (umask 077).
    static OtherUser privateColleague(uid_t uid = 4302);
    // A user of the machine outside the office's group.
    static OtherUser outsider(uid_t uid = 4303);
};

// The office's group, shared by the colleagues above (no group of the machine has this number).
inline constexpr gid_t kOfficeGroup = 4300;

// True when this process may act as other users (it runs as root); otherwise why not, for the skip.
bool canActAsOtherUsers(QString* whyNot = nullptr);

// A group other than this process's own that it may give its own files (chown to it): the overflow
// group for root, one of its supplementary groups for another user. False, with why not for the
// skip, for a user in no other group.
bool anotherGroupToGive(gid_t& group, QString* whyNot = nullptr);

// A folder the office shares, as an administrator sets it up: owned by root and the group,
// rwxrwsr-x (the set-group-id bit gives every file made in it the folder's group), in a folder
// that every user may pass through. Removed with the object.
class SharedFolder {
public:
    explicit SharedFolder(gid_t group = kOfficeGroup, mode_t mode = 02775);
    bool isValid() const { return m_valid; }
    QString path() const { return m_folder; }
    QString file(const QString& name) const { return m_folder + QLatin1Char('/') + name; }

private:
    QTemporaryDir m_outer;
    QString m_folder;
    bool m_valid = false;
};

// Starts this test program again as a helper process (see HelperProcess.h) running only the
// disabled test named, as user: their uid, groups and umask, a home and runtime folder of their
// own (per-user settings never touch the first user's), the variables added. The caller sets the
// channel mode before.
// The helper is started as root and drops to the user at the start of its main()
// (becomeOtherUserIfAsked), so that it runs wherever the build lies; from then on every permission
// bit counts for it.
void startAsOtherUser(QProcess& process, const OtherUser& user, const QString& test,
                      const QList<std::pair<QString, QString>>& variables);

// Runs such a helper to its end: its exit status, or -1 when it did not start, crashed or outlived
// timeoutMs (then it is killed). The helper checks what it meets with its own EXPECTs: a status
// other than 0 fails the calling test, with the helper's output, so that what failed inside it is
// read where the test fails.
int runAsOtherUser(const OtherUser& user, const QString& test, const QList<std::pair<QString, QString>>& variables,
                   int timeoutMs = 60000);

// In a helper started by startAsOtherUser: becomes that user for good (or ends with status 126).
// The tests' main() calls it first of all; elsewhere it does nothing.
void becomeOtherUserIfAsked();

// Makes path (an empty file where nothing stands) user's own, of the office's group, with mode:
// what that user's program left there (an earlier version, under umask 077, left 0600). False
// when it could not be done.
bool leaveAsUsersFile(const QString& path, const OtherUser& user, mode_t mode);

// The permission bits (the lower twelve) and the group of a file, read without following a link.
struct FileAccess {
    bool exists = false;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
};
FileAccess fileAccess(const QString& path);
