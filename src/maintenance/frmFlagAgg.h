#pragma once

// The choice of the update kind, and the update command of the main window that runs it.

#include "maintenance/FinestraAggiornamento.h"
#include "platform/ExitOnlyDialog.h"

class QLabel;
class QPushButton;
class QRadioButton;

class frmFlagAgg : public platform::ExitOnlyDialog {
    Q_OBJECT
public:
    static constexpr int ContestoAiuto = 18000;

    // finestra: the window of the update, whose wait panel Annulla hides.
    frmFlagAgg(FinestraAggiornamento& finestra, QWidget* parent);

    QLabel* Label1 = nullptr;
    QRadioButton* optAggiorna = nullptr;
    QRadioButton* optAziende = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAnnulla = nullptr;

    void cmdOK_Click();
    void cmdAnnulla_Click();

    // No control box: Escape and the window manager's close press Annulla.

protected:

private:
    FinestraAggiornamento& m_finestra;
};

class FrmScaricoAziende;

// The company list window of the current update command, kept hidden with its list between
// downloads; created by frmFlagAgg on first use.
FrmScaricoAziende& FinestraAziende(QWidget* genitore);
void ChiudiFinestraAziende();

// The update command (the main window's "Aggiorna base dati"): the operator update or the
// company download, as chosen in frmFlagAgg.
void cmdAggInst(FinestraAggiornamento& finestra);
