#pragma once

// "Sezione 1.5 - Composizione ATS/Accordo": the members of the current application's ATS. A member
// is added by picking an operator of the registry and then its accredited component; a member is
// deleted by its stored key. Every change is stored at once. Read-only for a printed application.

#include "platform/ExitOnlyDialog.h"

class QLabel;
class QPushButton;
class QTableWidget;

class frmComposizioneATS : public platform::ExitOnlyDialog {
    Q_OBJECT
public:
    static constexpr qint16 ContestoAiuto = 2500;

    explicit frmComposizioneATS(QWidget* parent);

    QLabel* lblGrOpePres = nullptr;
    QLabel* lblOpePres = nullptr;
    QLabel* lblDenOpePres = nullptr;
    QLabel* lblProposta = nullptr;
    QTableWidget* grdATSAtt = nullptr;
    QPushButton* cmdAggiungiEnte = nullptr;
    QPushButton* cmdCancellaEnte = nullptr;
    QLabel* lblAvvertenza = nullptr;
    QPushButton* cmdAiuto = nullptr;
    QPushButton* cmdEsci = nullptr;

    void AggiornaGrigliaATS();
    void mostraSolaLettura();
    void cmdAggiungiEnte_Click();
    void cmdCancellaEnte_Click();
    void MostraMembriDopoEliminazione();
    void cmdAiuto_Click();
    void cmdEsci_Click();

    // The application was found deleted at another workstation (the user was told): the window
    // closed, and so does section 1, which opened it.
    bool domandaCancellata() const { return mDomandaCancellata; }

private:
    // Tells the user that the application is gone and what the command did not do (nonFatto),
    // and closes the window.
    void chiudiDomandaCancellata(const QString& nonFatto);

    qint32 mNumDoma = 0;   // the application whose members the window shows
    bool mDomandaCancellata = false;
};
