#pragma once

// "Invio domanda": the last steps on the current application, listed before they begin (the
// final print, the optional copy, the sending), with the warning that no data can be changed
// afterwards. Conferma leads into the window of the final steps (Trasmis); when that closes, this
// one closes too and the user is back at the main window. No control box: Annulla and Conferma
// are the ways out (Escape and the window manager's close press Annulla).

#include "platform/ExitOnlyDialog.h"

class DomandaSelezionata;
class QLabel;
class QPushButton;

class Invia : public platform::ExitOnlyDialog {
    Q_OBJECT
public:
    static constexpr qint16 ContestoAiuto = 9000;

    explicit Invia(QWidget* parent);

    DomandaSelezionata* frmOperPres = nullptr;   // lblGrOpePres, lblOpePres, lblDenOpePres, lblProposta
    QPushButton* cmdConf = nullptr;
    QPushButton* cmdAnnul = nullptr;
    QPushButton* cmdAiuto = nullptr;

    void cmdConf_Click();
    void cmdAnnul_Click();
    void cmdAiuto_Click();
};
