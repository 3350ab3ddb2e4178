#pragma once

// The questions of a store that meets another workstation's change ("Accesso concorrente"), and
// the store that asks them: a window writes only what it changed since it read the row, where
// the row still holds what it read; a change made meanwhile elsewhere to other data stays, one
// to the same data is never overwritten without the user's choice.

#include "platform/RowUpdate.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <stdexcept>
#include <utility>

class Errore;
class QWidget;

namespace platform {
class Database;
}

// The row to store was deleted at another workstation: whether to put it back.
bool ChiediReinserimento();
// Any other error of a store: true for Retry (repeat the store), false for Cancel (give up). A
// window that names the step in the box gives its own title.
bool ChiediRiprova(const Errore& e, const QString& titolo = QStringLiteral("Accesso concorrente"));
// The text of that box.
QString TestoErroreAggiornamento(const Errore& e);

// How the question of a Salva that writes more than one row names them, so that its answers say
// what they do to each: where a yes stores the window's values, and where a no stores nothing.
struct RigheSalvate {
    QString tutte;     // "nella domanda e nei dati dell'operatore ..."
    QString nessuna;   // "né nella domanda né nei dati dell'operatore ..."
};

// The row was changed at another workstation, in data that this window changed too, since the
// window read it: true to keep the window's values (stored over what the other one stored in the
// same data, in every row of the Salva; the rest of the other workstation's change stays), false
// to take the other workstation's (nothing is stored and the window shows the rows again). Only
// where the window judges the rows that result with its own rules (unione: a course) does the
// question say that a row they refuse is not stored and is shown for correction.
bool ChiediConflitto(const RigheSalvate& righe = {}, bool unione = false);

// The number of the error of a store refused because the application was printed in final form
// (at another workstation: this one's windows do not store into a printed application).
inline constexpr qint64 ErroreDomandaStampata = 0x80040E39;
// Inside the transaction of a write into the application (or a delete from it): throws
// Errore(ErroreDomandaStampata) when the application's stored mark says it was printed in final
// form, so that the transaction writes nothing. Read in the transaction, not when the application
// was chosen: another workstation may have printed it since.
void VerificaDomandaNonStampata(platform::Database& db, qint32 numDoma);
// Tells the user that the application was printed in final form at another workstation and that
// nothing was stored; from now on this program treats it as printed (gDomandaStampata), and the
// window shows its data read-only.
void AvvisaDomandaStampata();

// What a window does with an error of its store, before the Retry/Cancel question.
enum class DopoErrore {
    Chiedi,    // put it to the user: Retry or Cancel
    Riprova,   // run the store again without a question
    Fine,      // the window took its own road: the store ends there
};
enum class EsitoSalvataggio {
    Salvato,    // the store went through
    Gestito,    // the window's own road took an error (DopoErrore::Fine)
    Stampata,   // the application was printed at another workstation: nothing stored, the user told
    Annullato,  // the user chose Cancel
};
// The store-and-retry loop of a window: salva runs until it goes through, or until an error ends
// it. Each error goes first to errore, when given (it drops the window's pending change and takes
// the errors that have a road of their own); the printed application is told to the user
// (AvvisaDomandaStampata); any other error is put to the user with the title (ChiediRiprova).
EsitoSalvataggio RipetiSalvataggio(const std::function<void()>& salva,
                                   const std::function<DopoErrore(const Errore&)>& errore = {},
                                   const QString& titolo = QStringLiteral("Accesso concorrente"));

// Columns of a row that hold one datum between them (a birthplace and the province the window
// took with it), or that a rule of the window's check reads together (a date in three columns,
// data given all or none): when the user keeps the window's values over another workstation's
// change, all the columns of such a group that the window stores are kept as it holds them, so
// that the row never holds one of them beside the other workstation's other. A store, by
// statement (RigaDaAggiornare) or by recordset, also matches the group's unchanged columns on
// their values read, so that a change made elsewhere to one of them is put to the user even where
// the two stores share no column. A column belongs to one group at most: groups that a rule would
// join are one group.
using ColonneLegate = QList<QStringList>;

// The groups of a store from the columns that each rule of the window's check reads (one list a
// rule): rules that share a column make one group, and a rule that reads one column makes none.
// A window declares the columns beside each rule and takes its groups from here, so that a rule
// across several columns is never missing from them.
ColonneLegate GruppiDelleRegole(const QList<QStringList>& colonneDelleRegole);

// A rule of a window's check read a column that it does not declare, or one that the window has
// no box for: a fault of the program.
class RegolaNonDichiarata : public std::logic_error {
public:
    RegolaNonDichiarata(const QString& colonna, bool dichiarata);
    QString colonna;
};
// Tells the user that the check of the window could not run to its end and nothing was stored.
void AvvisaRegolaNonDichiarata(const RegolaNonDichiarata& e);

// What a rule of a window's check reads of the window: the box of each column it declares. A
// column it did not declare is refused (RegolaNonDichiarata), so that the declarations, and the
// groups made from them, say all that the rule reads.
class LetturaRegola {
public:
    LetturaRegola(const QStringList& dichiarate, std::function<QWidget*(const QString&)> casella);
    QWidget* operator()(const QString& colonna) const;

private:
    QStringList mDichiarate;
    std::function<QWidget*(const QString&)> mCasella;
};

// A rule of a window's check: the columns of the row it reads, through the boxes that show them,
// and the rule (false: it refused and told the user).
template <typename Finestra>
struct RegolaVerifica {
    QStringList colonne;
    bool (*verifica)(Finestra& finestra, const LetturaRegola& casella);
};

// The rules in their order, each reading through casella only the columns it declares: true when
// every rule passes. A rule that reads beyond its declaration is told to the user as a fault of
// the program (AvvisaRegolaNonDichiarata) and the check fails: the window goes on, nothing stored.
template <typename Finestra>
bool VerificaRegole(Finestra& finestra, const QList<RegolaVerifica<Finestra>>& regole,
                    const std::function<QWidget*(const QString&)>& casella)
{
    try {
        for (const RegolaVerifica<Finestra>& r : regole) {
            if (!r.verifica(finestra, LetturaRegola(r.colonne, casella)))
                return false;
        }
    } catch (const RegolaNonDichiarata& e) {
        AvvisaRegolaNonDichiarata(e);
        return false;
    }
    return true;
}

// The groups of the store from the rules' declarations (GruppiDelleRegole).
template <typename Finestra>
ColonneLegate GruppiDelleRegole(const QList<RegolaVerifica<Finestra>>& regole)
{
    QList<QStringList> colonne;
    for (const RegolaVerifica<Finestra>& r : regole)
        colonne << r.colonne;
    return GruppiDelleRegole(colonne);
}

// A row as a window read it (its snapshot, or a copy that a store writes beside its row: the
// operator's master row, the registry's row of a site): its columns by name, in lower case. Empty
// when there is no such row.
using CopiaLetta = QHash<QString, QVariant>;

// A row of the current application (or a copy written beside it) that a Salva writes by a
// statement: found by its key, each column with the value the window read and the value it stores
// now. The values read are the window's own snapshot (the row as it last read it from the database
// and showed it), never a value that moved because a store failed or was repeated: every pass of
// a Salva then writes the same change, and nothing that the window did not change.
struct RigaDaAggiornare {
    QString tabella;
    QStringList chiavi;
    QVariantList valoriChiave;
    QList<platform::ColumnEdit> colonne;
    // For a row that holds values worked out from its other columns: run in the store's
    // transaction once the row holds the window's changes (or was put back), it writes those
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
    // after another workstation deleted it is this row with the window's changes. Empty: the row
    // put back holds its key and the columns the window stores.
    CopiaLetta intera = {};
    // Put back by the next pass instead of updated (RigaAssente::Reinserisci sets it).
    bool reinserisci = false;
};

// What the window shows after its store: it reads its rows again as they are stored now, shows
// every box from them and takes that as what it counts as unchanged (its snapshot). The store runs
// it once it went through (with what another workstation stored beside it, after a silent merge or
// a yes) and once the user took the other workstation's values, so that no window goes on showing
// what is no longer stored. A read that fails leaves the window counted as changed.
using MostraSalvato = std::function<void()>;

// What a window does with a row of its Salva that another workstation deleted (its own question,
// such as ChiediReinserimento, is asked there).
enum class RigaAssente {
    Reinserisci,   // the next pass puts it back whole (RigaDaAggiornare::intera with the changes)
    Lascia,        // the next pass stores the other rows without it
    Fine,          // the window took its own road: the Salva ends, nothing stored
};

// One Salva of a window: the rows it writes, the window's own first, then the copies written
// beside it (the operator's master row, the registry's row of a site), each matched on what the
// window read of it.
struct Salvataggio {
    QList<RigaDaAggiornare> righe;
    // How the question names the rows; empty for a Salva of one row.
    RigheSalvate nomi = {};
    // A row found deleted (its index in righe). Not given: the user is told (AvvisaRigaCancellata)
    // and the Salva ends. An Errore it throws is an error of the pass (errore, then Retry/Cancel).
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
// change. When another workstation changed the same data meanwhile, in any row, nothing is stored,
// the rows are read again and the user chooses (ChiediConflitto): the window's changes are stored
// where the rows still hold what they held when the question came (changed once more meanwhile,
// the question comes again), or nothing is stored (Ricaricato). A row deleted elsewhere goes to
// assente; a printed application is told (AvvisaDomandaStampata); any other error goes to errore,
// then to the user (ChiediRiprova with titolo): Retry runs the pass again, Cancel ends with
// nothing stored. The questions are asked outside the transaction, so that no workstation waits
// for an answer. Nothing of the window (its boxes, its snapshot) is touched but through mostra.
EsitoAggiornamento SalvaRighe(platform::Database& db, Salvataggio salvataggio, const MostraSalvato& mostra);

// A row of a Salva from the window's snapshot (the whole row as read: LeggiCopia) and the values
// it stores now: each column with the value the snapshot holds for it; a value that is only the
// way the window showed a Null is left out (VuotoPerNull). The snapshot also puts the row back
// whole (RigaDaAggiornare::intera).
RigaDaAggiornare RigaDallaCopia(const QString& tabella, const QStringList& chiavi, const QVariantList& valoriChiave,
                                const CopiaLetta& letta, const QList<std::pair<QString, QVariant>>& valori,
                                const ColonneLegate& legate = {});

// Whether the value a window stores for a column is only the way it showed the value read: a box
// shows a Null column as empty, and left empty it is no change of the user's. Such a value is not
// written, so that it neither turns Null into an empty text nor meets another workstation's change.
bool VuotoPerNull(const QVariant& letto, const QVariant& valore);
// The changes of a row but for those (VuotoPerNull).
QList<platform::ColumnEdit> SoloModifiche(const QList<platform::ColumnEdit>& colonne);

// The row of the table whose key columns hold the key values, every column.
CopiaLetta LeggiCopia(platform::Database& db, const QString& tabella, const QStringList& chiavi,
                      const QVariantList& valoriChiave);
// What the copy takes of the changes of its row (each column under the copy's name, with the value
// the window read in its row): the columns the user changed there (SoloModifiche), and with them
// the others of their group (legate), each with the value the window read in the copy, so that the
// copy is written where it still holds what the window read of it, as the row is.
QList<platform::ColumnEdit> ModificheCopia(const QList<platform::ColumnEdit>& modifiche, const CopiaLetta& letta,
                                           const ColonneLegate& legate = {});

// Whether the application is still stored (its Domande row): a row of it is never stored again
// once another workstation deleted it.
bool DomandaPresente(platform::Database& db, qint32 numDoma);
// The notices of a store refused because another workstation deleted what the row belongs to.
void AvvisaDomandaCancellata();
void AvvisaSedeCancellata();
void AvvisaCorsoCancellato();
// The row itself was deleted at another workstation and has no way back: nothing was stored.
void AvvisaRigaCancellata();
