#pragma once

#include <QString>

#include <functional>

class QWidget;

// Lets the user restore a backup archive in place of the database that the start cannot use
// (the backup window's restore), and returns once its window has closed, restored or not.
using RecuperoArchivio = std::function<void()>;

// Reads the configuration, opens CorsiDB in the configured mode, rebinds the commands and sets the
// help file. May run again at any time (the backup routines do). Shows only its message boxes:
// "Imposta base dati" for a missing database or one that cannot be opened, naming the file and
// [BaseDati] Database of QUORVA.INI (for a missing file, one that is no database of the program
// or one that this workstation may not write or lock where it lies, also when it opens, Yes clears
// the installation settings; one that another workstation holds or that may not be read is told,
// and so is a path set that leads to no file now (a symbolic link to nothing, a loop of links, a
// folder on the way that this user may not pass: the box names the link and where it leads), the
// installation stays; the program ends after any answer), "Imposta Aiuto" for a
// missing help file (start-up goes on), and the initialisation error box for any other failure
// (the program ends, through platform::endProgram). A damaged database, or a file that is no
// database at all, may be named by a right setting: its box offers recupera, where given (the
// start), besides clearing the installation (No) and leaving everything (Annulla); after
// recupera the steps run again on the file that now lies there, and the program ends only on the
// other answers. Without recupera it offers the reset, and says that the next start offers the
// restore.
// It loads no window: the caller hands gFileHelp to the main window. The open, and a check of the
// database, that wait for another workstation tell the wait over genitore (AttendiBaseDati), or
// alone when there is none (the start); Annulla there tells the database in use, as a wait that
// ran out, and the installation stays.
void Inizializza(QWidget* genitore = nullptr, const RecuperoArchivio& recupera = {});

// Once what an interrupted database update left is dealt with (it may restore the database from
// its safety copy): the database that [BaseDati] Database names holds the program's tables, or the
// box "Imposta base dati" says which file it is, why it is no database of the program and which
// setting names it; Yes clears the installation settings, and the program ends after any answer,
// but for a damaged file, whose box offers recupera as Inizializza's does: after it the connection
// opens again (Inizializza) on what now lies there, and the file is judged again.
// A file that cannot be read now (another workstation holds it) is told without that question. The
// whole check reads the file off the windows' thread with the busy pointer; a file that another
// workstation holds is waited for in words (AttendiBaseDati, standing alone: no window of the
// program is there yet), and Annulla there tells it as in use.
void ControllaBaseDatiDelProgramma(const RecuperoArchivio& recupera = {});

// XOR of each Windows-1252 byte of testo with the one-byte key: the same call scrambles and
// unscrambles. The result has as many characters as testo.
QString Decripta(QString testo, quint8 chiave);

// Writes [BaseDati] Database, [BaseDati] NFileDB and [Installazione] Tipo empty, in one
// replacement of the file, so that the next start runs the first-run path.
void AzzeraImpostazioni();
