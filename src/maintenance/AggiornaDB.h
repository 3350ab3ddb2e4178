#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace platform {
class Progress;
}

// The path of the update log "AggiornaDB.LOG" in the program folder, set by every update run.
extern QString gFileLogAggiorna;

// The database update of a SERVER installation: the reference-table job, then, when oper.tx1 is in
// the program folder, the registry files applied under a safety copy of the database file
// (AggiornaBaseDati). The database stays exclusive for the whole run. The registry files end up in
// CAR after a success, in BAD after an update that failed or did not start (its exclusive open or
// its safety copy refused, waited for past the wait or given up), where no later download applies
// them unasked. The exclusive open waits for another program's write in words over genitore, with
// an Annulla that stops the update with nothing changed (ApriDBEsclusivoInAttesa); one refused
// because another workstation is connected ends the program, the downloaded files deleted, as its
// box says. didascaliaMain is the main window's caption,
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
// every step succeeded, and puts the copy back otherwise (only where the engine cannot roll the
// update back: the database it replaces is kept beside it under a dated name, which the box names).
// The database is held alone from before the copy to the end (AggiornaDB holds it already; a
// connection that does not is taken alone first, as AggiornaDB takes it): no colleague connects
// between the copy and the writes. A safety copy that a killed update left and the start keeps
// (Crea_DB_Backup) stops the update before it starts, told in the start's words. A safety copy,
// and the write transaction after it, that wait for another workstation tell the wait over
// genitore (Crea_DB_Backup, ApriDBEsclusivoInAttesa with Scrittura); its Annulla, as a wait that
// ran out, stops the update before it starts, with nothing changed: the copy goes, and after a
// refused exclusive open or write transaction the registry files go to BAD, told in one box
// (AvvisaAggiornamentoNonEseguito).
EsitoAggiornamento AggiornaBaseDati(QWidget* genitore = nullptr);

// The registry and companies files that lie in the program folder but did not come with the
// download in hand (scaricati: the names it wrote) go to BAD: a download or an update that did not
// end left them, and no later download applies them unasked.
void AccantonaRegistroNonScaricato(const QStringList& scaricati);

// The flag file "Aggiorna.tab" that a companies download ("Componenti ATS") writes for the
// reference-table job of its update to load the companies files it brought (Operatori.txt,
// Componenti.txt). Throws Errore where it cannot be written.
void ScriviFlagScaricoAziende();

// Where that flag still stands (no load read it: the update was refused before its job, or the
// program was killed or ended before), the flag goes and the download's files still in the program
// folder (the companies files and the registry files) go to BAD, where nothing applies them. The
// names of the files moved. Throws Errore where one cannot be moved (the flag gone, no load takes
// them).
QStringList AccantonaScaricoAziendeNonCaricato();

// The box of an update that did not start because another program's write held the database past
// the wait, or the user gave the wait up: motivo (the held file's box text), then that nothing was
// changed; with scaricati, that the downloaded files went to BAD and must be downloaded again.
void AvvisaAggiornamentoNonEseguito(const QString& motivo, bool scaricati);
