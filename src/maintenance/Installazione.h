#pragma once

// What the start-up runs, in this order: the first before the connection is opened (a database
// that a killed run left damaged may not even open), with no connection of this program open; the
// others once it is open. They report their progress to the start-up window.

namespace platform {
class Progress;
}

// The safety copy of a database update that did not end (the program was killed), beside the
// database that [BaseDati] Database names (NomeDB_Backup: beside the file a symbolic link names,
// which the boxes name after the path set), judged with the database held alone (the workstations'
// lock) before the connection is opened, whatever the database's state. The hold lasts while the
// start judges and acts, never while a box stands: the other workstations start meanwhile. The
// update lands whole or not at all, so a whole database needs nothing of the copy: the user is told
// whether the update had landed, as the copy's update counter against the database's tells at every
// workstation, and the copy goes (or stays, told with who may remove it, where this user may not).
// A copy above the database's counter was made from a database that an older one has replaced since
// (an archive restored): it holds updates the database lacks, and stays, the box saying what it
// holds and what to do. A copy whose counter this user cannot read stays, told so. A damaged
// database, or a file that is no database, is never replaced unasked: beside a whole copy whose
// counter is below its own (read from its header) it stays, both files stay, and the box says what
// putting the copy back would lose and how a backup archive is restored; beside a copy at its own
// counter, or one whose counter cannot be compared, a question says what the copy holds and from
// when. Its Yes is judged again under a fresh hold: only where that judgement asks the very same
// question is the copy put back, in that hold, the file it replaces kept beside it under a dated
// name (NomeBaseDatiConservata), which the box names; what changed meanwhile, or holds the file
// now, is told in this start's own words, and nothing is replaced. A damaged copy is told, both
// files stay, and the start goes on (the database's own box offers the archive). One that this user
// may not read or write, one that is no database of the program and one that another workstation
// holds (connected to it, or another program in the middle of a write, past the check's wait or its
// Annulla) are never replaced: both files stay for a later start, and the box names why; a copy
// that this user cannot use beside a damaged database ends the program, for a workstation that can.
// The checks read the files off the windows' thread, a wait told in a window of its own
// (AttendiBaseDati).
void ControllaAggiornamentoInterrotto();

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
