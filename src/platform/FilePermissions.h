#pragma once

#include <QString>

namespace platform {

// Gives a file read and write permission for its owner alone. Copies of the database and the
// configuration file (which holds the scrambled credential with its key) must not be readable
// by other users of the machine. False when the permissions cannot be changed.
bool setOwnerOnly(const QString& path);

} // namespace platform
