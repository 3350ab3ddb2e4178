#include "platform/EndProgram.h"

#include "platform/UserSettings.h"

#include <QCoreApplication>
#include <QList>

#include <atomic>
#include <cstdio>
#include <optional>
#include <utility>

namespace platform {

namespace {
QList<std::function<void()>>& cleanups()
{
    static QList<std::function<void()>> list;
    return list;
}
bool& testModeFlag()
{
    static bool on = false;
    return on;
}
std::optional<int>& endingCode()
{
    static std::optional<int> code;
    return code;
}
// ending() for any thread: a work in the background that waits for the windows' thread must stop
// waiting once the end has stopped that thread's loops.
std::atomic<bool> endingFlag{false};
} // namespace

namespace {

// Runs the clean-ups and, outside test mode, records the end and stops every event loop. Returns
// the code that the end carries.
int finish(int code)
{
    // Taken out of the list before they run: a clean-up that itself ends the program, or a second
    // call after a test caught ProgramEnded, never runs one twice.
    const QList<std::function<void()>> pending = std::exchange(cleanups(), {});
    for (const auto& cleanup : pending) {
        try {
            cleanup();
        } catch (...) {
            // One failing clean-up must not keep the others (closing the database) from running.
        }
    }
    UserSettings::sync();

    if (testModeFlag())
        return code;
    // The first end decides the exit code: a clean-up or an unwinding frame that ends again does
    // not change it.
    if (!endingCode()) {
        endingCode() = code;
        endingFlag.store(true);
    }
    if (QCoreApplication::instance())
        QCoreApplication::exit(*endingCode());
    std::fflush(nullptr);
    return *endingCode();
}

} // namespace

void endProgram(int code)
{
    throw ProgramEnded{finish(code)};
}

void EndProgram::request(int code)
{
    finish(code);
}

void EndProgram::addCleanup(std::function<void()> cleanup)
{
    cleanups().append(std::move(cleanup));
}

void EndProgram::clearCleanups()
{
    cleanups().clear();
}

void EndProgram::setTestMode(bool on)
{
    testModeFlag() = on;
}

bool EndProgram::testMode()
{
    return testModeFlag();
}

bool EndProgram::ending()
{
    return endingFlag.load();
}

int EndProgram::exitCode()
{
    return endingCode().value_or(0);
}

void EndProgram::throwIfEnding()
{
    if (endingCode())
        throw ProgramEnded{*endingCode()};
}

} // namespace platform
