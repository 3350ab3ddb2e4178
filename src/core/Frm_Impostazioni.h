#pragma once

// The first-run settings dialog: database on this computer ("Locale") or shared on the network
// ("In rete"), and the database file to use. Its activation first asks SERVER or CLIENT
// (frmServerClient) while the installation's version is not set. It hands its results over in
// gTipoInstallazione, gDatabase and gNFileDB and closes only on a valid choice (a ".mdb" file that
// is a whole database of the program that this workstation can write, checked as soon as it is
// chosen, as "Opzioni" checks it); its exit ends the program after a confirmation.

#include "platform/ExitOnlyDialog.h"

namespace platform {
class FileDialog;
}

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class Frm_Impostazioni : public platform::ExitOnlyDialog {
    Q_OBJECT
public:
    static constexpr int ContestoAiuto = 15000;

    explicit Frm_Impostazioni(QWidget* parent);
    ~Frm_Impostazioni() override;

    // What every activation does (Qt's activation event runs it): asks the version when
    // [Installazione] Versione is empty.
    void Form_Activate();

    // The chosen database path in full (txtDatabase may show it shortened).
    const QString& percorsoScelto() const { return m_percorso; }

    QLabel* Label1 = nullptr;
    QRadioButton* opt_Locale = nullptr;
    QRadioButton* opt_InRete = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtDatabase = nullptr;
    QPushButton* cmdSfoglia = nullptr;
    platform::FileDialog* cmdlg_Percorso = nullptr;
    QPushButton* Cmd_Ok = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdEsci = nullptr;

    void cmdSfoglia_Click();
    void Cmd_Ok_Click();
    void cmdHelp_Click();
    void cmdEsci_Click();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void Form_Load();
    void mostraPercorso();
    void attivazioneDifferita();

    QString m_percorso;
    bool m_inAttivazione = false;
};
