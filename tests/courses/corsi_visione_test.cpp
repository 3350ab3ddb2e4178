// A stored course always opens and looking at it changes nothing: codes that left their reference
// lists, a responsible component that does not use the site, the cost sheet's defaults, the split
// percentages, rows that the stored choices deny, and a toolbar command clicked twice.

#include "courses/AmbienteCorsi.h"

#include "courses/FrmPartner.h"
#include "platform/MessageBox.h"
#include "support/ModalScript.h"
#include "support/QueuedClick.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>

#include <ostream>
#include <string>

namespace Msg = platform::Msg;

namespace {

const QString kFuori = QStringLiteral("(non presente nell'elenco)");

class CorsiVisioneTest : public AmbienteCorsi {
protected:
    // The lists of the card that hold an item made for a code they do not hold.
    static QStringList listeConVociFuori(const Corsi& c)
    {
        QStringList liste;
        for (const QComboBox* lista : c.findChildren<QComboBox*>()) {
            if (lista->findText(kFuori, Qt::MatchContains) >= 0)
                liste << lista->objectName();
        }
        return liste;
    }
};

struct Mancante {
    const char* nome;
    const char* togli;        // removes the reference row the stored course names
    const char* rimetti;      // puts it back for the next case
    const char* lista;
    const char* voce;         // what the list shows
    const char* messaggio;    // the check's refusal
    int scheda;
};

// Catches a course whose code left its reference table (a table update) failing to open, offering
// its deletion or ending the program, being shown with another value than the stored one, or
// passing the check; and the item made for it staying in the list for the next course.
TEST_F(CorsiVisioneTest, CodeNoLongerInItsListOpensAndTheCheckNamesTheField)
{
    const Mancante casi[] = {
        {"azione", "DELETE FROM Azione WHERE CodAsse = 'A' AND CodMisura = '1' AND CodAzione = '01'",
         "INSERT INTO Azione VALUES ('A', '1', '01', 'AZIONE A101')", "cmbAzione", "01  (non presente nell'elenco)",
         "Il codice 01 dell'AZIONE non è più presente nell'elenco: selezionarne uno valido.", 0},
        {"destinatario", "DELETE FROM AzioneDestin WHERE CodAzione = '01' AND CodDest = 3",
         "INSERT INTO AzioneDestin VALUES ('A', '1', '01', 3)", "cmbDest", "3  (non presente nell'elenco)",
         "Il codice 3 del destinatario PREVALENTE non è più presente nell'elenco: selezionarne uno valido.", 0},
        {"settore", "DELETE FROM Settore WHERE CodSetto = 1", "INSERT INTO Settore VALUES (1, 'AGRICOLTURA', '2007')",
         "cmbSetto", "1  (non presente nell'elenco)",
         "Il codice 1 del SETTORE non è più presente nell'elenco: selezionarne uno valido.", 0},
        {"certificazione", "DELETE FROM Certif WHERE CodCert = 2", "INSERT INTO Certif VALUES (2, 'QUALIFICA')",
         "cmbCert", "2  (non presente nell'elenco)",
         "Il codice 2 della CERTIFICAZIONE non è più presente nell'elenco: selezionarne uno valido.", 1},
    };
    corsoValido(QStringLiteral("0001"));
    for (const Mancante& m : casi) {
        SCOPED_TRACE(m.nome);
        esegui(QString::fromUtf8(m.togli));
        const QString prima = istantanea();
        Corsi& c = apri();
        ASSERT_EQ(c.lblCorso->text(), "0001");
        EXPECT_EQ(barra(c), "11111");
        auto* lista = c.findChild<QComboBox*>(QLatin1String(m.lista));
        EXPECT_EQ(lista->currentText(), QString::fromUtf8(m.voce));
        EXPECT_TRUE(lista->isEnabled());
        EXPECT_TRUE(c.CorsoNonModificato());

        boxes->expect(QString::fromUtf8(m.messaggio), Msg::Ok, QStringLiteral("Verifica dati"), Msg::Critical);
        EXPECT_FALSE(c.VerifCorso());
        EXPECT_EQ(c.SSTab1->currentIndex(), m.scheda);

        // A new course starts from lists that hold only what their tables hold.
        c.cmdInserisci_Click();
        EXPECT_EQ(listeConVociFuori(c), QStringList());
        EXPECT_EQ(istantanea(), prima);
        scheda.reset();
        esegui(QString::fromUtf8(m.rimetti));
    }
}

// Catches a course whose responsible component does not use its occasional site (as the
// reassignment between two occasional sites used to leave it) failing to open or showing another
// component, the check letting it through, and the component picked instead not being stored.
// Then a course without any component: it shows none, not the one of the course shown before.
TEST_F(CorsiVisioneTest, ComponentNotUsingTheSiteOpensAndIsAskedFor)
{
    // Component 2 lies in another province: the list offers component 1 alone.
    corsoValido(QStringLiteral("0001"), 1001);
    corsoValido(QStringLiteral("0002"), 1001);
    esegui(QStringLiteral("UPDATE CorsiProp SET CompoResp = NULL WHERE Corso = '0002'"));
    Corsi& c = apri(1001);
    ASSERT_EQ(c.lblCorso->text(), "0001");
    EXPECT_EQ(c.cmbCompoResp->currentText(), "2   - " + kFuori);
    EXPECT_TRUE(c.cmbCompoResp->isEnabled());
    EXPECT_TRUE(c.CorsoNonModificato());
    boxes->expect(QStringLiteral("Il componente responsabile 2 non è tra quelli che utilizzano la sede occasionale: "
                                 "selezionarne uno dall'elenco."),
                  Msg::Ok, QStringLiteral("Verifica dati"), Msg::Critical);
    c.cmdNext_Click();
    EXPECT_EQ(c.lblCorso->text(), "0001");

    platform::selectIndex(c.cmbCompoResp, c.cmbCompoResp->findText(QStringLiteral("1   - "), Qt::MatchStartsWith));
    c.cmdNext_Click();
    EXPECT_EQ(valore(QStringLiteral("SELECT CompoResp FROM CorsiProp WHERE Corso = '0001'")).toInt(), 1);
    ASSERT_EQ(c.lblCorso->text(), "0002");
    EXPECT_EQ(c.cmbCompoResp->currentIndex(), -1);
    EXPECT_EQ(c.cmbCompoResp->count(), 1);
    EXPECT_TRUE(c.cmbCompoResp->isEnabled());
    boxes->expect(QStringLiteral("obbligatorio specificare il componente responsabile"), Msg::Ok);
    EXPECT_FALSE(c.VerifCorso());
}

// Catches a list locked because it offered a single choice for the stored action staying locked
// once the user chooses another action and the list offers new choices (the check then asks for
// a recipient that cannot be chosen).
TEST_F(CorsiVisioneTest, ListRefilledByTheUsersChoiceIsOpen)
{
    corsoValido(QStringLiteral("0001"));
    esegui(QStringLiteral("UPDATE CorsiProp SET CodAzione = '02', CodDest = 12"));
    Corsi& c = apri();
    ASSERT_EQ(c.cmbDest->currentText(), "12  DODICI");
    EXPECT_FALSE(c.cmbDest->isEnabled());
    scegli(c.cmbAzione, QStringLiteral("01"));
    EXPECT_EQ(c.cmbDest->count(), 3);
    EXPECT_TRUE(c.cmbDest->isEnabled());
    EXPECT_TRUE(c.cmbScol->isEnabled());
}

// Catches the list of an occasional site that several components of the application's province
// use leaving out those of other provinces (a course naming one of them could not be shown).
TEST_F(CorsiVisioneTest, ComponentOfAnotherProvinceIsListed)
{
    esegui(QStringLiteral("UPDATE CorsiSediInteressate SET CodComune = '001002' WHERE SedeInteressata = 2"));
    esegui(QStringLiteral("INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, "
                          "Denominazione, CodComune, Indirizzo) VALUES (5, 3, 'A', 12, 'UL', 'SEDE TRE', '002001', 'VIA TRE')"));
    esegui(QStringLiteral("INSERT INTO CorsiSediOccUtil (GrupOpe, Operatore, Componente, SedeOcc) VALUES ('A', 12, 3, 1001)"));
    corsoValido(QStringLiteral("0001"), 1001);
    esegui(QStringLiteral("UPDATE CorsiProp SET CompoResp = 3"));
    Corsi& c = apri(1001);
    QStringList voci;
    for (int i = 0; i < c.cmbCompoResp->count(); ++i)
        voci << c.cmbCompoResp->itemText(i);
    EXPECT_EQ(voci, QStringList({"", "1   - OPERATORE UNO SEDE LEGALE - SL - VIA ROMA 1", "2   - SEDE DUE - UL - VIA DUE",
                                 "3   - SEDE TRE - UL - VIA TRE"}));
    EXPECT_EQ(c.cmbCompoResp->currentIndex(), 3);
    EXPECT_TRUE(c.VerifCorso());
}

// Catches opening the cost sheet of a stored course putting the action's ceilings over the stored
// unit costs (the total then changes while the split does not, and the next store writes the
// ceiling), and storing the untouched course writing anything else than its row.
TEST_F(CorsiVisioneTest, CostSheetOfAStoredCourseChangesNothing)
{
    // Training 10,00 × 300 × 15, tutoring 35,00 × 10 × 4, design 1.000,00: 47.400,00 split 20/50/10/10/10.
    corsoValido(QStringLiteral("0001"));
    esegui(QStringLiteral("UPDATE CorsiProp SET ParamA1 = 10, Param70 = 9480, Param71 = 23700, Param72 = 4740, "
                          "Param73 = 4740, Param74 = 4740"));
    const QString prima = istantanea();
    Corsi& c = apri();
    const SchedaCorso mostrata = c.LeggiScheda();
    c.SSTab1->setCurrentIndex(2);   // the user opens the cost sheet
    const SchedaCorso vista = c.LeggiScheda();
    EXPECT_EQ(vista.ingressi.costoFormazione, "10,00");
    EXPECT_TRUE(vista.ingressi == mostrata.ingressi);
    for (QString SchedaCorso::*campo : {&SchedaCorso::txtnOre, &SchedaCorso::lblTot, &SchedaCorso::lblTotAnno})
        EXPECT_EQ(vista.*campo, mostrata.*campo);
    EXPECT_EQ(vista.importi, mostrata.importi);
    EXPECT_TRUE(c.CorsoNonModificato());
    c.cmdSalva_Click();
    EXPECT_EQ(istantanea(), prima);

    // A box the user emptied takes its default; the expected pupils, when changed, carry the pupils
    // of both rows with them (each capped by its ceiling); the unit cost stays.
    c.txtTA1->clear();
    c.SSTab1->setCurrentIndex(0);
    c.SSTab1->setCurrentIndex(2);
    EXPECT_EQ(c.txtTA1->text(), "35,00");
    c.txtNumAll->setText(QStringLiteral("12"));
    EXPECT_EQ(c.TxtNumAllC->text(), "12");
    EXPECT_EQ(c.TxtTC1->text(), "4");
    EXPECT_EQ(c.txtA1->text(), "10,00");
}

// Catches a changed split percentage not counted as a change when the total is 0,00 (the split
// amounts stay 0,00): the exit closed without a question and the percentage was lost.
TEST_F(CorsiVisioneTest, ChangedPercentageAsksAtTheExit)
{
    corsoValido(QStringLiteral("0001"));
    esegui(QStringLiteral("UPDATE CorsiProp SET ParamA1 = 0, ParamTA1 = 0, ParamProgettazione = 0, Param70 = 0, "
                          "Param71 = 0, Param72 = 0, Param73 = 0, Param74 = 0"));
    Corsi& c = apri();
    ASSERT_EQ(c.lblTot->text(), "0,00");
    c.txt70P->setText(QStringLiteral("30"));
    c.txt71P->setText(QStringLiteral("40"));
    EXPECT_FALSE(c.CorsoNonModificato());
    boxes->expect(QStringLiteral("Salvare le modifiche ?"), Msg::Yes, QStringLiteral("Corsi proposti"));
    c.cmdEsci_Click();
    EXPECT_EQ(c.result(), QDialog::Accepted);
    EXPECT_EQ(riga(QStringLiteral("SELECT Param70P, Param71P FROM CorsiProp")), "Param70P=30|Param71P=40");
}

// Catches partner rows left on a course stored with partners "No": the user chose "Si", added a
// partner and left without storing. The exit offers their deletion as it does for sub-items; kept,
// the window stays open.
TEST_F(CorsiVisioneTest, PartnersOfANoCourseAreOfferedForDeletionAtTheExit)
{
    corsoValido(QStringLiteral("0001"));
    Corsi& c = apri();
    c.OptPartner[0]->click();
    {
        ModalScript modali;
        modali.expect(QStringLiteral("FrmPartner"), [](QDialog& d) {
            auto& f = static_cast<FrmPartner&>(d);
            f.txtDenominazione->setText(QStringLiteral("PARTNER"));
            f.txtCodFiscale->setText(QStringLiteral("CF1"));
            f.txtAttivitaSvolta->setPlainText(QStringLiteral("DOCENZA"));
            f.cmdSalva->click();
            return d.result();
        });
        c.CmdInsPartner->click();
    }
    ASSERT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiPartner")).toInt(), 1);

    const QString domanda = QStringLiteral("Per il corso selezionato non sono previsti soggetti partner. Tuttavia sono "
                                           "presenti record di Partner, verificare la scheda oppure confermare la "
                                           "cancellazione di tali record.");
    boxes->expect(QStringLiteral("Salvare le modifiche ?"), Msg::No);
    boxes->expect(domanda, Msg::No, QStringLiteral("Anomalia nella sezione Partner"), Msg::YesNo);
    c.cmdEsci_Click();
    EXPECT_NE(c.result(), QDialog::Accepted);
    EXPECT_EQ(c.SSTab1->currentIndex(), 3);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiPartner")).toInt(), 1);

    boxes->expect(QStringLiteral("Salvare le modifiche ?"), Msg::No);
    boxes->expect(domanda, Msg::Yes);
    c.cmdEsci_Click();
    EXPECT_EQ(c.result(), QDialog::Accepted);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiPartner")).toInt(), 0);
    EXPECT_EQ(valore(QStringLiteral("SELECT Partner FROM CorsiProp")).toString(), "N");
}

struct RigheNegate {
    const char* nome;
    const char* inserisci;   // a row that the course's stored "No" denies
    const char* tabella;
    const char* domanda;
    int risposta;
    bool delega;
    bool modificata;         // what the answer leaves on the card is a change to store
};

std::ostream& operator<<(std::ostream& os, const RigheNegate& r)
{
    return os << r.nome;
}

const char* const kDomandaPartner = "Sono presenti dei partner per il corso corrente, procedendo verranno cancellati, continuare?";
const char* const kDomandaVoci =
    "Sono presenti delle sotto voci di spesa legate al corso corrente, procedendo verranno cancellate, continuare?";

class RigheNegateAllaVisione : public CorsiVisioneTest, public ::testing::WithParamInterface<RigheNegate> {
protected:
    // Records, for every box, whether the card stood on screen in front (shown, exposed, active)
    // when it came, then answers as the script says.
    void SetUp() override
    {
        CorsiVisioneTest::SetUp();
        const platform::MessageBox::Handler copione = platform::MessageBox::handler();
        platform::MessageBox::setHandler([this, copione](const QString& testo, int flags, const QString& titolo) {
            const Corsi* c = scheda.get();
            davanti << (c && c->isVisible() && c->windowHandle() && c->windowHandle()->isExposed() && c->isActiveWindow());
            return copione(testo, flags, titolo);
        });
    }

    // The card of the site, put on screen as the site picker's modal show does.
    Corsi& mostra()
    {
        Corsi& c = apri(1, QStringLiteral("OPERATORE UNO SEDE LEGALE - SL - VIA ROMA 1"));
        // Loaded and not yet on screen: nothing is asked.
        EXPECT_TRUE(boxes->shown().isEmpty());
        c.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&c));
        QCoreApplication::processEvents();
        return c;
    }

    QList<bool> davanti;
};

// Catches a course stored with "No" shown with partner or sub-item rows that contradict it and no
// question; the question coming before the card is on screen, or without the course and the site
// it is about; a second course reached on the shown card not asked about. Yes deletes the rows
// (and, for the delegation, empties its texts and grounds on the card, which its store then
// writes); No keeps them and brings the option back to "Si", a change that the card then stores.
// A printed application asks nothing and keeps them.
TEST_P(RigheNegateAllaVisione, AskedInFrontOfTheShownCardNamingTheCourse)
{
    const RigheNegate& caso = GetParam();
    const auto rigaNegata = [&](const QString& corso) {
        esegui(QString::fromLatin1(caso.inserisci).arg(corso));
        // What an earlier "Si" stored at another workstation left in the row.
        esegui(QStringLiteral("UPDATE CorsiProp SET DelegaDescrizione = 'DESCRIZIONE RIMASTA', "
                              "DelegaMotivazioni = 'MOTIVAZIONI RIMASTE', Delega1 = 1, Delega2 = 1 WHERE Corso = ?"),
               {corso});
    };
    corsoValido(QStringLiteral("0001"));
    corsoValido(QStringLiteral("0002"));
    rigaNegata(QStringLiteral("0001"));
    rigaNegata(QStringLiteral("0002"));
    const QString conta = QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(caso.tabella)
                          + QStringLiteral(" WHERE Corso = ?");
    const QString domanda = QString::fromUtf8(caso.domanda);
    const auto testo = [&](const char* corso) {
        return QStringLiteral("Corso %1 della sede 1 - OPERATORE UNO SEDE LEGALE - SL - VIA ROMA 1\r\n")
                   .arg(QLatin1String(corso))
               + domanda;
    };
    {
        boxes->expect(domanda, caso.risposta, platform::MessageBox::programTitle(), Msg::Critical + Msg::YesNo);
        Corsi& c = mostra();
        ASSERT_EQ(boxes->shown().size(), 1);
        EXPECT_EQ(boxes->shown().at(0).text.toStdString(), testo("0001").toStdString());
        EXPECT_EQ(davanti, QList<bool>{true});
        const auto& opzioni = caso.delega ? c.OptDelega : c.OptPartner;
        const bool tenute = caso.risposta != Msg::Yes;
        EXPECT_EQ(valore(conta, {QStringLiteral("0001")}).toInt(), tenute ? 1 : 0);
        EXPECT_EQ(opzioni[0]->isChecked(), tenute);
        EXPECT_EQ(opzioni[1]->isChecked(), !tenute);
        EXPECT_EQ(c.CorsoNonModificato(), !caso.modificata);
        if (caso.delega) {
            // "No" empties and locks the texts and the grounds; "Si" again offers them as stored.
            const SchedaCorso s = c.LeggiScheda();
            EXPECT_EQ(s.txtDelegaDescrizione.toStdString(), tenute ? "DESCRIZIONE RIMASTA" : "");
            EXPECT_EQ(s.txtDelegaMotivazioni.toStdString(), tenute ? "MOTIVAZIONI RIMASTE" : "");
            EXPECT_EQ(s.chkDelega1 && s.chkDelega2, tenute);
            EXPECT_EQ(c.txtDelegaDescrizione->isEnabled(), tenute);
        }
        EXPECT_EQ(boxes->pending(), 0);

        // The next course, reached on the card on screen, is asked about at once, by its code. The
        // move stores the first one as the answer left it.
        boxes->expect(domanda, Msg::Yes, platform::MessageBox::programTitle(), Msg::Critical + Msg::YesNo);
        c.cmdNext_Click();
        ASSERT_EQ(c.lblCorso->text(), "0002");
        const QString colonna = QLatin1String(caso.delega ? "Delega" : "Partner");
        EXPECT_EQ(valore(QStringLiteral("SELECT ") + colonna + QStringLiteral(" FROM CorsiProp WHERE Corso = '0001'"))
                      .toString()
                      .toStdString(),
                  tenute ? "S" : "N");
        if (caso.delega) {
            EXPECT_EQ(valore(QStringLiteral("SELECT DelegaDescrizione || '|' || DelegaMotivazioni || '|' || Delega1 || "
                                            "Delega2 FROM CorsiProp WHERE Corso = '0001'"))
                          .toString()
                          .toStdString(),
                      tenute ? "DESCRIZIONE RIMASTA|MOTIVAZIONI RIMASTE|11" : "||00");
        }
        EXPECT_EQ(boxes->shown().last().text.toStdString(), testo("0002").toStdString());
        EXPECT_EQ(davanti.last(), true);
        EXPECT_EQ(valore(conta, {QStringLiteral("0002")}).toInt(), 0);
        c.hide();
    }
    scheda.reset();
    esegui(QStringLiteral("DELETE FROM ") + QLatin1String(caso.tabella));
    esegui(QStringLiteral("UPDATE CorsiProp SET Partner = 'N', Delega = 'N'"));
    rigaNegata(QStringLiteral("0001"));
    gDomandaStampata = true;
    davanti.clear();
    boxes->expect(QStringLiteral("Domanda già inviata alla Regione"), Msg::Ok);
    Corsi& c = apri();
    c.show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&c));
    QCoreApplication::processEvents();
    EXPECT_EQ(davanti.size(), 1);   // the notice alone
    EXPECT_EQ(valore(conta, {QStringLiteral("0001")}).toInt(), 1);
    EXPECT_TRUE((caso.delega ? c.OptDelega : c.OptPartner)[1]->isChecked());
    c.hide();
}

INSTANTIATE_TEST_SUITE_P(
    Casi, RigheNegateAllaVisione,
    ::testing::Values(
        RigheNegate{"PartnersYes", "INSERT INTO CorsiPartner VALUES (5, 'A', 12, 1, '%1', 'CF1', 'PARTNER', 'DOCENZA')",
                    "CorsiPartner", kDomandaPartner, Msg::Yes, false, false},
        RigheNegate{"PartnersNo", "INSERT INTO CorsiPartner VALUES (5, 'A', 12, 1, '%1', 'CF1', 'PARTNER', 'DOCENZA')",
                    "CorsiPartner", kDomandaPartner, Msg::No, false, true},
        RigheNegate{"SubItemsYes", "INSERT INTO CorsiSottoVociSpesa VALUES (5, 'A', 12, 1, '%1', 'a', '1', 1)",
                    "CorsiSottoVociSpesa", kDomandaVoci, Msg::Yes, true, true},
        RigheNegate{"SubItemsNo", "INSERT INTO CorsiSottoVociSpesa VALUES (5, 'A', 12, 1, '%1', 'a', '1', 1)",
                    "CorsiSottoVociSpesa", kDomandaVoci, Msg::No, true, true}),
    [](const auto& info) { return std::string(info.param.nome); });

// Catches the exit looking for leftover sub-items under the empty code of the new course being
// typed instead of the course last shown, whose rows then stayed.
TEST_F(CorsiVisioneTest, ExitFromANewCourseLooksAtTheCourseLastShown)
{
    corsoValido(QStringLiteral("0001"));
    Corsi& c = apri();
    // Written at another workstation once the course is shown.
    esegui(QStringLiteral("INSERT INTO CorsiSottoVociSpesa VALUES (5, 'A', 12, 1, '0001', 'a', '1', 0)"));
    c.cmdInserisci_Click();
    ASSERT_TRUE(c.mNuovoCorso);
    boxes->expect(QStringLiteral("Salvare le modifiche ?"), Msg::No);
    boxes->expect(QStringLiteral("Per il corso selezionato non sono previste attività delegate."), Msg::Yes,
                  QStringLiteral("Anomalia nella sezione Delega"));
    c.cmdEsci_Click();
    EXPECT_EQ(c.result(), QDialog::Accepted);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiSottoVociSpesa")).toInt(), 0);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiProp")).toInt(), 1);
}

// Catches a double click on "Duplica Corso" making two copies: the second click waits while the
// first one's handler yields to the event loop.
TEST_F(CorsiVisioneTest, DoubleClickDuplicatesOnce)
{
    corsoValido(QStringLiteral("0001"));
    Corsi& c = apri();
    c.show();
    postClick(c.cmdDuplica);
    boxes->expect(QStringLiteral("Verifiche OK.\r\nCorso duplicato"), Msg::Ok, QStringLiteral("Duplica Corso"));
    c.cmdDuplica->click();
    QApplication::processEvents();
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiProp")).toInt(), 2);
    EXPECT_EQ(c.lblCorso->text(), "0002");
    c.hide();
}

} // namespace
