#pragma once

// What the start-up runs, in this order, once the connection is open.

// First-run installation: when the operators table is empty, offers the operator download and
// loads the registry files of the program folder; may end the program.
void InstallaBaseDati();

// Installs or updates the reference tables when a flag file asks for it (start-up variant).
void InstallaAggiornaTabelle();
