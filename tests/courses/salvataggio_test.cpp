// The stores of the course card's windows through the store step, with another connection holding
// the database file: the card's course row, a partner in its editor, the mark of a delegated
// sub-item. A refused commit and then Riprova or Annulla; a Riprova after the question's "Sì"; a
// store whose showing finds the file held once it has committed.

#include "courses/AmbienteCorsi.h"

#include "courses/FrmPartner.h"
#include "platform/EndProgram.h"
#include "platform/MessageBox.h"
#include "support/HoldAtStatement.h"
#include "support/OtherWorkstation.h"
#include "support/SecondConnection.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>

#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace Msg = platform::Msg;

namespace {

class SalvataggioFinestre;

// A window that stores one row, as the test drives it.
struct Finestra {
    const char* name;
    // The stored row, and the window open on it.
    void (*apri)(SalvataggioFinestre& t);
    // The user's edit of one column, then Salva (the grid of the sub-items stores a double-click
    // at once).
    void (*salva)(SalvataggioFinestre& t);
    // What the window shows of that column.
    QString (*mostrato)(SalvataggioFinestre& t);
    // Whether the window counts as unchanged; none for the grid, which has nothing to count.
    bool (*invariata)(SalvataggioFinestre& t);
    const char* riga;                   // the edited column and one other of the stored rows: "edited|other"
    const char* letta;                  // as the window read them
    const char* modificata;             // with the window's edit
    const char* mostratoRiprova;        // what the window shows of the column after a Riprova
    const char* mostratoAnnulla;        // and after an Annulla: the edit, or the grid what is stored
    std::vector<const char*> altrove;   // another workstation changes the edited column and the other
    const char* unita;                  // the window's edit kept over it, the other column as the other stored it
    std::vector<const char*> accanto;   // another workstation changes the other column alone: the edit lands
                                        // beside it (unita), with no question
    const char* riprova;                // the Retry/Cancel box of a failed store: text and title
    const char* titolo;
    bool annullaTermina;                // its Cancel ends the program (the card's error box)
    // What of the window differs from what is stored ("" when nothing does); none where the edited
    // column is all it shows of the row.
    QString (*comeMemorizzato)(SalvataggioFinestre& t) = nullptr;
};

void PrintTo(const Finestra& f, std::ostream* os)
{
    *os << f.name;
}

class SalvataggioFinestre : public AmbienteCorsi {
public:
    void TearDown() override
    {
        partner.reset();
        AmbienteCorsi::TearDown();
    }

    Corsi& corsi() { return *scheda; }

    // The row of the grid of the sub-items that shows a/2.
    int rigaVoce()
    {
        for (int r = 0; r < corsi().GrdSottoVociSpesa->rowCount(); ++r) {
            if (corsi().GrdSottoVociSpesa->item(r, 0)->text() == QLatin1String("a")
                && corsi().GrdSottoVociSpesa->item(r, 1)->text() == QLatin1String("2"))
                return r;
        }
        ADD_FAILURE() << "the grid has no sub-item a/2";
        return 0;
    }

    static void apriScheda(SalvataggioFinestre& t)
    {
        corsoValido(QStringLiteral("0001"));
        t.apri();
    }

    // The card shown and active, so that its boxes are typed into as under the user's hand.
    static void apriSchedaMostrata(SalvataggioFinestre& t)
    {
        corsoValido(QStringLiteral("0001"));
        t.apriMostrata();
    }

    // The design costs typed with the keypad's point, then the toolbar's Salva.
    static void digitaProgettazioneESalva(SalvataggioFinestre& t)
    {
        digitaNellaScheda(t.corsi(), QStringLiteral("txtProgettazione"), QStringLiteral("1000.50"));
        t.corsi().cmdSalva->click();
    }

    static QString schedaComeMemorizzata(SalvataggioFinestre& t) { return differenzeDalMemorizzato(t.corsi()); }

    static void apriPartner(SalvataggioFinestre& t)
    {
        corsoValido(QStringLiteral("0001"));
        esegui(QStringLiteral("INSERT INTO CorsiPartner VALUES (5, 'A', 12, 1, '0001', 'ABC', 'PRIMO', 'ATTIVITA')"));
        gSedeInteressata = QStringLiteral("1");
        gCorso = QStringLiteral("0001");
        gCodFiscalePartner = QStringLiteral("ABC");
        t.partner = std::make_unique<FrmPartner>(nullptr);
    }

    static void apriVoci(SalvataggioFinestre& t)
    {
        corsoValido(QStringLiteral("0001"));
        esegui(QStringLiteral("INSERT INTO SottoVociSpesa VALUES ('a', '2', 'MATERIALI', 'S')"));
        esegui(QStringLiteral("UPDATE CorsiProp SET Delega = 'S'"));
        t.apri();   // its display gives the course its copy of the catalogue
    }

    std::unique_ptr<FrmPartner> partner;
};

const char* const kRiprovaScheda = "scegliere riprova per ritentare l'operazione.";
const char* const kLetturaFallita = "I dati sono stati salvati, ma non è stato possibile leggerli di nuovo per mostrarli";
const char* const kRiprovaPartner = "Scegliere riprova per cercare di ripetere l'operazione, altrimenti annullare.";

const Finestra kScheda{
    "CourseCard",
    &SalvataggioFinestre::apriScheda,
    [](SalvataggioFinestre& t) {
        t.corsi().txtDesQualif->setText(QStringLiteral("MIO TITOLO"));
        t.corsi().cmdSalva_Click();
    },
    [](SalvataggioFinestre& t) { return t.corsi().txtDesQualif->text(); },
    [](SalvataggioFinestre& t) { return t.corsi().CorsoNonModificato(); },
    "SELECT DesQualif || '|' || CodOra FROM CorsiProp WHERE Corso = '0001'",
    "CORSO|1",
    "MIO TITOLO|1",
    "MIO TITOLO",
    "MIO TITOLO",
    {"UPDATE CorsiProp SET DesQualif = 'ALTRO TITOLO', CodOra = 2 WHERE Corso = '0001'"},
    "MIO TITOLO|2",
    {"UPDATE CorsiProp SET CodOra = 2 WHERE Corso = '0001'"},
    kRiprovaScheda,
    "AggQuery",
    true,
    &SalvataggioFinestre::schedaComeMemorizzata};

// A figure of the cost sheet, typed as users type it; the other workstation changes the tutoring
// rate, with the split its own card worked out. The split stored is the one the stored inputs
// give: never the one this card worked out over the rate it read, nor the other's over the design
// costs it read.
const Finestra kSchedaCifre{
    "CourseCardFigure",
    &SalvataggioFinestre::apriSchedaMostrata,
    &SalvataggioFinestre::digitaProgettazioneESalva,
    [](SalvataggioFinestre& t) { return t.corsi().txtProgettazione->text(); },
    [](SalvataggioFinestre& t) { return t.corsi().CorsoNonModificato(); },
    "SELECT ParamProgettazione || '|' || ParamTA1 || '|' || Param70 || '|' || Param71 || '|' || Param74 FROM CorsiProp "
    "WHERE Corso = '0001'",
    "1000.0|35.0|13530.0|33825.0|6765.0",
    "1000.5|35.0|13530.1|33825.25|6765.05",
    "1.000,50",
    "1.000,50",
    {"UPDATE CorsiProp SET ParamProgettazione = 2000, ParamTA1 = 30, Param70 = 13690, Param71 = 34225, Param72 = 6845, "
     "Param73 = 6845, Param74 = 6845 WHERE Corso = '0001'"},
    "1000.5|30.0|13490.1|33725.25|6745.05",
    {"UPDATE CorsiProp SET ParamTA1 = 30, Param70 = 13490, Param71 = 33725, Param72 = 6745, Param73 = 6745, "
     "Param74 = 6745 WHERE Corso = '0001'"},
    kRiprovaScheda,
    "AggQuery",
    true,
    &SalvataggioFinestre::schedaComeMemorizzata};

const Finestra kPartner{
    "Partner",
    &SalvataggioFinestre::apriPartner,
    [](SalvataggioFinestre& t) {
        t.partner->txtDenominazione->setText(QStringLiteral("NUOVO NOME"));
        t.partner->cmdSalva_Click();
    },
    [](SalvataggioFinestre& t) { return t.partner->txtDenominazione->text(); },
    [](SalvataggioFinestre& t) { return t.partner->SaveModif(); },
    "SELECT Denominazione || '|' || AttivitaSvolta FROM CorsiPartner WHERE CodFiscale = 'ABC'",
    "PRIMO|ATTIVITA",
    "NUOVO NOME|ATTIVITA",
    "NUOVO NOME",
    "NUOVO NOME",
    {"UPDATE CorsiPartner SET Denominazione = 'ALTRO', AttivitaSvolta = 'ALTRA ATTIVITA' WHERE CodFiscale = 'ABC'"},
    "NUOVO NOME|ALTRA ATTIVITA",
    {"UPDATE CorsiPartner SET AttivitaSvolta = 'ALTRA ATTIVITA' WHERE CodFiscale = 'ABC'"},
    kRiprovaPartner,
    "cmdModIter_Click - Accesso concorrente",
    false};

// The mark of sub-item a/2, and beside it that of a/1. The other workstation marks a/2 with -1, a
// true as the original engine stored it, which this window reads as marked but never writes: the
// only change of the same mark that is not the same value.
const Finestra kVoce{
    "DelegatedSubItem",
    &SalvataggioFinestre::apriVoci,
    [](SalvataggioFinestre& t) {
        t.corsi().GrdSottoVociSpesa->setCurrentCell(t.rigaVoce(), 3);
        t.corsi().GrdSottoVociSpesa_DblClick();
    },
    [](SalvataggioFinestre& t) { return t.corsi().GrdSottoVociSpesa->item(t.rigaVoce(), 3)->text(); },
    nullptr,
    "SELECT (SELECT Selezionato FROM CorsiSottoVociSpesa WHERE VoceSpesa = 'a' AND SottoVoceSpesa = '2') || '|' || "
    "(SELECT Selezionato FROM CorsiSottoVociSpesa WHERE VoceSpesa = 'a' AND SottoVoceSpesa = '1')",
    "0|0",
    "1|0",
    "Sì",
    "No",
    {"UPDATE CorsiSottoVociSpesa SET Selezionato = -1 WHERE VoceSpesa = 'a' AND SottoVoceSpesa = '2'",
     "UPDATE CorsiSottoVociSpesa SET Selezionato = 1 WHERE VoceSpesa = 'a' AND SottoVoceSpesa = '1'"},
    "1|1",
    {"UPDATE CorsiSottoVociSpesa SET Selezionato = 1 WHERE VoceSpesa = 'a' AND SottoVoceSpesa = '1'"},
    kRiprovaScheda,
    "GrdSottoVociSpesa_DblClick",
    true};

const auto kFinestre = ::testing::Values(kScheda, kSchedaCifre, kPartner, kVoce);

QStringList istruzioni(const std::vector<const char*>& sql)
{
    QStringList l;
    for (const char* s : sql)
        l << QString::fromUtf8(s);
    return l;
}

// How the file is held while the window stores: a print run reading it (the commit is refused), or
// a long write (nothing of it can be read).
enum class Presa { Lettura, Scrittura };

class CommitRifiutato : public SalvataggioFinestre,
                        public ::testing::WithParamInterface<std::tuple<Finestra, int, bool>> {};

// Another connection holds a read transaction (a print run) past the store's wait: the commit is
// refused and the Retry/Cancel box comes; alone, or after another workstation changed other data
// of the row (accanto), which the store keeps beside the edit without a question. Catches a
// Riprova that finds nothing left to store (the refused pass taken as stored), one that stores
// anything but the same change (the other workstation's column written back, figures worked out
// over inputs the row does not hold), a window left showing what is not stored or counted as
// unchanged over it, and an Annulla that leaves anything stored or drops the user's edit.
TEST_P(CommitRifiutato, RetryStoresTheEditCancelStoresNothing)
{
    const auto& [f, risposta, accanto] = GetParam();
    f.apri(*this);
    ASSERT_EQ(valore(QString::fromUtf8(f.riga)).toString(), QString::fromUtf8(f.letta));
    if (accanto) {
        ASSERT_TRUE(otherWorkstation(gDatabase, istruzioni(f.accanto)));
    }
    const QString prima = valore(QString::fromUtf8(f.riga)).toString();
    SecondConnection stampa(gDatabase, SecondConnection::Hold::Reading);
    ASSERT_TRUE(stampa.held()) << qPrintable(stampa.error());
    ShortStoreWait breve(DE().CorsiDB);
    boxes->expect(QString::fromUtf8(f.riprova), risposta, QString::fromUtf8(f.titolo), Msg::RetryCancel + Msg::Exclamation)
        .whenShown([&stampa] { stampa.release(); });
    const bool riprova = risposta == Msg::Retry;
    if (!riprova && f.annullaTermina)
        EXPECT_THROW(f.salva(*this), platform::ProgramEnded);
    else
        f.salva(*this);
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(valore(QString::fromUtf8(f.riga)).toString(),
              riprova ? QString::fromUtf8(accanto ? f.unita : f.modificata) : prima);
    EXPECT_EQ(f.mostrato(*this), QString::fromUtf8(riprova ? f.mostratoRiprova : f.mostratoAnnulla));
    if (f.invariata) {
        EXPECT_EQ(f.invariata(*this), riprova);
    }
    if (riprova && f.comeMemorizzato) {
        EXPECT_EQ(f.comeMemorizzato(*this), QString());
    }
}

INSTANTIATE_TEST_SUITE_P(Finestre, CommitRifiutato,
                         ::testing::Combine(kFinestre, ::testing::Values(Msg::Retry, Msg::Cancel), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name)
                                    + (std::get<1>(info.param) == Msg::Retry ? "_Riprova" : "_Annulla")
                                    + (std::get<2>(info.param) ? "_Accanto" : "");
                         });

class RiprovaDopoSi : public SalvataggioFinestre,
                      public ::testing::WithParamInterface<std::tuple<Finestra, int, Presa>> {};

// Another workstation changed the edited column and one other; the window's store asks, the user
// keeps the window's value ("Sì"), and meanwhile the file is held (a print run that refuses the
// commit, or a long write), so the pass after the answer fails; then Riprova or Annulla. Catches a
// pass after the answer that is matched again on what the window read, so that the question comes
// a second time, one that writes back the other column, which the window never changed, and an
// Annulla that leaves anything stored (the row stays as the other workstation stored it) or drops
// the user's edit.
TEST_P(RiprovaDopoSi, KeepsTheOtherWorkstationsColumnAndAsksOnce)
{
    const auto& [f, risposta, presa] = GetParam();
    f.apri(*this);
    ASSERT_TRUE(otherWorkstation(gDatabase, istruzioni(f.altrove)));
    const QString altrove = valore(QString::fromUtf8(f.riga)).toString();
    std::unique_ptr<SecondConnection> lunga;
    ShortStoreWait breve(DE().CorsiDB);
    boxes->expect(QString::fromUtf8(kChangedElsewhere), Msg::Yes, QStringLiteral("Accesso concorrente"))
        .whenShown(TakeHold(gDatabase, lunga,
                            presa == Presa::Lettura ? SecondConnection::Hold::Reading : SecondConnection::Hold::Exclusive));
    boxes->expect(QString::fromUtf8(f.riprova), risposta, QString::fromUtf8(f.titolo)).whenShown([&lunga] {
        if (lunga)
            lunga->release();
    });
    const bool riprova = risposta == Msg::Retry;
    if (!riprova && f.annullaTermina)
        EXPECT_THROW(f.salva(*this), platform::ProgramEnded);
    else
        f.salva(*this);
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(valore(QString::fromUtf8(f.riga)).toString(), riprova ? QString::fromUtf8(f.unita) : altrove);
    EXPECT_EQ(f.mostrato(*this), QString::fromUtf8(riprova ? f.mostratoRiprova : f.mostratoAnnulla));
    if (f.invariata) {
        EXPECT_EQ(f.invariata(*this), riprova);
    }
    if (riprova && f.comeMemorizzato) {
        EXPECT_EQ(f.comeMemorizzato(*this), QString());
    }
}

INSTANTIATE_TEST_SUITE_P(Finestre, RiprovaDopoSi,
                         ::testing::Combine(kFinestre, ::testing::Values(Msg::Retry, Msg::Cancel),
                                            ::testing::Values(Presa::Scrittura, Presa::Lettura)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name)
                                    + (std::get<1>(info.param) == Msg::Retry ? "_Riprova" : "_Annulla")
                                    + (std::get<2>(info.param) == Presa::Lettura ? "_CommitRifiutato" : "");
                         });

class LetturaDopoIlSalvataggio : public SalvataggioFinestre, public ::testing::WithParamInterface<Finestra> {};

// Another workstation takes the file the moment the store has committed, so that the window cannot
// read back what it stored. Catches a committed store reported as failed (its Retry/Cancel box, a
// Cancel that ends the program or says nothing was stored), a store repeated, and a window that
// then shows what is not stored or counts as unchanged: the read failure alone is told, the row
// holds the edit, and the window shows it as typed, counted as changed.
TEST_P(LetturaDopoIlSalvataggio, StoredToldAndShownAsTyped)
{
    const Finestra& f = GetParam();
    f.apri(*this);
    ShortStoreWait breve(DE().CorsiDB);
    HoldAtStatement dopo(DE().CorsiDB, gDatabase, HoldAtStatement::When::AfterCommit);
    boxes->expect(QString::fromUtf8(kLetturaFallita), Msg::Ok, QStringLiteral("Lettura dei dati"), Msg::Exclamation)
        .whenShown([&dopo] { dopo.release(); });
    f.salva(*this);
    EXPECT_TRUE(dopo.taken()) << qPrintable(dopo.error());
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(valore(QString::fromUtf8(f.riga)).toString(), QString::fromUtf8(f.modificata));
    EXPECT_EQ(f.mostrato(*this), QString::fromUtf8(f.mostratoRiprova));
    if (f.invariata) {
        EXPECT_FALSE(f.invariata(*this));
    }
}

INSTANTIATE_TEST_SUITE_P(Finestre, LetturaDopoIlSalvataggio, kFinestre, CaseName());

// The card after such a store: its next Salva writes the same change again, which meets no
// question (the row holds the very values), and shows the course. Catches a second store that
// asks about the card's own change, and a card that stays counted as changed.
TEST_F(SalvataggioFinestre, CardShownAtItsNextStore)
{
    apriScheda(*this);
    Corsi& c = corsi();
    {
        ShortStoreWait breve(DE().CorsiDB);
        HoldAtStatement dopo(DE().CorsiDB, gDatabase, HoldAtStatement::When::AfterCommit);
        boxes->expect(QString::fromUtf8(kLetturaFallita), Msg::Ok).whenShown([&dopo] { dopo.release(); });
        kScheda.salva(*this);
        ASSERT_TRUE(dopo.taken()) << qPrintable(dopo.error());
    }
    ASSERT_FALSE(c.CorsoNonModificato());
    c.cmdSalva_Click();
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(valore(QString::fromUtf8(kScheda.riga)).toString(), QString::fromUtf8(kScheda.modificata));
    EXPECT_EQ(c.txtDesQualif->text(), "MIO TITOLO");
    EXPECT_TRUE(c.CorsoNonModificato());
}

// A new course stored whose showing fails: the card holds it, stored, without a row of the site's
// list under it. Catches the insert repeated by a Retry (two courses), "Prime verifiche effettuate"
// said over a card that shows no stored course, the toolbar of a stored course over the wrong row
// (a deletion or a print of another course), and a next store that inserts again instead of
// storing the course it made and showing it.
TEST_F(SalvataggioFinestre, NewCourseShownAtItsNextStore)
{
    corsoValido(QStringLiteral("0001"));
    Corsi& c = apri();
    c.cmdInserisci_Click();
    compila(c);
    c.OptPartner[1]->setChecked(true);
    c.OptDelega[1]->setChecked(true);
    {
        ShortStoreWait breve(DE().CorsiDB);
        HoldAtStatement dopo(DE().CorsiDB, gDatabase, HoldAtStatement::When::AfterCommit);
        boxes->expect(QString::fromUtf8(kLetturaFallita), Msg::Ok).whenShown([&dopo] { dopo.release(); });
        c.cmdSalva_Click();
        ASSERT_TRUE(dopo.taken()) << qPrintable(dopo.error());
    }
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(valore(QStringLiteral("SELECT group_concat(Corso || ':' || DesQualif, ';') FROM CorsiProp")).toString(),
              "0001:CORSO;0002:CORSO NUOVO");
    EXPECT_EQ(c.lblCorso->text(), "0002");
    EXPECT_EQ(barra(c), "00001");
    EXPECT_FALSE(c.CorsoNonModificato());

    c.cmdSalva_Click();
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(valore(QStringLiteral("SELECT group_concat(Corso || ':' || DesQualif, ';') FROM CorsiProp")).toString(),
              "0001:CORSO;0002:CORSO NUOVO");
    EXPECT_EQ(c.lblCorso->text(), "0002");
    EXPECT_EQ(barra(c), "11111");
    EXPECT_TRUE(c.cmdFirst->isEnabled());
    EXPECT_TRUE(c.CorsoNonModificato());
}

// Another workstation takes the file (a long write) the moment the card's store starts its work,
// at its first statement (AmbienteCorsi::allInizioDelSalvataggio). release() frees the file.
class PresaAllInizio {
public:
    explicit PresaAllInizio(Corsi& c)
        : m_inizio(allInizioDelSalvataggio(c, [this] {
              m_presa = std::make_unique<HoldAtStatement>(DE().CorsiDB, gDatabase, HoldAtStatement::When::Next);
          }))
    {
    }
    ~PresaAllInizio() { QObject::disconnect(m_inizio); }
    PresaAllInizio(const PresaAllInizio&) = delete;
    PresaAllInizio& operator=(const PresaAllInizio&) = delete;

    bool presa() const { return m_presa && m_presa->taken(); }
    QString errore() const { return m_presa ? m_presa->error() : QStringLiteral("the store did not start"); }
    void release()
    {
        if (m_presa)
            m_presa->release();
    }

private:
    std::unique_ptr<HoldAtStatement> m_presa;
    QMetaObject::Connection m_inizio;
};

// A store of the card whose start years of sector and compartment follow the codes it stores: the
// stored course moved to sector 5 and compartment 12, or a new course of them.
struct StoreAnni {
    const char* name;
    bool nuovo;
};

void PrintTo(const StoreAnni& s, std::ostream* os)
{
    *os << s.name;
}

class AnniNelPassaggio : public SalvataggioFinestre, public ::testing::WithParamInterface<std::tuple<StoreAnni, int>> {
protected:
    QString anni()
    {
        return valore(QStringLiteral("SELECT group_concat(Corso || '|' || CodSetto || '|' || IFNULL(AnnoInizioValSett, 'NULL') "
                                     "|| '|' || CodComp || '|' || IFNULL(AnnoInizioValComp, 'NULL'), ';') FROM "
                                     "(SELECT * FROM CorsiProp ORDER BY Corso)"))
            .toString();
    }
};

// The file held from the store's start until the card's Retry/Cancel box comes. Catches start
// years looked up outside the store's transaction: the file held there gave an error box of their
// own, and an empty year stored as the user's change, which a Riprova never looked up again. The
// years are the store's: Riprova stores those of the sector and compartment stored, Annulla stores
// nothing.
TEST_P(AnniNelPassaggio, HeldFileThenRiprovaStoresTheYearsOfTheStoredCodes)
{
    const auto& [store, risposta] = GetParam();
    corsoValido(QStringLiteral("0001"));
    Corsi& c = apri();
    const QString prima = anni();
    ASSERT_EQ(prima, "0001|1|2007|2|2008");
    if (store.nuovo) {
        c.cmdInserisci_Click();
        compila(c);
        c.OptPartner[1]->setChecked(true);
        c.OptDelega[1]->setChecked(true);
    }
    scegli(c.cmbSetto, QStringLiteral("5"));
    scegli(c.cmbCompa, QStringLiteral("12"));

    ShortStoreWait breve(DE().CorsiDB);
    PresaAllInizio presa(c);
    boxes->expect(QString::fromUtf8(kRiprovaScheda), risposta, QStringLiteral("AggQuery"), Msg::RetryCancel + Msg::Exclamation)
        .whenShown([&presa] { presa.release(); });
    const bool riprova = risposta == Msg::Retry;
    if (riprova && store.nuovo)
        boxes->expect(QStringLiteral("Prime verifiche effettuate (record inserito)."), Msg::Ok);
    if (riprova)
        c.cmdSalva_Click();
    else
        EXPECT_THROW(c.cmdSalva_Click(), platform::ProgramEnded);
    ASSERT_TRUE(presa.presa()) << qPrintable(presa.errore());
    EXPECT_EQ(boxes->pending(), 0);
    if (!riprova) {
        EXPECT_EQ(anni(), prima);
        return;
    }
    EXPECT_EQ(anni(), store.nuovo ? prima + QStringLiteral(";0002|5|2009|12|2010") : QStringLiteral("0001|5|2009|12|2010"));
    EXPECT_EQ(c.lblCorso->text(), store.nuovo ? "0002" : "0001");
    EXPECT_TRUE(c.CorsoNonModificato());
}

INSTANTIATE_TEST_SUITE_P(Salvataggi, AnniNelPassaggio,
                         ::testing::Combine(::testing::Values(StoreAnni{"StoredCourse", false}, StoreAnni{"NewCourse", true}),
                                            ::testing::Values(Msg::Retry, Msg::Cancel)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name)
                                    + (std::get<1>(info.param) == Msg::Retry ? "_Riprova" : "_Annulla");
                         });

// A course of the occasional site whose component is one of two that lie in the application's
// province (the list offers both), beside another workstation's change of its timetable: the store
// judges the course that results as the card would show it, which takes the province. The file is
// held from the store's start until the Retry/Cancel box. Catches the province looked up outside
// the store's pass (its own error box, and an empty province: the list of one component, which
// refuses the course's), and Riprova storing anything but the title beside the other's timetable.
TEST_F(SalvataggioFinestre, OccasionalSiteJudgedWithTheProvinceInThePass)
{
    esegui(QStringLiteral("UPDATE CorsiSediInteressate SET CodComune = '001002' WHERE NumDoma = 5 AND SedeInteressata = 2"));
    corsoValido(QStringLiteral("0001"), 1001);
    Corsi& c = apri(1001);
    ASSERT_TRUE(c.cmbCompoResp->currentText().startsWith(QLatin1String("2 "))) << c.cmbCompoResp->currentText().toStdString();
    c.txtDesQualif->setText(QStringLiteral("MIO TITOLO"));
    ASSERT_TRUE(otherWorkstation(gDatabase, {QStringLiteral("UPDATE CorsiProp SET CodOra = 2")}));

    ShortStoreWait breve(DE().CorsiDB);
    PresaAllInizio presa(c);
    boxes->expect(QString::fromUtf8(kRiprovaScheda), Msg::Retry, QStringLiteral("AggQuery")).whenShown([&presa] {
        presa.release();
    });
    c.cmdSalva_Click();
    ASSERT_TRUE(presa.presa()) << qPrintable(presa.errore());
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(riga(QStringLiteral("SELECT DesQualif, CodOra, CompoResp FROM CorsiProp")),
              "DesQualif=MIO TITOLO|CodOra=2|CompoResp=2");
    EXPECT_TRUE(c.CorsoNonModificato());
}

// Another workstation deleted the partner the editor changes; the user puts it back, and the file
// is taken once the put-back has committed. Catches a put-back reported as failed, a second
// put-back (by a Retry, or at the next store, which meets the row it put back), and an editor
// that counts as unchanged over what it could not read.
TEST_F(SalvataggioFinestre, PartnerPutBackThenShowingFails)
{
    apriPartner(*this);
    QSignalSpy chiusa(partner.get(), &QDialog::finished);
    ASSERT_TRUE(otherWorkstation(gDatabase, {QStringLiteral("DELETE FROM CorsiPartner")}));
    {
        ShortStoreWait breve(DE().CorsiDB);
        HoldAtStatement dopo(DE().CorsiDB, gDatabase, HoldAtStatement::When::AfterCommit);
        boxes->expect(QStringLiteral("Reinserire il record?"), Msg::Yes, QStringLiteral("Accesso concorrente"));
        boxes->expect(QString::fromUtf8(kLetturaFallita), Msg::Ok).whenShown([&dopo] { dopo.release(); });
        boxes->expect(QStringLiteral("Partner reinserito."), Msg::Ok, QStringLiteral("Accesso concorrente"));
        kPartner.salva(*this);
        ASSERT_TRUE(dopo.taken()) << qPrintable(dopo.error());
    }
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(chiusa.count(), 0);
    EXPECT_EQ(valore(QString::fromUtf8(kPartner.riga)).toString(), QString::fromUtf8(kPartner.modificata));
    EXPECT_EQ(partner->txtDenominazione->text(), "NUOVO NOME");
    EXPECT_FALSE(partner->SaveModif());

    boxes->expect(QStringLiteral("Salvare le modifiche ?"), Msg::Yes);
    partner->cmdEsci_Click();
    EXPECT_EQ(boxes->pending(), 0);
    ASSERT_EQ(chiusa.count(), 1);
    EXPECT_EQ(partner->result(), QDialog::Accepted);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiPartner")).toInt(), 1);
    EXPECT_EQ(valore(QString::fromUtf8(kPartner.riga)).toString(), QString::fromUtf8(kPartner.modificata));
}

// Another workstation deleted the partner the editor changes; the user puts it back ("Sì"). Catches
// a partner put back with only some of its columns: every column of the row, the key with it, is
// as it was before the delete, the name changed aside.
TEST_F(SalvataggioFinestre, PartnerPutBackWhole)
{
    apriPartner(*this);
    const QString tutta = QStringLiteral("SELECT * FROM CorsiPartner WHERE CodFiscale = 'ABC'");
    const QString prima = riga(tutta).replace(QStringLiteral("=PRIMO|"), QStringLiteral("=NUOVO NOME|"));
    ASSERT_TRUE(otherWorkstation(gDatabase, {QStringLiteral("DELETE FROM CorsiPartner")}));
    boxes->expect(QStringLiteral("Reinserire il record?"), Msg::Yes, QStringLiteral("Accesso concorrente"));
    boxes->expect(QStringLiteral("Partner reinserito."), Msg::Ok, QStringLiteral("Accesso concorrente"));
    kPartner.salva(*this);
    EXPECT_EQ(riga(tutta), prima);
    EXPECT_TRUE(partner->SaveModif());
}

} // namespace
