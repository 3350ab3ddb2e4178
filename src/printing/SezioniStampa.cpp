#include "printing/SezioniStampa.h"

#include "printing/StampaP01.h"

namespace {

// The summary, operator, association, site and course printers are written on this engine by the
// work that follows; until then their templates carry the common fields only.
const SezioneStampa Tabella[] = {
    {Sezione::P01, "P01", "_LENTIX-01.dat", false, StampaP01},
    {Sezione::P02, "P02", "_LENTIX-02.dat", false, nullptr},
    {Sezione::P03, "P03", "_LENTIX-03.dat", false, nullptr},
    {Sezione::P3_0, "P3_0", "_LENTIX-03_0.dat", true, nullptr},
    {Sezione::P04, "P04", "_LENTIX-04.dat", false, nullptr},
    {Sezione::P05, "P05", "_LENTIX-05.dat", false, nullptr},
    {Sezione::P6_0, "P6_0", "_LENTIX-06_0.dat", true, nullptr},
    {Sezione::P6_1, "P6_1", "_LENTIX-06_1.dat", true, nullptr},
    {Sezione::P08, "P08", "_LENTIX-08.dat", false, nullptr},
};

} // namespace

const SezioneStampa& DatiSezione(Sezione sezione)
{
    for (const SezioneStampa& s : Tabella)
        if (s.sezione == sezione)
            return s;
    return Tabella[0];
}

QString SuffissoFile(const SezioneStampa& sezione)
{
    return QStringLiteral("_") + QString::fromLatin1(sezione.nome) + QStringLiteral(".doc");
}
