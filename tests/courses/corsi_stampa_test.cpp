// The course card's print button: the print run of one course.

#include "courses/AmbienteCorsi.h"

#include "core/Globali.h"
#include "printing/CorsaStampa.h"
#include "printing/ViewStam.h"
#include "platform/Recordset.h"
#include "support/ModalScript.h"
#include "support/ScriptedMessages.h"

#include <QLabel>
#include <QPushButton>

namespace {

class CorsiStampaTest : public AmbienteCorsi {};

} // namespace

// Catches a print button that prints another course than the one shown, another kind than
// "BOZZA CORSO", or moves the card off its course.
TEST_F(CorsiStampaTest, PrintsTheFourSheetsOfTheShownCourse)
{
    folder->copyPrintTemplates();
    corsoValido(QStringLiteral("0001"), 1, QStringLiteral("PRIMO"));
    corsoValido(QStringLiteral("0002"), 1, QStringLiteral("SECONDO"));
    Corsi& c = apri(1);
    c.cmdNext->click();
    ASSERT_EQ(gCorso, QStringLiteral("0002"));

    ScriptedMessages boxes;
    ModalScript modali;
    QStringList nomi;
    modali.expect(QStringLiteral("ViewStam"), [&](QDialog& d) {
        EXPECT_EQ(gTipoStampa, QStringLiteral("BOZZA CORSO"));
        auto& corsa = static_cast<ViewStam&>(d);
        corsa.StampaBozzaCorso(gTipoStampa);
        nomi = corsa.corsa()->nomi();
        EXPECT_EQ(corsa.corsa()->inizi(), (QList<qint16>{1, 2, 3, 4}));
        return d.result();
    });
    c.cmdStampa->click();
    EXPECT_EQ(nomi, (QStringList{QStringLiteral("P05"), QStringLiteral("P6_0"), QStringLiteral("P6_1"), QStringLiteral("P08")}));
    EXPECT_EQ(c.rsQryCorsi().value(QStringLiteral("Corso")).toString(), QStringLiteral("0002"));
    EXPECT_EQ(c.lblCorso->text(), QStringLiteral("0002"));
}
