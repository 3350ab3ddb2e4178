#pragma once

#include <QString>

namespace platform {

// This user's own folder in the system's temporary folder, where the program's work folders lie
// (StagingFolder): "<application>-user-<uid>", mode 0700. Kept apart so that whatever looks for
// what a killed run left lists this folder alone, however many entries the temporary folder holds,
// and so that no other user sees into it or puts anything in its place: a folder of that name that
// is a symbolic link, or another user's, is refused.
class PrivateTempFolder {
public:
    // The folder, made when it is not there (mode 0700, whatever the umask; one of this user's
    // own that is open to others is closed to them). "" where it cannot be had, and why in error
    // (Italian, as the user reads it).
    static QString path(QString* error = nullptr);

    // The folder where it is there and sound, without making it; "" otherwise.
    static QString existing();
};

} // namespace platform
