// The course card's print button: the print run of one course, and what the card checks first.

#include "courses/AmbienteCorsi.h"

#include "core/Globali.h"
#include "printing/CorsaStampa.h"
#include "printing/ViewStam.h"
#include "platform/Recordset.h"
#include "support/ModalScript.h"
#include "support/ScriptedMessages.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <ostream>
#include <string>

namespace Msg = platform::Msg;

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

namespace {

struct CasoSegno {
    const char* nome;
    const char* sql;          // the valid course stored with a figure that shows a sign
    const char* casella;      // the figure's box
    int scheda;               // its tab
    const char* rifiuto;
    QPushButton* Corsi::*comando;
};

void PrintTo(const CasoSegno& c, std::ostream* os)
{
    *os << c.nome;
}

class FiguraConSegno : public CorsiStampaTest, public ::testing::WithParamInterface<CasoSegno> {};

const char* const kOreConSegno = "Il valore \"-800\" del campo \"Project work e formazione d'impresa\" ha un segno.\r\n"
                                 "Scrivere la cifra senza \"-\" e senza \"+\" (ad esempio 15).";
const char* const kImportoConSegno = "Il valore \"-1.000,00\" del campo \"Progettazione\" ha un segno.\r\n"
                                     "Scrivere la cifra senza \"-\" e senza \"+\" (ad esempio 1.000,50).";

} // namespace

// Catches a stored figure with a sign (an earlier version took "-") that the card's print let
// through: Stampa on the unchanged course printed "Project work e formazione d'impresa (ore) -800"
// where Salva and Esci refused it; and one fault told in two kinds of box, "Verifica dati" with
// the error icon for hours, "Campo Numerico" with the warning icon for an amount. Stampa and Salva
// refuse either in the check's box, naming the field, with its tab in front and the focus in its
// box; nothing is printed or stored.
TEST_P(FiguraConSegno, RefusedInTheChecksBoxAndNotPrinted)
{
    const CasoSegno& caso = GetParam();
    corsoValido(QStringLiteral("0001"));
    esegui(QString::fromUtf8(caso.sql));
    const QString prima = contenuto();
    Corsi& c = apriMostrata(1);
    auto* casella = c.findChild<QLineEdit*>(QLatin1String(caso.casella));
    ASSERT_NE(casella, nullptr);
    ModalScript nessunaStampa;
    boxes->expect(QString::fromUtf8(caso.rifiuto), Msg::Ok, QStringLiteral("Verifica dati"), Msg::Critical);
    QTest::mouseClick(c.*caso.comando, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_TRUE(nessunaStampa.shown().isEmpty());
    EXPECT_EQ(c.SSTab1->currentIndex(), caso.scheda);
    EXPECT_TRUE(casella->hasFocus());
    EXPECT_EQ(contenuto(), prima);
}

INSTANTIATE_TEST_SUITE_P(
    Casi, FiguraConSegno,
    ::testing::Values(CasoSegno{"HoursPrinted", "UPDATE CorsiProp SET OreStage = -800", "txtOreStage", 1, kOreConSegno,
                                &Corsi::cmdStampa},
                      CasoSegno{"HoursStored", "UPDATE CorsiProp SET OreStage = -800", "txtOreStage", 1, kOreConSegno,
                                &Corsi::cmdSalva},
                      CasoSegno{"AmountPrinted", "UPDATE CorsiProp SET ParamProgettazione = -1000", "txtProgettazione", 2,
                                kImportoConSegno, &Corsi::cmdStampa},
                      CasoSegno{"AmountStored", "UPDATE CorsiProp SET ParamProgettazione = -1000", "txtProgettazione", 2,
                                kImportoConSegno, &Corsi::cmdSalva}),
    [](const auto& info) { return std::string(info.param.nome); });
