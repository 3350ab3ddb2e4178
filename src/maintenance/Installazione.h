#pragma once

// What the start-up runs, in this order, once the connection is open. Both report their progress
// to the start-up window.

namespace platform {
class Progress;
}

// The safety copy of a database update that did not end (the program was killed): the update
// lands whole or not at all, so a whole database needs nothing of the copy: the user is told
// whether the update had landed, as the copy's update counter against the database's tells at
// every workstation, and the copy goes (or stays, told with who may remove it, where this user
// may not). A copy whose counter this user cannot read stays, told so. Only a damaged database, or
// a file that is no database, is put back from a whole copy; one that this user may not read or
// write, one that is no database of the program and one that another workstation holds
// (connected to it, or another program in the middle of a write, past the check's wait or its
// Annulla) are never replaced: both files stay for a later start, and the box names why. The
// checks read the files off the windows' thread, a wait told in a window of its own
// (AttendiBaseDati).
void ControllaAggiornamentoInterrotto();

// First-run installation: when the operators table is empty, offers the operator download and
// loads the registry files of the program folder; may end the program.
void InstallaBaseDati(platform::Progress& avanzamento);

// Installs or updates the reference tables when a flag file asks for it (start-up variant).
void InstallaAggiornaTabelle(platform::Progress& avanzamento);
