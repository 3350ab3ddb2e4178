#pragma once

// The first-run version dialog: SERVER (updates the database from the server and keeps rotating
// copies of it) or CLIENT (a workstation of a shared database). A CLIENT choice takes the database
// and registry files that ship with the installation out of use by renaming them to ".cli".
// Writes [Installazione] Versione and hands the choice over in gVersione; closes only on a valid
// choice that the configuration file took, its cancel ends the program after a confirmation.

#include "platform/ExitOnlyDialog.h"

class QLabel;
class QPushButton;

class frmServerClient : public platform::ExitOnlyDialog {
    Q_OBJECT
public:
    static constexpr int ContestoAiuto = 15000;

    explicit frmServerClient(QWidget* parent);
    ~frmServerClient() override;

    QLabel* Label2 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* optServer = nullptr;
    QPushButton* optClient = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAnnulla = nullptr;

    void cmdOK_Click();
    void cmdAnnulla_Click();

    // Renames QUORVA.mdb and the four registry files .tx1 of the program folder to .cli, in that
    // order; a rename that cannot be done (file missing, new name taken) is skipped silently.
    static void rinominaFileClient();

protected:

private:
    void Form_Load();
};
