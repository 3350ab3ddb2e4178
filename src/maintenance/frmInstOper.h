#pragma once

// "Selezione Operatori": the user lists operators by group letter and code; CONFERMA asks the
// AGGIORNADB service for their registry files, splits the reply into oper.tx1, compo.tx1,
// sediocc.tx1 and sediutil.tx1 of the program folder and shows frmConferma. The window closes
// (accepted) when frmConferma is confirmed, or (rejected) with ANNULLA.

#include "platform/ExitOnlyDialog.h"
#include <QList>
#include <QString>

#include <utility>

class ClientServizio;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The update kind chosen for the database update: "aggiornamento", "aziende" or "annulla".
extern QString gTipoAggiornamento;

class frmInstOper : public platform::ExitOnlyDialog {
    Q_OBJECT
public:
    static constexpr int LimiteRighe = 150;

    explicit frmInstOper(QWidget* parent);

    QLabel* Label2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QListWidget* LstElenco = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* TxtGrup = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* TxtOper = nullptr;
    QPushButton* CmdIns = nullptr;
    QPushButton* CmdCanc = nullptr;
    QPushButton* cmdConferma = nullptr;
    QPushButton* cmdAnnulla = nullptr;
    ClientServizio* Inet = nullptr;

    // The help topic: 15000 during the first-run installation, 18000 otherwise.
    int contestoAiuto() const { return m_contestoAiuto; }

    // True when some line of the list equals riga exactly.
    bool TrovaDoppi(const QString& riga) const;
    // The list line of an operator: the group, six blanks, "- " and the code right-aligned in 5.
    static QString RigaElencoOperatori(const QString& gruppo, const QString& codice);
    // The request's fields: "g" the group and "c" the code of each line, in list order.
    QList<std::pair<QString, QString>> RichiestaOperatori() const;

    void CmdIns_Click();
    void CmdCanc_Click();
    void LstElenco_Click();
    void cmdConferma_Click();
    void cmdAnnulla_Click();

    // No control box: Escape and the window manager's close press ANNULLA.

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void abilitaBottoni(bool si);
    int m_contestoAiuto = 18000;
};
