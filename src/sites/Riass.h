#pragma once

// "Riassegnazione Corsi": moves one course, or every course, of one site of the current
// application to another of its sites. A moved course takes the next free codes of its new site,
// its partners and delegated expense sub-items follow it, and its responsible component is asked
// (own component -> occasional site, through CompoRes), cleared (occasional site -> own
// component), or, between occasional sites, kept where it uses the new site too and asked
// otherwise. Each course moves whole or not at all, and one Sposta is one write transaction,
// begun before anything is read or asked: another program in the middle of a write is waited for
// in words, whose Annulla moves nothing and keeps the window. The closing message names those that
// could not be moved. The caller opens the database exclusively before and reopens it afterwards.

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class Riass : public QDialog {
    Q_OBJECT
public:
    static constexpr qint16 ContestoAiuto = 23000;

    explicit Riass(QWidget* parent);

    QLabel* lblDescri = nullptr;
    QComboBox* cmbSedeDa = nullptr;
    QLabel* Label1 = nullptr;
    QRadioButton* OpzTuttiCorsi = nullptr;
    QRadioButton* OpzCorso = nullptr;
    QComboBox* cmbCorso = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cmbSedeA = nullptr;
    QPushButton* cmdConfer = nullptr;
    QPushButton* cmdAnnul = nullptr;
    QPushButton* cmdAiuto = nullptr;

    void CaricaSediDa();
    void CaricaCorsiSede();
    void CaricaSediA();
    // modo: "Uno" (the course chosen) or "Tutti" (every course of the from-site's list).
    void RiassegnaCorsi(const QString& modo);

    void cmbSedeDa_Click();
    void OpzTuttiCorsi_Click();
    void OpzCorso_Click();
    void cmdConfer_Click();
    void cmdAnnul_Click();
    void cmdAiuto_Click();

    // The item texts of the two site lists.
    static QString VoceSede(qint32 sede, const QString& denominazione, const QString& tipo, const QString& indirizzo);

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // The site code of a list item (the code is kept with the item), -1 for the empty item.
    static qint32 codiceSede(const QComboBox* lista);
    void mostraSolaLettura();
    bool m_primaAttivazione = true;
};
