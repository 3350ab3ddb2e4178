#include <QApplication>
#include <QDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <gmock/gmock.h>

#include <optional>

#include "core/FiltriInput.h"
#include "main/MainAzioni.h"
#include "platform/EndProgram.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/Plugins.h"
#include "platform/UserSettings.h"
#include "support/OtherUser.h"
#include "support/ProcessTempDir.h"

namespace {

const char* const kParentDirVariable = "QUORVA_TEST_PARENT_DIR";
const char* const kOwnApplicationVariable = "QUORVA_TEST_OWN_APPLICATION";

QString& tempDirPath()
{
    static QString path;
    return path;
}

} // namespace

QString processTempDir()
{
    return tempDirPath();
}

// Every test program runs with a real QApplication on the offscreen platform, so that windows can
// be built, shown and driven without a display.
int main(int argc, char** argv)
{
    // A helper that plays another user of the machine is that user before it does anything.
    becomeOtherUserIfAsked();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The embedded web view's engine refuses to start as root with its sandbox, and test machines
    // run as root. For the tests only: the program itself never turns the sandbox off.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // A helper process that makes the program's own application object (the application's test)
    // makes no other: there is one application object at a time, and only the first one a process
    // makes takes the desktop's locale.
    std::optional<QApplication> app;
    if (qEnvironmentVariableIsEmpty(kOwnApplicationVariable))
        app.emplace(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    // The watches of every window's boxes: the focus a covered window left, the typing limits.
    SorvegliaCaselle();
    // The program's plugins lie beside the program, not beside the tests.
    platform::Plugins::setFolder(QStringLiteral(QUORVA_BUILD_DIR));

    // Outside the fixtures nothing may block, exit or touch the user's own settings: a message box
    // or modal window that no ScriptedMessages / ModalScript expects fails the test and is closed,
    // endProgram throws ProgramEnded, and per-user settings, ours and Qt's, go to a throw-away folder.
    // In a second process started by a test, inside the first one's folder (see ProcessTempDir.h).
    const QString parentDir = qEnvironmentVariable(kParentDirVariable);
    QTemporaryDir settingsDir = parentDir.isEmpty() ? QTemporaryDir() : QTemporaryDir(parentDir + QStringLiteral("/child-XXXXXX"));
    tempDirPath() = settingsDir.path();
    qputenv(kParentDirVariable, settingsDir.path().toLocal8Bit());
    platform::UserSettings::setStoreFile(settingsDir.filePath(QStringLiteral("usersettings.ini")));
    // Qt's own per-user settings too (the file dialog keeps its columns and places there).
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    platform::EndProgram::setTestMode(true);
    // The slots through which the main window and the parts open each other's windows, wired as
    // in the program.
    MainAzioni::ripristinaServizi();
    platform::MessageBox::setHandler([](const QString& text, int flags, const QString& title) {
        ADD_FAILURE() << "Message box shown with no ScriptedMessages in force: \"" << text.toStdString()
                      << "\" (title \"" << title.toStdString() << "\")";
        return platform::closedAnswer(flags);
    });
    platform::Modal::setHook([](QDialog& dialog) {
        ADD_FAILURE() << "Modal window shown with no ModalScript in force: "
                      << (dialog.objectName().isEmpty() ? dialog.metaObject()->className()
                                                        : dialog.objectName().toStdString());
        dialog.reject();
        return int(QDialog::Rejected);
    });

    return RUN_ALL_TESTS();
}
