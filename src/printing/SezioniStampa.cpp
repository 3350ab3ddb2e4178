/*
 * Holds the fixed table of sections and finds a section's row by its sezione field, so the rows
 * need not follow the order of the enum.
 */
#include "printing/SezioniStampa.h"

#include "printing/StampaP01.h"
#include "printing/StampaP02.h"
#include "printing/StampaP03.h"
#include "printing/StampaP04.h"
#include "printing/StampaP05.h"
#include "printing/StampaP08.h"
#include "printing/StampaP3_0.h"
#include "printing/StampaP6_0.h"
#include "printing/StampaP6_1.h"

namespace {

const SezioneStampa Tabella[] = {
    {Sezione::P01, "P01", "_LENTIX-01.dat", false, StampaP01},
    {Sezione::P02, "P02", "_LENTIX-02.dat", false, StampaP02},
    {Sezione::P03, "P03", "_LENTIX-03.dat", false, StampaP03},
    {Sezione::P3_0, "P3_0", "_LENTIX-03_0.dat", true, StampaP3_0},
    {Sezione::P04, "P04", "_LENTIX-04.dat", false, StampaP04},
    {Sezione::P05, "P05", "_LENTIX-05.dat", false, StampaP05},
    {Sezione::P6_0, "P6_0", "_LENTIX-06_0.dat", true, StampaP6_0},
    {Sezione::P6_1, "P6_1", "_LENTIX-06_1.dat", true, StampaP6_1},
    {Sezione::P08, "P08", "_LENTIX-08.dat", false, StampaP08},
};

} // namespace

const SezioneStampa& DatiSezione(Sezione sezione)
{
    for (const SezioneStampa& s : Tabella)
        if (s.sezione == sezione)
            return s;
    // Reached only for a value with no row: it gets the P01 row without any error, so a new
    // section needs its own row to print as itself.
    return Tabella[0];
}

