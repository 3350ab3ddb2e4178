#pragma once

// The base of the lookups, pickers and lists from which the user picks one entry for the caller
// (places, institutes, sites, components, courses). Top to bottom: an optional search row, the
// body that the window fills (its prompt and its list: a grid, a list box or a drop-down list),
// and the confirm and cancel buttons on the right. Without a close box Escape and the window
// manager's close press the cancel button; with one, both close the window as cancelled without
// running the cancel button's own steps. The caller reads the choice
// from the context slots once the window has closed.

#include "platform/ExitOnlyDialog.h"

#include <QString>
#include <functional>

class QAbstractItemView;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class FinestraElenco : public platform::ExitOnlyDialog {
    Q_OBJECT
protected:
    struct Pulsanti {
        QString conferma = QStringLiteral("cmdSele2");
        QString annulla = QStringLiteral("cmdEsci2");
        // The confirm and cancel pictures of the picture holder, "Conferma" and "Annulla" as
        // tooltips; otherwise those words as the buttons' text.
        bool figure = true;
        bool chiusura = false;        // a close box
        bool dimensionabile = false;  // the user may resize the window
    };

    FinestraElenco(QWidget* parent, const QString& nome, const QString& titolo, const Pulsanti& pulsanti);
    FinestraElenco(QWidget* parent, const QString& nome, const QString& titolo)
        : FinestraElenco(parent, nome, titolo, Pulsanti{})
    {
    }

    QPushButton* pulsanteConferma() const { return m_conferma; }
    QPushButton* pulsanteAnnulla() const { return m_annulla; }
    // Where the window puts its prompt and its list.
    QVBoxLayout* corpo() const { return m_corpo; }

    // The search row above the body: the label, a box typed in capitals (named nomeCasella) in
    // which Enter runs cerca, and the button "Cerca" (cmdCerca2) that runs it too.
    void aggiungiRicerca(const QString& etichetta, const QString& nomeCasella, QLineEdit*& casella,
                         QPushButton*& pulsanteCerca, std::function<void()> cerca);
    // A double-click on an entry of the list presses the confirm button.
    void confermaConDoppioClic(QAbstractItemView* lista);
    // The program's window background.
    void sfondoProgramma();

    virtual void conferma() = 0;
    // Closes the window as cancelled.
    virtual void annulla();

    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* m_conferma = nullptr;
    QPushButton* m_annulla = nullptr;
    QVBoxLayout* m_corpo = nullptr;
    QVBoxLayout* m_tutto = nullptr;
    QLineEdit* m_ricerca = nullptr;
    std::function<void()> m_cerca;
    bool m_chiusura = false;
};
