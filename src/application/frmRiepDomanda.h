#pragma once

// "Riepilogo dati della domanda (schede allegate e totale finanziario)": the kind of the current
// application (TipoRapporto) and the numbers of its attached documents (Mod1 to Mod4), edited in
// its Domande row, beside the numbers of its site and course sheets. Read-only, and nothing
// written, for an application printed in final form.

#include "core/SalvaRighe.h"
#include "platform/ExitOnlyDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmRiepDomanda : public platform::ExitOnlyDialog {
    Q_OBJECT
public:
    static constexpr qint16 ContestoAiuto = 3000;

    explicit frmRiepDomanda(QWidget* parent);

    QLabel* lblGrOpe = nullptr;
    QLabel* lblOpe = nullptr;
    QLabel* lblDenOpe = nullptr;
    QLabel* lblDescrProv = nullptr;
    QComboBox* cmbTipoRapporto = nullptr;
    QLineEdit* txtMod1 = nullptr;
    QLineEdit* txtMod2 = nullptr;
    QLineEdit* txtMod3 = nullptr;
    QLineEdit* txtMod4 = nullptr;
    QLineEdit* txtNumIdSEDE = nullptr;
    QLineEdit* txtNumCarCORSI = nullptr;
    QPushButton* cmdConferma = nullptr;
    QPushButton* cmdEsci = nullptr;
    QPushButton* cmdAiuto = nullptr;

    // Reads the application's row again and shows it: what the window counts as unchanged and its
    // store is matched on. A read that fails throws and leaves the window as it was.
    void MostraRiepilogo();
    // True when no box differs from what the window showed for the row it read (valori against
    // what they gave then): the change that the Esci question asks about and the store writes.
    bool RiepilogoNonModificato() const;

    // The window's one mapping of its boxes to the columns its store writes: the four counts (an
    // empty box as 0; a text that is no whole number as typed, which the store refuses) and the
    // kind's code ("" with no item chosen).
    ValoriFinestra valori() const;

    void cmdConferma_Click();
    void cmdEsci_Click();
    void cmdAiuto_Click();

    // The application row was not found: the window closes itself as soon as it is shown.
    bool chiudiForm() const { return m_chiudiForm; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QString codiceTipo() const;
    // Writes the counts (and the kind) into the row and stores it; false, with the box at fault
    // focused, when a count is not a whole number or the store failed.
    bool scrivi();
    void mostraSolaLettura();
    void chiudi();
    bool m_chiudiForm = false;
    // The application's row as the window read it and showed it, and what the window's mapping
    // gave for its boxes then; moved together, only by MostraRiepilogo.
    CopiaLetta mDomandaLetta;
    ValoriMostrati mMostrati;
};
