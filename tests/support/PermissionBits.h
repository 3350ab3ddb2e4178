#pragma once

class QString;

// Permission bits count for the calling thread as they do for any user, while the object lives:
// root's capabilities to read, write and search any file (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH)
// leave the thread's effective set, and come back at its end. Linux keeps capabilities per thread:
// other threads (a check run in the background) keep them. Nothing changes for another user.
//
//     QFile::setPermissions(file, {});
//     { PermissionBitsCount come; ... the file cannot be opened here ... }
class PermissionBitsCount {
public:
    PermissionBitsCount();
    ~PermissionBitsCount();
    PermissionBitsCount(const PermissionBitsCount&) = delete;
    PermissionBitsCount& operator=(const PermissionBitsCount&) = delete;

private:
    bool m_dropped = false;
};

// The user (and group) to whom giveToAnotherUser gives a file: the overflow user, whose files no
// user of the machine owns.
inline constexpr unsigned kAnotherUser = 65534;

// Gives the file to another user, as another workstation's user makes it (rw-r--r--): this user
// may read it but not write it where the permission bits count. False when it could not be given.
bool giveToAnotherUser(const QString& path);
