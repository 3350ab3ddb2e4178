#pragma once

// "Tabella Istituti": picks an institute, listed by name and restricted by the caller's condition
// in gFiltro; the pick goes to gCodIstiScelto and gDesIstiScelto (the caller empties them first).
// No window of the program opens it yet.

#include "platform/Filter.h"

#include "core/FinestraElenco.h"
#include <QString>

class QLineEdit;
class QPushButton;
class QTableWidget;

extern platform::Filter gFiltro;
extern qint32 gCodIstiScelto;
extern QString gDesIstiScelto;

class TabIsti : public FinestraElenco {
    Q_OBJECT
public:
    explicit TabIsti(QWidget* parent);
    ~TabIsti() override;

    QLineEdit* txtRicIsti = nullptr;
    QPushButton* cmdCerca2 = nullptr;
    QTableWidget* GrdIsti = nullptr;
    QPushButton* cmdSele2 = nullptr;
    QPushButton* cmdEsci2 = nullptr;

    void CercaIstituto();
    void cmdSele2_Click();
    void cmdEsci2_Click();

protected:
    void conferma() override { cmdSele2_Click(); }
    void annulla() override { cmdEsci2_Click(); }

private:
    void chiudi();
};
