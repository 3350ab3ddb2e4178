#pragma once

// The store step of every window ("Salva"): the rows of one Salva in one write transaction, where
// they still hold what the window read; a change made meanwhile elsewhere to other data stays,
// one to the same data is never overwritten without the user's choice.

#include "core/CopiaLetta.h"
#include "core/MessaggiSalvataggio.h"
#include "platform/RowUpdate.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class Errore;

namespace platform {
class Database;
}

// The number of the error of a store refused because the application was printed in final form
// (at another workstation: this one's windows do not store into a printed application).
inline constexpr qint64 ErroreDomandaStampata = 0x80040E39;
// Inside the transaction of a write into the application (or a delete from it): throws
// Errore(ErroreDomandaStampata) when the application's stored mark says it was printed in final
// form, so that the transaction writes nothing. Read in the transaction, not when the application
// was chosen: another workstation may have printed it since.
void VerificaDomandaNonStampata(platform::Database& db, qint32 numDoma);

// Whether the application is still stored (its Domande row): a row of it is never stored again
// once another workstation deleted it.
bool DomandaPresente(platform::Database& db, qint32 numDoma);

// A row of the current application (or a copy written beside it) that a Salva writes by a
// statement: found by its key, each column with the value the window read, the value it stores
// now and whether that is the user's change (CopiaLetta.h). The values read are the window's own
// snapshot (the row as it last read it from the database and showed it), never a value that moved
// because a store failed or was repeated: every pass of a Salva then writes the same change, and
// nothing that the window did not change.
struct RigaDaAggiornare {
    QString tabella;
    QStringList chiavi;
    QVariantList valoriChiave;
    QList<platform::ColumnEdit> colonne;
    // For a row that holds values worked out from its other columns: run in the store's
    // transaction once the row holds the window's changes (or was inserted), it writes those
    // values again from what the row holds then, which may be the window's changes beside another
    // workstation's.
    std::function<void(platform::Database&)> completa = {};
    ColonneLegate legate = {};
    // For a row that the window's own rules must accept whole (a course): every column the window
    // shows, with the value it read, and the judgement. When the row holds, as the store begins,
    // another value than the window read in any of these columns (another workstation stored it
    // meanwhile, and this store lands beside it: silently, or after the question's yes), the
    // judgement runs in the store's transaction, after completa, on the row as it then stands, so
    // that nothing comes between the judgement and the commit; false refuses the store: nothing is
    // written and the Salva gives Rifiutato. A store that meets no other workstation's change
    // is not judged again: the window judged it on its boxes.
    QList<platform::ColumnEdit> lette = {};
    std::function<bool(platform::Database&)> accettaUnione = {};
    // Found by its key alone, whatever its columns hold: for columns emptied at every store.
    bool sovrascrivi = false;
    // The whole row as the window read it, every column, shown or not (LeggiCopia): a row put back
    // after another workstation deleted it is this row with the window's values. Empty: the row
    // inserted holds its key and the columns the window stores.
    CopiaLetta intera = {};
    // Inserted by the next pass instead of updated: a new row, or one put back
    // (RigaAssente::Reinserisci sets it).
    bool inserisci = false;
    // For a row that belongs to another (a course's partner): whether that one is still stored,
    // asked in the pass's transaction before the row is inserted; false: the row is missing
    // (Salvataggio::assente) and nothing is stored.
    std::function<bool(platform::Database&)> appartiene = {};
};

// What the window shows after its store: it reads its rows again as they are stored now, shows
// every box from them and takes that as what it showed (its snapshot). The store runs it once the
// Salva committed (with what another workstation stored beside it, after a silent merge or a yes)
// and once the user took the other workstation's values, so that no window goes on showing what
// is no longer stored. A read that fails throws its Errore and leaves the window as it was: its
// boxes show the values typed, counted as changed; the store tells the user
// (AvvisaLetturaFallita), and a committed Salva stays Salvato.
using MostraSalvato = std::function<void()>;

// What a window does with a row of its Salva that another workstation deleted (its own question,
// such as ChiediReinserimento, is asked there).
enum class RigaAssente {
    Reinserisci,   // the next pass puts it back whole (RigaDaAggiornare::intera with the values)
    Lascia,        // the next pass stores the other rows without it
    Fine,          // the window took its own road: the Salva ends, nothing stored
};

// What a window does with an error of its store, before the Retry/Cancel question.
enum class DopoErrore {
    Chiedi,    // put it to the user: Retry or Cancel
    Riprova,   // run the store again without a question
    Fine,      // the window took its own road: the store ends there
};

// One Salva of a window: the rows it writes, the window's own first, then the copies written
// beside it (the operator's master row, the registry's row of a site), each matched on what the
// window read of it.
struct Salvataggio {
    QList<RigaDaAggiornare> righe;
    // How the question names the rows; empty for a Salva of one row.
    RigheSalvate nomi = {};
    // A row found deleted (its index in righe), or one to insert whose owner is gone
    // (RigaDaAggiornare::appartiene). Not given: the user is told (AvvisaRigaCancellata) and the
    // Salva ends. An Errore it throws is an error of the pass (errore, then Retry/Cancel).
    std::function<RigaAssente(qsizetype)> assente = {};
    // An error of a pass, before the Retry/Cancel question (DopoErrore).
    std::function<DopoErrore(const Errore&)> errore = {};
    // The title of the Retry/Cancel box.
    QString titolo = QStringLiteral("Accesso concorrente");
};

enum class EsitoAggiornamento {
    Salvato,      // stored (or nothing to store); the window shows what is stored
    Ricaricato,   // the user took the other workstation's values: nothing stored, the rows read again
    Rifiutato,    // the window's changes beside another workstation's make a row that the window's
                  // own rules refuse: nothing stored (RigaDaAggiornare::accettaUnione)
    Gestito,      // a row deleted elsewhere took the window's own road (RigaAssente::Fine), or an
                  // error did (DopoErrore::Fine): nothing stored
    Stampata,     // the application was printed at another workstation: nothing stored, the user told
    Annullato,    // the user chose Cancel after an error: nothing stored, the window as it was
};

// The store step of every window: all the rows of one Salva in one write transaction, with the
// printed check; at most one "Accesso concorrente" question for all of them, whose answer holds
// for every row; then the window shown from what is stored (mostra).
//
// Each pass writes the rows' changes against the window's snapshot: a refused commit, an error
// and its Retry, a put-back, a yes repeat the same change, matched on the same values read (after
// a yes, on what the user was asked about), so that no pass writes what the window did not
// change. The question comes only when another workstation changed, to another value, a column
// the user changed here, in any row: nothing is stored, the rows are read again and the user
// chooses (ChiediConflitto): the window's changes are stored where the rows still hold what they
// held when the question came (changed once more meanwhile, the question comes again), or nothing
// is stored (Ricaricato). A row deleted elsewhere goes to assente; a printed application is told
// (AvvisaDomandaStampata); any other error goes to errore, then to the user (ChiediRiprova with
// titolo): Retry runs the pass again, Cancel ends with nothing stored. The questions are asked
// outside the transaction, so that no workstation waits for an answer. Nothing of the window (its
// boxes, its snapshot) is touched but through mostra, which runs once the passes are over, outside
// their error road: a committed Salva is Salvato whatever its showing does.
EsitoAggiornamento SalvaRighe(platform::Database& db, Salvataggio salvataggio, const MostraSalvato& mostra);
