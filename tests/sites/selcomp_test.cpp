// The site picker in its two modes.

#include "application/AmbienteSezione1.h"

#include "core/MessaggiSalvataggio.h"
#include "core/Servizi.h"
#include "main/MainAzioni.h"
#include "platform/MessageBox.h"
#include "sites/SelComp.h"

#include <QComboBox>
#include <QLabel>

namespace Msg = platform::Msg;

namespace {

class SelCompTest : public AmbienteSezione1 {
protected:
    void TearDown() override
    {
        MainAzioni::ripristinaServizi();
        AmbienteSezione1::TearDown();
    }
};

// Catches site items composed differently from what the course side reads back, slots written
// with the wrong parts of the item, and a confirmation that does not open the course card of the
// chosen site (or closes the picker behind it).
TEST_F(SelCompTest, MainModeListsTheSitesAndFillsTheSlots)
{
    gFormChiamante = QStringLiteral("Main");
    SelComp w(nullptr);
    ASSERT_EQ(w.cmbCompo->count(), 2);
    EXPECT_EQ(w.cmbCompo->itemText(1), "2 - SEDE DUE - UL - VIA DUE");
    EXPECT_EQ(w.cmbCompo->currentIndex(), -1);   // no site has courses
    w.cmdConfer_Click();                          // nothing selected: nothing happens
    EXPECT_TRUE(gSedeInteressata.isEmpty());
    w.cmbCompo->setCurrentIndex(1);
    QStringList aperture;
    Servizi::istanza().Corsi = [&](QWidget* genitore) {
        EXPECT_EQ(genitore, &w);
        aperture << gSedeInteressata;
    };
    w.cmdConfer_Click();
    EXPECT_EQ(aperture, QStringList{QStringLiteral("2")});
    EXPECT_NE(w.result(), QDialog::Accepted);   // the picker stays open under the card
    EXPECT_EQ(gSedeInteressata, "2");
    EXPECT_EQ(gDesSedeInteressata, "SEDE DUE - UL - VIA DUE");
    EXPECT_EQ(gFiltroSede.text(), platform::Filter::eq(QStringLiteral("NumDoma"), 5)
                                      .andEq(QStringLiteral("SedeInteressata"), 2)
                                      .text());
    EXPECT_EQ(w.contestoAiuto(), 22000);
}

// Catches the picker, left open under the course card, still listing a site by the name it had
// when the picker opened after another workstation renamed it meanwhile: the next card opened from
// it took that old name for its header. The list is read again once the card closes, on the site
// the user chose.
TEST_F(SelCompTest, TheListIsReadAgainOnceTheCardCloses)
{
    gFormChiamante = QStringLiteral("Main");
    SelComp w(nullptr);
    w.cmbCompo->setCurrentIndex(1);
    Servizi::istanza().Corsi = [](QWidget*) {
        memorizzaAltrove(
            {{QStringLiteral("UPDATE CorsiSediInteressate SET Denominazione = 'SEDE RINNOVATA' WHERE NumDoma = 5 AND "
                             "SedeInteressata = 2"),
              {}}});
    };
    w.cmdConfer_Click();
    ASSERT_EQ(w.cmbCompo->count(), 2);
    EXPECT_EQ(w.cmbCompo->currentText(), "2 - SEDE RINNOVATA - UL - VIA DUE");
    QStringList descrizioni;
    Servizi::istanza().Corsi = [&descrizioni](QWidget*) { descrizioni << gDesSedeInteressata; };
    w.cmdConfer_Click();
    EXPECT_EQ(descrizioni, QStringList{QStringLiteral("SEDE RINNOVATA - UL - VIA DUE")});
    EXPECT_NE(w.result(), QDialog::Accepted);
}

// Catches the picker left open over an application that the course card found deleted at another
// workstation: a second site chosen there opened the card on an application no longer stored.
// The card's notice leaves no application current, and the picker closes behind the card.
TEST_F(SelCompTest, AnApplicationDeletedWhileTheCardIsOpenClosesThePicker)
{
    gFormChiamante = QStringLiteral("Main");
    SelComp w(nullptr);
    w.cmbCompo->setCurrentIndex(1);
    Servizi::istanza().Corsi = [](QWidget*) {
        memorizzaAltrove({{QStringLiteral("DELETE FROM Domande WHERE NumDoma = 5"), {}}});
        // What the card's store does when it meets the deletion.
        AvvisaDomandaCancellata();
    };
    boxes->expect(QStringLiteral("La domanda è stata cancellata da un'altra postazione."), Msg::Ok,
                  QStringLiteral("Accesso concorrente"));
    w.cmdConfer_Click();
    EXPECT_EQ(gNumDoma, 0);
    EXPECT_TRUE(gDenominazioneOp.isEmpty());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_FALSE(w.isVisible());
}

// Catches the component list of the wrong operator, names not cut at 35 characters, and the
// empty item not giving "0".
TEST_F(SelCompTest, AtsModeListsTheOperatorsComponents)
{
    gFormChiamante = QStringLiteral("frmComposizioneATS");
    gGrupOpeCompo = QStringLiteral("B");
    gOperatoreCompo = QStringLiteral("30");
    SelComp w(nullptr);
    EXPECT_EQ(w.windowTitle(), "Selezione Sede Accreditata");
    EXPECT_EQ(w.lblDescri->text(), "Se l'operatore B - 30 eroga formazione selezionare il componente");
    ASSERT_EQ(w.cmbCompo->count(), 3);
    EXPECT_EQ(w.cmbCompo->itemText(0), "");
    EXPECT_EQ(w.cmbCompo->itemText(2), "2 - ALFA SECONDA SEDE CON UN NOME MOLTO");
    w.cmbCompo->setCurrentIndex(0);
    w.cmdConfer_Click();
    EXPECT_EQ(gCompoScelto, "0");
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

// Catches a member stored twice with the same component, and Annulla leaving an old choice.
TEST_F(SelCompTest, AtsModeRefusesARepeatedMember)
{
    esegui(QStringLiteral("INSERT INTO CorsiOperAtt VALUES (5, 'B', 30, 0, 0)"));
    gFormChiamante = QStringLiteral("frmComposizioneATS");
    gGrupOpeCompo = QStringLiteral("B");
    gOperatoreCompo = QStringLiteral("30");
    SelComp w(nullptr);
    boxes->expect(QStringLiteral("L'azienda è già stata selezionata"), Msg::Ok, QStringLiteral("Selezione azienda"));
    w.cmdConfer_Click();   // no selection counts as the empty item, "0", which is taken
    EXPECT_TRUE(gCompoScelto.isEmpty());
    EXPECT_NE(w.result(), QDialog::Accepted);
    w.cmbCompo->setCurrentIndex(1);
    w.cmdConfer_Click();
    EXPECT_EQ(gCompoScelto, "1");
    gCompoScelto = QStringLiteral("7");
    SelComp altro(nullptr);
    altro.cmdAnnul_Click();
    EXPECT_TRUE(gCompoScelto.isEmpty());
}

// Catches the code and description of an item read wrongly when the name itself holds " - ".
TEST(SelCompVoce, CodeAndDescription)
{
    EXPECT_EQ(SelComp::codiceVoce(QStringLiteral(" 12 - A - B - C")), "12");
    EXPECT_EQ(SelComp::descrizioneVoce(QStringLiteral(" 12 - A - B - C ")), "A - B - C");
}

} // namespace
