#pragma once

#include <QtGlobal>

namespace platform {
class Docx;
}
class QString;
class ViewStam;

// The course cost sheet, from rsQryCorsi's current row: site and course ("<n1>", "<n2>"), the
// training cost as amount per hour and pupil, hours, pupils and their product ("<n3>" to
// "<n6>"), the individual tutoring cost in the same form ("<n7>" to "<n10>"), the sum of the
// two ("<n11>"), the design cost ("<n12>"), the total of the course ("<n13>"), and the split of
// the total (Param70 to Param74) typed from the bookmark Par1 into every second cell.
//
// Amounts print rounded to the cent (1.234,50). Products and sums are computed in whole cents from
// the amounts as printed and from the hours and pupils as stored, so that the printed totals add
// up to the printed parts. A value that cannot be computed (a missing amount, hours or pupils) is
// reported and prints empty, and so does every total computed from it.
void StampaP08(ViewStam& vista, platform::Docx& documento, const QString& corso);

// An amount per hour and pupil times hours times pupils, in whole cents, rounded half away from
// zero (hours or pupils may hold a fraction).
qint64 ProdottoCentesimi(qint64 importo, double ore, double allievi);
