/*
 * Forwards each zip call to the ZipEngine that Plugins::find gives for PluginFile, asking for it
 * at every call and keeping no pointer here. Without an engine the result is null, false or empty
 * bytes, and the caller's ZipFailure, if one was given, is marked unavailable.
 */
#include "platform/ZipArchives.h"

#include "platform/Plugins.h"

namespace platform::ZipArchives {

namespace {

ZipEngine* engine(ZipFailure* failure)
{
    ZipEngine* zip = Plugins::find<ZipEngine>(QString::fromLatin1(PluginFile));
    // Null is allowed: available() and writeBytes() pass none and show the lack by their result
    // alone.
    if (!zip && failure)
        *failure = ZipFailure{0, 0, true};
    return zip;
}

} // namespace

bool available()
{
    return engine(nullptr) != nullptr;
}

std::unique_ptr<ZipReader> openFile(const QString& path, ZipFailure* failure)
{
    ZipEngine* zip = engine(failure);
    return zip ? zip->openFile(path, failure) : nullptr;
}

std::unique_ptr<ZipReader> openBytes(const QByteArray& bytes, ZipFailure* failure)
{
    ZipEngine* zip = engine(failure);
    return zip ? zip->openBytes(bytes, failure) : nullptr;
}

bool writeFile(const QString& path, const QList<FileEntry>& entries, int level, const Progress& progress,
               ZipFailure* failure)
{
    ZipEngine* zip = engine(failure);
    return zip && zip->writeFile(path, entries, level, progress, failure);
}

QByteArray writeBytes(const std::vector<std::pair<QString, QByteArray>>& parts)
{
    ZipEngine* zip = engine(nullptr);
    return zip ? zip->writeBytes(parts) : QByteArray();
}

} // namespace platform::ZipArchives
