#pragma once

#include <QString>
#include <functional>

namespace platform {

// Thrown by the test hook of endProgram, so that a test sees the program end without exiting.
struct ProgramEnded {
    int code;
};

// The one way to end the program from anywhere: runs the registered clean-ups (close the
// database, sync the settings) and exits. Never returns.
[[noreturn]] void endProgram(int code = 0);

class EndProgram {
public:
    static void addCleanup(std::function<void()> cleanup);
    static void clearCleanups();
    // Tests set a hook; endProgram runs the clean-ups, then throws ProgramEnded instead of exiting.
    static void setTestMode(bool on);
    static bool testMode();
};

} // namespace platform
