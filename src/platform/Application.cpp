#include "platform/Application.h"

#include "platform/EndProgram.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"
#include "platform/OutsideText.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>
#include <memory>
#include <new>

namespace platform {

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // QApplication has just taken the desktop's locale for the C library, every category. The
    // program's own conversions of numbers never ask the C library (QLocale::c(), std::from_chars);
    // this is for what a library might still do with it: an Italian desktop's decimal comma must
    // not reach a file, a print or a request through strtod or printf. Messages and character
    // classes stay the desktop's.
    std::setlocale(LC_NUMERIC, "C");
}

namespace {

// The exit status of a program ended by an error that no command trapped.
constexpr int kUntrappedErrorStatus = 1;
// The original platform's numbers for an error of its own run time.
constexpr qint64 kInternalError = 51;
constexpr qint64 kOutOfMemory = 7;

// Tells the error and ends the program, without throwing: the caller is notify.
void tellAndEnd(const Errore& error)
{
    // An error raised while the box of another one is up ends the program without a second box.
    static bool telling = false;
    if (!telling && !EndProgram::ending()) {
        telling = true;
        try {
            // The description may quote the database engine or a server: its readable head.
            MsgBox(QStringLiteral("Errore ") + error.numeroTesto() + QStringLiteral("\r\n")
                       + outsideHead(outsideReadable(error.descrizione())) + QStringLiteral("\r\n\r\n")
                       + QStringLiteral("Si è verificato un errore imprevisto: il programma viene chiuso."),
                   Msg::Critical);
        } catch (...) {
            // The box could not be shown, or the program began to end while it was up: it ends.
        }
        telling = false;
    }
    EndProgram::request(kUntrappedErrorStatus);
}

} // namespace

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const ProgramEnded&) {
        // The end is recorded; the loop that delivered this event stops at its next turn.
    } catch (const Errore& e) {
        tellAndEnd(e);
    } catch (const std::bad_alloc&) {
        tellAndEnd(Errore(kOutOfMemory, Errore::testoStandard(kOutOfMemory)));
    } catch (...) {
        // A library's own exception: its text is not the user's language, its kind is told.
        tellAndEnd(Errore(kInternalError, Errore::testoStandard(kInternalError)));
    }
    return true;
}

} // namespace platform

namespace platform {

bool Application::useLanguage(const QLocale& locale)
{
    static std::unique_ptr<QTranslator> current;
    if (current) {
        QCoreApplication::removeTranslator(current.get());
        current.reset();
    }
    QLocale::setDefault(locale);
    if (locale.language() == QLocale::English || locale.language() == QLocale::C)
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    current = std::move(translator);
    return true;
}

} // namespace platform
