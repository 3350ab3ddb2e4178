#pragma once

// The site picker, in two modes chosen by gFormChiamante:
// - "Main": the user picks a site of the current application to work on its courses
//   (gSedeInteressata, gDesSedeInteressata, gFiltroSede); the picker stays open until Annulla.
// - "frmComposizioneATS": the user picks the accredited component of the operator
//   gGrupOpeCompo/gOperatoreCompo; gCompoScelto receives its code, "0" for the empty item, and
//   stays empty when nothing was chosen. A component already in the application's ATS is refused.

#include "core/FinestraElenco.h"
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;

class SelComp : public FinestraElenco {
    Q_OBJECT
public:
    explicit SelComp(QWidget* parent);

    QLabel* lblDescri = nullptr;
    QComboBox* cmbCompo = nullptr;
    QPushButton* cmdConfer = nullptr;
    QPushButton* cmdAnnul = nullptr;

    void cmdConfer_Click();
    void cmdAnnul_Click();
    // True when the operator gGrupOpeCompo/gOperatoreCompo with component gCompoScelto is not yet
    // a member of the current application; otherwise says so and empties gCompoScelto.
    bool ControllaAziendaATS();

    qint16 contestoAiuto() const { return m_contesto; }

    // The code (before the first " - ") and the description (after it) of a list item, trimmed.
    static QString codiceVoce(const QString& voce);
    static QString descrizioneVoce(const QString& voce);

protected:
    void conferma() override { cmdConfer_Click(); }
    void annulla() override { cmdAnnul_Click(); }

private:
    void caricaSedi();
    void selezionaSede(const QString& sede);
    void caricaComponenti();
    bool m_modoATS = false;
    qint16 m_contesto = 22000;
};
