#pragma once

// "Elenco Corsi inseriti": the list of the courses of the site shown on the course card, from
// which the user jumps to one. The caller sets gCorsoScelto to the course it shows and reads it
// after the window has closed: the chosen code, or its own value when the user cancelled.

#include "core/FinestraElenco.h"

class QLabel;
class QListWidget;
class QPushButton;

class EleCorsi : public FinestraElenco {
    Q_OBJECT
public:
    explicit EleCorsi(QWidget* parent);

    QLabel* Label1 = nullptr;
    QListWidget* lstAllCorsi = nullptr;
    QPushButton* cmdSele2 = nullptr;
    QPushButton* cmdEsci2 = nullptr;

    // With no line (the site's courses deleted meanwhile elsewhere) the caller keeps its course.
    void cmdSele2_Click();
    void cmdEsci2_Click();

protected:
    void conferma() override { cmdSele2_Click(); }
    void annulla() override { cmdEsci2_Click(); }

private:
    void carica();
};
