#pragma once

// The routines of the connection CorsiDB: rebinding the commands, reopening exclusively or in the
// configured mode, and the two small query helpers. The copies of the database file are
// CopieBaseDati's.
// SQL text takes its values as bound parameters only.

#include "platform/Database.h"
#include "platform/Errore.h"
#include "platform/Filter.h"

#include <QString>
#include <QVariantList>

#include <functional>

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

// The database that [BaseDati] Database of the configuration names now, as PercorsoDatabase makes
// it: for what runs before Inizializza has set gDatabase. Empty when the setting is.
QString PercorsoBaseDatiImpostata();

// Opens CorsiDB in the given mode, as ApriConnessione, without waiting on the windows' thread for
// a file that another program holds (in the middle of a write), where no word and no Annulla could
// tell the wait: it is tried at once, and a held file is waited for off the windows' thread, in
// words over genitore (AttendiBaseDati, alone when there is none), before the open that follows.
// Annulla there, or the end of the wait, throws the Errore of a held file (platform::heldElsewhere);
// every other failure of the open throws as ApriConnessione does.
void ApriConnessioneInAttesa(platform::Database::Mode modo, QWidget* genitore);

// Closes CorsiDB and reopens it exclusively. On failure the connection stays closed and the
// result is false; the message is shown only when mostraMsg.
bool ApriDBEsclusivo(bool mostraMsg);

// How the exclusive open of a command that the user may give up ended.
enum class EsitoEsclusivo {
    Aperta,      // CorsiDB held alone, its commands bound to it
    InUso,       // another program held the file past the wait, or the user gave the wait up: the
                 // connection is as it was (open in its mode, or closed) and nothing else changed;
                 // the caller tells it, and goes on with the connection it had
    Rifiutata,   // refused otherwise (another workstation is connected): ApriDBEsclusivo's message,
                 // which announces the program's end, was shown
};
// What a command that holds the database alone needs of the file besides: to read it (another
// program's write that keeps readers out is waited for), or to write it, its write transaction
// begun inside the wait (Database::begin), so that no other program's write can come between.
enum class UsoEsclusivo { Lettura, Scrittura };
// ApriDBEsclusivo(true) for a command that waits for the database in words (the reassignment, the
// database update). An open connection takes the workstations' lock alone in place, without
// waiting (refused: Rifiutata), and keeps its engine connection; then another program that holds
// the file for what uso needs is waited for off the windows' thread, told over genitore
// (AttendiBaseDati), with an Annulla that gives the command up (InUso: the connection back in its
// mode, nothing to open or wait for again). A closed connection is opened as ApriConnessioneInAttesa
// opens it. From the first moment to the end genitore's window takes no command (FinestraFerma).
// With Scrittura, Aperta comes with the write transaction open, for the caller to commit or roll
// back. For InUso, motivo (when given) receives the box text of the held file: the error's number,
// then that the database is in use at another workstation.
EsitoEsclusivo ApriDBEsclusivoInAttesa(QWidget* genitore, QString* motivo = nullptr,
                                       UsoEsclusivo uso = UsoEsclusivo::Lettura);
// A step of a command on the open connection that may meet the file held by another program (in
// the middle of a write): a read before the command's own wait for the database (the reassignment
// counts its courses before its question), or, with Scrittura, the write transaction that a
// command begins (passo: DE().CorsiDB.begin()). It is tried at once; where another program holds
// the file for what uso needs, the wait is told in words over genitore (AttendiBaseDati, whose
// window takes no command meanwhile) and passo runs once the file is free, never under a busy
// pointer that tells nothing and then a Retry box whose Annulla ends the program. False when the
// file stayed held past the wait or the user gave the wait up: passo was not completed (nothing it
// began is kept), motivo (when given) receives the box text of the held file, and the caller gives
// the command up, the program going on. Every other failure of passo throws as passo throws.
bool PassoInAttesa(QWidget* genitore, UsoEsclusivo uso, const std::function<void()>& passo, QString* motivo = nullptr);
// The connection in the configured mode again, after a command that held the database alone: an
// open one changes its mode in place (nothing is read, so nothing waits for another program); a
// closed one is opened as ApriConnessioneInAttesa opens it, over genitore. Errors reach the caller.
void RiapriDB(QWidget* genitore = nullptr);

// The file that the database named percorso (relative to the program folder) is: where a symbolic
// link names it, the file the link names (DatabaseFile::fileNamed), which the engine opens. What
// the program makes or looks for beside the database lies beside that file, whichever of the two
// names a workstation's settings give: they share one database and everything beside it. Throws
// Errore, in words that name the link, for a link to nothing or a loop of links.
QString FileBaseDati(const QString& percorso);
// The file that [BaseDati] Database names now (PercorsoBaseDatiImpostata, FileBaseDati): the one
// beside which every copy makes its files and the update its safety copy, whichever name (a
// symbolic link or the file it names) a workstation gives. Empty where none is set, or where the
// name leads nowhere (a link to nothing, a loop), which the start's opening of the database tells.
QString FileBaseDatiImpostata();
// How a box names the database set as percorso that is the file file (FileBaseDati): the path
// set, followed by the file it leads to where the two differ.
QString NomeBaseDati(const QString& percorso, const QString& file);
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
