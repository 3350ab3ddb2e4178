#include "ModalScript.h"

#include <QDialog>
#include <QFileDialog>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

ModalScript::ModalScript() : m_previous(platform::Modal::hook())
{
    platform::Modal::setHook([this](QDialog& dialog) { return onDialog(dialog); });
}

ModalScript::~ModalScript()
{
    platform::Modal::setHook(m_previous);
    for (const Expectation& e : m_expected)
        ADD_FAILURE() << "Expected modal window never shown: " << e.name.toStdString();
}

ModalScript& ModalScript::expect(const QString& nameOrClass, Action action)
{
    m_expected.append({nameOrClass, std::move(action)});
    return *this;
}

ModalScript::Action ModalScript::keepViewerText(QString& text, QString* title)
{
    return [&text, title](QDialog& dialog) {
        if (title)
            *title = dialog.windowTitle();
        auto* box = dialog.findChild<QPlainTextEdit*>(QStringLiteral("text"));
        if (!box)
            ADD_FAILURE() << "not the text viewer: " << dialog.objectName().toStdString();
        else
            text = box->toPlainText();
        return int(QDialog::Accepted);
    };
}

ModalScript::Action ModalScript::chooseFile(const QString& path)
{
    return [path](QDialog& d) {
        auto& dialog = static_cast<QFileDialog&>(d);
        // A dialog shown again keeps what its name box holds while that has the focus, as typed by
        // the user: a second choice is made as the user makes it, with the box left.
        if (QWidget* focus = d.focusWidget())
            focus->clearFocus();
        dialog.selectFile(path);
        d.accept();   // QFileDialog's own accept: checks that the file exists
        return d.result();
    };
}

int ModalScript::reject(QDialog& dialog)
{
    dialog.reject();
    return QDialog::Rejected;
}

int ModalScript::onDialog(QDialog& dialog)
{
    const QString className = QString::fromLatin1(dialog.metaObject()->className());
    const QString name = dialog.objectName().isEmpty() ? className : dialog.objectName();
    m_shown.append(name);
    const std::string described =
        name.toStdString() + " (" + className.toStdString() + ", title \"" + dialog.windowTitle().toStdString() + "\")";
    if (m_expected.isEmpty()) {
        ADD_FAILURE() << "Unexpected modal window: " << described;
        dialog.reject();
        return QDialog::Rejected;
    }
    // Taken before the action runs: a window that the action opens in turn gets the next one.
    Expectation e = m_expected.takeFirst();
    if (e.name != dialog.objectName() && e.name != className) {
        ADD_FAILURE() << "Modal window " << described << " shown where " << e.name.toStdString()
                      << " was expected";
        dialog.reject();
        return QDialog::Rejected;
    }
    dialog.show();
    struct Hide {
        QDialog& d;
        ~Hide() { d.hide(); }
    } hide{dialog};
    return e.action(dialog);
}
