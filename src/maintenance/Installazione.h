#pragma once

// What the start-up runs, in this order: the first before the connection is opened (a database
// that a killed run left damaged may not even open), with no connection of this program open, as
// the judgement of an interrupted update's safety copy that follows it (ControllaAggiornamentoInterrotto,
// CopieBaseDati.h); the others once it is open. They report their progress to the start-up window.

namespace platform {
class Progress;
}

// The temporary files that copies killed half-way left beside the database that [BaseDati]
// Database names, beside the file it is (a symbolic link followed: FileBaseDati) whichever name
// the copy was given (".snapshot-", ".ripristino-", ".unzip-", ".conserva-" and six letters or digits), go,
// once this start holds the database alone and each has been left unwritten for ten minutes: no copy
// is at work on it then. One that this user may not remove is told, naming its owner and who may
// remove it, once the database is let go; one that may be at work (another workstation connected,
// or written a moment ago) is left to a later start, without a word. So does, in the program
// folder, the file that a copy at exit (backup.00N) killed half-way left there, once left
// unwritten for ten minutes, whoever has the database open.
void EliminaCopieInterrotte();

// What saves of the database into an archive ("Salvataggio/Recupero Dati") left when they were
// killed half-way: the work folder in the program folder that holds the copy of the database
// (".salvataggio-" and six letters or digits), once no save holds it, and the partial archive
// beside the archive that its note names (ScriviArchivioBaseDati); and the partial archive that a
// save of an earlier version left in the program folder (".zip-" and six letters or digits, and the
// same with "." and six more), once nobody has written it for ten minutes, and the copy of the
// database that such a save kept in the system's temporary folder (a folder of this user named
// after the program, "-" and six letters or digits, holding that copy and nothing else), once
// nothing in it has been written for ten minutes. A partial archive in a
// folder that is not there at that start is not looked for again. What this user may not remove
// (another user's work folder, a partial archive in a folder this user may no longer write) is
// told in one box, naming each with its owner, why and who may remove it, at every start while it
// stays.
void EliminaSalvataggiInterrotti();

// First-run installation: when the operators table is empty, offers the operator download and
// loads the registry files of the program folder; may end the program.
void InstallaBaseDati(platform::Progress& avanzamento);

// Installs or updates the reference tables when a flag file asks for it (start-up variant).
void InstallaAggiornaTabelle(platform::Progress& avanzamento);
