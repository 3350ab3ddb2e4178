// What a window counts as the user's change: the values its store writes now against those it
// gave for the boxes as they showed the row.

#include "core/CopiaLetta.h"

#include "core/SalvaRighe.h"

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

// A total that the window works out from its two amounts, as shown and after the user typed a
// new amount. Catches the total counted as the user's change: at Esci (a question for a figure
// no one typed), and in the store, where it would be matched against the row and bring the
// question whenever another workstation changed the other amount. Catches as well the amount
// typed no longer counted.
TEST(FinestraModificata, AColumnTheWindowWorksOutIsNeverTheUsersChange)
{
    const QStringList calcolate{QStringLiteral("Totale")};
    const ValoriFinestra mostrati{
        {QStringLiteral("Uno"), 10}, {QStringLiteral("Due"), 20}, {QStringLiteral("Totale"), 30}};
    const ValoriFinestra ora{{QStringLiteral("Uno"), 15}, {QStringLiteral("Due"), 20}, {QStringLiteral("Totale"), 35}};
    EXPECT_TRUE(FinestraModificata(Mostrati(mostrati), ora, calcolate));
    const ValoriFinestra soloTotale{
        {QStringLiteral("Uno"), 10}, {QStringLiteral("Due"), 20}, {QStringLiteral("Totale"), 35}};
    EXPECT_FALSE(FinestraModificata(Mostrati(mostrati), soloTotale, calcolate));
    EXPECT_TRUE(FinestraModificata(Mostrati(mostrati), soloTotale));

    const CopiaLetta letta{{QStringLiteral("id"), 1}, {QStringLiteral("uno"), 10}, {QStringLiteral("due"), 20},
                           {QStringLiteral("totale"), 30}};
    const RigaDaAggiornare riga = RigaDallaCopia(QStringLiteral("T"), {QStringLiteral("Id")}, {1}, letta,
                                                 Mostrati(mostrati), ora, {}, calcolate);
    ASSERT_EQ(riga.colonne.size(), 3);
    QStringList modificate;
    for (const platform::ColumnEdit& c : riga.colonne) {
        EXPECT_EQ(c.read, letta.value(c.column.toLower())) << c.column.toStdString();
        if (c.edited)
            modificate << c.column;
    }
    EXPECT_EQ(modificate, QStringList{QStringLiteral("Uno")});
}

} // namespace
