#include "courses/Preventivo.h"

#include "platform/Errore.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace Preventivo;

std::array<QString, 5> quote(const char* a, const char* b, const char* c, const char* d, const char* e)
{
    return {QString::fromUtf8(a), QString::fromUtf8(b), QString::fromUtf8(c), QString::fromUtf8(d), QString::fromUtf8(e)};
}

struct CasoRipartizione {
    const char* nome;
    qint64 totale;
    std::array<QString, 5> percentuali;
    std::array<qint64, 5> attesi;
    qint64 residuo;
};

// Catches a split that truncates instead of rounding, gives the residue to the wrong item or adds
// one when the percentages do not make 100, or reads a percentage differently from the stored one;
// and an item's share before the residue (what the check holds b) to) that is not the split's.
TEST(PreventivoRipartizione, SharesAndResidueInCents)
{
    const CasoRipartizione casi[] = {
        {"esempio 7,77", 777, quote("30", "40", "10", "10", "10"), {233, 310, 78, 78, 78}, -1},
        {"residuo positivo", 1001, quote("33", "34", "11", "11", "11"), {330, 341, 110, 110, 110}, 1},
        {"somma 95 senza residuo", 10000, quote("20", "50", "10", "10", "5"), {2000, 5000, 1000, 1000, 500}, 0},
        {"casella vuota senza residuo", 1003, quote("", "50", "20", "20", "10"), {0, 502, 201, 201, 100}, 0},
        {"b a zero prende il residuo", 1, quote("50", "0", "50", "0", "0"), {1, -1, 1, 0, 0}, -1},
        {"mezzo centesimo per eccesso", 777, quote("50", "50", "0", "0", "0"), {389, 388, 0, 0, 0}, -1},
        {"totale zero", 0, quote("20", "50", "10", "10", "10"), {0, 0, 0, 0, 0}, 0},
        {"virgola letta per intero", 10000, quote("12,5", "48", "20", "10", "10"), {1200, 4800, 2000, 1000, 1000}, 0},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        const Ripartizione r = Ripartisci(c.totale, c.percentuali);
        EXPECT_EQ(r.importi, c.attesi);
        EXPECT_EQ(r.residuo, c.residuo);
        for (int v = 0; v < NumeroVoci; ++v) {
            SCOPED_TRACE(v);
            EXPECT_EQ(QuotaVoce(c.totale, c.percentuali[v]),
                      r.importi[v] - (v == VoceRealizzazione ? c.residuo : 0));
        }
        qint64 somma = 0;
        for (qint64 i : r.importi)
            somma += i;
        if (c.residuo != 0) {
            EXPECT_EQ(somma, c.totale);
        }
    }
}

// Catches rows computed through doubles or with the hours and pupils read as amounts, the reading
// rule failing on a text that is no number instead of counting it as 0, and a text its box refuses
// counted as a rounded figure (1.000,505 as 1.000,51, 12,5 pupils as 12, 0.500 as 500) or a zero
// fraction of a whole number (12,0) counted as nothing.
TEST(PreventivoRighe, ProductsAndReadingRule)
{
    EXPECT_EQ(TotaleRiga(ImportoLetto(u"12,50"), OreLette(u"20"), AllieviLetti(u"3")), 75000);
    EXPECT_EQ(TotaleRiga(ImportoLetto(u"30,00"), OreLette(u"2"), AllieviLetti(u"3")), 18000);
    EXPECT_EQ(TotaleRiga(ImportoLetto(u"14,50"), OreLette(u"300"), AllieviLetti(u"15")), 6525000);
    EXPECT_EQ(TotaleRiga(ImportoLetto(u""), OreLette(u"300"), AllieviLetti(u"15")), 0);
    EXPECT_EQ(AllieviLetti(u"12,5"), 0);
    EXPECT_EQ(AllieviLetti(u"13,5"), 0);
    EXPECT_EQ(AllieviLetti(u"12,0"), 12);
    EXPECT_EQ(OreLette(u"15,00"), 15);
    EXPECT_EQ(OreLette(u"0.500"), 0);
    EXPECT_EQ(ImportoLetto(u"1.000,505"), 0);
    EXPECT_EQ(ImportoLetto(u"0.500"), 0);
    EXPECT_EQ(ImportoLetto(u"00.500"), 0);
    EXPECT_EQ(ImportoLetto(u"0.50"), 50);
    EXPECT_EQ(AllieviLetti(u"99999"), 0);
    EXPECT_EQ(AllieviLetti(u"abc"), 0);
    EXPECT_EQ(OreLette(u""), 0);
    EXPECT_EQ(ImportoLetto(u"1.234,50"), 123450);
    EXPECT_EQ(PercentualeLetta(u"12,5"), 12);
    EXPECT_EQ(PercentualeLetta(u""), 0);
    EXPECT_EQ(TotaleRiga(999999999, 99999, 99999), std::numeric_limits<qint64>::max());
}

// Catches limits computed in doubles (15 % of 66.650,00 is 9.997,50 exactly) or rounded down,
// which would refuse a value equal to the limit the message shows.
TEST(PreventivoLimiti, RoundedAsShown)
{
    EXPECT_EQ(LimiteProgettazione(6665000), 999750);
    EXPECT_EQ(LimiteProgettazione(777), 117);   // 116,55 cents
    EXPECT_EQ(MinimoRealizzazione(777), 389);   // 388,5 cents
    EXPECT_EQ(MassimoIndiretti(777), 155);      // 155,4 cents
    EXPECT_EQ(MinimoRealizzazione(6765000), 3382500);
}

// Catches a column of the sheet whose store and read-back disagree (an input written under one
// column and read from another, a kind stored one way and shown another): each input of the one
// table goes to its column and comes back as the card shows it.
TEST(PreventivoTabella, EveryInputComesBackAsTheCardShowsIt)
{
    Ingressi scritti;
    scritti.oreFF = QStringLiteral("300");
    scritti.oreStage = QStringLiteral("800");
    scritti.oreFI = QStringLiteral("201");
    scritti.costoFormazione = QStringLiteral("14,50");
    scritti.allieviFormazione = QStringLiteral("15");
    scritti.costoTutoring = QStringLiteral("1.035,00");
    scritti.oreTutoring = QStringLiteral("12");
    scritti.allieviTutoring = QStringLiteral("4");
    scritti.progettazione = QStringLiteral("");
    scritti.percentuali = quote("20", "50", "10", "11", "9");
    QHash<QString, QVariant> riga;
    for (const ValoreColonna& v : ValoriIngressi(scritti))
        riga.insert(v.nome, v.valore);
    EXPECT_EQ(riga.keys().size(), ColonneIngressi().size());
    EXPECT_EQ(riga.value(QStringLiteral("ParamTA1")).toString(), "1035");
    EXPECT_TRUE(riga.value(QStringLiteral("ParamProgettazione")).isNull());
    const Ingressi letti = IngressiMemorizzati([&riga](const QString& colonna) { return riga.value(colonna); });
    EXPECT_TRUE(letti == scritti);
    EXPECT_EQ(letti.percentuali, scritti.percentuali);
    EXPECT_EQ(letti.costoTutoring, scritti.costoTutoring);
}

// Catches a reader by position: a column that the query did not select must fail, not read
// another column in its place.
TEST(PreventivoTabella, AColumnIsReadByItsNameOrNotAtAll)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tabella"));
    {
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT '0001' AS Corso, 300 AS OreFF")));
        ASSERT_TRUE(q.next());
        const RigaMemorizzata riga = RigaDi(q);
        EXPECT_EQ(riga(QStringLiteral("OreFF")).toInt(), 300);
        EXPECT_EQ(riga(QStringLiteral("oreff")).toInt(), 300);
        try {
            riga(QStringLiteral("OreStage"));
            ADD_FAILURE() << "a column not selected was read";
        } catch (const Errore& e) {
            EXPECT_EQ(e.numero(), 3265);
        }
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("tabella"));
}

} // namespace
