#pragma once

// The sites of a new application (CorsiSediInteressate), copied from the operator registry while
// the chooser creates the application, inside the creation's transaction.

#include <QString>

// Copies every component of the operator gGrupOpe / gOperatore (QryCompo) and every occasional
// site that its components use (QrySediOccUtil) into the sites of application gNumDoma. An
// occasional site used by several components is added once, with the e-mail and contact of the
// first use listed; the other sites go in all the same. A failing step shows the Retry/Cancel
// box: Retry runs the step again, Cancel ends the program.
void CompilaU_SediInteressate();

// Adds or refreshes the occasional sites of the application's province: for each use listed by
// QrySediOccUtil for the group, operator and PROV of the Domande row on which rsDomande stands,
// the site row of application gNumDoma gets the registry's name, codes and address, and its
// postal code, prefixes and numbers where it holds none; foreign state and town become empty.
// Under the switch "DEBUG" an error shows its description and the routine runs again (three
// attempts in all). False after an error has been shown: the caller abandons the creation.
bool AggiornaSediInteressateSediOcc();

// The data steps of the two routines, without any box; errors are thrown as Errore.
void InserisciSediComponenti(qint32 numDoma, const QString& grupOpe, qint32 operatore);
void InserisciSediOccasionali(qint32 numDoma, const QString& grupOpe, qint32 operatore);
void AggiornaSediOccasionaliProvincia(qint32 numDoma);
