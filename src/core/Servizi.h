#pragma once

// The windows and routines that the main window's entries open or run, and that a part opens in
// another part without including it. The main window's wiring fills every slot at start
// (MainAzioni::ripristinaServizi); tests put stand-ins into them.

#include "core/Connessione.h"

#include <QString>

#include <functional>

class QWidget;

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
    // Takes CorsiDB alone, waiting in words over genitore for a file another program holds; given
    // up, the connection stays as it was.
    std::function<EsitoEsclusivo(QWidget* genitore, QString* motivo)> ApriDBEsclusivoInAttesa;
    std::function<void()> RiapriDB;                   // CorsiDB in the configured mode again
    std::function<void(int contesto)> MostraAiuto;

    // The program's one set of slots.
    static Servizi& istanza();
};
