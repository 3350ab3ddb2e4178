#pragma once

// The check that a course must pass before it is stored, left, or put aside for a new one
// (VerifCorso): a character that its texts' rule refuses, then fifteen rules in a fixed order, the
// first that fails gives the message, the control that gets the focus and the tab that holds it.
// Plain rules over the card's values; the card shows the outcome (Corsi::VerifCorso).
//
// A figure that holds a sign (stored so by an earlier version) is refused as such, naming its box,
// before any rule reads a figure: a rule of range would name another box, or a bound the figure
// only misses because of its sign.
//
// Every number the rules read comes through the Italian number module: a box whose text does not
// convert fails the rule that reads it with that rule's own message, which then says what the box
// holds (empty, or a text that is no number), and the focus goes to that box. Each rule compares
// the figure its message names: a money limit rounded to the cent as the message shows it and
// compared in cents with the amount the card shows, so a value equal to the limit shown passes
// and one a cent beyond it fails; b) alone is held to half the total by the share its percentage
// gives it, before the cents the split's rounding moves to it (b) at 50 % passes at every total);
// a bound of a reference table as its plain form shows it; pupils as the whole number the sheet
// counts. A Null bound is named nowhere and bounds nothing.

#include "courses/MassimaliAzione.h"
#include "courses/SchedaCorso.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace VerificaCorso {

struct Esito {
    QString messaggio;
    QString campo;   // objectName of the control that gets the focus; empty: the focus stays
    int scheda = 0;  // tab of SSTab1 brought to the front
    // False only for the delegation choice, which leaves the mouse pointer as the caller set it.
    bool ripristinaPuntatore = true;
};

struct Contesto {
    bool domandaStampata = false;
    bool verificaCompleta = false;    // the partner and delegation rules too
    // The limits of the action on the card, asked for when the duration rule is reached.
    std::function<MassimaliAzione::LimitiAzione()> limiti;
    // Whether the course has a partner row, respectively a selected expense sub-item.
    std::function<bool()> esistonoPartner;
    std::function<bool()> esistonoVociDelegate;
};

// No value when every rule passes.
std::optional<Esito> Verifica(const SchedaCorso& scheda, const Contesto& contesto);

// A figure the user types on the card: its box (objectName), how the card's refusals name it,
// the decimals it takes (2 an amount, 0 a whole number) and the tab that holds it.
struct Cifra {
    const char* casella;
    const char* nome;
    int decimali;
    int scheda;
};
// Every figure the user types, in the order of the card's tabs and boxes.
const QList<Cifra>& Cifre();
// The figure of the box named casella; nullptr for a box that holds none.
const Cifra* CifraDi(const QString& casella);
// No figure of the card takes a sign: one stored by an earlier version (which took "-" typed with
// Alt held) shows it in its box.
bool ConSegno(const QString& testo);
// The refusal of a figure's text that holds a sign, naming the figure and the text, with its box
// and tab: the one refusal of it, whether the check or the box's own reading meets it.
Esito RifiutoSegno(const QString& testo, const Cifra& cifra);

// The action key (ChiaveAzione) of the card: the three codes joined by ".", "" without an action.
QString ChiaveAzione(const SchedaCorso& scheda);

} // namespace VerificaCorso
