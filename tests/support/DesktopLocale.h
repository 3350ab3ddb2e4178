#pragma once

#include <string>

// The C library's locale of a desktop in that language ("de_DE.UTF-8"), in force for the life of
// the object, every category (LC_ALL), as a Qt application takes it at its start; the locale in
// force before comes back at the end. ok() is false when the system has no such locale (scripts/setup
// generates it_IT.UTF-8, de_DE.UTF-8 and fr_FR.UTF-8): a test asserts it, so that a missing locale
// fails instead of passing under the C locale.
//
//     const DesktopLocale desktop("it_IT.UTF-8");
//     ASSERT_TRUE(desktop.ok()) << desktop.name();
class DesktopLocale {
public:
    explicit DesktopLocale(const char* name);
    ~DesktopLocale();
    DesktopLocale(const DesktopLocale&) = delete;
    DesktopLocale& operator=(const DesktopLocale&) = delete;

    bool ok() const { return m_ok; }
    const std::string& name() const { return m_name; }

    // The desktops whose users write "1.234,5": the users' own and two more languages.
    static constexpr const char* Desktops[] = {"it_IT.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"};

private:
    std::string m_name;
    std::string m_before;
    bool m_ok = false;
};
