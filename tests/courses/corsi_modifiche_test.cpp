// The course card's one notion of a change, on the exit and move paths and in its store: stored
// rows that the card cannot show exactly as stored, columns that another workstation changed that
// the user did not, and the read-only card of an application printed in final form.

#include "courses/AmbienteCorsi.h"

#include "core/CalcoloPreventivo.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "courses/RigaCorso.h"
#include "platform/MessageBox.h"
#include "platform/RowUpdate.h"
#include "support/OtherWorkstation.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>

#include <utility>
#include <vector>

namespace Msg = platform::Msg;

namespace {

// A course row as a person or another program may have written it: valid for the card's load,
// yet not in the form in which the card shows it back.
struct FormaRiga {
    const char* nome;
    const char* imposta;   // the SET list applied to course 0001
    bool valida;           // the course still passes the check (it can be left in a draft too)
};

const FormaRiga kForme[] = {
    {"split amounts that differ from the split of the percentages", "Param71 = 1", true},
    {"an amount with more decimals than the cent", "Param70 = 13530.006", true},
    {"total hours that are not the sum of the hours", "TotOreIter = 1000", true},
    {"axis code in lower case", "CodAsse = 'a'", true},
    {"action code with a trailing blank", "CodAzione = '01 '", true},
    {"delegation text with CR LF line ends", "DelegaDescrizione = 'PRIMA' || char(13, 10) || 'SECONDA'", true},
    {"partner choice in lower case", "Partner = 's'", false},
    {"delegation choice that is neither S nor N", "Delega = 'X'", false},
};

class CorsiModificheTest : public AmbienteCorsi {
protected:
    void guardaELascia(const FormaRiga& forma, bool stampata, bool muovi);
    static void corsoConNull();
};

// The columns of the card's mapping that its check wants filled (the classification, the partner
// and delegation choices, the cost sheet's inputs, which it holds against the action's ceilings) or
// that the card does not open without (Preventivo::ColonneSoloConValore): a course holding Null in
// one of them is never stored unless the user fills it.
QStringList colonneNecessarie()
{
    return Preventivo::ColonneSoloConValore() + Preventivo::ColonneIngressi()
           + QStringList{QStringLiteral("CodAsse"), QStringLiteral("CodMisura"), QStringLiteral("CodAzione"),
                         QStringLiteral("CodDest"), QStringLiteral("CodScol"),   QStringLiteral("CodSetto"),
                         QStringLiteral("CodComp"), QStringLiteral("CodOra"),    QStringLiteral("CodCert"),
                         QStringLiteral("Partner"), QStringLiteral("Delega")};
}

// Course 0001 (with 0002 beside it) holding Null in every other column of the card's mapping that
// may hold one, and a total duration that its hours do not give: what an older program or another
// tool may have left, which the card opens and its check accepts.
void CorsiModificheTest::corsoConNull()
{
    corsoValido(QStringLiteral("0001"));
    corsoValido(QStringLiteral("0002"));
    QStringList nullabili;
    QSqlQuery q = DE().CorsiDB.exec(QStringLiteral("SELECT name FROM pragma_table_info('CorsiProp') WHERE \"notnull\" = 0"));
    while (q.next())
        nullabili << q.value(0).toString();
    QStringList imposta{QStringLiteral("TotOreIter = 1000")};
    for (const auto& [colonna, valore] : RigaCorso::ValoriDaScheda(schedaCorsoValida())) {
        if (nullabili.contains(colonna, Qt::CaseInsensitive) && !colonneNecessarie().contains(colonna, Qt::CaseInsensitive))
            imposta << colonna + QStringLiteral(" = NULL");
    }
    esegui(QStringLiteral("UPDATE CorsiProp SET ") + imposta.join(QStringLiteral(", ")) + QStringLiteral(" WHERE Corso = '0001'"));
}

// Shows course 0001 after shaping its row, then leaves it through the exit, or through a move to
// course 0002 before the exit; no box but the expected ones may come and nothing may be written.
void CorsiModificheTest::guardaELascia(const FormaRiga& forma, bool stampata, bool muovi)
{
    esegui(QStringLiteral("DELETE FROM CorsiProp"));
    corsoValido(QStringLiteral("0001"));
    corsoValido(QStringLiteral("0002"));
    esegui(QStringLiteral("UPDATE CorsiProp SET ") + QLatin1String(forma.imposta) + QStringLiteral(" WHERE Corso = '0001'"));
    gDomandaStampata = stampata;
    const QString prima = istantanea();
    if (stampata)
        boxes->expect(QStringLiteral("Domanda già inviata alla Regione\r\nNon sarà possibile modificare i dati dei corsi"),
                      Msg::Ok, QStringLiteral("Corsi proposti"), Msg::Exclamation);
    Corsi& c = apri();
    ASSERT_EQ(c.lblCorso->text(), "0001");
    EXPECT_TRUE(c.CorsoNonModificato());
    if (muovi) {
        c.cmdNext_Click();
        EXPECT_EQ(c.lblCorso->text(), "0002");
    }
    c.cmdEsci_Click();
    EXPECT_EQ(c.result(), QDialog::Accepted);
    EXPECT_EQ(istantanea().toStdString(), prima.toStdString());
    scheda.reset();
}

// Catches the read-only card of a printed application asking "Salvare le modifiche ?" on its exit,
// or storing silently on a move, because a stored row is not in the form in which the card shows it.
TEST_F(CorsiModificheTest, PrintedApplicationNeverAsksWhateverTheStoredForm)
{
    for (const FormaRiga& forma : kForme) {
        for (const bool muovi : {false, true}) {
            SCOPED_TRACE(std::string(forma.nome) + (muovi ? ", left by a move" : ", left by the exit"));
            guardaELascia(forma, true, muovi);
        }
    }
}

// Catches an untouched course of a draft application counted as changed (the exit's question, a
// silent store on a move) because its row is not in the form in which the card shows it.
TEST_F(CorsiModificheTest, UntouchedCourseOfADraftNeverAsksWhateverTheStoredForm)
{
    for (const FormaRiga& forma : kForme) {
        if (!forma.valida)
            continue;
        for (const bool muovi : {false, true}) {
            SCOPED_TRACE(std::string(forma.nome) + (muovi ? ", left by a move" : ", left by the exit"));
            guardaELascia(forma, false, muovi);
        }
    }
}

// Catches the read-only card of a printed application asking or storing once a box differs from
// what it showed (a handler set it), and a store reaching a printed application.
TEST_F(CorsiModificheTest, ReadOnlyCardNeverAsksNorStores)
{
    corsoValido(QStringLiteral("0001"));
    corsoValido(QStringLiteral("0002"));
    gDomandaStampata = true;
    const QString prima = istantanea();
    boxes->expect(QStringLiteral("Domanda già inviata alla Regione"), Msg::Ok, QStringLiteral("Corsi proposti"));
    Corsi& c = apri();
    c.txtDesQualif->setText(QStringLiteral("CAMBIATO"));
    EXPECT_TRUE(c.CorsoNonModificato());
    EXPECT_FALSE(c.AggQuery());
    c.cmdNext_Click();
    EXPECT_EQ(c.lblCorso->text(), "0002");
    c.txtDesQualif->setText(QStringLiteral("CAMBIATO"));
    c.cmdEsci_Click();
    EXPECT_EQ(c.result(), QDialog::Accepted);
    EXPECT_EQ(istantanea().toStdString(), prima.toStdString());
}

// Catches the reference of the change test hiding a real change of a course whose row the card
// cannot show exactly: the edit must still be stored on a move.
TEST_F(CorsiModificheTest, EditOfAShapedRowIsStillStoredOnAMove)
{
    corsoValido(QStringLiteral("0001"));
    corsoValido(QStringLiteral("0002"));
    esegui(QStringLiteral("UPDATE CorsiProp SET CodAsse = 'a', Param71 = 1 WHERE Corso = '0001'"));
    Corsi& c = apri();
    c.txtDesQualif->setText(QStringLiteral("CAMBIATO"));
    EXPECT_FALSE(c.CorsoNonModificato());
    c.cmdNext_Click();
    EXPECT_EQ(c.lblCorso->text(), "0002");
    EXPECT_EQ(valore(QStringLiteral("SELECT DesQualif FROM CorsiProp WHERE Corso = '0001'")).toString(), "CAMBIATO");
    EXPECT_TRUE(c.CorsoNonModificato());
}

// Every column that the card shows as another value than the row holds (a figure worked out from
// the inputs, a total that the hours give): taken from the card's own mapping on such a row, so
// that a box added later is covered. The user changes the title; another workstation stores that
// column after the card read the row. Catches the
// question for a column the user never changed, and the card's shown value written over the other
// workstation's: no question, the title stored, the other workstation's value kept (a figure is
// worked out again from the inputs the row holds, so that the row agrees with itself), and the
// card shows the row as stored.
TEST_F(CorsiModificheTest, ColumnsTheUserDidNotChangeNeverAskAndKeepTheOtherWorkstations)
{
    corsoConNull();
    const platform::Database::ObjectInfo info = DE().CorsiDB.describe(QStringLiteral("CorsiProp"));
    QStringList mostrateAltrimenti;
    {
        Corsi& c = apri();
        ASSERT_EQ(c.lblCorso->text(), "0001");
        QSqlQuery q = DE().CorsiDB.exec(QStringLiteral("SELECT * FROM CorsiProp WHERE Corso = '0001'"));
        ASSERT_TRUE(q.next());
        for (const auto& [colonna, mostrato] : c.valori()) {
            const qsizetype n = info.columns.indexOf(colonna);
            ASSERT_GE(n, 0) << colonna.toStdString();
            if (!platform::sameStoredValue(info.types[n], q.value(colonna), mostrato))
                mostrateAltrimenti << colonna;
        }
        scheda.reset();
    }
    // The case is about them: the row holds a stale total.
    ASSERT_TRUE(mostrateAltrimenti.contains(QStringLiteral("TotOreIter"))) << mostrateAltrimenti.join(QLatin1Char(' ')).toStdString();

    for (const QString& colonna : mostrateAltrimenti) {
        SCOPED_TRACE(colonna.toStdString());
        esegui(QStringLiteral("DELETE FROM CorsiProp"));
        corsoConNull();
        Corsi& c = apri();
        ASSERT_TRUE(c.CorsoNonModificato());
        c.txtDesQualif->setText(QStringLiteral("MIO TITOLO"));
        const bool derivata = Preventivo::ColonneDerivate().contains(colonna);
        const bool testo = info.types[info.columns.indexOf(colonna)].contains(QStringLiteral("TEXT"), Qt::CaseInsensitive);
        const QString altrove = testo ? QStringLiteral("'ALTRO'") : QStringLiteral("1");
        ASSERT_TRUE(otherWorkstation(gDatabase, {QStringLiteral("UPDATE CorsiProp SET ") + colonna + QStringLiteral(" = ")
                                                 + altrove + QStringLiteral(" WHERE Corso = '0001'")}));
        c.cmdSalva_Click();
        EXPECT_EQ(boxes->pending(), 0);
        EXPECT_EQ(valore(QStringLiteral("SELECT DesQualif FROM CorsiProp WHERE Corso = '0001'")).toString(), "MIO TITOLO");
        const QVariant ora = valore(QStringLiteral("SELECT ") + colonna + QStringLiteral(" FROM CorsiProp WHERE Corso = '0001'"));
        if (derivata) {
            QSqlQuery q = DE().CorsiDB.exec(QStringLiteral("SELECT * FROM CorsiProp WHERE Corso = '0001'"));
            ASSERT_TRUE(q.next());
            const Preventivo::RigaMemorizzata riga = Preventivo::RigaDi(q);
            EXPECT_TRUE(Preventivo::Discordanze(Preventivo::Calcola(Preventivo::IngressiMemorizzati(riga)), riga).isEmpty());
        } else {
            EXPECT_EQ(ora.toString(), testo ? QStringLiteral("ALTRO") : QStringLiteral("1"));
        }
        EXPECT_EQ(c.txtDesQualif->text(), "MIO TITOLO");
        EXPECT_TRUE(c.CorsoNonModificato());
        scheda.reset();
    }
}

// The same title typed at both workstations, and the pupils here. Catches the question for a
// column that the other workstation stored with the very value this card stores (only a third
// value is a conflict), and the pupils then left unstored.
TEST_F(CorsiModificheTest, SameValueTypedAtBothWorkstations)
{
    corsoValido(QStringLiteral("0001"));
    Corsi& c = apri();
    c.txtDesQualif->setText(QStringLiteral("MIO TITOLO"));
    c.txtNumAll->setText(QStringLiteral("12"));
    ASSERT_TRUE(otherWorkstation(gDatabase, {QStringLiteral("UPDATE CorsiProp SET DesQualif = 'MIO TITOLO'")}));
    c.cmdSalva_Click();
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(riga(QStringLiteral("SELECT DesQualif, NumAll FROM CorsiProp")), "DesQualif=MIO TITOLO|NumAll=12");
    EXPECT_TRUE(c.CorsoNonModificato());
}

// A course whose partner and delegation choices are Null (the card shows neither option chosen),
// stored unchanged: the card's store writes the empty text it shows, as chosen; where another
// workstation chose an option after the read, its choice stays and nothing is asked. Catches the
// Null kept (the empty text is the card's value) and the question, or the empty text written over
// the other workstation's choice.
TEST_F(CorsiModificheTest, EmptyChoicesOverNullStoredAsShownOtherWorkstationsKept)
{
    struct Caso {
        const char* nome;
        const char* altrove;   // what another workstation stores after the read; none
        const char* riga;      // the choices afterwards, with their types
    };
    const Caso casi[] = {
        {"alone", nullptr, "Partner=|t1=text|Delega=|t2=text"},
        {"other workstation chose", "UPDATE CorsiProp SET Partner = 'N'", "Partner=N|t1=text|Delega=|t2=text"},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        esegui(QStringLiteral("DELETE FROM CorsiProp"));
        corsoValido(QStringLiteral("0001"));
        esegui(QStringLiteral("UPDATE CorsiProp SET Partner = NULL, Delega = NULL"));
        Corsi& c = apri();
        ASSERT_TRUE(c.CorsoNonModificato());
        if (caso.altrove) {
            ASSERT_TRUE(otherWorkstation(gDatabase, {QString::fromUtf8(caso.altrove)}));
        }
        c.cmdSalva_Click();
        EXPECT_EQ(boxes->pending(), 0);
        EXPECT_EQ(riga(QStringLiteral("SELECT Partner, typeof(Partner) AS t1, Delega, typeof(Delega) AS t2 FROM CorsiProp")),
                  QString::fromUtf8(caso.riga));
        EXPECT_TRUE(c.CorsoNonModificato());
        scheda.reset();
    }
}

// The start years of sector and compartment are no value the card shows: its store works them out
// for the codes it stores. Another workstation changed them, or the codes with stale years, or the
// reference table holds one as Null; the user changes the title. Catches a year kept that does not
// follow the stored codes (or the card's codes written with the other workstation's), a question
// about the years, and a Null year stored otherwise than as "" or left untold.
TEST_F(CorsiModificheTest, StartYearsFollowTheStoredCodes)
{
    struct Caso {
        const char* nome;
        const char* altrove;       // what another workstation stores after the read; none
        const char* riferimento;   // a change to the reference tables; none
        const char* avviso;        // the box after the store; none
        const char* riga;
    };
    const Caso casi[] = {
        {"years changed elsewhere", "UPDATE CorsiProp SET AnnoInizioValSett = 'ALTRO', AnnoInizioValComp = NULL", nullptr,
         nullptr, "DesQualif=MIO TITOLO|CodSetto=1|AnnoInizioValSett=2007|CodComp=2|AnnoInizioValComp=2008"},
        {"codes changed elsewhere, years stale", "UPDATE CorsiProp SET CodSetto = 5, CodComp = 12", nullptr, nullptr,
         "DesQualif=MIO TITOLO|CodSetto=5|AnnoInizioValSett=2009|CodComp=12|AnnoInizioValComp=2010"},
        {"reference year changed", nullptr, "UPDATE Settore SET AnnoInizioValSett = '2011' WHERE CodSetto = 1", nullptr,
         "DesQualif=MIO TITOLO|CodSetto=1|AnnoInizioValSett=2011|CodComp=2|AnnoInizioValComp=2008"},
        {"reference year Null", nullptr, "UPDATE Comparto SET AnnoInizioValComp = NULL WHERE CodSetto = 1 AND CodComp = 2",
         "Errore in Form.Corsi: RecuperaAnnoComparto :94 - Utilizzo non valido di Null",
         "DesQualif=MIO TITOLO|CodSetto=1|AnnoInizioValSett=2007|CodComp=2|AnnoInizioValComp="},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        esegui(QStringLiteral("DELETE FROM CorsiProp"));
        corsoValido(QStringLiteral("0001"));
        if (caso.riferimento)
            esegui(QString::fromUtf8(caso.riferimento));
        Corsi& c = apri();
        ASSERT_TRUE(c.CorsoNonModificato());
        c.txtDesQualif->setText(QStringLiteral("MIO TITOLO"));
        if (caso.altrove) {
            ASSERT_TRUE(otherWorkstation(gDatabase, {QString::fromUtf8(caso.altrove)}));
        }
        if (caso.avviso)
            boxes->expect(QString::fromUtf8(caso.avviso), Msg::Ok, QStringLiteral("ERRORE"), Msg::Critical);
        c.cmdSalva_Click();
        EXPECT_EQ(boxes->pending(), 0);
        EXPECT_EQ(riga(QStringLiteral("SELECT DesQualif, CodSetto, AnnoInizioValSett, CodComp, AnnoInizioValComp FROM CorsiProp")),
                  QString::fromUtf8(caso.riga));
        EXPECT_TRUE(c.CorsoNonModificato());
        scheda.reset();
        esegui(QStringLiteral("UPDATE Settore SET AnnoInizioValSett = '2007' WHERE CodSetto = 1"));
        esegui(QStringLiteral("UPDATE Comparto SET AnnoInizioValComp = '2008' WHERE CodSetto = 1 AND CodComp = 2"));
    }
}

// A stored course whose row holds Null in a unit cost or in the pupils of a row of the cost sheet
// (the card shows the box empty); the user opens the cost sheet, where the card proposes the
// action's ceiling in that box, and leaves it alone. Catches the proposal taken for the user's
// change: Esci asking "Salvare le modifiche ?" about a box the user never touched, and the
// proposal stored by leaving the card. A Salva stores what the card shows, the proposal with it.
TEST_F(CorsiModificheTest, ACeilingProposedInAnEmptyBoxIsNoChangeOfTheUsers)
{
    struct Caso {
        const char* colonna;
        const char* casella;
        const char* proposta;   // what the box shows once the cost sheet is opened
        const char* salvato;    // the column after a Salva
    };
    const Caso casi[] = {
        {"ParamA1", "txtA1", "14,50", "14.5"},
        {"ParamTA1", "txtTA1", "35,00", "35"},
        {"ParamC1", "TxtNumAllC", "15", "15"},
        {"ParamTC1", "TxtTC1", "4", "4"},
    };
    for (const Caso& caso : casi) {
        for (const bool salva : {false, true}) {
            SCOPED_TRACE(std::string(caso.colonna) + (salva ? ", Salva" : ", Esci"));
            esegui(QStringLiteral("DELETE FROM CorsiProp"));
            corsoValido(QStringLiteral("0001"));
            esegui(QStringLiteral("UPDATE CorsiProp SET %1 = NULL").arg(QLatin1String(caso.colonna)));
            const QString prima = istantanea();
            Corsi& c = apriMostrata();
            auto* casella = c.findChild<QLineEdit*>(QLatin1String(caso.casella));
            ASSERT_NE(casella, nullptr);
            ASSERT_EQ(casella->text(), QString());
            QTabBar* barra = c.SSTab1->tabBar();
            QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(2).center());
            ASSERT_EQ(c.SSTab1->currentIndex(), 2);
            EXPECT_EQ(casella->text(), QLatin1String(caso.proposta));
            EXPECT_TRUE(c.CorsoNonModificato());
            QSignalSpy chiusa(&c, &QDialog::finished);
            if (salva) {
                QTest::mouseClick(c.cmdSalva, Qt::LeftButton);
                EXPECT_EQ(valore(QStringLiteral("SELECT %1 FROM CorsiProp").arg(QLatin1String(caso.colonna))).toString(),
                          QLatin1String(caso.salvato));
                EXPECT_EQ(differenzeDalMemorizzato(c), QString());
                EXPECT_EQ(chiusa.count(), 0);
            } else {
                QTest::mouseClick(c.cmdEsci, Qt::LeftButton);
                EXPECT_EQ(chiusa.count(), 1);
                EXPECT_EQ(istantanea().toStdString(), prima.toStdString());
            }
            EXPECT_EQ(boxes->pending(), 0);
            scheda.reset();
        }
    }
}

// Every column of the course's row after a Salva at one workstation, the card's figures typed as
// users type them: what the original store writes, each column by its rule from what the card
// shows (the total duration, the training row's hours and the split as the card works them out,
// the pupils of both rows following the expected pupils, the codes as their items give them, the
// start years looked up for the sector and compartment stored), the key and the Guid of a stored
// course kept, and the columns that no window writes left as they were (a new course: their
// defaults). Catches a column the store leaves as read where the original writes it (a figure
// worked out before, a stale year, a code as another program stored it), one written otherwise,
// and a column the card does not write touched.
struct CasoRigaIntera {
    const char* nome;
    std::vector<const char*> prima;                        // course 0001 as the card reads it
    bool nuovo;                                            // a new course, typed on the empty card
    std::vector<std::pair<const char*, const char*>> qui;  // the boxes typed, in order, and the texts
    const char* corso;                                     // the course stored
    const char* riga;                                      // its row afterwards, every column (Guid: "<guid>")
};
void PrintTo(const CasoRigaIntera& c, std::ostream* os) { *os << c.nome; }

class RigaInteraDopoIlSalva : public CorsiModificheTest, public ::testing::WithParamInterface<CasoRigaIntera> {};

TEST_P(RigaInteraDopoIlSalva, EveryColumnAsTheStoreWritesIt)
{
    const CasoRigaIntera& caso = GetParam();
    corsoValido(QStringLiteral("0001"));
    for (const char* sql : caso.prima)
        esegui(QString::fromUtf8(sql));
    Corsi& c = apriMostrata();
    if (caso.nuovo) {
        QTest::mouseClick(c.cmdInserisci, Qt::LeftButton);
        ASSERT_TRUE(c.mNuovoCorso);
        classifica(c);
        c.OptPartner[1]->click();
        c.OptDelega[1]->click();
        boxes->expect(QStringLiteral("Prime verifiche effettuate (record inserito)."), Msg::Ok,
                      QStringLiteral("Inserimento Corso"));
    }
    for (const auto& [nome, testo] : caso.qui)
        digitaNellaScheda(c, QLatin1String(nome), QString::fromUtf8(testo));
    QTest::mouseClick(c.cmdSalva, Qt::LeftButton);
    EXPECT_EQ(boxes->pending(), 0);
    ASSERT_EQ(c.lblCorso->text(), QLatin1String(caso.corso));
    QString salvata = riga(QStringLiteral("SELECT * FROM CorsiProp WHERE Corso = ?"), {QLatin1String(caso.corso)});
    if (caso.nuovo) {
        const QString guid = salvata.section(QLatin1Char('|'), 0, 0).section(QLatin1Char('='), 1);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(guid).hasMatch()) << guid.toStdString();
        salvata = con(salvata, {{QStringLiteral("Guid"), QStringLiteral("<guid>")}});
    }
    EXPECT_EQ(salvata, QString::fromUtf8(caso.riga));
    EXPECT_EQ(differenzeDalMemorizzato(c), QString());
    EXPECT_TRUE(c.CorsoNonModificato());
}

INSTANTIATE_TEST_SUITE_P(
    Casi, RigaInteraDopoIlSalva,
    ::testing::Values(
        // A course as another program left it: a total duration and a split its inputs do not
        // give, an axis code in lower case, stale start years, columns of the export. The user
        // types the expected pupils (which both rows' pupils follow), the own-study hours, a
        // training rate with the keypad's point, design costs with the decimal comma and a split
        // of 40 % and 60 %.
        CasoRigaIntera{"StoredCourseShapedElsewhere",
                       {"UPDATE CorsiProp SET TotOreIter = 1000, Param71 = 1, CodAsse = 'a', AnnoInizioValSett = 'X', "
                        "AnnoInizioValComp = NULL, CodQualif = 'Q1', DurataTotIter = 99, ATI = 1, DesInd1 = 'D' "
                        "WHERE Corso = '0001'"},
                       false,
                       {{"txtNumAll", "12"},
                        {"txtOreFI", "250"},
                        {"txtA1", "14.25"},
                        {"txtProgettazione", "1.000,75"},
                        {"txt70P", "40"},
                        {"txt71P", "60"},
                        {"txt72P", "0"},
                        {"txt73P", "0"},
                        {"txt74P", "0"}},
                       "0001",
                       "Guid=G|GrupOpe=A|Operatore=12|SedeInteressata=1|Corso=0001|NumDoma=5|CompoResp=<null>|"
                       "DesQualif=CORSO|CodAsse=A|CodMisura=1|CodAzione=01|CodDest=3|CodScol=3|CodSetto=1|"
                       "AnnoInizioValSett=2007|CodComp=2|AnnoInizioValComp=2008|CodOra=1|CodCert=2|NumAll=12|"
                       "TotOreIter=1350|OreFF=300|OreStage=800|OreFI=250|ParamA1=14.25|ParamC1=12|ParamOre=300|"
                       "ParamTA1=35|ParamTC1=4|ParamTOre=10|ParamProgettazione=1000.75|Param70=21480.3|"
                       "Param71=32220.45|Param72=0|Param73=0|Param74=0|Param70P=40|Param71P=60|Param72P=0|Param73P=0|"
                       "Param74P=0|Partner=N|Delega=N|DelegaDescrizione=|DelegaMotivazioni=|Delega1=0|Delega2=0|"
                       "CodQualif=Q1|DurataTotIter=99|ATI=1|CodDest2=<null>|DesInd1=D|CodInd1=<null>|DesInd2=<null>|"
                       "CodInd2=<null>|DesInd3=<null>|CodInd3=<null>|DesInd4=<null>|CodInd4=<null>|DesInd5=<null>|"
                       "CodInd5=<null>|DesInd6=<null>|CodInd6=<null>"},
        // A new course typed on the empty card: the cost sheet proposes the action's unit costs
        // and pupils, and its design costs start at 0,00; the user types over them.
        CasoRigaIntera{"NewCourseTyped",
                       {},
                       true,
                       {{"txtDesQualif", "CORSO NUOVO"},
                        {"txtNumAll", "15"},
                        {"txtOreFF", "300"},
                        {"txtOreStage", "800"},
                        {"txtOreFI", "200"},
                        {"txtTOre", "10"},
                        {"txtProgettazione", "2.500"},
                        {"txt70P", "20"},
                        {"txt71P", "50"},
                        {"txt72P", "10"},
                        {"txt73P", "10"},
                        {"txt74P", "10"}},
                       "0002",
                       "Guid=<guid>|GrupOpe=A|Operatore=12|SedeInteressata=1|Corso=0002|NumDoma=5|CompoResp=<null>|"
                       "DesQualif=CORSO NUOVO|CodAsse=A|CodMisura=1|CodAzione=01|CodDest=3|CodScol=3|CodSetto=1|"
                       "AnnoInizioValSett=2007|CodComp=2|AnnoInizioValComp=2008|CodOra=1|CodCert=2|NumAll=15|"
                       "TotOreIter=1300|OreFF=300|OreStage=800|OreFI=200|ParamA1=14.5|ParamC1=15|ParamOre=300|"
                       "ParamTA1=35|ParamTC1=4|ParamTOre=10|ParamProgettazione=2500|Param70=13830|Param71=34575|"
                       "Param72=6915|Param73=6915|Param74=6915|Param70P=20|Param71P=50|Param72P=10|Param73P=10|"
                       "Param74P=10|Partner=N|Delega=N|DelegaDescrizione=|DelegaMotivazioni=|Delega1=0|Delega2=0|"
                       "CodQualif=<null>|DurataTotIter=<null>|ATI=0|CodDest2=<null>|DesInd1=<null>|CodInd1=<null>|"
                       "DesInd2=<null>|CodInd2=<null>|DesInd3=<null>|CodInd3=<null>|DesInd4=<null>|CodInd4=<null>|"
                       "DesInd5=<null>|CodInd5=<null>|DesInd6=<null>|CodInd6=<null>"}),
    [](const ::testing::TestParamInfo<CasoRigaIntera>& info) { return std::string(info.param.nome); });

} // namespace
