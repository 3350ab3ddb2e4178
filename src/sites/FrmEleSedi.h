#pragma once

// "Elenco Sedi Interessate": the list from which the site editor jumps to another own site (code
// below 1000) of the current application. The editor puts the site it shows into gSedeScelta; on
// Conferma the chosen site's code comes back there with gSedeSceltaOk true, on Annulla
// gSedeSceltaOk is false and gSedeScelta is left alone.

#include "core/FinestraElenco.h"

class QLabel;
class QListWidget;
class QPushButton;

class FrmEleSedi : public FinestraElenco {
    Q_OBJECT
public:
    static constexpr qint16 ContestoAiuto = 4000;

    explicit FrmEleSedi(QWidget* parent);

    QLabel* Label1 = nullptr;
    QListWidget* lstSedi = nullptr;
    QPushButton* cmdSele2 = nullptr;
    QPushButton* cmdEsci2 = nullptr;

    // Conferma with no line selected (the site shown in the editor is not among the own sites and
    // the user picked none) says so and leaves the window open.
    void cmdSele2_Click();
    void cmdEsci2_Click();

    // The list line of a site: its code in five columns, its name cut to twenty characters with
    // the cut mark in a sixth, then type and address.
    static QString RigaSede(qint32 sede, const QString& denominazione, const QString& tipo, const QString& indirizzo);

protected:
    void conferma() override { cmdSele2_Click(); }
    void annulla() override { cmdEsci2_Click(); }

private:
    void carica();
};
