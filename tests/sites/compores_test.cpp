// The responsible-component picker of the course reassignment.

#include "AmbienteSedi.h"

#include "core/TestiProgramma.h"
#include "platform/MessageBox.h"
#include "sites/CompoRes.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QPushButton>

namespace Msg = platform::Msg;

namespace {

class CompoResTest : public AmbienteSedi {
protected:
    void SetUp() override
    {
        AmbienteSedi::SetUp();
        gCompoResp = QStringLiteral("0");
        gCompoRespConfermato = false;
    }
};

// Catches components of another province or not using the site listed, the first one not
// preselected, and the code handed back with its blanks.
TEST_F(CompoResTest, ListsTheComponentsUsingTheSiteInTheProvince)
{
    esegui("INSERT INTO CorsiSediOccUtil (GrupOpe, Operatore, Componente, SedeOcc) VALUES ('A', 12, 3, 1001)");
    CompoRes w(nullptr, 1001);
    ASSERT_EQ(w.cmbCompo->count(), 2);   // component 3 lies in province 002
    EXPECT_EQ(w.cmbCompo->itemText(0), "  1 - OPERATORE UNO SEDE LEGALE - SL - VIA ROMA 1");
    EXPECT_EQ(w.cmbCompo->itemText(1), "  2 - SEDE DUE - UL - VIA DUE");
    EXPECT_EQ(w.cmbCompo->currentIndex(), 0);
    w.cmbCompo->setCurrentIndex(1);
    w.cmdConfer_Click();
    EXPECT_EQ(gCompoResp, "2");
    EXPECT_TRUE(gCompoRespConfermato);
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

// Catches an empty list confirming, Annulla answered No closing, and the close box or Annulla
// answered Yes letting the move go on.
TEST_F(CompoResTest, RefusalsAndCancellations)
{
    {
        CompoRes w(nullptr, 1999);
        EXPECT_EQ(w.cmbCompo->count(), 0);
        boxes->expect(QStringLiteral("Selezionare un componente dalla lista."), Msg::Ok, QStringLiteral("Verifica Dati"),
                      Msg::Critical);
        w.cmdConfer_Click();
        EXPECT_FALSE(gCompoRespConfermato);
        EXPECT_EQ(w.result(), 0);
        boxes->expect(QStringLiteral("Annulla l'operazione di spostamento ?"), Msg::No, QStringLiteral("Verifica Dati"),
                      Msg::YesNo);
        w.cmdAnnul_Click();
        EXPECT_EQ(w.result(), 0);
        boxes->expect(QStringLiteral("Annulla l'operazione di spostamento ?"), Msg::Yes);
        w.cmdAnnul_Click();
        EXPECT_EQ(w.result(), QDialog::Rejected);
        EXPECT_FALSE(gCompoRespConfermato);
    }
    CompoRes w(nullptr, 1001);
    w.show();
    w.close();   // the close box asks nothing
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(gCompoRespConfermato);
    EXPECT_EQ(gCompoResp, "0");
}

// Catches the information box losing its lines or its typographic apostrophes, and naming a portal
// address of its own instead of the one the course card's box names.
TEST_F(CompoResTest, InformationBox)
{
    CompoRes w(nullptr, 1001);
    boxes->expect(QStringLiteral(" Le sedi occasionali sono ora associate alle singole Componenti e non più "
                                 "all’Operatore in generale.\r\nQuesta lista"),
                  Msg::Ok, QStringLiteral("Componenti Responsabili"), Msg::Information);
    w.Command1_Click();
    ASSERT_EQ(boxes->shown().size(), 1);
    const QString indirizzo = indirizzoPortale();
    ASSERT_TRUE(indirizzo.startsWith(QLatin1String("https://")));
    EXPECT_TRUE(boxes->shown().at(0).text.endsWith(QStringLiteral("sul portale Sistema Alboria (") + indirizzo
                                                   + QStringLiteral(")\r\n\r\n")));
}

} // namespace
