#pragma once

// "Selezione Domanda": the user picks the presenting operator, sees its applications in the
// province, makes one current, creates a new one (numbered by the server through FrmnReg) or
// deletes one. Confirming loads the context; so does creating an application and deleting the
// current one, so that the context always describes the application in gNumDoma: the context is
// read whole first (LeggiContesto), and only then do the number, the rest of the context and
// QUORVA.INI move, together (ImpostaContesto).

#include "platform/Filter.h"

#include "platform/ExitOnlyDialog.h"
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class Seldoma : public platform::ExitOnlyDialog {
    Q_OBJECT
public:
    static constexpr int ContestoAiuto = 1500;

    explicit Seldoma(QWidget* parent);

    QLabel* Label1 = nullptr;
    QComboBox* cmbOpe = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* cmbProv = nullptr;
    QTableWidget* grdDomande = nullptr;
    QPushButton* cmdInserisci = nullptr;
    QPushButton* cmdElimina = nullptr;
    QPushButton* cmdConfer = nullptr;
    QPushButton* cmdAnnul = nullptr;
    QLabel* panel_Attesa = nullptr;

    void cmbOpe_Click();
    void cmbProv_Click();
    // Reads the list as stored; the row the user highlighted stays highlighted where it is still
    // listed, otherwise the current application's row is. nomeProvincia: the province of the
    // pick changed, its name is read too.
    void AggiornaGrigliaDomande(bool nomeProvincia = false);
    // Confirms the highlighted row once its context is read whole; one that another workstation
    // deleted is told, the list read again, and the context and QUORVA.INI stay as they were. A
    // read that fails is told with Riprova and Annulla, and Annulla leaves everything as it was,
    // the chooser open.
    void cmdConfer_Click();
    void cmdAnnul_Click();
    void cmdElimina_Click();
    void cmdInserisci_Click();

    // The application number of a grid row; the grid's current row (-1 when none is).
    qint32 numeroRiga(int riga) const;
    int rigaCorrente() const;
    // The row the user picked for confirm or delete; -1 when there is none, and then the list has
    // been read again, so that the box that asks for a pick asks among what is stored.
    int rigaScelta();

    // The pick as the window holds it.
    QString gruppo() const { return m_gruppo; }
    qint32 codice() const { return m_codice; }
    QString nomeOperatore() const { return m_nomeOperatore; }
    QString codiceProvincia() const { return m_codiceProv; }

    // No control box: Escape and the window manager's close press cmdAnnul.

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Form_Load();
    void selezionaOperatore();
    void chiudiQryDomande();
    void esci(int esito);

    bool m_caricamento = false;
    platform::Filter m_filtroOperatore;
    QString m_gruppo;
    qint32 m_codice = 0;
    QString m_nomeOperatore;
    QString m_codiceProv;
    QString m_nomeProv;
};
