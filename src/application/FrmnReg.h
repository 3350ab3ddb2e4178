#pragma once

// "Installazione Applicativo": asks the server for a new application number (service NREG) and,
// when one is granted, stores the key part of the new Domande row.
//
// Inputs (set by the chooser): gGrupOpe, gOperatore, gProv. Results: gNuovoNumeroOttenuto (true
// only when a number was granted and its row stored) and, on success, gNumDoma. The stored row
// stands in a transaction of CorsiDB that is still open when the window closes with a number
// (InserisciChiaveDomanda, Domande.h): the chooser completes the application and commits it, or
// rolls it back. Without a number no transaction is left open.

#include "platform/ExitOnlyDialog.h"
#include <QString>

#include <optional>

class ClientServizio;
class Errore;
class QLabel;
class QProgressBar;
class QPushButton;

class FrmnReg : public platform::ExitOnlyDialog {
    Q_OBJECT
public:
    static constexpr int ContestoAiuto = 15000;

    explicit FrmnReg(QWidget* parent);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblAttesa = nullptr;
    QProgressBar* PgrBar = nullptr;
    QPushButton* CmdnReg = nullptr;
    QPushButton* Command2 = nullptr;
    ClientServizio* Inet = nullptr;

    // Reply slots of the window's request (no error code).
    QString mRisposta;
    std::optional<bool> mRispostaCompleta;
    bool mFineRisposta = false;

    void CmdnReg_Click();
    void Command2_Click();

    // The request body of the service NREG, in its field order.
    static QList<std::pair<QString, QString>> CorpoRichiesta(const QString& email);
    // The message on missing authorisation, shown before the program ends.
    static QString MessaggioAutorizzazione();

    // Borderless: Escape presses "Annulla" (Command2), which the wait disables.

    // Whether the number came back from the server but could not be stored, the database held by
    // another workstation: the user was told so, and nothing was asked of the server in vain.
    bool databaseInUso() const { return m_databaseInUso; }

protected:
    // The window waits for the user's OK: the normal pointer, whatever the chooser set before it.
    void showEvent(QShowEvent* e) override;

private:
    void statoCambiato(int stato);
    bool chiediEmail();
    void chiudi(bool conNumero);
    // heldFile: the failure was the row's store meeting a database that another workstation held.
    void erroreNumero(const Errore* heldFile = nullptr);

    qint32 m_codiceErrore = 0;   // the client's slot; the window keeps no error code
    bool m_databaseInUso = false;
};
