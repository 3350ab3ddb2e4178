// Every list from which the user picks one row, opened offscreen as the program opens it: the row
// the window starts on is its current row and the highlighted one, it stays highlighted through a
// click beside the rows, a Ctrl+click on it and Ctrl+Space, and the window's confirm acts on it.

#include "courses/AmbienteCorsi.h"

#include "application/Seldoma.h"
#include "application/TabComu.h"
#include "application/TabNaz.h"
#include "application/frmComposizioneATS.h"
#include "application/frmElencoAziende.h"
#include "core/clsFileINI.h"
#include "courses/EleCorsi.h"
#include "maintenance/frmInstOper.h"
#include "platform/MessageBox.h"
#include "platform/Recordset.h"
#include "platform/PrinterDialog.h"
#include "sites/FrmEleSedi.h"

#include "support/ScriptedMessages.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <set>

namespace Msg = platform::Msg;

namespace {

// What a user may do to a list before confirming, none of which picks another row.
enum class Gesto { Nessuno, ClicAccanto, CtrlClicSullaRiga, CtrlSpazio };

const char* nomeGesto(Gesto g)
{
    switch (g) {
    case Gesto::Nessuno:
        return "left alone";
    case Gesto::ClicAccanto:
        return "a click beside the rows";
    case Gesto::CtrlClicSullaRiga:
        return "Ctrl+click on the row";
    case Gesto::CtrlSpazio:
        return "Ctrl+Space";
    }
    return "";
}

struct Lista {
    const char* nome;
    // Builds the window as its caller does, on the fixture's data.
    std::function<std::unique_ptr<QDialog>()> apri;
    const char* lista;   // the list's object name
    // The user's own pick after the window shows, for a list that starts without one.
    std::function<void(QDialog&, QAbstractItemView&)> scegli;
    int riga;            // the current and highlighted row before the gesture; -1: none
    // Presses the button that acts on the highlighted row, with the boxes it shows scripted.
    std::function<void(QDialog&, ScriptedMessages&)> conferma;
    // What it did, as "accepted|<what the caller reads>" or "open|<what stays>".
    std::function<QString(QDialog&)> esito;
    const char* atteso;
};

void PrintTo(const Lista& l, std::ostream* os)
{
    *os << l.nome;
}

// The rows that show highlighted.
std::set<int> evidenziate(const QAbstractItemView& v)
{
    std::set<int> righe;
    for (const QModelIndex& i : v.selectionModel()->selectedIndexes())
        righe.insert(i.row());
    return righe;
}

void compi(QAbstractItemView& v, Gesto gesto)
{
    const int r = v.currentIndex().row();
    switch (gesto) {
    case Gesto::Nessuno:
        break;
    case Gesto::ClicAccanto: {
        // Below the last row: the list's empty part.
        const int ultima = v.model()->rowCount() - 1;
        const int sotto = ultima < 0 ? 5 : v.visualRect(v.model()->index(ultima, 0)).bottom() + 10;
        ASSERT_LT(sotto, v.viewport()->height()) << "no empty part to click";
        QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, QPoint(20, sotto));
        break;
    }
    case Gesto::CtrlClicSullaRiga:
        ASSERT_GE(r, 0);
        QTest::mouseClick(v.viewport(), Qt::LeftButton, Qt::ControlModifier,
                          v.visualRect(v.model()->index(r, 0)).center());
        break;
    case Gesto::CtrlSpazio:
        v.setFocus();
        QTest::keyClick(&v, Qt::Key_Space, Qt::ControlModifier);
        break;
    }
}

template <class T>
std::function<std::unique_ptr<QDialog>()> finestra()
{
    return [] { return std::make_unique<T>(nullptr); };
}

void premi(QDialog& d, const char* pulsante)
{
    auto* b = d.findChild<QPushButton*>(QString::fromLatin1(pulsante));
    ASSERT_NE(b, nullptr) << pulsante;
    QTest::mouseClick(b, Qt::LeftButton);
}

std::function<void(QDialog&, ScriptedMessages&)> premendo(const char* pulsante)
{
    return [pulsante](QDialog& d, ScriptedMessages&) { premi(d, pulsante); };
}

QString chiusa(const QDialog& d, const QString& scelta)
{
    return (d.result() == QDialog::Accepted ? QStringLiteral("accepted|") : QStringLiteral("open|")) + scelta;
}

QStringList membriATS()
{
    QStringList out;
    QSqlQuery q = DE().CorsiDB.exec(
        QStringLiteral("SELECT GrupOpe, Operatore FROM CorsiOperAtt WHERE NumDoma = 5 ORDER BY GrupOpe, Operatore"));
    while (q.next())
        out << q.value(0).toString() + q.value(1).toString();
    return out;
}

class RigheCorrentiTest : public AmbienteCorsi, public ::testing::WithParamInterface<Lista> {
public:
    // Three courses of site 1, stored once.
    static void corsi()
    {
        if (DE().CorsiDB.scalar(QStringLiteral("SELECT COUNT(*) FROM CorsiProp")).toInt() > 0)
            return;
        corsoValido(QStringLiteral("0001"), 1, QStringLiteral("PRIMO"));
        corsoValido(QStringLiteral("0002"), 1, QStringLiteral("SECONDO"));
        corsoValido(QStringLiteral("0003"), 1, QStringLiteral("TERZO"));
    }

protected:
    void SetUp() override
    {
        AmbienteCorsi::SetUp();
        folder->writeIni(QStringLiteral("[Installazione]\nTipo=StandAlone\nVersione=SERVER\n[BaseDati]\nNumDoma=5\n"));
        gFileINI().setNomeFile(QStringLiteral("QUORVA.INI"));
    }
    void TearDown() override
    {
        if (platform::Recordset* rs = DE().trova(QStringLiteral("StatiEsteri")))
            rs->close();
        RilasciaFileINI();
        AmbienteCorsi::TearDown();
    }
};

const Lista liste[] = {
    {"the place lookup TabComu, on its first municipality", finestra<TabComu>(), "GrdComu", {}, 0,
     premendo("cmdSele2"), [](QDialog& d) { return chiusa(d, gCodComuneScelto + u' ' + gComuneScelto); },
     "accepted|001001 ALBA"},
    {"the place lookup TabNaz, on the state its last use left current",
     [] {
         // The states' recordset stays open on its row between two uses.
         platform::Recordset& rs = DE().rs(QStringLiteral("StatiEsteri"));
         if (!rs.isOpen())
             rs.openTable(QStringLiteral("StatiEsteri"));
         rs.moveFirst();
         rs.moveNext();
         return std::make_unique<TabNaz>(nullptr);
     },
     "GrdNaz", {}, 1, premendo("cmdSele2"), [](QDialog& d) { return chiusa(d, gCodStatoScelto + u' ' + gStatoScelto); },
     "accepted|Z100 FRANCIA"},
    {"the operator lookup frmElencoAziende, group C",
     [] {
         gFormChiamante = QStringLiteral("frmComposizioneATS");
         auto w = std::make_unique<frmElencoAziende>(nullptr);
         w->optC->click();
         return w;
     },
     "grdOper", {}, 0, premendo("cmdConferma"),
     [](QDialog& d) { return chiusa(d, gGrupOpeScelto + gOperatoreScelto + u' ' + gDenominazioneScelta); },
     "accepted|C40 ALFA 1000 SRL"},
    {"the association's members in frmComposizioneATS, deleting the leader",
     [] {
         // Opened afresh, as the operator window opens it after its members changed.
         if (platform::Recordset* rs = DE().trova(QStringLiteral("QryATSAtt")))
             rs->close();
         AmbienteSezione1::esegui(QStringLiteral("INSERT OR IGNORE INTO CorsiOperAtt VALUES (5, 'A', 12, 1, 1)"));
         AmbienteSezione1::esegui(QStringLiteral("INSERT OR IGNORE INTO CorsiOperAtt VALUES (5, 'B', 30, 0, 1)"));
         return std::make_unique<frmComposizioneATS>(nullptr);
     },
     "grdATSAtt", {}, 0,
     [](QDialog& d, ScriptedMessages& boxes) {
         boxes.expect(QStringLiteral("Confermi la rimozione della componente?"), Msg::Yes, QStringLiteral("Cancellazione"));
         premi(d, "cmdCancellaEnte");
     },
     [](QDialog&) { return QStringLiteral("left|") + membriATS().join(u','); }, "left|B30"},
    {"the course list EleCorsi, on the course of the card",
     [] {
         RigheCorrentiTest::corsi();
         gFiltroSede = platform::Filter::eq(QStringLiteral("NumDoma"), gNumDoma).andEq(QStringLiteral("SedeInteressata"), 1);
         gCorso = QStringLiteral("0002");
         gCorsoScelto = gCorso;
         return std::make_unique<EleCorsi>(nullptr);
     },
     "lstAllCorsi", {}, 1, premendo("cmdSele2"), [](QDialog& d) { return chiusa(d, gCorsoScelto); }, "accepted|0002"},
    {"the site list FrmEleSedi, on the site of the editor",
     [] {
         gSedeScelta = QStringLiteral("2");
         gSedeSceltaOk = false;
         return std::make_unique<FrmEleSedi>(nullptr);
     },
     "lstSedi", {}, 1, premendo("cmdSele2"),
     [](QDialog& d) { return chiusa(d, gSedeScelta + (gSedeSceltaOk ? QStringLiteral(" ok") : QString())); },
     "accepted|2 ok"},
    {"the site list FrmEleSedi, the editor on an occasional site",
     [] {
         gSedeScelta = QStringLiteral("1001");
         gSedeSceltaOk = false;
         return std::make_unique<FrmEleSedi>(nullptr);
     },
     "lstSedi", {}, -1,
     [](QDialog& d, ScriptedMessages& boxes) {
         boxes.expect(QStringLiteral("Selezionare una sede oppure Uscire"), Msg::Ok, std::nullopt, Msg::Exclamation);
         premi(d, "cmdSele2");
     },
     [](QDialog& d) { return chiusa(d, gSedeScelta + (gSedeSceltaOk ? QStringLiteral(" ok") : QString())); },
     "open|1001"},
    {"the operators to download in frmInstOper, removing the one picked",
     finestra<frmInstOper>(), "LstElenco",
     [](QDialog& d, QAbstractItemView& v) {
         auto& w = static_cast<frmInstOper&>(d);
         w.LstElenco->addItem(frmInstOper::RigaElencoOperatori(QStringLiteral("A"), QStringLiteral("12")));
         w.LstElenco->addItem(frmInstOper::RigaElencoOperatori(QStringLiteral("C"), QStringLiteral("7")));
         QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, v.visualRect(v.model()->index(1, 0)).center());
     },
     1, premendo("CmdCanc"),
     [](QDialog& d) {
         QStringList righe;
         const auto& w = static_cast<frmInstOper&>(d);
         for (int i = 0; i < w.LstElenco->count(); ++i)
             righe << w.LstElenco->item(i)->text().simplified();
         return QStringLiteral("left|") + righe.join(u',');
     },
     "left|A - 12"},
    {"the printer chooser, on the default printer",
     [] {
         return std::make_unique<platform::PrinterDialog>(
             QStringList{QStringLiteral("Ufficio"), QStringLiteral("Segreteria"), QStringLiteral("Aula")},
             QStringLiteral("Segreteria"), QString(), nullptr);
     },
     "printers", {}, 1,
     [](QDialog& d, ScriptedMessages&) {
         QTest::mouseClick(static_cast<platform::PrinterDialog&>(d).buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
     },
     [](QDialog& d) { return chiusa(d, static_cast<platform::PrinterDialog&>(d).chosen()); }, "accepted|Segreteria"},
    {"the application chooser Seldoma, on the current application",
     [] {
         // The chooser lists the applications of the first province of region 00.
         AmbienteSezione1::esegui(QStringLiteral("UPDATE Province SET REGIONE = '00' WHERE Prov = '001'"));
         gNumDoma = 5;
         return std::make_unique<Seldoma>(nullptr);
     },
     "grdDomande", {}, 0, [](QDialog& d, ScriptedMessages&) { QTest::keyClick(&d, Qt::Key_Return); },
     [](QDialog& d) { return chiusa(d, QString::number(gNumDoma)); }, "accepted|5"},
};

} // namespace

// Catches a list whose highlight a click beside its rows, a Ctrl+click on the highlighted row or
// Ctrl+Space takes off the row that stays current: the window's confirm then acted on a row no
// longer shown as chosen (the lookups, the course list, the member list, the printer chooser) or
// found none and did nothing or refused (the site list, the chooser). A list that starts without
// a row keeps none, and its confirm says so.
TEST_P(RigheCorrentiTest, TheCurrentRowStaysHighlightedAndConfirmActsOnIt)
{
    const Lista& lista = GetParam();
    for (const Gesto gesto : {Gesto::Nessuno, Gesto::ClicAccanto, Gesto::CtrlClicSullaRiga, Gesto::CtrlSpazio}) {
        if (lista.riga < 0 && (gesto == Gesto::CtrlClicSullaRiga || gesto == Gesto::CtrlSpazio))
            continue;   // gestures on the current row, which such a list does not have
        SCOPED_TRACE(nomeGesto(gesto));
        ScriptedMessages boxes;
        std::unique_ptr<QDialog> w = lista.apri();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        auto* v = w->findChild<QAbstractItemView*>(QString::fromLatin1(lista.lista));
        ASSERT_NE(v, nullptr);
        if (lista.scegli)
            lista.scegli(*w, *v);
        const std::set<int> attese = lista.riga < 0 ? std::set<int>{} : std::set<int>{lista.riga};
        EXPECT_EQ(evidenziate(*v), attese) << "as shown";
        if (lista.riga >= 0) {
            EXPECT_EQ(v->currentIndex().row(), lista.riga) << "as shown";
        }

        compi(*v, gesto);
        EXPECT_EQ(evidenziate(*v), attese);
        if (lista.riga >= 0) {
            EXPECT_EQ(v->currentIndex().row(), lista.riga);
        }

        lista.conferma(*w, boxes);
        EXPECT_EQ(lista.esito(*w).toStdString(), lista.atteso);
        EXPECT_EQ(boxes.pending(), 0);
        w->hide();
    }
}

INSTANTIATE_TEST_SUITE_P(Liste, RigheCorrentiTest, ::testing::ValuesIn(liste));
