#pragma once

// The routines of the connection CorsiDB: rebinding the commands, reopening exclusively or in the
// configured mode, the safety copy of the database file, and the two small query helpers.
// SQL text takes its values as bound parameters only.

#include "platform/Database.h"
#include "platform/Errore.h"
#include "platform/Filter.h"

#include <QString>
#include <QVariantList>

class QWidget;

// Binds every command of DE() (in collection order) and gRsAppoggio() to CorsiDB again.
void ReimpostaConnessioneComandi();


// The number of the Errore for a [Installazione] PROVIDER that names no driver of the program.
inline constexpr qint64 ProviderNonTrovato = 3706;

// Reads [Installazione] PROVIDER (the Qt driver, "QSQLITE") and opens CorsiDB on gDatabase in
// the given mode, then rebinds the commands. An unknown driver (ProviderNonTrovato) or a refused
// open throws Errore.
void ApriConnessione(platform::Database::Mode modo);
// gDatabase as a path of this system: a relative path is taken inside the program folder.
QString PercorsoDatabase();
// Exclusive when gTipoInstallazione is exactly "StandAlone", shared otherwise.
platform::Database::Mode ModoConfigurato();

// Closes CorsiDB and reopens it exclusively. On failure the connection stays closed and the
// result is false; the message is shown only when mostraMsg.
bool ApriDBEsclusivo(bool mostraMsg);
// Opens the closed connection again in the configured mode; errors reach the caller.
void RiapriDB();

// Copies the database file percorso to percorso + "_BAK" (an old copy is replaced once the new one
// is whole), with the database's permission bits and group (a user who cannot give it that group
// is refused, saying why, nothing copied), then runs Inizializza, which reopens the connection in the configured mode. False
// after a shown error, the connection open again as it was. The copy runs off the windows' thread:
// a file that another workstation holds is waited for in words over genitore (AttendiBaseDati),
// whose Annulla ends the copy as a wait that ran out, with nothing copied; genitore's window takes
// no input until the connection is open again.
bool Crea_DB_Backup(const QString& percorso, QWidget* genitore = nullptr);
// Puts percorso + "_BAK" in place of percorso by renaming it over the database file (atomic: the
// database is never deleted first), the copy given the database's permission bits and group
// first (where this user cannot give them, the database stays and the box says why), then runs
// Inizializza (its waits told over genitore, whose
// window takes no input meanwhile). False after a shown error; the database file is untouched
// when the copy could not take its place.
bool Ripristina_DB_Backup(const QString& percorso, QWidget* genitore = nullptr);

// The number of rows of a SELECT with its bound values; 0 after a shown error.
qint32 ContaRecord(const QString& sql, const QVariantList& valori = {});
// True when the table or saved query (or SELECT with its values) narrowed by filtro has a row.
// False after a shown error.
bool EsistonoRecord(const QString& sorgente, const platform::Filter& filtro,
                    const QVariantList& valori = {});

// Error 3709 (the recordset's connection closed or not valid) is met by binding the commands to
// CorsiDB again and running the step again: at most tentativi runs, then the error goes on to the
// caller's normal handling.
template <typename Passo>
auto ConRiconnessione(Passo&& passo, int tentativi = 3) -> decltype(passo())
{
    for (int i = 1;; ++i) {
        try {
            return passo();
        } catch (const Errore& e) {
            if (e.numero() != Errore::ConnessioneChiusa || i >= tentativi)
                throw;
            ReimpostaConnessioneComandi();
        }
    }
}
