#include "support/ItalianCLocale.h"

#include <clocale>
#include <cstring>

ItalianCLocale::ItalianCLocale()
{
    // setlocale's answer is overwritten by the next call: kept as a copy.
    if (const char* now = std::setlocale(LC_ALL, nullptr))
        previous_ = now;
    if (std::setlocale(LC_ALL, "it_IT.UTF-8") == nullptr)
        return;
    active_ = true;
    // Only a decimal comma makes the tests that rely on it bite.
    if (std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
        std::setlocale(LC_ALL, previous_.c_str());
        active_ = false;
    }
}

ItalianCLocale::~ItalianCLocale()
{
    if (active_)
        std::setlocale(LC_ALL, previous_.c_str());
}
