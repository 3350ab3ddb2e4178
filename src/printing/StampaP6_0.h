#pragma once

namespace platform {
class Docx;
}
class QString;
class ViewStam;

// The course's partners: course code ("<ProgCorso>"), site ("<ProgSede>"), responsible component
// ("<n2>"), the boxes "<ck1>" (Partner "S") and "<ck2>" ("N"), and at "<n3>" the list of the
// course's partners, one block each: name, tax code, and the description of the activity and of
// the partnership, whose line breaks print as line breaks. Each block is laid out on one page
// (it moves whole to the next page rather than start low on one and split), and the list's
// heading stays with the first block.
//
// The course's row and partners are read afresh for the course, with a recordset of the section's
// own: the course window's partner grid keeps its command as it set it.
void StampaP6_0(ViewStam& vista, platform::Docx& documento, const QString& corso);
