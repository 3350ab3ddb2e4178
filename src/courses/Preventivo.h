#pragma once

// The cost sheet of a course on the card: the figures that follow from what the user typed
// (core/CalcoloPreventivo, the one rule of the sheet) written as the card shows them, and the
// limits that the course check holds the sheet against. The check and the prints use the same
// functions, so a figure never differs by a cent between them.

#include "core/CalcoloPreventivo.h"
#include "courses/SchedaCorso.h"

namespace Preventivo {

// The figures of a card that follow from what the user typed, as the card shows them: the total
// duration, the hours of the training row (those at the institution, as typed), the two row
// totals, their sum, the course total, its split by the percentages and the sum of the split. The
// card shows them and the store writes them, so neither depends on the order in which the inputs
// were typed.
void Ricalcola(SchedaCorso& scheda);

// The limits of the course check, each rounded to the cent as its message shows it.
qint64 LimiteProgettazione(qint64 totaleFormazioneTutoring);   // 15 %
qint64 MinimoRealizzazione(qint64 totaleCorso);                // 50 %
qint64 MassimoIndiretti(qint64 totaleCorso);                   // 20 %

} // namespace Preventivo
