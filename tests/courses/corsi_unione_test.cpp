// The course card at two workstations: a store that lands beside another workstation's change
// keeps only a course that the card's own check accepts, judged on the course that results.

#include "courses/AmbienteCorsi.h"

#include "core/DataEnvironment.h"
#include "courses/RigaCorso.h"
#include "platform/MessageBox.h"
#include "support/DesktopLocale.h"
#include "support/OtherWorkstation.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTabWidget>

#include <utility>
#include <vector>

namespace Msg = platform::Msg;

namespace {

class CorsiUnione : public AmbienteCorsi {};

// The course's row in CorsiProp, every column, for comparing what a store left.
QString rigaCompleta(const QString& corso)
{
    QSqlQuery q = DE().CorsiDB.exec(QStringLiteral("SELECT * FROM CorsiProp WHERE Corso = ?"), {corso});
    if (!q.next())
        return QStringLiteral("<nessuna riga>");
    QStringList v;
    for (int i = 0; i < q.record().count(); ++i)
        v << q.record().fieldName(i) + QLatin1Char('=') + q.value(i).toString();
    return v.join(QLatin1Char('|'));
}

// The boxes named (objectName=text, "|"-joined): a list by its current text's code.
QString caselle(const Corsi& c, const QStringList& nomi)
{
    QStringList v;
    for (const QString& nome : nomi) {
        QString testo;
        if (const auto* lista = c.findChild<QComboBox*>(nome))
            testo = RigaCorso::Codice(lista->currentText(), RigaCorso::Lettura::Token);
        else if (const auto* casella = c.findChild<QLineEdit*>(nome))
            testo = casella->text();
        else if (const auto* etichetta = c.findChild<QLabel*>(nome))
            testo = etichetta->text();
        v << nome + QLatin1Char('=') + testo;
    }
    return v.join(QLatin1Char('|'));
}

// The other workstation stores first (its course passes the card's check); this card, which read
// the course before, changes boxes of its own within the rules it sees, and stores (with "Sì" when
// asked). The course that results breaks one rule of the check.
struct CasoUnione : OtherWorkstationCase {
    std::vector<const char*> prima;                       // the course as both workstations read it
    std::vector<std::pair<const char*, const char*>> qui; // this card's boxes and texts
    const char* messaggio;                                // the rule's own message
    int scheda;                                           // the tab it brings to the front
    const char* mostrato;                                 // the card's boxes afterwards
    std::pair<const char*, const char*> correzione;       // the box the user corrects, to this text
    const char* salvato;                                  // the course stored at last (kColonne)
};

const char* const kColonne = "SELECT CodAzione, CodDest, NumAll, TotOreIter, OreStage, OreFI, ParamA1, ParamC1, ParamTA1, "
                             "ParamTOre, ParamProgettazione, Param70P, Param72P, Param74P FROM CorsiProp WHERE Corso = '0001'";

class UnioneDuePostazioni : public CorsiUnione, public ::testing::WithParamInterface<CasoUnione> {};

// Catches a merged store (a yes to the question, or a silent store of other columns) that keeps a
// course no card would accept: design costs above 15 % of the training the other workstation cut,
// a unit cost or tutoring hours above the ceilings of the action the other workstation chose, a
// total duration above the action's maximum, percentages of two splits that no longer add up.
// Nothing of the card's store may land, the card must show the course with both changes in front
// of the rule's message, and the user's correction must then be stored with the other
// workstation's change.
TEST_P(UnioneDuePostazioni, TheCardsRulesHoldOnTheMergedCourse)
{
    const CasoUnione& caso = GetParam();
    corsoValido(QStringLiteral("0001"));
    corsoValido(QStringLiteral("0002"));
    for (const char* sql : caso.prima)
        esegui(QString::fromUtf8(sql));
    ASSERT_EQ(discordanze(QStringLiteral("0001")), QStringList());
    Corsi& c = apri();
    for (const auto& [nome, testo] : caso.qui) {
        if (auto* lista = c.findChild<QComboBox*>(QLatin1String(nome)))
            scegli(lista, QString::fromUtf8(testo));
        else
            c.findChild<QLineEdit*>(QLatin1String(nome))->setText(QString::fromUtf8(testo));
    }
    ASSERT_TRUE(c.VerifCorso()) << "this card's own course passes its check";
    ASSERT_TRUE(storeElsewhereFirst(gDatabase, caso, *boxes));
    const QString altrove = rigaCompleta(QStringLiteral("0001"));
    boxes->expect(QStringLiteral("Il corso è stato modificato da un'altra postazione dopo che è stato letto. Le modifiche "
                                 "fatte qui, insieme a quelle salvate dall'altra postazione, danno un corso che non supera "
                                 "la verifica, per cui non è stato salvato nulla: la scheda lo mostra ora, per correggerlo "
                                 "e salvarlo di nuovo.\r\n\r\n")
                      + QString::fromUtf8(caso.messaggio),
                  Msg::Ok, QStringLiteral("Verifica dati"));
    c.cmdSalva_Click();
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(rigaCompleta(QStringLiteral("0001")), altrove) << "nothing of the refused store lands";
    ASSERT_EQ(c.lblCorso->text(), "0001");
    EXPECT_EQ(c.SSTab1->currentIndex(), caso.scheda);
    QStringList nomi;
    for (const QString& coppia : QString::fromUtf8(caso.mostrato).split(QLatin1Char('|')))
        nomi << coppia.section(QLatin1Char('='), 0, 0);
    EXPECT_EQ(caselle(c, nomi), QString::fromUtf8(caso.mostrato));
    EXPECT_FALSE(c.CorsoNonModificato()) << "the merged course is not stored: leaving asks about it";

    c.findChild<QLineEdit*>(QLatin1String(caso.correzione.first))->setText(QString::fromUtf8(caso.correzione.second));
    c.cmdSalva_Click();
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(riga(QLatin1String(kColonne)), QString::fromUtf8(caso.salvato));
    EXPECT_EQ(discordanze(QStringLiteral("0001")), QStringList());
    EXPECT_TRUE(c.CorsoNonModificato());
    EXPECT_EQ(discordanze(QStringLiteral("0002")), QStringList());
}

// Both actions' costs: A.1.01 training 14,50, tutoring 35,00 × 10-60 hours; A.1.02 training
// 12,345, tutoring 30,00 × 10-20 hours (the last narrowed by the case).
const char* const kCostiPerDueAzioni =
    "UPDATE CorsiProp SET ParamA1 = 12, ParamTA1 = 30, Param70 = 11240, Param71 = 28100, Param72 = 5620, "
    "Param73 = 5620, Param74 = 5620 WHERE Corso = '0001'";
const char* const kOreTutoringA102 =
    "UPDATE AzioneMassimaliSpesa SET OreMax = 20 WHERE CodAzione = '02' AND GruppoSpesa = 7";

INSTANTIATE_TEST_SUITE_P(
    Casi, UnioneDuePostazioni,
    ::testing::Values(
        // Fewer pupils there (the training row 34.800,00, so at most 5.430,00 of design costs);
        // design costs of 9.000,00 here, within 15 % of the 66.650,00 this card showed. The split
        // that each worked out is no change of the user's: no question.
        CasoUnione{{"DesignCeilingAfterFewerPupils",
                    {"UPDATE CorsiProp SET NumAll = 8, ParamC1 = 8, Param70 = 7440, Param71 = 18600, Param72 = 3720, "
                     "Param73 = 3720, Param74 = 3720 WHERE Corso = '0001'"},
                    {}},
                   {},
                   {{"txtProgettazione", "9.000,00"}},
                   "Le spese di progettazione non possono essere maggiori di 5.430,00",
                   2,
                   "txtNumAll=8|TxtNumAllC=8|txtProgettazione=9.000,00|lblTot=45.200,00",
                   {"txtProgettazione", "5.000,00"},
                   "CodAzione=01|CodDest=3|NumAll=8|TotOreIter=1300|OreStage=800|OreFI=200|ParamA1=14.5|ParamC1=8|"
                   "ParamTA1=35|ParamTOre=10|ParamProgettazione=5000|Param70P=20|Param72P=10|Param74P=10"},
        // Another action there, with its recipients and the unit costs lowered to its ceilings;
        // a training rate of 14,00 here, within the 14,50 of the action this card showed.
        CasoUnione{{"UnitCostCeilingAfterAnotherAction",
                    {"UPDATE CorsiProp SET CodAzione = '02', CodDest = 12, ParamA1 = 12, ParamTA1 = 30, Param70 = 11240, "
                     "Param71 = 28100, Param72 = 5620, Param73 = 5620, Param74 = 5620 WHERE Corso = '0001'"},
                    {{kChangedElsewhere, Msg::Yes}}},
                   {},
                   {{"txtA1", "14,00"}},
                   "Il parametro 'A1' delle spese non deve superare i 12,35 euro.",
                   2,
                   "cmbAzione=02|cmbDest=12|txtA1=14,00|txtTA1=30,00",
                   {"txtA1", "12,30"},
                   "CodAzione=02|CodDest=12|NumAll=15|TotOreIter=1300|OreStage=800|OreFI=200|ParamA1=12.3|ParamC1=15|"
                   "ParamTA1=30|ParamTOre=10|ParamProgettazione=1000|Param70P=20|Param72P=10|Param74P=10"},
        // The costs fit both actions; another action there and a higher rate here share no
        // column: the store lands without a question.
        CasoUnione{{"UnitCostCeilingAfterAnotherActionSilently",
                    {"UPDATE CorsiProp SET CodAzione = '02', CodDest = 12 WHERE Corso = '0001'"},
                    {}},
                   {kCostiPerDueAzioni},
                   {{"txtA1", "14,00"}},
                   "Il parametro 'A1' delle spese non deve superare i 12,35 euro.",
                   2,
                   "cmbAzione=02|cmbDest=12|txtA1=14,00",
                   {"txtA1", "12,00"},
                   "CodAzione=02|CodDest=12|NumAll=15|TotOreIter=1300|OreStage=800|OreFI=200|ParamA1=12|ParamC1=15|"
                   "ParamTA1=30|ParamTOre=10|ParamProgettazione=1000|Param70P=20|Param72P=10|Param74P=10"},
        // The bounds of the stored action's tutoring hours, read for the action it holds now.
        CasoUnione{{"TutoringHoursAfterAnotherActionSilently",
                    {"UPDATE CorsiProp SET CodAzione = '02', CodDest = 12 WHERE Corso = '0001'"},
                    {}},
                   {kCostiPerDueAzioni, kOreTutoringA102},
                   {{"txtTOre", "40"}},
                   "Il parametro 'num. ore' delle spese deve essere compreso tra 10  e 20.",
                   2,
                   "cmbAzione=02|txtTOre=40",
                   {"txtTOre", "20"},
                   "CodAzione=02|CodDest=12|NumAll=15|TotOreIter=1300|OreStage=800|OreFI=200|ParamA1=12|ParamC1=15|"
                   "ParamTA1=30|ParamTOre=20|ParamProgettazione=1000|Param70P=20|Param72P=10|Param74P=10"},
        // More stage hours there (2.500 in all), more own-study hours here (2.000 in all): 3.200.
        // The total duration that each worked out is no change of the user's: no question.
        CasoUnione{{"TotalDurationAboveTheActionsMaximum",
                    {"UPDATE CorsiProp SET OreStage = 2000, TotOreIter = 2500 WHERE Corso = '0001'"},
                    {}},
                   {},
                   {{"txtOreFI", "900"}},
                   "E' possibile specificare un minimo di 1300 e un massimo 3000 ore.",
                   1,
                   "txtOreStage=2000|txtOreFI=900|txtTotIter=3200",
                   {"txtOreFI", "700"},
                   "CodAzione=01|CodDest=3|NumAll=15|TotOreIter=3000|OreStage=2000|OreFI=700|ParamA1=14.5|ParamC1=15|"
                   "ParamTA1=35|ParamTOre=10|ParamProgettazione=1000|Param70P=20|Param72P=10|Param74P=10"},
        // Each workstation moves a share of the split (25/50/10/10/5 there, 20/50/5/10/15 here);
        // the percentages of both make 105.
        CasoUnione{{"SplitSharesFromBothWorkstations",
                    {"UPDATE CorsiProp SET Param70P = 25, Param74P = 5, Param70 = 16912.5, Param74 = 3382.5 "
                     "WHERE Corso = '0001'"},
                    {{kChangedElsewhere, Msg::Yes}}},
                   {},
                   {{"txt72P", "5"}, {"txt74P", "15"}},
                   "La somma della ripartizione delle spese nelle sotto voci deve dare come totale: 67.650,00",
                   2,
                   "txt70P=25|txt72P=5|txt74P=15|lblTotAnno=71.032,50",
                   {"txt70P", "20"},
                   "CodAzione=01|CodDest=3|NumAll=15|TotOreIter=1300|OreStage=800|OreFI=200|ParamA1=14.5|ParamC1=15|"
                   "ParamTA1=35|ParamTOre=10|ParamProgettazione=1000|Param70P=20|Param72P=5|Param74P=15"}),
    CaseName());

// Another workstation stores first; this card, on an Italian desktop (the C library's decimal
// comma), changes amounts or rates of the cost sheet, some only in their decimals, and stores.
struct CasoDecimali : OtherWorkstationCase {
    std::vector<const char*> prima;                       // the course as both workstations read it
    std::vector<std::pair<const char*, const char*>> qui; // this card's boxes and texts
    const char* colonne;                                  // the columns read afterwards
    const char* salvato;                                  // what they hold
    const char* mostrato;                                 // the card's boxes afterwards
};

class DecimaliDuePostazioni : public CorsiUnione, public ::testing::WithParamInterface<CasoDecimali> {};

// Catches a merged store that judges the card's rules on the figures before a change made only in
// the decimals (a false "Verifica dati" refusal of a course within the rules, or a unit cost of
// 12 kept where 12,30 was typed beside another workstation's action), and the change itself
// dropped beside another workstation's: the course stored must hold both changes, agree with its
// own figures and be what the card shows.
TEST_P(DecimaliDuePostazioni, TheMergedCourseKeepsTheDecimals)
{
    const CasoDecimali& caso = GetParam();
    const DesktopLocale italiano("it_IT.UTF-8");
    ASSERT_TRUE(italiano.ok()) << italiano.name();
    corsoValido(QStringLiteral("0001"));
    for (const char* sql : caso.prima)
        esegui(QString::fromUtf8(sql));
    ASSERT_EQ(discordanze(QStringLiteral("0001")), QStringList());
    Corsi& c = apri();
    for (const auto& [nome, testo] : caso.qui)
        c.findChild<QLineEdit*>(QLatin1String(nome))->setText(QString::fromUtf8(testo));
    ASSERT_TRUE(c.VerifCorso()) << "this card's own course passes its check";
    ASSERT_TRUE(storeElsewhereFirst(gDatabase, caso, *boxes));
    c.cmdSalva_Click();
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(riga(QStringLiteral("SELECT %1 FROM CorsiProp WHERE Corso = '0001'").arg(QLatin1String(caso.colonne))),
              QString::fromUtf8(caso.salvato));
    EXPECT_EQ(discordanze(QStringLiteral("0001")), QStringList());
    QStringList nomi;
    for (const QString& coppia : QString::fromUtf8(caso.mostrato).split(QLatin1Char('|')))
        nomi << coppia.section(QLatin1Char('='), 0, 0);
    EXPECT_EQ(caselle(c, nomi), QString::fromUtf8(caso.mostrato));
    EXPECT_TRUE(c.CorsoNonModificato());
}

INSTANTIATE_TEST_SUITE_P(
    Casi, DecimaliDuePostazioni,
    ::testing::Values(
        // Another title there; design costs 1.000,50 here.
        CasoDecimali{{"DesignCostsInTheirDecimalsBesideAnotherTitle",
                      {"UPDATE CorsiProp SET DesQualif = 'ALTRO TITOLO' WHERE Corso = '0001'"},
                      {}},
                     {},
                     {{"txtProgettazione", "1.000,50"}},
                     "DesQualif, ParamProgettazione, Param70",
                     "DesQualif=ALTRO TITOLO|ParamProgettazione=1000.5|Param70=13530.1",
                     "txtDesQualif=ALTRO TITOLO|txtProgettazione=1.000,50|lblTot=67.650,50"},
        // Another action there (training ceiling 12,345); 12,00 to 12,30 here, within it.
        CasoDecimali{{"UnitCostInItsDecimalsAfterAnotherAction",
                      {"UPDATE CorsiProp SET CodAzione = '02', CodDest = 12 WHERE Corso = '0001'"},
                      {}},
                     {kCostiPerDueAzioni},
                     {{"txtA1", "12,30"}},
                     "CodAzione, CodDest, ParamA1, Param70",
                     "CodAzione=02|CodDest=12|ParamA1=12.3|Param70=11510",
                     "cmbAzione=02|cmbDest=12|txtA1=12,30|lblTot=57.550,00"},
        // Another title there; here 12,00 to 12,30 and design costs of 8.400,00, within 15 % of
        // the 56.550,00 of training and tutoring that 12,30 gives (8.482,50), not of the 55.200,00
        // that 12,00 gave (8.280,00).
        CasoDecimali{{"DesignCeilingOnAUnitCostChangedInItsDecimals",
                      {"UPDATE CorsiProp SET DesQualif = 'ALTRO TITOLO' WHERE Corso = '0001'"},
                      {}},
                     {kCostiPerDueAzioni},
                     {{"txtA1", "12,30"}, {"txtProgettazione", "8.400,00"}},
                     "DesQualif, ParamA1, ParamProgettazione, Param70",
                     "DesQualif=ALTRO TITOLO|ParamA1=12.3|ParamProgettazione=8400|Param70=12990",
                     "txtDesQualif=ALTRO TITOLO|txtA1=12,30|txtProgettazione=8.400,00|lblTot=64.950,00"},
        // The same design costs in their decimals there: one value, no question.
        CasoDecimali{{"DesignCostsInTheirDecimalsAtBothWorkstations",
                      {"UPDATE CorsiProp SET ParamProgettazione = 1000.5, Param70 = 13530.1, Param71 = 33825.25, "
                       "Param72 = 6765.05, Param73 = 6765.05, Param74 = 6765.05 WHERE Corso = '0001'"},
                      {}},
                     {},
                     {{"txtProgettazione", "1.000,50"}, {"txtDesQualif", "MIO TITOLO"}},
                     "DesQualif, ParamProgettazione, Param70",
                     "DesQualif=MIO TITOLO|ParamProgettazione=1000.5|Param70=13530.1",
                     "txtDesQualif=MIO TITOLO|txtProgettazione=1.000,50|lblTot=67.650,50"},
        // Other decimals of the same design costs there: the question, and the yes stores these.
        CasoDecimali{{"DesignCostsInOtherDecimalsThere",
                      {"UPDATE CorsiProp SET ParamProgettazione = 1000.2, Param70 = 13530.04, Param71 = 33825.1, "
                       "Param72 = 6765.02, Param73 = 6765.02, Param74 = 6765.02 WHERE Corso = '0001'"},
                      {{kChangedElsewhere, Msg::Yes}}},
                     {},
                     {{"txtProgettazione", "1.000,50"}},
                     "ParamProgettazione, Param70",
                     "ParamProgettazione=1000.5|Param70=13530.1",
                     "txtProgettazione=1.000,50|lblTot=67.650,50"}),
    CaseName());

// Catches a judgement that refuses an honest store: a course stored at one workstation alone, or
// beside another workstation's change that keeps the course within the rules, is stored as the
// card shows it, without a box.
TEST_F(CorsiUnione, AMergeWithinTheRulesIsStored)
{
    corsoValido(QStringLiteral("0001"));
    Corsi& c = apri();
    c.txtProgettazione->setText(QStringLiteral("2.000,00"));
    c.cmdSalva_Click();
    EXPECT_EQ(riga(QStringLiteral("SELECT ParamProgettazione, Param70 FROM CorsiProp WHERE Corso = '0001'")),
              "ParamProgettazione=2000|Param70=13730");
    ASSERT_TRUE(otherWorkstation(gDatabase, {"UPDATE CorsiProp SET NumAll = 12, ParamC1 = 12, Param70 = 11120, "
                                             "Param71 = 27800, Param72 = 5560, Param73 = 5560, Param74 = 5560 "
                                             "WHERE Corso = '0001'"}));
    c.txtDesQualif->setText(QStringLiteral("ALTRO TITOLO"));
    c.cmdSalva_Click();
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(riga(QStringLiteral("SELECT DesQualif, NumAll, ParamC1, ParamProgettazione FROM CorsiProp WHERE Corso = '0001'")),
              "DesQualif=ALTRO TITOLO|NumAll=12|ParamC1=12|ParamProgettazione=2000");
    EXPECT_EQ(discordanze(QStringLiteral("0001")), QStringList());
    EXPECT_EQ(c.txtNumAll->text(), "12");
    EXPECT_TRUE(c.CorsoNonModificato());
}

// The check judges a stored course on what the card would show for it. Catches a judgement that
// reads a course otherwise than the card: a list item, a code its list no longer holds, the
// single-choice lock of the certifications, a box, a figure. Each row is a stored course; the card
// opens it, and the course as the store reads it must equal the card's values field by field.
struct CasoLettura {
    const char* nome;
    std::vector<const char*> sql;
    int sede;
};
void PrintTo(const CasoLettura& c, std::ostream* os) { *os << c.nome; }

class LetturaComeLaScheda : public CorsiUnione, public ::testing::WithParamInterface<CasoLettura> {};

TEST_P(LetturaComeLaScheda, TheStoredCourseReadsAsTheCardShowsIt)
{
    const CasoLettura& caso = GetParam();
    corsoValido(QStringLiteral("0001"), caso.sede);
    for (const char* sql : caso.sql)
        esegui(QString::fromUtf8(sql));
    Corsi& c = apri(caso.sede);
    EXPECT_EQ(differenzeDalMemorizzato(c), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Casi, LetturaComeLaScheda,
    ::testing::Values(
        CasoLettura{"AValidCourse", {}, 1},
        CasoLettura{"CodesInLowerCaseAndNoSchooling",
                    {"UPDATE CorsiProp SET CodAsse = 'a', CodScol = NULL, CodCert = NULL WHERE Corso = '0001'"}, 1},
        CasoLettura{"CodesTheListsNoLongerHold",
                    {"UPDATE CorsiProp SET CodDest = 77, CodComp = 9, CodOra = 8 WHERE Corso = '0001'"}, 1},
        CasoLettura{"AnActionNoLongerInTheTables",
                    {"UPDATE CorsiProp SET CodMisura = '9', CodAzione = '99' WHERE Corso = '0001'"}, 1},
        CasoLettura{"ASingleCertification", {"DELETE FROM Certif WHERE CodCert = 1"}, 1},
        CasoLettura{"ASingleCertificationNoLongerHeld",
                    {"DELETE FROM Certif WHERE CodCert = 1", "UPDATE CorsiProp SET CodCert = '5' WHERE Corso = '0001'"},
                    1},
        CasoLettura{"FiguresAndTextsOfAnotherCard",
                    {"UPDATE CorsiProp SET ParamProgettazione = NULL, ParamC1 = NULL, ParamTOre = NULL, Param70P = 0, "
                     "Param71P = 100, Partner = 'S', Delega = 'S', DelegaDescrizione = 'DESCRITTA', "
                     "DelegaMotivazioni = 'MOTIVATA', Delega1 = 1 WHERE Corso = '0001'"},
                    1},
        CasoLettura{"AnOccasionalSitesComponent", {}, 1001},
        CasoLettura{"AnOccasionalSiteWithoutComponent", {"UPDATE CorsiProp SET CompoResp = NULL WHERE Corso = '0001'"},
                    1001},
        CasoLettura{"AComponentThatNoLongerUsesTheSite",
                    {"UPDATE CorsiProp SET CompoResp = 7 WHERE Corso = '0001'"}, 1001}),
    [](const ::testing::TestParamInfo<CasoLettura>& info) { return std::string(info.param.nome); });

} // namespace
