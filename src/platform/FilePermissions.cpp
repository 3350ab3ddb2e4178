#include "platform/FilePermissions.h"

#include <QFile>

namespace platform {

bool setOwnerOnly(const QString& path)
{
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace platform
