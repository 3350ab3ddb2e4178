#pragma once

#include <QApplication>

namespace platform {

// The application object of the program. Every event that Qt hands to the program's code passes
// through notify(); there a ProgramEnded thrown by endProgram is caught, before it could cross
// Qt's own frames (which do not carry exceptions). endProgram has already asked every event loop
// to stop, and the waits of the platform layer throw again as their loops return, so the end
// unwinds the program's frames one event loop at a time down to main().
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace platform
