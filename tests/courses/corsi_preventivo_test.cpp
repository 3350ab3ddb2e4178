// The cost sheet of the course card as the user types it: whatever the order of the inputs, the
// tabs visited and the refusals met, the card shows and stores the figures that follow from the
// inputs; the pupils of the two rows; and the buttons and options that store a new course, each
// storing it once.

#include "courses/AmbienteCorsi.h"

#include "main/PannelliAttesa.h"
#include "platform/MessageBox.h"
#include "printing/ControllaDatiDomanda.h"
#include "support/DesktopLocale.h"
#include "support/KeyboardUser.h"
#include "support/MessageFocus.h"
#include "support/ModalScript.h"
#include "support/OtherWorkstation.h"
#include "support/QueuedClick.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <ostream>
#include <string>

namespace Msg = platform::Msg;

namespace {

// The course every order of entry must store (action A.1.01): training 14,50 × 400 × 15 =
// 87.000,00, tutoring 35,00 × 10 × 4 = 1.400,00, design 1.000,00, total 89.400,00 split
// 20/50/10/10/10.
const QString kRigaAttesa = QStringLiteral(
    "NumAll=15|TotOreIter=1500|OreFF=400|OreStage=900|OreFI=200|ParamA1=14.5|ParamOre=400|ParamC1=15|"
    "ParamTA1=35|ParamTOre=10|ParamTC1=4|ParamProgettazione=1000|Param70=17880|Param71=44700|Param72=8940|"
    "Param73=8940|Param74=8940|Param70P=20|Param71P=50|Param72P=10|Param73P=10|Param74P=10");
const QString kColonne = QStringLiteral(
    "NumAll, TotOreIter, OreFF, OreStage, OreFI, ParamA1, ParamOre, ParamC1, ParamTA1, ParamTOre, ParamTC1, "
    "ParamProgettazione, Param70, Param71, Param72, Param73, Param74, Param70P, Param71P, Param72P, Param73P, Param74P");
// Whether a stored row's figures agree with its own hours, pupils and rates.
const QString kConcorda = QStringLiteral(
    "SELECT COUNT(*) FROM CorsiProp WHERE ParamOre = OreFF AND TotOreIter = OreFF + OreStage + OreFI "
    "AND ROUND(ParamA1 * ParamOre * ParamC1 + ParamTA1 * ParamTOre * ParamTC1 + ParamProgettazione, 2) "
    "= ROUND(Param70 + Param71 + Param72 + Param73 + Param74, 2)");

class CorsiPreventivoTest : public AmbienteCorsi {
protected:
    // The card shown and active, so that the boxes take the focus as they do under the user's hand.
    Corsi& mostra(int sedeScelta) { return apriMostrata(sedeScelta); }

    // A new course filled in and not stored, shown on the tab given, whose first store is the one
    // expected.
    Corsi& nuovoCorsoCompilato(int indice)
    {
        Corsi& c = mostra(2);
        QTest::mouseClick(c.cmdInserisci, Qt::LeftButton);
        compila(c);
        scheda(c, indice);
        boxes->expect(QStringLiteral("VERIFICHE OK\r\nCorso inserito"), Msg::Ok, QStringLiteral("Inserimento Corso"));
        return c;
    }

    static void scheda(Corsi& c, int indice)
    {
        QTabBar* barra = c.SSTab1->tabBar();
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(indice).center());
        ASSERT_EQ(c.SSTab1->currentIndex(), indice);
    }

    // Enters the box, replaces what it shows with the text, typed key by key.
    static void digita(QLineEdit* casella, const QString& testo)
    {
        casella->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        casella->selectAll();
        QTest::keyClicks(casella, testo);
    }

    static void ore(Corsi& c, const QString& ff)
    {
        scheda(c, 1);
        digita(c.txtOreFF, ff);
        digita(c.txtOreStage, QStringLiteral("900"));
        digita(c.txtOreFI, QStringLiteral("200"));
    }

    // One step of an order of entry, by its letter.
    void passo(Corsi& c, char lettera)
    {
        switch (lettera) {
        case 'G':   // the general data
            scheda(c, 0);
            classifica(c);
            digita(c.txtDesQualif, QStringLiteral("CORSO"));
            break;
        case 'A':   // the expected pupils
            scheda(c, 1);
            digita(c.txtNumAll, QStringLiteral("15"));
            break;
        case 'O':   // the hours
            ore(c, QStringLiteral("400"));
            break;
        case 'o':   // the hours, too few at the institution
            ore(c, QStringLiteral("250"));
            break;
        case 'S':   // the cost sheet opened
            scheda(c, 2);
            break;
        case 'C':   // tutoring hours and design, on the tab in front
            digita(c.txtTOre, QStringLiteral("10"));
            digita(c.txtProgettazione, QStringLiteral("1000"));
            break;
        case 'P': {   // the percentages, on the tab in front
            const char* quote[] = {"20", "50", "10", "10", "10"};
            for (size_t i = 0; i < 5; ++i)
                digita(c.percentuali()[i], QLatin1String(quote[i]));
            break;
        }
        case 'r':   // Salva refused for the tutoring hours: the cost sheet comes forward
            boxes->expect(QStringLiteral("Il parametro 'num. ore' delle spese deve essere compreso tra 10  e 60."),
                          Msg::Ok, QStringLiteral("Verifica dati"));
            QTest::mouseClick(c.cmdSalva, Qt::LeftButton);
            EXPECT_EQ(c.SSTab1->currentIndex(), 2);
            break;
        case 'h':   // Salva refused for the hours at the institution: their tab comes forward
            boxes->expect(QStringLiteral("Le ore IMPEGNO PRESSO L'ISTITUZIONE FORMATIVA devono essere comprese tra 300 e 400."),
                          Msg::Ok, QStringLiteral("Verifica dati"));
            QTest::mouseClick(c.cmdSalva, Qt::LeftButton);
            EXPECT_EQ(c.SSTab1->currentIndex(), 1);
            break;
        case 'N':   // to the next course and back
            QTest::mouseClick(c.cmdNext, Qt::LeftButton);
            EXPECT_EQ(c.lblCorso->text(), "0002");
            QTest::mouseClick(c.cmdPrevious, Qt::LeftButton);
            EXPECT_EQ(c.lblCorso->text(), "0001");
            break;
        case 'V':   // Salva
            if (c.mNuovoCorso)
                boxes->expect(QStringLiteral("Prime verifiche effettuate (record inserito)."), Msg::Ok,
                              QStringLiteral("Inserimento Corso"));
            QTest::mouseClick(c.cmdSalva, Qt::LeftButton);
            EXPECT_FALSE(c.mNuovoCorso);
            break;
        default:
            ADD_FAILURE() << "no step " << lettera;
        }
    }
};

struct Ordine {
    const char* nome;
    bool corsoSalvato;   // a stored course of 300 hours changed, else a new course
    const char* passi;
};

std::ostream& operator<<(std::ostream& os, const Ordine& o)
{
    return os << o.nome;
}

class OrdiniDiImmissione : public CorsiPreventivoTest, public ::testing::WithParamInterface<Ordine> {};

// Catches figures that depend on the order of entry: hours typed after the pupils or after the
// cost sheet was opened not reaching the training row, a Save refused on another tab leaving the
// training row without its hours, a split left behind by a cost typed after the percentages, and
// a course that leaves the card and comes back with a sheet that no longer adds up. Each order
// ends in the same stored row, whose figures agree with its own hours, pupils and rates, and in a
// card that shows them.
TEST_P(OrdiniDiImmissione, SameStoredRow)
{
    const Ordine& ordine = GetParam();
    if (ordine.corsoSalvato) {
        corsoValido(QStringLiteral("0001"));
        corsoValido(QStringLiteral("0002"));
    }
    Corsi& c = mostra(ordine.corsoSalvato ? 1 : 2);
    if (!ordine.corsoSalvato)
        QTest::mouseClick(c.cmdInserisci, Qt::LeftButton);
    for (const char* p = ordine.passi; *p; ++p) {
        SCOPED_TRACE(std::string("step ") + *p);
        passo(c, *p);
    }
    const QString corso = QStringLiteral("0001");
    EXPECT_EQ(riga(QStringLiteral("SELECT ") + kColonne + QStringLiteral(" FROM CorsiProp WHERE SedeInteressata = ? AND Corso = ?"),
                   {ordine.corsoSalvato ? 1 : 2, corso}),
              kRigaAttesa);
    EXPECT_EQ(valore(kConcorda + QStringLiteral(" AND SedeInteressata = ? AND Corso = ?"), {ordine.corsoSalvato ? 1 : 2, corso})
                  .toInt(),
              1);
    EXPECT_EQ(c.txtnOre->text(), "400");
    EXPECT_EQ(c.lbla11Tot->text(), "87.000,00");
    EXPECT_EQ(c.lblTot->text(), "89.400,00");
    EXPECT_EQ(c.txt71->text(), "44.700,00");
    EXPECT_EQ(c.lblTotAnno->text(), "89.400,00");
    EXPECT_TRUE(c.CorsoNonModificato());
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiSottoVociSpesa")).toInt(), 0);
    c.hide();
}

INSTANTIATE_TEST_SUITE_P(
    Ordini, OrdiniDiImmissione,
    ::testing::Values(Ordine{"HoursAfterPupilsSaveRefusedOnTheCostSheet", false, "GAOrCPV"},
                      Ordine{"HoursBeforePupils", false, "GOASCPV"},
                      Ordine{"CostSheetBeforeTheHours", false, "GASCPOV"},
                      Ordine{"PercentagesBeforeTheCosts", false, "GOASPCV"},
                      Ordine{"SaveRefusedForTheHoursThenCorrected", false, "GoASCPhOV"},
                      Ordine{"StoredCourseLeftAndComeBackTo", true, "ONV"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Catches a store that writes the figures a box shows instead of those that follow from the
// inputs stored with them: a road that wrote the hours of the training row or a split amount on
// its own is put right before the check and the store.
TEST_F(CorsiPreventivoTest, StoreRecomputesFiguresThatDisagreeWithTheInputs)
{
    corsoValido(QStringLiteral("0001"));
    Corsi& c = mostra(1);
    c.txtnOre->setText(QStringLiteral("0"));
    c.txt70->setText(QStringLiteral("1,00"));
    c.lblTot->setText(QStringLiteral("1,00"));
    QTest::mouseClick(c.cmdSalva, Qt::LeftButton);
    EXPECT_EQ(riga(QStringLiteral("SELECT ParamOre, Param70, Param71 FROM CorsiProp")),
              "ParamOre=300|Param70=13530|Param71=33825");
    EXPECT_EQ(c.txtnOre->text(), "300");
    EXPECT_EQ(c.txt70->text(), "13.530,00");
    EXPECT_EQ(c.lblTot->text(), "67.650,00");
    c.hide();
}

// The pupils of the two rows: the expected pupils, each row capped by its own ceiling (training
// 20, tutoring 4), the one the check holds it against. Catches the tutoring row capped by the
// training ceiling, which proposes a count that its own check refuses.
TEST_F(CorsiPreventivoTest, PupilsOfEachRowCappedByItsOwnCeiling)
{
    struct Caso {
        const char* previsti;
        const char* formazione;
        const char* tutoring;
    };
    const Caso casi[] = {{"3", "3", "3"}, {"15", "15", "4"}, {"25", "20", "4"}};
    Corsi& c = mostra(2);
    QTest::mouseClick(c.cmdInserisci, Qt::LeftButton);
    passo(c, 'G');
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.previsti);
        scheda(c, 1);
        digita(c.txtNumAll, QLatin1String(caso.previsti));
        EXPECT_EQ(c.TxtNumAllC->text(), QLatin1String(caso.formazione));
        EXPECT_EQ(c.TxtTC1->text(), QLatin1String(caso.tutoring));
    }
    c.hide();
}

// Catches the cost sheet of a new course putting the action's ceilings back over the figures the
// user typed whenever its tab is opened again (12,00 typed, 12,35 shown and stored after a look at
// the general data): a figure typed stays; a figure the card proposed and the user left alone
// follows the ceilings of the action chosen since (A.1.01 to A.1.02: tutoring 35,00 to 30,00, its
// pupils capped at 25 instead of 4).
TEST_F(CorsiPreventivoTest, NewCourseKeepsTheFiguresTypedOnItsCostSheet)
{
    Corsi& c = mostra(2);
    QTest::mouseClick(c.cmdInserisci, Qt::LeftButton);
    for (const char p : {'G', 'A', 'O', 'S'})
        passo(c, p);
    ASSERT_EQ(c.txtA1->text(), "14,50");
    ASSERT_EQ(c.TxtNumAllC->text(), "15");
    digita(c.txtA1, QStringLiteral("12"));
    digita(c.TxtNumAllC, QStringLiteral("12"));
    passo(c, 'C');
    passo(c, 'P');

    scheda(c, 0);
    scegli(c.cmbAzione, QStringLiteral("02"));
    scegli(c.cmbDest, QStringLiteral("12"));
    scegli(c.cmbScol, QStringLiteral("3"));
    scheda(c, 1);
    scheda(c, 2);
    EXPECT_EQ(c.txtA1->text(), "12,00");
    EXPECT_EQ(c.TxtNumAllC->text(), "12");
    EXPECT_EQ(c.txtTA1->text(), "30,00");
    EXPECT_EQ(c.TxtTC1->text(), "15");

    passo(c, 'V');
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(riga(QStringLiteral("SELECT CodAzione, ParamA1, ParamC1, ParamTA1, ParamTC1 FROM CorsiProp")),
              "CodAzione=02|ParamA1=12|ParamC1=12|ParamTA1=30|ParamTC1=15");
    c.hide();
}

// On an Italian desktop (the C library's decimal comma): an amount or a rate of the cost sheet
// changed only in its decimals, typed and stored with Salva.
struct CasoDecimali {
    const char* nome;
    const char* prima;     // the course as stored before; nullptr: corsoValido's
    const char* casella;   // the box of the cost sheet
    const char* digitato;
    const char* mostrato;  // the box after the store
    const char* salvato;   // ParamProgettazione, ParamA1, ParamTA1 and the first two items of the split
    const char* totale;    // lblTot after the store
};

void PrintTo(const CasoDecimali& c, std::ostream* os)
{
    *os << c.nome;
}

class DecimaliDigitati : public CorsiPreventivoTest, public ::testing::WithParamInterface<CasoDecimali> {};

// Catches the change taken for none (no box, the row keeps the old figure, the card shows it
// again): the row must hold the new figure with the split worked out from it, and the card show it.
TEST_P(DecimaliDigitati, AFigureChangedOnlyInItsDecimalsIsStored)
{
    const CasoDecimali& caso = GetParam();
    const DesktopLocale italiano("it_IT.UTF-8");
    ASSERT_TRUE(italiano.ok()) << italiano.name();
    corsoValido(QStringLiteral("0001"));
    if (caso.prima)
        esegui(QString::fromLatin1(caso.prima));
    Corsi& c = mostra(1);
    scheda(c, 2);
    auto* casella = c.findChild<QLineEdit*>(QLatin1String(caso.casella));
    ASSERT_NE(casella, nullptr);
    digita(casella, QLatin1String(caso.digitato));
    ASSERT_FALSE(c.CorsoNonModificato());
    QTest::mouseClick(c.cmdSalva, Qt::LeftButton);
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(riga(QStringLiteral("SELECT ParamProgettazione, ParamA1, ParamTA1, Param70, Param71 FROM CorsiProp")),
              QLatin1String(caso.salvato));
    EXPECT_EQ(valore(kConcorda).toInt(), 1);
    EXPECT_EQ(casella->text(), QLatin1String(caso.mostrato));
    EXPECT_EQ(c.lblTot->text(), QLatin1String(caso.totale));
    EXPECT_TRUE(c.CorsoNonModificato());
    c.hide();
}

// 14,50 × 300 × 15 + 35,00 × 10 × 4 = 66.650,00 besides the design costs; with 12,00 and 30,00
// (kCostiUnitariBassi) 54.000,00 + 1.200,00.
const char* const kProgettazione100 =
    "UPDATE CorsiProp SET ParamProgettazione = 100, Param70 = 13350, Param71 = 33375, Param72 = 6675, "
    "Param73 = 6675, Param74 = 6675";
const char* const kCostiUnitariBassi =
    "UPDATE CorsiProp SET ParamA1 = 12, ParamTA1 = 30, Param70 = 11240, Param71 = 28100, Param72 = 5620, "
    "Param73 = 5620, Param74 = 5620";

INSTANTIATE_TEST_SUITE_P(
    Casi, DecimaliDigitati,
    ::testing::Values(CasoDecimali{"DesignCosts1000To1000_50", nullptr, "txtProgettazione", "1000,50", "1.000,50",
                                   "ParamProgettazione=1000.5|ParamA1=14.5|ParamTA1=35|Param70=13530.1|Param71=33825.25",
                                   "67.650,50"},
                      CasoDecimali{"DesignCosts100To100_50", kProgettazione100, "txtProgettazione", "100,50", "100,50",
                                   "ParamProgettazione=100.5|ParamA1=14.5|ParamTA1=35|Param70=13350.1|Param71=33375.25",
                                   "66.750,50"},
                      CasoDecimali{"TrainingUnitCost12To12_30", kCostiUnitariBassi, "txtA1", "12,30", "12,30",
                                   "ParamProgettazione=1000|ParamA1=12.3|ParamTA1=30|Param70=11510|Param71=28775",
                                   "57.550,00"},
                      CasoDecimali{"TutoringRate30To30_50", kCostiUnitariBassi, "txtTA1", "30,50", "30,50",
                                   "ParamProgettazione=1000|ParamA1=12|ParamTA1=30.5|Param70=11244|Param71=28110",
                                   "56.220,00"},
                      // At 20/50/10/10/10 the shares of 67.650,75 exceed it by 2 cents, which the
                      // split takes from b): 33.825,36, under the 33.825,38 of half. b) at 50 % passes.
                      CasoDecimali{"DesignCosts1000To1000_75WithBAt50", nullptr, "txtProgettazione", "1.000,75",
                                   "1.000,75",
                                   "ParamProgettazione=1000.75|ParamA1=14.5|ParamTA1=35|Param70=13530.15|Param71=33825.36",
                                   "67.650,75"}),
    [](const auto& info) { return std::string(info.param.nome); });

// A figure typed into its box of the card and left, then Salva; the course as corsoValido stores
// it (design costs 1000, training rate 14.5, pupils 15 and 4, tutoring hours 10), split
// 20/60/20/0/0 (kRipartizioneSenzaResto) so that no total of odd cents takes b) below its half.
struct CasoCifraDigitata {
    const char* nome;
    const char* casella;
    const char* digitato;
    bool incollato;         // pasted with Ctrl+V, not typed
    bool rifiutoDigitato;   // a key or the paste refused on the way in, told "Carattere non numerico"
    const char* mostrato;   // the box once left; a refused figure's text as it was typed
    const char* rifiuto;    // the figure's refusal, as the box is left and again at Salva
    const char* verifica;   // the course check's refusal at Salva
    const char* colonna;
    const char* salvato;    // the column after Salva
};

void PrintTo(const CasoCifraDigitata& c, std::ostream* os)
{
    *os << c.nome;
}

const char* const kRipartizioneSenzaResto =
    "UPDATE CorsiProp SET Param70P = 20, Param71P = 60, Param72P = 20, Param73P = 0, Param74P = 0, Param70 = 13530, "
    "Param71 = 40590, Param72 = 13530, Param73 = 0, Param74 = 0";
const char* const kNonImporto = "del campo \"Progettazione\" non è un importo.";
const char* const kNonIntero = "non è un numero intero.";

const CasoCifraDigitata kCifreDigitate[] = {
    {"GroupedWithDecimals", "txtProgettazione", "1.000,75", false, false, "1.000,75", nullptr, nullptr, "ParamProgettazione",
     "1000.75"},
    {"GroupedThousands", "txtProgettazione", "2.500", false, false, "2.500,00", nullptr, nullptr, "ParamProgettazione", "2500"},
    {"AMillionReadAsAMillion", "txtProgettazione", "1.000.000", false, false, "1.000.000,00", nullptr,
     "Le spese di progettazione non possono essere maggiori di 9.997,50", "ParamProgettazione", "1000"},
    {"KeypadPoint", "txtProgettazione", "1000.75", false, false, "1.000,75", nullptr, nullptr, "ParamProgettazione", "1000.75"},
    {"KeypadPointOneDecimal", "txtProgettazione", "2.5", false, false, "2,50", nullptr, nullptr, "ParamProgettazione", "2.5"},
    {"TwoCommasRefused", "txtProgettazione", "12,3,4", false, false, "12,3,4", kNonImporto, nullptr, "ParamProgettazione",
     "1000"},
    {"PointsOutOfPlaceRefused", "txtProgettazione", "1.00.0", false, false, "1.00.0", kNonImporto, nullptr,
     "ParamProgettazione", "1000"},
    {"ThirdDecimalRefused", "txtProgettazione", "1.000,505", false, false, "1.000,505",
     "Il valore \"1.000,505\" del campo \"Progettazione\" ha più di due decimali.", nullptr, "ParamProgettazione",
     "1000"},
    {"PastedWordRefused", "txtProgettazione", "mille", true, true, "1.000,00", nullptr, nullptr, "ParamProgettazione", "1000"},
    // No figure takes a sign, pasted either.
    {"SignPastedRefused", "txtProgettazione", "-2000", true, true, "1.000,00", nullptr, nullptr, "ParamProgettazione", "1000"},
    {"PastedFigure", "txtProgettazione", "1.234,56", true, false, "1.234,56", nullptr, nullptr, "ParamProgettazione", "1234.56"},
    {"BlankTypedAtAStretch", "txtProgettazione", "1 000,50", false, true, "1.000,50", nullptr, nullptr, "ParamProgettazione",
     "1000.5"},
    {"RateOfSevenDigitsGrouped", "txtA1", "1.234.567", false, false, "1.234.567,00", nullptr,
     "Il parametro 'A1' delle spese non deve superare i 14,50 euro.", "ParamA1", "14.5"},
    {"RateWithTheKeypadPoint", "txtA1", "12.5", false, false, "12,50", nullptr, nullptr, "ParamA1", "12.5"},
    {"HalfAPupilRefused", "TxtNumAllC", "12,5", false, false, "12,5", kNonIntero, nullptr, "ParamC1", "15"},
    {"KeypadHalfAPupilRefused", "TxtTC1", "2.5", false, false, "2.5", kNonIntero, nullptr, "ParamTC1", "4"},
    {"ExpectedPupilsWithDecimalsRefused", "txtNumAll", "15,5", false, false, "15,5", kNonIntero, nullptr, "NumAll", "15"},
    {"ExpectedPupilsWithAZeroFraction", "txtNumAll", "16,00", false, false, "16", nullptr, nullptr, "NumAll", "16"},
    {"PupilsWithAZeroFraction", "TxtNumAllC", "12,0", false, false, "12", nullptr, nullptr, "ParamC1", "12"},
    {"FirstGroupOfZerosRefused", "txtProgettazione", "0.500", false, false, "0.500", kNonImporto, nullptr,
     "ParamProgettazione", "1000"},
    {"FirstGroupOfTwoZerosRefused", "txtProgettazione", "00.500", false, false, "00.500", kNonImporto, nullptr,
     "ParamProgettazione", "1000"},
    {"KeypadPointAfterAZero", "txtProgettazione", "0.50", false, false, "0,50", nullptr, nullptr, "ParamProgettazione",
     "0.5"},
    {"HoursInPlainDigits", "txtTOre", "020", false, false, "20", nullptr, nullptr, "ParamTOre", "20"},
    {"ExpectedPupilsGrouped", "txtNumAll", "1.500", false, false, "1500", nullptr, nullptr, "NumAll", "1500"},
};

class CifreDigitate : public CorsiPreventivoTest,
                      public ::testing::WithParamInterface<std::tuple<const char*, CasoCifraDigitata>> {};

// Catches a figure stored other than as the user typed it, the Italian way, on the users' desktop
// and in C: the typed "." turned into "," (1.000,75 shown 1,000,75 and stored as 0; 2.500 stored
// as 2,5), a text that is no figure stored as 0 in silence, a third decimal or half a pupil
// rounded away, the grouping points using up the typing limit, and a blank refused while typing
// at a stretch whose box, taking the focus and giving it back, had the figure formatted and
// selected so that the next keys replaced it (0,50 stored for 1 000,50). A figure refused when
// its box is left is kept there, with the focus, and Salva refuses it again and stores nothing.
TEST_P(CifreDigitate, StoredAsTyped)
{
    const auto& [desktop, caso] = GetParam();
    const DesktopLocale locale(desktop);
    ASSERT_TRUE(locale.ok()) << locale.name();
    corsoValido(QStringLiteral("0001"));
    esegui(QString::fromLatin1(kRipartizioneSenzaResto));
    Corsi& c = mostra(1);
    auto* casella = c.findChild<QLineEdit*>(QLatin1String(caso.casella));
    ASSERT_NE(casella, nullptr);
    for (int i = 0; i < c.SSTab1->count(); ++i) {
        if (c.SSTab1->widget(i)->isAncestorOf(casella))
            scheda(c, i);
    }
    // Clicked into, and what it shows selected, so that the figure takes its place.
    QTest::mouseClick(casella, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(casella->hasFocus());
    QTest::keyClick(casella, Qt::Key_A, Qt::ControlModifier);
    const WordsTold parole;
    if (caso.incollato) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(caso.digitato));
        QTest::keyClick(casella, Qt::Key_V, Qt::ControlModifier);
    } else {
        // Key by key, the event loop between two, as a user's keys come.
        for (const QChar c : QString::fromUtf8(caso.digitato)) {
            QTest::keyClicks(casella, QString(c));
            QApplication::processEvents();
        }
    }
    QApplication::processEvents();
    EXPECT_EQ(parole.words().join(QLatin1Char('|')), caso.rifiutoDigitato ? QStringLiteral("Carattere non numerico") : QString());

    if (caso.rifiuto)
        boxes->expect(QString::fromUtf8(caso.rifiuto), Msg::Ok, QStringLiteral("Campo Numerico")).whenShown(takesTheFocus());
    QTest::keyClick(casella, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(casella->text(), QString::fromUtf8(caso.mostrato));
    EXPECT_EQ(casella->hasFocus(), caso.rifiuto != nullptr);

    if (caso.rifiuto)
        boxes->expect(QString::fromUtf8(caso.rifiuto), Msg::Ok, QStringLiteral("Campo Numerico"));
    else if (caso.verifica)
        boxes->expect(QString::fromUtf8(caso.verifica), Msg::Ok, QStringLiteral("Verifica dati"));
    QTest::mouseClick(c.cmdSalva, Qt::LeftButton);
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(valore(QStringLiteral("SELECT ") + QLatin1String(caso.colonna) + QStringLiteral(" FROM CorsiProp")).toString(),
              QLatin1String(caso.salvato));
    if (caso.rifiuto) {
        EXPECT_EQ(casella->text(), QString::fromUtf8(caso.digitato));
        EXPECT_TRUE(casella->hasFocus());
    }
    c.hide();
}

INSTANTIATE_TEST_SUITE_P(Casi, CifreDigitate,
                         ::testing::Combine(::testing::Values("it_IT.UTF-8", "C"), ::testing::ValuesIn(kCifreDigitate)),
                         [](const auto& info) {
                             const std::string desktop = std::get<0>(info.param);
                             return std::string(std::get<1>(info.param).nome) + (desktop == "C" ? "_C" : "_Italian");
                         });

struct CasoTotaleVivo {
    const char* nome;
    const char* casella;
    const char* digitato;
    const char* etichetta;   // the total that reads the box
    const char* atteso;      // what it shows while the box holds the text
};

void PrintTo(const CasoTotaleVivo& c, std::ostream* os)
{
    *os << c.nome;
}

class TotaliVivi : public CorsiPreventivoTest, public ::testing::WithParamInterface<CasoTotaleVivo> {};

// Catches the totals counting, while it is typed, a figure that its box refuses as a rounded one
// (1.000,505 as 1.000,51, 12,5 pupils as 12, 0.500 as 500): such a text counts as nothing, as in
// the store, and a whole number with a zero fraction (12,0) counts as that number. The course is
// corsoValido's: training 14,50 × 300 × 15, tutoring 1.400,00, design 1.000,00.
TEST_P(TotaliVivi, ARefusedFigureCountsAsNothing)
{
    const CasoTotaleVivo& caso = GetParam();
    corsoValido(QStringLiteral("0001"));
    Corsi& c = mostra(1);
    scheda(c, 2);
    auto* casella = c.findChild<QLineEdit*>(QLatin1String(caso.casella));
    ASSERT_NE(casella, nullptr);
    digita(casella, QString::fromUtf8(caso.digitato));
    ASSERT_EQ(casella->text(), QString::fromUtf8(caso.digitato));
    const auto* etichetta = c.findChild<QLabel*>(QLatin1String(caso.etichetta));
    ASSERT_NE(etichetta, nullptr);
    EXPECT_EQ(etichetta->text(), QString::fromUtf8(caso.atteso));
    c.hide();
}

INSTANTIATE_TEST_SUITE_P(
    Casi, TotaliVivi,
    ::testing::Values(CasoTotaleVivo{"ThirdDecimal", "txtProgettazione", "1.000,505", "lblTot", "66.650,00"},
                      CasoTotaleVivo{"FirstGroupOfZeros", "txtProgettazione", "0.500", "lblTot", "66.650,00"},
                      CasoTotaleVivo{"KeypadPointAfterAZero", "txtProgettazione", "0.50", "lblTot", "66.650,50"},
                      CasoTotaleVivo{"HalfAPupil", "TxtNumAllC", "12,5", "lbla11Tot", "0,00"},
                      CasoTotaleVivo{"PupilsWithAZeroFraction", "TxtNumAllC", "12,0", "lbla11Tot", "52.200,00"}),
    [](const auto& info) { return std::string(info.param.nome); });

// A command of the card given while the focus is still in the box just typed: a toolbar button,
// or (none) another tab chosen.
struct CasoComando {
    const char* nome;
    QPushButton* Corsi::*pulsante;
};

void PrintTo(const CasoComando& c, std::ostream* os)
{
    *os << c.nome;
}

class CifraNonLasciata : public CorsiPreventivoTest, public ::testing::WithParamInterface<CasoComando> {};

// Catches a command that reads the card while the box just typed still holds a figure that does
// not read (the focus never left it: a command's click leaves it there), storing, copying,
// printing or moving with it: the command refuses it as leaving the box does, and nothing is
// stored, copied or printed; the card stays on the course with the box, its text and the focus.
// Another tab chosen is the box left: its refusal brings the cost sheet back. (Esci asks first
// whether to store the changes, and "No" drops the figure.)
TEST_P(CifraNonLasciata, RefusedBeforeTheCommandReadsTheCard)
{
    corsoValido(QStringLiteral("0001"));
    corsoValido(QStringLiteral("0002"));
    const QString prima = istantanea();
    Corsi& c = mostra(1);
    scheda(c, 2);
    QTest::mouseClick(c.txtProgettazione, Qt::LeftButton);
    QApplication::processEvents();
    QTest::keyClicks(c.txtProgettazione, QStringLiteral("12,3,4"));
    ASSERT_EQ(c.txtProgettazione->text(), "12,3,4");
    boxes->expect(QStringLiteral("Il valore \"12,3,4\" del campo \"Progettazione\" non è un importo."), Msg::Ok,
                  QStringLiteral("Campo Numerico"));
    QSignalSpy chiusa(&c, &QDialog::finished);
    if (QPushButton* Corsi::*pulsante = GetParam().pulsante) {
        QTest::mouseClick(c.*pulsante, Qt::LeftButton);
    } else {
        QTabBar* barra = c.SSTab1->tabBar();
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(1).center());
    }
    QApplication::processEvents();
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(istantanea(), prima);
    EXPECT_EQ(chiusa.count(), 0);
    EXPECT_EQ(c.lblCorso->text(), "0001");
    EXPECT_EQ(c.SSTab1->currentIndex(), 2);
    EXPECT_EQ(c.txtProgettazione->text(), "12,3,4");
    EXPECT_TRUE(c.txtProgettazione->hasFocus());
    c.hide();
}

INSTANTIATE_TEST_SUITE_P(Comandi, CifraNonLasciata,
                         ::testing::Values(CasoComando{"Salva", &Corsi::cmdSalva},
                                           CasoComando{"NextCourse", &Corsi::cmdNext},
                                           CasoComando{"Duplicate", &Corsi::cmdDuplica},
                                           CasoComando{"PrintTheCourse", &Corsi::cmdStampa},
                                           CasoComando{"AnotherTab", nullptr}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Catches a command that stores the figure of a box the focus never left as the box holds it
// (2.500 read as it stands) rather than as leaving the box shows it: the row holds 2500 and the
// box the figure in its own form.
TEST_F(CorsiPreventivoTest, SalvaLeavesTheBoxItsFocusIsIn)
{
    corsoValido(QStringLiteral("0001"));
    Corsi& c = mostra(1);
    scheda(c, 2);
    QTest::mouseClick(c.txtProgettazione, Qt::LeftButton);
    QApplication::processEvents();
    QTest::keyClicks(c.txtProgettazione, QStringLiteral("2.500"));
    QTest::mouseClick(c.cmdSalva, Qt::LeftButton);
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(valore(QStringLiteral("SELECT ParamProgettazione FROM CorsiProp")).toString(), "2500");
    EXPECT_EQ(c.txtProgettazione->text(), "2.500,00");
    EXPECT_TRUE(c.CorsoNonModificato());
    c.hide();
}

// Catches a figure that reached its box without the focus (dropped onto it) and was stored by a
// store that the box's leaving never came before, rounded (12.5 pupils stored as 12): the
// delegation's "Si", which stores a new course, refuses it first, and nothing is stored.
TEST_F(CorsiPreventivoTest, DroppedFigureRefusedBeforeTheDelegationStoresTheCourse)
{
    Corsi& c = mostra(2);
    QTest::mouseClick(c.cmdInserisci, Qt::LeftButton);
    compila(c);
    c.TxtNumAllC->clear();
    ASSERT_FALSE(c.TxtNumAllC->hasFocus());
    QMimeData dati;
    dati.setText(QStringLiteral("12.5"));
    const QPoint punto = c.TxtNumAllC->rect().center();
    QDragEnterEvent entra(punto, Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(c.TxtNumAllC, &entra);
    QDropEvent lascia(QPointF(punto), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(c.TxtNumAllC, &lascia);
    ASSERT_EQ(c.TxtNumAllC->text(), "12.5");
    scheda(c, 4);
    boxes->expect(QStringLiteral("Il valore \"12.5\" del campo \"Formazione c/o l'istituzione Formativa - X Allievi\" non "
                                 "è un numero intero."),
                  Msg::Ok, QStringLiteral("Campo Numerico"));
    QTest::mouseClick(c.OptDelega[0], Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiProp")).toInt(), 0);
    EXPECT_TRUE(c.mNuovoCorso);
    EXPECT_EQ(c.SSTab1->currentIndex(), 2);
    EXPECT_TRUE(c.TxtNumAllC->hasFocus());
    c.hide();
}

// Catches "Aggiungi riga" clicked twice on a course not stored yet storing it twice and opening
// two editors: the second click waits while the first one yields before the store.
TEST_F(CorsiPreventivoTest, AddPartnerClickedTwiceStoresOnceAndOpensOneEditor)
{
    Corsi& c = nuovoCorsoCompilato(3);
    QTest::mouseClick(c.OptPartner[0], Qt::LeftButton);
    ASSERT_TRUE(c.CmdInsPartner->isEnabled());
    ModalScript modali;
    modali.expect(QStringLiteral("FrmPartner"), &ModalScript::reject);
    postClick(c.CmdInsPartner);
    postClick(c.CmdInsPartner);
    QApplication::processEvents();
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiProp")).toInt(), 1);
    EXPECT_EQ(modali.shown().size(), 1);
    c.hide();
}

// Catches the delegation "Si" of a course not stored yet letting a Save clicked meanwhile store the
// course a second time while it yields before its own store.
TEST_F(CorsiPreventivoTest, DelegationSiStoresOnceWhateverIsClickedMeanwhile)
{
    Corsi& c = nuovoCorsoCompilato(4);
    postClick(c.OptDelega[0]);
    postClick(c.cmdSalva);
    QApplication::processEvents();
    EXPECT_TRUE(c.OptDelega[0]->isChecked());
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiProp")).toInt(), 1);
    EXPECT_FALSE(c.mNuovoCorso);
    c.hide();
}

// Catches the completeness check refusing a course that the card itself stored (it would ask the
// user to store again a course that is already whole): a new course whose split gives its rest to
// b), and a course stored beside another workstation's change of its hours (no question: the two
// share no figure typed). Without the store completing the merged course's figures, the check
// refuses that course.
TEST_F(CorsiPreventivoTest, TheCheckPassesTheCoursesTheCardStores)
{
    // The rules before the courses' figures hold for the application and its legal seat.
    esegui(QStringLiteral("UPDATE CorsiSediInteressate SET Riferimento = 'ANNA' WHERE NumDoma = 5 AND SedeInteressata = 1"));
    corsoValido(QStringLiteral("0001"));
    Corsi& c = mostra(1);

    QTest::mouseClick(c.cmdInserisci, Qt::LeftButton);
    compila(c);
    // 13,33 × 300 × 15 + 35,00 × 10 × 4 + 1.000,02 = 62.385,02: the shares miss a cent, which b) takes.
    digita(c.txtA1, QStringLiteral("13,33"));
    digita(c.txtProgettazione, QStringLiteral("1000,02"));
    const char* quote[] = {"17", "51", "11", "11", "10"};
    for (size_t i = 0; i < 5; ++i)
        digita(c.percentuali()[i], QLatin1String(quote[i]));
    c.OptPartner[1]->click();
    c.OptDelega[1]->click();
    passo(c, 'V');
    ASSERT_EQ(c.lblCorso->text(), "0002");
    EXPECT_EQ(riga(QStringLiteral("SELECT Param70, Param71, Param74 FROM CorsiProp WHERE Corso = '0002'")),
              "Param70=10605.45|Param71=31816.37|Param74=6238.5");

    QTest::mouseClick(c.cmdFirst, Qt::LeftButton);
    ASSERT_EQ(c.lblCorso->text(), "0001");
    digita(c.txtProgettazione, QStringLiteral("2000"));
    const OtherWorkstationCase altra{"",
                                     {"UPDATE CorsiProp SET OreFF = 400, TotOreIter = 1400, ParamOre = 400, "
                                      "Param70 = 17880, Param71 = 44700, Param72 = 8940, Param73 = 8940, Param74 = 8940 "
                                      "WHERE Corso = '0001'"},
                                     {}};
    ASSERT_TRUE(storeElsewhereFirst(gDatabase, altra, *boxes));
    passo(c, 'V');
    EXPECT_EQ(riga(QStringLiteral("SELECT OreFF, ParamProgettazione, Param71 FROM CorsiProp WHERE Corso = '0001'")),
              "OreFF=400|ParamProgettazione=2000|Param71=45200");
    c.hide();

    PannelloAttesa attesa(nullptr);
    EXPECT_TRUE(ControllaDatiDomanda(attesa));
}

} // namespace
