// The ATS composition window and its operator picker.

#include "AmbienteSezione1.h"

#include "application/TabComu.h"
#include "application/frmComposizioneATS.h"
#include "application/frmElencoAziende.h"
#include "platform/MessageBox.h"
#include "platform/Recordset.h"

#include "support/HoldAtStatement.h"
#include "support/KeyboardUser.h"
#include "support/ModalScript.h"
#include "support/OtherWorkstation.h"
#include "support/SecondConnection.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace Msg = platform::Msg;

namespace {

class AtsTest : public AmbienteSezione1 {
protected:
    void SetUp() override
    {
        AmbienteSezione1::SetUp();
        esegui(QStringLiteral("INSERT INTO CorsiOperAtt VALUES (5, 'A', 12, 1, 1)"));
    }

    QStringList membri()
    {
        QStringList out;
        QSqlQuery q = DE().CorsiDB.exec(QStringLiteral(
            "SELECT GrupOpe, Operatore, Capofila, Componente FROM CorsiOperAtt ORDER BY Capofila DESC, GrupOpe, Componente"));
        while (q.next())
            out << QStringLiteral("%1%2/%3/%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                   q.value(3).toString());
        return out;
    }

    // The registry picker's action: make the row of that operator current and confirm.
    static ModalScript::Action scegliOperatore(const QString& operatore)
    {
        return [operatore](QDialog& d) {
            auto* griglia = d.findChild<QTableWidget*>(QStringLiteral("grdOper"));
            for (int r = 0; r < griglia->rowCount(); ++r) {
                if (griglia->item(r, 1)->text() == operatore)
                    griglia->setCurrentCell(r, 0);
            }
            d.findChild<QPushButton*>(QStringLiteral("cmdConferma"))->click();
            return d.result();
        };
    }

    static ModalScript::Action scegliComponente(int indice)
    {
        return [indice](QDialog& d) {
            d.findChild<QComboBox*>(QStringLiteral("cmbCompo"))->setCurrentIndex(indice);
            d.findChild<QPushButton*>(QStringLiteral("cmdConfer"))->click();
            return d.result();
        };
    }
};

// Catches an addition that skips a picker or stores the wrong operator, leader flag or component.
TEST_F(AtsTest, AddTakesTheOperatorAndItsComponentFromThePickers)
{
    ModalScript modals;
    modals.expect(QStringLiteral("frmElencoAziende"), scegliOperatore(QStringLiteral("30")));
    modals.expect(QStringLiteral("SelComp"), scegliComponente(2));
    frmComposizioneATS w(nullptr);
    ASSERT_EQ(w.grdATSAtt->rowCount(), 1);
    w.cmdAggiungiEnte_Click();
    EXPECT_EQ(membri(), QStringList({"A12/1/1", "B30/0/2"}));
    ASSERT_EQ(w.grdATSAtt->rowCount(), 2);
    EXPECT_EQ(w.grdATSAtt->item(0, 2)->text(), "12");   // the leader first
    EXPECT_EQ(w.grdATSAtt->item(1, 3)->text(), "ALFA 100% SRL");
}

// Catches a member stored for an application that another workstation (a second process)
// deleted after the window was opened: a row without its application.
TEST_F(AtsTest, MemberOfAnApplicationDeletedElsewhereIsNotStored)
{
    ModalScript modals;
    modals.expect(QStringLiteral("frmElencoAziende"), scegliOperatore(QStringLiteral("30")));
    modals.expect(QStringLiteral("SelComp"), scegliComponente(2));
    frmComposizioneATS w(nullptr);
    ASSERT_TRUE(otherWorkstation(gDatabase, {QStringLiteral("DELETE FROM CorsiOperAtt WHERE NumDoma = 5"),
                                             QStringLiteral("DELETE FROM Domande WHERE NumDoma = 5")}));
    boxes->expect(QStringLiteral("La domanda è stata cancellata da un'altra postazione.\r\nNon è stato aggiunto nulla."),
                  Msg::Ok, QStringLiteral("Accesso concorrente"), Msg::Exclamation);
    w.cmdAggiungiEnte_Click();
    EXPECT_EQ(membri(), QStringList());
    EXPECT_EQ(boxes->pending(), 0);
}

// Another workstation deletes the application while the window is open; the user adds a member,
// or deletes one. Catches a window that said so and stayed open, so that each later "Aggiungi" ran
// both pickers again and showed the same box (and a deletion that went on in silence over an
// application no longer stored), and a box that said "I dati non sono stati salvati." where
// nothing was being saved: the user is told once what happened (nothing added, nothing deleted),
// nothing is stored, and the window closes, telling section 1, which opened it, to close too.
TEST_F(AtsTest, TheWindowClosesOnceTheApplicationIsGone)
{
    enum class Comando { Aggiungi, Elimina };
    const std::pair<Comando, const char*> comandi[] = {{Comando::Aggiungi, "Non è stato aggiunto nulla."},
                                                       {Comando::Elimina, "Non è stato eliminato nulla."}};
    for (const auto& [comando, nonFatto] : comandi) {
        SCOPED_TRACE(comando == Comando::Aggiungi ? "Aggiungi" : "Elimina");
        esegui(QStringLiteral("DELETE FROM Domande WHERE NumDoma = 5"));
        esegui(QStringLiteral("DELETE FROM CorsiOperAtt"));
        esegui(QStringLiteral("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda, Mod1, Mod2, Mod3, Mod4) "
                              "VALUES (5, 'A', 12, '001', 1, 0, 0, 0, 0)"));
        esegui(QStringLiteral("INSERT INTO CorsiOperAtt VALUES (5, 'A', 12, 1, 1)"));
        esegui(QStringLiteral("INSERT INTO CorsiOperAtt VALUES (5, 'B', 30, 0, 1)"));
        gNumDoma = 5;
        if (DE().rs(QStringLiteral("QryATSAtt")).isOpen())
            DE().rs(QStringLiteral("QryATSAtt")).close();
        ModalScript modals;
        frmComposizioneATS w(nullptr);
        ASSERT_EQ(w.grdATSAtt->rowCount(), 2);
        ASSERT_TRUE(otherWorkstation(gDatabase, {QStringLiteral("DELETE FROM CorsiOperAtt WHERE NumDoma = 5"),
                                                 QStringLiteral("DELETE FROM Domande WHERE NumDoma = 5")}));
        if (comando == Comando::Aggiungi) {
            modals.expect(QStringLiteral("frmElencoAziende"), scegliOperatore(QStringLiteral("40")));
            modals.expect(QStringLiteral("SelComp"), scegliComponente(0));
        } else {
            w.grdATSAtt->setCurrentCell(1, 0);
            boxes->expect(QStringLiteral("Confermi la rimozione della componente?"), Msg::Yes);
        }
        boxes->expect(QStringLiteral("La domanda è stata cancellata da un'altra postazione.\r\n") + QString::fromUtf8(nonFatto),
                      Msg::Ok, QStringLiteral("Accesso concorrente"), Msg::Exclamation);
        if (comando == Comando::Aggiungi)
            w.cmdAggiungiEnte->click();
        else
            w.cmdCancellaEnte->click();
        EXPECT_EQ(boxes->pending(), 0);
        EXPECT_EQ(modals.pending(), 0);
        EXPECT_EQ(membri(), QStringList());
        EXPECT_TRUE(w.domandaCancellata());
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(gNumDoma, 0);
    }
}

// Catches the picker's empty item not giving component 0.
TEST_F(AtsTest, EmptyComponentIsStoredAsZero)
{
    ModalScript modals;
    modals.expect(QStringLiteral("frmElencoAziende"), scegliOperatore(QStringLiteral("40")));
    modals.expect(QStringLiteral("SelComp"), scegliComponente(0));
    frmComposizioneATS w(nullptr);
    w.cmdAggiungiEnte_Click();
    EXPECT_EQ(membri(), QStringList({"A12/1/1", "C40/0/0"}));
}

// Catches the grid showing the leader flag as 1/0 and a member without accredited component as
// component 0, where the pickers say "Sì"/"No" and show no component.
TEST_F(AtsTest, GridShowsTheLeaderFlagAndAnEmptyComponentAsThePickersDo)
{
    esegui(QStringLiteral("INSERT INTO CorsiOperAtt VALUES (5, 'C', 40, 0, 0)"));
    frmComposizioneATS w(nullptr);
    ASSERT_EQ(w.grdATSAtt->rowCount(), 2);
    QStringList righe;
    for (int r = 0; r < 2; ++r) {
        QStringList celle;
        for (int c = 0; c < w.grdATSAtt->columnCount(); ++c)
            celle << w.grdATSAtt->item(r, c)->text();
        righe << celle.join(QLatin1Char('|'));
    }
    EXPECT_EQ(righe, QStringList({"5|A|12|OPERATORE UNO|Sì|1", "5|C|40|ALFA 1000 SRL|No|"}));
}

// Catches a refresh that stops with a message, or empties the grid, when the saved query cannot
// be read: the grid keeps what it showed.
TEST_F(AtsTest, GridRefreshThatFailsKeepsTheGrid)
{
    frmComposizioneATS w(nullptr);
    ASSERT_EQ(w.grdATSAtt->rowCount(), 1);
    // A member added meanwhile would show if the refresh could read the query.
    esegui(QStringLiteral("INSERT INTO CorsiOperAtt VALUES (5, 'C', 40, 0, 0)"));
    DE().rs(QStringLiteral("QryATSAtt")).close();
    esegui(QStringLiteral("DROP VIEW QryATSAtt"));
    w.AggiornaGrigliaATS();
    ASSERT_EQ(w.grdATSAtt->rowCount(), 1);
    EXPECT_EQ(w.grdATSAtt->item(0, 2)->text(), "12");
}

// Catches the refusals: the leader as a member, a repeated member, a cancelled choice.
TEST_F(AtsTest, RefusedAdditionsAddNothing)
{
    esegui(QStringLiteral("INSERT INTO CorsiOperAtt VALUES (5, 'B', 30, 0, 1)"));
    frmComposizioneATS w(nullptr);
    {
        ModalScript modals;
        modals.expect(QStringLiteral("frmElencoAziende"), [](QDialog& d) {
            d.findChild<QPushButton*>(QStringLiteral("cmdAnnulla"))->click();
            return d.result();
        });
        w.cmdAggiungiEnte_Click();
    }
    {
        ModalScript modals;
        modals.expect(QStringLiteral("frmElencoAziende"), scegliOperatore(QStringLiteral("12")));
        boxes->expect(QStringLiteral("Non è possibile inserire la Capofila tra le Componenti ATS."), Msg::Ok,
                      platform::MessageBox::programTitle(), Msg::OkOnly);
        w.cmdAggiungiEnte_Click();
    }
    {
        ModalScript modals;
        modals.expect(QStringLiteral("frmElencoAziende"), scegliOperatore(QStringLiteral("30")));
        modals.expect(QStringLiteral("SelComp"), [](QDialog& d) {
            d.findChild<QComboBox*>(QStringLiteral("cmbCompo"))->setCurrentIndex(1);
            d.findChild<QPushButton*>(QStringLiteral("cmdConfer"))->click();
            EXPECT_NE(d.result(), QDialog::Accepted);
            EXPECT_TRUE(gCompoScelto.isEmpty());
            d.findChild<QPushButton*>(QStringLiteral("cmdAnnul"))->click();
            return d.result();
        });
        boxes->expect(QStringLiteral("L'azienda è già stata selezionata per la domanda in compilazione."), Msg::Ok,
                      QStringLiteral("Selezione azienda"), Msg::Critical);
        boxes->expect(QStringLiteral("Inserimento annullato."), Msg::Ok, std::nullopt, Msg::Critical);
        w.cmdAggiungiEnte_Click();
    }
    EXPECT_EQ(membri(), QStringList({"A12/1/1", "B30/0/1"}));
}

// Catches a deletion keyed on the texts the grid shows rather than on the stored row.
TEST_F(AtsTest, DeleteRemovesTheStoredRow)
{
    esegui(QStringLiteral("INSERT INTO CorsiOperAtt VALUES (5, 'B', 30, 0, 1)"));
    esegui(QStringLiteral("INSERT INTO CorsiOperAtt VALUES (5, 'B', 30, 0, 2)"));
    frmComposizioneATS w(nullptr);
    ASSERT_EQ(w.grdATSAtt->rowCount(), 3);
    w.grdATSAtt->setCurrentCell(1, 0);
    w.grdATSAtt->item(1, 5)->setText(QStringLiteral("2 OR 1=1"));
    boxes->expect(QStringLiteral("Confermi la rimozione della componente?"), Msg::No, QStringLiteral("Cancellazione"));
    w.cmdCancellaEnte_Click();
    EXPECT_EQ(membri().size(), 3);
    boxes->expect(QStringLiteral("Confermi la rimozione della componente?"), Msg::Yes, QStringLiteral("Cancellazione"));
    w.cmdCancellaEnte_Click();
    EXPECT_EQ(membri(), QStringList({"A12/1/1", "B30/0/2"}));
    EXPECT_EQ(w.grdATSAtt->rowCount(), 2);
    // The leader row can go too.
    w.grdATSAtt->setCurrentCell(0, 0);
    boxes->expect(QStringLiteral("Confermi la rimozione della componente?"), Msg::Yes);
    w.cmdCancellaEnte_Click();
    EXPECT_EQ(membri(), QStringList({"B30/0/2"}));
    EXPECT_EQ(w.grdATSAtt->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// The texts the grid shows in its "Gruppo operatore", "Codice operatore" and "Comp.Interessata"
// columns, one row each.
QStringList righeGriglia(const frmComposizioneATS& w)
{
    QStringList out;
    for (int r = 0; r < w.grdATSAtt->rowCount(); ++r)
        out << w.grdATSAtt->item(r, 1)->text() + w.grdATSAtt->item(r, 2)->text() + u'/' + w.grdATSAtt->item(r, 5)->text();
    return out;
}

const char kLetturaDopoEliminazione[] = "L'ente è stato eliminato dalla A.T.S./Accordo, ma non è stato possibile "
                                        "leggere di nuovo l'elenco";

// Another workstation holds the file from the moment the deletion has committed, so that reading the
// members again fails. Catches that read told as a failed deletion (the deletion's error box) and a
// grid that goes on showing the deleted member once the file is free: the deletion is stored, the
// box speaks of the read, and its Riprova shows the stored members; after Annulla the grid still
// shows the deleted member, and the next deletion (of that very row: nothing more is deleted)
// shows them.
TEST_F(AtsTest, FailedReadAfterADeletionIsToldAsARead)
{
    for (const bool riprova : {true, false}) {
        SCOPED_TRACE(riprova ? "Riprova" : "Annulla");
        esegui(QStringLiteral("DELETE FROM CorsiOperAtt WHERE Capofila = 0"));
        esegui(QStringLiteral("INSERT INTO CorsiOperAtt VALUES (5, 'B', 30, 0, 1)"));
        esegui(QStringLiteral("INSERT INTO CorsiOperAtt VALUES (5, 'B', 30, 0, 2)"));
        // Read afresh, as the operator window opens the window.
        if (DE().rs(QStringLiteral("QryATSAtt")).isOpen())
            DE().rs(QStringLiteral("QryATSAtt")).close();
        frmComposizioneATS w(nullptr);
        ASSERT_EQ(righeGriglia(w), QStringList({"A12/1", "B30/1", "B30/2"}));
        w.grdATSAtt->setCurrentCell(1, 0);
        {
            ShortStoreWait breve(DE().CorsiDB);
            HoldAtStatement dopo(DE().CorsiDB, gDatabase, HoldAtStatement::When::AfterCommit);
            boxes->expect(QStringLiteral("Confermi la rimozione della componente?"), Msg::Yes,
                          QStringLiteral("Cancellazione"));
            boxes->expect(QString::fromUtf8(kLetturaDopoEliminazione), riprova ? Msg::Retry : Msg::Cancel,
                          QStringLiteral("Lettura dei dati"), Msg::RetryCancel + Msg::Exclamation)
                .whenShown([&dopo] { dopo.release(); });
            w.cmdCancellaEnte_Click();
            EXPECT_TRUE(dopo.taken()) << qPrintable(dopo.error());
            EXPECT_EQ(boxes->pending(), 0);
        }
        EXPECT_EQ(membri(), QStringList({"A12/1/1", "B30/0/2"}));
        if (riprova) {
            EXPECT_EQ(righeGriglia(w), QStringList({"A12/1", "B30/2"}));
            continue;
        }
        EXPECT_EQ(righeGriglia(w), QStringList({"A12/1", "B30/1", "B30/2"}));
        w.grdATSAtt->setCurrentCell(1, 0);
        boxes->expect(QStringLiteral("Confermi la rimozione della componente?"), Msg::Yes);
        w.cmdCancellaEnte_Click();
        EXPECT_EQ(boxes->pending(), 0);
        EXPECT_EQ(membri(), QStringList({"A12/1/1", "B30/0/2"}));
        EXPECT_EQ(righeGriglia(w), QStringList({"A12/1", "B30/2"}));
    }
}

// Catches a printed application whose members can still be added or deleted.
TEST_F(AtsTest, PrintedApplicationOnlyShows)
{
    gDomandaStampata = true;
    boxes->expect(QStringLiteral("Non sarà possibile modificarne i dati"), Msg::Ok,
                  QStringLiteral("Sezione 2 - Piano Formativo di Area"));
    frmComposizioneATS w(nullptr);
    EXPECT_FALSE(w.cmdAggiungiEnte->isEnabled());
    EXPECT_FALSE(w.cmdCancellaEnte->isEnabled());
    EXPECT_EQ(w.grdATSAtt->rowCount(), 1);
    EXPECT_TRUE(w.cmdEsci->isEnabled());
}

class ElencoTest : public AmbienteSezione1 {
protected:
    void SetUp() override
    {
        AmbienteSezione1::SetUp();
        gFormChiamante = QStringLiteral("frmComposizioneATS");
    }
};

// Catches a listing that shows group F, or searches that restart from the top or take the typed
// wildcard characters as patterns; and a search that finds nothing leaving a row it did not find
// highlighted (the last match stays, as a row that search found), or the next search never
// finding anything from a grid on no row.
TEST_F(ElencoTest, SearchByNameMovesFromMatchToMatch)
{
    frmElencoAziende w(nullptr);
    ASSERT_EQ(w.grdOper->rowCount(), 4);
    w.txtRicOper->setText(QStringLiteral("ALFA"));
    w.cmdCerca_Click();
    EXPECT_EQ(TestoColonna(w.grdOper, 1), "30");
    w.cmdCerca_Click();
    EXPECT_EQ(TestoColonna(w.grdOper, 1), "40");
    w.cmdCerca_Click();
    EXPECT_EQ(TestoColonna(w.grdOper, 1), "41");
    boxes->expect(QStringLiteral("Nessun Operatore trovato."), Msg::Ok, QStringLiteral("Ricerca Operatore"));
    w.cmdCerca_Click();
    EXPECT_EQ(TestoColonna(w.grdOper, 1), "41");

    w.grdOper->setCurrentCell(1, 0);
    w.txtRicOper->setText(QStringLiteral("100%"));
    boxes->expect(QStringLiteral("Nessun Operatore trovato."), Msg::Ok);
    w.cmdCerca_Click();
    EXPECT_EQ(TestoColonna(w.grdOper, 1), "30");

    w.txtRicOper->setText(QStringLiteral("ZETA"));
    boxes->expect(QStringLiteral("Nessun Operatore trovato."), Msg::Ok);
    w.cmdCerca_Click();
    EXPECT_EQ(w.grdOper->currentRow(), -1);
    EXPECT_TRUE(w.grdOper->selectionModel()->selectedRows().isEmpty());
    w.txtRicOper->setText(QStringLiteral("ALFA"));
    w.cmdCerca_Click();
    EXPECT_EQ(TestoColonna(w.grdOper, 1), "30");
}

// Catches the keys after "Nessun Operatore trovato." going nowhere (to the button clicked, or after
// the text that found nothing) in each of the three search boxes, and the row the search started
// from left highlighted: the keys replace the text, no row is highlighted, and the next search,
// from the first row, finds.
TEST_F(ElencoTest, TheKeysAfterASearchThatFindsNothingReplaceItsText)
{
    const struct {
        const char* caso;
        QLineEdit* frmElencoAziende::*casella;
        QPushButton* frmElencoAziende::*cerca;
        bool pulsante;   // the search button clicked; otherwise Enter in the box
        const char* vano;
        const char* poi;
        const char* trovato;
    } casi[] = {
        {"name, Enter", &frmElencoAziende::txtRicOper, &frmElencoAziende::cmdCerca, false, "ZZZ", "ALFA", "30"},
        {"name, Cerca", &frmElencoAziende::txtRicOper, &frmElencoAziende::cmdCerca, true, "ZZZ", "ALFA", "30"},
        {"fiscal code, Cerca", &frmElencoAziende::txtRicCod, &frmElencoAziende::cmdCercaCod, true, "CF99999",
         "CF00040", "40"},
        {"VAT number, Enter", &frmElencoAziende::txtRicPartitaIVA, &frmElencoAziende::cmdCercaPartitaIVA, false,
         "99999999999", "41414141414", "41"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        frmElencoAziende w(nullptr);
        w.show();
        w.activateWindow();
        QApplication::processEvents();
        w.grdOper->setCurrentCell(3, 0);
        QLineEdit* casella = w.*c.casella;
        KeyboardUser user;
        user.click(casella).type(QString::fromUtf8(c.vano));
        if (c.pulsante)
            user.click(w.*c.cerca);
        else
            user.press(Qt::Key_Return);
        user.look([&w] {
            EXPECT_NE(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()), nullptr);
            EXPECT_TRUE(w.grdOper->selectionModel()->selectedRows().isEmpty());
        });
        user.retypeAfterBox(casella, QString::fromUtf8(c.poi)).look([&w] {
            EXPECT_EQ(w.grdOper->currentRow(), -1);
            EXPECT_TRUE(w.grdOper->selectionModel()->selectedRows().isEmpty());
        });
        user.press(Qt::Key_Return);
        user.go();
        EXPECT_EQ(user.boxTexts(), QStringList{QStringLiteral("Nessun Operatore trovato.")});
        EXPECT_EQ(TestoColonna(w.grdOper, 1), QString::fromUtf8(c.trovato));
        w.cmdAnnulla_Click();
    }
}

// Catches the group filter not narrowing the search, and code searches that do not match exactly.
TEST_F(ElencoTest, GroupFilterAndCodeSearches)
{
    frmElencoAziende w(nullptr);
    w.optC->click();
    ASSERT_EQ(w.grdOper->rowCount(), 2);
    w.txtRicOper->setText(QStringLiteral("ALFA"));
    w.cmdCerca_Click();
    EXPECT_EQ(TestoColonna(w.grdOper, 1), "41");
    w.optTutti->click();
    EXPECT_EQ(w.grdOper->rowCount(), 4);
    w.txtRicCod->setText(QStringLiteral("CF00040"));
    w.cmdCercaCod_Click();
    EXPECT_EQ(TestoColonna(w.grdOper, 1), "40");
    w.show();
    QTest::keyClicks(w.txtRicPartitaIVA, QStringLiteral("41414141414"));
    QTest::keyClick(w.txtRicPartitaIVA, Qt::Key_Return);
    EXPECT_EQ(TestoColonna(w.grdOper, 1), "41");
    w.cmdConferma_Click();
    EXPECT_EQ(gGrupOpeScelto, "C");
    EXPECT_EQ(gOperatoreScelto, "41");
    EXPECT_EQ(gPartitaIVAScelta, "41414141414");
}

// Catches a Conferma refused for want of a chosen operator that leaves the focus on the button:
// the keys the user pressed to pick a row went to the button, and the next Conferma met the same
// refusal. The grid takes them now: a letter moves to the first operator of that group.
TEST_F(ElencoTest, TheKeysAfterARefusedConfermaPickInTheGrid)
{
    frmElencoAziende w(nullptr);
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    w.grdOper->setCurrentCell(-1, -1);
    KeyboardUser user;
    user.click(w.cmdConferma).press(Qt::Key_Return).type(QStringLiteral("C")).look([&w] {
        EXPECT_TRUE(w.grdOper->hasFocus());
        EXPECT_EQ(TestoColonna(w.grdOper, 1), "40");
    });
    user.click(w.cmdConferma);
    user.go();
    EXPECT_EQ(user.boxTexts(), QStringList{QStringLiteral("Selezionare un Operatore oppure Uscire")});
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(gGrupOpeScelto, "C");
    EXPECT_EQ(gOperatoreScelto, "40");
}

// Catches Annulla leaving an earlier choice in the results.
TEST_F(ElencoTest, AnnullaEmptiesTheResults)
{
    gGrupOpeScelto = QStringLiteral("B");
    gOperatoreScelto = QStringLiteral("30");
    frmElencoAziende w(nullptr);
    w.cmdAnnulla_Click();
    EXPECT_TRUE(gGrupOpeScelto.isEmpty());
    EXPECT_TRUE(gOperatoreScelto.isEmpty());
    EXPECT_FALSE(DE().rs(QStringLiteral("Operatori")).isOpen());
}

} // namespace
