// The place lookups: municipalities, foreign states and institutes.

#include "AmbienteSezione1.h"

#include "application/TabComu.h"
#include "application/TabNaz.h"
#include "platform/MessageBox.h"
#include "support/KeyboardUser.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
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
// anchored at the start of the name, and an apostrophe that breaks the search; and a search that
// finds nothing leaving the row it started from highlighted as if found.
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
        w.txtRicComu->setText(QString::fromUtf8(c.testo));
        if (*c.codice == 0)
            boxes->expect(QStringLiteral("Nessun comune trovato"), Msg::Ok, QStringLiteral("Ricerca comune"));
        w.CercaComune();
        EXPECT_EQ(TestoColonna(w.GrdComu, 0), QString::fromUtf8(c.codice));
        EXPECT_EQ(w.GrdComu->selectionModel()->selectedRows().size(), *c.codice ? 1 : 0);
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

// Catches the states' search taking _ as a wildcard (it would stop on STATO1ALFA first), and a
// search that finds nothing leaving the state found before current.
TEST_F(LookupTest, StatiSearchTakesWildcardsLiterally)
{
    TabNaz w(nullptr);
    w.txtRicNaz->setText(QStringLiteral("STATO_"));
    w.CercaStato();
    EXPECT_EQ(TestoColonna(w.GrdNaz, 0), "Z300");
    w.txtRicNaz->setText(QStringLiteral("ITALIA"));
    boxes->expect(QStringLiteral("Nessuno Stato trovato"), Msg::Ok, QStringLiteral("Ricerca stato"));
    w.CercaStato();
    EXPECT_EQ(TestoColonna(w.GrdNaz, 0), "");
    // Confirmed so, it asks for a state.
    boxes->expect(QStringLiteral("Selezionare uno Stato Estero oppure Uscire"), Msg::Ok);
    w.cmdSele2_Click();
    EXPECT_TRUE(gCodStatoScelto.isEmpty());
}

struct RicercaVana {
    const char* caso;
    bool pulsante;   // "Cerca" clicked; otherwise Enter in the box
};

// A name that finds nothing typed into a lookup's search box and searched, the box answered as a
// user answers it (Enter), then the next name typed at once and searched: no row is highlighted
// while the box stands, the keys go into the search box, in place of the name that found nothing,
// with no row highlighted meanwhile, and the next search finds its row.
void cercaDopoRicercaVana(QDialog& w, QLineEdit* casella, QPushButton* cerca, QTableWidget* griglia,
                          const RicercaVana& c, const QString& vano, const QString& messaggio, const QString& poi,
                          const QString& trovato)
{
    SCOPED_TRACE(c.caso);
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    KeyboardUser user;
    user.click(casella).type(vano);
    if (c.pulsante)
        user.click(cerca);
    else
        user.press(Qt::Key_Return);
    // While the box says that nothing was found, nothing is highlighted as found.
    user.look([griglia] {
        EXPECT_NE(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()), nullptr);
        EXPECT_TRUE(griglia->selectionModel()->selectedRows().isEmpty());
    });
    user.retypeAfterBox(casella, poi).look([griglia] {
        EXPECT_EQ(griglia->currentRow(), -1);
        EXPECT_TRUE(griglia->selectionModel()->selectedRows().isEmpty());
    });
    user.press(Qt::Key_Return);
    user.go();
    EXPECT_EQ(user.boxTexts(), QStringList{messaggio});
    EXPECT_EQ(TestoColonna(griglia, 0), trovato);
    w.hide();
}

const RicercaVana kRicercheVane[] = {{"Enter in the box", false}, {"Cerca clicked", true}};

// Catches the keys after "Nessun comune trovato" going nowhere (to the button clicked, or after
// the name that found nothing), and the row the search started from left highlighted as if found.
TEST_F(LookupTest, ComuniTheKeysAfterANameNotFoundReplaceIt)
{
    for (const RicercaVana& c : kRicercheVane) {
        TabComu w(nullptr);
        w.GrdComu->setCurrentCell(5, 0);
        cercaDopoRicercaVana(w, w.txtRicComu, w.cmdCerca2, w.GrdComu, c, QStringLiteral("ZZZ"),
                             QStringLiteral("Nessun comune trovato"), QStringLiteral("BORGO1"),
                             QStringLiteral("002003"));
    }
}

// The same for "Nessuno Stato trovato".
TEST_F(LookupTest, StatiTheKeysAfterANameNotFoundReplaceIt)
{
    for (const RicercaVana& c : kRicercheVane) {
        TabNaz w(nullptr);
        w.GrdNaz->setCurrentCell(3, 0);
        cercaDopoRicercaVana(w, w.txtRicNaz, w.cmdCerca2, w.GrdNaz, c, QStringLiteral("ITALIA"),
                             QStringLiteral("Nessuno Stato trovato"), QStringLiteral("FRA"), QStringLiteral("Z100"));
        w.cmdEsci2_Click();
    }
}

} // namespace
