// What a window counts as the user's change: the values its store writes now against those it
// gave for the boxes as they showed the row.

#include "core/CopiaLetta.h"

#include <gtest/gtest.h>

namespace {

struct CasoModifica {
    const char* nome;
    ValoriFinestra ora;
    bool modificata;
};

// Catches a window that counts as changed what it only shows (and asks at Esci for nothing), one
// that misses a list chosen where it could not show its value, or a column no longer stored.
TEST(FinestraModificata, TheValuesStoredNowAgainstTheValuesShown)
{
    const ValoriFinestra mostrati{{QStringLiteral("Ati"), QStringLiteral("N")},
                                  {QStringLiteral("Att"), 0},
                                  {QStringLiteral("Prov"), QStringLiteral("")}};
    const CasoModifica casi[] = {
        {"as shown", mostrati, false},
        {"as shown, names in another case",
         {{QStringLiteral("ATI"), QStringLiteral("N")}, {QStringLiteral("att"), 0}, {QStringLiteral("Prov"), QStringLiteral("")}},
         false},
        {"a box ticked",
         {{QStringLiteral("Ati"), QStringLiteral("S")}, {QStringLiteral("Att"), 0}, {QStringLiteral("Prov"), QStringLiteral("")}},
         true},
        {"an item chosen",
         {{QStringLiteral("Ati"), QStringLiteral("N")}, {QStringLiteral("Att"), 20}, {QStringLiteral("Prov"), QStringLiteral("")}},
         true},
        {"an empty text become Null",
         {{QStringLiteral("Ati"), QStringLiteral("N")}, {QStringLiteral("Att"), 0}, {QStringLiteral("Prov"), QVariant()}},
         true},
        {"a column no longer stored", {{QStringLiteral("Ati"), QStringLiteral("N")}, {QStringLiteral("Att"), 0}}, true},
        {"a column stored that was not shown (a list that could not show its value, chosen)",
         {{QStringLiteral("Ati"), QStringLiteral("N")},
          {QStringLiteral("Att"), 0},
          {QStringLiteral("Prov"), QStringLiteral("")},
          {QStringLiteral("Tipo"), QStringLiteral("03")}},
         true},
    };
    for (const CasoModifica& c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(FinestraModificata(Mostrati(mostrati), c.ora), c.modificata);
    }
}

} // namespace
