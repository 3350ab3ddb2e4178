#include "core/Avvio.h"
#include "core/DataEnvironment.h"
#include "platform/EndProgram.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QUORVA"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    // The frame and the main window stay until the program ends through endProgram.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::MessageBox::setProgramTitle(QStringLiteral("Velmora Ardentia 2010"));
    // Whichever way the program ends, the database is closed and its lock released first.
    platform::EndProgram::addCleanup([] {
        DE().chiudiTutti();
        DE().CorsiDB.close();
    });

    // The program folder is the executable's; QUORVA_HOME names another one (scripts/run).
    const QString cartella = qEnvironmentVariable("QUORVA_HOME");
    platform::ProgramFolder::setPath(cartella.isEmpty() ? QCoreApplication::applicationDirPath()
                                                        : QDir(cartella).absolutePath());

    try {
        Avvio::avvia();
    } catch (const Errore& e) {
        // Every step of the start-up handles its own errors; one that still escapes must not
        // leave a half-started program behind.
        platform::MsgBox(QStringLiteral("Errore ") + e.numeroTesto() + QStringLiteral("\r\n") + e.descrizione(),
                         platform::Msg::Critical, QStringLiteral("Errore di inizializzazione"));
        platform::endProgram(1);
    }
    return app.exec();
}
