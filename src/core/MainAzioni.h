#pragma once

// What the main window's menu entries do, and the windows and routines of the other parts of the
// program that they reach.

#include <QString>
#include <functional>

class Main;
class QWidget;

namespace MainAzioni {

// The windows and routines the entries open or run. An empty slot means that the function has not
// landed yet: its entry tells the user so and does nothing else. Wiring an entry is one line in
// servizi() of MainAzioni.cpp; tests put stand-ins into the slots.
struct Servizi {
    using Finestra = std::function<void(QWidget* genitore)>;
    Finestra Seldoma;          // application chooser, modal
    Finestra Operator;         // section 1, modal
    Finestra Componen;         // sites of the application, modal
    Finestra SelComp;          // site picker in the mode "Main" (opens the course window), modal
    Finestra Corsi;            // course card of the site chosen in the picker, modal
    Finestra frmRiepDomanda;   // summary, modal
    Finestra SelBozza;         // draft print, modal
    Finestra Invia;            // final print and sending, modal
    Finestra Riass;            // course reassignment, modal
    Finestra frmOpzioni;       // options, modal
    Finestra frmBackup;        // backup and restore, not blocking (disables the main window itself)
    Finestra Browser;          // assistance request, not blocking
    std::function<void()> cmdAggInst;                 // the database update (guards itself)
    std::function<bool()> ControllaDatiDomanda;       // completeness check of the current application
    std::function<bool(bool conMessaggio)> ApriDBEsclusivo;
    std::function<void()> RiapriDB;                   // closes CorsiDB and opens it in the configured mode
    std::function<void(int contesto)> MostraAiuto;
};

Servizi& servizi();
// Puts every slot back to the program's own wiring (tests).
void ripristinaServizi();

// The action of the entry whose button is named pulsante.
void esegui(Main& main, const QString& pulsante);

// The guard of the entries that need a current application: true (and the warning shown) when
// there is none.
bool nessunaDomanda();

// Tells the user that the function has not landed yet.
void funzioneNonDisponibile();

// The program's Retry/Cancel box around a step that reads the database: Retry runs the step
// again, Cancel ends the program. An empty title shows the program's title.
void conTrappola(const std::function<void()>& passo, const QString& titolo = {});

} // namespace MainAzioni
