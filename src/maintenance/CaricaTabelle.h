#pragma once

// Reference tables from their text files: one file per table, named after it, each line a
// '#'-record whose value i goes to column i. Installation mode empties the table and inserts every
// line; update mode overwrites the row with the line's key, or adds it.

#include <QString>

#include <array>

// True: installation mode; false: update mode. Set by the job from the flag file; a header line
// "INSTALLAZIONE" or "AGGIORNAMENTO" of a file changes it for that file and those after it.
extern bool gModoInstallaTabelle;

// The start-up variant writes its progress into the start-up window; the update variant (inside
// the database update) into the main window's counter label. The update variant also takes the
// word AGGIORNAMENTO in any case as a header.
enum class VarianteTabelle { Avvio, Aggiornamento };

// Key prefixes, one per primary-key column in key order: the column's name followed by "='" for a
// text column or "=" otherwise; the first empty entry ends the list.
using ChiaviTabella = std::array<QString, 51>;

// "STR" for a text column of the table, "" for any other type and for a column or table that the
// catalog does not hold.
QString TipoCampo(const QString& tabella, const QString& colonna);

// Loads one file into its table, in one transaction: a failure leaves the table as it was. A
// missing file does nothing; an empty file asks whether to go on (No ends the program); any error
// shows the load's error box and ends the program.
void CaricaTabellaDecodifica(const QString& percorso, const QString& tabella, qint16 numCampi,
                             const ChiaviTabella& chiavi, VarianteTabelle variante = VarianteTabelle::Avvio);

// The job: acts on the flag file "installa.tab" or "aggiorna.tab" of the program folder, loads every
// table that has a file named after it, and archives each loaded file in the folder "Car". The flag
// file is deleted once every load has been committed.
void InstallaAggiornaTabelle(VarianteTabelle variante);
