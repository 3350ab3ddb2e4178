#include "application/FrmnReg.h"
#include "application/Seldoma.h"
#include "core/Servizi.h"
#include "core/Contesto.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Impostazioni.h"
#include "main/Main.h"
#include "main/MainAzioni.h"
#include "core/frmMailAggInst.h"
#include "platform/EndProgram.h"
#include "platform/Busy.h"
#include "platform/MessageBox.h"
#include "platform/SetByProgram.h"

#include "AmbienteDomande.h"
#include "support/EmailPrompt.h"
#include "support/HoldAtStatement.h"
#include "support/KeyboardUser.h"
#include "support/ModalScript.h"
#include "support/NumberWait.h"
#include "support/OtherWorkstation.h"
#include "support/ScriptedMessages.h"
#include "support/SecondConnection.h"
#include "support/StandInServer.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace Msg = platform::Msg;

namespace {

const QString Inserita = QStringLiteral("Domanda inserita correttamente e \r\nselezionata automaticamente.");

// The new-number window as the user runs it: OK, then a valid address in the e-mail prompt.
void numeroDalServer(ModalScript& modals)
{
    modals.expect(QStringLiteral("FrmnReg"), [](QDialog& d) {
        static_cast<FrmnReg&>(d).CmdnReg_Click();
        return d.result();
    });
    modals.expect(QStringLiteral("frmMailAggInst"), answerEmailPrompt(QStringLiteral("utente@esempio.it")));
}

struct Istantanea {
    qint32 numDoma;
    QString grupOpe, operatore, denominazione, prov, desProv, filtro;
    bool operator==(const Istantanea&) const = default;
};

Istantanea contesto()
{
    return {gNumDoma, gGrupOpe, gOperatore, gDenominazioneOp, gProv, gDesProv, gFiltroOperatore.text()};
}

class SeldomaTest : public ::testing::Test {
protected:
    explicit SeldomaTest(const QString& iniExtra = QString()) : amb(server.iniText() + iniExtra)
    {
        gCredenziali = StandInServer::credential();
        gServerBase = server.urlBase();
        server.standIn().setNextNumber(5001);
        // Operator A 12 in the chooser's province (010, first by abbreviation among region 00),
        // one more in another province; A 20 only in the other province.
        AmbienteDomande::domanda(100, QStringLiteral("A"), 12, QStringLiteral("010"), 1);
        AmbienteDomande::domanda(101, QStringLiteral("A"), 12, QStringLiteral("010"), 2);
        AmbienteDomande::domanda(102, QStringLiteral("A"), 12, QStringLiteral("001"), 1);
        AmbienteDomande::domanda(103, QStringLiteral("A"), 20, QStringLiteral("001"), 1);
    }
    ~SeldomaTest() override { platform::EndProgram::clearCleanups(); }

    // Makes an application current the way the program does.
    static void corrente(qint32 numDoma)
    {
        SalvaVarINI(numDoma);
    }
    static int riga(const Seldoma& s, qint32 numDoma)
    {
        for (int i = 0; i < s.grdDomande->rowCount(); ++i)
            if (s.numeroRiga(i) == numDoma)
                return i;
        return -1;
    }
    static QStringList numeri(const Seldoma& s)
    {
        QStringList out;
        for (int i = 0; i < s.grdDomande->rowCount(); ++i)
            out << QString::number(s.numeroRiga(i));
        return out;
    }
    static qint64 domanda(qint32 n) { return AmbienteDomande::conta(QStringLiteral("Domande"), n); }
    // Another workstation's new application of A 12 in the chooser's province.
    static QString nuovaDomanda(qint32 numDoma)
    {
        return QStringLiteral("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda, Mod1, Mod2, Mod3, Mod4, "
                              "DomandaStampata, DomandaTrasmessa) VALUES (%1, 'A', 12, '010', 3, 0, 0, 0, 0, 0, 0)")
            .arg(numDoma);
    }
    QString ricordata() const { return Impostazioni::NumDoma.leggi(); }

    StandInServer server;
    AmbienteDomande amb;
};

// Catches a load that preselects another operator than the first, lists applications of other
// operators or provinces, or makes a row current when no application is.
TEST_F(SeldomaTest, LoadWithoutContextListsTheFirstOperatorInTheFirstProvince)
{
    ScriptedMessages boxes;
    Seldoma s(nullptr);
    EXPECT_EQ(s.cmbOpe->currentText(), QStringLiteral("A  12  ALFA FORMAZIONE"));
    EXPECT_EQ(s.cmbOpe->count(), 2);
    EXPECT_EQ(s.cmbProv->currentText(), QStringLiteral("010 - AT - ASTI"));
    EXPECT_FALSE(s.cmbProv->isVisibleTo(&s));
    EXPECT_EQ(numeri(s), (QStringList{"100", "101"}));
    EXPECT_EQ(s.rigaCorrente(), -1);
    EXPECT_EQ(s.grdDomande->horizontalHeaderItem(0)->text(), QStringLiteral("n. domada"));
    EXPECT_EQ(s.grdDomande->horizontalHeaderItem(3)->text(), QStringLiteral("trasmessa "));
    EXPECT_EQ(s.grdDomande->item(0, 2)->text(), QStringLiteral("No"));

    boxes.expect(QStringLiteral("E' necessario selezionare una domanda"), Msg::Ok, QStringLiteral("Selezione Domanda"),
                 Msg::Critical);
    s.cmdConfer_Click();
    EXPECT_NE(s.result(), QDialog::Accepted);
    EXPECT_EQ(gNumDoma, 0);

    // An operator without applications in the province.
    platform::selectIndex(s.cmbOpe, 1);
    EXPECT_EQ(s.nomeOperatore(), QStringLiteral("BETA"));   // the list cuts the name at two blanks
    EXPECT_EQ(s.grdDomande->rowCount(), 0);
    boxes.expect(QStringLiteral("E' necessario inserire una domanda"), Msg::Ok, QStringLiteral("Selezione Domanda"));
    s.cmdConfer_Click();
    boxes.expect(QStringLiteral("Nessuna riga da eliminare."), Msg::Ok, QStringLiteral("Elimina Domanda"));
    s.cmdElimina_Click();
}

// Catches a current application that is not highlighted, and an operator that cannot be
// preselected when the application's name differs from the registry's.
TEST_F(SeldomaTest, LoadHighlightsTheCurrentApplication)
{
    corrente(101);
    {
        ScriptedMessages boxes;
        Seldoma s(nullptr);
        EXPECT_EQ(s.cmbOpe->currentText(), QStringLiteral("A  12  ALFA FORMAZIONE"));
        ASSERT_GE(s.rigaCorrente(), 0);
        EXPECT_EQ(s.numeroRiga(s.rigaCorrente()), 101);
    }
    gGrupOpe = QStringLiteral("A");
    gOperatore = QStringLiteral("20");
    gDenominazioneOp = QStringLiteral("NOME CAMBIATO");
    ScriptedMessages boxes;
    Seldoma s(nullptr);
    EXPECT_EQ(s.gruppo(), QStringLiteral("A"));
    EXPECT_EQ(s.codice(), 20);
}

// A long write at another workstation holds the file when the user picks an operator. Catches one
// failure told twice (the province name's own box, then the grid's Retry box): the grid's box comes
// alone, and Riprova, once the file is free, lists the operator's applications.
TEST_F(SeldomaTest, PickingWhileTheFileIsHeldIsOneBox)
{
    gGrupOpe = QStringLiteral("A");
    gOperatore = QStringLiteral("20");
    ScriptedMessages boxes;
    Seldoma s(nullptr);
    EXPECT_EQ(s.grdDomande->rowCount(), 0);
    ShortStoreWait breve(DE().CorsiDB);
    std::unique_ptr<SecondConnection> lunga;
    TakeHold(gDatabase, lunga)();
    boxes.expect(QStringLiteral("Si è verificato un errore imprevisto"), Msg::Retry, std::nullopt,
                 Msg::RetryCancel + Msg::Exclamation)
        .whenShown([&lunga] { lunga.reset(); });
    platform::selectIndex(s.cmbOpe, 0);
    EXPECT_EQ(boxes.pending(), 0);
    EXPECT_EQ(s.codice(), 12);
    EXPECT_EQ(numeri(s), (QStringList{"100", "101"}));
}

// Catches a confirmation that changes gNumDoma without loading the rest of the context or
// remembering the number.
TEST_F(SeldomaTest, ConfirmLoadsTheContext)
{
    ScriptedMessages boxes;
    Seldoma s(nullptr);
    s.grdDomande->selectRow(riga(s, 101));
    QTest::mouseClick(s.cmdConfer, Qt::LeftButton);
    EXPECT_EQ(s.result(), QDialog::Accepted);
    EXPECT_EQ(contesto(), (Istantanea{101, "A", "12", "NOME 101", "010", "ASTI",
                                      "GrupOpe='A' AND Operatore=12 AND NumDoma=101"}));
    EXPECT_EQ(ricordata(), QStringLiteral("101"));
}

// Another workstation's long write holds the file when the user presses "Conferma". Catches the
// check of the picked row taken for a deletion (the "cancellata da un'altra postazione" box over
// an application that is still stored) or left as an exception: the read's own Retry box comes,
// and Riprova, once the file is free, confirms the application.
TEST_F(SeldomaTest, ConfirmWhileTheFileIsHeldIsTheReadsBox)
{
    ScriptedMessages boxes;
    Seldoma s(nullptr);
    s.grdDomande->selectRow(riga(s, 101));
    ShortStoreWait breve(DE().CorsiDB);
    std::unique_ptr<SecondConnection> lunga;
    TakeHold(gDatabase, lunga)();
    boxes.expect(QStringLiteral("Non è stato possibile leggere la domanda n. 101 per selezionarla:"), Msg::Retry,
                 QStringLiteral("Selezione Domanda"), Msg::RetryCancel + Msg::Exclamation)
        .whenShown([&lunga] { lunga.reset(); });
    QTest::mouseClick(s.cmdConfer, Qt::LeftButton);
    EXPECT_EQ(boxes.pending(), 0);
    EXPECT_EQ(s.result(), QDialog::Accepted);
    EXPECT_EQ(gNumDoma, 101);
    EXPECT_EQ(ricordata(), QStringLiteral("101"));
}

// Another workstation's long write takes the file while "Conferma" reads the picked application's
// context: its row, or the name of its province once the row is read. Catches a half-confirmed
// application: the "Errore in 'SalvaVarINI'" box, then the chooser closed as confirmed with the
// new number while the filter and QUORVA.INI still named the old application (or with the
// province's name left empty), and a read box whose Annulla ended the program. Annulla leaves the
// number, the context and QUORVA.INI as they were and the chooser open, where Conferma then
// confirms; Riprova, once the file is free, confirms at once.
TEST_F(SeldomaTest, AConfirmWhoseContextCannotBeReadChangesNothing)
{
    const struct {
        const char* name;
        const char* lettura;   // a part of the statement that finds the file held
        int risposta;
    } casi[] = {
        {"the row, Annulla", "FROM \"Domande\"", Msg::Cancel},
        {"the province's name, Annulla", "FROM \"Province\"", Msg::Cancel},
        {"the row, Riprova", "FROM \"Domande\"", Msg::Retry},
        {"the province's name, Riprova", "FROM \"Province\"", Msg::Retry},
    };
    const Istantanea confermata{101, "A", "12", "NOME 101", "010", "ASTI",
                                "GrupOpe='A' AND Operatore=12 AND NumDoma=101"};
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.name);
        corrente(100);
        const Istantanea prima = contesto();
        ScriptedMessages boxes;
        Seldoma s(nullptr);
        QSignalSpy chiusa(&s, &QDialog::finished);
        s.grdDomande->selectRow(riga(s, 101));
        {
            ShortStoreWait breve(DE().CorsiDB);
            HoldAtStatement presa(DE().CorsiDB, gDatabase, HoldAtStatement::When::Next, QString::fromLatin1(caso.lettura));
            boxes.expect(QStringLiteral("Non è stato possibile leggere la domanda n. 101 per selezionarla:\r\nErrore "),
                         caso.risposta, QStringLiteral("Selezione Domanda"), Msg::RetryCancel + Msg::Exclamation)
                .whenShown([&presa] { presa.release(); });
            EXPECT_NO_THROW(QTest::mouseClick(s.cmdConfer, Qt::LeftButton));
            EXPECT_TRUE(presa.taken() && presa.error().isEmpty()) << qPrintable(presa.error());
        }
        ASSERT_EQ(boxes.shown().size(), 1);
        const QString box = boxes.shown().first().text;
        EXPECT_TRUE(box.contains(QStringLiteral("in uso da un'altra postazione"))) << qPrintable(box);
        EXPECT_TRUE(box.endsWith(QStringLiteral("Riprova: la domanda viene letta di nuovo. Annulla: si torna alla scelta "
                                                "della domanda, senza cambiare nulla.")))
            << qPrintable(box);
        if (caso.risposta == Msg::Cancel) {
            EXPECT_EQ(chiusa.count(), 0);
            EXPECT_EQ(contesto(), prima);
            EXPECT_EQ(ricordata(), QStringLiteral("100"));
            EXPECT_EQ(s.rigaCorrente(), riga(s, 101));
            // The file free again, the chooser confirms as usual.
            QTest::mouseClick(s.cmdConfer, Qt::LeftButton);
        }
        EXPECT_EQ(chiusa.count(), 1);
        EXPECT_EQ(s.result(), QDialog::Accepted);
        EXPECT_EQ(contesto(), confermata);
        EXPECT_EQ(ricordata(), QStringLiteral("101"));
    }
}

// Another workstation's long write takes the file while the chooser reads the context of the
// application that becomes current after an insert or after deleting the current one. Catches
// half a context: the new number beside the filter and the rest of the old application (or of the
// deleted one), or a province name left empty. Annulla on the read's box leaves a whole context:
// after the insert the one before (the new application stored and listed), after the deletion
// none; Riprova, once the file is free, makes the application current whole.
TEST_F(SeldomaTest, TheContextAfterAnInsertOrADeletionMovesWholeOrNotAtAll)
{
    enum class Azione { Inserisci, EliminaCorrente };
    const struct {
        const char* name;
        Azione azione;
        int risposta;
        const char* box;
        Istantanea atteso;
        const char* ricordata;
        const char* avviso;   // the box after the read's, "" for none
    } casi[] = {
        {"insert, Annulla", Azione::Inserisci, Msg::Cancel,
         "La domanda n. 5001 è stata inserita, ma non è stato possibile leggerla per selezionarla:",
         {100, "A", "12", "NOME 100", "010", "ASTI", "GrupOpe='A' AND Operatore=12 AND NumDoma=100"}, "100", ""},
        {"insert, Riprova", Azione::Inserisci, Msg::Retry,
         "La domanda n. 5001 è stata inserita, ma non è stato possibile leggerla per selezionarla:",
         {5001, "A", "12", "ALFA FORMAZIONE", "010", "ASTI", "GrupOpe='A' AND Operatore=12 AND NumDoma=5001"}, "5001",
         "Domanda inserita correttamente"},
        {"deleting the current one, Annulla", Azione::EliminaCorrente, Msg::Cancel,
         "La domanda n. 101 è stata eliminata, ma non è stato possibile leggere la domanda n. 100 per selezionarla al "
         "suo posto:",
         {0, "", "0", "", "", "", ""}, "0", ""},
        {"deleting the current one, Riprova", Azione::EliminaCorrente, Msg::Retry,
         "La domanda n. 101 è stata eliminata, ma non è stato possibile leggere la domanda n. 100 per selezionarla al "
         "suo posto:",
         {100, "A", "12", "NOME 100", "010", "ASTI", "GrupOpe='A' AND Operatore=12 AND NumDoma=100"}, "100", ""},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.name);
        AmbienteDomande::esegui(QStringLiteral("DELETE FROM Domande WHERE NumDoma IN (101, 5001)"));
        AmbienteDomande::esegui(QStringLiteral("DELETE FROM CorsiSediInteressate"));
        AmbienteDomande::domanda(101, QStringLiteral("A"), 12, QStringLiteral("010"), 2);
        server.standIn().setNextNumber(5001);
        FrmnReg::DimenticaNumero(QStringLiteral("A"), 12, 5001);
        corrente(caso.azione == Azione::Inserisci ? 100 : 101);
        ModalScript modals;
        ScriptedMessages boxes;
        Seldoma s(nullptr);
        ShortStoreWait breve(DE().CorsiDB);
        // The province's name, read once the application's row is read: the first statement that
        // names the table after the insert's commit, or after the deletion's list is read again.
        std::optional<HoldAtStatement> presa;
        if (caso.azione == Azione::Inserisci) {
            numeroDalServer(modals);
            presa.emplace(DE().CorsiDB, gDatabase, HoldAtStatement::When::AfterCommit, QStringLiteral("FROM \"Province\""));
        } else {
            boxes.expect(QStringLiteral("Confermi la cancellazione della domanda n. 101 ?"), Msg::Ok);
            boxes.expect(QStringLiteral("Si sta cercando di cancellare la domanda attualmente selezionata."), Msg::Ok);
        }
        boxes.expect(QString::fromUtf8(caso.box), caso.risposta, std::nullopt, Msg::RetryCancel + Msg::Exclamation)
            .whenShown([&presa] { presa->release(); });
        if (*caso.avviso)
            boxes.expect(QString::fromUtf8(caso.avviso), Msg::Ok);
        if (caso.azione == Azione::Inserisci) {
            s.cmdInserisci_Click();
        } else {
            s.grdDomande->selectRow(riga(s, 101));
            // Armed once the deletion is asked for: nothing before it reads the province.
            presa.emplace(DE().CorsiDB, gDatabase, HoldAtStatement::When::Next, QStringLiteral("FROM \"Province\""));
            s.cmdElimina_Click();
        }
        EXPECT_TRUE(presa->taken() && presa->error().isEmpty()) << qPrintable(presa->error());
        EXPECT_EQ(boxes.pending(), 0);
        EXPECT_EQ(contesto(), caso.atteso);
        EXPECT_EQ(ricordata(), QString::fromLatin1(caso.ricordata));
        EXPECT_EQ(domanda(5001), caso.azione == Azione::Inserisci ? 1 : 0);
        EXPECT_EQ(domanda(101), caso.azione == Azione::Inserisci ? 1 : 0);
        EXPECT_FALSE(DE().CorsiDB.inTransaction());
    }
}

// The user highlights an application and presses "Conferma"; another workstation has deleted
// applications meanwhile. Catches a chooser that took a deleted application for the current one
// without a word: no box, the context half empty (group "", operator 0), the deleted number
// remembered in QUORVA.INI. The user is told, the list shows what is stored, and the context and
// the remembered number stay as they were.
TEST_F(SeldomaTest, ConfirmOfAnApplicationDeletedElsewhere)
{
    const struct {
        const char* name;
        qint32 prima;          // the current application when the chooser opens (0: none)
        QStringList altrove;   // deleted at the other workstation once the row is highlighted
        QStringList numeri;    // the list after the box
        qint32 evidenziata;    // the row highlighted then (0: none)
    } casi[] = {
        {"the picked one, another current", 100, {"101"}, {"100"}, 100},
        {"the picked one, none current", 0, {"101"}, {"100"}, 0},
        {"the picked one and the current one", 100, {"100", "101"}, {}, 0},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.name);
        AmbienteDomande::esegui(QStringLiteral("DELETE FROM Domande WHERE NumDoma IN (100, 101)"));
        AmbienteDomande::domanda(100, QStringLiteral("A"), 12, QStringLiteral("010"), 1);
        AmbienteDomande::domanda(101, QStringLiteral("A"), 12, QStringLiteral("010"), 2);
        corrente(caso.prima);
        const Istantanea prima = contesto();
        const QString ricordataPrima = ricordata();
        ScriptedMessages boxes;
        Seldoma s(nullptr);
        s.grdDomande->selectRow(riga(s, 101));
        QStringList elimina;
        for (const QString& n : caso.altrove)
            elimina << QStringLiteral("DELETE FROM Domande WHERE NumDoma = ") + n;
        ASSERT_TRUE(otherWorkstation(gDatabase, elimina));
        boxes.expect(QStringLiteral("La domanda n. 101 è stata cancellata da un'altra postazione."), Msg::Ok,
                     QStringLiteral("Accesso concorrente"), Msg::Exclamation);
        QTest::mouseClick(s.cmdConfer, Qt::LeftButton);
        EXPECT_EQ(boxes.pending(), 0);
        EXPECT_NE(s.result(), QDialog::Accepted);
        EXPECT_EQ(contesto(), prima);
        EXPECT_EQ(ricordata(), ricordataPrima);
        EXPECT_EQ(numeri(s), caso.numeri);
        EXPECT_EQ(s.rigaCorrente(), caso.evidenziata == 0 ? -1 : riga(s, caso.evidenziata));
    }
}

// With no application current the user highlights a row and presses "Annulla", then "Sì" to pick
// one. Catches the list read again without the highlight, so that the user had to pick again: the
// row stays highlighted where it is still stored, and "Conferma" then confirms it.
TEST_F(SeldomaTest, TheHighlightSurvivesTheListReadAgain)
{
    const struct {
        const char* name;
        QStringList altrove;   // what the other workstation stores while the row is highlighted
        qint32 evidenziata;    // the row highlighted after "Sì" (0: none)
    } casi[] = {
        {"still stored", {}, 101},
        {"another created meanwhile", {nuovaDomanda(99)}, 101},
        {"deleted meanwhile", {QStringLiteral("DELETE FROM Domande WHERE NumDoma = 101")}, 0},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.name);
        AmbienteDomande::esegui(QStringLiteral("DELETE FROM Domande WHERE NumDoma IN (99, 101)"));
        AmbienteDomande::domanda(101, QStringLiteral("A"), 12, QStringLiteral("010"), 2);
        ScriptedMessages boxes;
        Seldoma s(nullptr);
        ASSERT_EQ(gNumDoma, 0);
        s.grdDomande->selectRow(riga(s, 101));
        if (!caso.altrove.isEmpty()) {
            ASSERT_TRUE(otherWorkstation(gDatabase, caso.altrove));
        }
        boxes.expect(QStringLiteral("E' necessario selezionare una domanda. Premere SI'"), Msg::Yes,
                     QStringLiteral("Selezione Domanda"));
        s.cmdAnnul_Click();
        EXPECT_EQ(s.rigaCorrente(), caso.evidenziata == 0 ? -1 : riga(s, caso.evidenziata));
        if (caso.evidenziata == 0)
            continue;
        s.cmdConfer_Click();
        EXPECT_EQ(s.result(), QDialog::Accepted);
        EXPECT_EQ(gNumDoma, caso.evidenziata);
        gNumDoma = 0;
    }
}

// Another workstation creates an application of the operator shown, and the user picks an
// operator in the list. Catches a list read again only when another operator was picked: picking
// the one already shown left the new application out.
TEST_F(SeldomaTest, EveryPickOfAnOperatorReadsItsApplications)
{
    const struct {
        const char* name;
        int prima;    // the item shown before: 0 is A 12, 1 is A 20
        int scelta;   // the item the user picks
        QStringList numeri;
    } casi[] = {
        {"the same operator again", 0, 0, {"100", "101", "110"}},
        {"another operator", 1, 0, {"100", "101", "110"}},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.name);
        AmbienteDomande::esegui(QStringLiteral("DELETE FROM Domande WHERE NumDoma = 110"));
        ScriptedMessages boxes;
        Seldoma s(nullptr);
        platform::selectIndex(s.cmbOpe, caso.prima);
        ASSERT_TRUE(otherWorkstation(gDatabase, {nuovaDomanda(110)}));
        platform::selectIndex(s.cmbOpe, caso.scelta);
        EXPECT_EQ(numeri(s), caso.numeri);
    }
}

// Catches the busy pointer standing over what waits for the user while an application is
// inserted and deleted: the new-number window ("La procedura si connetterà ora ad Internet"), its
// e-mail prompt, and the box that says the application to delete was deleted elsewhere.
TEST_F(SeldomaTest, NoWindowWaitsForTheUserUnderTheBusyPointer)
{
    corrente(100);
    platform::Busy::clear();
    QStringList sottoClessidra;
    const auto guarda = [&sottoClessidra](const QString& cosa) {
        if (platform::Busy::isSet())
            sottoClessidra << cosa;
    };
    ModalScript modals;
    modals.expect(QStringLiteral("FrmnReg"), [&guarda](QDialog& d) {
        guarda(QStringLiteral("FrmnReg"));
        static_cast<FrmnReg&>(d).CmdnReg_Click();
        return d.result();
    });
    const ModalScript::Action email = answerEmailPrompt(QStringLiteral("utente@esempio.it"));
    modals.expect(QStringLiteral("frmMailAggInst"), [&guarda, &email](QDialog& d) {
        guarda(QStringLiteral("frmMailAggInst"));
        return email(d);
    });
    ScriptedMessages boxes;
    Seldoma s(nullptr);
    boxes.expect(Inserita, Msg::Ok).whenShown([&guarda] { guarda(Inserita); });
    QTest::mouseClick(s.cmdInserisci, Qt::LeftButton);
    ASSERT_EQ(modals.pending(), 0);

    s.grdDomande->selectRow(riga(s, 101));
    AmbienteDomande::esegui(QStringLiteral("DELETE FROM Domande WHERE NumDoma = 101"));
    boxes.expect(QStringLiteral("Confermi la cancellazione della domanda n. 101 ?"), Msg::Ok);
    boxes.expect(QStringLiteral("già stato cancellato da un'altra postazione"), Msg::Ok)
        .whenShown([&guarda] { guarda(QStringLiteral("Accesso concorrente")); });
    s.cmdElimina_Click();
    EXPECT_EQ(boxes.pending(), 0);
    EXPECT_EQ(sottoClessidra, QStringList());
    EXPECT_FALSE(platform::Busy::isSet());
}

// Catches a new application without the operator block, its legal seat or its sites, or one that
// does not become current.
TEST_F(SeldomaTest, InsertCreatesTheApplicationWithItsSites)
{
    corrente(100);
    ModalScript modals;
    numeroDalServer(modals);
    ScriptedMessages boxes;
    Seldoma s(nullptr);
    boxes.expect(Inserita, Msg::Ok, std::nullopt, Msg::Information);
    QTest::mouseClick(s.cmdInserisci, Qt::LeftButton);

    EXPECT_FALSE(DE().CorsiDB.inTransaction());
    EXPECT_EQ(AmbienteDomande::righe(QStringLiteral("SELECT GrupOpe, Operatore, PROV, Domanda, DenominazioneOp, CodFisc, "
                                                    "PartitaIVA, Corrispondenza, ContCIN FROM Domande WHERE NumDoma = 5001")),
              QStringList{QStringLiteral("A|12|010|3|ALFA FORMAZIONE|CODFISC12|PIVA12|2|X")});
    EXPECT_EQ(AmbienteDomande::righe(QStringLiteral("SELECT SedeInteressata, TipoCompo FROM CorsiSediInteressate "
                                                    "WHERE NumDoma = 5001 ORDER BY SedeInteressata")),
              (QStringList{"1|SL", "2|UL", "1001|UO", "1002|UO", "1003|UO"}));
    EXPECT_EQ(contesto(), (Istantanea{5001, "A", "12", "ALFA FORMAZIONE", "010", "ASTI",
                                      "GrupOpe='A' AND Operatore=12 AND NumDoma=5001"}));
    EXPECT_EQ(ricordata(), QStringLiteral("5001"));
    EXPECT_EQ(numeri(s), (QStringList{"100", "101", "5001"}));
    ASSERT_GE(s.rigaCorrente(), 0);
    EXPECT_EQ(s.numeroRiga(s.rigaCorrente()), 5001);
    EXPECT_FALSE(s.panel_Attesa->isVisibleTo(&s));
}

// Catches a refused number that leaves the context describing the operator picked for the insert
// while gNumDoma names the old application.
TEST_F(SeldomaTest, RefusedNumberRestoresTheContext)
{
    corrente(100);
    const Istantanea prima = contesto();
    server.standIn().setMode(servizi::Mode::Refusal);
    ModalScript modals;
    numeroDalServer(modals);
    modals.expect(QStringLiteral("TextViewer"), ModalScript::reject);
    ScriptedMessages boxes;
    Seldoma s(nullptr);
    platform::selectIndex(s.cmbOpe, 1);   // A 20
    boxes.expect(QStringLiteral("Si è verificato un errore sul server"), Msg::Ok, QStringLiteral("ERRORE"));
    boxes.expect(QStringLiteral("Ritiro del numero di registrazione nuova domanda dal server ") + server.urlBase()
                     + QStringLiteral(" non riuscito.\r\nE' pertanto impossibile inserire la domanda."),
                 Msg::Ok, std::nullopt, Msg::Critical);
    s.cmdInserisci_Click();
    EXPECT_EQ(contesto(), prima);
    EXPECT_EQ(DE().CorsiDB.scalar(QStringLiteral("SELECT COUNT(*) FROM Domande")).toInt(), 4);
    EXPECT_FALSE(DE().CorsiDB.inTransaction());
}

// The server grants a number while another workstation holds the database, and the user gives
// the window's wait up. Catches the number lost (the server asked again at the next insert), told
// twice (the window's box, then the chooser's blaming the server), stored for another operator,
// or stored twice: one box names the number and says it is kept; another operator's insert asks
// the server for its own; the operator's next insert stores the kept number without the server,
// and the one after asks the server again.
TEST_F(SeldomaTest, ANumberGivenUpForAHeldFileIsKeptForItsOperatorAndStoredOnce)
{
    corrente(100);
    const Istantanea prima = contesto();
    ModalScript modals;
    modals.expect(QStringLiteral("FrmnReg"), [](QDialog& d) {
        auto& f = static_cast<FrmnReg&>(d);
        WhenNumberWaitShown rinuncia(f, [](FrmnReg& w) { QTest::mouseClick(w.Command2, Qt::LeftButton); });
        f.CmdnReg_Click();
        EXPECT_TRUE(rinuncia.shown());
        return d.result();
    });
    modals.expect(QStringLiteral("frmMailAggInst"), answerEmailPrompt(QStringLiteral("utente@esempio.it")));
    ScriptedMessages boxes;
    Seldoma s(nullptr);
    {
        ShortStoreWait breve(DE().CorsiDB);
        HoldAtStatement presa(DE().CorsiDB, gDatabase, HoldAtStatement::When::Next, QStringLiteral("BEGIN IMMEDIATE"));
        boxes.expect(QStringLiteral("Impossibile registrare il numero della nuova proposta: il database è in uso da "
                                    "un'altra postazione.\r\nIl numero 5001 concesso dal server resta riservato "
                                    "all'operatore A 12"),
                     Msg::Ok, QStringLiteral("QUORVA"))
            .whenShown([&presa] { presa.release(); });
        s.cmdInserisci_Click();
        EXPECT_TRUE(presa.taken() && presa.error().isEmpty()) << qPrintable(presa.error());
    }
    EXPECT_EQ(boxes.pending(), 0);
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(contesto(), prima);
    EXPECT_EQ(ricordata(), QStringLiteral("100"));
    EXPECT_EQ(DE().CorsiDB.scalar(QStringLiteral("SELECT COUNT(*) FROM Domande")).toInt(), 4);
    EXPECT_FALSE(DE().CorsiDB.inTransaction());
    EXPECT_EQ(server.standIn().received().size(), 1);

    // Another operator's new application: a number of its own from the server.
    platform::selectIndex(s.cmbOpe, 1);   // A 20
    numeroDalServer(modals);
    boxes.expect(Inserita, Msg::Ok);
    s.cmdInserisci_Click();
    EXPECT_EQ(gNumDoma, 5002);
    EXPECT_EQ(server.standIn().received().size(), 2);
    EXPECT_EQ(AmbienteDomande::righe(QStringLiteral("SELECT GrupOpe, Operatore FROM Domande WHERE NumDoma = 5002")),
              QStringList{QStringLiteral("A|20")});
    EXPECT_EQ(domanda(5001), 0);

    // The operator's next new application takes the kept number, without the server.
    platform::selectIndex(s.cmbOpe, 0);   // A 12
    modals.expect(QStringLiteral("FrmnReg"), [](QDialog& d) {
        auto& f = static_cast<FrmnReg&>(d);
        EXPECT_EQ(f.Label1->text(), QStringLiteral("Numero della nuova domanda già concesso dal server: 5001"));
        f.CmdnReg_Click();
        return d.result();
    });
    boxes.expect(Inserita, Msg::Ok);
    s.cmdInserisci_Click();
    EXPECT_FALSE(DE().CorsiDB.inTransaction());
    EXPECT_EQ(server.standIn().received().size(), 2);
    EXPECT_EQ(contesto(), (Istantanea{5001, "A", "12", "ALFA FORMAZIONE", "010", "ASTI",
                                      "GrupOpe='A' AND Operatore=12 AND NumDoma=5001"}));
    EXPECT_EQ(AmbienteDomande::conta(QStringLiteral("CorsiSediInteressate"), 5001), 5);

    // Stored, it is kept no more: the next new application asks the server.
    numeroDalServer(modals);
    boxes.expect(Inserita, Msg::Ok);
    s.cmdInserisci_Click();
    EXPECT_EQ(gNumDoma, 5003);
    EXPECT_EQ(server.standIn().received().size(), 3);
    EXPECT_EQ(domanda(5001), 1);
    EXPECT_EQ(modals.pending(), 0);
}

// The database refuses to store a number kept for the operator. Catches the failure blamed on the
// server (by the number window and again by the chooser): one box says that the database refused
// it and that the number stays kept, and nothing else changes.
TEST_F(SeldomaTest, ANumberTheDatabaseRefusesIsToldOnceAsThisSidesFailure)
{
    corrente(100);
    const Istantanea prima = contesto();
    ASSERT_NE(Impostazioni::NumeroRiservato.scrivi(QStringLiteral("A"), 12, QStringLiteral("7001")), 0);
    ModalScript modals;
    modals.expect(QStringLiteral("FrmnReg"), [](QDialog& d) {
        static_cast<FrmnReg&>(d).CmdnReg_Click();
        return d.result();
    });
    ScriptedMessages boxes;
    Seldoma s(nullptr);
    boxes.expect(QStringLiteral("Impossibile registrare il numero della nuova proposta: il database ha rifiutato la "
                                "scrittura.\r\nIl database è di sola lettura"),
                 Msg::Ok, QStringLiteral("QUORVA"));
    DE().CorsiDB.exec(QStringLiteral("PRAGMA query_only = 1"));
    s.cmdInserisci_Click();
    DE().CorsiDB.exec(QStringLiteral("PRAGMA query_only = 0"));
    EXPECT_EQ(boxes.pending(), 0);
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(modals.pending(), 0);
    EXPECT_TRUE(server.standIn().received().isEmpty());
    EXPECT_EQ(FrmnReg::NumeroRiservato(QStringLiteral("A"), 12), 7001);
    EXPECT_EQ(domanda(7001), 0);
    EXPECT_FALSE(DE().CorsiDB.inTransaction());
    EXPECT_EQ(contesto(), prima);
    EXPECT_EQ(ricordata(), QStringLiteral("100"));
}

// Catches a creation that stores the key row (or some sites) although the operator block could
// not be copied: nothing of it may stay, and the user is told.
TEST_F(SeldomaTest, FailedCompletionLeavesNothing)
{
    corrente(100);
    const Istantanea prima = contesto();
    ModalScript modals;
    numeroDalServer(modals);
    ScriptedMessages boxes;
    Seldoma s(nullptr);
    // Another workstation removes the operator from the registry after the list was read.
    AmbienteDomande::esegui(QStringLiteral("DELETE FROM CorsiOper WHERE GrupOpe = 'A' AND Operatore = 12"));
    boxes.expect(QStringLiteral("Impossibile inserire la domanda: nessun dato della nuova domanda è stato salvato.\r\n\r\n"
                                "Il numero 5001 concesso dal server resta riservato all'operatore A 12"),
                 Msg::Ok);
    s.cmdInserisci_Click();
    EXPECT_EQ(FrmnReg::NumeroRiservato(QStringLiteral("A"), 12), 5001);
    EXPECT_EQ(domanda(5001), 0);
    EXPECT_EQ(AmbienteDomande::conta(QStringLiteral("CorsiSediInteressate"), 5001), 0);
    EXPECT_FALSE(DE().CorsiDB.inTransaction());
    EXPECT_EQ(contesto(), prima);
    EXPECT_EQ(ricordata(), QStringLiteral("100"));
}

// Catches sites stored before a failing site step ends the program: the whole creation must be
// undone.
TEST_F(SeldomaTest, SiteFailureEndedByCancelLeavesNothing)
{
    corrente(100);
    AmbienteDomande::esegui(QStringLiteral("CREATE TEMP TRIGGER blocca BEFORE INSERT ON CorsiSediInteressate "
                                           "WHEN NEW.SedeInteressata = 1003 BEGIN SELECT RAISE(ABORT, 'bloccata'); END"));
    ModalScript modals;
    numeroDalServer(modals);
    ScriptedMessages boxes;
    Seldoma s(nullptr);
    boxes.expect(QStringLiteral("Errore in CompilaU_SediInteressate "), Msg::Retry, std::nullopt,
                 Msg::RetryCancel + Msg::Exclamation);
    boxes.expect(QStringLiteral("Errore in CompilaU_SediInteressate "), Msg::Cancel);
    EXPECT_THROW(s.cmdInserisci_Click(), platform::ProgramEnded);
    EXPECT_EQ(domanda(5001), 0);
    EXPECT_EQ(AmbienteDomande::conta(QStringLiteral("CorsiSediInteressate"), 5001), 0);
    EXPECT_FALSE(DE().CorsiDB.inTransaction());
}

// Catches the deletion of another application touching the context or leaving its own rows.
TEST_F(SeldomaTest, DeleteAnotherApplication)
{
    corrente(100);
    const Istantanea prima = contesto();
    AmbienteDomande::righeProprie(101);
    ScriptedMessages boxes;
    Seldoma s(nullptr);
    s.grdDomande->selectRow(riga(s, 101));
    boxes.expect(QStringLiteral("Confermi la cancellazione della domanda n. 101 ?"), Msg::Ok, std::nullopt,
                 Msg::Information + Msg::OkCancel);
    QTest::mouseClick(s.cmdElimina, Qt::LeftButton);
    EXPECT_EQ(domanda(101), 0);
    EXPECT_EQ(AmbienteDomande::conta(QStringLiteral("CorsiProp"), 101), 0);
    EXPECT_EQ(AmbienteDomande::conta(QStringLiteral("CorsiSediInteressate"), 101), 0);
    EXPECT_EQ(numeri(s), QStringList{"100"});
    EXPECT_EQ(contesto(), prima);
    EXPECT_EQ(ricordata(), QStringLiteral("100"));
}

// Catches the deletion of the current application leaving no application current although the
// question promised another of the same operator, or a context that still describes the deleted one.
TEST_F(SeldomaTest, DeleteTheCurrentApplicationSelectsAnotherOfTheOperator)
{
    corrente(101);
    ScriptedMessages boxes;
    Seldoma s(nullptr);
    ASSERT_EQ(s.numeroRiga(s.rigaCorrente()), 101);
    boxes.expect(QStringLiteral("Confermi la cancellazione della domanda n. 101 ?"), Msg::Ok);
    boxes.expect(QStringLiteral("Se si procede verrà selezionata automaticamente un'altra domanda per lo stesso "
                                "operatore."),
                 Msg::Ok, QStringLiteral("Elimina Proposta"));
    s.cmdElimina_Click();
    EXPECT_EQ(domanda(101), 0);
    EXPECT_EQ(numeri(s), QStringList{"100"});
    EXPECT_EQ(s.numeroRiga(s.rigaCorrente()), 100);
    EXPECT_EQ(contesto(), (Istantanea{100, "A", "12", "NOME 100", "010", "ASTI",
                                      "GrupOpe='A' AND Operatore=12 AND NumDoma=100"}));
    EXPECT_EQ(ricordata(), QStringLiteral("100"));
    s.cmdAnnul_Click();
    EXPECT_EQ(s.result(), QDialog::Rejected);
}

// Catches the deletion of the operator's last application leaving a context that still describes
// it, and a cancel that then lets the user out without an application.
TEST_F(SeldomaTest, DeleteTheLastApplicationOfTheOperatorClearsTheContext)
{
    AmbienteDomande::esegui(QStringLiteral("DELETE FROM Domande WHERE NumDoma = 101"));
    corrente(100);
    AmbienteDomande::righeProprie(100);
    ScriptedMessages boxes;
    Seldoma s(nullptr);
    ASSERT_EQ(s.numeroRiga(s.rigaCorrente()), 100);
    boxes.expect(QStringLiteral("Confermi la cancellazione della domanda n. 100 ?"), Msg::Ok);
    boxes.expect(QStringLiteral("Si sta cercando di cancellare la domanda attualmente selezionata."), Msg::Ok,
                 QStringLiteral("Elimina Proposta"), Msg::Exclamation + Msg::OkCancel);
    s.cmdElimina_Click();
    EXPECT_EQ(domanda(100), 0);
    for (const char* t : {"CorsiSediInteressate", "CorsiOperAtt", "CorsiProp", "CorsiPropSpese", "CorsiPartner",
                          "CorsiSottoVociSpesa"})
        EXPECT_EQ(AmbienteDomande::conta(QLatin1String(t), 100), 0) << t;
    EXPECT_EQ(contesto(), (Istantanea{0, "", "0", "", "", "", ""}));
    EXPECT_EQ(ricordata(), QStringLiteral("0"));
    EXPECT_EQ(s.rigaCorrente(), -1);

    boxes.expect(QStringLiteral("E' necessario selezionare una domanda. Premere SI' per selezionarla oppure NO per "
                                "terminare l'applicativo"),
                 Msg::Yes, QStringLiteral("Selezione Domanda"), Msg::YesNo + Msg::Exclamation);
    s.cmdAnnul_Click();
    EXPECT_EQ(s.result(), 0);
    boxes.expect(QStringLiteral("E' necessario selezionare una domanda. Premere SI'"), Msg::No);
    EXPECT_THROW(s.cmdAnnul_Click(), platform::ProgramEnded);
}

// Catches a row deleted meanwhile by another workstation being reported as an unexpected error
// instead of the concurrency notice, or staying in the list.
TEST_F(SeldomaTest, RowAlreadyDeletedElsewhereIsReported)
{
    corrente(100);
    ScriptedMessages boxes;
    Seldoma s(nullptr);
    s.grdDomande->selectRow(riga(s, 101));
    AmbienteDomande::esegui(QStringLiteral("DELETE FROM Domande WHERE NumDoma = 101"));
    boxes.expect(QStringLiteral("Confermi la cancellazione della domanda n. 101 ?"), Msg::Ok);
    boxes.expect(QStringLiteral("Il record che si è deciso di eliminare è già stato cancellato da un'altra postazione. "),
                 Msg::Ok, QStringLiteral("Accesso concorrente"), Msg::Exclamation);
    s.cmdElimina_Click();
    EXPECT_EQ(numeri(s), QStringList{"100"});
    EXPECT_EQ(gNumDoma, 100);
}

// Another workstation creates an application of the operator and deletes another while the chooser
// is open. Catches a chooser that asks the user to pick (its cancel's question answered "Sì", a
// confirm or a delete with no row picked) over the list it read when it opened: the new
// application stayed out of the list until the operator was changed and back, the deleted one
// stayed in, and an empty list was called empty. The list is read again, and the new application
// is not picked for the user.
TEST_F(SeldomaTest, TheUserIsAskedToPickAmongWhatIsStored)
{
    const auto riga = [](int numDoma, int operatore) {
        return QStringLiteral("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda, DenominazioneOp, Mod1, "
                              "Mod2, Mod3, Mod4, DomandaStampata, DomandaTrasmessa) "
                              "VALUES (%1, 'A', %2, '010', 3, 'NOME %1', 0, 0, 0, 0, 0, 0)")
            .arg(numDoma)
            .arg(operatore);
    };
    const QStringList creaEdElimina{riga(110, 12), QStringLiteral("DELETE FROM Domande WHERE NumDoma = 101")};
    enum class Pulsante { Annulla, Conferma, Elimina };
    const struct {
        const char* name;
        int operatore;          // the cmbOpe item shown: 0 is A 12 (100 and 101), 1 is A 20 (none)
        QStringList altrove;    // what the other workstation stores once the list is shown
        Pulsante pulsante;
        const char* box;
        int risposta;
        QStringList numeri;     // the list after the box
    } casi[] = {
        {"cancel, then Yes", 0, creaEdElimina, Pulsante::Annulla,
         "E' necessario selezionare una domanda. Premere SI' per selezionarla", Msg::Yes, {"100", "110"}},
        {"confirm with no row picked", 0, creaEdElimina, Pulsante::Conferma, "E' necessario selezionare una domanda",
         Msg::Ok, {"100", "110"}},
        {"confirm on a list that was empty", 1, {riga(111, 20)}, Pulsante::Conferma,
         "E' necessario selezionare una domanda", Msg::Ok, {"111"}},
        {"delete with no row picked", 0, creaEdElimina, Pulsante::Elimina, "Selezionare una domanda da eliminare.",
         Msg::Ok, {"100", "110"}},
        {"delete on a list that was empty", 1, {riga(111, 20)}, Pulsante::Elimina,
         "Selezionare una domanda da eliminare.", Msg::Ok, {"111"}},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.name);
        AmbienteDomande::esegui(QStringLiteral("DELETE FROM Domande WHERE NumDoma IN (101, 110, 111)"));
        AmbienteDomande::domanda(101, QStringLiteral("A"), 12, QStringLiteral("010"), 2);
        ScriptedMessages boxes;
        Seldoma s(nullptr);
        platform::selectIndex(s.cmbOpe, caso.operatore);
        ASSERT_EQ(numeri(s), caso.operatore == 0 ? (QStringList{"100", "101"}) : QStringList{});
        ASSERT_TRUE(otherWorkstation(gDatabase, caso.altrove));

        boxes.expect(QString::fromUtf8(caso.box), caso.risposta,
                     caso.pulsante == Pulsante::Elimina ? QStringLiteral("Elimina Domanda")
                                                        : QStringLiteral("Selezione Domanda"));
        switch (caso.pulsante) {
        case Pulsante::Annulla:
            s.cmdAnnul_Click();
            break;
        case Pulsante::Conferma:
            s.cmdConfer_Click();
            break;
        case Pulsante::Elimina:
            s.cmdElimina_Click();
            break;
        }
        EXPECT_EQ(boxes.pending(), 0);
        EXPECT_EQ(numeri(s), caso.numeri);
        EXPECT_EQ(s.rigaCorrente(), -1);
        EXPECT_NE(s.result(), QDialog::Accepted);
        EXPECT_EQ(gNumDoma, 0);
    }
}

// Catches a refusal for want of a chosen application that leaves the focus on the button clicked
// (Elimina with no row, Annulla's "Sì" to pick one): the keys the user pressed to pick a row went to
// the button, and the next press met the same refusal. The list takes them now, as after Conferma.
TEST_F(SeldomaTest, TheKeysAfterARefusalThatNamesTheListPickInIt)
{
    const struct {
        const char* caso;
        QPushButton* Seldoma::*pulsante;
        QMessageBox::StandardButton risposta;
        const char* box;
    } casi[] = {
        {"Conferma", &Seldoma::cmdConfer, QMessageBox::Ok, "E' necessario selezionare una domanda"},
        {"Elimina", &Seldoma::cmdElimina, QMessageBox::Ok, "Selezionare una domanda da eliminare."},
        {"Annulla, Sì", &Seldoma::cmdAnnul, QMessageBox::Yes,
         "E' necessario selezionare una domanda. Premere SI' per selezionarla oppure NO per terminare "
         "l'applicativo"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        Seldoma s(nullptr);
        // Shown modeless: the user's helper takes a modal window in front for a box to answer.
        s.setWindowModality(Qt::NonModal);
        s.show();
        s.activateWindow();
        QApplication::processEvents();
        ASSERT_EQ(s.rigaCorrente(), -1);
        KeyboardUser user;
        user.click(s.*c.pulsante).answer(c.risposta).press(Qt::Key_Down).press(Qt::Key_Down).look([&s] {
            EXPECT_TRUE(s.grdDomande->hasFocus());
            EXPECT_EQ(s.rigaCorrente(), 1);
        });
        user.go();
        EXPECT_EQ(user.boxTexts(), QStringList{QString::fromUtf8(c.box)});
        EXPECT_EQ(numeri(s), (QStringList{"100", "101"}));
        EXPECT_NE(s.result(), QDialog::Accepted);
        s.hide();
    }
}

// Catches a printed application being deleted, and the refusal coming before the confirmation.
TEST_F(SeldomaTest, PrintedApplicationIsNotDeleted)
{
    AmbienteDomande::esegui(QStringLiteral("UPDATE Domande SET DomandaStampata = 1 WHERE NumDoma = 101"));
    ScriptedMessages boxes;
    Seldoma s(nullptr);
    s.grdDomande->selectRow(riga(s, 101));
    EXPECT_EQ(s.grdDomande->item(riga(s, 101), 2)->text(), QStringLiteral("Sì"));
    boxes.expect(QStringLiteral("Confermi la cancellazione della domanda n. 101 ?"), Msg::Ok);
    boxes.expect(QStringLiteral("Domanda già stampata in definitivo. Non è possibile cancellarla"), Msg::Ok,
                 QStringLiteral("Elimina Domanda"), Msg::Critical);
    s.cmdElimina_Click();
    EXPECT_EQ(domanda(101), 1);
}

// Catches the main window's entry not reaching the chooser.
TEST_F(SeldomaTest, MainEntryOpensTheChooser)
{
    MainAzioni::ripristinaServizi();
    corrente(100);
    ASSERT_TRUE(Servizi::istanza().Seldoma);
    ModalScript modals;
    modals.expect(QStringLiteral("Seldoma"), [](QDialog& d) {
        QTest::mouseClick(static_cast<Seldoma&>(d).cmdAnnul, Qt::LeftButton);
        return d.result();
    });
    ScriptedMessages boxes;
    Servizi::istanza().Seldoma(nullptr);
    EXPECT_EQ(modals.shown(), QStringList{"Seldoma"});
    EXPECT_EQ(gNumDoma, 100);
}

// The chooser as main's first activation shows it: two applications or more, one of them current.
class AvvioTest : public SeldomaTest {
protected:
    AvvioTest() : SeldomaTest(QStringLiteral("[Installazione]\nTipo=StandAlone\nVersione=SERVER\n"))
    {
        MainAzioni::ripristinaServizi();
    }
    ~AvvioTest() override { Main::rilascia(); }

    // Checks that the application is the grid's current row, highlighted and in view.
    static void evidenziata(Seldoma& s, qint32 numDoma)
    {
        QApplication::processEvents();
        const int r = riga(s, numDoma);
        ASSERT_GE(r, 0) << numDoma;
        EXPECT_EQ(s.rigaCorrente(), r) << numDoma;
        EXPECT_EQ(s.grdDomande->currentRow(), r) << numDoma;
        const QRect cella = s.grdDomande->visualRect(s.grdDomande->model()->index(r, 0));
        EXPECT_TRUE(s.grdDomande->viewport()->rect().contains(cella))
            << numDoma << " out of view at " << cella.y() << " of " << s.grdDomande->viewport()->height();
    }

    // What a user may do to the grid before pressing Enter, none of which picks another row.
    enum class Gesto { Nessuno, ClicAccanto, CtrlClicSullaRiga, CtrlSpazio };
    static void compi(Seldoma& s, Gesto gesto)
    {
        QTableWidget* g = s.grdDomande;
        const int r = g->currentRow();
        switch (gesto) {
        case Gesto::Nessuno:
            break;
        case Gesto::ClicAccanto: {
            // Below the last row: the grid's empty part.
            const QRect ultima = g->visualRect(g->model()->index(g->rowCount() - 1, 0));
            ASSERT_LT(ultima.bottom() + 10, g->viewport()->height()) << "no empty part to click";
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(ultima.center().x(), ultima.bottom() + 10));
            break;
        }
        case Gesto::CtrlClicSullaRiga:
            ASSERT_GE(r, 0);
            QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              g->visualRect(g->model()->index(r, 1)).center());
            break;
        case Gesto::CtrlSpazio:
            g->setFocus();
            QTest::keyClick(g, Qt::Key_Space, Qt::ControlModifier);
            break;
        }
    }
};

// Catches a chooser whose current application is not the grid's highlighted row when it shows
// (at start, from the menu) or after an insert or a deletion in it, a row out of view in a long
// list, and a highlight that the user loses by a click beside the rows or on the row itself,
// after which Enter found "no application selected" though the application was current. The rows
// run in order on one database: a long list is laid out before the insert and the deletion.
TEST_F(AvvioTest, TheCurrentApplicationIsTheHighlightedRowWheneverTheChooserShows)
{
    enum class Strada { Avvio, Menu };
    enum class Prima { Niente, ListaLunga, Inserimento, EliminaCorrente };
    const struct {
        const char* name;
        Strada strada;
        qint32 prima;      // the current application before the chooser shows
        Prima fatto;       // done before the chooser shows (the long list) or in it
        qint32 corrente;   // the row highlighted then, which Enter confirms; 0: none (Enter refuses
                           // until the user picks the first row, 100)
        Gesto gesto;
    } table[] = {
        {"at start, left alone", Strada::Avvio, 101, Prima::Niente, 101, Gesto::Nessuno},
        {"at start, a click beside the rows", Strada::Avvio, 101, Prima::Niente, 101, Gesto::ClicAccanto},
        {"at start, Ctrl+click on the row", Strada::Avvio, 101, Prima::Niente, 101, Gesto::CtrlClicSullaRiga},
        {"at start, Ctrl+Space", Strada::Avvio, 101, Prima::Niente, 101, Gesto::CtrlSpazio},
        {"at start, the first row", Strada::Avvio, 100, Prima::Niente, 100, Gesto::ClicAccanto},
        {"from the menu, a click beside the rows", Strada::Menu, 101, Prima::Niente, 101, Gesto::ClicAccanto},
        {"from the menu, no application current", Strada::Menu, 0, Prima::Niente, 0, Gesto::ClicAccanto},
        {"at start, the last of a long list", Strada::Avvio, 229, Prima::ListaLunga, 229, Gesto::CtrlClicSullaRiga},
        {"from the menu, in a long list", Strada::Menu, 215, Prima::Niente, 215, Gesto::Nessuno},
        {"after an insert at the end of a long list", Strada::Menu, 101, Prima::Inserimento, 5001,
         Gesto::CtrlClicSullaRiga},
        {"after deleting the current application", Strada::Menu, 5001, Prima::EliminaCorrente, 100,
         Gesto::CtrlSpazio},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        if (row.fatto == Prima::ListaLunga) {
            for (qint32 n = 200; n < 230; ++n)
                AmbienteDomande::domanda(n, QStringLiteral("A"), 12, QStringLiteral("010"), static_cast<int>(n - 197));
        }
        corrente(row.prima);
        Main::rilascia();
        ScriptedMessages boxes;
        ModalScript modals;
        modals.expect(QStringLiteral("Seldoma"), [&row, &boxes](QDialog& d) {
            auto& s = static_cast<Seldoma&>(d);
            if (row.fatto == Prima::Inserimento) {
                boxes.expect(Inserita, Msg::Ok);
                QTest::mouseClick(s.cmdInserisci, Qt::LeftButton);
            } else if (row.fatto == Prima::EliminaCorrente) {
                boxes.expect(QStringLiteral("Confermi la cancellazione della domanda n. ") + QString::number(row.prima),
                             Msg::Ok);
                boxes.expect(QStringLiteral("Si sta cercando di cancellare la domanda attualmente selezionata."),
                             Msg::Ok);
                QTest::mouseClick(s.cmdElimina, Qt::LeftButton);
            }
            if (row.corrente == 0) {
                EXPECT_EQ(s.rigaCorrente(), -1);
                compi(s, row.gesto);
                EXPECT_EQ(s.rigaCorrente(), -1);
                boxes.expect(QStringLiteral("E' necessario selezionare una domanda"), Msg::Ok,
                             QStringLiteral("Selezione Domanda"));
                QTest::keyClick(&s, Qt::Key_Return);
                // The user picks the first row.
                QTest::mouseClick(s.grdDomande->viewport(), Qt::LeftButton, {},
                                  s.grdDomande->visualRect(s.grdDomande->model()->index(0, 1)).center());
                evidenziata(s, 100);
            } else {
                evidenziata(s, row.corrente);
                compi(s, row.gesto);
                evidenziata(s, row.corrente);
            }
            QTest::keyClick(&s, Qt::Key_Return);
            return d.result();
        });
        if (row.fatto == Prima::Inserimento)
            numeroDalServer(modals);
        if (row.strada == Strada::Avvio)
            Main::istanza().Form_Activate();
        else
            Servizi::istanza().Seldoma(nullptr);
        const qint32 confermata = row.corrente == 0 ? 100 : row.corrente;
        EXPECT_EQ(modals.pending(), 0);
        EXPECT_EQ(gNumDoma, confermata);
        EXPECT_EQ(ricordata(), QString::number(confermata));
    }
}

class PrimaAttivazioneTest : public SeldomaTest {
protected:
    PrimaAttivazioneTest() : SeldomaTest(QStringLiteral("[Installazione]\nTipo=StandAlone\nVersione=SERVER\n"))
    {
        AmbienteDomande::esegui(QStringLiteral("DELETE FROM Domande"));
        MainAzioni::ripristinaServizi();
    }
    ~PrimaAttivazioneTest() override { Main::rilascia(); }
};

// Catches the first activation leaving the loop without a current application, or the main
// window's bars not showing the application the chooser created and confirmed.
TEST_F(PrimaAttivazioneTest, WithoutApplicationsTheChooserCreatesAndConfirmsOne)
{
    ScriptedMessages boxes;
    Main& main = Main::istanza();
    ModalScript modals;
    modals.expect(QStringLiteral("Seldoma"), [](QDialog& d) {
        auto& s = static_cast<Seldoma&>(d);
        QTest::mouseClick(s.cmdConfer, Qt::LeftButton);   // nothing to confirm yet
        QTest::mouseClick(s.cmdInserisci, Qt::LeftButton);
        QTest::mouseClick(s.cmdConfer, Qt::LeftButton);   // the new application is the current row
        return d.result();
    });
    numeroDalServer(modals);
    boxes.expect(QStringLiteral("E' necessario inserire una domanda"), Msg::Ok);
    boxes.expect(Inserita, Msg::Ok);
    main.Form_Activate();

    EXPECT_EQ(modals.pending(), 0);
    EXPECT_EQ(gNumDoma, 5001);
    EXPECT_EQ(main.LblNumDoma->text(), QStringLiteral("5001"));
    EXPECT_EQ(main.lblGrOpe->text(), QStringLiteral("A"));
    EXPECT_FALSE(main.primaAttivazione());
    EXPECT_EQ(ricordata(), QStringLiteral("5001"));
}

} // namespace
