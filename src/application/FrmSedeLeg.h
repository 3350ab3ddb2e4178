#pragma once

#include "core/AccessoConcorrente.h"

// "Sede Legale dell'Operatore Presentatore": the contact data of the presenting operator's legal
// seat, shown from the current application's legal-seat site row and stored into that row and into
// the operator's component row of the registry (from which later applications copy their sites).

#include "platform/ExitOnlyDialog.h"
#include "platform/RowUpdate.h"

#include <QList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class FrmSedeLeg : public platform::ExitOnlyDialog {
    Q_OBJECT
public:
    static constexpr qint16 ContestoAiuto = 2000;

    explicit FrmSedeLeg(QWidget* parent);

    QLabel* lblGrOpe = nullptr;
    QLabel* lblOpe = nullptr;
    QLabel* lblDenOpe = nullptr;
    QLabel* lblComponente = nullptr;
    QPlainTextEdit* txtDenominazione = nullptr;
    QLabel* lblSedeOcc = nullptr;
    QPushButton* cmdComu = nullptr;
    QLineEdit* txtComDes = nullptr;
    QLabel* lblCodComune = nullptr;
    QLabel* lblSigProv = nullptr;
    QLineEdit* txtCap = nullptr;
    QLineEdit* txtIndirizzo = nullptr;
    QLabel* lblStatoEstero = nullptr;
    QLineEdit* txtStatoEstero = nullptr;
    QLabel* lblCittaEstero = nullptr;
    QLineEdit* txtCittaEstero = nullptr;
    QLineEdit* txtTel = nullptr;
    QLineEdit* txtFax = nullptr;
    QLineEdit* txtPostaElettronica = nullptr;
    QLineEdit* txtRiferimento = nullptr;
    QPushButton* cmdAiuto = nullptr;
    QPushButton* cmdSalva = nullptr;
    QPushButton* cmdEsci = nullptr;

    void MostraSedeLegale();
    bool VerificaSedeLegale();
    bool SedeLegaleNonModificata() const;
    // True only when both rows were stored (a deleted row re-inserted counts as stored).
    bool SalvaSedeLegale();
    // The checks and, when they pass, the save; the real outcome of both.
    bool VerificaSalvaSedeLegale();
    void AbilitaControlli(bool abilita);
    void PulsantiModifica();
    void PulsantiDomandaStampata();

    void cmdSalva_Click();
    void cmdEsci_Click();
    void cmdAiuto_Click();

private:
    enum class Esito { Fatto, NonCompletato, Chiuso, Riprova, Stampata };
    Esito salvaSito(const QList<platform::ColumnEdit>& modifiche);
    Esito salvaComponente(const QList<platform::ColumnEdit>& modifiche);
    void leggiComponente();
    CopiaLetta mComponenteLetto;   // the registry's row as read with the application's: what its store matches
    QList<platform::ColumnEdit> modificheSede() const;
    void chiudi();
};
