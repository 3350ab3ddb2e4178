#pragma once

// The questions and notices of a Salva that meets another workstation ("Accesso concorrente"):
// a row changed or deleted there, an error of the store, an application printed there.

#include "core/Passi.h"

#include <QString>

class Errore;

// The question when a row to store was deleted at another workstation: whether to put it back.
// The question's first line names who deleted it.
QString TestoReinserimento(const QString& chi = QStringLiteral("operatore"));
bool ChiediReinserimento(const QString& testo = TestoReinserimento());
// Any other error of a store: true for Retry (repeat the store), false for Cancel (give up). A
// window that names the step in the box gives its own title.
bool ChiediRiprova(const Errore& e, const QString& titolo = QStringLiteral("Accesso concorrente"));
// The text of that box.
QString TestoErroreAggiornamento(const Errore& e);
// That box as the box of a step (ConRiprova, Passi.h).
BoxErrore RiprovaAggiornamento(const QString& titolo = QStringLiteral("Accesso concorrente"));

// How the questions of a Salva name its rows, so that their answers say what they do to each:
// where a yes stores the window's values, and where a no stores nothing.
struct RigheSalvate {
    QString tutte;     // "nella domanda e nei dati dell'operatore ..."
    QString nessuna;   // "né nella domanda né nei dati dell'operatore ..."
    // The question whether to put back a row deleted elsewhere.
    QString reinserimento = TestoReinserimento();
    // The notice once a Salva stored with a row put back ("Operatore reinserito."); empty: none.
    QString reinserita = {};
    // Where a yes stores the window's values when the Salva writes the window's own row alone,
    // every copy beside it left out (SeCancellata::Lascia, or no to putting it back): the question
    // then names that row alone, and its no says nothing of rows it does not write. Empty: tutte
    // and nessuna stand.
    QString propria = {};
};

// The row was changed at another workstation, in data that this window changed too, since the
// window read it: true to keep the window's values (stored over what the other one stored in the
// same data, in every row of the Salva; the rest of the other workstation's change stays), false
// to take the other workstation's (nothing is stored and the window shows the rows again). Only
// where the window judges the rows that result with its own rules (unione: a course) does the
// question say that a row they refuse is not stored and is shown for correction.
bool ChiediConflitto(const RigheSalvate& righe = {}, bool unione = false);

// Tells the user that the application was printed in final form at another workstation and that
// nothing was stored; from now on this program treats it as printed (gDomandaStampata), and the
// window shows its data read-only.
void AvvisaDomandaStampata();

// Tells the user that the application was deleted at another workstation and, on the line below,
// what the command then did not do: a Salva stored nothing (the default), a deletion or an
// addition of the window its own words; from now on this program no longer works on it: the
// context is read again (RileggiContesto), which finds the application gone and leaves none
// current, so that the windows that opened the one that met the deletion close too, and the main
// window's entries ask for an application first.
void AvvisaDomandaCancellata(const QString& nonFatto = QStringLiteral("I dati non sono stati salvati."));
// The notice of a Salva that stored with a row put back (RigheSalvate::reinserita).
void AvvisaReinserita(const QString& testo);
// The notices of a store refused because another workstation deleted what the row belongs to;
// a command that stores nothing says on the line below what it did not do (nonFatto).
void AvvisaSedeCancellata(const QString& nonFatto = QStringLiteral("I dati non sono stati salvati."));
void AvvisaCorsoCancellato(const QString& nonFatto = QStringLiteral("I dati non sono stati salvati."));
// The row itself was deleted at another workstation and has no way back: nothing was stored.
void AvvisaRigaCancellata();

// The box of a read that failed where the user may try it again: the error between the window's
// own words before and after it (what could not be read, what Riprova and Annulla leave), Riprova
// and Annulla. True for Riprova.
BoxErrore RiprovaLettura(const QString& prima, const QString& dopo,
                         const QString& titolo = QStringLiteral("Lettura dei dati"));

// The window could not read its rows again to show them after a Salva (salvati: the Salva stored
// the window's values; otherwise the user chose the other workstation's, and nothing was stored).
// The window goes on showing the values typed, counted as changed.
void AvvisaLetturaFallita(const Errore& e, bool salvati);
