#pragma once

// The focus after a refusal, in every window: one routine gives it (FuocoDopoRifiuto), and one
// query tells a box's entering and leaving rules which focus events are the user's moves between
// the window's controls (FocusTraCampi).
//
//     MsgBox(QStringLiteral("Inserire il codice fiscale"), Msg::Critical, QStringLiteral("Verifica dati"));
//     FuocoDopoRifiuto(txtCodFiscale);

#include <QObject>
#include <QPair>
#include <QPointer>

class QEvent;
class QWidget;

// After a refusal that names a control the user can correct there (a check's message, a figure
// the box cannot read, a lookup that found nothing, a confirmation with no row chosen): the tabs
// that hold it brought to the front (in every tab widget that holds it), and the control given
// the focus, so that the keys typed next go into it and not to the button that was clicked. A
// box has its text selected, so that the next keys replace it (a click or an arrow key keeps it
// for an edit); a list or a grid just takes the focus. The focus given so is no entering of the
// box (FocusTraCampi answers false): the box comes back with the text the user left there, not
// emptied nor set in another form by its entering rule. A control disabled, read-only or hidden
// leaves the focus where it is. An open help window that stands over the control moves clear of
// it (platform::Help::keepClearOf).
//
// A window that must tell the tabs it turns from the user's (the course card) brings the tab to
// the front itself before calling.
void FuocoDopoRifiuto(QWidget* campo);

// Whether a focus event is the focus moving in or out of a box within its window (the user's
// click, Tab, a shortcut, the program's setFocus): not a message box, another window or program,
// or a popup menu taking the focus while the user types and giving it back, nor the focus that
// FuocoDopoRifiuto gives back to a box. A box's entering and leaving rules run only on these, so
// that such a cover leaves the text and the caret as they were.
//
// A window covered so may come back with its focus in another box than the one it left (the
// program moved it meanwhile: a refusal names the box to correct). The box left then is left for
// good: it is sent a FocusOut of Qt::OtherFocusReason as the window comes back, so that its
// leaving rule runs (a 0 that its entering rule emptied is put back) before anything else. That
// needs FuocoCoperto's watch, installed where the program sets up its windows (SorvegliaCaselle).
bool FocusTraCampi(const QEvent* e);

// The box that each window covered by another (a message box, another program, a menu) had the
// focus in when it was covered; see FocusTraCampi.
class FuocoCoperto : public QObject {
public:
    // Installs the watch on the application, once (SorvegliaCaselle, with the other watches of
    // the boxes, where the program or a test's main sets up its application).
    static void sorveglia();

protected:
    bool eventFilter(QObject* oggetto, QEvent* e) override;

private:
    using QObject::QObject;
    QList<QPair<QPointer<QWidget>, QPointer<QWidget>>> m_coperti;
};
