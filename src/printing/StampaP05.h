#pragma once

#include <QString>
#include <QVariant>

namespace platform {
class Docx;
}
class ViewStam;

// The course sheet's own fields, from rsQryCorsi's current row: site, responsible component,
// course code, the codes of axis, activity and action, the title, recipients, schooling, sector,
// branch, timetable and certification (each code with its description), pupils and hours
// ("<n1>" to "<n16>").
void StampaP05(ViewStam& vista, platform::Docx& documento, const QString& corso);

// "<n4>": axis, activity and action joined by " ,  "; a missing axis or activity drops out with
// the separator after it, a missing action leaves the text ending in the separator; all three
// missing is a missing value (Errore 94).
QString CodiciAsseMisuraAzione(const QVariant& asse, const QVariant& misura, const QVariant& azione);
// "<n6>" to "<n10>": the code (nothing when there is none), " - " and the description.
QString CodiceEDescrizione(const QVariant& codice, const QVariant& descrizione);
