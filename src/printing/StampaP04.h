#pragma once

namespace platform {
class Docx;
}
class QString;
class ViewStam;

// The site sheet's own fields, from rsQrySediIntCorsi's current row: the site's code ("<n1>"), its
// kind as three check boxes ("<ck1>" SL, "<ck2>" UL, "<ck3>" UO; all three always marked, at most
// one ticked), name, municipality, municipality code, postcode, employment basin, address,
// telephone, fax, e-mail, contact persons and responsible component ("<n2>" to "<n12>").
void StampaP04(ViewStam& vista, platform::Docx& documento, const QString& corso);
