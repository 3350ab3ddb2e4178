// The summary window of the application.

#include "AmbienteSezione1.h"

#include "application/frmRiepDomanda.h"
#include "platform/MessageBox.h"

#include "support/OtherWorkstation.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

namespace Msg = platform::Msg;

namespace {

class RiepilogoTest : public AmbienteSezione1 {
protected:
    QString stato() { return riga(QStringLiteral("SELECT Mod1, Mod2, Mod3, Mod4, TipoRapporto FROM Domande WHERE NumDoma = 5")); }
};

// Catches counts or kind read from the wrong column, and Nulls not shown as "0" / no kind.
TEST_F(RiepilogoTest, LoadShowsCountsAndKind)
{
    {
        frmRiepDomanda w(nullptr);
        EXPECT_EQ(w.txtMod1->text(), "3");
        EXPECT_EQ(w.txtMod3->text(), "1");
        EXPECT_EQ(w.cmbTipoRapporto->currentIndex(), 0);
        EXPECT_EQ(w.txtNumIdSEDE->text(), "0");
        EXPECT_EQ(w.txtNumCarCORSI->text(), "0");
        EXPECT_EQ(w.lblDescrProv->text(), "PROVINCIA UNO");
        EXPECT_TRUE(w.RiepilogoNonModificato());
        w.cmdEsci_Click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    esegui(QStringLiteral("UPDATE Domande SET Mod1 = NULL, TipoRapporto = NULL"));
    frmRiepDomanda w(nullptr);
    EXPECT_EQ(w.txtMod1->text(), "0");
    EXPECT_EQ(w.cmbTipoRapporto->currentIndex(), -1);
}

// Catches Conferma storing the wrong code or a Null kind.
TEST_F(RiepilogoTest, ConfermaStoresCountsAndKind)
{
    {
        frmRiepDomanda w(nullptr);
        w.txtMod2->setText(QStringLiteral("12"));
        w.txtMod4->clear();
        w.cmbTipoRapporto->setCurrentIndex(1);
        w.cmdConferma_Click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    EXPECT_EQ(stato(), "Mod1=3|Mod2=12|Mod3=1|Mod4=0|TipoRapporto=NO");
    esegui(QStringLiteral("UPDATE Domande SET TipoRapporto = NULL"));
    frmRiepDomanda w(nullptr);
    w.cmdConferma_Click();
    EXPECT_EQ(valore(QStringLiteral("SELECT TipoRapporto FROM Domande")).toString(), "");
    EXPECT_FALSE(valore(QStringLiteral("SELECT TipoRapporto FROM Domande")).isNull());
}

// Catches a change of the kind alone being lost at Esci without a question.
TEST_F(RiepilogoTest, EsciDetectsAndStoresAChangeOfKind)
{
    frmRiepDomanda w(nullptr);
    w.cmbTipoRapporto->setCurrentIndex(1);
    EXPECT_FALSE(w.RiepilogoNonModificato());
    boxes->expect(QStringLiteral("Salvare le modifiche ?"), Msg::Yes, QStringLiteral("Riepilogo dati domanda"),
                  Msg::YesNoCancel + Msg::Information);
    w.cmdEsci_Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(stato(), "Mod1=3|Mod2=0|Mod3=1|Mod4=0|TipoRapporto=NO");
}

// Catches Esci's Cancel closing the window or No storing anything.
TEST_F(RiepilogoTest, EsciCancelKeepsEditsAndNoStoresNothing)
{
    frmRiepDomanda w(nullptr);
    w.txtMod1->setText(QStringLiteral("7"));
    boxes->expect(QStringLiteral("Salvare le modifiche ?"), Msg::Cancel);
    w.cmdEsci_Click();
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.txtMod1->text(), "7");
    boxes->expect(QStringLiteral("Salvare le modifiche ?"), Msg::No);
    w.cmdEsci_Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(stato(), "Mod1=3|Mod2=0|Mod3=1|Mod4=0|TipoRapporto=AA");
}

// Catches count boxes that accept a decimal comma (a text the database cannot take as a count),
// and the zero handling on focus.
TEST_F(RiepilogoTest, CountsTakeWholeNumbersOnly)
{
    frmRiepDomanda w(nullptr);
    w.show();
    QFocusEvent dentro(QEvent::FocusIn);
    QApplication::sendEvent(w.txtMod2, &dentro);
    EXPECT_EQ(w.txtMod2->text(), "");
    boxes->expect(QStringLiteral("Carattere non numerico"), Msg::Ok, QStringLiteral("Campo Numerico"));
    boxes->expect(QStringLiteral("Carattere non numerico"), Msg::Ok, QStringLiteral("Campo Numerico"));
    QTest::keyClicks(w.txtMod2, QStringLiteral("1,5"));
    QTest::keyClicks(w.txtMod2, QStringLiteral("."));
    EXPECT_EQ(w.txtMod2->text(), "15");
    w.txtMod3->clear();
    QFocusEvent fuori(QEvent::FocusOut);
    QApplication::sendEvent(w.txtMod3, &fuori);
    EXPECT_EQ(w.txtMod3->text(), "0");
    // A text that is no whole number never reaches the database.
    w.txtMod4->setText(QStringLiteral("1,5"));
    boxes->expect(QStringLiteral("Inserire un numero intero"), Msg::Ok);
    w.cmdConferma_Click();
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_EQ(stato(), "Mod1=3|Mod2=0|Mod3=1|Mod4=0|TipoRapporto=AA");
}

// Catches a printed application whose summary can be changed or written.
TEST_F(RiepilogoTest, PrintedApplicationWritesNothing)
{
    gDomandaStampata = true;
    boxes->expect(QStringLiteral("Non sarà possibile effettuare modifiche"), Msg::Ok, QStringLiteral("Riepilogo Domanda"));
    frmRiepDomanda w(nullptr);
    for (QWidget* c : std::initializer_list<QWidget*>{w.txtMod1, w.txtMod2, w.txtMod3, w.txtMod4, w.cmbTipoRapporto})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    w.txtMod1->setText(QStringLiteral("99"));
    w.cmdConferma_Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(stato(), "Mod1=3|Mod2=0|Mod3=1|Mod4=0|TipoRapporto=AA");
}

// Catches a missing application row leaving the window open on nothing.
TEST_F(RiepilogoTest, MissingRowClosesTheWindow)
{
    gDomanda = 9;
    boxes->expect(QStringLiteral("Domanda non trovata."), Msg::Ok);
    frmRiepDomanda w(nullptr);
    EXPECT_TRUE(w.chiudiForm());
}

// Two workstations on one application: the other one (a second process) stores first, then this
// window confirms a new count of the first kind of documents. Catches the other workstation's
// change to another count lost, one to the same count overwritten or lost without the question,
// and the summary of an application that the other workstation deleted reported as an error.
struct CasoRiepilogo : OtherWorkstationCase {
    const char* stato;    // the application row afterwards
    const char* mostrato; // the window's first count afterwards, "" when the window closed
};

class RiepilogoDuePostazioni : public RiepilogoTest, public ::testing::WithParamInterface<CasoRiepilogo> {};

TEST_P(RiepilogoDuePostazioni, NoChangeLostWithoutAWord)
{
    const CasoRiepilogo& caso = GetParam();
    frmRiepDomanda w(nullptr);
    QSignalSpy chiusa(&w, &QDialog::finished);
    w.txtMod1->setText(QStringLiteral("7"));
    ASSERT_TRUE(storeElsewhereFirst(gDatabase, caso, *boxes));
    w.cmdConferma_Click();
    EXPECT_EQ(stato(), caso.stato);
    if (expectOpenWhenShown(chiusa, caso.mostrato)) {
        EXPECT_EQ(w.txtMod1->text(), caso.mostrato);
        EXPECT_TRUE(w.RiepilogoNonModificato());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casi, RiepilogoDuePostazioni,
    ::testing::Values(
        CasoRiepilogo{{"OtherColumns", {"UPDATE Domande SET Mod2 = 4 WHERE NumDoma = 5"}, {}},
                      "Mod1=7|Mod2=4|Mod3=1|Mod4=0|TipoRapporto=AA", ""},
        CasoRiepilogo{{"SameColumnKeepMine", {"UPDATE Domande SET Mod1 = 5 WHERE NumDoma = 5"},
                      {{kChangedElsewhere, Msg::Yes}}},
                      "Mod1=7|Mod2=0|Mod3=1|Mod4=0|TipoRapporto=AA", ""},
        CasoRiepilogo{{"SameColumnTakeTheirs", {"UPDATE Domande SET Mod1 = 5 WHERE NumDoma = 5"},
                      {{kChangedElsewhere, Msg::No}}},
                      "Mod1=5|Mod2=0|Mod3=1|Mod4=0|TipoRapporto=AA", "5"},
        CasoRiepilogo{{"ApplicationDeleted", {"DELETE FROM Domande WHERE NumDoma = 5"},
                      {{"La domanda è stata cancellata da un'altra postazione.", Msg::Ok}}}, "<nessuna riga>", ""}),
    CaseName());

} // namespace
