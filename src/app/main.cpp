#include "main/Avvio.h"
#include "core/DataEnvironment.h"
#include "core/FiltriInput.h"
#include "main/MDI_Main.h"
#include "main/MainAzioni.h"
#include "main/Main.h"
#include "main/SplashScreen.h"
#include "platform/Application.h"
#include "platform/DatabaseLock.h"
#include "platform/DialogsStayShown.h"
#include "platform/EndProgram.h"
#include "platform/Errore.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QLocale>
#include <QPointer>

namespace {

// The program's windows go before the application object. Windows held in statics are released
// by their owners; whatever top-level window is left has no owner on any stack by now (every
// frame down to main() has unwound) and is deleted here.
void rilasciaFinestre()
{
    Main::rilascia();
    MDI_Main::rilascia();
    Avvio::rilascia();
    SplashScreen::chiudi();
    platform::Help::closeWindow();
    QList<QPointer<QWidget>> rimaste;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->parentWidget())
            rimaste.append(w);
    }
    for (const QPointer<QWidget>& w : rimaste)
        delete w.data();
}

} // namespace

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QUORVA"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    // The frame and the main window stay until the program ends through endProgram.
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's own texts (Sì/No on the boxes, the file dialogs, the calendar) in Italian beside the
    // program's; without the translations installed they stay in English.
    platform::Application::useLanguage(QLocale(QLocale::Italian, QLocale::Italy));
    platform::MessageBox::setProgramTitle(QStringLiteral("Velmora Ardentia 2010"));
    platform::keepDialogsShown();
    // The watches of every window's boxes: the focus a covered window left, the typing limits.
    SorvegliaCaselle();
    // Whichever way the program ends, the database is closed and its lock released first.
    platform::EndProgram::addCleanup([] {
        DE().chiudiTutti();
        DE().CorsiDB.close();
    });

    // The program folder is the executable's; QUORVA_HOME names another one (scripts/run).
    const QString cartella = qEnvironmentVariable("QUORVA_HOME");
    platform::ProgramFolder::setPath(cartella.isEmpty() ? QCoreApplication::applicationDirPath()
                                                        : QDir(cartella).absolutePath());
    // While it runs the program marks its folder as in use, for scripts/run (the folder's own mark:
    // the database it names may be shared with other folders).
    const platform::FolderInUse cartellaInUso(platform::ProgramFolder::path());

    MainAzioni::ripristinaServizi();
    int codice = 0;
    try {
        try {
            Avvio::avvia();
        } catch (const Errore& e) {
            // Every step of the start-up handles its own errors; one that still escapes must not
            // leave a half-started program behind.
            platform::MsgBox(e.testoBox(), platform::Msg::Critical, QStringLiteral("Errore di inizializzazione"));
            platform::endProgram(1);
        }
        // An end requested inside an event of the start-up has stopped its loops already.
        codice = platform::EndProgram::ending() ? platform::EndProgram::exitCode() : app.exec();
    } catch (const platform::ProgramEnded& fine) {
        codice = fine.code;
    }
    if (platform::EndProgram::ending())
        codice = platform::EndProgram::exitCode();
    rilasciaFinestre();
    return codice;
}
