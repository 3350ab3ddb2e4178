#pragma once

// Reference tables from their text files: one file per table, named after it, each line a
// '#'-record whose value i goes to column i. Installation mode empties the table and inserts every
// line; update mode overwrites the row with the line's key, or adds it.

#include <QString>

#include <array>

namespace platform {
class Progress;
}

// True: installation mode; false: update mode. Set by the job from the flag file; a header line
// "INSTALLAZIONE" or "AGGIORNAMENTO" of a file changes it for that file and those after it.
extern bool gModoInstallaTabelle;

// The start-up variant runs at start-up (its progress window is the start-up window); the update
// variant inside the database update (its progress goes to the main window's wait panel). They
// differ in the order they walk the catalog and in one header rule: the update variant also takes
// the word AGGIORNAMENTO in any case as a header.
enum class VarianteTabelle { Avvio, Aggiornamento };

// Key prefixes, one per primary-key column in key order: the column's name followed by "='" for a
// text column or "=" otherwise; the first empty entry ends the list.
using ChiaviTabella = std::array<QString, 51>;

// "STR" for a text column of the table, "" for any other type and for a column or table that the
// catalog does not hold.
QString TipoCampo(const QString& tabella, const QString& colonna);

// Loads one file into its table, in one transaction: the table changes whole or not at all.
// The file is read one line at a time. A missing file does nothing; an empty file asks whether to
// go on (No ends the program). Any other error shows the load's error box, which names the file,
// the line and what is wrong with it, and gives false. The counter goes to avanzamento, if any.
bool CaricaTabellaDecodifica(const QString& percorso, const QString& tabella, qint16 numCampi,
                             const ChiaviTabella& chiavi, VarianteTabelle variante = VarianteTabelle::Avvio,
                             platform::Progress* avanzamento = nullptr);

// The job: acts on the flag file "installa.tab" or "aggiorna.tab" of the program folder, loads every
// table that has a file named after it, and archives each loaded file in the folder "Car". The
// flag file is consumed before anything is loaded, so that a bad file never makes every start
// repeat its failing load. A file that fails stops the job: the tables loaded before it keep their
// load, that file and those not yet visited stay in the program folder, and the caller goes on.
// Leaves the wait pointer set.
void InstallaAggiornaTabelle(VarianteTabelle variante, platform::Progress* avanzamento = nullptr);
