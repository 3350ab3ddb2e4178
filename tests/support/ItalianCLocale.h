#pragma once

#include <string>

// The C library's locale of an Italian desktop (decimal comma), in force for the life of the
// object, as a Qt application takes the desktop's at start: a number that the program reads or
// writes through the C library meets it whatever locale the test program was started under. The
// locale in force before comes back at the end. Where it is not generated on this machine nothing
// changes and active() is false: the test skips with kMissing.
//
//     ItalianCLocale italiano;
//     if (!italiano.active())
//         GTEST_SKIP() << ItalianCLocale::kMissing;
class ItalianCLocale {
public:
    ItalianCLocale();
    ~ItalianCLocale();
    ItalianCLocale(const ItalianCLocale&) = delete;
    ItalianCLocale& operator=(const ItalianCLocale&) = delete;

    bool active() const { return active_; }

    static constexpr const char* kMissing =
        "the locale it_IT.UTF-8 is not generated on this machine (scripts/setup generates it)";

private:
    std::string previous_;
    bool active_ = false;
};
