// The course card and its partner editor, opened before another workstation printed the
// application in final form, store and delete nothing in it afterwards.

#include "courses/AmbienteCorsi.h"

#include "courses/FrmPartner.h"
#include "platform/MessageBox.h"
#include "support/ModalScript.h"
#include "support/OtherWorkstation.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <functional>
#include <vector>

namespace Msg = platform::Msg;

namespace {

// A step of the card with a change or a deletion of the user's: stampa lets the other workstation
// print the application just before the step stores; the case checks that the card (and the
// editor) then shows the stored data read-only.
struct CasoStampata {
    const char* name;
    // The step must queue the boxes it expects of its own before it calls stampa, because stampa
    // queues the warning about the printed application and the boxes are expected in the order
    // they come up.
    std::function<void(Corsi& c, ScriptedMessages& boxes, const std::function<void()>& stampa)> passo;
    std::vector<const char*> prima = {};   // what the step needs stored before the card opens
};
// googletest finds this overload by argument lookup and names the case in a failure, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const CasoStampata& c, std::ostream* os) { *os << c.name; }

class CorsiStampataAltrove : public AmbienteCorsi, public ::testing::WithParamInterface<CasoStampata> {};

// Catches a store or a delete that tests only the flag read when the application was chosen: it
// changed an application printed meanwhile at another workstation, without a word, and left the
// card open for more changes.
TEST_P(CorsiStampataAltrove, NothingIsWrittenAndTheCardTurnsReadOnly)
{
    corsoValido(QStringLiteral("0001"));
    corsoValido(QStringLiteral("0002"));
    // With no WHERE clause this declares partners on both courses, which enables the partner
    // buttons of the card; the row inserted next gives 0001 one partner, at row 0 of the grid.
    esegui(QStringLiteral("UPDATE CorsiProp SET Partner = 'S'"));
    esegui(QStringLiteral("INSERT INTO CorsiPartner VALUES (5, 'A', 12, 1, '0001', 'ABC', 'PRIMO', 'ATTIVITA')"));
    // These statements run after the common rows, since some of them update course 0001, and
    // before the card opens, so that it loads what they store.
    for (const char* sql : GetParam().prima)
        esegui(QString::fromUtf8(sql));
    Corsi& c = apri();
    ASSERT_EQ(c.lblCorso->text(), "0001");
    QString prima;
    const auto stampa = [&prima] {
        // A failed ASSERT leaves only this lambda, not the test: prima then stays null and the
        // case goes on to the comparison at the end. The snapshot is taken after the update, so
        // the printed flag itself never counts as a difference.
        ASSERT_TRUE(otherWorkstation(gDatabase, {"UPDATE Domande SET DomandaStampata = 1 WHERE NumDoma = 5"}));
        prima = contenuto();
    };
    const QString avviso = QString::fromUtf8(kPrintedElsewhere);
    // The warning is queued when the step prints, not before the step starts. For EliminaCorso the
    // queue is thus the confirmation first, then the warning.
    GetParam().passo(c, *boxes, [&] {
        stampa();
        boxes->expect(avviso, Msg::Ok, QStringLiteral("Accesso concorrente"), Msg::Exclamation);
    });
    EXPECT_EQ(contenuto().toStdString(), prima.toStdString());
    // The other workstation updates only the table, so this global has to follow from the card
    // reading the application again.
    EXPECT_TRUE(gDomandaStampata);
    EXPECT_FALSE(c.cmdSalva->isEnabled());
    EXPECT_FALSE(c.cmdElimina->isEnabled());
    EXPECT_FALSE(c.txtDesQualif->isEnabled());
    // In SchedaCorso the box held CAMBIATO when the store was refused; CORSO here shows that the
    // stored value replaced the edit.
    EXPECT_EQ(c.txtDesQualif->text(), "CORSO");
}

// Each case calls stampa once, after its preparation and right before the action that would write.
// Calling it earlier, before the card or editor has loaded, would test only the flag read at
// opening.
INSTANTIATE_TEST_SUITE_P(
    Passi, CorsiStampataAltrove,
    ::testing::Values(
        CasoStampata{"SchedaCorso",
                     [](Corsi& c, ScriptedMessages&, const std::function<void()>& stampa) {
                         c.txtDesQualif->setText(QStringLiteral("CAMBIATO"));
                         stampa();
                         EXPECT_FALSE(c.AggQuery());
                     }},
        CasoStampata{"EliminaCorso",
                     [](Corsi& c, ScriptedMessages& boxes, const std::function<void()>& stampa) {
                         // The answer is Yes so that the deletion gets past its question and
                         // reaches the point where it would write.
                         boxes.expect(QStringLiteral("Confermi cancellazione corso?"), Msg::Yes);
                         stampa();
                         c.cmdElimina_Click();
                     }},
        CasoStampata{"EditorPartner",
                     [](Corsi& c, ScriptedMessages&, const std::function<void()>& stampa) {
                         // Without a current row the button would only ask for one and the editor
                         // would not open.
                         c.GrdPartner->setCurrentCell(0, 0);
                         ModalScript modals;
                         // The script is registered before the click because the click opens the
                         // editor modally: this lambda runs inside it, while the card waits.
                         modals.expect(QStringLiteral("FrmPartner"), [&](QDialog& d) {
                             auto& f = static_cast<FrmPartner&>(d);
                             f.txtDenominazione->setText(QStringLiteral("CAMBIATO"));
                             stampa();
                             f.cmdSalva->click();
                             // A refused change leaves the editor open on the stored partner,
                             // PRIMO in place of CAMBIATO, so the script has to close it with
                             // Esci, which must ask nothing about the dropped edit.
                             EXPECT_EQ(f.txtDenominazione->text(), "PRIMO");
                             EXPECT_FALSE(f.txtDenominazione->isEnabled());
                             EXPECT_FALSE(f.cmdSalva->isEnabled());
                             f.cmdEsci->click();
                             return d.result();
                         });
                         c.CmdModPartner->click();
                     }},
        CasoStampata{"NuovoPartner",
                     [](Corsi& c, ScriptedMessages&, const std::function<void()>& stampa) {
                         ModalScript modals;
                         modals.expect(QStringLiteral("FrmPartner"), [&](QDialog& d) {
                             auto& f = static_cast<FrmPartner&>(d);
                             // All three fields are filled because the editor refuses an empty one
                             // before it stores, and DEF differs from the stored ABC, so neither
                             // the required fields nor a duplicate code can be what stops the
                             // save.
                             f.txtDenominazione->setText(QStringLiteral("NUOVO"));
                             f.txtCodFiscale->setText(QStringLiteral("DEF"));
                             f.txtAttivitaSvolta->setPlainText(QStringLiteral("DOCENZA"));
                             stampa();
                             f.cmdSalva->click();
                             // Nothing stored to show: the editor closes.
                             EXPECT_EQ(d.result(), QDialog::Rejected);
                             return d.result();
                         });
                         c.CmdInsPartner->click();
                     }},
        CasoStampata{"EliminaPartner",
                     [](Corsi& c, ScriptedMessages& boxes, const std::function<void()>& stampa) {
                         c.GrdPartner->setCurrentCell(0, 0);
                         boxes.expect(QStringLiteral("Confermi cancellazione di"), Msg::Yes);
                         stampa();
                         c.CmdCancPartner->click();
                         // The selected row is still there, so the disabled button comes from the
                         // read-only state and not from an empty list.
                         EXPECT_FALSE(c.CmdCancPartner->isEnabled());
                     }},
        CasoStampata{"DuplicaCorso",
                     [](Corsi& c, ScriptedMessages&, const std::function<void()>& stampa) {
                         stampa();
                         c.cmdDuplica_Click();
                         // A copy refused by the check of a new course leaves the card on " ---- "
                         // as a new course; here it must stay on the source.
                         EXPECT_EQ(c.lblCorso->text(), "0001");
                     }},
        CasoStampata{"DelegaSi",
                     [](Corsi& c, ScriptedMessages&, const std::function<void()>& stampa) {
                         stampa();
                         // The click checks "S" (index 0) and unchecks "N" by itself, as radio
                         // buttons do, so the card has to put the stored choice back.
                         c.OptDelega[0]->click();
                         EXPECT_TRUE(c.OptDelega[1]->isChecked());
                         EXPECT_FALSE(c.txtDelegaDescrizione->isEnabled());
                     }},
        CasoStampata{"DelegaNo",
                     [](Corsi& c, ScriptedMessages& boxes, const std::function<void()>& stampa) {
                         ASSERT_TRUE(c.OptDelega[0]->isChecked());
                         // The sub-item stored by this case brings the question; Yes lets the
                         // change go on to deleting it, which the printed application must
                         // prevent.
                         boxes.expect(QStringLiteral("Sono presenti delle sotto voci di spesa"), Msg::Yes);
                         stampa();
                         c.OptDelega[1]->click();
                         EXPECT_TRUE(c.OptDelega[0]->isChecked());
                         // The description has to survive along with the choice, though its box is
                         // now disabled.
                         EXPECT_EQ(c.txtDelegaDescrizione->toPlainText(), "DOCENZA");
                         EXPECT_FALSE(c.txtDelegaDescrizione->isEnabled());
                     },
                     {"UPDATE CorsiProp SET Delega = 'S', DelegaDescrizione = 'DOCENZA' WHERE Corso = '0001'",
                      "INSERT INTO CorsiSottoVociSpesa (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, VoceSpesa, "
                      "SottoVoceSpesa) VALUES (5, 'A', 12, 1, '0001', 'a', '1')"}},
        CasoStampata{"SegnoDelega",
                     [](Corsi& c, ScriptedMessages&, const std::function<void()>& stampa) {
                         ASSERT_EQ(c.GrdSottoVociSpesa->rowCount(), 1);
                         c.GrdSottoVociSpesa->setCurrentCell(0, 3);
                         stampa();
                         c.GrdSottoVociSpesa_DblClick();
                         // The INSERT below gives no value for the selection, which the grid shows
                         // as No; a double click that still toggled it would change this cell.
                         EXPECT_EQ(c.GrdSottoVociSpesa->item(0, 3)->text(), "No");
                         EXPECT_FALSE(c.OptDelega[1]->isEnabled());
                     },
                     {"UPDATE CorsiProp SET Delega = 'S' WHERE Corso = '0001'",
                      "INSERT INTO CorsiSottoVociSpesa (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, VoceSpesa, "
                      "SottoVoceSpesa) VALUES (5, 'A', 12, 1, '0001', 'a', '1')"}}),
    CaseName());

} // namespace
