#include "platform/ReplacementFile.h"

#include "platform/FilePermissions.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace platform {

ReplacementFile::ReplacementFile(const QString& target, const QString& prefix)
    : m_target(QFileInfo(target).absoluteFilePath()),
      m_folder(QFileInfo(target).absolutePath()),
      m_temp(m_folder + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX"))
{
    m_valid = m_temp.open();
    if (m_valid)
        m_temp.close();   // empty and the owner's alone (QTemporaryFile's mode), for writers by path
}

ReplacementFile::Failure ReplacementFile::commit()
{
    if (!setOwnerOnly(path()))
        return Failure::Permissions;
    // rename(2), not QFile::rename, which refuses to replace a file that exists.
    if (std::rename(QFile::encodeName(path()).constData(), QFile::encodeName(m_target).constData()) != 0)
        return Failure::Rename;
    m_temp.setAutoRemove(false);   // renamed away: nothing left to remove
    return Failure::None;
}

} // namespace platform
