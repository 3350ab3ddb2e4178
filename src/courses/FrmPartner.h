#pragma once

// "Dati Anagrafici Soggetto Partner": enters a new partner of the course shown on the course card,
// or changes one of its partners (name and description; the fiscal code of a stored partner stays
// as it is). gCodFiscalePartner names the partner (empty for a new one); the course is the one of
// the card's context (gNumDoma, gGrupOpe, gOperatore, gSedeInteressata, gCorso). The row is stored
// as soon as Save (or Yes at the exit) succeeds; the caller re-reads its list when the window has
// closed. There is no control box: Save and Exit are the ways out (Escape and the
// window manager's close press Exit).

#include "core/CopiaLetta.h"
#include "core/SalvaRighe.h"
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
    // The outcome of the editor's last store (none before one), for the card that opened it.
    std::optional<EsitoAggiornamento> ultimoEsito() const { return mUltimoEsito; }
    bool SalvaPartner();
    // True when the boxes show what the editor showed for the stored partner it read (never for a
    // new partner): the one notion of a change, which its store shares.
    bool SaveModif();
    // The columns the editor stores, from its boxes: the name and the activity (the fiscal code of
    // a stored partner is its key, which its box cannot change).
    ValoriFinestra valori() const;

    void cmdSalva_Click();
    void cmdEsci_Click();
    void cmdAiuto_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Form_Load();
    // The stored partner shown, with the editor's own error box.
    void AggControl();
    // Reads the partner with that fiscal code and shows it, taking it as the editor's snapshot; a
    // read that fails throws and leaves the editor as it was.
    void mostraPartner(const QString& codFiscale);
    bool nuovo() const;
    void lasciaCasella(QWidget* casella);
    void lasciaCaselle();

    // The stored partner as the editor last read it, every column as stored, and what the editor's
    // mapping gave for its boxes as they showed it; empty for a new partner. Only a whole read of
    // the partner moves them.
    CopiaLetta mLetta;
    ValoriMostrati mMostrati;
    std::optional<EsitoAggiornamento> mUltimoEsito;
};
