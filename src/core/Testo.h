#pragma once

// The long-text editor "Testo Descrittivo": shows a long free text of another window in a larger
// box, read-only or editable, and hands the edited text back. It talks to its caller only through
// gTesto, gTestoSelStart, gTestoTitolo, gTestoMaxRighe, gTestoModo and gTestoDigitato.

#include "platform/ExitOnlyDialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// There is no control box: Escape and the window manager's close press Annulla (Esci).
class Testo : public platform::ExitOnlyDialog {
    Q_OBJECT
public:
    explicit Testo(QWidget* parent);

    QPlainTextEdit* txtTesto = nullptr;
    QLabel* lblMaxRighe = nullptr;
    QLabel* lblNonModif = nullptr;
    QLabel* lblTesto = nullptr;
    QPushButton* cmdConfTesto = nullptr;
    QPushButton* cmAnnTesto = nullptr;

    // Characters the box accepts from typing: gTestoMaxRighe x 70, a line break counting two as in
    // the text handed back.
    int lunghezzaMassima() const { return m_massimo; }
    // The box's text as the callers hold it (line breaks as CR LF).
    QString testoCasella() const;
    // What leaving the box does: every "#" becomes "SHARP".
    void txtTesto_LostFocus();

    void cmdConfTesto_Click();
    void cmAnnTesto_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    int m_massimo = 0;
    bool m_daProgramma = false;   // text set by the program is not cut
};
