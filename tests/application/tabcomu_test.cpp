// The place lookups: municipalities, foreign states and institutes.

#include "AmbienteSezione1.h"

#include "application/TabComu.h"
#include "application/TabNaz.h"
#include "platform/MessageBox.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace Msg = platform::Msg;

namespace {

class LookupTest : public AmbienteSezione1 {};

// Catches a lookup that does not list by name or hands back the wrong columns of the first row.
TEST_F(LookupTest, ComuniConfirmRightAfterOpeningPicksTheFirstByName)
{
    TabComu w(nullptr);
    ASSERT_EQ(w.GrdComu->rowCount(), 6);
    w.cmdSele2_Click();
    EXPECT_EQ(gCodComuneScelto, "001001");
    EXPECT_EQ(gComuneScelto, "ALBA");
    EXPECT_EQ(gSigProvScelta, "AA");
    EXPECT_EQ(gCapScelto, "00100");
}

struct Ricerca {
    const char* caso;
    const char* testo;
    const char* codice;   // "" when nothing is found
};

// Catches user text taken as a pattern (its % and _ widening the search), a search that is not
// anchored at the start of the name, and an apostrophe that breaks the search.
TEST_F(LookupTest, ComuniSearchTakesTheTextLiterallyAsAPrefix)
{
    const Ricerca casi[] = {
        {"prefix", "AL", "001001"},
        {"apostrophe", "L'AQ", "001002"},
        {"percent is literal", "BORGO%", "002004"},
        {"underscore is literal", "BORGO_", "002002"},
        {"middle of a name", "LBA", ""},
        {"no such name", "ZZZ", ""},
    };
    for (const Ricerca& c : casi) {
        SCOPED_TRACE(c.caso);
        TabComu w(nullptr);
        w.GrdComu->setCurrentCell(2, 0);
        const QString prima = TestoColonna(w.GrdComu, 0);
        w.txtRicComu->setText(QString::fromUtf8(c.testo));
        if (*c.codice == 0)
            boxes->expect(QStringLiteral("Nessun comune trovato"), Msg::Ok, QStringLiteral("Ricerca comune"));
        w.CercaComune();
        EXPECT_EQ(TestoColonna(w.GrdComu, 0), *c.codice ? QString::fromUtf8(c.codice) : prima);
    }
}

// Catches a search started on an empty box, which must leave the grid where it was.
TEST_F(LookupTest, ComuniEmptySearchDoesNothing)
{
    TabComu w(nullptr);
    w.GrdComu->setCurrentCell(3, 0);
    w.CercaComune();
    EXPECT_EQ(w.GrdComu->currentRow(), 3);
}

// Catches Enter in the search box not starting the search, and typed letters not in capitals.
TEST_F(LookupTest, ComuniEnterInTheBoxSearchesInCapitals)
{
    TabComu w(nullptr);
    w.show();
    QTest::keyClicks(w.txtRicComu, QStringLiteral("borgo1"));
    EXPECT_EQ(w.txtRicComu->text(), "BORGO1");
    QTest::keyClick(w.txtRicComu, Qt::Key_Return);
    EXPECT_EQ(TestoColonna(w.GrdComu, 0), "002003");
}

// Catches a confirmation on an empty table writing the results or closing the window.
TEST_F(LookupTest, ComuniConfirmWithoutRowsTellsTheUser)
{
    esegui(QStringLiteral("DELETE FROM Comuni"));
    TabComu w(nullptr);
    boxes->expect(QStringLiteral("Selezionare un comune oppure Uscire"), Msg::Ok);
    w.cmdSele2_Click();
    EXPECT_TRUE(gCodComuneScelto.isEmpty());
    EXPECT_NE(w.result(), QDialog::Accepted);
}

// Catches Annulla writing a result.
TEST_F(LookupTest, ComuniCancelLeavesTheResultsAlone)
{
    gCodComuneScelto = QString();
    TabComu w(nullptr);
    w.cmdEsci2_Click();
    EXPECT_TRUE(gCodComuneScelto.isEmpty());
    EXPECT_FALSE(DE().rs(QStringLiteral("QryComuniProv")).isOpen());
}

// Catches the states' lookup forgetting the row of its last use, or not listing in stored order.
TEST_F(LookupTest, StatiKeepTheirRowBetweenOpenings)
{
    {
        TabNaz w(nullptr);
        w.cmdSele2_Click();
        EXPECT_EQ(gCodStatoScelto, "Z200");
        EXPECT_EQ(gStatoScelto, "GERMANIA");
    }
    {
        TabNaz w(nullptr);
        w.GrdNaz->setCurrentCell(1, 0);
        w.cmdSele2_Click();
        EXPECT_EQ(gCodStatoScelto, "Z100");
    }
    TabNaz w(nullptr);
    EXPECT_EQ(TestoColonna(w.GrdNaz, 0), "Z100");
    // An empty search goes back to the first state.
    w.CercaStato();
    EXPECT_EQ(TestoColonna(w.GrdNaz, 0), "Z200");
}

// Catches the states' search taking _ as a wildcard (it would stop on STATO1ALFA first).
TEST_F(LookupTest, StatiSearchTakesWildcardsLiterally)
{
    TabNaz w(nullptr);
    w.txtRicNaz->setText(QStringLiteral("STATO_"));
    w.CercaStato();
    EXPECT_EQ(TestoColonna(w.GrdNaz, 0), "Z300");
    w.txtRicNaz->setText(QStringLiteral("ITALIA"));
    boxes->expect(QStringLiteral("Nessuno Stato trovato"), Msg::Ok, QStringLiteral("Ricerca stato"));
    w.CercaStato();
    EXPECT_EQ(TestoColonna(w.GrdNaz, 0), "Z300");
}

} // namespace
