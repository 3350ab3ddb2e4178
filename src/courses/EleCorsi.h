#pragma once

// "Elenco Corsi inseriti": the list of the courses of the site shown on the course card, from
// which the user jumps to one. The caller sets gCorsoScelto to the course it shows and reads it
// after the window has closed: the chosen code, or its own value when the user cancelled.

#include "platform/ExitOnlyDialog.h"

class QLabel;
class QListWidget;
class QPushButton;

class EleCorsi : public platform::ExitOnlyDialog {
    Q_OBJECT
public:
    explicit EleCorsi(QWidget* parent);

    QLabel* Label1 = nullptr;
    QListWidget* lstAllCorsi = nullptr;
    QPushButton* cmdSele2 = nullptr;
    QPushButton* cmdEsci2 = nullptr;

    void cmdSele2_Click();
    void cmdEsci2_Click();

private:
    void carica();
};
