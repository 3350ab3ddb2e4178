#pragma once

// "Tabella Comuni": picks an Italian municipality for the caller. The caller empties
// gCodComuneScelto, gComuneScelto, gSigProvScelta and gCapScelto, shows the window modally and
// reads them afterwards; an empty gCodComuneScelto means that nothing was chosen.

#include "core/FinestraElenco.h"
#include "core/Griglia.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

class TabComu : public FinestraElenco {
    Q_OBJECT
public:
    explicit TabComu(QWidget* parent);
    ~TabComu() override;

    QLineEdit* txtRicComu = nullptr;
    QPushButton* cmdCerca2 = nullptr;
    QTableWidget* GrdComu = nullptr;
    QPushButton* cmdSele2 = nullptr;
    QPushButton* cmdEsci2 = nullptr;

    void CercaComune();
    void cmdSele2_Click();
    void cmdEsci2_Click();

protected:
    void conferma() override { cmdSele2_Click(); }
    void annulla() override { cmdEsci2_Click(); }

private:
    void chiudi();
};
