// A window opened before another workstation printed the application in final form stores nothing
// into it afterwards.

#include "AmbienteSezione1.h"

#include "application/FrmSedeLeg.h"
#include "application/Operator.h"
#include "application/frmComposizioneATS.h"
#include "application/frmRiepDomanda.h"
#include "platform/MessageBox.h"

#include "support/ModalScript.h"
#include "support/OtherWorkstation.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QPushButton>

#include <functional>

namespace Msg = platform::Msg;

namespace {

// A window of the application with a change of the user's: stampa lets the other workstation
// print the application; then the window stores, and the case checks that it shows the stored
// data read-only.
struct CasoStampata {
    // Written by PrintTo, so that a failing case is reported by its name.
    const char* name;
    // Each case opens its window, changes something, calls stampa once and only then stores.
    // Called earlier, stampa would let the window read the application as already printed; without
    // the call no snapshot is taken and no refusal is expected.
    std::function<void(ScriptedMessages& boxes, const std::function<void()>& stampa)> salva;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CasoStampata.
void PrintTo(const CasoStampata& c, std::ostream* os) { *os << c.name; }

class DomandaStampataAltrove : public AmbienteSezione1, public ::testing::WithParamInterface<CasoStampata> {};

// Catches a store that tests only the flag read when the application was chosen: it wrote into an
// application printed meanwhile at another workstation, without a word, and left the window open
// for more changes.
TEST_P(DomandaStampataAltrove, NothingIsStoredAndTheWindowTurnsReadOnly)
{
    // Filled by stampa while the case runs and compared after it, so it must outlive the call to
    // salva.
    QString prima;
    const auto stampa = [this, &prima] {
        // A failed ASSERT here returns from the lambda only: the case goes on, with an empty
        // snapshot and without the box expected.
        ASSERT_TRUE(otherWorkstation(gDatabase, {"UPDATE Domande SET DomandaStampata = 1 WHERE NumDoma = 5"}));
        // Read after the other workstation's UPDATE, so that a difference found later can only
        // come from the window's own store.
        prima = contenuto();
        boxes->expect(QString::fromUtf8(kPrintedElsewhere),
                      Msg::Ok, QStringLiteral("Accesso concorrente"), Msg::Exclamation);
    };
    GetParam().salva(*boxes, stampa);
    EXPECT_EQ(contenuto().toStdString(), prima.toStdString());
    // The test body never sets this flag; the refused store has to bring it up to date.
    EXPECT_TRUE(gDomandaStampata);
}

INSTANTIATE_TEST_SUITE_P(
    Finestre, DomandaStampataAltrove,
    ::testing::Values(
        CasoStampata{"Sezione1",
                     [](ScriptedMessages&, const std::function<void()>& stampa) {
                         // Opened before stampa runs, so the window starts out editable on an
                         // application not yet printed.
                         Operator w(nullptr);
                         w.txtLegNome->setText(QStringLiteral("VERDI LUCA"));
                         stampa();
                         EXPECT_FALSE(w.VerificaSalvaOperatore());
                         // The typed name is gone: the refusal also reloads the fields from the
                         // stored data.
                         EXPECT_EQ(w.txtLegNome->text(), "ROSSI MARIO");
                         EXPECT_FALSE(w.txtLegNome->isEnabled());
                         EXPECT_FALSE(w.cmdSalva->isEnabled());
                     }},
        CasoStampata{"SedeLegale",
                     [](ScriptedMessages&, const std::function<void()>& stampa) {
                         FrmSedeLeg w(nullptr);
                         w.txtTel->setText(QStringLiteral("0699999"));
                         stampa();
                         EXPECT_FALSE(w.VerificaSalvaSedeLegale());
                         EXPECT_EQ(w.txtTel->text(), "0611111");
                         EXPECT_FALSE(w.txtTel->isEnabled());
                         EXPECT_FALSE(w.cmdSalva->isEnabled());
                     }},
        CasoStampata{"Riepilogo",
                     [](ScriptedMessages&, const std::function<void()>& stampa) {
                         frmRiepDomanda w(nullptr);
                         w.txtMod2->setText(QStringLiteral("12"));
                         stampa();
                         w.cmdConferma_Click();
                         // The click handler gives no result to test, so the refusal is seen from
                         // the dialog not having been accepted.
                         EXPECT_NE(w.result(), QDialog::Accepted);
                         EXPECT_EQ(w.txtMod2->text(), "0");
                         EXPECT_FALSE(w.txtMod2->isEnabled());
                     }},
        CasoStampata{"RimozioneMembroATS",
                     [](ScriptedMessages& boxes, const std::function<void()>& stampa) {
                         // Inserted before the window opens, so that the grid has this member as
                         // its row 0, the one selected for removal.
                         AmbienteSezione1::esegui(QStringLiteral("INSERT INTO CorsiOperAtt VALUES (5, 'A', 12, 1, 1)"));
                         frmComposizioneATS w(nullptr);
                         w.grdATSAtt->setCurrentCell(0, 0);
                         // Queued before stampa adds its own box, because the question comes
                         // first: even after a Yes, the removal must be refused.
                         boxes.expect(QStringLiteral("Confermi la rimozione della componente?"), Msg::Yes);
                         stampa();
                         w.cmdCancellaEnte_Click();
                         EXPECT_EQ(w.grdATSAtt->rowCount(), 1);
                         EXPECT_FALSE(w.cmdCancellaEnte->isEnabled());
                         EXPECT_FALSE(w.cmdAggiungiEnte->isEnabled());
                     }},
        CasoStampata{"InserimentoMembroATS",
                     [](ScriptedMessages&, const std::function<void()>& stampa) {
                         AmbienteSezione1::esegui(QStringLiteral("INSERT INTO CorsiOperAtt VALUES (5, 'A', 12, 1, 1)"));
                         frmComposizioneATS w(nullptr);
                         ModalScript modals;
                         modals.expect(QStringLiteral("frmElencoAziende"), [](QDialog& d) {
                             auto* griglia = d.findChild<QTableWidget*>(QStringLiteral("grdOper"));
                             for (int r = 0; r < griglia->rowCount(); ++r) {
                                 // Column 1 holds the operator's code. Operator 30 is not the
                                 // leader, which is 12, so the choice is not turned down for that
                                 // reason.
                                 if (griglia->item(r, 1)->text() == QLatin1String("30"))
                                     griglia->setCurrentCell(r, 0);
                             }
                             d.findChild<QPushButton*>(QStringLiteral("cmdConferma"))->click();
                             return d.result();
                         });
                         modals.expect(QStringLiteral("SelComp"), [](QDialog& d) {
                             // Item 2 stands for component 2, while item 0 is the empty one,
                             // stored as component 0.
                             d.findChild<QComboBox*>(QStringLiteral("cmbCompo"))->setCurrentIndex(2);
                             d.findChild<QPushButton*>(QStringLiteral("cmdConfer"))->click();
                             return d.result();
                         });
                         // The application is printed before the pickers open, yet both still run:
                         // the refusal is met only when the chosen member would be stored.
                         stampa();
                         w.cmdAggiungiEnte_Click();
                         // Shows that both pickers were used, so the unchanged grid is not due to
                         // an addition that stopped early.
                         EXPECT_EQ(modals.pending(), 0);
                         // Only the leader inserted above; a stored member would make it 2.
                         EXPECT_EQ(w.grdATSAtt->rowCount(), 1);
                         EXPECT_FALSE(w.cmdAggiungiEnte->isEnabled());
                         EXPECT_FALSE(w.cmdCancellaEnte->isEnabled());
                     }}),
    CaseName());

} // namespace
