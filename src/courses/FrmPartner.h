#pragma once

// "Dati Anagrafici Soggetto Partner": enters a new partner of the course shown on the course card,
// or changes one of its partners (name and description; the fiscal code of a stored partner stays
// as it is). gCodFiscalePartner names the partner (empty for a new one); the course is the one of
// the card's context (gNumDoma, gGrupOpe, gOperatore, gSedeInteressata, gCorso). The row is stored
// as soon as Save (or Yes at the exit) succeeds; the caller re-reads its list when the window has
// closed. There is no control box: Save and Exit are the ways out (Escape and the
// window manager's close press Exit).

#include "courses/ArchivioPartner.h"
#include "platform/ExitOnlyDialog.h"

#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class FrmPartner : public platform::ExitOnlyDialog {
    Q_OBJECT
public:
    explicit FrmPartner(QWidget* parent);

    QLineEdit* txtDenominazione = nullptr;
    QLineEdit* txtCodFiscale = nullptr;
    QPlainTextEdit* txtAttivitaSvolta = nullptr;
    QPushButton* cmdAiuto = nullptr;
    QPushButton* cmdSalva = nullptr;
    QPushButton* cmdEsci = nullptr;

    // The fiscal-code box follows abilita only for a new partner.
    void AbilitaPartner(bool abilita);
    // The required fields, in order; the first empty one is reported.
    bool VerificaPartner();
    // Stores the boxes; true when the row is stored and the window may close.
    bool ScriviPartner();
    bool SalvaPartner();
    // True when the boxes hold what the stored partner holds (never for a new partner).
    bool SaveModif();

    void cmdSalva_Click();
    void cmdEsci_Click();
    void cmdAiuto_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Form_Load();
    void AggControl();
    ArchivioPartner::Partner dalleCaselle() const;
    bool nuovo() const;
    bool partnerSparito(const ArchivioPartner::Partner& partner);
    bool corsoSparito();
    void lasciaCasella(QWidget* casella);
    void lasciaCaselle();

    // The stored partner as last read or written; none for a new partner.
    std::optional<ArchivioPartner::Partner> mRiga;
};
