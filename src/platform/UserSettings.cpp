/*
 * Reads and writes text values through a QSettings opened afresh for each call. Which store that
 * is depends on the path held by storePath() at that moment, so setStoreFile() takes effect from
 * the next call on.
 */
#include "platform/UserSettings.h"

#include <QSettings>

#include <memory>

namespace platform {

namespace {

QString& storePath()
{
    static QString path;
    return path;
}

std::unique_ptr<QSettings> open()
{
    if (!storePath().isEmpty())
        return std::make_unique<QSettings>(storePath(), QSettings::IniFormat);
    return std::make_unique<QSettings>(QStringLiteral("KR"), QStringLiteral("QUORVA"));
}

// Application name and section become groups; '/' and '\' inside a name would open further groups,
// so they are kept as part of the name.
QString path(const QString& app, const QString& section, const QString& key)
{
    auto esc = [](QString s) {
        // The percent sign must go first, or those added by the next two steps would be escaped
        // again: "A/B%" becomes "A%2FB%25". Distinct names thus never share a key.
        s.replace(QLatin1Char('%'), QLatin1String("%25"));
        s.replace(QLatin1Char('/'), QLatin1String("%2F"));
        s.replace(QLatin1Char('\\'), QLatin1String("%5C"));
        return s;
    };
    return esc(app) + QLatin1Char('/') + esc(section) + QLatin1Char('/') + esc(key);
}

} // namespace

QString UserSettings::read(const QString& app, const QString& section, const QString& key,
                           const QString& defaultValue)
{
    auto s = open();
    const QVariant v = s->value(path(app, section, key));
    if (!v.isValid())
        return defaultValue;
    return v.toString();
}

void UserSettings::write(const QString& app, const QString& section, const QString& key,
                         const QString& value)
{
    auto s = open();
    s->setValue(path(app, section, key), value);
    // Writes the value out before returning, without waiting for the destructor.
    s->sync();
}

void UserSettings::sync()
{
    open()->sync();
}

void UserSettings::setStoreFile(const QString& path)
{
    storePath() = path;
}

QString UserSettings::storeFile()
{
    return storePath();
}

} // namespace platform
