#pragma once

// "Sede Legale dell'Operatore Presentatore": the contact data of the presenting operator's legal
// seat, shown from the current application's legal-seat site row and stored into that row and into
// the operator's component row of the registry (from which later applications copy their sites).

#include "application/ArchivioSedeLegale.h"
#include "platform/ExitOnlyDialog.h"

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
    // True when no box differs from what the window showed for the seat it read (valori against
    // what they gave then): the change that the Esci question asks about and the store writes.
    bool SedeLegaleNonModificata() const;
    // Stores the site row and the registry's component in one transaction, with at most one
    // question. True only when both rows were stored (a deleted row put back counts as stored).
    bool SalvaSedeLegale();
    // The checks and, when they pass, the save; the real outcome of both.
    bool VerificaSalvaSedeLegale();
    void AbilitaControlli(bool abilita);
    void PulsantiModifica();
    void PulsantiDomandaStampata();

    void cmdSalva_Click();
    void cmdEsci_Click();
    void cmdAiuto_Click();

    // The box that shows a column of the site row, through which the check's rules read it
    // (RegoleSedeLegale); nullptr for a column the window does not show.
    QWidget* casellaDi(const QString& colonna) const;
    // Whether the registry held the seat's component when the window read the seat.
    bool componenteInAnagrafe() const;

    // The window's one mapping of its boxes to the columns of the site row its store writes, in
    // the store's order: the operator's group and number, the name shown (the operator's), the
    // kind "SL", the municipality's code shown and the seat's own boxes, an empty box as "".
    ArchivioSedeLegale::Valori valori() const;

private:
    bool leggiEMostra();
    void nessunComponente(platform::Database& db);
    void mostraStampata();
    void chiudi();

    ArchivioSedeLegale::Sede mSede;
    // The seat as last read and shown, and what the window's mapping gave for its boxes as they
    // showed it: what the window counts as unchanged and what its store is computed against. They
    // move together, only when the window reads the seat whole and shows it.
    ArchivioSedeLegale::Lettura mLetta;
    ValoriMostrati mMostrati;
};
