#pragma once

// What the start-up runs, in this order: the first before the connection is opened (a database
// that a killed run left damaged may not even open), with no connection of this program open, as
// the judgement of an interrupted update's safety copy that follows it (ControllaAggiornamentoInterrotto,
// CopieBaseDati.h); the others once it is open. They report their progress to the start-up window.

namespace platform {
class Progress;
}

// First-run installation: when the operators table is empty, offers the operator download and
// loads the registry files of the program folder; may end the program.
void InstallaBaseDati(platform::Progress& avanzamento);

// What a download whose update did not end left in the program folder, before the reference-table
// job could load it unasked: the registry files (oper.tx1 ...; a start that has installed the
// registry has none to install) and, where the flag a companies download writes still stands, its
// companies files (AccantonaScaricoAziendeNonCaricato). They go to BAD, and one box names them.
void AccantonaScarichiInterrotti();

// Installs or updates the reference tables when a flag file asks for it (start-up variant).
void InstallaAggiornaTabelle(platform::Progress& avanzamento);
