#pragma once

// The print dialog: the selected application and what is about to be printed. In the mode
// "Stampa Bozza" Conferma prints the draft of the whole application; in "Stampa Definitivo" it asks
// whether a copy is wanted, prints the original and, when asked, the copy over the same sites, and
// sets gStampaDefinitiva only when the original was printed whole (every section made and handed
// to the printer, or saved); after an original that was not, no copy is printed. Annulla prints
// nothing. The printer button
// chooses the printer for this session; the system's default is left as it is.

#include "platform/ExitOnlyDialog.h"

class DomandaSelezionata;
class QLabel;
class QPushButton;

class StBozza : public platform::ExitOnlyDialog {
    Q_OBJECT
public:
    static constexpr qint16 ContestoBozza = 8000;
    static constexpr qint16 ContestoDefinitivo = 9000;

    explicit StBozza(QWidget* parent);

    QLabel* lblTipoStampa = nullptr;
    DomandaSelezionata* frmOperPres = nullptr;
    QLabel* lblGrOpePres = nullptr;
    QLabel* lblOpePres = nullptr;
    QLabel* lblDenOpePres = nullptr;
    QLabel* lblProposta = nullptr;
    QPushButton* cmdSt = nullptr;
    QPushButton* cmdAnnSt = nullptr;
    QPushButton* CmdImpStamp = nullptr;
    QPushButton* cmdAiuto = nullptr;

    void cmdSt_Click();
    void cmdAnnSt_Click();
    void CmdImpStamp_Click();
    void cmdAiuto_Click();
    qint16 contestoAiuto() const { return m_contesto; }

private:
    // True when the run was made whole.
    bool stampa(const QString& tipo);
    bool definitivo() const;
    qint16 m_contesto = ContestoBozza;
};
