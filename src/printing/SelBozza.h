#pragma once

// The step before the print dialog, never seen: it makes sure the current application has sites
// with courses ("Nessun corso sulla domanda selezionata: impossibile stampare la bozza!" when it
// has none), then clears the chosen site (every site with courses is printed) and shows the print
// dialog StBozza in the mode gModoStampa ("Stampa Bozza" or "Stampa Definitivo").
//
//     gModoStampa = "Stampa Bozza";
//     SelBozza::mostra(parent);

class QWidget;

class SelBozza {
public:
    static void mostra(QWidget* genitore);

    explicit SelBozza(QWidget* genitore);
    // The count of the sites with courses, under the program's Retry/Cancel box.
    void Form_Load();
    // The print dialog, unless there is nothing to print.
    void Form_Activate();
    bool nessunCorso() const { return m_nessunCorso; }

private:
    QWidget* m_genitore;
    bool m_nessunCorso = false;
};
