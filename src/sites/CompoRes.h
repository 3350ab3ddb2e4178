#pragma once

// "Componente Responsabile": asks which of the operator's components answers for the courses that
// the reassignment moves from an own component to the occasional site sedeOcc. It lists the
// components of the current application in the application's province that use that site. The
// answer goes back through gCompoResp (the code, "0" while none is confirmed) and
// gCompoRespConfermato (false: the move is cancelled); the caller presets both.

#include "core/FinestraElenco.h"

class QComboBox;
class QLabel;
class QPushButton;

class CompoRes : public FinestraElenco {
    Q_OBJECT
public:
    static constexpr qint16 ContestoAiuto = 23000;

    CompoRes(QWidget* parent, qint32 sedeOcc);

    QLabel* lblDescri = nullptr;
    QPushButton* Command1 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cmbCompo = nullptr;
    QPushButton* cmdConfer = nullptr;
    QPushButton* cmdAnnul = nullptr;

    void cmdConfer_Click();
    void cmdAnnul_Click();
    void Command1_Click();

protected:
    void conferma() override { cmdConfer_Click(); }
    void annulla() override { cmdAnnul_Click(); }

private:
    void carica(qint32 sedeOcc);
};
