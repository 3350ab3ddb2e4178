#pragma once

// "Verifica dati immessi": after a successful operator download, lists the operators of the
// downloaded oper.tx1 and takes the user's e-mail address. CONFERMA (with a valid address) stores
// the address and accepts; ANNULLA rejects, and the operator window then removes the files of
// this download (and only those: files they replaced, such as the installation package's, return).

#include "platform/ExitOnlyDialog.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class frmConferma : public platform::ExitOnlyDialog {
    Q_OBJECT
public:
    static constexpr int ContestoAiuto = 15000;

    explicit frmConferma(QWidget* parent);

    QLabel* Label3 = nullptr;
    QListWidget* Lista = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtEMail = nullptr;
    QPushButton* cmdConferma = nullptr;
    QPushButton* cmdAnnulla = nullptr;

    void cmdConferma_Click();
    void cmdAnnulla_Click();

    // Piece n (from 1) of testo cut at separatore; the piece that the end of the text closes is
    // returned less its last character.
    static QString EstraiCampo(const QString& testo, QChar separatore, int n);
    // The list line of one operator: group and code padded to 7, 3 blanks, tax code, 3 blanks,
    // the name (cut to 42 characters and "..." when longer).
    static QString RigaConferma(const QString& gruppo, const QString& codice, const QString& codFisc,
                                const QString& denominazione);

    // No control box: Escape and the window manager's close press ANNULLA; Enter in the address
    // box presses CONFERMA.

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Form_Load();
};
