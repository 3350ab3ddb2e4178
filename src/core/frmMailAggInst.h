#pragma once

// The e-mail prompt: asks the user's e-mail address, checks it with the e-mail rules and stores it
// as the per-user "E-Mail". The caller clears gEmailValida before showing it and reads it after.

#include "platform/ExitOnlyDialog.h"

class QLabel;
class QLineEdit;
class QToolButton;

// Borderless: no close box. Enter in the box confirms and Escape cancels, as the two buttons do.
class frmMailAggInst : public platform::ExitOnlyDialog {
    Q_OBJECT
public:
    static constexpr int ContestoAiuto = 18000;

    explicit frmMailAggInst(QWidget* parent);

    QLabel* lblEMail = nullptr;
    QLineEdit* txtEMail = nullptr;
    QToolButton* imgConferma = nullptr;
    QToolButton* imgAnnulla = nullptr;

    // The box takes the stored address (or the placeholder) and selects it, so typing replaces it.
    void txtEMail_GotFocus();
    void imgConferma_Click();
    void imgAnnulla_Click();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
};
