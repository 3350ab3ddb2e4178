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
#include <optional>
#include <utility>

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

// A row found by the values of its key columns.
struct ChiaveRiga {
    QString tabella;
    QStringList chiavi;
    QVariantList valori;
};

// What a Salva does with one of its rows that another workstation deleted, when what the row
// belongs to (the application, ChiaveRiga appartieneA) is still stored.
enum class SeCancellata {
    Chiedi,          // the user is asked whether to put it back (one question for the Salva, whose
                     // answer holds for every row): yes puts it back, no ends the Salva (Cancellata)
    ChiediOLascia,   // the same question: yes puts it back, no stores the other rows without it
    Lascia,          // the other rows are stored without it, no question (EsitoSalvataggio::lasciate)
    Fine,            // it has no way back: the Salva ends (Cancellata)
};

// A row of a Salva: the window's own, or a copy written beside it (the operator's master row, the
// registry's rows of a site), found by its key. Every column that the store writes there, each
// with the value the window read of that row when it last read its rows (its snapshot), the value
// it stores now and whether that is the user's change (ColumnEdit::edited, CopiaLetta.h): the
// user's changes are matched on the snapshot, what the user did not change is written only where
// the row still holds what the window read of it. The snapshot never moves within a Salva but at
// the conflict question's yes, so every pass writes the same change.
struct RigaDaAggiornare {
    QString tabella;
    QStringList chiavi;
    QVariantList valoriChiave;
    QList<platform::ColumnEdit> colonne;
    ColonneLegate legate = {};
    // The whole row as the window read it, every column: a row put back is this row with the
    // window's values. Empty: put back, it holds its key and the columns the Salva writes.
    CopiaLetta letta = {};
    SeCancellata seCancellata = SeCancellata::Chiedi;
    // The application's own row (its Domande row: section 1, the summary). Deleted elsewhere, the
    // application is gone with its sites and courses: it is never put back, whatever
    // seCancellata says, and the Salva ends (DomandaCancellata).
    bool domanda = false;
    // A copy of an earlier row of the Salva (the operator's master of the application row, the
    // registry's component of the legal seat): put back, each of these columns of the copy takes
    // what that row holds once the pass wrote it, so that the two hold one state; the other
    // columns come as for any row put back.
    struct Copia {
        qsizetype riga = 0;                               // the row copied, by its place in the Salva
        QList<std::pair<QString, QString>> colonne = {};   // the copy's column, the row's column
    };
    std::optional<Copia> copiaDi = {};
    // A new row: inserted, never updated; already stored under its key, the Salva ends (GiaPresente).
    bool nuova = false;
    // A new row whose key is taken in the pass from the rows stored then (the next free code), so
    // that two workstations inserting at once take two keys: run in the pass's transaction before
    // the row is inserted, it gives the key's values in place of valoriChiave; no value when no key
    // is left, and the Salva ends (GiaPresente).
    std::function<std::optional<QVariantList>(platform::Database&)> chiaveNuova = {};
    // The row this one belongs to besides the application (a partner's course): gone, the Salva
    // ends (ProprietariaCancellata) before this row is inserted or put back.
    std::optional<ChiaveRiga> appartieneA = {};
    // Values worked out for the row from the database (a course's cost sheet and start years):
    // run in the pass's transaction once the row holds the window's changes, from what it holds
    // then; an Errore is the pass's error, and a Retry works them out again.
    std::function<void(platform::Database&)> completa = {};
    // The window's own rules over the row as it stands after completa, run in the pass's
    // transaction only when the row held, as the pass began, another value than the window read
    // in one of its columns (another workstation's change, kept beside the window's): false
    // refuses the Salva (Rifiutato). A row that meets no other workstation's change was judged
    // by the window on its boxes.
    std::function<bool(platform::Database&)> accetta = {};
};

// What the window shows after its store: it reads its rows again as they are stored now, shows
// every box from them and takes that as what it showed (its snapshot). The store runs it once the
// Salva committed and once the user took the other workstation's values, so that no window goes
// on showing what is no longer stored. A read that fails throws its Errore and leaves the window
// as it was: its boxes show the values typed, counted as changed; the store tells the user
// (AvvisaLetturaFallita), and a committed Salva stays Salvato.
using MostraSalvato = std::function<void()>;

struct EsitoSalvataggio;

// An action of the window that the step runs, once it told the user, for an outcome every window
// meets alike; given the outcome (of a printed application: whether a row was to be put back).
using AzioneFinestra = std::function<void(const EsitoSalvataggio&)>;

// What the window does for the outcomes every window meets alike (DopoSalvataggio::Concluso): the
// step runs the one for the outcome, so that the window's own switch says only what is its own.
// An action not given does nothing.
struct AzioniFinestra {
    // Printed at another workstation: the window shows its rows as stored, read-only.
    AzioneFinestra solaLettura = {};
    // The application deleted at another workstation (no application is current any more), or the
    // store given up where the window closes on that (Salvataggio::annullatoChiude): it closes.
    AzioneFinestra chiudi = {};
};

// One Salva of a window: the rows it writes, the window's own first, then the copies.
struct Salvataggio {
    // The application the rows belong to: a printed one is never written; a row of a deleted one
    // is never put back.
    qint32 numDoma = 0;
    QList<RigaDaAggiornare> righe;
    // How the questions name the rows.
    RigheSalvate nomi = {};
    // The box of an error of a pass: true runs the pass again, false ends the Salva (Annullato).
    BoxErrore errore = RiprovaAggiornamento();
    // Whether the window closes when the user gives the store up in that box (its boxes as they
    // were, nothing stored), or stays as it was.
    bool annullatoChiude = true;
    // The window's read-only and close actions.
    AzioniFinestra finestra = {};
};

enum class EsitoAggiornamento {
    Salvato,                  // stored (or nothing to store); the window shows what is stored
    Ricaricato,               // the user took the other workstation's values: nothing stored, the rows read again
    Rifiutato,                // the window's changes beside another workstation's make a row that the window's
                              // own rules refuse (RigaDaAggiornare::accetta): nothing stored
    Stampata,                 // the application was printed at another workstation: nothing stored, the user told
    Annullato,                // an error that the box did not run again: nothing stored, the window as it was
    Cancellata,               // a row deleted elsewhere is not put back (SeCancellata): nothing stored
    DomandaCancellata,        // the application was deleted elsewhere: nothing stored, the user told
    ProprietariaCancellata,   // what a row belongs to was deleted elsewhere (appartieneA): nothing stored
    GiaPresente,              // a new row's key is already stored, or none is left (chiaveNuova): nothing stored
};

// What a window does once its Salva is over, for the outcomes every window meets alike: the step
// has told the user already (printed or deleted elsewhere, a row put back). A window looks at
// EsitoSalvataggio::esito only for what is its own.
enum class DopoSalvataggio {
    Salvato,       // stored: the window shows what is stored
    Resta,         // nothing stored: the window stays as it is (where the user took the other
                   // workstation's values, it shows them: Ricaricato)
    Concluso,      // printed or the application deleted at another workstation, or the store given
                   // up where the window closes on that: the step ran the window's action for it
                   // (Salvataggio::finestra), and the window's command ends there
    Cancellata,    // a row deleted elsewhere and not put back (SeCancellata): the window's own road
};

struct EsitoSalvataggio {
    EsitoAggiornamento esito = EsitoAggiornamento::Salvato;
    DopoSalvataggio dopo = DopoSalvataggio::Salvato;
    // Whether a row deleted elsewhere was put back (of a Salvato: by this Salva, not one that another
    // workstation put back meanwhile and this Salva stored over; of another outcome: was to be, and
    // is not); the rows stored without (SeCancellata::Lascia and ChiediOLascia), by their place in
    // Salvataggio::righe.
    bool reinserita = false;
    QList<qsizetype> lasciate;
    // Of a Cancellata: which row.
    qsizetype cancellata = -1;
};

// The store step of every window: all the rows of one Salva in one write transaction, with the
// printed check; at most one "Accesso concorrente" question for all of them, whose answer holds
// for every row; then the window shown from what is stored (mostra).
//
// Every pass writes the rows' changes against the window's snapshot. The question comes only
// when another workstation changed, to another value, a column the user changed here, in any
// row: nothing is stored, and the pass's transaction reads every row again, so that the user is
// asked about one state of them (ChiediConflitto). Yes moves the values read of every row at
// once to what the user was asked about, and the next pass stores where the rows still hold that
// (changed once more meanwhile, the question comes again); no stores nothing (Ricaricato). Nothing
// else moves them: a row found deleted, a put-back, an error and its Retry leave the snapshot as
// it was, so that no pass writes what the window did not change and no conflict passes unasked.
// A row the user chose to put back that another workstation put back meanwhile is stored as any
// other row, against the snapshot, and read again with the others for the question, so that its
// yes moves its values read too; the Salva then puts nothing back, and says nothing of it. A row
// deleted elsewhere goes the road of its SeCancellata (the application's own row none:
// DomandaCancellata); a printed application is told
// (AvvisaDomandaStampata); any other error goes to the box (Salvataggio::errore). Questions are
// asked outside the transaction, so that no workstation waits for an answer. Nothing of the
// window is touched but through mostra and its actions (Salvataggio::finestra), which run once the
// passes are over, outside their error road: a committed Salva is Salvato whatever its showing
// does.
EsitoSalvataggio SalvaRighe(platform::Database& db, Salvataggio salvataggio, const MostraSalvato& mostra);
