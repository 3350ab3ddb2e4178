#include "platform/Plugins.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QPluginLoader>

namespace platform::Plugins {

namespace {

struct Stato {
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
    stato().folder = folder;
}

QString path(const QString& fileName)
{
    const QString folder = stato().folder.isEmpty() ? QCoreApplication::applicationDirPath() : stato().folder;
    return QDir(folder).filePath(fileName);
}

QObject* instance(const QString& fileName)
{
    Stato& s = stato();
    const auto found = s.loaded.constFind(fileName);
    if (found != s.loaded.constEnd())
        return *found;
    auto* loader = new QPluginLoader(path(fileName), QCoreApplication::instance());
    QObject* root = loader->instance();
    if (!root)
        qWarning("Plugin %s not loaded: %s", qPrintable(path(fileName)), qPrintable(loader->errorString()));
    s.loaded.insert(fileName, root);
    return root;
}

bool loaded(const QString& fileName)
{
    return stato().loaded.value(fileName) != nullptr;
}

} // namespace platform::Plugins
