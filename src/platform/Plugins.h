#pragma once

// The program's own plugins, beside the executable. A component that the start never calls and that
// brings large libraries along (Qt WebEngine for the web view, Qt Network for the requests, libzip
// and what it stands on for the archives and documents) lives in a plugin of its own, loaded the
// first time it is needed: a start never maps those libraries. Any thread may ask for a plugin.

#include <QObject>
#include <QString>

namespace platform::Plugins {

// The folder the plugins are looked for in; by default the executable's.
void setFolder(const QString& folder);
QString path(const QString& fileName);
// The root object of the plugin, loaded the first time it is asked for and never unloaded; null when
// it cannot be loaded (the loader's reason goes to the log). A failed load is not tried again.
QObject* instance(const QString& fileName);
// The plugin's root object as the interface it offers (declared with Q_DECLARE_INTERFACE); null when
// it cannot be loaded or does not offer it.
template <typename Interface>
Interface* find(const QString& fileName)
{
    return qobject_cast<Interface*>(instance(fileName));
}
// Whether the plugin has been loaded in this process.
bool loaded(const QString& fileName);

} // namespace platform::Plugins
