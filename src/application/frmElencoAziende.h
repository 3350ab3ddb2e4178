#pragma once

// "Elenco Operatori": the registry of all operators of groups A to D, narrowed to one group,
// searched by name, fiscal code or VAT number; "Conferma" hands the current row back through the
// results below (an empty gGrupOpeScelto means that nothing was chosen).

#include "platform/ExitOnlyDialog.h"
#include <QString>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace platform {
class Filter;
}

extern QString gGrupOpeScelto;
extern QString gOperatoreScelto;
extern QString gDenominazioneScelta;
extern QString gCodFiscScelto;
extern QString gPartitaIVAScelta;
extern QString gProgrSedeLegScelta;

class frmElencoAziende : public platform::ExitOnlyDialog {
    Q_OBJECT
public:
    explicit frmElencoAziende(QWidget* parent);
    ~frmElencoAziende() override;

    QLineEdit* txtRicOper = nullptr;
    QPushButton* cmdCerca = nullptr;
    QLineEdit* txtRicCod = nullptr;
    QPushButton* cmdCercaCod = nullptr;
    QLineEdit* txtRicPartitaIVA = nullptr;
    QPushButton* cmdCercaPartitaIVA = nullptr;
    QPushButton* optA = nullptr;
    QPushButton* optB = nullptr;
    QPushButton* optC = nullptr;
    QPushButton* optD = nullptr;
    QPushButton* optF = nullptr;
    QPushButton* optTutti = nullptr;
    QTableWidget* grdOper = nullptr;
    QPushButton* cmdConferma = nullptr;
    QPushButton* cmdAnnulla = nullptr;

    // Searches forward from the row after the current one (from the first when the grid is on
    // none), within the listed rows. Nothing found, the box searched from (ricerca) takes the
    // focus, its text selected, and the grid highlights no row it did not find (RicercaVana).
    void CercaOperatore(const platform::Filter& criterio, QLineEdit* ricerca);
    void cmdCerca_Click();
    void cmdCercaCod_Click();
    void cmdCercaPartitaIVA_Click();
    void FiltraGruppo(const QString& gruppo);   // "" for every listed group
    void cmdConferma_Click();
    void cmdAnnulla_Click();

    qint16 contestoAiuto() const { return m_contesto; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void chiudi();
    qint16 m_contesto = 0;
};
