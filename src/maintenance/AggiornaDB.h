#pragma once

#include <QString>

class QWidget;

namespace platform {
class Progress;
}

// The path of the update log "AggiornaDB.LOG" in the program folder, set by every update run.
extern QString gFileLogAggiorna;

// The database update of a SERVER installation: the reference-table job, then, when oper.tx1 is in
// the program folder, the registry files applied under a safety copy of the database file
// (AggiornaBaseDati). The database stays exclusive for the whole run. The registry files end up in
// CAR after a success, in BAD after an update that failed (its own files set aside, undone), and
// stay in the program folder for the next try when the update did not start (its safety copy
// refused, waited for past the wait or given up). didascaliaMain is the main window's caption,
// which names the installation kind; the reference-table loads report to avanzamento, if any. True
// only when the registry update succeeded. genitore is the window the command runs from
// (AggiornaBaseDati).
bool AggiornaDB(const QString& didascaliaMain, platform::Progress* avanzamento = nullptr, QWidget* genitore = nullptr);

// How a registry update ended: applied whole; refused before it wrote anything (no safety copy
// could be made: nothing changed); or not applied (an incomplete set of files, or a step that
// failed, its writes undone).
enum class EsitoAggiornamento { Applicato, NonIniziato, NonApplicato };

// Checks the registry files, makes the safety copy, runs the registry loaders in update mode, the
// operator data into the applications and the refresh of their sites; keeps the result only when
// every step succeeded, and puts the copy back otherwise. A safety copy that waits for another
// workstation tells the wait over genitore (Crea_DB_Backup); its Annulla, as a wait that ran out,
// stops the update before it starts, with nothing changed.
EsitoAggiornamento AggiornaBaseDati(QWidget* genitore = nullptr);
