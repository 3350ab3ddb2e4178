#pragma once

#include <QVariant>

#include <array>

namespace platform {
class Docx;
}
class QString;
class ViewStam;

// The course's delegation: course code ("<ProgCorso>"), site ("<ProgSede>"), responsible component
// ("<n2>"), the boxes of Delega ("<ck1>" yes, "<ck2>" no) and of its two grounds ("<ck3>",
// "<ck4>"), one table row per expense sub-item selected as delegated (inserted below the row of
// the bookmark VociSpesa, in the order of item and of the number the sub-item begins with; none
// for a course that answers "N"), and at "<desc>" and "<motiv>", for a course that delegates
// ("S") alone, the description of the delegated activity and the reasons, whose line breaks print
// as line breaks.
void StampaP6_1(ViewStam& vista, platform::Docx& documento, const QString& corso);

// The four boxes from Delega (its text), Delega1 and Delega2: a delegation ticks "<ck1>" and the
// grounds that are true; "N" ticks "<ck2>" alone; anything else ticks none. A ground without a
// value is not ticked.
std::array<bool, 4> CaselleDelega(const QString& delega, const QVariant& delega1, const QVariant& delega2);
