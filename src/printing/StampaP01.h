#pragma once

namespace platform {
class Docx;
}
class QString;
class ViewStam;

// The front page's own fields: the two check boxes of how the application asks for funding,
// "<ck1>" ticked for TipoRapporto "AA", "<ck2>" for "NO" (exact comparisons), from the current row
// of rsQryDomande.
void StampaP01(ViewStam& vista, platform::Docx& documento, const QString& corso);
