// The summary window of the application.

#include "AmbienteSezione1.h"

#include "application/frmRiepDomanda.h"
#include "platform/MessageBox.h"

#include "support/KeyboardUser.h"
#include "support/OtherWorkstation.h"
#include "support/ReadRefusedAfterCommit.h"
#include "support/SecondConnection.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Msg = platform::Msg;

namespace {

class RiepilogoTest : public AmbienteSezione1 {
protected:
    QString stato() { return riga(QStringLiteral("SELECT Mod1, Mod2, Mod3, Mod4, TipoRapporto FROM Domande WHERE NumDoma = 5")); }
    // A new application: no count and no kind stored yet.
    static void domandaNuova() { esegui(QStringLiteral("UPDATE Domande SET Mod1 = NULL, Mod2 = NULL, Mod3 = NULL, Mod4 = NULL, TipoRapporto = NULL")); }
};

// Catches counts or kind read from the wrong column, and Nulls not shown as "0" / no kind.
TEST_F(RiepilogoTest, LoadShowsCountsAndKind)
{
    {
        frmRiepDomanda w(nullptr);
        EXPECT_EQ(w.txtMod1->text(), "3");
        EXPECT_EQ(w.txtMod3->text(), "1");
        EXPECT_EQ(w.cmbTipoRapporto->currentIndex(), 0);
        EXPECT_EQ(w.txtNumIdSEDE->text(), "0");
        EXPECT_EQ(w.txtNumCarCORSI->text(), "0");
        EXPECT_EQ(w.lblDescrProv->text(), "PROVINCIA UNO");
        EXPECT_TRUE(w.RiepilogoNonModificato());
        w.cmdEsci_Click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    esegui(QStringLiteral("UPDATE Domande SET Mod1 = NULL, TipoRapporto = NULL"));
    frmRiepDomanda w(nullptr);
    EXPECT_EQ(w.txtMod1->text(), "0");
    EXPECT_EQ(w.cmbTipoRapporto->currentIndex(), -1);
}

// Catches Conferma storing the wrong code or a Null kind.
TEST_F(RiepilogoTest, ConfermaStoresCountsAndKind)
{
    {
        frmRiepDomanda w(nullptr);
        w.txtMod2->setText(QStringLiteral("12"));
        w.txtMod4->clear();
        w.cmbTipoRapporto->setCurrentIndex(1);
        w.cmdConferma_Click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    EXPECT_EQ(stato(), "Mod1=3|Mod2=12|Mod3=1|Mod4=0|TipoRapporto=NO");
    esegui(QStringLiteral("UPDATE Domande SET TipoRapporto = NULL"));
    frmRiepDomanda w(nullptr);
    w.cmdConferma_Click();
    EXPECT_EQ(valore(QStringLiteral("SELECT TipoRapporto FROM Domande")).toString(), "");
    EXPECT_FALSE(valore(QStringLiteral("SELECT TipoRapporto FROM Domande")).isNull());
}

// Catches a change of the kind alone being lost at Esci without a question.
TEST_F(RiepilogoTest, EsciDetectsAndStoresAChangeOfKind)
{
    frmRiepDomanda w(nullptr);
    w.cmbTipoRapporto->setCurrentIndex(1);
    EXPECT_FALSE(w.RiepilogoNonModificato());
    boxes->expect(QStringLiteral("Salvare le modifiche ?"), Msg::Yes, QStringLiteral("Riepilogo dati domanda"),
                  Msg::YesNoCancel + Msg::Information);
    w.cmdEsci_Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(stato(), "Mod1=3|Mod2=0|Mod3=1|Mod4=0|TipoRapporto=NO");
}

// Catches Esci's Cancel closing the window or No storing anything.
TEST_F(RiepilogoTest, EsciCancelKeepsEditsAndNoStoresNothing)
{
    frmRiepDomanda w(nullptr);
    w.txtMod1->setText(QStringLiteral("7"));
    boxes->expect(QStringLiteral("Salvare le modifiche ?"), Msg::Cancel);
    w.cmdEsci_Click();
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.txtMod1->text(), "7");
    boxes->expect(QStringLiteral("Salvare le modifiche ?"), Msg::No);
    w.cmdEsci_Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(stato(), "Mod1=3|Mod2=0|Mod3=1|Mod4=0|TipoRapporto=AA");
}

// Catches count boxes that accept a decimal comma (a text the database cannot take as a count),
// and the zero handling on focus.
TEST_F(RiepilogoTest, CountsTakeWholeNumbersOnly)
{
    frmRiepDomanda w(nullptr);
    w.show();
    QApplication::processEvents();
    QFocusEvent dentro(QEvent::FocusIn);
    QApplication::sendEvent(w.txtMod2, &dentro);
    EXPECT_EQ(w.txtMod2->text(), "");
    QTest::keyClicks(w.txtMod2, QStringLiteral("1,5"));
    QTest::keyClicks(w.txtMod2, QStringLiteral("."));
    EXPECT_EQ(w.txtMod2->text(), "15");
    QApplication::processEvents();
    EXPECT_EQ(takeWordShown(), "Carattere non numerico");
    w.txtMod3->clear();
    QFocusEvent fuori(QEvent::FocusOut);
    QApplication::sendEvent(w.txtMod3, &fuori);
    EXPECT_EQ(w.txtMod3->text(), "0");
    // A text that is no whole number never reaches the database.
    w.txtMod4->setText(QStringLiteral("1,5"));
    boxes->expect(QStringLiteral("Inserire un numero intero"), Msg::Ok);
    w.cmdConferma_Click();
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_EQ(stato(), "Mod1=3|Mod2=0|Mod3=1|Mod4=0|TipoRapporto=AA");
}

// Catches a refused key whose message box took the keys after it, and a count's box left and
// entered again around that box: the "0" typed was emptied away with it. The refusal is told
// beside the box, and the count stays as typed, the caret where it was.
TEST_F(RiepilogoTest, ARefusedKeyLeavesTheCountAsTyped)
{
    frmRiepDomanda w(nullptr);
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    KeyboardUser user;
    user.click(w.txtMod2).look([&] { EXPECT_EQ(w.txtMod2->text(), ""); }).type(QStringLiteral("0a7"));
    user.go();
    EXPECT_EQ(w.txtMod2->text(), "07");
    EXPECT_EQ(w.txtMod2->cursorPosition(), 2);
    EXPECT_EQ(user.words(), QStringList{QStringLiteral("Carattere non numerico")});
    EXPECT_TRUE(user.boxes().isEmpty());
    w.hide();
}

// Catches a count's keys typed with Alt or Ctrl+Alt (AltGr on some desktops) that skipped the
// digits-only rule (a "-" and a "," went in), and the box's limit of 4 characters dropping the
// keys after it in silence.
TEST_F(RiepilogoTest, EveryKeyOfACountGoesThroughItsRules)
{
    frmRiepDomanda w(nullptr);
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    KeyboardUser user;
    user.click(w.txtMod2).type(QStringLiteral("-1"), Qt::AltModifier);
    user.type(QStringLiteral("2,"), Qt::ControlModifier | Qt::AltModifier).type(QStringLiteral("345"));
    user.go();
    EXPECT_EQ(w.txtMod2->text(), "1234");
    EXPECT_EQ(user.words(), (QStringList{QStringLiteral("Carattere non numerico"), QStringLiteral("Carattere non numerico"),
                                         QStringLiteral("Il campo accetta al massimo 4 caratteri.")}));
    EXPECT_TRUE(user.boxes().isEmpty());
    w.hide();
}

// Catches a refused count given back to its box unselected: the count typed there to correct it
// went after the refused text and was refused again. Typed as a user types, with the boxes shown
// for real.
TEST_F(RiepilogoTest, RefusedCountComesBackSelected)
{
    frmRiepDomanda w(nullptr);
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    // A text no key can type (a stored value, say) that is no whole number.
    w.txtMod4->setText(QStringLiteral("1,5"));
    KeyboardUser user;
    user.click(w.cmdConferma).press(Qt::Key_Return);
    user.look([&] {
        EXPECT_TRUE(w.txtMod4->hasFocus());
        EXPECT_EQ(w.txtMod4->selectedText(), "1,5");
    });
    user.type(QStringLiteral("2")).click(w.cmdConferma);
    user.go();
    EXPECT_EQ(user.boxTexts(), QStringList{QStringLiteral("Inserire un numero intero")});
    EXPECT_EQ(stato(), "Mod1=3|Mod2=0|Mod3=1|Mod4=2|TipoRapporto=AA");
}

// Catches a printed application whose summary can be changed or written.
TEST_F(RiepilogoTest, PrintedApplicationWritesNothing)
{
    gDomandaStampata = true;
    boxes->expect(QStringLiteral("Non sarà possibile effettuare modifiche"), Msg::Ok, QStringLiteral("Riepilogo Domanda"));
    frmRiepDomanda w(nullptr);
    for (QWidget* c : std::initializer_list<QWidget*>{w.txtMod1, w.txtMod2, w.txtMod3, w.txtMod4, w.cmbTipoRapporto})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    w.txtMod1->setText(QStringLiteral("99"));
    w.cmdConferma_Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(stato(), "Mod1=3|Mod2=0|Mod3=1|Mod4=0|TipoRapporto=AA");
}

// Catches a missing application row leaving the window open on nothing.
TEST_F(RiepilogoTest, MissingRowClosesTheWindow)
{
    gDomanda = 9;
    boxes->expect(QStringLiteral("Domanda non trovata."), Msg::Ok);
    frmRiepDomanda w(nullptr);
    EXPECT_TRUE(w.chiudiForm());
}

// Two workstations on one application: the other one (a second process) stores first, then this
// window confirms a new count of the first kind of documents. Catches the other workstation's
// change to another count lost, one to the same count overwritten or lost without the question,
// and the summary of an application that the other workstation deleted reported as an error.
struct CasoRiepilogo : OtherWorkstationCase {
    const char* stato;    // the application row afterwards
    const char* mostrato; // the window's first count afterwards, "" when the window closed
};

class RiepilogoDuePostazioni : public RiepilogoTest, public ::testing::WithParamInterface<CasoRiepilogo> {};

TEST_P(RiepilogoDuePostazioni, NoChangeLostWithoutAWord)
{
    const CasoRiepilogo& caso = GetParam();
    frmRiepDomanda w(nullptr);
    QSignalSpy chiusa(&w, &QDialog::finished);
    w.txtMod1->setText(QStringLiteral("7"));
    ASSERT_TRUE(storeElsewhereFirst(gDatabase, caso, *boxes));
    w.cmdConferma_Click();
    EXPECT_EQ(stato(), caso.stato);
    if (expectOpenWhenShown(chiusa, caso.mostrato)) {
        EXPECT_EQ(w.txtMod1->text(), caso.mostrato);
        EXPECT_TRUE(w.RiepilogoNonModificato());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casi, RiepilogoDuePostazioni,
    ::testing::Values(
        CasoRiepilogo{{"OtherColumns", {"UPDATE Domande SET Mod2 = 4 WHERE NumDoma = 5"}, {}},
                      "Mod1=7|Mod2=4|Mod3=1|Mod4=0|TipoRapporto=AA", ""},
        CasoRiepilogo{{"SameColumnKeepMine", {"UPDATE Domande SET Mod1 = 5 WHERE NumDoma = 5"},
                      {{kChangedElsewhere, Msg::Yes}}},
                      "Mod1=7|Mod2=0|Mod3=1|Mod4=0|TipoRapporto=AA", ""},
        CasoRiepilogo{{"SameColumnTakeTheirs", {"UPDATE Domande SET Mod1 = 5 WHERE NumDoma = 5"},
                      {{kChangedElsewhere, Msg::No}}},
                      "Mod1=5|Mod2=0|Mod3=1|Mod4=0|TipoRapporto=AA", "5"},
        CasoRiepilogo{{"ApplicationDeleted", {"DELETE FROM Domande WHERE NumDoma = 5"},
                      {{"La domanda è stata cancellata da un'altra postazione.", Msg::Ok}}}, "<nessuna riga>", ""}),
    CaseName());

// Another workstation changes, after the window read the application, the count typed here and
// what the window shows from other tables (a course in a new site, the province's description) or
// the kind; the user takes the other workstation's values, leaves, opens the window again and
// confirms. Catches a count of sites or courses, or a description, left as the load read it while
// the counts typed show what is stored, the kind found by anything but its code, and any box but
// the question; after the Conferma the row holds what the window's mapping stores.
TEST_F(RiepilogoTest, WhatIsShownFromOtherTablesFollowsTheirRows)
{
    const struct {
        const char* caso;
        std::vector<const char*> altrove;
    } casi[] = {
        {"a course added",
         {"INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, Denominazione) "
          "VALUES (5, 3, 'A', 12, 'UL', 'SEDE TRE')",
          "INSERT INTO CorsiProp (GrupOpe, Operatore, SedeInteressata, Corso, NumDoma) VALUES ('A', 12, 3, '0001', 5)"}},
        {"province described otherwise", {"UPDATE Province SET DesProv = 'PROVINCIA PRIMA' WHERE Prov = '001'"}},
        {"kind changed", {"UPDATE Domande SET TipoRapporto = 'NO' WHERE NumDoma = 5"}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        TearDown();
        SetUp();
        const auto mostraIlSalvato = [this](const frmRiepDomanda& w) {
            EXPECT_EQ(riga(QStringLiteral("SELECT (SELECT COUNT(*) FROM QrySediIntCorsi WHERE NumDoma = 5) AS Sedi, "
                                          "(SELECT COUNT(*) FROM QryCorsi WHERE NumDoma = 5) AS Corsi, "
                                          "(SELECT DesProv FROM Province WHERE Prov = '001') AS Provincia, "
                                          "Mod1, TipoRapporto FROM Domande WHERE NumDoma = 5")),
                      QStringLiteral("Sedi=%1|Corsi=%2|Provincia=%3|Mod1=%4|TipoRapporto=%5")
                          .arg(w.txtNumIdSEDE->text(), w.txtNumCarCORSI->text(), w.lblDescrProv->text(),
                               w.txtMod1->text(), w.cmbTipoRapporto->currentText().left(2)));
        };
        {
            frmRiepDomanda w(nullptr);
            w.txtMod1->setText(QStringLiteral("7"));
            QStringList sql{QStringLiteral("UPDATE Domande SET Mod1 = 5 WHERE NumDoma = 5")};
            for (const char* s : c.altrove)
                sql << QString::fromUtf8(s);
            ASSERT_TRUE(otherWorkstation(gDatabase, sql));
            boxes->expect(QString::fromUtf8(kChangedElsewhere), Msg::No, QStringLiteral("Accesso concorrente"));
            w.cmdConferma_Click();
            EXPECT_EQ(boxes->pending(), 0);
            mostraIlSalvato(w);
            EXPECT_TRUE(w.RiepilogoNonModificato());
            w.cmdEsci_Click();   // no question
            EXPECT_EQ(w.result(), QDialog::Accepted);
        }
        frmRiepDomanda w(nullptr);
        mostraIlSalvato(w);
        const ValoriFinestra valori = w.valori();
        w.cmdConferma_Click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
        QStringList attesa;
        for (const auto& [colonna, valore] : valori)
            attesa << colonna + QLatin1Char('=') + valore.toString();
        EXPECT_EQ(stato(), attesa.join(QLatin1Char('|')));
        EXPECT_EQ(boxes->shown().size(), 1);
    }
}

// A new application holds no counts and no kind; the window shows "0" and no kind. Catches a count
// typed there that Esci does not count as a change (it was lost without the question), and
// Conferma storing Nulls for the boxes the user left as shown.
TEST_F(RiepilogoTest, ACountTypedOverANullIsAChange)
{
    domandaNuova();
    {
        frmRiepDomanda w(nullptr);
        EXPECT_TRUE(w.RiepilogoNonModificato());
        w.txtMod3->setText(QStringLiteral("7"));
        EXPECT_FALSE(w.RiepilogoNonModificato());
        boxes->expect(QStringLiteral("Salvare le modifiche ?"), Msg::Yes, QStringLiteral("Riepilogo dati domanda"));
        w.cmdEsci_Click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    EXPECT_EQ(stato(), "Mod1=0|Mod2=0|Mod3=7|Mod4=0|TipoRapporto=");
    frmRiepDomanda riaperta(nullptr);
    EXPECT_TRUE(riaperta.RiepilogoNonModificato());
}

// Every column of the window's mapping whose box shows something else than a new application's
// row holds (a count shown as 0 over a Null, no kind over a Null), found from the mapping itself
// so that a box added later is covered. The user types a count in another box; another
// workstation sets that column after the window read the row. Catches the question for data the
// user never changed, and "Sì" writing 0 or "" over the other workstation's value.
TEST_F(RiepilogoTest, WhatTheUserDidNotChangeNeverAsksNorOverwrites)
{
    domandaNuova();
    QList<std::pair<QString, QVariant>> colonne;
    {
        frmRiepDomanda w(nullptr);
        for (const auto& [colonna, mostrato] : w.valori()) {
            if (valore(QStringLiteral("SELECT %1 FROM Domande WHERE NumDoma = 5").arg(colonna)).isNull() && !mostrato.isNull())
                colonne.append({colonna, mostrato});
        }
    }
    ASSERT_EQ(colonne.size(), 5);
    for (const auto& [colonna, mostrato] : colonne) {
        SCOPED_TRACE(colonna.toStdString());
        domandaNuova();
        frmRiepDomanda w(nullptr);
        QSignalSpy chiusa(&w, &QDialog::finished);
        const bool primo = colonna == QLatin1String("Mod1");
        (primo ? w.txtMod2 : w.txtMod1)->setText(QStringLiteral("7"));
        // Another value than the one shown, of the column's kind.
        const QString altro = mostrato.typeId() == QMetaType::QString ? QStringLiteral("'NO'") : QStringLiteral("9");
        ASSERT_TRUE(otherWorkstation(gDatabase, {QStringLiteral("UPDATE Domande SET %1 = %2 WHERE NumDoma = 5").arg(colonna, altro)}));
        w.cmdConferma->click();
        EXPECT_EQ(chiusa.count(), 1);
        EXPECT_EQ(riga(QStringLiteral("SELECT %1, %2 FROM Domande WHERE NumDoma = 5").arg(primo ? "Mod2" : "Mod1", colonna)),
                  QStringLiteral("%1=7|%2=%3").arg(primo ? "Mod2" : "Mod1", colonna, QString(altro).remove(QLatin1Char('\''))));
    }
    EXPECT_TRUE(boxes->shown().isEmpty());
}

// The other workstation stored the very count typed here. Catches the question for it, and the
// other count changed here lost with it.
TEST_F(RiepilogoTest, TheSameValueTypedAtBothWorkstationsIsNoConflict)
{
    frmRiepDomanda w(nullptr);
    w.txtMod1->setText(QStringLiteral("7"));
    w.txtMod2->setText(QStringLiteral("4"));
    ASSERT_TRUE(otherWorkstation(gDatabase, {"UPDATE Domande SET Mod1 = 7 WHERE NumDoma = 5"}));
    w.cmdConferma->click();
    EXPECT_TRUE(boxes->shown().isEmpty());
    EXPECT_EQ(stato(), "Mod1=7|Mod2=4|Mod3=1|Mod4=0|TipoRapporto=AA");
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

// The summary's Salva through the passes that fail: its commit refused while another workstation
// reads the file (a print run), answered Riprova once the file is free or Annulla; and the
// question's "Sì" followed by a long write that holds the file, then Riprova. Catches a Riprova that
// stores nothing or stores over the other workstation's count, an Annulla that stores anything or
// loses the typed count, and a window that then shows other than what is stored.
struct CasoPassoRiepilogo {
    const char* name;
    bool conflitto;   // another workstation stored another count of the first kind after the read
    int risposta;     // to the Retry/Cancel box
    const char* stato;
    bool modificato;  // the window counts its boxes as changed afterwards
};
void PrintTo(const CasoPassoRiepilogo& c, std::ostream* os)
{
    *os << c.name;
}

class RiepilogoPassi : public RiepilogoTest, public ::testing::WithParamInterface<CasoPassoRiepilogo> {};

TEST_P(RiepilogoPassi, EveryPassStoresTheChangeOrNothing)
{
    const CasoPassoRiepilogo& caso = GetParam();
    frmRiepDomanda w(nullptr);
    QSignalSpy chiusa(&w, &QDialog::finished);
    w.txtMod1->setText(QStringLiteral("7"));
    ASSERT_TRUE(otherWorkstation(gDatabase, {"UPDATE Domande SET Mod2 = 4 WHERE NumDoma = 5"}));
    if (caso.conflitto) {
        ASSERT_TRUE(otherWorkstation(gDatabase, {"UPDATE Domande SET Mod1 = 5 WHERE NumDoma = 5"}));
    }
    ShortStoreWait breve(DE().CorsiDB);
    std::unique_ptr<SecondConnection> altra;
    if (caso.conflitto) {
        boxes->expect(QString::fromUtf8(kChangedElsewhere), Msg::Yes, QStringLiteral("Accesso concorrente"))
            .whenShown(TakeHold(gDatabase, altra));
    } else {
        altra = std::make_unique<SecondConnection>(gDatabase, SecondConnection::Hold::Reading);
        ASSERT_TRUE(altra->held()) << qPrintable(altra->error());
    }
    boxes->expect(QStringLiteral("Scegliere riprova per cercare di ripetere l'operazione"), caso.risposta,
                  QStringLiteral("Accesso concorrente"), Msg::RetryCancel + Msg::Exclamation)
        .whenShown([&altra] { altra.reset(); });
    EXPECT_NO_THROW(w.cmdConferma->click());
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(stato(), caso.stato);
    EXPECT_EQ(w.txtMod1->text(), "7");
    EXPECT_EQ(w.RiepilogoNonModificato(), !caso.modificato);
    // Stored, the window closes as Conferma does; given up, it stays with the typed count.
    EXPECT_EQ(chiusa.count(), caso.modificato ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Casi, RiepilogoPassi,
    ::testing::Values(
        CasoPassoRiepilogo{"CommitRefusedRetry", false, Msg::Retry, "Mod1=7|Mod2=4|Mod3=1|Mod4=0|TipoRapporto=AA", false},
        CasoPassoRiepilogo{"CommitRefusedCancel", false, Msg::Cancel, "Mod1=3|Mod2=4|Mod3=1|Mod4=0|TipoRapporto=AA", true},
        CasoPassoRiepilogo{"YesThenHeldRetry", true, Msg::Retry, "Mod1=7|Mod2=4|Mod3=1|Mod4=0|TipoRapporto=AA", false},
        CasoPassoRiepilogo{"YesThenHeldCancel", true, Msg::Cancel, "Mod1=5|Mod2=4|Mod3=1|Mod4=0|TipoRapporto=AA", true}),
    CaseName());

// The window cannot read the row again after its Salva: after the commit, or because another
// workstation took the file while the user read the question whose "No" takes its values. Catches the
// store then reported as failed (a Riprova of a committed pass, "nothing stored"), an error that
// leaves Conferma, and a window counted as unchanged over values it never read back.
TEST_F(RiepilogoTest, AShowingThatFailsLeavesTheStoreAsItIs)
{
    {
        SCOPED_TRACE("after the commit");
        frmRiepDomanda w(nullptr);
        w.txtMod1->setText(QStringLiteral("7"));
        boxes->expect(QStringLiteral("I dati sono stati salvati, ma non è stato possibile leggerli"), Msg::Ok,
                      QStringLiteral("Lettura dei dati"));
        {
            ReadRefusedAfterCommit rifiuto(DE().CorsiDB, QStringLiteral("Domande"));
            EXPECT_NO_THROW(w.cmdConferma->click());
            EXPECT_TRUE(rifiuto.refused());
        }
        EXPECT_EQ(boxes->pending(), 0);
        EXPECT_EQ(boxes->shown().size(), 1);
        EXPECT_EQ(stato(), "Mod1=7|Mod2=0|Mod3=1|Mod4=0|TipoRapporto=AA");
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_FALSE(w.RiepilogoNonModificato());
    }
    {
        SCOPED_TRACE("after the other workstation's values were taken");
        frmRiepDomanda w(nullptr);
        QSignalSpy chiusa(&w, &QDialog::finished);
        w.txtMod1->setText(QStringLiteral("8"));
        ASSERT_TRUE(otherWorkstation(gDatabase, {"UPDATE Domande SET Mod1 = 5 WHERE NumDoma = 5"}));
        ShortStoreWait breve(DE().CorsiDB);
        std::unique_ptr<SecondConnection> lunga;
        boxes->expect(QString::fromUtf8(kChangedElsewhere), Msg::No, QStringLiteral("Accesso concorrente"))
            .whenShown(TakeHold(gDatabase, lunga));
        boxes->expect(QStringLiteral("Non è stato possibile leggere i dati salvati dall'altra postazione"), Msg::Ok,
                      QStringLiteral("Lettura dei dati"))
            .whenShown([&lunga] { lunga.reset(); });
        EXPECT_NO_THROW(w.cmdConferma->click());
        EXPECT_EQ(boxes->pending(), 0);
        EXPECT_EQ(stato(), "Mod1=5|Mod2=0|Mod3=1|Mod4=0|TipoRapporto=AA");
        EXPECT_EQ(chiusa.count(), 0);
        EXPECT_EQ(w.txtMod1->text(), "8");
        EXPECT_FALSE(w.RiepilogoNonModificato());
    }
}

// Another workstation prints the application; the user changes a count and confirms, and while
// the notice is on screen a long write takes the file, so that the window cannot read the row to
// show it read-only. Catches the error of that read leaving Conferma: it is told in the window's
// own error box, and Riprova, once the file is free, shows the row as stored, read-only.
TEST_F(RiepilogoTest, PrintedElsewhereThenTheFileHeldTheRowIsShownAfterRiprova)
{
    frmRiepDomanda w(nullptr);
    QSignalSpy chiusa(&w, &QDialog::finished);
    w.txtMod2->setText(QStringLiteral("12"));
    ASSERT_TRUE(otherWorkstation(gDatabase, {"UPDATE Domande SET DomandaStampata = 1 WHERE NumDoma = 5"}));
    ShortStoreWait breve(DE().CorsiDB);
    std::unique_ptr<SecondConnection> lunga;
    boxes->expect(QString::fromUtf8(kPrintedElsewhere), Msg::Ok, QStringLiteral("Accesso concorrente"))
        .whenShown(TakeHold(gDatabase, lunga));
    boxes->expect(QStringLiteral("Si è verificato un errore imprevisto"), Msg::Retry, std::nullopt,
                  Msg::RetryCancel + Msg::Exclamation)
        .whenShown([&lunga] { lunga.reset(); });
    EXPECT_NO_THROW(w.cmdConferma->click());
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(chiusa.count(), 0);
    EXPECT_EQ(w.txtMod2->text(), "0");
    EXPECT_FALSE(w.txtMod2->isEnabled());
    EXPECT_FALSE(w.cmbTipoRapporto->isEnabled());
    EXPECT_EQ(stato(), "Mod1=3|Mod2=0|Mod3=1|Mod4=0|TipoRapporto=AA");
}

} // namespace
