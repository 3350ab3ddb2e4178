#include "platform/Application.h"

#include "platform/EndProgram.h"

namespace platform {

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const ProgramEnded&) {
        // The end is recorded; the loop that delivered this event stops at its next turn.
        return true;
    }
}

} // namespace platform
