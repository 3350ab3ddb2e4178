/*
 * Turns names into paths below one base folder, accepting another letter case where the exact
 * spelling is missing. The base is a process-wide override when one is set, otherwise the
 * executable's folder or the current one, worked out afresh at each call. A name is then walked
 * segment by segment, each step using the spelling found on disk for the folder before it.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform {

namespace {
// Built at its first use, so code that runs during static initialisation can set or read it too.
QString& folderStore()
{
    static QString folder;
    return folder;
}

QString withoutTrailingSeparator(QString p)
{
    // Stops at one character so that the root "/" survives; "/opt/app//" becomes "/opt/app".
    while (p.size() > 1 && (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\'))))
        p.chop(1);
    return p;
}
} // namespace

QString ProgramFolder::path()
{
    if (!folderStore().isEmpty())
        return folderStore();
    // Qt can tell the executable's folder only once an application object exists.
    if (QCoreApplication::instance())
        return withoutTrailingSeparator(QCoreApplication::applicationDirPath());
    return withoutTrailingSeparator(QDir::currentPath());
}

void ProgramFolder::setPath(const QString& path)
{
    // An empty path drops the override, which brings the default folder back.
    folderStore() = path.isEmpty() ? QString() : withoutTrailingSeparator(QDir::fromNativeSeparators(path));
}

QString ProgramFolder::file(const QString& relativeName)
{
    return findInFolder(path(), relativeName);
}

QString ProgramFolder::findInFolder(const QString& folder, const QString& relativeName)
{
    // The system's names use '\' between folders; both separators split segments here.
    QString name = relativeName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An absolute name ignores the folder and is matched from the root.
    QString current = QDir::isAbsolutePath(name) ? QStringLiteral("/") : withoutTrailingSeparator(folder);
    bool searching = true;   // once a segment is not found, the rest is taken as given
    const QStringList segments = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& segment : segments) {
        QString chosen = segment;
        if (searching && segment != QLatin1String(".") && segment != QLatin1String("..")) {
            QDir dir(current);
            // The exact spelling wins; the folder is listed only when that is missing.
            if (!QFileInfo::exists(dir.filePath(segment))) {
                chosen.clear();
                const QStringList entries =
                    dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
                for (const QString& entry : entries) {
                    if (entry.compare(segment, Qt::CaseInsensitive) == 0) {
                        chosen = entry;
                        break;
                    }
                }
                // The name still comes back usable for a file yet to be created: in "/app" holding
                // only "data", "DATA/New.txt" gives "/app/data/New.txt".
                if (chosen.isEmpty()) {
                    chosen = segment;
                    searching = false;
                }
            }
        }
        current = current.endsWith(QLatin1Char('/')) ? current + chosen : current + QLatin1Char('/') + chosen;
    }
    return current;
}

bool ProgramFolder::isBareName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // A NUL would cut the name short in system calls that take C strings.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return false;
    // "C:x" names a file relative to a drive's current folder on the original platform.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (drive.match(name).hasMatch())
        return false;
    return true;
}

QString ProgramFolder::freeName(const QString& folder, const QString& base, const QString& extension)
{
    const QDir dir(folder);
    QString path = dir.filePath(base + extension);
    // Only the suffix goes through arg(), so a "%1" inside base stays as it is.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(base + QStringLiteral("_%1").arg(n) + extension);
    return path;
}

} // namespace platform
