#include "platform/EndProgram.h"

#include "platform/UserSettings.h"

#include <QCoreApplication>
#include <QList>

#include <cstdio>
#include <cstdlib>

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
} // namespace

void endProgram(int code)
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
        throw ProgramEnded{code};

    if (QCoreApplication::instance())
        QCoreApplication::exit(code);
    std::fflush(nullptr);
    std::exit(code);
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

} // namespace platform
