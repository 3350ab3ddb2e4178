#pragma once

// What the start-up runs, in this order, once the connection is open. Both report their progress
// to the start-up window.

namespace platform {
class Progress;
}

// The safety copy of a database update that did not end (the program was killed): the update
// lands whole or not at all, so a whole database needs nothing of the copy: the user is told
// whether the update had landed and the copy goes. A damaged database is put back from a whole
// copy. While another workstation holds the database (connected to it, or another program in the
// middle of a write, past the check's wait or its Annulla) the copy stays for a later start, and
// the user is told so. The checks read the files off the windows' thread, a wait told in a window
// of its own (AttendiBaseDati).
void ControllaAggiornamentoInterrotto();

// First-run installation: when the operators table is empty, offers the operator download and
// loads the registry files of the program folder; may end the program.
void InstallaBaseDati(platform::Progress& avanzamento);

// Installs or updates the reference tables when a flag file asks for it (start-up variant).
void InstallaAggiornaTabelle(platform::Progress& avanzamento);
