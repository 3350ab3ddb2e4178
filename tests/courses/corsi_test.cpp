// The course card: load states, lists, cost sheet, check, store, navigation, deletion, read-only.

#include "courses/AmbienteCorsi.h"

#include "core/CalcoloPreventivo.h"
#include "core/DataEnvironment.h"
#include "core/Numeri.h"
#include "main/MainAzioni.h"
#include "core/Switch.h"
#include "courses/EleCorsi.h"
#include "platform/EndProgram.h"
#include "platform/MessageBox.h"
#include "platform/Recordset.h"
#include "platform/SetByProgram.h"
#include "support/ModalScript.h"
#include "support/OtherWorkstation.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

namespace Msg = platform::Msg;

namespace {

class CorsiTest : public AmbienteCorsi {
protected:
    void TearDown() override
    {
        Switch::ripristina();
        AmbienteCorsi::TearDown();
    }
};

QString navigazione(const Corsi& c)
{
    QString s;
    for (const QPushButton* b : {c.cmdFirst, c.cmdPrevious, c.cmdNext, c.cmdLast, c.cmdVai})
        s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

QString rsQryCorsiCorrente(const Corsi& c)
{
    const platform::Recordset& rs = c.rsQryCorsi();
    return rs.bof() || rs.eof() ? QString() : rs.value(QStringLiteral("Corso")).toString();
}

QStringList voci(const QComboBox* lista)
{
    QStringList v;
    for (int i = 0; i < lista->count(); ++i)
        v << lista->itemText(i);
    return v;
}

// Catches a card that does not show the site's first course with its lists, totals and buttons,
// or that counts a course it merely shows as changed.
TEST_F(CorsiTest, LoadsTheFirstCourseOfTheSite)
{
    corsoValido(QStringLiteral("0001"), 1, QStringLiteral("PRIMO"));
    corsoValido(QStringLiteral("0002"), 1, QStringLiteral("SECONDO"));
    const QString prima = istantanea();
    Corsi& c = apri(1, QStringLiteral("OPERATORE UNO SEDE LEGALE - SL - VIA ROMA 1"));
    EXPECT_EQ(c.windowTitle(), "Sezione 3 - Corsi Proposti");
    EXPECT_EQ(c.lblGrOpe->text(), "A");
    EXPECT_EQ(c.lblOpe->text(), "12");
    EXPECT_EQ(c.lblCompo->text(), "1");
    EXPECT_EQ(c.lblDenCompo->text(), "OPERATORE UNO SEDE LEGALE - SL - VIA ROMA 1");
    EXPECT_EQ(c.lblCorso->text(), "0001");
    EXPECT_EQ(c.lblQuali->text(), "PRIMO");
    EXPECT_EQ(c.cmbAzione->currentText(), "01  AZIONE A101");
    EXPECT_EQ(c.mChiaveAzione, "A.1.01");
    EXPECT_EQ(c.lbla11Tot->text(), "65.250,00");
    EXPECT_EQ(c.lblTa11Tot->text(), "1.400,00");
    EXPECT_EQ(c.lbla1tot->text(), "66.650,00");
    EXPECT_EQ(c.lblTot->text(), "67.650,00");
    EXPECT_EQ(c.lblTotAnno->text(), "67.650,00");
    EXPECT_EQ(c.txt71->text(), "33.825,00");
    EXPECT_EQ(barra(c), "11111");
    EXPECT_EQ(navigazione(c), "00111");
    EXPECT_FALSE(c.cmbCompoResp->isEnabled());
    EXPECT_TRUE(c.GrdPartner->isEnabled());
    EXPECT_FALSE(c.CmdInsPartner->isEnabled());
    EXPECT_FALSE(c.ProgrBarSalva->isVisible());
    EXPECT_EQ(rsQryCorsiCorrente(c), "0001");
    EXPECT_EQ(gCorso, "0001");
    EXPECT_TRUE(c.CorsoNonModificato());
    c.cmdEsci_Click();   // unchanged and valid: closes without a question
    EXPECT_EQ(c.result(), QDialog::Accepted);
    EXPECT_EQ(istantanea(), prima);
}

// Catches an empty site whose card is not locked, or whose first activation asks more than once
// or lets a No lead into a new course.
TEST_F(CorsiTest, SiteWithoutCoursesAsksOnceAtFirstActivation)
{
    Corsi& c = apri(2);
    EXPECT_TRUE(c.mNessunCorso);
    EXPECT_EQ(c.lblCorso->text(), " ---- ");
    EXPECT_EQ(barra(c), "10000");
    EXPECT_EQ(navigazione(c), "00000");
    EXPECT_FALSE(c.cmbAsse->isEnabled());
    EXPECT_FALSE(c.txtOreFF->isEnabled());
    EXPECT_TRUE(c.GrdPartner->isEnabled());
    boxes->expect(QStringLiteral("Nessun corso.\r\nVuoi inserirne uno ? "), Msg::No, QStringLiteral("Corsi proposti"),
                  Msg::Information + Msg::YesNo);
    c.Form_Activate();
    c.Form_Activate();   // a second activation asks nothing
    EXPECT_FALSE(c.mNuovoCorso);
    EXPECT_EQ(barra(c), "10000");
    c.cmdEsci_Click();
    EXPECT_EQ(c.result(), QDialog::Accepted);
}

// Catches a Yes at the first activation that does not start a new course with the lists enabled
// and single choices locked.
TEST_F(CorsiTest, YesAtFirstActivationStartsANewCourse)
{
    Corsi& c = apri(2);
    boxes->expect(QStringLiteral("Nessun corso."), Msg::Yes);
    c.Form_Activate();
    EXPECT_TRUE(c.mNuovoCorso);
    EXPECT_EQ(barra(c), "00001");
    EXPECT_EQ(navigazione(c), "00000");
    EXPECT_TRUE(c.cmbAsse->isEnabled());
    EXPECT_EQ(c.SSTab1->currentIndex(), 0);
    // The certification list holds two certifications, the sector list two sectors: neither is locked.
    EXPECT_TRUE(c.cmbCert->isEnabled());
    EXPECT_EQ(c.txt70->text(), "0,00");
    EXPECT_EQ(c.txtProgettazione->text(), "0,00");
}

struct CasoCaricamento {
    const char* nome;
    const char* aggiornamento;   // applied to course 0002 before the card opens
    const char* asse;
    const char* misura;
    const char* azione;
    const char* dest;
    const char* settore;
    const char* comparto;
    QStringList destinatari;    // the recipients list built for the stored action
};

// Catches a load that sets a dependent list before its parent has been refilled for the stored
// parent code (the stored child would be missing from the old list, or the old child would stay),
// and a parent reselected without refilling its children.
TEST_F(CorsiTest, ShowingACourseSetsParentsBeforeChildren)
{
    const CasoCaricamento casi[] = {
        {"stessa azione", "", "A", "1", "01", "3", "1", "2", {"", "1  DISOCCUPATI", "3  OCCUPATI"}},
        {"altra azione", "UPDATE CorsiProp SET CodAzione = '02', CodDest = 12 WHERE Corso = '0002'", "A", "1", "02", "12", "1",
         "2", {"", "12  DODICI"}},
        {"altra attività", "UPDATE CorsiProp SET CodMisura = '2', CodAzione = '01', CodDest = 3 WHERE Corso = '0002'", "A",
         "2", "01", "3", "1", "2", {"", "3  OCCUPATI"}},
        {"altro settore", "UPDATE CorsiProp SET CodSetto = 5, CodComp = 12 WHERE Corso = '0002'", "A", "1", "01", "3", "5",
         "12", {"", "1  DISOCCUPATI", "3  OCCUPATI"}},
        {"senza destinatario", "UPDATE CorsiProp SET CodDest = NULL WHERE Corso = '0002'", "A", "1", "01", "", "1", "2",
         {"", "1  DISOCCUPATI", "3  OCCUPATI"}},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        esegui(QStringLiteral("DELETE FROM CorsiProp"));
        corsoValido(QStringLiteral("0001"));
        corsoValido(QStringLiteral("0002"));
        if (*caso.aggiornamento)
            esegui(QString::fromUtf8(caso.aggiornamento));
        Corsi& c = apri();
        c.cmdNext_Click();
        ASSERT_EQ(c.lblCorso->text(), "0002");
        EXPECT_EQ(c.cmbAsse->currentText().section(QLatin1Char(' '), 0, 0), QLatin1String(caso.asse));
        EXPECT_EQ(c.cmbMisura->currentText().section(QLatin1Char(' '), 0, 0), QLatin1String(caso.misura));
        EXPECT_EQ(c.cmbAzione->currentText().section(QLatin1Char(' '), 0, 0), QLatin1String(caso.azione));
        EXPECT_EQ(c.cmbDest->currentText().section(QLatin1Char(' '), 0, 0), QLatin1String(caso.dest));
        EXPECT_EQ(c.cmbSetto->currentText().section(QLatin1Char(' '), 0, 0), QLatin1String(caso.settore));
        EXPECT_EQ(c.cmbCompa->currentText().section(QLatin1Char(' '), 0, 0), QLatin1String(caso.comparto));
        EXPECT_EQ(voci(c.cmbDest), caso.destinatari);
        EXPECT_EQ(c.mChiaveAzione, QStringLiteral("%1.%2.%3").arg(QLatin1String(caso.asse), QLatin1String(caso.misura),
                                                                   QLatin1String(caso.azione)));
        EXPECT_EQ(c.cmbScol->currentText(), "3  LICENZA MEDIA");
        // The amounts are loaded before the percentages, whose split gives them again.
        EXPECT_EQ(c.txt71->text(), "33.825,00");
        EXPECT_TRUE(c.CorsoNonModificato());
        scheda.reset();
    }
}

// Catches a change upstream that leaves stale choices downstream, a schooling choice lost by a
// change that should keep it, and a sector change that keeps the compartment.
TEST_F(CorsiTest, ListCascadeClearsDownstream)
{
    corsoValido(QStringLiteral("0001"));
    Corsi& c = apri();
    scegli(c.cmbAzione, QStringLiteral("02"));
    EXPECT_EQ(c.mChiaveAzione, "A.1.02");
    EXPECT_EQ(voci(c.cmbDest), QStringList({"", "12  DODICI"}));
    EXPECT_EQ(c.cmbDest->currentIndex(), 0);
    EXPECT_EQ(c.cmbScol->currentIndex(), 0);   // a new action reloads the schooling list
    scegli(c.cmbScol, QStringLiteral("1"));
    scegli(c.cmbMisura, QStringLiteral("2"));
    EXPECT_EQ(c.cmbAzione->currentIndex(), 0);
    EXPECT_EQ(voci(c.cmbAzione), QStringList({"", "01  AZIONE A201"}));
    EXPECT_EQ(voci(c.cmbDest), QStringList({""}));
    EXPECT_EQ(c.mChiaveAzione, "");
    EXPECT_EQ(c.cmbScol->currentText(), "1  NESSUN TITOLO");   // a blank action keeps it
    scegli(c.cmbAsse, QStringLiteral("B"));
    EXPECT_EQ(voci(c.cmbMisura), QStringList({"", "1  MISURA B1"}));
    EXPECT_EQ(c.cmbMisura->currentIndex(), 0);
    EXPECT_EQ(voci(c.cmbAzione), QStringList({""}));
    scegli(c.cmbSetto, QStringLiteral("5"));
    EXPECT_EQ(voci(c.cmbCompa), QStringList({"", "12  SEGRETERIA"}));
    EXPECT_EQ(c.cmbCompa->currentIndex(), 0);
    platform::selectIndex(c.cmbSetto, 0);
    EXPECT_EQ(voci(c.cmbCompa), QStringList({""}));
    EXPECT_FALSE(c.CorsoNonModificato());
}

// Catches a course that no longer loads because the description of one of its codes changed in
// the reference tables.
TEST_F(CorsiTest, ChangedDescriptionStillLoads)
{
    corsoValido(QStringLiteral("0001"));
    esegui(QStringLiteral("UPDATE Azione SET DesAzione = 'AZIONE RINOMINATA' WHERE CodAzione = '01'"));
    esegui(QStringLiteral("UPDATE Destin SET DesDest = 'OCCUPATI E NON' WHERE CodDest = 3"));
    esegui(QStringLiteral("UPDATE Certif SET DesCert = 'QUALIFICA NUOVA' WHERE CodCert = 2"));
    Corsi& c = apri();
    EXPECT_EQ(c.cmbAzione->currentText(), "01  AZIONE RINOMINATA");
    EXPECT_EQ(c.cmbDest->currentText(), "3  OCCUPATI E NON");
    EXPECT_EQ(c.cmbCert->currentText(), "2  QUALIFICA NUOVA");
    EXPECT_TRUE(c.CorsoNonModificato());
}

// Catches a course whose row cannot be shown (a Null that its box cannot show) being shown
// half-loaded, its deletion offered elsewhere than while showing it, or deleting it without its
// child rows. (A code that left its reference list is no such anomaly: see corsi_visione_test.)
TEST_F(CorsiTest, AnomalousCourseOffersItsDeletion)
{
    corsoValido(QStringLiteral("0001"));
    corsoValido(QStringLiteral("0002"));
    esegui(QStringLiteral("UPDATE CorsiProp SET DesQualif = NULL WHERE Corso = '0001'"));
    esegui(QStringLiteral("INSERT INTO CorsiPartner VALUES (5, 'A', 12, 1, '0001', 'CF1', 'P', 'A')"));
    boxes->expect(QStringLiteral("Il corso che si sta cercando di visualizzare presenta delle anomalie."), Msg::No,
                  QStringLiteral("Anomalia del Corso"), Msg::Critical + Msg::YesNo);
    boxes->expect(QStringLiteral("Errore 94\r\nUtilizzo non valido di Null"), Msg::Retry,
                  QStringLiteral("AggControl"), Msg::Exclamation + Msg::RetryCancel);
    boxes->expect(QStringLiteral("presenta delle anomalie"), Msg::Yes, QStringLiteral("Anomalia del Corso"));
    EXPECT_THROW(apri(), platform::ProgramEnded);
    EXPECT_EQ(valore(QStringLiteral("SELECT group_concat(Corso) FROM CorsiProp")).toString(), "0002");
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiPartner")).toInt(), 0);
}

// A stored course with one column Null, and whether the card opens it.
struct CasoNull {
    const char* nome;
    const char* colonna;
    bool apribile;
};

void PrintTo(const CasoNull& caso, std::ostream* os)
{
    *os << caso.nome;
}

class ColonnaNull : public CorsiTest, public ::testing::WithParamInterface<CasoNull> {};

// Catches a course with a Null where the card shows only a value shown half-loaded instead of its
// deletion being offered, and a course with a Null that the card shows as an empty box refused.
TEST_P(ColonnaNull, TheCardOpensTheCourseOrOffersItsDeletion)
{
    const CasoNull& caso = GetParam();
    corsoValido(QStringLiteral("0001"));
    corsoValido(QStringLiteral("0002"));
    esegui(QStringLiteral("UPDATE CorsiProp SET %1 = NULL WHERE Corso = '0001'").arg(QLatin1String(caso.colonna)));
    if (caso.apribile) {
        Corsi& c = apri();
        EXPECT_EQ(c.lblCorso->text(), "0001");
        EXPECT_EQ(boxes->pending(), 0);
        EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiProp")).toInt(), 2);
        return;
    }
    boxes->expect(QStringLiteral("Il corso che si sta cercando di visualizzare presenta delle anomalie."), Msg::Yes,
                  QStringLiteral("Anomalia del Corso"), Msg::Critical + Msg::YesNo);
    EXPECT_THROW(apri(), platform::ProgramEnded);
    EXPECT_EQ(valore(QStringLiteral("SELECT group_concat(Corso) FROM CorsiProp")).toString(), "0002");
}

INSTANTIATE_TEST_SUITE_P(
    Casi, ColonnaNull,
    ::testing::Values(CasoNull{"Title", "DesQualif", false}, CasoNull{"ExpectedPupils", "NumAll", false},
                      CasoNull{"TotalDuration", "TotOreIter", false}, CasoNull{"HoursAtTheInstitution", "OreFF", false},
                      CasoNull{"StageHours", "OreStage", false}, CasoNull{"OwnStudyHours", "OreFI", false},
                      CasoNull{"FirstPercentage", "Param70P", false}, CasoNull{"LastPercentage", "Param74P", false},
                      CasoNull{"DelegationDescription", "DelegaDescrizione", false},
                      CasoNull{"DelegationGrounds", "DelegaMotivazioni", false},
                      CasoNull{"TrainingRateOpens", "ParamA1", true}, CasoNull{"TutoringHoursOpen", "ParamTOre", true},
                      CasoNull{"SchoolingOpens", "CodScol", true}, CasoNull{"SplitAmountOpens", "Param71", true}),
    [](const ::testing::TestParamInfo<CasoNull>& info) { return std::string(info.param.nome); });

// An input of the hours or of the cost sheet: its box on the card, its column, a stored value and
// the text its box shows for it, and a text typed into the box and the value it stores.
struct CasoCasella {
    const char* casella;
    const char* colonna;
    const char* memorizzato;
    const char* mostrato;
    const char* digitato;
    double salvato;
};


// Catches an input shown in another input's box, a box whose change is not counted as one (lost on
// a move or at the exit), and a box stored into another input's column. Every value differs from
// every other, so that two boxes exchanged show.
TEST_F(CorsiTest, EachInputBoxShowsCountsAndStoresItsOwnColumn)
{
    const CasoCasella casi[] = {
        {"txtOreFF", "OreFF", "310", "310", "320", 320},
        {"txtOreStage", "OreStage", "820", "820", "830", 830},
        {"txtOreFI", "OreFI", "230", "230", "240", 240},
        {"txtA1", "ParamA1", "14.25", "14,25", "14,00", 14},
        {"TxtNumAllC", "ParamC1", "13", "13", "12", 12},
        {"txtTA1", "ParamTA1", "33", "33,00", "34,00", 34},
        {"txtTOre", "ParamTOre", "15", "15", "16", 16},
        {"TxtTC1", "ParamTC1", "3", "3", "2", 2},
        {"txtProgettazione", "ParamProgettazione", "900", "900,00", "800,00", 800},
        {"txt70P", "Param70P", "21", "21", "22", 22},
        {"txt71P", "Param71P", "50", "50", "51", 51},
        {"txt72P", "Param72P", "14", "14", "11", 11},
        {"txt73P", "Param73P", "7", "7", "6", 6},
        {"txt74P", "Param74P", "8", "8", "10", 10},
    };
    corsoValido(QStringLiteral("0001"));
    QStringList valori;
    for (const CasoCasella& caso : casi)
        valori << QLatin1String(caso.colonna) + QStringLiteral(" = ") + QLatin1String(caso.memorizzato);
    esegui(QStringLiteral("UPDATE CorsiProp SET ") + valori.join(QStringLiteral(", ")) + QStringLiteral(" WHERE Corso = '0001'"));
    Corsi& c = apri();
    for (const CasoCasella& caso : casi) {
        SCOPED_TRACE(caso.casella);
        QLineEdit* casella = c.findChild<QLineEdit*>(QLatin1String(caso.casella));
        ASSERT_NE(casella, nullptr);
        EXPECT_EQ(casella->text(), QString::fromUtf8(caso.mostrato));
        casella->setText(QString::fromUtf8(caso.digitato));
        EXPECT_FALSE(c.CorsoNonModificato());
        casella->setText(QString::fromUtf8(caso.mostrato));
        EXPECT_TRUE(c.CorsoNonModificato());
    }
    for (const CasoCasella& caso : casi)
        c.findChild<QLineEdit*>(QLatin1String(caso.casella))->setText(QString::fromUtf8(caso.digitato));
    c.cmdSalva_Click();
    EXPECT_EQ(boxes->pending(), 0);
    for (const CasoCasella& caso : casi) {
        SCOPED_TRACE(caso.colonna);
        EXPECT_DOUBLE_EQ(valore(QStringLiteral("SELECT %1 FROM CorsiProp WHERE Corso = '0001'").arg(QLatin1String(caso.colonna)))
                             .toDouble(),
                         caso.salvato);
    }
    EXPECT_TRUE(c.CorsoNonModificato());
}

// Catches the deletion offered for the course the header still shows when the row to show could
// not even be read (the offer would delete the wrong course).
TEST_F(CorsiTest, NoRowToShowOffersNoDeletion)
{
    corsoValido(QStringLiteral("0001"));
    Corsi& c = apri();
    c.rsQryCorsi().moveLast();
    c.rsQryCorsi().moveNext();
    boxes->expect(QStringLiteral("Errore 3021"), Msg::Cancel, QStringLiteral("AggControl"), Msg::Exclamation + Msg::RetryCancel);
    EXPECT_THROW(c.AggControl(), platform::ProgramEnded);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiProp")).toInt(), 1);
}

// Catches a list that fails to load offering to delete a course (none is shown yet) instead of
// the plain Retry/Cancel box titled with the loader, and the "DEBUG" switch not showing the bare
// description (the database's, in Italian).
TEST_F(CorsiTest, ListFailureOffersOnlyRetryOrCancel)
{
    corsoValido(QStringLiteral("0001"));
    esegui(QStringLiteral("ALTER TABLE Orari RENAME TO OrariVecchi"));
    boxes->expect(QStringLiteral("Si è verificato un errore imprevisto,scegliere riprova per ritentare l'operazione."),
                  Msg::Cancel, QStringLiteral("IniOra"));
    EXPECT_THROW(apri(), platform::ProgramEnded);

    Switch::impostaTestoArgomenti(QStringLiteral("DEBUG"));
    boxes->expect(QStringLiteral("Il database ha rifiutato il comando: una tabella o una colonna richiesta non esiste"),
                  Msg::Cancel, std::nullopt, Msg::OkCancel);
    EXPECT_THROW(apri(), platform::ProgramEnded);
}

// Catches a new course stored without its check, under a wrong code or without Guid, the store's
// notice missing, or the totals not matching the split to the cent.
TEST_F(CorsiTest, NewCourseIsCheckedStoredAndShown)
{
    Corsi& c = apri(2);
    c.cmdInserisci_Click();
    boxes->expect(QStringLiteral("Inserire una ASSE.OBIETTIVO SPECIFICO"), Msg::Ok, QStringLiteral("Verifica dati"),
                  Msg::Critical);
    c.cmdSalva_Click();
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiProp")).toInt(), 0);
    EXPECT_TRUE(c.mNuovoCorso);
    EXPECT_EQ(barra(c), "00001");

    compila(c);
    EXPECT_EQ(c.txtA1->text(), "14,50");
    EXPECT_EQ(c.TxtNumAllC->text(), "15");
    EXPECT_EQ(c.TxtTC1->text(), "4");   // capped by the tutoring ceiling it is checked against
    EXPECT_EQ(c.txtnOre->text(), "300");
    EXPECT_EQ(c.txtTotIter->text(), "1300");
    EXPECT_EQ(c.lblTot->text(), "67.650,00");
    EXPECT_EQ(c.lblTotAnno->text(), "67.650,00");

    c.txtOreFF->setText(QStringLiteral("250"));
    boxes->expect(QStringLiteral("E' possibile specificare un minimo di 1300 e un massimo 3000 ore."), Msg::Ok,
                  QStringLiteral("Verifica dati"));
    c.cmdSalva_Click();
    EXPECT_EQ(c.SSTab1->currentIndex(), 1);
    c.txtOreFF->setText(QStringLiteral("300"));

    boxes->expect(QStringLiteral("Prime verifiche effettuate (record inserito).\r\nCompletare ora le altre sezioni della scheda"),
                  Msg::Ok, QStringLiteral("Inserimento Corso"), Msg::Information);
    c.cmdSalva_Click();
    EXPECT_FALSE(c.mNuovoCorso);
    EXPECT_FALSE(c.mNessunCorso);
    EXPECT_EQ(c.lblCorso->text(), "0001");
    EXPECT_EQ(barra(c), "11111");
    EXPECT_EQ(navigazione(c), "00000");
    EXPECT_EQ(riga(QStringLiteral("SELECT Corso, SedeInteressata, DesQualif, CodAsse, CodMisura, CodAzione, CodDest, CodScol, "
                                  "CodSetto, AnnoInizioValSett, CodComp, AnnoInizioValComp, CodOra, CodCert, NumAll, "
                                  "TotOreIter, ParamA1, ParamC1, ParamOre, ParamTA1, ParamTC1, ParamTOre, ParamProgettazione, "
                                  "Param70, Param71, Param74, Param71P, Partner, Delega FROM CorsiProp")),
              "Corso=0001|SedeInteressata=2|DesQualif=CORSO NUOVO|CodAsse=A|CodMisura=1|CodAzione=01|CodDest=3|CodScol=3|"
              "CodSetto=1|AnnoInizioValSett=2007|CodComp=2|AnnoInizioValComp=2008|CodOra=1|CodCert=2|NumAll=15|"
              "TotOreIter=1300|ParamA1=14.5|ParamC1=15|ParamOre=300|ParamTA1=35|ParamTC1=4|ParamTOre=10|"
              "ParamProgettazione=1000|Param70=13530|Param71=33825|Param74=6765|Param71P=50|Partner=|Delega=");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$"))
                    .match(valore(QStringLiteral("SELECT Guid FROM CorsiProp")).toString())
                    .hasMatch());
    const double somma = valore(QStringLiteral("SELECT Param70 + Param71 + Param72 + Param73 + Param74 FROM CorsiProp")).toDouble();
    EXPECT_DOUBLE_EQ(somma, 67650.0);
    EXPECT_TRUE(c.CorsoNonModificato());
    EXPECT_FALSE(c.ProgrBarSalva->isVisible());
}

// Catches a second visit of the cost tab zeroing the split amounts of a new course (the totals
// would no longer match the percentages), and a tab brought to the front by the check resetting
// the unit cost it has just reported.
TEST_F(CorsiTest, CostTabDefaultsDoNotOverwrite)
{
    Corsi& c = apri(2);
    c.cmdInserisci_Click();
    compila(c);
    c.SSTab1->setCurrentIndex(0);
    c.SSTab1->setCurrentIndex(2);
    EXPECT_EQ(c.txt71->text(), "33.825,00");
    EXPECT_EQ(c.lblTotAnno->text(), c.lblTot->text());

    c.SSTab1->setCurrentIndex(0);
    c.txtA1->setText(QStringLiteral("20,00"));
    boxes->expect(QStringLiteral("Il parametro 'A1' delle spese non deve superare i 14,50 euro."), Msg::Ok,
                  QStringLiteral("Verifica dati"));
    c.cmdSalva_Click();
    EXPECT_EQ(c.SSTab1->currentIndex(), 2);
    EXPECT_EQ(c.txtA1->text(), "20,00");
}

// Catches a default unit cost rounded differently from the limit its own check compares it with
// (a ceiling of 12,345 euro must give 12,35 and pass).
TEST_F(CorsiTest, DefaultUnitCostPassesItsOwnCheck)
{
    Corsi& c = apri(2);
    c.cmdInserisci_Click();
    compila(c);
    scegli(c.cmbAzione, QStringLiteral("02"));
    scegli(c.cmbDest, QStringLiteral("12"));
    scegli(c.cmbScol, QStringLiteral("3"));
    c.SSTab1->setCurrentIndex(0);
    c.SSTab1->setCurrentIndex(2);
    EXPECT_EQ(c.txtA1->text(), "12,35");
    EXPECT_EQ(c.TxtTC1->text(), "15");
    c.txtTOre->setText(QStringLiteral("10"));
    c.txtProgettazione->setText(QStringLiteral("0,00"));
    const char* quote[] = {"20", "50", "10", "10", "10"};
    for (int i = 0; i < 5; ++i) {
        c.percentuali()[static_cast<size_t>(i)]->setText(QStringLiteral("0"));
        c.percentuali()[static_cast<size_t>(i)]->setText(QLatin1String(quote[i]));
    }
    EXPECT_TRUE(c.VerifCorso());
}

// Catches moves that skip the check, store a changed course with a question or not at all, store
// an unchanged one, or set the navigation buttons wrongly for the course reached.
TEST_F(CorsiTest, NavigationChecksStoresAndSetsTheButtons)
{
    for (const char* codice : {"0001", "0002", "0003"})
        corsoValido(QLatin1String(codice), 1, QStringLiteral("CORSO ") + QLatin1String(codice));
    const QString prima = istantanea();
    Corsi& c = apri();
    c.cmdNext_Click();
    EXPECT_EQ(c.lblCorso->text(), "0002");
    EXPECT_EQ(navigazione(c), "11111");
    c.cmdNext_Click();
    EXPECT_EQ(c.lblCorso->text(), "0003");
    EXPECT_EQ(navigazione(c), "11001");
    c.cmdPrevious_Click();
    EXPECT_EQ(navigazione(c), "11111");
    c.cmdPrevious_Click();
    EXPECT_EQ(c.lblCorso->text(), "0001");
    EXPECT_EQ(navigazione(c), "00111");
    c.cmdLast_Click();
    EXPECT_EQ(c.lblCorso->text(), "0003");
    c.cmdFirst_Click();
    EXPECT_EQ(istantanea(), prima);   // looking writes nothing

    c.txtDesQualif->setText(QStringLiteral("CAMBIATO"));
    c.MostraScheda(4);
    c.cmdNext_Click();   // stored without a question
    EXPECT_EQ(c.lblCorso->text(), "0002");
    EXPECT_EQ(c.SSTab1->currentIndex(), 0);
    EXPECT_EQ(valore(QStringLiteral("SELECT DesQualif FROM CorsiProp WHERE Corso = '0001'")).toString(), "CAMBIATO");
    EXPECT_EQ(rsQryCorsiCorrente(c), "0002");
    // The stored row holds what was stored: back on it the card shows it, and leaving it again
    // stores nothing.
    const QString salvato = istantanea();
    c.cmdPrevious_Click();
    EXPECT_EQ(c.txtDesQualif->text(), "CAMBIATO");
    c.cmdNext_Click();
    EXPECT_EQ(istantanea(), salvato);

    c.txtOreStage->setText(QStringLiteral("801"));
    c.txtOreFI->setText(QStringLiteral("199"));
    boxes->expect(QStringLiteral("Le ore di AUTO APPRENDIMENTO devono essere almeno 200."), Msg::Ok,
                  QStringLiteral("Verifica dati"));
    c.cmdNext_Click();
    EXPECT_EQ(c.lblCorso->text(), "0002");
    EXPECT_EQ(c.SSTab1->currentIndex(), 1);
    EXPECT_EQ(valore(QStringLiteral("SELECT OreStage FROM CorsiProp WHERE Corso = '0002'")).toInt(), 800);
}

// Catches the jump list not preselecting the shown course, a jump to the shown course doing a
// check, and the navigation state of the course reached by the jump.
TEST_F(CorsiTest, JumpThroughTheCourseList)
{
    for (const char* codice : {"0001", "0002", "0003"})
        corsoValido(QLatin1String(codice), 1, QStringLiteral("CORSO ") + QLatin1String(codice));
    Corsi& c = apri();
    ModalScript modals;
    modals.expect(QStringLiteral("EleCorsi"), [](QDialog& d) {
        auto& e = static_cast<EleCorsi&>(d);
        EXPECT_EQ(e.lstAllCorsi->count(), 3);
        EXPECT_EQ(e.lstAllCorsi->item(1)->text(), "0002 CORSO 0002");
        EXPECT_EQ(e.lstAllCorsi->currentRow(), 0);
        e.lstAllCorsi->setCurrentRow(1);
        e.cmdSele2->click();
        return d.result();
    });
    c.cmdVai_Click();
    EXPECT_EQ(c.lblCorso->text(), "0002");
    EXPECT_EQ(navigazione(c), "11111");
    modals.expect(QStringLiteral("EleCorsi"), [](QDialog& d) {
        auto& e = static_cast<EleCorsi&>(d);
        EXPECT_EQ(e.lstAllCorsi->currentRow(), 1);
        e.lstAllCorsi->setCurrentRow(2);
        e.cmdEsci2->click();
        return d.result();
    });
    c.txtOreFF->setText(QStringLiteral("1"));   // would fail the check, which a cancelled jump does not run
    c.cmdVai_Click();
    EXPECT_EQ(c.lblCorso->text(), "0002");
    c.txtOreFF->setText(QStringLiteral("300"));
    modals.expect(QStringLiteral("EleCorsi"), [](QDialog& d) {
        auto& e = static_cast<EleCorsi&>(d);
        e.lstAllCorsi->setCurrentRow(2);
        emit e.lstAllCorsi->doubleClicked(e.lstAllCorsi->currentIndex());
        return d.result();
    });
    c.cmdVai_Click();
    EXPECT_EQ(c.lblCorso->text(), "0003");
    EXPECT_EQ(navigazione(c), "11001");
}

// Catches a deletion that shows the wrong neighbour, leaves child rows, or leaves an empty site's
// card unlocked without its offer of a new course.
TEST_F(CorsiTest, DeleteShowsTheNeighbour)
{
    for (const char* codice : {"0001", "0002", "0003"}) {
        corsoValido(QLatin1String(codice));
        esegui(QStringLiteral("INSERT INTO CorsiSottoVociSpesa VALUES (5, 'A', 12, 1, ?, 'a', '1', 1)"), {QLatin1String(codice)});
    }
    esegui(QStringLiteral("UPDATE CorsiProp SET Delega = 'S', DelegaDescrizione = 'DOCENZA', DelegaMotivazioni = 'ESPERTI'"));
    Corsi& c = apri();
    c.cmdNext_Click();
    boxes->expect(QStringLiteral("Confermi cancellazione corso?"), Msg::No, QStringLiteral("Corsi proposti"));
    c.cmdElimina_Click();
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiProp")).toInt(), 3);
    boxes->expect(QStringLiteral("Confermi cancellazione corso?"), Msg::Yes);
    c.cmdElimina_Click();
    EXPECT_EQ(c.lblCorso->text(), "0003");
    EXPECT_EQ(navigazione(c), "11001");
    EXPECT_EQ(valore(QStringLiteral("SELECT group_concat(Corso) FROM CorsiSottoVociSpesa")).toString(), "0001,0003");
    boxes->expect(QStringLiteral("Confermi cancellazione corso?"), Msg::Yes);
    c.cmdElimina_Click();   // the last of several: the one before
    EXPECT_EQ(c.lblCorso->text(), "0001");
    EXPECT_EQ(navigazione(c), "00000");
    boxes->expect(QStringLiteral("Confermi cancellazione corso?"), Msg::Yes);
    boxes->expect(QStringLiteral(" Nessun corso \r\n Vuoi inserirne uno ? "), Msg::No, QStringLiteral("Corsi proposti"));
    c.cmdElimina_Click();
    EXPECT_TRUE(c.mNessunCorso);
    EXPECT_EQ(c.lblCorso->text(), " ---- ");
    EXPECT_EQ(barra(c), "10000");
    EXPECT_FALSE(c.cmbAsse->isEnabled());
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiSottoVociSpesa")).toInt(), 0);
    EXPECT_EQ(c.GrdSottoVociSpesa->rowCount(), 0);
}

// Catches a printed application whose card can still change, store or delete anything, or whose
// load asks more than its one notice.
TEST_F(CorsiTest, PrintedApplicationIsReadOnly)
{
    corsoValido(QStringLiteral("0001"));
    corsoValido(QStringLiteral("0002"));
    esegui(QStringLiteral("UPDATE CorsiProp SET Param71 = 1 WHERE Corso = '0002'"));   // differs from its split
    gDomandaStampata = true;
    const QString prima = istantanea();
    boxes->expect(QStringLiteral("Domanda già inviata alla Regione\r\nNon sarà possibile modificare i dati dei corsi"),
                  Msg::Ok, QStringLiteral("Corsi proposti"), Msg::Exclamation);
    Corsi& c = apri();
    EXPECT_EQ(barra(c), "00100");
    EXPECT_EQ(navigazione(c), "00111");
    EXPECT_FALSE(c.txtDesQualif->isEnabled());
    EXPECT_FALSE(c.cmbAsse->isEnabled());
    c.Form_Activate();
    c.cmdNext_Click();
    EXPECT_EQ(c.lblCorso->text(), "0002");
    c.SSTab1->setCurrentIndex(2);   // the cost defaults change nothing here
    EXPECT_EQ(c.txtA1->text(), "14,50");
    c.cmdFirst_Click();
    c.EliminaCorso();
    c.cmdEsci_Click();
    EXPECT_EQ(c.result(), QDialog::Accepted);
    EXPECT_EQ(istantanea(), prima);
}

// Catches the store of a course deleted at another workstation reporting success or ending the
// program instead of offering to keep the card as a new course.
TEST_F(CorsiTest, CourseDeletedElsewhere)
{
    corsoValido(QStringLiteral("0001"));
    corsoValido(QStringLiteral("0002"));
    Corsi& c = apri();
    esegui(QStringLiteral("DELETE FROM CorsiProp WHERE Corso = '0001'"));
    c.txtDesQualif->setText(QStringLiteral("SALVATO"));
    boxes->expect(QStringLiteral("Il corso 0001 è stato cancellato da un'altra postazione."), Msg::Yes,
                  QStringLiteral("Accesso concorrente"));
    c.cmdSalva_Click();
    EXPECT_EQ(c.lblCorso->text(), "0003");
    EXPECT_EQ(valore(QStringLiteral("SELECT DesQualif FROM CorsiProp WHERE Corso = '0003'")).toString(), "SALVATO");
    EXPECT_EQ(navigazione(c), "11001");

    esegui(QStringLiteral("DELETE FROM CorsiProp WHERE Corso = '0003'"));
    c.txtDesQualif->setText(QStringLiteral("PERSO"));
    boxes->expect(QStringLiteral("cancellato da un'altra postazione"), Msg::No, QStringLiteral("Accesso concorrente"));
    c.cmdFirst_Click();
    EXPECT_EQ(c.lblCorso->text(), "0002");
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiProp")).toInt(), 1);
}

// Two workstations on one course: the other one (a second process) stores first, then this card
// stores a new title. Catches a change lost without a word: the other workstation's change to
// other data of the course overwritten, one to the title overwritten or lost without the
// question, and a course stored again into an application that the other workstation deleted.
struct CasoCorso : OtherWorkstationCase {
    const char* corsi;    // the site's courses afterwards: code, title, pupils
    const char* mostrato; // the card's course and title afterwards, "" when the card closed
};

class CorsiDuePostazioni : public CorsiTest, public ::testing::WithParamInterface<CasoCorso> {};

TEST_P(CorsiDuePostazioni, NoChangeLostWithoutAWord)
{
    const CasoCorso& caso = GetParam();
    corsoValido(QStringLiteral("0001"));
    corsoValido(QStringLiteral("0002"));
    Corsi& c = apri();
    QSignalSpy chiusa(&c, &QDialog::finished);
    c.txtDesQualif->setText(QStringLiteral("MIO TITOLO"));
    ASSERT_TRUE(storeElsewhereFirst(gDatabase, caso, *boxes));
    c.cmdSalva_Click();
    EXPECT_EQ(valore(QStringLiteral("SELECT group_concat(Corso || ':' || DesQualif || ':' || NumAll, ';') FROM "
                                    "(SELECT * FROM CorsiProp ORDER BY Corso)"))
                  .toString(),
              caso.corsi);
    if (expectOpenWhenShown(chiusa, caso.mostrato)) {
        EXPECT_EQ(c.lblCorso->text() + QLatin1Char(':') + c.txtDesQualif->text() + QLatin1Char(':') + c.txtNumAll->text(),
                  caso.mostrato);
        EXPECT_TRUE(c.CorsoNonModificato());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casi, CorsiDuePostazioni,
    ::testing::Values(
        CasoCorso{{"OtherColumns",
                  {"UPDATE CorsiProp SET NumAll = 14, ParamC1 = 14 WHERE Corso = '0001'"},
                  {}},
                  "0001:MIO TITOLO:14;0002:CORSO:15",
                  "0001:MIO TITOLO:14"},
        CasoCorso{{"SameColumnKeepMine",
                  {"UPDATE CorsiProp SET DesQualif = 'ALTRO TITOLO' WHERE Corso = '0001'"},
                  {{kChangedElsewhere, Msg::Yes}}},
                  "0001:MIO TITOLO:15;0002:CORSO:15",
                  "0001:MIO TITOLO:15"},
        // The very title this card stores: no question, and the other's pupils stay.
        CasoCorso{{"SameValueBothWorkstations",
                  {"UPDATE CorsiProp SET DesQualif = 'MIO TITOLO', NumAll = 14, ParamC1 = 14 WHERE Corso = '0001'"},
                  {}},
                  "0001:MIO TITOLO:14;0002:CORSO:15",
                  "0001:MIO TITOLO:14"},
        CasoCorso{{"SameColumnTakeTheirs",
                  {"UPDATE CorsiProp SET DesQualif = 'ALTRO TITOLO', NumAll = 14 WHERE Corso = '0001'"},
                  {{kChangedElsewhere, Msg::No}}},
                  "0001:ALTRO TITOLO:14;0002:CORSO:15",
                  "0001:ALTRO TITOLO:14"},
        CasoCorso{{"RowDeleted",
                  {"DELETE FROM CorsiProp WHERE Corso = '0001'"},
                  {{"Salvare i dati della scheda come nuovo corso?", Msg::Yes}}},
                  "0002:CORSO:15;0003:MIO TITOLO:15",
                  "0003:MIO TITOLO:15"},
        CasoCorso{{"ApplicationDeleted",
                  {"DELETE FROM CorsiProp WHERE NumDoma = 5", "DELETE FROM CorsiSediInteressate WHERE NumDoma = 5",
                   "DELETE FROM Domande WHERE NumDoma = 5"},
                  {{"La domanda è stata cancellata da un'altra postazione.", Msg::Ok}}},
                  "",
                  ""},
        CasoCorso{{"SiteDeleted",
                  {"DELETE FROM CorsiProp WHERE NumDoma = 5 AND SedeInteressata = 1",
                   "DELETE FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1"},
                  {{"La sede è stata cancellata da un'altra postazione.", Msg::Ok}}},
                  "",
                  ""}),
    CaseName());

// Two workstations on one course's cost sheet: the other one (a second process) changes one input
// and stores the figures that follow from its inputs; the user types another input into this card
// and stores. The figures that each card works out (the split, the hour totals) are no change of
// the user's: only a figure typed at both, to different values, brings the question. Catches a
// question where the two changed different figures (whose "No" would drop this card's change), a
// real conflict stored without one, and a merged row whose figures were worked out from inputs it
// no longer holds (this card's split, or total duration, over the other workstation's hours,
// pupils or rates): printed and sent, it disagrees with itself. The stored row is the card's rule
// applied to the inputs it holds, with both changes (or the other's alone, after "No"), and the
// card shows exactly that row, every box of it, and stores it again without a box. A course whose
// row holds Null in a figure that this card leaves alone (an empty box, or one that only shows what
// the card proposes there when the cost sheet is opened) keeps the figure another workstation set
// meanwhile, without a question: catches such a box taken for the user's change.
struct CasoPreventivo : OtherWorkstationCase {
    std::vector<std::pair<const char*, const char*>> qui;   // the boxes the user types into here, and the texts
    const char* riga;                                       // the stored row afterwards (kColonnePreventivo)
    const char* totale;                                     // lblTot afterwards
    std::vector<const char*> prima = {};                    // the course as both workstations read it
};

const char* const kColonnePreventivo =
    "NumAll, TotOreIter, OreFF, OreStage, OreFI, ParamA1, ParamOre, ParamC1, ParamTA1, ParamTOre, ParamTC1, "
    "ParamProgettazione, Param70, Param71, Param72, Param73, Param74, Param70P, Param71P, Param72P, Param73P, Param74P";

// The card's boxes of those columns, and the stored row's values as the card shows them.
QString caselleMostrate(const Corsi& c)
{
    QStringList v{c.txtNumAll->text(), c.txtTotIter->text(), c.txtOreFF->text(), c.txtOreStage->text(),
                  c.txtOreFI->text(),  c.txtA1->text(),      c.txtnOre->text(),  c.TxtNumAllC->text(),
                  c.txtTA1->text(),    c.txtTOre->text(),    c.TxtTC1->text(),   c.txtProgettazione->text()};
    for (const QLineEdit* e : c.importi())
        v << e->text();
    for (const QLineEdit* e : c.percentuali())
        v << e->text();
    return v.join(QLatin1Char('|'));
}

QString rigaComeMostrata(const QString& corso)
{
    QSqlQuery q = DE().CorsiDB.exec(QStringLiteral("SELECT ") + QLatin1String(kColonnePreventivo)
                                        + QStringLiteral(" FROM CorsiProp WHERE Corso = ?"),
                                    {corso});
    if (!q.next())
        return QStringLiteral("<nessuna riga>");
    QStringList v;
    for (int i = 0; i < q.record().count(); ++i) {
        const QString nome = q.record().fieldName(i);
        const bool importo = nome == QLatin1String("ParamA1") || nome == QLatin1String("ParamTA1")
                             || nome == QLatin1String("ParamProgettazione")
                             || (nome.startsWith(QLatin1String("Param7")) && !nome.endsWith(QLatin1Char('P')));
        v << (importo ? Preventivo::TestoImporto(q.value(i)) : Numeri::TestoColonna(q.value(i)));
    }
    return v.join(QLatin1Char('|'));
}

class PreventivoDuePostazioni : public CorsiTest, public ::testing::WithParamInterface<CasoPreventivo> {};

TEST_P(PreventivoDuePostazioni, TheMergedRowIsWholeAndShown)
{
    const CasoPreventivo& caso = GetParam();
    corsoValido(QStringLiteral("0001"));
    corsoValido(QStringLiteral("0002"));
    for (const char* sql : caso.prima)
        esegui(QString::fromUtf8(sql));
    ASSERT_EQ(discordanze(QStringLiteral("0001")), QStringList()) << "both workstations read a whole course";
    Corsi& c = apriMostrata();
    ASSERT_EQ(c.lblCorso->text(), "0001");
    for (const auto& [nome, testo] : caso.qui)
        digitaNellaScheda(c, QLatin1String(nome), QString::fromUtf8(testo));
    ASSERT_TRUE(storeElsewhereFirst(gDatabase, caso, *boxes));
    ASSERT_EQ(discordanze(QStringLiteral("0001")), QStringList()) << "the other workstation stores a whole course";
    QTest::mouseClick(c.cmdSalva, Qt::LeftButton);
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(riga(QStringLiteral("SELECT ") + QLatin1String(kColonnePreventivo)
                   + QStringLiteral(" FROM CorsiProp WHERE Corso = '0001'")),
              QString::fromUtf8(caso.riga));
    EXPECT_EQ(discordanze(QStringLiteral("0001")), QStringList());
    ASSERT_EQ(c.lblCorso->text(), "0001");
    EXPECT_EQ(caselleMostrate(c), rigaComeMostrata(QStringLiteral("0001")));
    EXPECT_EQ(c.lblTot->text(), QString::fromUtf8(caso.totale));
    EXPECT_EQ(c.lblTotAnno->text(), QString::fromUtf8(caso.totale));
    EXPECT_EQ(differenzeDalMemorizzato(c), QString());
    EXPECT_TRUE(c.CorsoNonModificato());
    // The other course is untouched.
    EXPECT_EQ(discordanze(QStringLiteral("0002")), QStringList());
    // Stored again as it shows it: no box, nothing changed.
    const QString tutta = QStringLiteral("SELECT * FROM CorsiProp WHERE Corso = '0001'");
    const QString salvata = riga(tutta);
    QTest::mouseClick(c.cmdSalva, Qt::LeftButton);
    EXPECT_EQ(riga(tutta), salvata);
    EXPECT_TRUE(c.CorsoNonModificato());
    c.hide();
}

INSTANTIATE_TEST_SUITE_P(
    Casi, PreventivoDuePostazioni,
    ::testing::Values(
        CasoPreventivo{{"TrainingHoursElsewhereDesignHere",
                        {"UPDATE CorsiProp SET OreFF = 400, TotOreIter = 1400, ParamOre = 400, Param70 = 17880, "
                         "Param71 = 44700, Param72 = 8940, Param73 = 8940, Param74 = 8940 WHERE Corso = '0001'"},
                        {}},
                       {{"txtProgettazione", "2000"}},
                       "NumAll=15|TotOreIter=1400|OreFF=400|OreStage=800|OreFI=200|ParamA1=14.5|ParamOre=400|ParamC1=15|"
                       "ParamTA1=35|ParamTOre=10|ParamTC1=4|ParamProgettazione=2000|Param70=18080|Param71=45200|"
                       "Param72=9040|Param73=9040|Param74=9040|Param70P=20|Param71P=50|Param72P=10|Param73P=10|Param74P=10",
                       "90.400,00"},
        CasoPreventivo{{"PupilsElsewhereTrainingRateHere",
                        {"UPDATE CorsiProp SET NumAll = 18, ParamC1 = 18, Param70 = 16140, Param71 = 40350, Param72 = 8070, "
                         "Param73 = 8070, Param74 = 8070 WHERE Corso = '0001'"},
                        {}},
                       {{"txtA1", "14"}},
                       "NumAll=18|TotOreIter=1300|OreFF=300|OreStage=800|OreFI=200|ParamA1=14|ParamOre=300|ParamC1=18|"
                       "ParamTA1=35|ParamTOre=10|ParamTC1=4|ParamProgettazione=1000|Param70=15600|Param71=39000|"
                       "Param72=7800|Param73=7800|Param74=7800|Param70P=20|Param71P=50|Param72P=10|Param73P=10|Param74P=10",
                       "78.000,00"},
        CasoPreventivo{{"TrainingRateElsewhereTrainingHoursHere",
                        {"UPDATE CorsiProp SET ParamA1 = 12, Param70 = 11280, Param71 = 28200, Param72 = 5640, Param73 = 5640, "
                         "Param74 = 5640 WHERE Corso = '0001'"},
                        {}},
                       {{"txtOreFF", "400"}},
                       "NumAll=15|TotOreIter=1400|OreFF=400|OreStage=800|OreFI=200|ParamA1=12|ParamOre=400|ParamC1=15|"
                       "ParamTA1=35|ParamTOre=10|ParamTC1=4|ParamProgettazione=1000|Param70=14880|Param71=37200|"
                       "Param72=7440|Param73=7440|Param74=7440|Param70P=20|Param71P=50|Param72P=10|Param73P=10|Param74P=10",
                       "74.400,00"},
        CasoPreventivo{{"TutoringRateElsewherePupilsHere",
                        {"UPDATE CorsiProp SET ParamTA1 = 30, Param70 = 13490, Param71 = 33725, Param72 = 6745, Param73 = 6745, "
                         "Param74 = 6745 WHERE Corso = '0001'"},
                        {}},
                       {{"txtNumAll", "12"}},
                       "NumAll=12|TotOreIter=1300|OreFF=300|OreStage=800|OreFI=200|ParamA1=14.5|ParamOre=300|ParamC1=12|"
                       "ParamTA1=30|ParamTOre=10|ParamTC1=4|ParamProgettazione=1000|Param70=10880|Param71=27200|"
                       "Param72=5440|Param73=5440|Param74=5440|Param70P=20|Param71P=50|Param72P=10|Param73P=10|Param74P=10",
                       "54.400,00"},
        CasoPreventivo{{"TutoringHoursElsewhereDesignHere",
                        {"UPDATE CorsiProp SET ParamTOre = 20, Param70 = 13810, Param71 = 34525, Param72 = 6905, Param73 = 6905, "
                         "Param74 = 6905 WHERE Corso = '0001'"},
                        {}},
                       {{"txtProgettazione", "500"}},
                       "NumAll=15|TotOreIter=1300|OreFF=300|OreStage=800|OreFI=200|ParamA1=14.5|ParamOre=300|ParamC1=15|"
                       "ParamTA1=35|ParamTOre=20|ParamTC1=4|ParamProgettazione=500|Param70=13710|Param71=34275|"
                       "Param72=6855|Param73=6855|Param74=6855|Param70P=20|Param71P=50|Param72P=10|Param73P=10|Param74P=10",
                       "68.550,00"},
        CasoPreventivo{{"TutoringPupilsElsewhereTrainingRateHere",
                        {"UPDATE CorsiProp SET ParamTC1 = 2, Param70 = 13390, Param71 = 33475, Param72 = 6695, Param73 = 6695, "
                         "Param74 = 6695 WHERE Corso = '0001'"},
                        {}},
                       {{"txtA1", "14"}},
                       "NumAll=15|TotOreIter=1300|OreFF=300|OreStage=800|OreFI=200|ParamA1=14|ParamOre=300|ParamC1=15|"
                       "ParamTA1=35|ParamTOre=10|ParamTC1=2|ParamProgettazione=1000|Param70=12940|Param71=32350|"
                       "Param72=6470|Param73=6470|Param74=6470|Param70P=20|Param71P=50|Param72P=10|Param73P=10|Param74P=10",
                       "64.700,00"},
        CasoPreventivo{{"DesignElsewhereTutoringHoursHere",
                        {"UPDATE CorsiProp SET ParamProgettazione = 3000, Param70 = 13930, Param71 = 34825, Param72 = 6965, "
                         "Param73 = 6965, Param74 = 6965 WHERE Corso = '0001'"},
                        {}},
                       {{"txtTOre", "20"}},
                       "NumAll=15|TotOreIter=1300|OreFF=300|OreStage=800|OreFI=200|ParamA1=14.5|ParamOre=300|ParamC1=15|"
                       "ParamTA1=35|ParamTOre=20|ParamTC1=4|ParamProgettazione=3000|Param70=14210|Param71=35525|"
                       "Param72=7105|Param73=7105|Param74=7105|Param70P=20|Param71P=50|Param72P=10|Param73P=10|Param74P=10",
                       "71.050,00"},
        CasoPreventivo{{"PercentagesElsewhereDesignHere",
                        {"UPDATE CorsiProp SET Param70P = 15, Param71P = 55, Param70 = 10147.5, Param71 = 37207.5 WHERE Corso = '0001'"},
                        {}},
                       {{"txtProgettazione", "2000"}},
                       "NumAll=15|TotOreIter=1300|OreFF=300|OreStage=800|OreFI=200|ParamA1=14.5|ParamOre=300|ParamC1=15|"
                       "ParamTA1=35|ParamTOre=10|ParamTC1=4|ParamProgettazione=2000|Param70=10297.5|Param71=37757.5|"
                       "Param72=6865|Param73=6865|Param74=6865|Param70P=15|Param71P=55|Param72P=10|Param73P=10|Param74P=10",
                       "68.650,00"},
        // The total duration that each works out (1.400 there, 1.350 here) is no change of the
        // user's: no question, and the row holds 1.450.
        CasoPreventivo{{"StageHoursElsewhereOwnStudyHoursHere",
                        {"UPDATE CorsiProp SET OreStage = 900, TotOreIter = 1400 WHERE Corso = '0001'"},
                        {}},
                       {{"txtOreFI", "250"}},
                       "NumAll=15|TotOreIter=1450|OreFF=300|OreStage=900|OreFI=250|ParamA1=14.5|ParamOre=300|ParamC1=15|"
                       "ParamTA1=35|ParamTOre=10|ParamTC1=4|ParamProgettazione=1000|Param70=13530|Param71=33825|"
                       "Param72=6765|Param73=6765|Param74=6765|Param70P=20|Param71P=50|Param72P=10|Param73P=10|Param74P=10",
                       "67.650,00"},
        // The case that users met: design costs of 2.000,00 there, a tutoring rate of 30,50 here.
        // Together: 65.250,00 + 1.220,00 + 2.000,00 = 68.470,00.
        CasoPreventivo{{"DesignElsewhereTutoringRateHere",
                        {"UPDATE CorsiProp SET ParamProgettazione = 2000, Param70 = 13730, Param71 = 34325, "
                         "Param72 = 6865, Param73 = 6865, Param74 = 6865 WHERE Corso = '0001'"},
                        {}},
                       {{"txtTA1", "30,50"}},
                       "NumAll=15|TotOreIter=1300|OreFF=300|OreStage=800|OreFI=200|ParamA1=14.5|ParamOre=300|ParamC1=15|"
                       "ParamTA1=30.5|ParamTOre=10|ParamTC1=4|ParamProgettazione=2000|Param70=13694|Param71=34235|"
                       "Param72=6847|Param73=6847|Param74=6847|Param70P=20|Param71P=50|Param72P=10|Param73P=10|Param74P=10",
                       "68.470,00"},
        // A split of 15/50/10/10/15 there, a training rate of 14,00 here (65.400,00).
        CasoPreventivo{{"PercentagesElsewhereTrainingRateHere",
                        {"UPDATE CorsiProp SET Param70P = 15, Param74P = 15, Param70 = 10147.5, Param74 = 10147.5 "
                         "WHERE Corso = '0001'"},
                        {}},
                       {{"txtA1", "14"}},
                       "NumAll=15|TotOreIter=1300|OreFF=300|OreStage=800|OreFI=200|ParamA1=14|ParamOre=300|ParamC1=15|"
                       "ParamTA1=35|ParamTOre=10|ParamTC1=4|ParamProgettazione=1000|Param70=9810|Param71=32700|"
                       "Param72=6540|Param73=6540|Param74=9810|Param70P=15|Param71P=50|Param72P=10|Param73P=10|Param74P=15",
                       "65.400,00"},
        // The same two changes the other way round.
        CasoPreventivo{{"TrainingRateElsewherePercentagesHere",
                        {"UPDATE CorsiProp SET ParamA1 = 14, Param70 = 13080, Param71 = 32700, Param72 = 6540, "
                         "Param73 = 6540, Param74 = 6540 WHERE Corso = '0001'"},
                        {}},
                       {{"txt70P", "15"}, {"txt74P", "15"}},
                       "NumAll=15|TotOreIter=1300|OreFF=300|OreStage=800|OreFI=200|ParamA1=14|ParamOre=300|ParamC1=15|"
                       "ParamTA1=35|ParamTOre=10|ParamTC1=4|ParamProgettazione=1000|Param70=9810|Param71=32700|"
                       "Param72=6540|Param73=6540|Param74=9810|Param70P=15|Param71P=50|Param72P=10|Param73P=10|Param74P=15",
                       "65.400,00"},
        // This card alone, its figures typed as users type them: design costs with the keypad's
        // point, a tutoring rate with the decimal comma.
        CasoPreventivo{{"HereAlone", {}, {}},
                       {{"txtProgettazione", "1500.50"}, {"txtTA1", "30,00"}},
                       "NumAll=15|TotOreIter=1300|OreFF=300|OreStage=800|OreFI=200|ParamA1=14.5|ParamOre=300|ParamC1=15|"
                       "ParamTA1=30|ParamTOre=10|ParamTC1=4|ParamProgettazione=1500.5|Param70=13590.1|"
                       "Param71=33975.25|Param72=6795.05|Param73=6795.05|Param74=6795.05|Param70P=20|Param71P=50|"
                       "Param72P=10|Param73P=10|Param74P=10",
                       "67.950,50"},
        // No design costs as both read the course (the box empty, which the check lets pass): 2.000,00
        // there, a tutoring rate of 30,50 here.
        CasoPreventivo{{"DesignNullSetElsewhereTutoringRateHere",
                        {"UPDATE CorsiProp SET ParamProgettazione = 2000, Param70 = 13730, Param71 = 34325, "
                         "Param72 = 6865, Param73 = 6865, Param74 = 6865 WHERE Corso = '0001'"},
                        {}},
                       {{"txtTA1", "30,50"}},
                       "NumAll=15|TotOreIter=1300|OreFF=300|OreStage=800|OreFI=200|ParamA1=14.5|ParamOre=300|ParamC1=15|"
                       "ParamTA1=30.5|ParamTOre=10|ParamTC1=4|ParamProgettazione=2000|Param70=13694|Param71=34235|"
                       "Param72=6847|Param73=6847|Param74=6847|Param70P=20|Param71P=50|Param72P=10|Param73P=10|Param74P=10",
                       "68.470,00",
                       {"UPDATE CorsiProp SET ParamProgettazione = NULL, Param70 = 13330, Param71 = 33325, Param72 = 6665, "
                        "Param73 = 6665, Param74 = 6665 WHERE Corso = '0001'"}},
        // No training rate as both read the course: opening the cost sheet here proposes the
        // action's 14,50 in its empty box; 12,00 there. Design costs of 2.500,00 here.
        CasoPreventivo{{"TrainingRateNullSetElsewhereDesignHere",
                        {"UPDATE CorsiProp SET ParamA1 = 12, Param70 = 11280, Param71 = 28200, Param72 = 5640, "
                         "Param73 = 5640, Param74 = 5640 WHERE Corso = '0001'"},
                        {}},
                       {{"txtProgettazione", "2.500"}},
                       "NumAll=15|TotOreIter=1300|OreFF=300|OreStage=800|OreFI=200|ParamA1=12|ParamOre=300|ParamC1=15|"
                       "ParamTA1=35|ParamTOre=10|ParamTC1=4|ParamProgettazione=2500|Param70=11580|Param71=28950|"
                       "Param72=5790|Param73=5790|Param74=5790|Param70P=20|Param71P=50|Param72P=10|Param73P=10|Param74P=10",
                       "57.900,00",
                       {"UPDATE CorsiProp SET ParamA1 = NULL, Param70 = 480, Param71 = 1200, Param72 = 240, Param73 = 240, "
                        "Param74 = 240 WHERE Corso = '0001'"}},
        // No tutoring pupils as both read the course: the cost sheet proposes the action's 4 here;
        // 2 there. A training rate of 14,00 here.
        CasoPreventivo{{"TutoringPupilsNullSetElsewhereTrainingRateHere",
                        {"UPDATE CorsiProp SET ParamTC1 = 2, Param70 = 13390, Param71 = 33475, Param72 = 6695, "
                         "Param73 = 6695, Param74 = 6695 WHERE Corso = '0001'"},
                        {}},
                       {{"txtA1", "14"}},
                       "NumAll=15|TotOreIter=1300|OreFF=300|OreStage=800|OreFI=200|ParamA1=14|ParamOre=300|ParamC1=15|"
                       "ParamTA1=35|ParamTOre=10|ParamTC1=2|ParamProgettazione=1000|Param70=12940|Param71=32350|"
                       "Param72=6470|Param73=6470|Param74=6470|Param70P=20|Param71P=50|Param72P=10|Param73P=10|Param74P=10",
                       "64.700,00",
                       {"UPDATE CorsiProp SET ParamTC1 = NULL, Param70 = 13250, Param71 = 33125, Param72 = 6625, "
                        "Param73 = 6625, Param74 = 6625 WHERE Corso = '0001'"}},
        // The design costs at both: 2.000,00 there (with a tutoring rate of 30,00), 1.500,00 here.
        // "No" keeps the other workstation's course, as its box says.
        CasoPreventivo{{"DesignAtBothNoKeepsTheOthers",
                        {"UPDATE CorsiProp SET ParamProgettazione = 2000, ParamTA1 = 30, Param70 = 13690, "
                         "Param71 = 34225, Param72 = 6845, Param73 = 6845, Param74 = 6845 WHERE Corso = '0001'"},
                        {{"No: si ricaricano i dati salvati dall'altra postazione e le modifiche fatte qui vanno perse.",
                          Msg::No}}},
                       {{"txtProgettazione", "1500"}},
                       "NumAll=15|TotOreIter=1300|OreFF=300|OreStage=800|OreFI=200|ParamA1=14.5|ParamOre=300|ParamC1=15|"
                       "ParamTA1=30|ParamTOre=10|ParamTC1=4|ParamProgettazione=2000|Param70=13690|Param71=34225|"
                       "Param72=6845|Param73=6845|Param74=6845|Param70P=20|Param71P=50|Param72P=10|Param73P=10|Param74P=10",
                       "68.450,00"},
        // "Sì" stores this card's design costs beside the other's tutoring rate: 65.250,00 +
        // 1.200,00 + 1.500,00 = 67.950,00.
        CasoPreventivo{{"DesignAtBothYesKeepsTheOthersOtherChange",
                        {"UPDATE CorsiProp SET ParamProgettazione = 2000, ParamTA1 = 30, Param70 = 13690, "
                         "Param71 = 34225, Param72 = 6845, Param73 = 6845, Param74 = 6845 WHERE Corso = '0001'"},
                        {{"Sì: i dati modificati qui sostituiscono quelli dell'altra postazione; gli altri dati restano "
                          "come li ha salvati l'altra postazione.",
                          Msg::Yes}}},
                       {{"txtProgettazione", "1500"}},
                       "NumAll=15|TotOreIter=1300|OreFF=300|OreStage=800|OreFI=200|ParamA1=14.5|ParamOre=300|ParamC1=15|"
                       "ParamTA1=30|ParamTOre=10|ParamTC1=4|ParamProgettazione=1500|Param70=13590|Param71=33975|"
                       "Param72=6795|Param73=6795|Param74=6795|Param70P=20|Param71P=50|Param72P=10|Param73P=10|Param74P=10",
                       "67.950,00"}),
    CaseName());

// Two workstations on one course's classification: the other one stores another action with its
// recipients, or another sector with its compartment; this card chooses another item of the child
// list under the parent it read and keeps its values. Catches a row left with this card's child
// beside the other workstation's parent (recipients of another action, a compartment of another
// sector, start years of neither): a classification that no one chose.
struct CasoClassificazione : OtherWorkstationCase {
    const char* lista;     // the list this card changes
    const char* codice;    // to the item of this code
    const char* riga;      // the stored classification afterwards
};

class ClassificazioneDuePostazioni : public CorsiTest, public ::testing::WithParamInterface<CasoClassificazione> {};

TEST_P(ClassificazioneDuePostazioni, TheCardsChoiceIsStoredWhole)
{
    const CasoClassificazione& caso = GetParam();
    corsoValido(QStringLiteral("0001"));
    Corsi& c = apri();
    QComboBox* lista = c.findChild<QComboBox*>(QLatin1String(caso.lista));
    ASSERT_NE(lista, nullptr);
    scegli(lista, QLatin1String(caso.codice));
    ASSERT_TRUE(storeElsewhereFirst(gDatabase, caso, *boxes));
    c.cmdSalva_Click();
    const QString colonne = QStringLiteral("SELECT CodAsse, CodMisura, CodAzione, CodDest, CodSetto, AnnoInizioValSett, "
                                           "CodComp, AnnoInizioValComp FROM CorsiProp WHERE Corso = '0001'");
    EXPECT_EQ(riga(colonne), QString::fromUtf8(caso.riga));
    EXPECT_EQ(lista->currentText().section(QLatin1Char(' '), 0, 0), QLatin1String(caso.codice));
    EXPECT_TRUE(c.CorsoNonModificato());
}

INSTANTIATE_TEST_SUITE_P(
    Casi, ClassificazioneDuePostazioni,
    ::testing::Values(
        CasoClassificazione{{"CompartmentHereSectorElsewhere",
                             {"UPDATE CorsiProp SET CodSetto = 5, AnnoInizioValSett = '2009', CodComp = 12, "
                              "AnnoInizioValComp = '2010' WHERE Corso = '0001'"},
                             {{kChangedElsewhere, Msg::Yes}}},
                            "cmbCompa", "1",
                            "CodAsse=A|CodMisura=1|CodAzione=01|CodDest=3|CodSetto=1|AnnoInizioValSett=2007|CodComp=1|"
                            "AnnoInizioValComp=2007"},
        CasoClassificazione{{"RecipientsHereActionElsewhere",
                             {"UPDATE CorsiProp SET CodAzione = '02', CodDest = 12 WHERE Corso = '0001'"},
                             {{kChangedElsewhere, Msg::Yes}}},
                            "cmbDest", "1",
                            "CodAsse=A|CodMisura=1|CodAzione=01|CodDest=1|CodSetto=1|AnnoInizioValSett=2007|CodComp=2|"
                            "AnnoInizioValComp=2008"},
        // The other workstation keeps the recipients, which its action also admits: the two stores
        // share no column, and a store matched on its own columns alone landed silently beside it.
        CasoClassificazione{{"RecipientsHereActivityElsewhereKeepingThem",
                             {"UPDATE CorsiProp SET CodMisura = '2' WHERE Corso = '0001'"},
                             {{kChangedElsewhere, Msg::Yes}}},
                            "cmbDest", "1",
                            "CodAsse=A|CodMisura=1|CodAzione=01|CodDest=1|CodSetto=1|AnnoInizioValSett=2007|CodComp=2|"
                            "AnnoInizioValComp=2008"}),
    CaseName());

// Catches a site holding 9999 given a fifth-digit code, or a refused insert leaving the card as a
// stored course.
TEST_F(CorsiTest, NoCodeLeft)
{
    corsoValido(QStringLiteral("9999"));
    Corsi& c = apri();
    c.cmdInserisci_Click();
    compila(c);
    boxes->expect(QStringLiteral("La sede ha già un corso con il codice 9999"), Msg::Ok, QStringLiteral("Inserimento Corso"));
    c.cmdSalva_Click();
    EXPECT_TRUE(c.mNuovoCorso);
    EXPECT_EQ(c.lblCorso->text(), " ---- ");
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiProp")).toInt(), 1);
}

// Catches the exit closing over unsaved changes, Cancel losing them, and the delegation anomaly
// (sub-items of a course that delegates nothing) going unnoticed.
TEST_F(CorsiTest, ExitAsksAboutChangesAndLeftoverSubItems)
{
    corsoValido(QStringLiteral("0001"));
    esegui(QStringLiteral("UPDATE CorsiProp SET Delega = ''"));
    esegui(QStringLiteral("INSERT INTO CorsiSottoVociSpesa VALUES (5, 'A', 12, 1, '0001', 'a', '1', 0)"));
    Corsi& c = apri();
    c.txtDesQualif->setText(QStringLiteral("CAMBIATO"));
    boxes->expect(QStringLiteral("Sono stati modificati uno o più dati del corso\r\nSalvare le modifiche ?"), Msg::Cancel,
                  QStringLiteral("Corsi proposti"), Msg::Information + Msg::YesNoCancel);
    c.cmdEsci_Click();
    EXPECT_NE(c.result(), QDialog::Accepted);
    EXPECT_EQ(c.txtDesQualif->text(), "CAMBIATO");
    boxes->expect(QStringLiteral("Salvare le modifiche ?"), Msg::No);
    boxes->expect(QStringLiteral("Per il corso selezionato non sono previste attività delegate."), Msg::No,
                  QStringLiteral("Anomalia nella sezione Delega"));
    c.cmdEsci_Click();
    EXPECT_EQ(c.SSTab1->currentIndex(), 4);
    EXPECT_NE(c.result(), QDialog::Accepted);
    boxes->expect(QStringLiteral("Salvare le modifiche ?"), Msg::No);
    boxes->expect(QStringLiteral("Per il corso selezionato non sono previste attività delegate."), Msg::Yes);
    c.cmdEsci_Click();
    EXPECT_EQ(c.result(), QDialog::Accepted);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiSottoVociSpesa")).toInt(), 0);
    EXPECT_EQ(valore(QStringLiteral("SELECT DesQualif FROM CorsiProp")).toString(), "CORSO");
}

// Catches an occasional site's list offering a component the province count did not count or
// that another operator uses, a blank item with a single component, and a stored component not
// selected by its code.
TEST_F(CorsiTest, ResponsibleComponentOfAnOccasionalSite)
{
    // Another operator's component with the code of one of this application's sites uses the
    // occasional site too: it is not this operator's and must not be counted.
    esegui(QStringLiteral("INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, "
                          "Denominazione, CodComune, Indirizzo) VALUES (5, 3, 'A', 12, 'UL', 'SEDE TRE', '001001', 'VIA TRE')"));
    esegui(QStringLiteral("INSERT INTO CorsiSediOccUtil (GrupOpe, Operatore, Componente, SedeOcc) VALUES ('B', 30, 3, 1001)"));
    Corsi& c = apri(1001);
    // Component 2 lies in no province of the application's: only component 1 is counted.
    EXPECT_EQ(voci(c.cmbCompoResp), QStringList({"1   - OPERATORE UNO SEDE LEGALE - SL - VIA ROMA 1"}));
    boxes->expect(QStringLiteral("Nessun corso."), Msg::Yes);
    c.Form_Activate();
    EXPECT_EQ(c.cmbCompoResp->currentIndex(), 0);
    EXPECT_TRUE(c.cmbCompoResp->isEnabled());
    scheda.reset();

    esegui(QStringLiteral("UPDATE CorsiSediInteressate SET CodComune = '001002' WHERE SedeInteressata = 2"));
    corsoValido(QStringLiteral("0001"), 1001);
    Corsi& d = apri(1001);
    EXPECT_EQ(d.cmbCompoResp->count(), 3);
    EXPECT_EQ(d.cmbCompoResp->itemText(0), "");
    EXPECT_EQ(d.cmbCompoResp->currentText(), "2   - SEDE DUE - UL - VIA DUE");
    EXPECT_TRUE(d.cmbCompoResp->isEnabled());
    EXPECT_TRUE(d.CorsoNonModificato());
}

// Catches the amount boxes not formatting on leaving or not offering the plain figure on entering,
// the percentage and hours boxes not taking back their zero, and an amount box left holding no
// amount turned into "0,00" in silence instead of refused with its text kept.
TEST_F(CorsiTest, FocusRulesOfTheBoxes)
{
    corsoValido(QStringLiteral("0001"));
    Corsi& c = apri();
    c.show();
    c.activateWindow();
    c.MostraScheda(2);
    c.txtA1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(c.txtA1->text(), "14,50");
    c.txtA1->setText(QStringLiteral("1234,5"));
    c.txt70P->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(c.txtA1->text(), "1.234,50");
    c.txt70P->setText(QString());
    c.txtA1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(c.txt70P->text(), "0");
    EXPECT_EQ(c.txtA1->text(), "1234,50");
    c.txtA1->setText(QStringLiteral(","));
    boxes->expect(QStringLiteral("Il valore \",\" del campo \"Formazione c/o l'istituzione Formativa - Euro\" non è un "
                                 "importo."),
                  Msg::Ok, QStringLiteral("Campo Numerico"));
    c.txtProgettazione->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(c.txtA1->text(), ",");
    EXPECT_TRUE(c.txtA1->hasFocus());
    c.txtA1->clear();
    c.txtProgettazione->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(c.txtA1->text(), "0,00");
    c.hide();
}

} // namespace

namespace {

class EleCorsiTest : public AmbienteCorsi {};

// Catches the course list in another order than the codes', a missing shown course not falling
// back to the first line, an empty description losing the code's blank, and a confirmation on an
// empty list changing the caller's course.
TEST_F(EleCorsiTest, ListOrderSelectionAndEmptySite)
{
    corsoValido(QStringLiteral("0003"), 1, QStringLiteral("TERZO"));
    corsoValido(QStringLiteral("0001"), 1, QString());
    corsoValido(QStringLiteral("0002"), 2, QStringLiteral("ALTRA SEDE"));
    gFiltroSede = platform::Filter::eq(QStringLiteral("NumDoma"), 5);
    gFiltroSede.andEq(QStringLiteral("SedeInteressata"), 1);
    gCorso = QStringLiteral("0009");
    {
        EleCorsi e(nullptr);
        ASSERT_EQ(e.lstAllCorsi->count(), 2);
        EXPECT_EQ(e.lstAllCorsi->item(0)->text(), "0001 ");
        EXPECT_EQ(e.lstAllCorsi->item(1)->text(), "0003 TERZO");
        EXPECT_EQ(e.lstAllCorsi->currentRow(), 0);
        gCorsoScelto = QStringLiteral("0003");
        e.cmdSele2_Click();
        EXPECT_EQ(gCorsoScelto, "0001");
    }
    gFiltroSede = platform::Filter::eq(QStringLiteral("NumDoma"), 5);
    gFiltroSede.andEq(QStringLiteral("SedeInteressata"), 7);
    EleCorsi vuota(nullptr);
    gCorsoScelto = QStringLiteral("0003");
    vuota.cmdSele2_Click();
    EXPECT_EQ(gCorsoScelto, "0003");
    EXPECT_EQ(vuota.result(), QDialog::Accepted);
}

} // namespace
