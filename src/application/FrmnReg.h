#pragma once

// "Installazione Applicativo": asks the server for a new application number (service NREG) and,
// when one is granted, stores the key part of the new Domande row.
//
// Inputs (set by the chooser): gGrupOpe, gOperatore, gProv. Results: gNuovoNumeroOttenuto (true
// only when a number was granted and its row stored) and, on success, gNumDoma. The stored row
// stands in a transaction of CorsiDB that is still open when the window closes with a number
// (InserisciChiaveDomanda, Domande.h): the chooser completes the application and commits it, or
// rolls it back. Without a number no transaction is left open.
//
// A granted number is kept for the operator (NumeroRiservato) from the grant until the chooser
// commits its application, so that nothing in between loses it: while another workstation holds
// the database the window waits in words, with Annulla to give the wait up and keep the number,
// and the next new application of the operator at this workstation takes a kept number without
// asking the server.

#include "platform/ExitOnlyDialog.h"
#include <QString>

#include <optional>

class ClientServizio;
class Errore;
class QEventLoop;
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

    // Borderless: Escape presses "Annulla" (Command2), which the request disables; while the
    // window waits for a database held elsewhere it gives the wait up.

    // The number the server granted for the operator and no application holds yet ([BaseDati]
    // NumeroRiservato_<group>_<code>), 0 when none. Forgotten once the chooser has committed the
    // application that holds it (only when it is that number), or when an application already
    // holds it.
    static qint32 NumeroRiservato(const QString& grupOpe, qint32 operatore);
    static void DimenticaNumero(const QString& grupOpe, qint32 operatore, qint32 numero);
    // What the user is told of a kept number: that it stays kept and when it will be stored.
    static QString TestoRiservato(const QString& grupOpe, qint32 operatore, qint32 numero);

    // Whether the number (granted now or kept) could not be stored for a cause of this side: the
    // database held by another workstation, or refusing the write. The user was told so, with the
    // number and whether it stays kept; the server is not at fault and nothing more is to be said.
    bool erroreLocale() const { return m_erroreLocale; }

protected:
    // The window waits for the user's OK: the normal pointer, whatever the chooser set before it.
    void showEvent(QShowEvent* e) override;

private:
    enum class Registrazione { Fatta, GiaPresente, Rinuncia, Fallita };

    void statoCambiato(int stato);
    bool chiediEmail();
    void chiudi(bool conNumero);
    // A failure of the request, or a number the server granted that an application holds already:
    // told as the server's, and the window closes without a number.
    void erroreNumero();
    // The database refused to store numero for a cause of its own (e): told as such, with whether
    // the number stays kept, and the window closes without a number.
    void erroreRegistrazione(qint32 numero, bool tenuto, const Errore& e);
    // What becomes of a number that could not be stored: kept for the operator, or lost because the
    // configuration file refused to keep it.
    static QString esitoNumero(qint32 numero, bool tenuto);
    void testiIniziali();
    // Stores the key row of numero (tenuto: it is kept for the operator), waiting in the window
    // while another workstation holds the database. Every outcome but Fatta and GiaPresente has
    // been told and the window closed.
    Registrazione registra(qint32 numero, bool tenuto);
    void mostraAttesa(qint32 numero, bool tenuto);
    // The pause between two tries, the window painted and Annulla answered; false once Annulla
    // gave the wait up.
    bool pausa();
    void concludi(qint32 numero);

    qint32 m_codiceErrore = 0;   // the client's slot; the window keeps no error code
    bool m_erroreLocale = false;
    qint32 m_riservato = 0;      // the operator's kept number when the window opened, else 0
    bool m_inAttesa = false;     // the window waits for the database, Annulla enabled
    bool m_rinuncia = false;     // Annulla gave that wait up
    QEventLoop* m_pausa = nullptr;
};
