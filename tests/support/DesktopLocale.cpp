#include "support/DesktopLocale.h"

#include <clocale>

DesktopLocale::DesktopLocale(const char* name) : m_name(name)
{
    // The composite name setlocale gives back restores every category as it was.
    const char* before = std::setlocale(LC_ALL, nullptr);
    m_before = before ? before : "C";
    m_ok = std::setlocale(LC_ALL, name) != nullptr;
}

DesktopLocale::~DesktopLocale()
{
    std::setlocale(LC_ALL, m_before.c_str());
}
