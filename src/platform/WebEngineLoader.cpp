#include "platform/WebEngineLoader.h"

#include "platform/WebEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QPluginLoader>

namespace platform::WebEngineLoader {

namespace {

const char* const PluginName = "quorva-webengine.so";

struct State {
    QMutex mutex;
    QString folder;
    bool tried = false;
    WebEngine* engine = nullptr;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

void setFolder(const QString& folder)
{
    const QMutexLocker lock(&state().mutex);
    state().folder = folder;
}

WebEngine* engine()
{
    State& s = state();
    const QMutexLocker lock(&s.mutex);
    if (s.tried)
        return s.engine;
    s.tried = true;
    const QString folder = s.folder.isEmpty() ? QCoreApplication::applicationDirPath() : s.folder;
    const QString file = QDir(folder).filePath(QString::fromLatin1(PluginName));
    // The loader stays for the whole run, as its plugin does: it has no parent.
    auto* loader = new QPluginLoader(file);
    QObject* root = loader->instance();
    if (!root)
        qWarning("Plugin %s not loaded: %s", qPrintable(file), qPrintable(loader->errorString()));
    s.engine = qobject_cast<WebEngine*>(root);
    return s.engine;
}

} // namespace platform::WebEngineLoader
