#pragma once

// The cost sheet of a course ("C.4 Preventivo di spesa del corso") as plain computations over
// whole cents: the two rows of unit cost × hours × pupils, their totals, the split of the course
// total into the five items a) to e) by whole percentages with the rounding residue given to b),
// and the limits that the course check holds the sheet against. The course card reads its boxes
// with the reading rule below, computes here and writes the results back; the check and the prints
// use the same functions, so a figure never differs by a cent between them.

#include "courses/SchedaCorso.h"

#include <QString>
#include <QStringView>

#include <array>

namespace Preventivo {

inline constexpr int NumeroVoci = 5;   // a) Preparazione .. e) Indiretti
inline constexpr int VoceRealizzazione = 1;   // b), which takes the rounding residue
inline constexpr int VoceIndiretti = 4;       // e)

// The reading rule of the sheet: a text that reads as an Italian number counts as that number,
// anything else (the empty text included) as 0; whole numbers round half to even and count as 0
// when they do not fit their type.
qint64 ImportoLetto(QStringView testo);
qint32 OreLette(QStringView testo);
qint16 AllieviLetti(QStringView testo);
// A percentage box: the whole number its leading digits form, 0 when it starts with none. The
// split, the test for 100 and the stored value all read a percentage this way, so they agree.
qint16 PercentualeLetta(QStringView testo);

// unit cost × hours × pupils, in cents (saturating; no real sheet comes near the limit).
qint64 TotaleRiga(qint64 costoOrario, qint64 ore, qint64 allievi);

struct Ripartizione {
    std::array<qint64, NumeroVoci> importi{};
    qint64 residuo = 0;   // added to b) (already included in importi[1])
};

// The split of the course total: each item's share of the total (half up to the cent); when every
// percentage box holds a text and the percentages add up to exactly 100, the cents that the
// shares miss or exceed go to b), so that the items add up to the total.
Ripartizione Ripartisci(qint64 totale, const std::array<QString, NumeroVoci>& percentuali);
// The residue that the split gives to b) for these percentages (0 when it gives none).
qint64 Residuo(qint64 totale, const std::array<QString, NumeroVoci>& percentuali);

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
