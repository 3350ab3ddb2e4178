// The course card's commands that read the database outside its store, with another workstation
// holding the file right where the command reads: the jump to a course, the partners read again
// after the editor, the sub-items shown selectable only, a new course's empty card, the site shown
// afresh after a course deleted elsewhere, a duplicate shown, the exit's look at leftover rows, the
// responsible components of an occasional site's card.

#include "courses/AmbienteCorsi.h"

#include "courses/EleCorsi.h"
#include "courses/FrmPartner.h"
#include "platform/MessageBox.h"
#include "support/HoldAtStatement.h"
#include "support/ModalScript.h"
#include "support/OtherWorkstation.h"
#include "support/SecondConnection.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <memory>
#include <ostream>

namespace Msg = platform::Msg;

namespace {

const char* const kRiprova = "scegliere riprova per ritentare l'operazione.";

class ComandiTest;

// A command of the card, the place where the other workstation takes the file, and what the card
// shows once Retry ran the failing read again.
struct Strada {
    const char* name;
    // The rows, the card open on them, anything the user did before the command.
    void (*prepara)(ComandiTest& t);
    // Arms the hold (presa) where the command reads; may script the windows and boxes that come
    // before it.
    void (*arma)(ComandiTest& t, std::unique_ptr<HoldAtStatement>& presa);
    void (*comando)(ComandiTest& t);
    const char* titolo;   // of the card's Retry/Cancel box
    // What the card shows afterwards, as one text.
    QString (*mostra)(ComandiTest& t);
    const char* atteso;
    const char* poi = nullptr;   // a box the command ends with, answered OK
};

void PrintTo(const Strada& s, std::ostream* os)
{
    *os << s.name;
}

class ComandiTest : public AmbienteCorsi {
public:
    using AmbienteCorsi::apri;
    using AmbienteCorsi::barra;
    using AmbienteCorsi::boxes;
    using AmbienteCorsi::corsoValido;
    using AmbienteCorsi::esegui;
    using AmbienteCorsi::valore;

    Corsi& corsi() { return *scheda; }
    ModalScript finestre;

    static QString partnerInGriglia(const Corsi& c)
    {
        QStringList nomi;
        for (int r = 0; r < c.GrdPartner->rowCount(); ++r)
            nomi << c.GrdPartner->item(r, 0)->text();
        return nomi.join(QLatin1Char(','));
    }

    static QString vociInGriglia(const Corsi& c)
    {
        QStringList voci;
        for (int r = 0; r < c.GrdSottoVociSpesa->rowCount(); ++r)
            voci << c.GrdSottoVociSpesa->item(r, 0)->text() + QLatin1Char('/') + c.GrdSottoVociSpesa->item(r, 1)->text();
        return voci.join(QLatin1Char(','));
    }

    // The hold taken at the next statement from now on.
    static std::unique_ptr<HoldAtStatement> subito(const QString& contenente = {})
    {
        return std::make_unique<HoldAtStatement>(DE().CorsiDB, gDatabase, HoldAtStatement::When::Next, contenente);
    }
};

const Strada kVai{
    "JumpToACourse",
    [](ComandiTest& t) {
        for (const char* codice : {"0001", "0002", "0003"})
            ComandiTest::corsoValido(QLatin1String(codice));
        t.apri();
    },
    // Once the list is read and the course chosen: the card then reads the site's courses again.
    [](ComandiTest& t, std::unique_ptr<HoldAtStatement>& presa) {
        t.finestre.expect(QStringLiteral("EleCorsi"), [&presa](QDialog& d) {
            auto& elenco = static_cast<EleCorsi&>(d);
            elenco.lstAllCorsi->setCurrentRow(2);
            presa = ComandiTest::subito(QStringLiteral("\"QryCorsi\""));
            elenco.cmdSele2->click();
            return d.result();
        });
    },
    [](ComandiTest& t) { t.corsi().cmdVai_Click(); },
    "MuoviCorso",
    [](ComandiTest& t) { return t.corsi().lblCorso->text(); },
    "0003"};

const Strada kPartner{
    "PartnersReadAgainAfterTheEditor",
    [](ComandiTest& t) {
        ComandiTest::corsoValido(QStringLiteral("0001"));
        ComandiTest::esegui(QStringLiteral("UPDATE CorsiProp SET Partner = 'S'"));
        t.apri();
    },
    // Once the editor has stored the partner and closed.
    [](ComandiTest& t, std::unique_ptr<HoldAtStatement>& presa) {
        t.finestre.expect(QStringLiteral("FrmPartner"), [&presa](QDialog& d) {
            auto& f = static_cast<FrmPartner&>(d);
            f.txtDenominazione->setText(QStringLiteral("NUOVO"));
            f.txtCodFiscale->setText(QStringLiteral("CF1"));
            f.txtAttivitaSvolta->setPlainText(QStringLiteral("DOCENZA"));
            f.cmdSalva->click();
            presa = ComandiTest::subito();
            return d.result();
        });
    },
    [](ComandiTest& t) { t.corsi().CmdInsPartner->click(); },
    "RileggiPartner",
    [](ComandiTest& t) { return ComandiTest::partnerInGriglia(t.corsi()); },
    "NUOVO"};

const Strada kSelezionabili{
    "SubItemsSelectableOnly",
    [](ComandiTest& t) {
        ComandiTest::corsoValido(QStringLiteral("0001"));
        ComandiTest::esegui(QStringLiteral("INSERT INTO SottoVociSpesa VALUES ('b', '1', 'DOCENZA', 'N')"));
        ComandiTest::esegui(QStringLiteral("UPDATE CorsiProp SET Delega = 'S'"));
        t.apri();   // its display gives the course its copy of the catalogue
    },
    [](ComandiTest&, std::unique_ptr<HoldAtStatement>& presa) { presa = ComandiTest::subito(); },
    [](ComandiTest& t) { t.corsi().chkSel->click(); },
    "RileggiVoci",
    [](ComandiTest& t) { return ComandiTest::vociInGriglia(t.corsi()); },
    "a/1"};

const Strada kInserisci{
    "NewCourseEmptyCard",
    [](ComandiTest& t) {
        ComandiTest::corsoValido(QStringLiteral("0001"));
        t.apri();
    },
    // The lists are emptied under their own traps; then the grids are read for no course.
    [](ComandiTest&, std::unique_ptr<HoldAtStatement>& presa) {
        presa = ComandiTest::subito(QStringLiteral("\"CorsiPartner\""));
    },
    [](ComandiTest& t) { t.corsi().cmdInserisci_Click(); },
    "cmdInserisci_Click",
    [](ComandiTest& t) { return t.corsi().lblCorso->text() + QLatin1Char('|') + ComandiTest::barra(t.corsi()); },
    " ---- |00001"};

const Strada kSede{
    "SiteShownAfresh",
    [](ComandiTest& t) {
        ComandiTest::corsoValido(QStringLiteral("0001"));
        ComandiTest::corsoValido(QStringLiteral("0002"));
        t.apri();
        t.corsi().txtDesQualif->setText(QStringLiteral("MIO TITOLO"));
        ASSERT_TRUE(otherWorkstation(gDatabase, {QStringLiteral("DELETE FROM CorsiProp WHERE Corso = '0001'")}));
    },
    // The user does not store the card as a new course: the card reads the site's courses.
    [](ComandiTest& t, std::unique_ptr<HoldAtStatement>& presa) {
        t.boxes->expect(QStringLiteral("Salvare i dati della scheda come nuovo corso?"), Msg::No,
                        QStringLiteral("Accesso concorrente"))
            .whenShown([&presa] { presa = ComandiTest::subito(); });
    },
    [](ComandiTest& t) { t.corsi().cmdSalva_Click(); },
    "AggControl",
    [](ComandiTest& t) { return t.corsi().lblCorso->text() + QLatin1Char('|') + t.corsi().txtDesQualif->text(); },
    "0002|CORSO"};

const Strada kDuplica{
    "DuplicateShown",
    [](ComandiTest& t) {
        ComandiTest::corsoValido(QStringLiteral("0001"));
        t.apri();
    },
    // The copy is stored: the card reads the site's courses to show it.
    [](ComandiTest&, std::unique_ptr<HoldAtStatement>& presa) {
        presa = std::make_unique<HoldAtStatement>(DE().CorsiDB, gDatabase, HoldAtStatement::When::AfterCommit);
    },
    [](ComandiTest& t) { t.corsi().cmdDuplica_Click(); },
    "AggControl",
    [](ComandiTest& t) {
        return t.corsi().lblCorso->text() + QLatin1Char('|')
               + t.valore(QStringLiteral("SELECT COUNT(*) FROM CorsiProp")).toString();
    },
    "0002|2",
    "Verifiche OK.\r\nCorso duplicato"};

class StradaComando : public ComandiTest, public ::testing::WithParamInterface<Strada> {};

// Catches a read of the command's that no trap holds (the error leaves the command, and the
// program aborts) and a trap whose Retry does not finish the command: the card's box comes, the
// file is free when it is answered, Retry reads again, and the command ends as it would have.
TEST_P(StradaComando, HeldFileToldThenRetryCompletes)
{
    const Strada& s = GetParam();
    s.prepara(*this);
    ShortStoreWait breve(DE().CorsiDB);
    std::unique_ptr<HoldAtStatement> presa;
    s.arma(*this, presa);
    boxes->expect(QString::fromUtf8(kRiprova), Msg::Retry, QString::fromUtf8(s.titolo), Msg::RetryCancel + Msg::Exclamation)
        .whenShown([&presa] {
            if (presa)
                presa->release();
        });
    if (s.poi)
        boxes->expect(QString::fromUtf8(s.poi), Msg::Ok);
    EXPECT_NO_THROW(s.comando(*this));
    ASSERT_TRUE(presa && presa->taken()) << (presa ? qPrintable(presa->error()) : "not armed");
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(s.mostra(*this), QString::fromUtf8(s.atteso));
}

INSTANTIATE_TEST_SUITE_P(Strade, StradaComando, ::testing::Values(kVai, kPartner, kSelezionabili, kInserisci, kSede, kDuplica),
                         CaseName());

// A long write at another workstation takes the file as the card of an occasional site looks up the
// application's province for its list of responsible components. Catches one failure told twice
// (the province's own box, then the card's box) and a list filled for no province: the card's box
// comes alone, and Riprova, once the file is free, fills the list.
TEST_F(ComandiTest, ResponsibleComponentsReadUnderTheCardsTrap)
{
    ShortStoreWait breve(DE().CorsiDB);
    HoldAtStatement presa(DE().CorsiDB, gDatabase, HoldAtStatement::When::Next, QStringLiteral("FROM \"Province\""));
    boxes->expect(QString::fromUtf8(kRiprova), Msg::Retry, QStringLiteral("IniCompoResp"), Msg::RetryCancel + Msg::Exclamation)
        .whenShown([&presa] { presa.release(); });
    Corsi& c = apri(1001);
    ASSERT_TRUE(presa.taken() && presa.error().isEmpty()) << qPrintable(presa.error());
    EXPECT_EQ(boxes->pending(), 0);
    ASSERT_EQ(c.cmbCompoResp->count(), 1);
    EXPECT_EQ(c.cmbCompoResp->itemText(0), "1   - OPERATORE UNO SEDE LEGALE - SL - VIA ROMA 1");
}

// The exit with changes answered "No" on a course stored with "No" partners that still has one:
// the look for that row meets the file held. Catches the error leaving the exit; the read's own
// box tells it, and the exit closes the card without the question, as when there is no such row.
TEST_F(ComandiTest, ExitLooksForLeftoverRowsOnAHeldFile)
{
    corsoValido(QStringLiteral("0001"));
    esegui(QStringLiteral("INSERT INTO CorsiPartner VALUES (5, 'A', 12, 1, '0001', 'CF1', 'RESTO', 'X')"));
    Corsi& c = apri();
    c.txtDesQualif->setText(QStringLiteral("MIO TITOLO"));
    ShortStoreWait breve(DE().CorsiDB);
    std::unique_ptr<SecondConnection> presa;
    boxes->expect(QStringLiteral("Salvare le modifiche ?"), Msg::No, QStringLiteral("Corsi proposti"))
        .whenShown(TakeHold(gDatabase, presa));
    boxes->expect(QStringLiteral("EsistonoRecord - "), Msg::Ok, QStringLiteral("Errore"), Msg::Critical)
        .whenShown([&presa] { presa->release(); });
    EXPECT_NO_THROW(c.cmdEsci_Click());
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(c.result(), QDialog::Accepted);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiPartner")).toInt(), 1);
    EXPECT_EQ(valore(QStringLiteral("SELECT DesQualif FROM CorsiProp")).toString(), "CORSO");
}

} // namespace
