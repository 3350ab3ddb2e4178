#pragma once

// The main window's menu: the entries of MainAzioni::voci() in three columns, each a picture button
// with a label beside it. Clicking a label does what clicking its button does.

#include <QList>
#include <QString>
#include <QWidget>

class Main;
class MainMenu;
class QLabel;
class QPushButton;

// One entry of the menu, as the window's table gives it: what it shows and what it does.
struct VoceMenu {
    QString pulsante;     // button name ("cmdSelDoma")
    QString etichetta;    // label name as the highlighting knows it ("Label8", "lblMenu")
    QString didascalia;   // the label's caption
    QString testoStato;   // what panel 2 of the status bar shows under the mouse
    bool richiedeDomanda; // refused while no application is current
    int riga;             // 1-based
    int colonna;          // 1-based
    QString figura;       // the button's picture (core/Immagini); empty: set by the window from its state
    void (*azione)(Main&);                 // what clicking the button or its label does
    QPushButton* MainMenu::*membro;        // the window's member for the button, null when none
    QLabel* MainMenu::*membroEtichetta;    // the window's member for the label, null when none
};

class MainMenu : public QWidget {
    Q_OBJECT
public:
    explicit MainMenu(QWidget* parent);

    // The entry of a button name or a label name; nullptr when none.
    static const VoceMenu* voce(const QString& nome);

    QPushButton* pulsante(const QString& nome) const;
    QLabel* etichetta(const QString& nome) const;
    QList<QLabel*> etichette() const;
    QList<QPushButton*> pulsanti() const;

    // Puts a label back to its designed look (Tahoma 9, not bold, not underlined, pure blue).
    static void ripristinaEtichetta(QLabel& etichetta);

    QPushButton* cmdSelDoma = nullptr;   QLabel* Label8 = nullptr;
    QPushButton* cmdAllega = nullptr;    QLabel* Label18 = nullptr;
    QPushButton* cmdOpe = nullptr;       QLabel* Label9 = nullptr;
    QPushButton* cmdCompo = nullptr;     QLabel* Label10 = nullptr;
    QPushButton* cmdCorsi = nullptr;     QLabel* Label11 = nullptr;
    QPushButton* cmdSpostaCorsi = nullptr; QLabel* lblMenu_5 = nullptr;   // lblMenu(5)
    QPushButton* cmdStBozza = nullptr;   QLabel* Label12 = nullptr;
    QPushButton* cmdInvia1 = nullptr;    QLabel* Label13 = nullptr;
    QPushButton* cmdAggInst = nullptr;   QLabel* lblAggiorna = nullptr;
    QPushButton* cmdMailHelp = nullptr;  QLabel* Label20 = nullptr;
    QPushButton* cmdOpzioni = nullptr;   QLabel* Label21 = nullptr;
    QPushButton* cmdHelp = nullptr;      QLabel* Label14 = nullptr;
    QPushButton* cmdBackup = nullptr;    QLabel* Label16 = nullptr;
    QPushButton* cmdEsci = nullptr;      QLabel* Label15 = nullptr;

private:
    QList<QPushButton*> m_pulsanti;
    QList<QLabel*> m_etichette;
};
