#pragma once

namespace platform {
class Docx;
}
class QString;
class ViewStam;

// The course sheet's own fields, from rsQryCorsi's current row: site, responsible component,
// course code, the codes of axis, activity and action, the title, recipients, schooling, sector,
// branch, timetable and certification (each code with its description), pupils and hours
// ("<n1>" to "<n16>").
void StampaP05(ViewStam& vista, platform::Docx& documento, const QString& corso);
