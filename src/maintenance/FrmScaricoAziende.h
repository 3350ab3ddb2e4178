#pragma once

// The companies to download from the AZIENDE service: single companies and ranges of codes of one
// group, listed one line per company. Conferma builds the request body into gParametriScarico and
// hides the window (its list stays for ControllaScarico); Annulla closes it.

#include "core/ChiamataServizio.h"
#include "platform/ExitOnlyDialog.h"
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

// The request body of the company download, read by the update command: its values percent-encoded,
// so that each stays one value whatever the user typed.
extern QString gParametriScarico;
// The fields of gParametriScarico, each value as it was typed, for the request.
CampiRichiesta CampiScarico();

class FrmScaricoAziende : public platform::ExitOnlyDialog {
    Q_OBJECT
public:
    static constexpr int ContestoAiuto = 18000;
    static constexpr int LimiteAziende = 5000;
    static constexpr int LimiteRange = 50;
    static constexpr int LimiteSingole = 100;

    explicit FrmScaricoAziende(QWidget* parent);

    QLabel* Label9 = nullptr;
    QLabel* Label8 = nullptr;
    QListWidget* LstElenco = nullptr;
    QProgressBar* PrgBar = nullptr;
    QLineEdit* TxtGrup = nullptr;
    QLineEdit* TxtOper = nullptr;
    QLineEdit* TxtGr1 = nullptr;
    QLineEdit* Txtda1 = nullptr;
    QLineEdit* Txta1 = nullptr;
    QPushButton* CmdIns = nullptr;
    QPushButton* CmdCanc = nullptr;
    QPushButton* CmdOk = nullptr;
    QPushButton* CmdEsci = nullptr;

    void CmdIns_Click();
    void CmdCanc_Click();
    void LstElenco_Click();
    void CmdOk_Click();
    void CmdEsci_Click();

    // Builds the request body from the list into gParametriScarico; false (after its message, or
    // silently for an empty list) when the list cannot be sent.
    bool CreaParametriScarico();
    bool TrovaDoppi(const QString& riga) const;

    // No control box: Escape and the window manager's close press CmdEsci.

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void aggiungi(const QString& riga);
};

// Compares the companies of the downloaded companies file (by default Operatori.txt of the program
// folder) with the list of the window; when their numbers differ, writes Scarico.log naming each
// requested company not returned and shows it. Gives the number of companies the file returned
// (0 when it is missing or empty, or after an error, which it shows).
int ControllaScarico(const FrmScaricoAziende& finestra, const QString& fileAziende = QString());
