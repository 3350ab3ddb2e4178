#pragma once

// The frame "Domanda selezionata" of the windows that work on the current application as a whole:
// the presenting operator's group, code and name, and the application number, as the context
// holds them when the window is built, with the name as the application's row stores it then.

#include <QGroupBox>

class QLabel;

class DomandaSelezionata : public QGroupBox {
    Q_OBJECT
public:
    explicit DomandaSelezionata(QWidget* parent);

    QLabel* lblGrOpePres = nullptr;    // gGrupOpe
    QLabel* lblOpePres = nullptr;      // gOperatore without surrounding blanks
    QLabel* lblDenOpePres = nullptr;   // RileggiDenominazioneOp()
    QLabel* lblProposta = nullptr;     // gNumDoma
};
