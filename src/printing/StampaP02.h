#pragma once

namespace platform {
class Docx;
}
class QString;
class ViewStam;

// The summary's own fields: the numbers of attached documents of the four kinds ("<n1>" to
// "<n4>" from Mod1 to Mod4 of rsQryDomande's current row, "0" when there is none), the site
// sheets of the printout ("<n5>"), then the courses (the first "<n6>") and the amount the
// application requests (the second "<n6>", the five split amounts of every course added in whole
// cents).
void StampaP02(ViewStam& vista, platform::Docx& documento, const QString& corso);
