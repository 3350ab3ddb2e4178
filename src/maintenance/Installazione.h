#pragma once

// What the start-up runs, in this order, once the connection is open. Both report their progress
// to the start-up window.

namespace platform {
class Progress;
}

// First-run installation: when the operators table is empty, offers the operator download and
// loads the registry files of the program folder; may end the program.
void InstallaBaseDati(platform::Progress& avanzamento);

// Installs or updates the reference tables when a flag file asks for it (start-up variant).
void InstallaAggiornaTabelle(platform::Progress& avanzamento);
