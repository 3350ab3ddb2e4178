#pragma once

// The frame "Domanda selezionata" of the windows that work on the current application as a whole:
// the presenting operator's group, code and name, and the application number, as the context
// holds them when the window is built.

#include <QGroupBox>

class QLabel;

class DomandaSelezionata : public QGroupBox {
    Q_OBJECT
public:
    explicit DomandaSelezionata(QWidget* parent);

    QLabel* lblGrOpePres = nullptr;    // gGrupOpe
    QLabel* lblOpePres = nullptr;      // gOperatore without surrounding blanks
    QLabel* lblDenOpePres = nullptr;   // gDenominazioneOp
    QLabel* lblProposta = nullptr;     // gNumDoma
};
