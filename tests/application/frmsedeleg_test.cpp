// The legal seat of the presenting operator.

#include "AmbienteSezione1.h"

#include "application/FrmSedeLeg.h"
#include "application/RegoleSedeLegale.h"
#include "platform/Database.h"
#include "platform/EndProgram.h"
#include "platform/MessageBox.h"

#include "support/KeyboardUser.h"
#include "support/OtherWorkstation.h"
#include "support/ReadRefusedAfterCommit.h"
#include "support/SecondConnection.h"
#include "support/WindowBoxes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Msg = platform::Msg;

namespace {

class SedeLegTest : public AmbienteSezione1 {
protected:
    // Another workstation on the same file: a second process.
    static void altraPostazione(const QString& sql) { EXPECT_TRUE(otherWorkstation(gDatabase, {sql})); }

    // The seat's own columns Null in the site row and in the registry's component, as a registry
    // load leaves what its file lacks.
    static void sedeVuota()
    {
        for (const char* tabella : {"CorsiSediInteressate", "CorsiCompo"}) {
            esegui(QStringLiteral("UPDATE %1 SET Denominazione = NULL, CodComune = NULL, Cap = NULL, Indirizzo = NULL, "
                                  "Tel = NULL, Fax = NULL, StatoEstero = NULL, CittaEstero = NULL, Riferimento = NULL, "
                                  "Email = NULL WHERE GrupOpe = 'A' AND Operatore = 12 AND TipoCompo = 'SL'")
                       .arg(QString::fromLatin1(tabella)));
        }
    }

    // The columns of the seat's site row and of its registry's component.
    QString sito(const QString& colonne)
    {
        return riga(QStringLiteral("SELECT %1 FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1").arg(colonne));
    }
    QString registro(const QString& colonne)
    {
        return riga(QStringLiteral("SELECT %1 FROM CorsiCompo WHERE GrupOpe = 'A' AND Operatore = 12 AND Componente = 1")
                        .arg(colonne));
    }
};

// Catches a control filled from the wrong column or a Null shown as anything but empty.
TEST_F(SedeLegTest, LoadShowsTheApplicationsLegalSeat)
{
    FrmSedeLeg w(nullptr);
    EXPECT_EQ(w.lblComponente->text(), "1");
    EXPECT_EQ(w.txtDenominazione->toPlainText(), "OPERATORE UNO");
    EXPECT_EQ(w.txtComDes->text(), "ALBA");
    EXPECT_EQ(w.lblCodComune->text(), "001001");
    EXPECT_EQ(w.lblSigProv->text(), "AA");
    EXPECT_EQ(w.txtCap->text(), "00100");
    EXPECT_EQ(w.txtTel->text(), "0611111");
    EXPECT_EQ(w.txtPostaElettronica->text(), "");
    EXPECT_TRUE(w.SedeLegaleNonModificata());
    EXPECT_TRUE(w.cmdSalva->isEnabled());
}

struct Controllo {
    const char* caso;
    const char* cap;
    const char* comune;
    const char* email;
    const char* messaggio;   // nullptr: the checks pass
    const char* titolo;
    const char* fuoco;
};

// Catches a postal-code or e-mail rule missing, or the user left on the wrong field (a box that only
// shows the municipality, where the keys typed next go nowhere).
TEST_F(SedeLegTest, ChecksTable)
{
    const Controllo casi[] = {
        {"four-digit postal code", "1234", "ALBA", "", "C.A.P. non valido", "Verifica Dati", "txtCap"},
        // The municipality is not chosen in this window: the C.A.P. is the box to correct.
        {"postal code without municipality", "12345", "", "", "anche il comune, oppure cancellare il C.A.P.",
         "Verifica Dati", "txtCap"},
        {"bad e-mail", "12345", "ALBA", "nessuna-chiocciola", "", "Indirizzo e-mail", "txtPostaElettronica"},
        {"empty postal code, no municipality", "", "", "", nullptr, nullptr, nullptr},
        {"good e-mail", "12345", "ALBA", "info@esempio.it", nullptr, nullptr, nullptr},
    };
    for (const Controllo& c : casi) {
        SCOPED_TRACE(c.caso);
        FrmSedeLeg w(nullptr);
        w.show();
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        w.cmdEsci->setFocus();
        w.txtCap->setText(QString::fromLatin1(c.cap));
        w.txtComDes->setText(QString::fromLatin1(c.comune));
        w.txtPostaElettronica->setText(QString::fromLatin1(c.email));
        if (c.messaggio)
            boxes->expect(QString::fromUtf8(c.messaggio), Msg::Ok, QString::fromUtf8(c.titolo));
        EXPECT_EQ(w.VerificaSedeLegale(), c.messaggio == nullptr);
        if (c.fuoco) {
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.fuoco));
        }
        EXPECT_EQ(boxes->pending(), 0);
        w.hide();
    }
}

// Every rule of the check, run against its declarations in every state of the boxes that makes
// it read: empty, valid, and the state in which each rule refuses. Catches a rule that reads a
// column it does not declare (the store's groups, made from the declarations, would then miss it).
TEST_F(SedeLegTest, EveryRuleReadsOnlyTheColumnsItDeclares)
{
    struct Stato {
        const char* caso;
        const char* denominazione;
        const char* cap;
        const char* comune;
        const char* email;
        int rifiuta;   // the rule that refuses, -1 for none
    };
    const Stato stati[] = {
        {"empty", "", "", "", "", 0},
        {"valid", "OPERATORE UNO", "12345", "ALBA", "info@esempio.it", -1},
        {"no name", "", "12345", "ALBA", "info@esempio.it", 0},
        {"four-digit postal code", "OPERATORE UNO", "1234", "ALBA", "", 1},
        {"postal code without municipality", "OPERATORE UNO", "12345", "", "", 2},
        {"bad e-mail", "OPERATORE UNO", "12345", "ALBA", "nessuna-chiocciola", 3},
    };
    // A refusing rule tells the user: every box is answered.
    const platform::MessageBox::Handler script = platform::MessageBox::handler();
    platform::MessageBox::setHandler([](const QString&, int, const QString&) { return Msg::Ok; });
    const QList<RegoleSedeLegale::Regola>& regole = RegoleSedeLegale::Regole();
    for (const Stato& s : stati) {
        SCOPED_TRACE(s.caso);
        FrmSedeLeg w(nullptr);
        w.txtDenominazione->setPlainText(QString::fromLatin1(s.denominazione));
        w.txtCap->setText(QString::fromLatin1(s.cap));
        w.txtComDes->setText(QString::fromLatin1(s.comune));
        w.txtPostaElettronica->setText(QString::fromLatin1(s.email));
        for (int i = 0; i < regole.size(); ++i) {
            SCOPED_TRACE(i);
            const LetturaRegola casella(regole[i].colonne, [&w](const QString& c) { return w.casellaDi(c); });
            try {
                EXPECT_EQ(regole[i].verifica(w, casella), i != s.rifiuta);
            } catch (const RegolaNonDichiarata& e) {
                ADD_FAILURE() << e.what();
            }
        }
    }
    platform::MessageBox::setHandler(script);
}

// Catches a save that misses one of the two rows or writes Null for an empty box, and a registry
// component that keeps its own name while the window shows and stores the operator's: the
// operator's next application would take a seat the user never saw.
TEST_F(SedeLegTest, SaveWritesTheSiteRowAndTheComponentRow)
{
    FrmSedeLeg w(nullptr);
    w.txtTel->setText(QStringLiteral("0699999"));
    w.txtFax->clear();
    w.txtRiferimento->setText(QStringLiteral("SIG. ROSSI"));
    w.txtPostaElettronica->setText(QStringLiteral("sede@esempio.it"));
    ASSERT_FALSE(w.SedeLegaleNonModificata());
    EXPECT_TRUE(w.VerificaSalvaSedeLegale());
    EXPECT_EQ(riga(QStringLiteral("SELECT GrupOpe, Operatore, Denominazione, TipoCompo, CodComune, Cap, Tel, Fax, "
                                  "Riferimento, Email FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1")),
              "GrupOpe=A|Operatore=12|Denominazione=OPERATORE UNO|TipoCompo=SL|CodComune=001001|Cap=00100|Tel=0699999|"
              "Fax=|Riferimento=SIG. ROSSI|Email=sede@esempio.it");
    EXPECT_EQ(riga(QStringLiteral("SELECT Denominazione, TipoCompo, Tel, Fax, Riferimento, Email FROM CorsiCompo WHERE "
                                  "Componente = 1")),
              "Denominazione=OPERATORE UNO|TipoCompo=SL|Tel=0699999|Fax=|Riferimento=SIG. ROSSI|"
              "Email=sede@esempio.it");
    // The window's copy holds the stored values: leaving asks nothing.
    EXPECT_TRUE(w.SedeLegaleNonModificata());
    w.cmdEsci_Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

// Catches telephone and fax boxes that accept more than their 10-character columns hold, and key
// filters that are not in place.
TEST_F(SedeLegTest, TypingLimitsAndKeyFilters)
{
    FrmSedeLeg w(nullptr);
    w.show();
    QApplication::processEvents();
    w.txtTel->clear();
    QTest::keyClicks(w.txtTel, QStringLiteral("123456789012"));
    EXPECT_EQ(w.txtTel->text(), "1234567890");
    w.txtFax->clear();
    QTest::keyClicks(w.txtFax, QStringLiteral("06.12345678"));
    EXPECT_EQ(w.txtFax->text(), "06,1234567");
    w.txtRiferimento->clear();
    QTest::keyClicks(w.txtRiferimento, QStringLiteral("bianchi"));
    EXPECT_EQ(w.txtRiferimento->text(), "BIANCHI");
    w.txtCap->clear();
    QTest::keyClicks(w.txtCap, QStringLiteral("a"));
    EXPECT_EQ(w.txtCap->text(), "");
    QApplication::processEvents();
    EXPECT_EQ(takeWordShown(), "Carattere non numerico");
}

// Catches a re-insert of the site row without its key, which left the application without a
// legal seat.
TEST_F(SedeLegTest, SiteRowDeletedElsewhereIsReinsertedWithItsKey)
{
    FrmSedeLeg w(nullptr);
    w.txtTel->setText(QStringLiteral("0688888"));
    altraPostazione(QStringLiteral("DELETE FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1"));
    boxes->expect(QStringLiteral("Reinserire il record?"), Msg::Yes, QStringLiteral("Accesso concorrente"),
                  Msg::YesNo + Msg::Exclamation);
    boxes->expect(QStringLiteral("Sede Legale reinserita."), Msg::Ok, QStringLiteral("Accesso concorrente"));
    EXPECT_TRUE(w.VerificaSalvaSedeLegale());
    EXPECT_EQ(riga(QStringLiteral("SELECT NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, Tel FROM "
                                  "CorsiSediInteressate WHERE TipoCompo = 'SL'")),
              "NumDoma=5|SedeInteressata=1|GrupOpe=A|Operatore=12|TipoCompo=SL|Tel=0688888");
    EXPECT_EQ(valore(QStringLiteral("SELECT Tel FROM CorsiCompo WHERE Componente = 1")).toString(), "0688888");
}

// Catches a re-insert that did not read the printed mark again: the application printed at another
// workstation while the re-insert question was open got its legal seat back all the same.
TEST_F(SedeLegTest, SiteRowNotReinsertedIntoAnApplicationPrintedDuringTheQuestion)
{
    FrmSedeLeg w(nullptr);
    w.txtTel->setText(QStringLiteral("0688888"));
    altraPostazione(QStringLiteral("DELETE FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1"));
    boxes->expect(QStringLiteral("Reinserire il record?"), Msg::Yes, QStringLiteral("Accesso concorrente"),
                  Msg::YesNo + Msg::Exclamation);
    boxes->expect(QString::fromUtf8(kPrintedElsewhere), Msg::Ok, QStringLiteral("Accesso concorrente"),
                  Msg::Exclamation);
    // The other workstation prints the application while the question is on screen.
    const platform::MessageBox::Handler script = platform::MessageBox::handler();
    platform::MessageBox::setHandler([script](const QString& text, int flags, const QString& title) {
        if (text.contains(QLatin1String("Reinserire il record?")))
            altraPostazione(QStringLiteral("UPDATE Domande SET DomandaStampata = 1 WHERE NumDoma = 5"));
        return script(text, flags, title);
    });
    const bool salvato = w.VerificaSalvaSedeLegale();
    platform::MessageBox::setHandler(script);
    EXPECT_FALSE(salvato);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1"))
                  .toInt(),
              0);
    EXPECT_NE(valore(QStringLiteral("SELECT Tel FROM CorsiCompo WHERE Componente = 1")).toString(), "0688888");
    EXPECT_TRUE(gDomandaStampata);
    // Nothing is left to show read-only: the window closes.
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

// Catches a component row gone for good being ignored instead of ending the session.
TEST_F(SedeLegTest, ComponentRowDeletedAndNotReinsertedEndsTheProgram)
{
    FrmSedeLeg w(nullptr);
    w.txtTel->setText(QStringLiteral("0688888"));
    altraPostazione(QStringLiteral("DELETE FROM CorsiCompo WHERE Componente = 1"));
    boxes->expect(QStringLiteral("Reinserire il record?"), Msg::No, QStringLiteral("Accesso concorrente"));
    boxes->expect(QStringLiteral("non ci sono più Componenti"), Msg::Ok, QStringLiteral("Nessun Componente!"));
    EXPECT_THROW(w.VerificaSalvaSedeLegale(), platform::ProgramEnded);
}

// Catches the read of the seat after "No" to putting a row back, held by another workstation,
// told in the store's box (which speaks of an update, and whose Annulla closed the window as if a
// store had failed): it is told as a read, nothing having been stored, and Riprova with the file
// free shows the seat as stored.
TEST_F(SedeLegTest, TheReadAfterNoToThePutBackIsToldAsARead)
{
    esegui(QStringLiteral("UPDATE CorsiSediInteressate SET Tel = '0622222' WHERE NumDoma = 5 AND SedeInteressata = 1"));
    FrmSedeLeg w(nullptr);
    QSignalSpy chiusa(&w, &QDialog::finished);
    w.txtTel->setText(QStringLiteral("0688888"));
    // Another workstation changed the site row and took the component away: the seat as stored
    // then shows the other telephone.
    altraPostazione(QStringLiteral("UPDATE CorsiSediInteressate SET Tel = '0633333' WHERE NumDoma = 5 AND SedeInteressata = 1"));
    altraPostazione(QStringLiteral("UPDATE CorsiCompo SET Componente = 99 WHERE Componente = 1"));
    ShortStoreWait breve(DE().CorsiDB);
    std::unique_ptr<SecondConnection> lunga;
    boxes->expect(QStringLiteral("Reinserire il record?"), Msg::No, QStringLiteral("Accesso concorrente"))
        .whenShown([&lunga] {
            // Put back meanwhile by another workstation, which then holds the file.
            altraPostazione(QStringLiteral("UPDATE CorsiCompo SET Componente = 1 WHERE Componente = 99"));
            TakeHold(gDatabase, lunga)();
        });
    boxes->expect(QStringLiteral("Non è stato possibile leggere la sede legale salvata"), Msg::Retry,
                  QStringLiteral("Lettura dei dati"), Msg::RetryCancel + Msg::Exclamation)
        .whenShown([&lunga] { lunga.reset(); });
    EXPECT_FALSE(w.VerificaSalvaSedeLegale());
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(chiusa.count(), 0);
    EXPECT_EQ(w.txtTel->text(), "0633333");
    EXPECT_EQ(sito(QStringLiteral("Tel")), "Tel=0633333");
}

// Catches an application without a legal seat, or with two, being shown anyway.
TEST_F(SedeLegTest, LoadAnomaliesEndTheProgram)
{
    esegui(QStringLiteral("INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo) "
                          "VALUES (5, 3, 'A', 12, 'SL')"));
    boxes->expect(QStringLiteral("esistono più sedi legali"), Msg::Ok, std::nullopt, Msg::Critical);
    EXPECT_THROW(FrmSedeLeg w(nullptr), platform::ProgramEnded);
    esegui(QStringLiteral("DELETE FROM CorsiSediInteressate WHERE TipoCompo = 'SL'"));
    boxes->expect(QStringLiteral("non esiste una sede legale"), Msg::Ok, std::nullopt, Msg::Critical);
    EXPECT_THROW(FrmSedeLeg w(nullptr), platform::ProgramEnded);
}

// Catches an exit that loses changes or closes after a failed check.
TEST_F(SedeLegTest, ExitWithChanges)
{
    FrmSedeLeg w(nullptr);
    w.txtCap->setText(QStringLiteral("123"));
    boxes->expect(QStringLiteral("Salvare le modifiche ?"), Msg::Cancel, QStringLiteral("Sez.2 - Sedi Interessate"));
    w.cmdEsci_Click();
    EXPECT_NE(w.result(), QDialog::Accepted);
    boxes->expect(QStringLiteral("Salvare le modifiche ?"), Msg::Yes);
    boxes->expect(QStringLiteral("C.A.P. non valido"), Msg::Ok);
    w.cmdEsci_Click();
    EXPECT_NE(w.result(), QDialog::Accepted);
    boxes->expect(QStringLiteral("Salvare le modifiche ?"), Msg::No);
    w.cmdEsci_Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(valore(QStringLiteral("SELECT Cap FROM CorsiSediInteressate WHERE SedeInteressata = 1")).toString(), "00100");
}

// Catches a printed application whose legal seat can still be edited or saved.
TEST_F(SedeLegTest, PrintedApplicationIsReadOnly)
{
    gDomandaStampata = true;
    boxes->expect(QStringLiteral("Domanda già stampata in definitivo"), Msg::Ok, QStringLiteral("Sez.2 - Sede Legale"));
    FrmSedeLeg w(nullptr);
    for (QWidget* c : std::initializer_list<QWidget*>{w.txtCap, w.txtTel, w.txtFax, w.txtRiferimento,
                                                      w.txtPostaElettronica, w.cmdSalva})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(w.cmdEsci->isEnabled());
    w.cmdEsci_Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

// Two workstations on one legal seat: the other one (a second process) stores first, then this
// window stores a new telephone. Catches a change lost without a word: the other workstation's
// change to other data of the site row or of the registry's component overwritten, one to the
// same data overwritten or lost without the question, and a seat put back into an application
// that the other workstation deleted.
struct CasoSedeLegale : OtherWorkstationCase {
    bool salvata;         // VerificaSalvaSedeLegale's answer
    const char* sito;     // the application's site row afterwards
    const char* registro; // the registry's component afterwards
    const char* mostrato; // the window's telephone afterwards, "" when the window closed
};

class SedeLegDuePostazioni : public SedeLegTest, public ::testing::WithParamInterface<CasoSedeLegale> {};

TEST_P(SedeLegDuePostazioni, NoChangeLostWithoutAWord)
{
    const CasoSedeLegale& caso = GetParam();
    FrmSedeLeg w(nullptr);
    QSignalSpy chiusa(&w, &QDialog::finished);
    w.txtTel->setText(QStringLiteral("0699999"));
    ASSERT_TRUE(storeElsewhereFirst(gDatabase, caso, *boxes));
    EXPECT_EQ(w.VerificaSalvaSedeLegale(), caso.salvata);
    EXPECT_EQ(riga(QStringLiteral("SELECT Tel, Riferimento FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1")),
              caso.sito);
    EXPECT_EQ(riga(QStringLiteral("SELECT Tel, Email FROM CorsiCompo WHERE Componente = 1")), caso.registro);
    if (expectOpenWhenShown(chiusa, caso.mostrato)) {
        EXPECT_EQ(w.txtTel->text(), caso.mostrato);
        EXPECT_TRUE(w.SedeLegaleNonModificata());
        // Every box shows what a window opened now shows: the seat as stored (a seat put back
        // whole, not only the data changed here).
        expectShowsWhatIsStored(w);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casi, SedeLegDuePostazioni,
    ::testing::Values(
        CasoSedeLegale{{"OtherColumns",
                       {"UPDATE CorsiSediInteressate SET Riferimento = 'SIG. VERDI' WHERE NumDoma = 5 AND SedeInteressata = 1",
                        "UPDATE CorsiCompo SET Email = 'altra@esempio.it' WHERE Componente = 1"},
                       {}},
                       true,
                       "Tel=0699999|Riferimento=SIG. VERDI",
                       "Tel=0699999|Email=altra@esempio.it",
                       "0699999"},
        CasoSedeLegale{{"SameColumnKeepMine",
                       {"UPDATE CorsiSediInteressate SET Tel = '0655555' WHERE NumDoma = 5 AND SedeInteressata = 1"},
                       {{kChangedElsewhere, Msg::Yes}}},
                       true,
                       "Tel=0699999|Riferimento=",
                       "Tel=0699999|Email=",
                       "0699999"},
        CasoSedeLegale{{"SameColumnTakeTheirs",
                       {"UPDATE CorsiSediInteressate SET Tel = '0655555' WHERE NumDoma = 5 AND SedeInteressata = 1"},
                       {{kChangedElsewhere, Msg::No}}},
                       false,
                       "Tel=0655555|Riferimento=<null>",
                       "Tel=0611111|Email=",
                       "0655555"},
        // Another application of the operator changed the registry's same column.
        CasoSedeLegale{{"RegistrySameColumnKeepMine",
                       {"UPDATE CorsiCompo SET Tel = '0655555' WHERE Componente = 1"},
                       {{kChangedElsewhere, Msg::Yes}}},
                       true,
                       "Tel=0699999|Riferimento=",
                       "Tel=0699999|Email=",
                       "0699999"},
        // The answer holds for both rows: nothing is stored, in the application's row either.
        CasoSedeLegale{{"RegistrySameColumnTakeTheirs",
                       {"UPDATE CorsiCompo SET Tel = '0655555' WHERE Componente = 1"},
                       {{kChangedElsewhere, Msg::No}}},
                       false,
                       "Tel=0611111|Riferimento=<null>",
                       "Tel=0655555|Email=",
                       "0611111"},
        CasoSedeLegale{{"RowDeleted",
                       {"DELETE FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1"},
                       {{"Reinserire il record?", Msg::Yes}, {"Sede Legale reinserita.", Msg::Ok}}},
                       true,
                       "Tel=0699999|Riferimento=",
                       "Tel=0699999|Email=",
                       "0699999"},
        CasoSedeLegale{{"ApplicationDeleted",
                       {"DELETE FROM CorsiSediInteressate WHERE NumDoma = 5", "DELETE FROM Domande WHERE NumDoma = 5"},
                       {{"La domanda è stata cancellata da un'altra postazione.", Msg::Ok}}},
                       false,
                       "<nessuna riga>",
                       "Tel=0611111|Email=",
                       ""}),
    CaseName());

// What happens while a box of the Salva is on screen.
enum class Intanto {
    Niente,
    Libera,   // the other connection lets the file go
    Blocca,   // another connection takes the file for a long write: the next pass cannot store
};

struct BoxPasso {
    const char* testo;
    int risposta;
    Intanto intanto;
};

// One Salva of a new telephone that meets another workstation: what it stored first, whether it
// holds the file when the Salva begins, the boxes and their answers.
struct CasoPassoSede {
    const char* name;
    std::vector<const char*> altrove;   // stored first by another workstation (a second process)
    bool lettura;                       // another connection reads the file when the Salva begins
    std::vector<BoxPasso> boxes;        // all titled "Accesso concorrente"
    bool salvata;                       // the telephone stored in both rows (and the Salva's answer)
    const char* altrui;                 // a column that holds the other workstation's value ('0633333') afterwards, in both rows
    bool aperta;                        // the window is still open
};
void PrintTo(const CasoPassoSede& c, std::ostream* os)
{
    *os << c.name;
}

class SedeLegPassi : public SedeLegTest, public ::testing::WithParamInterface<CasoPassoSede> {
protected:
    QString sito() { return riga(QStringLiteral("SELECT * FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1")); }
    QString componente() { return riga(QStringLiteral("SELECT * FROM CorsiCompo WHERE GrupOpe = 'A' AND Operatore = 12 AND Componente = 1")); }
};

// Catches a refused commit whose Riprova stores one row and not the other or whose Annulla leaves
// either changed, a retry after the question's yes that asks again or writes back what the other
// workstation stored meanwhile, a seat put back without the columns the window does not show
// (its prefixes and basin came back Null), and a window that then counts as unchanged what is not
// stored, or as changed what is.
TEST_P(SedeLegPassi, EveryRowHoldsTheChangeOrNoneDoes)
{
    const CasoPassoSede& caso = GetParam();
    // The seat's name as the window stores it, and columns that no box shows, in both rows.
    esegui(QStringLiteral("UPDATE CorsiSediInteressate SET Denominazione = 'OPERATORE UNO', CodBacino = 7, Pref = '06', "
                          "PrefFax = '07', DataAccreditamento = '01/02/2003' WHERE NumDoma = 5 AND SedeInteressata = 1"));
    esegui(QStringLiteral("UPDATE CorsiCompo SET Denominazione = 'OPERATORE UNO', CodBacino = 8, Pref = '016', "
                          "PrefFax = '017', SU_Data = '07/08/2009' WHERE Componente = 1"));
    const QString sitoPrima = sito();
    const QString componentePrima = componente();
    FrmSedeLeg w(nullptr);
    QSignalSpy chiusa(&w, &QDialog::finished);
    w.txtTel->setText(QStringLiteral("0699999"));
    if (!caso.altrove.empty()) {
        QStringList sql;
        for (const char* s : caso.altrove)
            sql << QString::fromUtf8(s);
        ASSERT_TRUE(otherWorkstation(gDatabase, sql));
    }
    std::unique_ptr<SecondConnection> altra;
    if (caso.lettura) {
        altra = std::make_unique<SecondConnection>(gDatabase, SecondConnection::Hold::Reading);
        ASSERT_TRUE(altra->held()) << qPrintable(altra->error());
    }
    ShortStoreWait breve(DE().CorsiDB);
    for (const BoxPasso& b : caso.boxes) {
        boxes->expect(QString::fromUtf8(b.testo), b.risposta, QStringLiteral("Accesso concorrente"));
        if (b.intanto == Intanto::Libera)
            boxes->whenShown([&altra] { altra->release(); });
        if (b.intanto == Intanto::Blocca) {
            boxes->whenShown(TakeHold(gDatabase, altra));
        }
    }
    EXPECT_EQ(w.VerificaSalvaSedeLegale(), caso.salvata);
    EXPECT_EQ(boxes->pending(), 0);
    // Every column of both rows as before, but the telephone stored here and what the other
    // workstation stored.
    QList<std::pair<QString, QString>> attesi;
    if (caso.salvata)
        attesi.append({QStringLiteral("Tel"), QStringLiteral("0699999")});
    if (caso.altrui)
        attesi.append({QString::fromLatin1(caso.altrui), QStringLiteral("0633333")});
    // Both rows take the empty boxes that showed their Nulls as empty texts.
    if (caso.salvata) {
        for (const char* vuota : {"StatoEstero", "CittaEstero", "Email", "Riferimento"})
            attesi.append({QString::fromLatin1(vuota), QString()});
    }
    EXPECT_EQ(sito().toStdString(), con(sitoPrima, attesi).toStdString());
    EXPECT_EQ(componente().toStdString(), con(componentePrima, attesi).toStdString());
    // The window shows the telephone (stored, or the user's edit kept) and counts it as changed
    // only while it is not stored.
    EXPECT_EQ(w.txtTel->text(), "0699999");
    EXPECT_EQ(w.SedeLegaleNonModificata(), caso.salvata);
    EXPECT_EQ(chiusa.count(), caso.aperta ? 0 : 1);
}

constexpr const char* kRiprova = "Scegliere riprova";

INSTANTIATE_TEST_SUITE_P(
    Casi, SedeLegPassi,
    ::testing::Values(
        CasoPassoSede{"CommitRefusedRetry", {}, true, {{kRiprova, Msg::Retry, Intanto::Libera}}, true, nullptr, true},
        // Cancel closes the window, as it always did; nothing is stored.
        CasoPassoSede{"CommitRefusedCancel", {}, true, {{kRiprova, Msg::Cancel, Intanto::Libera}}, false, nullptr, false},
        CasoPassoSede{"RetryAfterYes",
                      {"UPDATE CorsiSediInteressate SET Tel = '0655555', Fax = '0633333' WHERE NumDoma = 5 AND SedeInteressata = 1",
                       "UPDATE CorsiCompo SET Tel = '0655555', Fax = '0633333' WHERE Componente = 1"},
                      false,
                      {{kChangedElsewhere, Msg::Yes, Intanto::Blocca}, {kRiprova, Msg::Retry, Intanto::Libera}},
                      true,
                      "Fax",
                      true},
        CasoPassoSede{"SiteRowPutBack",
                      {"DELETE FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1"},
                      false,
                      {{"Reinserire il record?", Msg::Yes, Intanto::Niente}, {"Sede Legale reinserita.", Msg::Ok, Intanto::Niente}},
                      true,
                      nullptr,
                      true},
        CasoPassoSede{"ComponentPutBack",
                      {"DELETE FROM CorsiCompo WHERE Componente = 1"},
                      false,
                      {{"Reinserire il record?", Msg::Yes, Intanto::Niente}, {"Sede Legale reinserita.", Msg::Ok, Intanto::Niente}},
                      true,
                      nullptr,
                      true},
        // One question for the two rows.
        CasoPassoSede{"BothRowsPutBack",
                      {"DELETE FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1",
                       "DELETE FROM CorsiCompo WHERE Componente = 1"},
                      false,
                      {{"Reinserire il record?", Msg::Yes, Intanto::Niente}, {"Sede Legale reinserita.", Msg::Ok, Intanto::Niente}},
                      true,
                      nullptr,
                      true}),
    CaseName());

// The user changes the telephone; another workstation (a second process) deletes one of the two
// rows of the Salva, and puts it back with another telephone while "Reinserire il record?" is on
// screen; the user answers "Sì". Catches the question about the telephone coming back after every
// "Sì" (the values read of the row put back never moved to what it asked about), so that only
// "No" ended the Salva and the user's telephone was never stored; a second question where the
// other workstation made no change after the first; and "Sede Legale reinserita." for a row this
// window did not put back.
struct CasoSedeRimessa {
    const char* name;
    const char* tabella;         // the row deleted and put back elsewhere
    const char* chiave;          // its key, as a condition
    std::vector<int> risposte;   // to the questions about the telephone, in order
    const char* ancora;          // a telephone stored there while the first is shown, or nullptr
};
void PrintTo(const CasoSedeRimessa& c, std::ostream* os)
{
    *os << c.name;
}

class SedeLegRimessa : public SedeLegTest, public ::testing::WithParamInterface<CasoSedeRimessa> {};

TEST_P(SedeLegRimessa, TheYesStoresWhatItAskedAbout)
{
    const CasoSedeRimessa& caso = GetParam();
    const QString tabella = QString::fromLatin1(caso.tabella);
    const QString chiave = QString::fromLatin1(caso.chiave);
    const QString altro = QString::fromLatin1(caso.ancora ? caso.ancora : "0655555");
    esegui(QStringLiteral("CREATE TABLE Tolta AS SELECT * FROM %1 WHERE %2").arg(tabella, chiave));
    FrmSedeLeg w(nullptr);
    QSignalSpy chiusa(&w, &QDialog::finished);
    w.txtTel->setText(QStringLiteral("0699999"));
    // Each row as it stands once the other workstation put the row back.
    QString sitoPrima = sito(QStringLiteral("*"));
    QString registroPrima = registro(QStringLiteral("*"));
    QString& rimessa = tabella == QLatin1String("CorsiCompo") ? registroPrima : sitoPrima;
    rimessa = con(rimessa, {{QStringLiteral("Tel"), altro}});
    altraPostazione(QStringLiteral("DELETE FROM %1 WHERE %2").arg(tabella, chiave));
    QStringList ancora;
    if (caso.ancora)
        ancora << QStringLiteral("UPDATE %1 SET Tel = '%2' WHERE %3").arg(tabella, altro, chiave);
    expectPutBackElsewhere(*boxes, gDatabase,
                           {QStringLiteral("INSERT INTO %1 SELECT * FROM Tolta").arg(tabella),
                            QStringLiteral("UPDATE %1 SET Tel = '0655555' WHERE %2").arg(tabella, chiave)},
                           caso.risposte, ancora);
    const bool salvata = caso.risposte.back() == Msg::Yes;
    EXPECT_EQ(w.VerificaSalvaSedeLegale(), salvata);
    EXPECT_EQ(boxes->pending(), 0);
    // Both rows hold the telephone stored here, the seat named after its operator and the empty
    // boxes shown over Nulls as empty texts; or as the other workstation left them.
    QList<std::pair<QString, QString>> attesi;
    if (salvata) {
        attesi = {{QStringLiteral("Tel"), QStringLiteral("0699999")},
                  {QStringLiteral("Denominazione"), QStringLiteral("OPERATORE UNO")}};
        for (const char* vuota : {"StatoEstero", "CittaEstero", "Email", "Riferimento"})
            attesi.append({QString::fromLatin1(vuota), QString()});
    }
    EXPECT_EQ(sito(QStringLiteral("*")).toStdString(), con(sitoPrima, attesi).toStdString());
    EXPECT_EQ(registro(QStringLiteral("*")).toStdString(), con(registroPrima, attesi).toStdString());
    EXPECT_EQ(chiusa.count(), 0);
    EXPECT_EQ(QStringLiteral("Tel=") + w.txtTel->text(), sito(QStringLiteral("Tel")));
    EXPECT_TRUE(w.SedeLegaleNonModificata());
    expectShowsWhatIsStored(w);
}

constexpr const char* kSitoSede = "NumDoma = 5 AND SedeInteressata = 1";
constexpr const char* kComponenteSede = "GrupOpe = 'A' AND Operatore = 12 AND Componente = 1";

INSTANTIATE_TEST_SUITE_P(
    Casi, SedeLegRimessa,
    ::testing::Values(CasoSedeRimessa{"SiteRowKeepMine", "CorsiSediInteressate", kSitoSede, {Msg::Yes}, nullptr},
                      CasoSedeRimessa{"SiteRowTakeTheirs", "CorsiSediInteressate", kSitoSede, {Msg::No}, nullptr},
                      CasoSedeRimessa{"SiteRowChangedAgain", "CorsiSediInteressate", kSitoSede, {Msg::Yes, Msg::Yes},
                                      "0677777"},
                      CasoSedeRimessa{"ComponentKeepMine", "CorsiCompo", kComponenteSede, {Msg::Yes}, nullptr},
                      CasoSedeRimessa{"ComponentTakeTheirs", "CorsiCompo", kComponenteSede, {Msg::No}, nullptr},
                      CasoSedeRimessa{"ComponentChangedAgain", "CorsiCompo", kComponenteSede, {Msg::Yes, Msg::Yes},
                                      "0677777"}),
    CaseName());

// One Salva stores the application's site row and the registry's component, in one transaction
// with one question. The other workstation (a second process) stores first, in both rows; this
// window, which still shows what it read, then stores its own telephone. Catches a second question
// about the registry's row after the first about the site row, the two rows left holding the two
// answers, and a window that goes on showing what it read instead of what is stored.
struct CasoSedeUnaDomanda : OtherWorkstationCase {
    bool salvata;          // VerificaSalvaSedeLegale's answer
    const char* sito;      // Tel and Fax of the site row afterwards
    const char* registro;  // and of the registry's component
    const char* mostrato;  // the window's telephone and fax afterwards
};

class SedeLegUnaDomanda : public SedeLegTest, public ::testing::WithParamInterface<CasoSedeUnaDomanda> {};

TEST_P(SedeLegUnaDomanda, OneQuestionOneAnswerTheRowsShown)
{
    const CasoSedeUnaDomanda& caso = GetParam();
    FrmSedeLeg w(nullptr);
    w.txtTel->setText(QStringLiteral("0699999"));
    ASSERT_TRUE(storeElsewhereFirst(gDatabase, caso, *boxes));
    EXPECT_EQ(w.VerificaSalvaSedeLegale(), caso.salvata);
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(riga(QStringLiteral("SELECT Tel, Fax FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1"))
                  .toStdString(),
              caso.sito);
    EXPECT_EQ(riga(QStringLiteral("SELECT Tel, Fax FROM CorsiCompo WHERE Componente = 1")).toStdString(), caso.registro);
    EXPECT_EQ((w.txtTel->text() + QLatin1Char('|') + w.txtFax->text()).toStdString(), caso.mostrato);
    EXPECT_TRUE(w.SedeLegaleNonModificata());
    expectShowsWhatIsStored(w);
}

// The question's words name both rows, and what each answer does to them.
constexpr const char* kSiDueSedi = "Sì: i dati modificati qui sostituiscono quelli dell'altra postazione, nella sede "
                                   "legale della domanda e in quella dell'anagrafe dell'operatore";
constexpr const char* kNoDueSedi = "No: non si salva nulla, né nella domanda né nell'anagrafe dell'operatore; si ricaricano";

INSTANTIATE_TEST_SUITE_P(
    Casi, SedeLegUnaDomanda,
    ::testing::Values(
        CasoSedeUnaDomanda{{"BothRowsKeepMine",
                            {"UPDATE CorsiSediInteressate SET Tel = '0655555' WHERE NumDoma = 5 AND SedeInteressata = 1",
                             "UPDATE CorsiCompo SET Tel = '0655555' WHERE Componente = 1"},
                            {{kSiDueSedi, Msg::Yes}}},
                           true, "Tel=0699999|Fax=0622222", "Tel=0699999|Fax=0622222", "0699999|0622222"},
        CasoSedeUnaDomanda{{"BothRowsTakeTheirs",
                            {"UPDATE CorsiSediInteressate SET Tel = '0655555' WHERE NumDoma = 5 AND SedeInteressata = 1",
                             "UPDATE CorsiCompo SET Tel = '0655555' WHERE Componente = 1"},
                            {{kNoDueSedi, Msg::No}}},
                           false, "Tel=0655555|Fax=0622222", "Tel=0655555|Fax=0622222", "0655555|0622222"},
        // The fax changed there: no question, and the window shows it beside its own telephone.
        CasoSedeUnaDomanda{{"OtherDataMergedAndShown",
                            {"UPDATE CorsiSediInteressate SET Fax = '0633333' WHERE NumDoma = 5 AND SedeInteressata = 1",
                             "UPDATE CorsiCompo SET Fax = '0633333' WHERE Componente = 1"},
                            {}},
                           true, "Tel=0699999|Fax=0633333", "Tel=0699999|Fax=0633333", "0699999|0633333"}),
    CaseName());

// A C.A.P. needs a municipality (VerificaSedeLegale). The other workstation (a second process)
// stores first a change that its own check accepts, in the site row and the registry's component;
// this window then stores a C.A.P. that its check accepts beside the municipality it read.
// Catches a merge that keeps a C.A.P. without a municipality, which neither window accepted: on
// "Sì" (both changed the C.A.P.) or silently (the other one changed only the municipality).
struct CasoCapComune : OtherWorkstationCase {
    const char* prima;     // the seat's C.A.P. when the window reads it
    const char* sito;      // CodComune and Cap of the site row afterwards
    const char* registro;  // and of the registry's component
};

class SedeLegCapDuePostazioni : public SedeLegTest, public ::testing::WithParamInterface<CasoCapComune> {};

TEST_P(SedeLegCapDuePostazioni, TheCapKeepsItsMunicipality)
{
    const CasoCapComune& caso = GetParam();
    for (const char* tabella : {"CorsiSediInteressate", "CorsiCompo"})
        esegui(QStringLiteral("UPDATE %1 SET Cap = ?").arg(QString::fromLatin1(tabella)), {QString::fromLatin1(caso.prima)});
    FrmSedeLeg w(nullptr);
    w.txtCap->setText(QStringLiteral("12345"));
    ASSERT_TRUE(storeElsewhereFirst(gDatabase, caso, *boxes));
    EXPECT_TRUE(w.VerificaSalvaSedeLegale());
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(riga(QStringLiteral("SELECT CodComune, Cap FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1"))
                  .toStdString(),
              caso.sito);
    EXPECT_EQ(riga(QStringLiteral("SELECT CodComune, Cap FROM CorsiCompo WHERE Componente = 1")).toStdString(), caso.registro);
    EXPECT_TRUE(w.SedeLegaleNonModificata());
    EXPECT_TRUE(w.VerificaSedeLegale());
}

INSTANTIATE_TEST_SUITE_P(
    Casi, SedeLegCapDuePostazioni,
    ::testing::Values(
        // Both emptied there, the C.A.P. changed here.
        CasoCapComune{{"BothClearedKeepMine",
                       {"UPDATE CorsiSediInteressate SET CodComune = NULL, Cap = '' WHERE NumDoma = 5 AND SedeInteressata = 1",
                        "UPDATE CorsiCompo SET CodComune = NULL, Cap = '' WHERE Componente = 1"},
                       {{kChangedElsewhere, Msg::Yes}}},
                      "00100",
                      "CodComune=001001|Cap=12345",
                      "CodComune=001001|Cap=12345"},
        // No C.A.P. read: the municipality emptied there, a C.A.P. given here.
        CasoCapComune{{"MunicipalityClearedKeepMine",
                       {"UPDATE CorsiSediInteressate SET CodComune = NULL WHERE NumDoma = 5 AND SedeInteressata = 1",
                        "UPDATE CorsiCompo SET CodComune = NULL WHERE Componente = 1"},
                       {{kChangedElsewhere, Msg::Yes}}},
                      "",
                      "CodComune=001001|Cap=12345",
                      "CodComune=001001|Cap=12345"}),
    CaseName());

// Every column of the window's mapping whose box shows something else than the row holds (a Null
// shown as an empty text, the read-only name that shows the operator's), found from the mapping
// itself so that a box added later is covered. The user changes another box; another workstation
// sets that column, in the site row and in the registry's component, after the window read them.
// Catches a value the user never changed that brings the question or is written over the other
// workstation's, in either row.
TEST_F(SedeLegTest, WhatTheUserDidNotChangeNeverAsksNorOverwrites)
{
    sedeVuota();
    QStringList colonne;
    {
        FrmSedeLeg w(nullptr);
        for (const auto& [colonna, mostrato] : w.valori()) {
            const QVariant letto = valore(QStringLiteral("SELECT %1 FROM CorsiSediInteressate WHERE NumDoma = 5 AND "
                                                         "SedeInteressata = 1").arg(colonna));
            if (letto.isNull() != mostrato.isNull() || letto.toString() != mostrato.toString())
                colonne << colonna;
        }
    }
    ASSERT_TRUE(colonne.contains(QStringLiteral("Denominazione")));
    ASSERT_TRUE(colonne.contains(QStringLiteral("Email")));
    for (const QString& colonna : colonne) {
        SCOPED_TRACE(colonna.toStdString());
        sedeVuota();
        FrmSedeLeg w(nullptr);
        const QString digitata = colonna == QLatin1String("Tel") ? QStringLiteral("Fax") : QStringLiteral("Tel");
        (colonna == QLatin1String("Tel") ? w.txtFax : w.txtTel)->setText(QStringLiteral("0699999"));
        QStringList altrove;
        for (const char* tabella : {"CorsiSediInteressate", "CorsiCompo"}) {
            altrove << QStringLiteral("UPDATE %1 SET %2 = 'ALTRO' WHERE GrupOpe = 'A' AND Operatore = 12 AND TipoCompo = 'SL'")
                           .arg(QString::fromLatin1(tabella), colonna);
        }
        ASSERT_TRUE(otherWorkstation(gDatabase, altrove));
        EXPECT_TRUE(w.VerificaSalvaSedeLegale());
        const QString atteso = digitata + QStringLiteral("=0699999|") + colonna + QStringLiteral("=ALTRO");
        EXPECT_EQ(sito(digitata + QStringLiteral(", ") + colonna), atteso);
        EXPECT_EQ(registro(digitata + QStringLiteral(", ") + colonna), atteso);
        EXPECT_TRUE(w.SedeLegaleNonModificata());
    }
    EXPECT_TRUE(boxes->shown().isEmpty());
}

// The name box is read-only and shows the operator's name, not the site row's. Another
// workstation renamed the registry's component (and the site row). Catches the question for a
// telephone change, whose "No" dropped the telephone, and the operator's name written over the
// other workstation's.
TEST_F(SedeLegTest, TheNameShownIsNoChangeOfTheUsers)
{
    const struct {
        const char* caso;
        std::vector<const char*> altrove;
        const char* sito;   // the site row's name afterwards
    } casi[] = {
        {"registry renamed", {"UPDATE CorsiCompo SET Denominazione = 'NUOVO NOME' WHERE Componente = 1"}, "OPERATORE UNO"},
        {"both renamed",
         {"UPDATE CorsiCompo SET Denominazione = 'NUOVO NOME' WHERE Componente = 1",
          "UPDATE CorsiSediInteressate SET Denominazione = 'NUOVO NOME' WHERE NumDoma = 5 AND SedeInteressata = 1"},
         "NUOVO NOME"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        esegui(QStringLiteral("UPDATE CorsiSediInteressate SET Denominazione = 'OPERATORE UNO SEDE LEGALE', Tel = '0611111' "
                              "WHERE SedeInteressata = 1"));
        esegui(QStringLiteral("UPDATE CorsiCompo SET Denominazione = 'OPERATORE UNO SEDE LEGALE', Tel = '0611111' "
                              "WHERE Componente = 1"));
        FrmSedeLeg w(nullptr);
        ASSERT_EQ(w.txtDenominazione->toPlainText(), "OPERATORE UNO");
        w.txtTel->setText(QStringLiteral("0699999"));
        QStringList sql;
        for (const char* s : c.altrove)
            sql << QString::fromLatin1(s);
        ASSERT_TRUE(otherWorkstation(gDatabase, sql));
        EXPECT_TRUE(w.VerificaSalvaSedeLegale());
        EXPECT_EQ(sito(QStringLiteral("Denominazione, Tel")),
                  QStringLiteral("Denominazione=%1|Tel=0699999").arg(QString::fromLatin1(c.sito)));
        EXPECT_EQ(registro(QStringLiteral("Denominazione, Tel")), "Denominazione=NUOVO NOME|Tel=0699999");
        EXPECT_EQ(w.txtDenominazione->toPlainText(), "OPERATORE UNO");
        EXPECT_TRUE(w.SedeLegaleNonModificata());
    }
    EXPECT_TRUE(boxes->shown().isEmpty());
}

// At one workstation the store writes both rows as the seat's store writes them: the operator's
// name and an empty text for every empty box, Nulls included. Catches Nulls kept in either row (a
// box shown empty stored as nothing), and a window that then counts the stored seat as changed.
TEST_F(SedeLegTest, EmptyBoxesOverNullsAreStoredAsEmptyTexts)
{
    sedeVuota();
    const QString colonne = QStringLiteral("Denominazione, CodComune, Cap, Indirizzo, Tel, Fax, StatoEstero, CittaEstero, "
                                           "Riferimento, Email");
    {
        FrmSedeLeg w(nullptr);
        w.txtTel->setText(QStringLiteral("0699999"));
        EXPECT_TRUE(w.VerificaSalvaSedeLegale());
    }
    EXPECT_EQ(sito(colonne), "Denominazione=OPERATORE UNO|CodComune=|Cap=|Indirizzo=|Tel=0699999|Fax=|StatoEstero=|"
                             "CittaEstero=|Riferimento=|Email=");
    EXPECT_EQ(registro(colonne), "Denominazione=OPERATORE UNO|CodComune=|Cap=|Indirizzo=|Tel=0699999|Fax=|StatoEstero=|"
                                 "CittaEstero=|Riferimento=|Email=");
    FrmSedeLeg riaperta(nullptr);
    EXPECT_TRUE(riaperta.SedeLegaleNonModificata());
    riaperta.cmdEsci_Click();
    EXPECT_EQ(riaperta.result(), QDialog::Accepted);
}

// The columns of the window's mapping that the registry's component takes: all but the operator's
// group and number, which are its key.
static QList<std::pair<QString, QVariant>> colonneDelComponente(const ArchivioSedeLegale::Valori& valori)
{
    QList<std::pair<QString, QVariant>> colonne;
    for (const auto& [colonna, valore] : valori) {
        if (colonna != QLatin1String("GrupOpe") && colonna != QLatin1String("Operatore"))
            colonne.append({colonna, valore});
    }
    return colonne;
}

// At one workstation a Salva that changes one box leaves each row holding what the window stores,
// column by column of its own mapping (valori): the site row every column, the registry's
// component every column but its key, whatever it held of its own (another name, fax and contact
// person); every other column of both rows as it was. Catches a copy that keeps its own value of
// a column the window shows and stores: the operator's next application would copy a seat the
// user never saw.
TEST_F(SedeLegTest, BothRowsHoldTheWindowsMappingAfterASalva)
{
    esegui(QStringLiteral("UPDATE CorsiCompo SET Denominazione = 'SEDE LEGALE CITTA', Fax = '0644444', "
                          "Riferimento = 'SIG. BIANCHI', CodBacino = 8 WHERE Componente = 1"));
    const QString sitoPrima = sito(QStringLiteral("*"));
    const QString componentePrima = registro(QStringLiteral("*"));
    FrmSedeLeg w(nullptr);
    w.txtTel->setText(QStringLiteral("0699999"));
    const ArchivioSedeLegale::Valori valori = w.valori();
    ASSERT_TRUE(w.VerificaSalvaSedeLegale());
    EXPECT_TRUE(boxes->shown().isEmpty());

    QList<std::pair<QString, QString>> nelSito;
    for (const auto& [colonna, valore] : valori) {
        SCOPED_TRACE(colonna.toStdString());
        nelSito.append({colonna, valore.toString()});
        EXPECT_EQ(sito(colonna), colonna + QLatin1Char('=') + valore.toString());
    }
    QList<std::pair<QString, QString>> nelComponente;
    for (const auto& [colonna, valore] : colonneDelComponente(valori)) {
        SCOPED_TRACE(colonna.toStdString());
        nelComponente.append({colonna, valore.toString()});
        EXPECT_EQ(registro(colonna), colonna + QLatin1Char('=') + valore.toString());
    }
    EXPECT_EQ(sito(QStringLiteral("*")), con(sitoPrima, nelSito));
    EXPECT_EQ(registro(QStringLiteral("*")), con(componentePrima, nelComponente));
    // The name the window shows and stores is the operator's.
    EXPECT_EQ(registro(QStringLiteral("Denominazione, Fax, Riferimento")),
              "Denominazione=OPERATORE UNO|Fax=0622222|Riferimento=");
    EXPECT_TRUE(w.SedeLegaleNonModificata());
}

// Another workstation changes, after the window read the seat, what the window shows of it from
// other tables than the site row (the operator's name, which names the seat, as section 1 stores
// it; the municipality and its province) or the seat's municipality itself; the user stores a new
// telephone, leaves, opens the window again and stores once more. Catches the operator's name read
// before the other store written into both rows while the window then shows the new one (the rows
// and what the window shows and stores part ways), a text not shown as stored, and any box of
// those Salvas; after them both rows hold what the window's mapping stores.
TEST_F(SedeLegTest, WhatIsShownFromOtherTablesFollowsTheirRows)
{
    const struct {
        const char* caso;
        std::vector<const char*> altrove;
    } casi[] = {
        {"operator renamed",
         {"UPDATE CorsiOper SET Denominazione = 'OPERATORE UNO SRL' WHERE GrupOpe = 'A' AND Operatore = 12",
          "UPDATE Domande SET DenominazioneOp = 'OPERATORE UNO SRL' WHERE NumDoma = 5"}},
        {"municipality renamed",
         {"UPDATE Comuni SET Denominazione = 'ALBA NUOVA' WHERE CodComune = '001001'",
          "UPDATE Province SET SigProv = 'AL' WHERE Prov = '001'"}},
        {"seat moved to another municipality",
         {"UPDATE CorsiSediInteressate SET CodComune = '002001' WHERE NumDoma = 5 AND SedeInteressata = 1",
          "UPDATE CorsiCompo SET CodComune = '002001' WHERE Componente = 1"}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        TearDown();
        SetUp();
        const auto mostraIlSalvato = [this](const FrmSedeLeg& w) {
            EXPECT_EQ(riga(QStringLiteral("SELECT \"CorsiOper.Denominazione\" AS Nome, CodComune, "
                                          "\"QryComuniProv.Denominazione\" AS Comune, SigProv FROM QryDomandeSedLeg "
                                          "WHERE NumDoma = 5")),
                      QStringLiteral("Nome=%1|CodComune=%2|Comune=%3|SigProv=%4")
                          .arg(w.txtDenominazione->toPlainText(), w.lblCodComune->text(), w.txtComDes->text(),
                               w.lblSigProv->text()));
        };
        {
            FrmSedeLeg w(nullptr);
            w.txtTel->setText(QStringLiteral("0699999"));
            QStringList sql;
            for (const char* s : c.altrove)
                sql << QString::fromUtf8(s);
            ASSERT_TRUE(otherWorkstation(gDatabase, sql));
            EXPECT_TRUE(w.VerificaSalvaSedeLegale());
            EXPECT_EQ(sito(QStringLiteral("Tel")), "Tel=0699999");
            mostraIlSalvato(w);
            EXPECT_EQ(sito(QStringLiteral("Denominazione")),
                      QStringLiteral("Denominazione=") + w.txtDenominazione->toPlainText());
            EXPECT_TRUE(w.SedeLegaleNonModificata());
            w.cmdEsci_Click();
            EXPECT_EQ(w.result(), QDialog::Accepted);
        }
        FrmSedeLeg w(nullptr);
        mostraIlSalvato(w);
        EXPECT_TRUE(w.VerificaSalvaSedeLegale());
        mostraIlSalvato(w);
        const ArchivioSedeLegale::Valori valori = w.valori();
        for (const auto& [colonna, valore] : valori) {
            SCOPED_TRACE(colonna.toStdString());
            EXPECT_EQ(sito(colonna), colonna + QLatin1Char('=') + valore.toString());
        }
        for (const auto& [colonna, valore] : colonneDelComponente(valori)) {
            SCOPED_TRACE(colonna.toStdString());
            EXPECT_EQ(registro(colonna), colonna + QLatin1Char('=') + valore.toString());
        }
        EXPECT_TRUE(w.SedeLegaleNonModificata());
        EXPECT_TRUE(boxes->shown().isEmpty());
    }
}

// Two workstations: after the window read the seat, another one changes one column of a row of the
// seat, a column of the window's mapping that the user does not change here (every such column of
// the site row but the operator's, and of the component, in turn); the user stores a new
// telephone. Catches the other workstation's value written over, in the copy as in the site row,
// and a question about data the user never touched.
TEST_F(SedeLegTest, AColumnTheUserDidNotChangeChangedElsewhereStaysInEveryRow)
{
    QList<std::pair<QString, QString>> casi;   // table, column
    {
        FrmSedeLeg w(nullptr);
        const ArchivioSedeLegale::Valori valori = w.valori();
        for (const auto& [colonna, valore] : colonneDelComponente(valori)) {
            if (colonna == QLatin1String("Tel"))
                continue;
            casi.append({QStringLiteral("CorsiSediInteressate"), colonna});
            casi.append({QStringLiteral("CorsiCompo"), colonna});
        }
    }
    ASSERT_FALSE(casi.isEmpty());
    // Each case begins from the two rows as they are now.
    esegui(QStringLiteral("CREATE TEMP TABLE SitoPrima AS SELECT * FROM CorsiSediInteressate WHERE NumDoma = 5 AND "
                          "SedeInteressata = 1"));
    esegui(QStringLiteral("CREATE TEMP TABLE ComponentePrima AS SELECT * FROM CorsiCompo WHERE Componente = 1"));
    for (const auto& [tabella, colonna] : casi) {
        SCOPED_TRACE((tabella + QLatin1Char('.') + colonna).toStdString());
        esegui(QStringLiteral("DELETE FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1"));
        esegui(QStringLiteral("INSERT INTO CorsiSediInteressate SELECT * FROM SitoPrima"));
        esegui(QStringLiteral("DELETE FROM CorsiCompo WHERE Componente = 1"));
        esegui(QStringLiteral("INSERT INTO CorsiCompo SELECT * FROM ComponentePrima"));
        FrmSedeLeg w(nullptr);
        w.txtTel->setText(QStringLiteral("0699999"));
        const QString dove = tabella == QLatin1String("CorsiCompo")
                                 ? QStringLiteral("GrupOpe = 'A' AND Operatore = 12 AND Componente = 1")
                                 : QStringLiteral("NumDoma = 5 AND SedeInteressata = 1");
        memorizzaAltrove({{QStringLiteral("UPDATE %1 SET %2 = 'ALTRO' WHERE %3").arg(tabella, colonna, dove), {}}});
        EXPECT_TRUE(w.VerificaSalvaSedeLegale());
        EXPECT_TRUE(boxes->shown().isEmpty());
        EXPECT_EQ(valore(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(colonna, tabella, dove)).toString(), "ALTRO");
        EXPECT_EQ(sito(QStringLiteral("Tel")), "Tel=0699999");
        EXPECT_EQ(registro(QStringLiteral("Tel")), "Tel=0699999");
    }
}

// The other workstation stored the very telephone typed here. Catches the question for it, and
// the fax changed here lost with it.
TEST_F(SedeLegTest, TheSameValueTypedAtBothWorkstationsIsNoConflict)
{
    FrmSedeLeg w(nullptr);
    w.txtTel->setText(QStringLiteral("0699999"));
    w.txtFax->setText(QStringLiteral("0688888"));
    ASSERT_TRUE(otherWorkstation(gDatabase,
                                 {"UPDATE CorsiSediInteressate SET Tel = '0699999' WHERE NumDoma = 5 AND SedeInteressata = 1",
                                  "UPDATE CorsiCompo SET Tel = '0699999' WHERE Componente = 1"}));
    EXPECT_TRUE(w.VerificaSalvaSedeLegale());
    EXPECT_TRUE(boxes->shown().isEmpty());
    EXPECT_EQ(sito(QStringLiteral("Tel, Fax")), "Tel=0699999|Fax=0688888");
    EXPECT_EQ(registro(QStringLiteral("Tel, Fax")), "Tel=0699999|Fax=0688888");
    EXPECT_TRUE(w.SedeLegaleNonModificata());
}

struct CasoMostraFallita {
    const char* name;
    bool cancellata;   // another workstation deleted the site row: the Salva puts it back
};
void PrintTo(const CasoMostraFallita& c, std::ostream* os)
{
    *os << c.name;
}

class SedeLegMostraFallita : public SedeLegTest, public ::testing::WithParamInterface<CasoMostraFallita> {};

// The window cannot read the rows again to show them after the Salva's commit. Catches the store then reported as failed (a Riprova that puts the row back a
// second time and fails on its key, an Annulla that closes the window over stored rows), and a
// window then counted as unchanged over values it never read back. The next Salva stores the
// same change again without a question and without a second put-back.
TEST_P(SedeLegMostraFallita, TheStoreStaysStoredAndTheWindowChanged)
{
    FrmSedeLeg w(nullptr);
    QSignalSpy chiusa(&w, &QDialog::finished);
    w.txtTel->setText(QStringLiteral("0699999"));
    if (GetParam().cancellata) {
        altraPostazione(QStringLiteral("DELETE FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1"));
        boxes->expect(QStringLiteral("Reinserire il record?"), Msg::Yes, QStringLiteral("Accesso concorrente"));
    }
    boxes->expect(QStringLiteral("I dati sono stati salvati, ma non è stato possibile leggerli"), Msg::Ok,
                  QStringLiteral("Lettura dei dati"));
    if (GetParam().cancellata)
        boxes->expect(QStringLiteral("Sede Legale reinserita."), Msg::Ok, QStringLiteral("Accesso concorrente"));
    {
        ReadRefusedAfterCommit rifiuto(DE().CorsiDB, QStringLiteral("CorsiSediInteressate"));
        EXPECT_TRUE(w.VerificaSalvaSedeLegale());
        EXPECT_TRUE(rifiuto.refused());
    }
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(boxes->shown().size(), GetParam().cancellata ? 3 : 1);
    EXPECT_EQ(sito(QStringLiteral("Tel")), "Tel=0699999");
    EXPECT_EQ(registro(QStringLiteral("Tel")), "Tel=0699999");
    EXPECT_EQ(w.txtTel->text(), "0699999");
    EXPECT_FALSE(w.SedeLegaleNonModificata());
    EXPECT_EQ(chiusa.count(), 0);

    const qsizetype mostrate = boxes->shown().size();
    EXPECT_TRUE(w.VerificaSalvaSedeLegale());
    EXPECT_EQ(boxes->shown().size(), mostrate);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1"))
                  .toInt(),
              1);
    EXPECT_EQ(sito(QStringLiteral("Tel")), "Tel=0699999");
    EXPECT_TRUE(w.SedeLegaleNonModificata());
    expectShowsWhatIsStored(w);
}

INSTANTIATE_TEST_SUITE_P(Casi, SedeLegMostraFallita,
                         ::testing::Values(CasoMostraFallita{"DopoIlCommit", false},
                                           CasoMostraFallita{"DopoUnReinserimento", true}),
                         CaseName());

// Another workstation prints the application; the user stores a telephone, and while the notice
// is on screen a long write takes the file, so that the window cannot read the seat to show it
// read-only. Catches the error of that read leaving the Salva button's command: it is told in the
// window's own error box, and Riprova, once the file is free, shows the seat as stored, read-only.
TEST_F(SedeLegTest, PrintedElsewhereThenTheFileHeldTheSeatIsShownAfterRiprova)
{
    FrmSedeLeg w(nullptr);
    QSignalSpy chiusa(&w, &QDialog::finished);
    w.txtTel->setText(QStringLiteral("0699999"));
    altraPostazione(QStringLiteral("UPDATE Domande SET DomandaStampata = 1 WHERE NumDoma = 5"));
    ShortStoreWait breve(DE().CorsiDB);
    std::unique_ptr<SecondConnection> lunga;
    boxes->expect(QString::fromUtf8(kPrintedElsewhere), Msg::Ok, QStringLiteral("Accesso concorrente"))
        .whenShown(TakeHold(gDatabase, lunga));
    boxes->expect(QStringLiteral("Si è verificato un errore imprevisto"), Msg::Retry, std::nullopt,
                  Msg::RetryCancel + Msg::Exclamation)
        .whenShown([&lunga] { lunga.reset(); });
    EXPECT_NO_THROW(w.cmdSalva->click());
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(w.txtTel->text(), "0611111");
    EXPECT_FALSE(w.txtTel->isEnabled());
    EXPECT_FALSE(w.cmdSalva->isEnabled());
    EXPECT_TRUE(w.SedeLegaleNonModificata());
    EXPECT_EQ(chiusa.count(), 0);
    EXPECT_EQ(sito(QStringLiteral("Tel")), "Tel=0611111");
}

} // namespace
