#include "application/Domande.h"
#include "application/SediInteressate.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Switch.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"
#include "platform/Recordset.h"

#include "AmbienteDomande.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

namespace Msg = platform::Msg;
using platform::Filter;
using platform::Recordset;

namespace {

class DomandeTest : public ::testing::Test {
protected:
    AmbienteDomande amb;

    // rsDomande open and standing on one application, as the chooser leaves it while it completes
    // a new one.
    static Recordset& suDomanda(qint32 numDoma)
    {
        Recordset& rs = DE().rs(QStringLiteral("Domande"));
        if (rs.isOpen())
            rs.close();
        rs.clearFilter();
        rs.openTable(QStringLiteral("Domande"));
        rs.setFilter(Filter::eq(QStringLiteral("NumDoma"), numDoma));
        return rs;
    }
};

struct CasoProgressivo {
    const char* nome;
    QList<int> esistenti;   // Domanda of A 12's applications in province 001
    int atteso;
};
void PrintTo(const CasoProgressivo& c, std::ostream* os) { *os << c.nome; }

class ProgressivoTest : public DomandeTest, public ::testing::WithParamInterface<CasoProgressivo> {};

// Catches a sequence number that counts other operators' or provinces' applications, or that
// fills a gap below the highest instead of following it.
TEST_P(ProgressivoTest, NextNumberFollowsTheHighestOfOperatorAndProvince)
{
    const CasoProgressivo caso = GetParam();
    qint32 n = 100;
    for (int d : caso.esistenti)
        AmbienteDomande::domanda(n++, QStringLiteral("A"), 12, QStringLiteral("001"), d);
    // Neighbours that must not count.
    AmbienteDomande::domanda(900, QStringLiteral("A"), 20, QStringLiteral("001"), 9);
    AmbienteDomande::domanda(901, QStringLiteral("A"), 12, QStringLiteral("002"), 8);
    EXPECT_EQ(ProssimoNumeroDomanda(QStringLiteral("A"), 12, QStringLiteral("001")), caso.atteso);
}

INSTANTIATE_TEST_SUITE_P(Casi, ProgressivoTest,
                         ::testing::Values(CasoProgressivo{"None", {}, 1}, CasoProgressivo{"TwoInARow", {1, 2}, 3},
                                           CasoProgressivo{"GapBelowHighest", {1, 3}, 4},
                                           CasoProgressivo{"HighestDeletedLeavesOne", {1}, 2}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Catches a key row stored outside a transaction, or an open transaction left behind when the
// number is already taken.
TEST_F(DomandeTest, KeyRowStaysInOpenTransactionAndTakenNumberLeavesNone)
{
    AmbienteDomande::domanda(500, QStringLiteral("A"), 12, QStringLiteral("001"), 1);
    InserisciChiaveDomanda(501, QStringLiteral("A"), 12, QStringLiteral("001"));
    ASSERT_TRUE(DE().CorsiDB.inTransaction());
    EXPECT_EQ(AmbienteDomande::righe(QStringLiteral("SELECT NumDoma, GrupOpe, Operatore, PROV, Domanda, Mod1, Mod2, Mod3, "
                                                    "Mod4, DomandaStampata, DomandaTrasmessa FROM Domande WHERE NumDoma = 501")),
              QStringList{QStringLiteral("501|A|12|001|2|0|0|0|0|0|0")});
    DE().CorsiDB.rollback();
    EXPECT_EQ(AmbienteDomande::conta(QStringLiteral("Domande"), 501), 0);

    try {
        InserisciChiaveDomanda(500, QStringLiteral("A"), 12, QStringLiteral("001"));
        FAIL() << "a number already present must not be stored";
    } catch (const Errore& e) {
        EXPECT_EQ(e.numero(), Errore::Fallimento);
    }
    EXPECT_FALSE(DE().CorsiDB.inTransaction());
    EXPECT_EQ(AmbienteDomande::righe(QStringLiteral("SELECT NumDoma FROM Domande")), QStringList{QStringLiteral("500")});
}

// Catches a copy of the operator block shifted by a column, or one that touches the key part or
// the application's own columns.
TEST_F(DomandeTest, OperatorBlockIsCopiedByPosition)
{
    AmbienteDomande::domanda(600, QStringLiteral("A"), 12, QStringLiteral("001"), 1);
    Recordset& rs = suDomanda(600);
    CopiaBloccoOperatore(rs, QStringLiteral("A"), 12);
    rs.update();
    rs.close();

    const QStringList oper = AmbienteDomande::righe(QStringLiteral("SELECT * FROM CorsiOper WHERE Operatore = 12"));
    const QStringList dom = AmbienteDomande::righe(QStringLiteral("SELECT * FROM Domande WHERE NumDoma = 600"));
    ASSERT_EQ(oper.size(), 1);
    ASSERT_EQ(dom.size(), 1);
    const QStringList o = oper.first().split(QLatin1Char('|'));
    const QStringList d = dom.first().split(QLatin1Char('|'));
    for (int i = 2; i < o.size(); ++i)
        EXPECT_EQ(d.at(i + 3), o.at(i)) << "CorsiOper column " << i;
    EXPECT_EQ(d.mid(0, 5), (QStringList{"600", "A", "12", "001", "1"}));
    EXPECT_EQ(AmbienteDomande::righe(QStringLiteral("SELECT DenominazioneOp, PartitaIVA, Corrispondenza, ContCIN, ContIBAN, "
                                                    "Mod1, DomandaStampata FROM Domande WHERE NumDoma = 600")),
              QStringList{QStringLiteral("ALFA FORMAZIONE|PIVA12|2|X|<null>|0|0")});
}

// Catches a copy that reads from no row when the operator left the registry meanwhile.
TEST_F(DomandeTest, CopyWithoutRegistryRowFails)
{
    AmbienteDomande::domanda(601, QStringLiteral("A"), 99, QStringLiteral("001"), 1);
    Recordset& rs = suDomanda(601);
    try {
        CopiaBloccoOperatore(rs, QStringLiteral("A"), 99);
        FAIL() << "no registry row";
    } catch (const Errore& e) {
        EXPECT_EQ(e.numero(), Errore::NessunRecordCorrente);
    }
    rs.cancelUpdate();
    rs.close();
    EXPECT_FALSE(DE().rs(QStringLiteral("CorsiOper")).isOpen());
}

// Catches a deletion that leaves the application's sites, courses, members, partners or expense
// rows behind, or that touches another application's rows.
TEST_F(DomandeTest, DeletionTakesTheApplicationsOwnRowsOnly)
{
    AmbienteDomande::domanda(700, QStringLiteral("A"), 12, QStringLiteral("001"), 1);
    AmbienteDomande::domanda(701, QStringLiteral("A"), 12, QStringLiteral("001"), 2);
    AmbienteDomande::righeProprie(700);
    AmbienteDomande::righeProprie(701);

    EXPECT_TRUE(EliminaDomanda(700));
    EXPECT_EQ(AmbienteDomande::conta(QStringLiteral("Domande"), 700), 0);
    for (const QString& t : TabelleDellaDomanda()) {
        EXPECT_EQ(AmbienteDomande::conta(t, 700), 0) << t.toStdString();
    }
    EXPECT_EQ(AmbienteDomande::conta(QStringLiteral("Domande"), 701), 1);
    for (const char* t : {"CorsiSediInteressate", "CorsiOperAtt", "CorsiProp", "CorsiPropSpese", "CorsiPartner",
                          "CorsiSottoVociSpesa"})
        EXPECT_EQ(AmbienteDomande::conta(QLatin1String(t), 701), 1) << t;

    // Already deleted elsewhere: reported, and the leftovers still go.
    AmbienteDomande::righeProprie(700);
    EXPECT_FALSE(EliminaDomanda(700));
    EXPECT_EQ(AmbienteDomande::conta(QStringLiteral("CorsiProp"), 700), 0);
    EXPECT_FALSE(DE().CorsiDB.inTransaction());
}

// ------------------------------------------------------------------------------------------------
// Sites of a new application.

class SediTest : public DomandeTest {
protected:
    void SetUp() override
    {
        AmbienteDomande::domanda(800, QStringLiteral("A"), 12, QStringLiteral("001"), 1);
        gNumDoma = 800;
        gGrupOpe = QStringLiteral("A");
        gOperatore = QStringLiteral("12");
    }
    static QStringList sedi()
    {
        return AmbienteDomande::righe(QStringLiteral(
            "SELECT SedeInteressata, TipoCompo, Denominazione, Cap, Indirizzo, Tel, StatoEstero, CittaEstero, Email, "
            "Riferimento FROM CorsiSediInteressate WHERE NumDoma = 800 ORDER BY SedeInteressata"));
    }
};

// Catches the occasional site used by two components failing the whole insert (and with it every
// other occasional site), and sites taken from another operator.
TEST_F(SediTest, ComponentsAndEachOccasionalSiteOnce)
{
    ScriptedMessages boxes;   // no box
    CompilaU_SediInteressate();
    const QStringList s = sedi();
    ASSERT_EQ(s.size(), 5) << s.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(s.at(0), QStringLiteral("1|SL|ALFA SEDE LEGALE|10121|VIA ROMA 1|111111|||sl@alfa.it|ANNA"));
    EXPECT_EQ(s.at(1), QStringLiteral("2|UL|ALFA VERCELLI|13100|VIA PO 2|222222|||vc@alfa.it|BRUNO"));
    EXPECT_EQ(s.at(2), QStringLiteral("1001|UO|AULA CIVICA|10123|VIA AULA 5|555555|||aula@alfa.it|CARLA"));
    EXPECT_EQ(s.at(3), QStringLiteral("1002|UO|SALA VERCELLI|13100|VIA SALA 6|666666|||sala@alfa.it|DARIO"));
    EXPECT_EQ(s.at(4), QStringLiteral("1003|UO|LABORATORIO|10124|VIA LAB 7|777777|||lab@alfa.it|ELENA"));
    EXPECT_EQ(AmbienteDomande::righe(QStringLiteral("SELECT DISTINCT GrupOpe, Operatore FROM CorsiSediInteressate")),
              QStringList{QStringLiteral("A|12")});
}

// Catches a refresh that overwrites a filled telephone, keeps a stale address, touches sites of
// other provinces or of other applications, or misses a site of the province.
TEST_F(SediTest, RefreshFillsEmptyValuesOnlyInTheProvince)
{
    AmbienteDomande::esegui(QStringLiteral(
        "INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, Denominazione, Cap, "
        "Indirizzo, Tel, StatoEstero, CittaEstero, Email, Riferimento) VALUES "
        "(800, 1001, 'A', 12, 'UO', 'VECCHIO NOME', '', 'VECCHIA VIA', '999999', 'FRANCIA', 'PARIGI', 'mia@x.it', 'IO'), "
        "(800, 1002, 'A', 12, 'UO', 'ALTRA PROVINCIA', '', 'VIA FERMA', '', 'X', 'Y', '', ''), "
        "(801, 1003, 'A', 12, 'UO', 'ALTRA DOMANDA', '', 'VIA ALTRA', '', '', '', '', '')"));
    Recordset& rs = suDomanda(800);
    ScriptedMessages boxes;   // no box
    EXPECT_TRUE(AggiornaSediInteressateSediOcc());
    rs.close();
    EXPECT_EQ(sedi(), (QStringList{
                          QStringLiteral("1001|UO|AULA CIVICA|10123|VIA AULA 5|999999|||mia@x.it|IO"),
                          QStringLiteral("1002|UO|ALTRA PROVINCIA||VIA FERMA||X|Y||"),
                          QStringLiteral("1003|UO|LABORATORIO|10124|VIA LAB 7|777777||||"),
                      }));
    EXPECT_EQ(AmbienteDomande::righe(QStringLiteral("SELECT Denominazione FROM CorsiSediInteressate WHERE NumDoma = 801")),
              QStringList{QStringLiteral("ALTRA DOMANDA")});
    EXPECT_FALSE(DE().rs(QStringLiteral("CorsiSediInteressate")).isOpen());
    EXPECT_FALSE(DE().rs(QStringLiteral("QrySediOccUtil")).isOpen());
}

// Catches a refresh error that goes unreported or reports success (the caller would then store an
// application with incomplete sites); under DEBUG the description is shown before each retry.
TEST_F(SediTest, RefreshErrorIsReportedAsFailure)
{
    // rsDomande stands on no row: the refresh cannot read the application's operator.
    Recordset& rs = suDomanda(12345);
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Errore in AggiornaSediInteressateSediOcc - 3021 - "), Msg::Ok, std::nullopt,
                     Msg::Critical);
        EXPECT_FALSE(AggiornaSediInteressateSediOcc());
    }
    Switch::impostaTestoArgomenti(QStringLiteral("DEBUG"));
    {
        ScriptedMessages boxes;
        boxes.expect(QString(), Msg::Ok, std::nullopt, Msg::OkOnly);
        boxes.expect(QString(), Msg::Ok, std::nullopt, Msg::OkOnly);
        boxes.expect(QStringLiteral("Errore in AggiornaSediInteressateSediOcc"), Msg::Ok);
        EXPECT_FALSE(AggiornaSediInteressateSediOcc());
    }
    Switch::ripristina();
    rs.close();
    EXPECT_EQ(AmbienteDomande::conta(QStringLiteral("CorsiSediInteressate"), 800), 0);
}

// Under DEBUG the refresh runs again once its description is shown. Catches a run that goes
// through after the box reported as a failure (the caller would abandon a whole application), and
// a refresh not run again at all.
TEST_F(SediTest, UnderDebugTheRunAfterTheBoxCounts)
{
    suDomanda(12345);
    Switch::impostaTestoArgomenti(QStringLiteral("DEBUG"));
    {
        ScriptedMessages boxes;
        // Meanwhile the application's row is found: the next run goes through.
        boxes.expect(QString(), Msg::Ok, std::nullopt, Msg::OkOnly).whenShown([] { suDomanda(800); });
        EXPECT_TRUE(AggiornaSediInteressateSediOcc());
    }
    Switch::ripristina();
    DE().rs(QStringLiteral("Domande")).close();
    EXPECT_EQ(AmbienteDomande::righe(QStringLiteral(
                  "SELECT SedeInteressata FROM CorsiSediInteressate WHERE NumDoma = 800 ORDER BY SedeInteressata")),
              (QStringList{QStringLiteral("1001"), QStringLiteral("1003")}));
}

} // namespace
