#pragma once

// "Tabella Stati esteri": picks a foreign state for the caller, through gCodStatoScelto and
// gStatoScelto (the caller empties them first). The states' recordset stays open on its current
// row when the window closes, so the next opening shows the state picked last.

#include "core/FinestraElenco.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

class TabNaz : public FinestraElenco {
    Q_OBJECT
public:
    explicit TabNaz(QWidget* parent);

    QLineEdit* txtRicNaz = nullptr;
    QPushButton* cmdCerca2 = nullptr;
    QTableWidget* GrdNaz = nullptr;
    QPushButton* cmdSele2 = nullptr;
    QPushButton* cmdEsci2 = nullptr;

    void CercaStato();
    void cmdSele2_Click();
    void cmdEsci2_Click();

protected:
    void conferma() override { cmdSele2_Click(); }
    void annulla() override { cmdEsci2_Click(); }
};
