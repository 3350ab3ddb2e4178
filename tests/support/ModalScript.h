#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/Modal.h"

class QDialog;

// Takes over platform::Modal::exec for the life of the object: every modal window the code shows
// is handed to the next scripted action instead of running its own event loop, so nothing blocks.
//
//     ModalScript modals;
//     modals.expect("Seldoma", [](QDialog& d) {
//         QTest::mouseClick(d.findChild<QPushButton*>("cmdConfer"), Qt::LeftButton);
//         return d.result();
//     });
//
// A dialog matches an expectation when its objectName or its class name equals the name given.
// Before the action runs the dialog is shown (offscreen), so that focus and key input work; after
// it the dialog is hidden. The action's return value is what Modal::exec returns.
// A dialog that does not match the next expectation, or comes when none is left, fails the test
// (ADD_FAILURE naming it) and is rejected. Message boxes without a ScriptedMessages in force also
// come here, and so fail as unexpected dialogs.
// The destructor fails the test when expected dialogs never came, and restores the previous hook.
class ModalScript {
public:
    using Action = std::function<int(QDialog& dialog)>;

    ModalScript();
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    ModalScript& expect(const QString& nameOrClass, Action action);

    // objectName (or class name when it has none) of every dialog shown so far.
    const QStringList& shown() const { return m_shown; }
    int pending() const { return static_cast<int>(m_expected.size()); }

    // An action that rejects the dialog at once (closing it as the user would with Escape).
    static int reject(QDialog& dialog);
    // An action for a file-open dialog: chooses path as the user does (the name box left, the file
    // selected, the dialog's own accept, which checks that the file exists).
    static Action chooseFile(const QString& path);
    // An action for the program's text viewer (platform::TextViewer): keeps the text it shows and
    // its title, and closes it.
    static Action keepViewerText(QString& text, QString* title = nullptr);

private:
    int onDialog(QDialog& dialog);

    struct Expectation {
        QString name;
        Action action;
    };
    QList<Expectation> m_expected;
    QStringList m_shown;
    platform::Modal::Hook m_previous;
};
