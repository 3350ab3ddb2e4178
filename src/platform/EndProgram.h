#pragma once

#include <QString>
#include <functional>

namespace platform {

// What endProgram throws. The program's Application catches it where Qt hands an event to the
// program's code, so that it never crosses Qt's own frames; tests catch it where they called.
struct ProgramEnded {
    int code;
};

// The one way to end the program from anywhere: runs the registered clean-ups (close the
// database, sync the settings), then throws ProgramEnded. Never returns.
//
// Outside test mode it also asks every running event loop to stop and remembers the exit code:
// from then on the waits of this layer (Modal::exec, and through it MsgBox; Http; Process) throw
// ProgramEnded again instead of going on, so that every frame between the call and main() unwinds
// and main() destroys the windows before the application object. Calling exit() here instead
// would leave windows held in statics to be destroyed after Qt has begun shutting down.
[[noreturn]] void endProgram(int code = 0);

class EndProgram {
public:
    static void addCleanup(std::function<void()> cleanup);
    static void clearCleanups();
    // Tests set it: endProgram runs the clean-ups and throws ProgramEnded, and nothing stays
    // ending (the next test runs as usual).
    static void setTestMode(bool on);
    static bool testMode();

    // Whether endProgram has run outside test mode (from any thread), and with which code.
    static bool ending();
    static int exitCode();
    // Throws ProgramEnded when the program is ending: for code that has just come back from an
    // event loop that the end stopped.
    static void throwIfEnding();
    // The end that endProgram starts, without the throw: for the one place that may not throw,
    // where the event loop delivers an event (Application::notify). The program's frames unwind
    // as the stopped loops return into the waits, which throw there. In test mode only the
    // clean-ups run.
    static void request(int code);
};

} // namespace platform
