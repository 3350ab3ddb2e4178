#pragma once

namespace platform {
class Docx;
}
class QString;
class ViewStam;

// The presenting operator's own fields: "<n1>" to "<n13>" and "<n33>" from rsQryDomande's current
// row (group and code, tax code, correspondence component, legal representative and birth date,
// bank details), "<n14>" to "<n30>" and the check box "<ck1>" (ATI or ATS) from the legal seat of
// QryDomandeSedLeg, which the section opens and closes again. A missing value prints as the empty
// text, except the seat's code and the registered name, whose absence is reported.
void StampaP03(ViewStam& vista, platform::Docx& documento, const QString& corso);
