#pragma once

// "Opzioni": the installation type and database file (configuration file), the user's e-mail
// address and mail server, and the menu highlighting (per-user settings). A change of the
// installation takes effect at the next start: saving it ends the program. A configuration file
// that cannot be written keeps the installation in force: the program goes on.

#include "platform/ExitOnlyDialog.h"

#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// There is no control box: Escape and the window manager's close press Annulla.
class frmOpzioni : public platform::ExitOnlyDialog {
    Q_OBJECT
public:
    static constexpr int ContestoAiuto = 18700;

    explicit frmOpzioni(QWidget* parent);

    QRadioButton* optMultiutenza = nullptr;
    QRadioButton* optLocale = nullptr;
    QLineEdit* txtDatabase = nullptr;
    QToolButton* cmdSfoglia = nullptr;
    QLineEdit* txtEMail = nullptr;
    QRadioButton* optServZET = nullptr;
    QRadioButton* optServZETINT = nullptr;
    QRadioButton* optMioServ = nullptr;
    QLineEdit* txtMioServ = nullptr;
    QCheckBox* ckSottolinea = nullptr;
    QCheckBox* ckAumenta = nullptr;
    QCheckBox* ckCambia = nullptr;
    QLabel* lblUltimoAgg = nullptr;
    QPushButton* cmdSalva = nullptr;
    QPushButton* cmdAnnulla = nullptr;

    bool modificato() const { return m_modificato; }
    bool modificaInstallazione() const { return m_installazione; }

    // Validates and stores; closes the dialog when everything was stored. An installation change
    // ends the program; one that the configuration file refused leaves the dialog open, showing
    // the installation in force.
    void SalvaOpzioni();
    void cmdAnnulla_Click();
    // "...": the open-file dialog commSfoglia (shown through platform::Modal), titled as the
    // first run's, in the folder of the database in force. A file that is no database of the
    // program, or that another workstation holds, is refused with a box naming it; the database
    // shown stays.
    void cmdSfoglia_Click();

private:
    struct Installazione {
        QString tipo;
        QString database;
    };
    // [Installazione] Tipo and [BaseDati] Database as the configuration file holds them.
    static Installazione installazioneNelFile();
    // The folder of the database that the configuration file names (a bare name lies in the
    // program folder); the program folder when there is no such folder.
    static QString cartellaBaseDatiInVigore();
    void mostraInstallazione(const Installazione& installazione);
    void mostraMioServ();
    bool m_modificato = false;
    bool m_installazione = false;
};
