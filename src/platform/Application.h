#pragma once

#include <QApplication>

namespace platform {

// The application object of the program. Every event that Qt hands to the program's code passes
// through notify(); there a ProgramEnded thrown by endProgram is caught, before it could cross
// Qt's own frames (which do not carry exceptions). endProgram has already asked every event loop
// to stop, and the waits of the platform layer throw again as their loops return, so the end
// unwinds the program's frames one event loop at a time down to main().
//
// Any other exception that reaches notify is an error that no command trapped. It is told in a
// box (an Errore by its number and description) and the program ends as endProgram ends it, with
// status 1: going on after a command stopped half-way could show or store what is not so.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Qt's own texts (standard buttons, file dialogs, the calendar's names) in the language of
    // locale, from Qt's translations, and locale as every widget's default. Returns false when
    // Qt has no translation for it (the texts stay in English). Any language set before is
    // replaced; English takes the translation away.
    static bool useLanguage(const QLocale& locale);
};

} // namespace platform
