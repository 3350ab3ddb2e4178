#include "platform/Plugins.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QMutex>
#include <QPluginLoader>

namespace platform::Plugins {

namespace {

// Plugins are asked for on any thread (an archive is written in the background).
struct Stato {
    QMutex mutex;
    QString folder;
    // key: the file name; a null object when the load failed.
    QHash<QString, QObject*> loaded;
};

Stato& stato()
{
    static Stato s;
    return s;
}

} // namespace

void setFolder(const QString& folder)
{
    const QMutexLocker lock(&stato().mutex);
    stato().folder = folder;
}

namespace {

QString pathLocked(const QString& fileName)
{
    const QString folder = stato().folder.isEmpty() ? QCoreApplication::applicationDirPath() : stato().folder;
    return QDir(folder).filePath(fileName);
}

} // namespace

QString path(const QString& fileName)
{
    const QMutexLocker lock(&stato().mutex);
    return pathLocked(fileName);
}

QObject* instance(const QString& fileName)
{
    Stato& s = stato();
    const QMutexLocker lock(&s.mutex);
    const auto found = s.loaded.constFind(fileName);
    if (found != s.loaded.constEnd())
        return *found;
    // The loader stays for the whole run, as its plugin does, and may be made on any thread: it has
    // no parent.
    const QString file = pathLocked(fileName);
    auto* loader = new QPluginLoader(file);
    QObject* root = loader->instance();
    if (!root)
        qWarning("Plugin %s not loaded: %s", qPrintable(file), qPrintable(loader->errorString()));
    s.loaded.insert(fileName, root);
    return root;
}

bool loaded(const QString& fileName)
{
    const QMutexLocker lock(&stato().mutex);
    return stato().loaded.value(fileName) != nullptr;
}

} // namespace platform::Plugins
