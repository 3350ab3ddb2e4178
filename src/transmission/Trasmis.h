#pragma once

// "Stampa Definitivo / Invio Domanda", the window of the final steps on the current application:
// the final print (cmdStampa), which marks the application printed (from then on every data
// window shows it read-only); a saved copy of the transmission file in the folder
// "TrasmissioniQUORVA" (cmdSalva), after the version check if the user wants it; and the upload
// window (cmdSend). Saving and sending are offered only once the application is printed.
// The upload window marks the application sent. Shown by Invia alone. No control box: cmdEsci is
// the way out, and Escape and the window manager's close press it.

#include "platform/ExitOnlyDialog.h"

class ClientServizio;
class DomandaSelezionata;
class QLabel;
class QPushButton;

class Trasmis : public platform::ExitOnlyDialog {
    Q_OBJECT
public:
    static constexpr qint16 ContestoAiuto = 9000;
    // The folder of the saved copies, inside the program folder.
    static QString CartellaCopie();

    explicit Trasmis(QWidget* parent);

    DomandaSelezionata* frmOperPres = nullptr;   // lblGrOpePres, lblOpePres, lblDenOpePres, lblProposta
    QPushButton* cmdSalva = nullptr;
    QPushButton* cmdStampa = nullptr;
    QPushButton* cmdSend = nullptr;
    QPushButton* cmdEsci = nullptr;
    QLabel* lblSalva = nullptr;
    QLabel* lblStampa = nullptr;
    QLabel* lblSend = nullptr;
    QLabel* lblEsci = nullptr;
    QPushButton* cmdAiuto = nullptr;
    ClientServizio* Inet = nullptr;

    // True when the current application is marked printed in the database (no row: false).
    bool TrasDoma();
    // Marks the current application printed; true only when the mark has been stored.
    bool SegnaDomandaStampata();
    // The buttons' states and pictures and the exit label, from the printed mark.
    void ImpostaPulsanti();
    bool ControllaVersione();

    void cmdStampa_Click();
    void cmdSalva_Click();
    void cmdSend_Click();
    void cmdEsci_Click();
    void cmdAiuto_Click();

private:
    void salva();
    void abilitaInvio(bool stampata);

    bool m_inAttesa = false;   // a version check is waiting for the server
    bool m_esci = false;       // the user left while it waited
};
