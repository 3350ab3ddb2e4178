#pragma once

#include <QString>

namespace platform {

// The per-user settings store: text values kept per application name, section and value name,
// over QSettings("KR", "QUORVA"). Callers pass the system's own names. A value never written reads
// as the caller's default; a value written empty reads as "".
class UserSettings {
public:
    static QString read(const QString& app, const QString& section, const QString& key,
                        const QString& defaultValue = {});
    static void write(const QString& app, const QString& section, const QString& key,
                      const QString& value);
    static void sync();

    // Tests keep the store in an INI file of their own; an empty path restores the user's store.
    static void setStoreFile(const QString& path);
    static QString storeFile();
};

} // namespace platform
