// The operator section: filling, change test, checks, save, birth place, concurrency, ATS leader row.

#include "AmbienteSezione1.h"

#include "application/ArchivioOperatore.h"
#include "application/Operator.h"
#include "core/Contesto.h"
#include "application/RegoleOperatore.h"
#include "core/Controlli.h"
#include "core/Switch.h"
#include "platform/Database.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"

#include "support/HoldAtStatement.h"
#include "support/KeyboardUser.h"
#include "support/ModalScript.h"
#include "support/OtherWorkstation.h"
#include "support/ReadRefusedAfterCommit.h"
#include "support/SecondConnection.h"
#include "support/WindowBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QHash>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Msg = platform::Msg;

namespace {

class OperatorTest : public AmbienteSezione1 {
protected:
    // Another workstation on the same file: a second process.
    static void altraPostazione(const QString& sql) { EXPECT_TRUE(otherWorkstation(gDatabase, {sql})); }

    // The municipality lookup as the user runs it to pick BORGO.
    static int scegliBorgo(QDialog& d)
    {
        d.findChild<QLineEdit*>(QStringLiteral("txtRicComu"))->setText(QStringLiteral("BORGO"));
        d.findChild<QPushButton*>(QStringLiteral("cmdCerca2"))->click();
        d.findChild<QPushButton*>(QStringLiteral("cmdSele2"))->click();
        return d.result();
    }

    // The window shown and active, the focus in the birth-place box, which holds a place found
    // in neither list.
    static void scriviLuogoNonElencato(Operator& w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        w.txtcomleg->setFocus();
        w.txtcomleg->setText(QStringLiteral("ATLANTIDE"));
    }
};

// Catches a control filled from the wrong column or a list item composed differently from the list.
TEST_F(OperatorTest, LoadFillsEveryControlFromTheRow)
{
    Operator w(nullptr);
    EXPECT_FALSE(w.chiudiForm());
    EXPECT_EQ(w.lblGrOpe->text(), "A");
    EXPECT_EQ(w.lblOpe->text(), "12");
    EXPECT_EQ(w.lblCodFisc->text(), "CF00012");
    EXPECT_EQ(w.cmbTOper->currentText(), "01 - ENTE PUBBLICO");
    EXPECT_EQ(w.cmbTOper->count(), 3);   // the empty item and the group's two types
    EXPECT_EQ(w.cmbCorrispondenza->currentText(), "    1 - OPERATORE UNO SEDE LEGALE - SL - VIA ROMA 1");
    EXPECT_EQ(w.cmbAEco->currentText(), "01.1  COLTIVAZIONI");
    EXPECT_EQ(w.cmbDomProv->itemText(1), "REGIONE ALBORIA");
    EXPECT_EQ(w.txtcomleg->text(), "ALBA");
    EXPECT_EQ(w.txtProvLeg->text(), "AA");
    EXPECT_EQ(w.txtAAAALeg->text(), "1960");
    EXPECT_EQ(w.txtContIBAN->text(), "IT00X");
    EXPECT_FALSE(w.ckATI->isChecked());
    EXPECT_FALSE(w.CmdATS->isEnabled());
    EXPECT_TRUE(w.cmdSalva->isEnabled());
    EXPECT_TRUE(w.OperatoreNonModificato());
}

// Stored values that the lists cannot show: the window opens with one box that names each list
// and says what its Salva does with the value, and the user changes the legal representative and
// presses Salva. Catches a filling that stops at the first value its list cannot show (leaving
// later controls empty), a save that writes the empty item over the stored value, and a box that
// promises to keep a value whose Salva is refused instead (the correspondent; the province of an
// earlier application given whole, in boxes the window keeps hidden), and a value kept in the
// application but not in the operator's master, from which the next application starts.
struct CasoNonMostrato {
    const char* name;
    const char* memorizzati;           // the application row's values that the lists do not hold
    std::vector<const char*> liste;    // the lists left on their empty item (objectNames)
    std::vector<const char*> righe;    // the box's lines after its heading
    const char* rifiuto;               // the Salva's refusal; nullptr: it stores
    const char* domanda;               // the application row afterwards
    const char* master;                // the master row afterwards: a value kept is kept there too
};
void PrintTo(const CasoNonMostrato& c, std::ostream* os)
{
    *os << c.name;
}

class OperatorNonMostrato : public OperatorTest, public ::testing::WithParamInterface<CasoNonMostrato> {};

TEST_P(OperatorNonMostrato, TheBoxSaysWhatTheSalvaDoes)
{
    const CasoNonMostrato& caso = GetParam();
    esegui(QString::fromUtf8(caso.memorizzati));
    const QString masterPrima = riga(QStringLiteral("SELECT TipoOper, Corrispondenza, AttEcono, LegNome FROM CorsiOper"));
    QStringList righe{QStringLiteral("I seguenti dati memorizzati non corrispondono a nessuna voce dell'elenco e non "
                                     "possono essere mostrati:")};
    for (const char* r : caso.righe)
        righe << QString::fromUtf8(r);
    boxes->expect(QStringLiteral("non possono essere mostrati"), Msg::Ok, QStringLiteral("Sezione 1 - Operatore"),
                  Msg::Exclamation);
    Operator w(nullptr);
    ASSERT_EQ(boxes->shown().size(), 1);
    EXPECT_EQ(boxes->shown().constFirst().text, righe.join(QStringLiteral("\r\n")));
    QSet<QString> nonMostrate;
    for (const char* nome : caso.liste) {
        nonMostrate.insert(QString::fromLatin1(nome));
        EXPECT_EQ(w.findChild<QComboBox*>(QString::fromLatin1(nome))->currentIndex(), 0) << nome;
    }
    EXPECT_EQ(w.valoriNonMostrati(), nonMostrate);
    EXPECT_EQ(w.txtLegNome->text(), "ROSSI MARIO");
    EXPECT_EQ(w.txtAnnoDirettiva->text(),
              valore(QStringLiteral("SELECT COALESCE(AnnoDirettiva, '') FROM Domande")).toString());
    EXPECT_TRUE(w.OperatoreNonModificato());

    w.txtLegNome->setText(QStringLiteral("BIANCHI ANNA"));
    if (caso.rifiuto)
        boxes->expect(QString::fromUtf8(caso.rifiuto), Msg::Ok);
    w.cmdSalva->click();
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(riga(QStringLiteral("SELECT TipoOper, Corrispondenza, AttEcono, DomProv, LegNome FROM Domande")),
              caso.domanda);
    EXPECT_EQ(masterPrima, "TipoOper=01|Corrispondenza=1|AttEcono=10|LegNome=ROSSI MARIO");
    EXPECT_EQ(riga(QStringLiteral("SELECT TipoOper, Corrispondenza, AttEcono, LegNome FROM CorsiOper")), caso.master);
    EXPECT_EQ(w.OperatoreNonModificato(), caso.rifiuto == nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Casi, OperatorNonMostrato,
    ::testing::Values(
        CasoNonMostrato{"TypeActivityAndAProvinceAloneAreKept",
                        "UPDATE Domande SET TipoOper = '09', AttEcono = 99, DomProv = 'PROVINCIA X' WHERE NumDoma = 5",
                        {"cmbTOper", "cmbAEco", "cmbDomProv"},
                        {"Tipo Operatore: salvando, il valore memorizzato sarà mantenuto.",
                         "Attività Economica (ISTAT): salvando, il valore memorizzato sarà mantenuto.",
                         "Presentata alla Regione Alboria / alla Provincia di: salvando, il valore memorizzato sarà "
                         "mantenuto."},
                        nullptr, "TipoOper=09|Corrispondenza=1|AttEcono=99|DomProv=PROVINCIA X|LegNome=BIANCHI ANNA",
                        "TipoOper=09|Corrispondenza=1|AttEcono=99|LegNome=BIANCHI ANNA"},
        CasoNonMostrato{"TheCorrespondentMustBeChosen",
                        "UPDATE Domande SET Corrispondenza = 7 WHERE NumDoma = 5", {"cmbCorrispondenza"},
                        {"Componente responsabile della corrispondenza: per salvare occorre sceglierne uno dall'elenco."},
                        "Inserire il componente responsabile della corrispondenza",
                        "TipoOper=01|Corrispondenza=7|AttEcono=10|DomProv=<null>|LegNome=ROSSI MARIO",
                        "TipoOper=01|Corrispondenza=1|AttEcono=10|LegNome=ROSSI MARIO"},
        CasoNonMostrato{"TheProvinceOfAWholeEarlierApplication",
                        "UPDATE Domande SET DomPrece = '12', GGPrece = '01', MMPrece = '02', AAAAPrece = '2020', "
                        "DomProv = 'PROVINCIA X', Direttiva = 'D', AnnoDirettiva = '2019' WHERE NumDoma = 5",
                        {"cmbDomProv"},
                        // The earlier application's frame is never shown: the province cannot be
                        // chosen again, and the Salva keeps it, as the box says.
                        {"Presentata alla Regione Alboria / alla Provincia di: salvando, il valore memorizzato sarà "
                         "mantenuto."},
                        nullptr,
                        "TipoOper=01|Corrispondenza=1|AttEcono=10|DomProv=PROVINCIA X|LegNome=BIANCHI ANNA",
                        "TipoOper=01|Corrispondenza=1|AttEcono=10|LegNome=BIANCHI ANNA"}),
    CaseName());

struct Regola {
    const char* caso;
    std::function<void(Operator&, AmbienteSezione1*)> prepara;
    const char* messaggio;
    const char* titolo;     // nullptr: the program's title
    int icona;
    const char* fuoco;      // nullptr: the focus is not checked
    int scheda;             // -1: unchanged
};

// Catches a check missing, out of order, with the wrong message, or leaving the user on the wrong
// field or tab.
TEST_F(OperatorTest, ChecksInOrderWithMessageFocusAndTab)
{
    auto prece = [](Operator& w, const char* gg, const char* mm, const char* aaaa, const char* anno) {
        w.txtDomPrece->setText(QStringLiteral("123"));
        w.txtGGPrece->setText(QString::fromLatin1(gg));
        w.txtMMPrece->setText(QString::fromLatin1(mm));
        w.txtAAAAPrece->setText(QString::fromLatin1(aaaa));
        w.cmbDomProv->setCurrentIndex(1);
        w.txtDirettiva->setText(QStringLiteral("DIRETTIVA"));
        w.txtAnnoDirettiva->setText(QString::fromLatin1(anno));
    };
    const Regola regole[] = {
        // The name comes from the registry: this window only shows it, and the focus stays.
        {"1 name", [](Operator& w, auto*) { w.txtDenomi->setPlainText(QString()); },
         "Inserire denominazione operatore", "Verifica dati", Msg::Critical, "cmdEsci", 0},
        {"2 correspondence", [](Operator& w, auto*) { w.cmbCorrispondenza->setCurrentIndex(0); },
         "Inserire il componente responsabile della corrispondenza", "Verifica dati", Msg::Critical,
         "cmbCorrispondenza", 0},
        {"3 representative", [](Operator& w, auto*) { w.txtLegNome->clear(); },
         "Inserire il legale rappresentante", "Verifica dati", Msg::Critical, "txtLegNome", 0},
        // The province only shows what the birth place's lookup gives: the birth place is corrected.
        {"4 birth province", [](Operator& w, auto*) { w.txtProvLeg->clear(); },
         "Inserire la provincia di nascita del legale rappresentante", "Verifica Dati", Msg::Critical, "txtcomleg", 0},
        {"5 birth place",
         [](Operator& w, auto*) {
             w.txtcomleg->clear();
             w.txtProvLeg->setText(QStringLiteral("AA"));
         },
         "Inserire il comune di nascita del legale rappresentante", "Verifica Dati", Msg::Critical, "txtcomleg", 0},
        {"6 chamber of commerce", [](Operator& w, auto*) { w.txtCodCC->clear(); },
         "Inserire tutti i dati relativi alla CCIAA", "Verifica dati", Msg::Critical, "txtProvCC", 1},
        {"7 birth date", [](Operator& w, auto*) { w.txtGGLeg->setText(QStringLiteral("1")); },
         "Data di nascita del legale\r\nrappresentante non valida", "Verifica dati", Msg::Critical, "txtGGLeg", 0},
        {"7 partial birth date", [](Operator& w, auto*) { w.txtAAAALeg->clear(); },
         "Data di nascita del legale\r\nrappresentante non valida", "Verifica dati", Msg::Critical, "txtGGLeg", 0},
        {"8 earlier date", [prece](Operator& w, auto*) { prece(w, "31", "02", "2000", "2001"); },
         "Data domanda precedente non valida ", "Verifica dati", Msg::Critical, nullptr, 1},
        {"9 earlier year", [prece](Operator& w, auto*) { prece(w, "01", "01", "1900", "2001"); },
         "Data domanda precedente non valida: l'anno deve essere maggiore di 1900", "Verifica dati", Msg::Critical,
         nullptr, 1},
        {"10 earlier application partly given", [](Operator& w, auto*) { w.txtDomPrece->setText(QStringLiteral("7")); },
         "compilare tutti i campi o non compilarne nessuno.", "Verifica dati", Msg::Critical, nullptr, -1},
        {"11 directive year", [prece](Operator& w, auto*) { prece(w, "01", "01", "2000", "1900"); },
         "Anno Gestione della Direttiva", "Verifica dati", Msg::Critical, nullptr, 1},
        {"12 ticked with the leader alone",
         [](Operator& w, AmbienteSezione1* t) {
             t->esegui(QStringLiteral("INSERT INTO CorsiOperAtt VALUES (5, 'A', 12, 1, 1)"));
             w.ckATI->setChecked(true);
         },
         "La struttura della ATS non è completa.", nullptr, Msg::OkOnly, nullptr, 0},
        {"12 members without the box",
         [](Operator&, AmbienteSezione1* t) { t->esegui(QStringLiteral("INSERT INTO CorsiOperAtt VALUES (5, 'A', 12, 1, 1)")); },
         "E' presente una struttura ATS senza che questa sia stata selezionata.", nullptr, Msg::OkOnly, nullptr, 0},
    };
    for (const Regola& r : regole) {
        SCOPED_TRACE(r.caso);
        esegui(QStringLiteral("DELETE FROM CorsiOperAtt"));
        Operator w(nullptr);
        w.show();
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        r.prepara(w, this);
        const int partenza = r.scheda == 0 ? 1 : (r.scheda == 1 ? 0 : 1);
        w.SSTab1->setCurrentIndex(partenza);
        w.cmdEsci->setFocus();
        boxes->expect(QString::fromUtf8(r.messaggio), Msg::Ok,
                      r.titolo ? QString::fromUtf8(r.titolo) : platform::MessageBox::programTitle(), r.icona);
        EXPECT_FALSE(w.VerificaOperatore());
        EXPECT_EQ(w.SSTab1->currentIndex(), r.scheda < 0 ? partenza : r.scheda);
        if (r.fuoco) {
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(r.fuoco));
        }
        EXPECT_EQ(boxes->pending(), 0);
        w.hide();
    }
    // Nothing is written when a check fails.
    EXPECT_EQ(valore(QStringLiteral("SELECT LegNome FROM Domande WHERE NumDoma = 5")).toString(), "ROSSI MARIO");
}

// Catches a Salva that stored a character its box refuses (one an earlier version stored, one the
// program put in a box) with no word, the completeness check before the print being the first to
// refuse it: the Salva names the field by its caption, brings its tab forward, gives it the focus
// and stores nothing; corrected, the section is stored.
TEST_F(OperatorTest, TheSalvaRefusesWhatTheBoxesRuleRefuses)
{
    struct Caso {
        const char* caso;
        const char* colonna;   // stored so before the window opens; nullptr: put in the box by the program
        QString valore;
        const char* casella;
        QString messaggio;
        int scheda;
    };
    const QString fine = QStringLiteral(", che non è ammesso nei dati della domanda: correggerlo.");
    const Caso casi[] = {
        {"stored, on the second tab", "ContIntCC", QStringLiteral("BANCA ALPINA \u03A9"), "txtIntCC",
         QStringLiteral("Il campo Intest. conto contiene il carattere \"\u03A9\"") + fine, 1},
        {"stored, an invisible character", "ContDesBanca", QStringLiteral("BANCA\u0001"), "txtDesBanca",
         QStringLiteral("Il campo Banca contiene un carattere invisibile") + fine, 1},
        {"put in the box by the program", nullptr, QStringLiteral("ROSSI \u0141UCA"), "txtLegNome",
         QStringLiteral("Il campo Cognome e nome contiene il carattere \"\u0141\"") + fine, 0},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.caso);
        if (c.colonna)
            esegui(QStringLiteral("UPDATE Domande SET %1 = ? WHERE NumDoma = 5").arg(QLatin1String(c.colonna)), {c.valore});
        const QString memorizzato = contenuto();
        Operator w(nullptr);
        w.show();
        QApplication::setActiveWindow(&w);
        auto* casella = w.findChild<QLineEdit*>(QLatin1String(c.casella));
        ASSERT_NE(casella, nullptr);
        if (!c.colonna)
            casella->setText(c.valore);
        w.SSTab1->setCurrentIndex(1 - c.scheda);
        w.cmdSalva->setFocus();
        boxes->expect(c.messaggio, Msg::Ok, QStringLiteral("Verifica dati"), Msg::Critical);
        w.cmdSalva->click();
        EXPECT_EQ(boxes->pending(), 0);
        EXPECT_EQ(w.SSTab1->currentIndex(), c.scheda);
        EXPECT_EQ(QApplication::focusWidget(), casella);
        EXPECT_EQ(contenuto(), memorizzato) << "stored with the character";
        // Corrected, it is stored.
        casella->setText(QStringLiteral("BANCA ALPINA"));
        w.cmdSalva->click();
        EXPECT_EQ(boxes->pending(), 0);
        EXPECT_EQ(valore(QStringLiteral("SELECT %1 FROM Domande WHERE NumDoma = 5")
                             .arg(c.colonna ? QLatin1String(c.colonna) : QLatin1String("LegNome")))
                      .toString(),
                  QStringLiteral("BANCA ALPINA"));
        w.hide();
    }
}

// Catches a check that refuses valid data: a foreign birth place with a disabled empty province,
// no earlier application, a ticked box with the leader and one member.
TEST_F(OperatorTest, ChecksPassOnCompleteData)
{
    esegui(QStringLiteral("INSERT INTO CorsiOperAtt VALUES (5, 'A', 12, 1, 1)"));
    esegui(QStringLiteral("INSERT INTO CorsiOperAtt VALUES (5, 'B', 30, 0, 1)"));
    Operator w(nullptr);
    w.txtcomleg->setText(QStringLiteral("FRANCIA"));
    w.txtProvLeg->clear();
    w.txtProvLeg->setEnabled(false);
    w.ckATI->setChecked(true);
    EXPECT_TRUE(w.VerificaOperatore());
}

// Catches a save that writes columns outside the section, or leaves the master row without what
// the window stores. A box left empty over a Null is stored as shown, an empty text; the master row
// takes the whole operator block as the window stores it, its own Nulls and the birthplace it
// lacked included, and keeps the columns outside the block (the VAT number).
TEST_F(OperatorTest, SaveWritesTheSectionIntoTheApplicationAndTheMasterRow)
{
    Operator w(nullptr);
    w.txtLegNome->setText(QStringLiteral("VERDI LUCA"));
    w.txtContIBAN->setText(QStringLiteral("IT99Y"));
    w.txtDesBanca->setText(QStringLiteral("BANCA"));
    w.cmbCorrispondenza->setCurrentIndex(2);
    w.cmbAEco->setCurrentIndex(2);
    ASSERT_FALSE(w.OperatoreNonModificato());
    // Another workstation changes a column that the section does not own meanwhile.
    altraPostazione(QStringLiteral("UPDATE Domande SET Mod2 = 9 WHERE NumDoma = 5"));
    ASSERT_TRUE(w.VerificaSalvaOperatore());
    EXPECT_EQ(riga(QStringLiteral("SELECT LegNome, ContIBAN, ContDesBanca, Corrispondenza, AttEcono, ATIATS, GGPrece, "
                                  "DomProv, Mod1, Mod2, TipoRapporto, PROV, Domanda, PartitaIVA FROM Domande "
                                  "WHERE NumDoma = 5")),
              "LegNome=VERDI LUCA|ContIBAN=IT99Y|ContDesBanca=BANCA|Corrispondenza=2|AttEcono=20|ATIATS=N|"
              "GGPrece=|DomProv=|Mod1=3|Mod2=9|TipoRapporto=AA|PROV=001|Domanda=1|PartitaIVA=12345678901");
    EXPECT_EQ(riga(QStringLiteral("SELECT Denominazione, TipoOper, LegNome, LegComNasc, LegProvNasc, ContDesBanca, "
                                  "Corrispondenza, AttEcono, PartitaIVA, ContABI FROM CorsiOper WHERE GrupOpe = 'A' AND "
                                  "Operatore = 12")),
              "Denominazione=OPERATORE UNO|TipoOper=01|LegNome=VERDI LUCA|LegComNasc=ALBA|LegProvNasc=AA|"
              "ContDesBanca=BANCA|Corrispondenza=2|AttEcono=20|PartitaIVA=12345678901|ContABI=");
    EXPECT_TRUE(w.OperatoreNonModificato());
}

// Catches the application deleted elsewhere ("Elimina Domanda": its row with its sites and
// courses) being offered back: a "Sì" put back a bare application row that no window can work
// on, and rewrote the operator's master from it; a "No" never said the application was gone.
// Through the Salva and through the Esci's "Sì" alike: nothing is stored, the user is told, and
// the window closes.
TEST_F(OperatorTest, AnApplicationDeletedElsewhereIsNeverPutBack)
{
    esegui(QStringLiteral("CREATE TABLE DomandaPrima AS SELECT * FROM Domande"));
    for (const bool daEsci : {false, true}) {
        SCOPED_TRACE(daEsci ? "Esci" : "Salva");
        ModalScript modals;
        Operator w(nullptr);
        w.txtLegNome->setText(QStringLiteral("NERI ADA"));
        altraPostazione(QStringLiteral("DELETE FROM Domande WHERE NumDoma = 5"));
        if (daEsci)
            boxes->expect(QStringLiteral("Salvare le modifiche ?"), Msg::Yes, QStringLiteral("Sezione 1 - Operatore"));
        boxes->expect(QStringLiteral("La domanda è stata cancellata da un'altra postazione."), Msg::Ok,
                      QStringLiteral("Accesso concorrente"));
        if (daEsci)
            w.cmdEsci_Click();
        else
            EXPECT_FALSE(w.VerificaSalvaOperatore());
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM Domande")).toInt(), 0);
        EXPECT_EQ(valore(QStringLiteral("SELECT LegNome FROM CorsiOper")).toString(), "ROSSI MARIO");
        EXPECT_EQ(boxes->pending(), 0);
        // The program no longer works on it: the main window's entries ask for an application.
        EXPECT_EQ(gNumDoma, 0);
        esegui(QStringLiteral("INSERT INTO Domande SELECT * FROM DomandaPrima"));
        gNumDoma = 5;
        RileggiContesto();
    }
}

// Catches a vanished master row failing the save instead of being offered back on that row.
TEST_F(OperatorTest, MasterRowDeletedElsewhereIsHandledOnThatRow)
{
    Operator w(nullptr);
    w.txtLegNome->setText(QStringLiteral("NERI ADA"));
    altraPostazione(QStringLiteral("DELETE FROM CorsiOper"));
    boxes->expect(QStringLiteral("Reinserire il record?"), Msg::Yes, QStringLiteral("Accesso concorrente"));
    boxes->expect(QStringLiteral("Operatore reinserito."), Msg::Ok);
    EXPECT_TRUE(w.VerificaSalvaOperatore());
    EXPECT_EQ(riga(QStringLiteral("SELECT GrupOpe, Operatore, LegNome, Corrispondenza FROM CorsiOper")),
              "GrupOpe=A|Operatore=12|LegNome=NERI ADA|Corrispondenza=1");
}

// Catches a master put back with what the window read beside an application row that keeps
// another workstation's change the user did not make here: the application held the other's ABI
// with this user's bank, the master the ABI read from the old master, and the operator's next
// application started from data never stored together.
TEST_F(OperatorTest, AMasterPutBackHoldsWhatTheApplicationRowStores)
{
    Operator w(nullptr);
    w.txtDesBanca->setText(QStringLiteral("BANCA MIA"));
    altraPostazione(QStringLiteral("UPDATE Domande SET ContABI = '99999' WHERE NumDoma = 5"));
    altraPostazione(QStringLiteral("DELETE FROM CorsiOper"));
    boxes->expect(QStringLiteral("Reinserire il record?"), Msg::Yes, QStringLiteral("Accesso concorrente"));
    boxes->expect(QStringLiteral("Operatore reinserito."), Msg::Ok);
    EXPECT_TRUE(w.VerificaSalvaOperatore());
    EXPECT_EQ(riga(QStringLiteral("SELECT ContABI, ContDesBanca, LegNome FROM Domande WHERE NumDoma = 5")),
              "ContABI=99999|ContDesBanca=BANCA MIA|LegNome=ROSSI MARIO");
    EXPECT_EQ(riga(QStringLiteral("SELECT ContABI, ContDesBanca, LegNome FROM CorsiOper")),
              "ContABI=99999|ContDesBanca=BANCA MIA|LegNome=ROSSI MARIO");
    EXPECT_EQ(w.txtContABI->text(), "99999");
    EXPECT_TRUE(w.OperatoreNonModificato());
}

// The user changes the legal representative; another workstation (a second process) deletes the
// operator's master row, and puts it back with another legal representative while "Reinserire il
// record?" is on screen; the user answers "Sì". Catches the question about the legal
// representative coming back after every "Sì" (the master row's values read never moved to what
// it asked about), so that only "No" ended the Salva and the user's value was never stored; a
// second question where the other workstation made no change after the first; and "Operatore
// reinserito." for a master row this window did not put back.
struct CasoMasterRimesso {
    const char* name;
    std::vector<int> risposte;   // to the questions about the legal representative, in order
    const char* ancora;          // stored at the other workstation while the first is shown, or nullptr
    const char* master;          // the master row's legal representative once the other put it back
};
void PrintTo(const CasoMasterRimesso& c, std::ostream* os)
{
    *os << c.name;
}

class OperatorMasterRimesso : public OperatorTest, public ::testing::WithParamInterface<CasoMasterRimesso> {};

TEST_P(OperatorMasterRimesso, TheYesStoresWhatItAskedAbout)
{
    const CasoMasterRimesso& caso = GetParam();
    esegui(QStringLiteral("CREATE TABLE MasterTolto AS SELECT * FROM CorsiOper"));
    Operator w(nullptr);
    w.txtLegNome->setText(QStringLiteral("VERDI LUCA"));
    const ValoriFinestra finestra = w.valori();
    const QString domandaPrima = riga(QStringLiteral("SELECT * FROM Domande WHERE NumDoma = 5"));
    altraPostazione(QStringLiteral("DELETE FROM CorsiOper"));
    expectPutBackElsewhere(*boxes, gDatabase,
                           {QStringLiteral("INSERT INTO CorsiOper SELECT * FROM MasterTolto"),
                            QStringLiteral("UPDATE CorsiOper SET LegNome = 'BIANCHI ADA'")},
                           caso.risposte, caso.ancora ? QStringList{QString::fromUtf8(caso.ancora)} : QStringList{});
    const bool salvato = caso.risposte.back() == Msg::Yes;
    EXPECT_EQ(w.VerificaSalvaOperatore(), salvato);
    EXPECT_EQ(boxes->pending(), 0);
    // The master row as the other workstation put it back, with what the window stores where the
    // Salva stored; the application row likewise.
    esegui(QStringLiteral("UPDATE MasterTolto SET LegNome = ?"), {QString::fromUtf8(caso.master)});
    const QString masterRimesso = riga(QStringLiteral("SELECT * FROM MasterTolto"));
    QList<std::pair<QString, QString>> nelMaster;
    QList<std::pair<QString, QString>> nellaDomanda;
    const QStringList colonne = DE().CorsiDB.columns(QStringLiteral("CorsiOper"));
    for (const auto& [colonna, scritto] : finestra) {
        nellaDomanda.append({colonna, scritto.toString()});
        if (colonne.contains(ArchivioOperatore::ColonnaMaster(colonna)))
            nelMaster.append({ArchivioOperatore::ColonnaMaster(colonna), scritto.toString()});
    }
    EXPECT_EQ(riga(QStringLiteral("SELECT * FROM CorsiOper")), salvato ? con(masterRimesso, nelMaster) : masterRimesso);
    EXPECT_EQ(riga(QStringLiteral("SELECT * FROM Domande WHERE NumDoma = 5")),
              salvato ? con(domandaPrima, nellaDomanda) : domandaPrima);
    EXPECT_EQ(w.txtLegNome->text(), salvato ? "VERDI LUCA" : "ROSSI MARIO");
    EXPECT_TRUE(w.OperatoreNonModificato());
    expectShowsWhatIsStored(w);
}

INSTANTIATE_TEST_SUITE_P(
    Casi, OperatorMasterRimesso,
    ::testing::Values(CasoMasterRimesso{"KeepMine", {Msg::Yes}, nullptr, "BIANCHI ADA"},
                      CasoMasterRimesso{"TakeTheirs", {Msg::No}, nullptr, "BIANCHI ADA"},
                      // Changed there once more while the question is shown: it comes once more.
                      CasoMasterRimesso{"ChangedAgainKeepMine", {Msg::Yes, Msg::Yes},
                                        "UPDATE CorsiOper SET LegNome = 'NERI ADA'", "NERI ADA"}),
    CaseName());

// Catches the exit's three answers doing the wrong thing.
TEST_F(OperatorTest, ExitAsksOnlyWhenChangedAndHonoursTheAnswer)
{
    {
        Operator w(nullptr);
        w.cmdEsci_Click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_FALSE(DE().rs(QStringLiteral("QryDomande")).isOpen());
    }
    {
        Operator w(nullptr);
        w.txtLegNome->setText(QStringLiteral("X"));
        boxes->expect(QStringLiteral("Salvare le modifiche ?"), Msg::Cancel);
        w.cmdEsci_Click();
        EXPECT_NE(w.result(), QDialog::Accepted);
        EXPECT_EQ(w.txtLegNome->text(), "X");
        boxes->expect(QStringLiteral("Salvare le modifiche ?"), Msg::No);
        w.cmdEsci_Click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(valore(QStringLiteral("SELECT LegNome FROM Domande")).toString(), "ROSSI MARIO");
    }
    {
        Operator w(nullptr);
        w.txtLegNome->clear();
        boxes->expect(QStringLiteral("Salvare le modifiche ?"), Msg::Yes);
        boxes->expect(QStringLiteral("Inserire il legale rappresentante"), Msg::Ok);
        w.cmdEsci_Click();
        EXPECT_NE(w.result(), QDialog::Accepted);
    }
}

struct Luogo {
    const char* caso;
    const char* testo;
    QList<int> risposte;   // answers to the questions, in order
    const char* provincia;
    bool abilitata;
    bool daVerificare;
};

// Catches the birth-place check filling the wrong province, asking the wrong questions, or
// losing the "ask again" state.
TEST_F(OperatorTest, BirthPlaceCheckPaths)
{
    const Luogo casi[] = {
        {"municipality", "BORGO", {}, "BB", true, false},
        {"municipality with blanks", "  borgo ", {}, "BB", true, false},
        {"foreign state", "FRANCIA", {}, "", false, false},
        {"unknown, not kept", "ATLANTIDE", {Msg::No}, "AA", true, true},
        {"unknown, kept as a state", "ATLANTIDE", {Msg::Yes, Msg::Yes}, "", false, false},
        {"unknown, kept as a municipality", "ATLANTIDE", {Msg::Yes, Msg::No}, "", true, false},
    };
    for (const Luogo& c : casi) {
        SCOPED_TRACE(c.caso);
        Operator w(nullptr);
        w.txtcomleg->setText(QString::fromUtf8(c.testo));
        if (!c.risposte.isEmpty())
            boxes->expect(QStringLiteral("Mantenere la denominazione inserita ?"), c.risposte.at(0),
                          QStringLiteral("Verifica Comune/Stato Estero"), Msg::YesNo + Msg::Exclamation);
        if (c.risposte.size() > 1)
            boxes->expect(QStringLiteral("corrisponde ad uno stato estero?"), c.risposte.at(1),
                          QStringLiteral("Verifica Comune/Stato Estero"), Msg::YesNo + Msg::Information);
        w.VerificaLuogoNascita();
        EXPECT_EQ(w.txtProvLeg->text(), QString::fromUtf8(c.provincia));
        EXPECT_EQ(w.txtProvLeg->isEnabled(), c.abilitata);
        EXPECT_EQ(w.luogoDaVerificare(), c.daVerificare);
        EXPECT_EQ(w.txtcomleg->text(), QString::fromUtf8(c.testo));
        EXPECT_FALSE(DE().rs(QStringLiteral("Comuni")).isOpen());
    }
}

// Catches a refused unlisted place not being questioned again when the box is left unchanged.
TEST_F(OperatorTest, RefusedBirthPlaceIsQuestionedAgain)
{
    Operator w(nullptr);
    w.txtcomleg->setText(QStringLiteral("ATLANTIDE"));
    boxes->expect(QStringLiteral("Mantenere la denominazione inserita ?"), Msg::No);
    w.VerificaLuogoNascita();
    boxes->expect(QStringLiteral("Mantenere la denominazione inserita ?"), Msg::No);
    w.VerificaLuogoNascita();
    EXPECT_EQ(boxes->pending(), 0);
}

// Catches the birth place being questioned when the window merely loses the focus to another
// window or program (or to the box's context menu): only leaving the box within the window checks it.
TEST_F(OperatorTest, BirthPlaceIsCheckedOnlyWhenTheBoxIsLeftWithinTheWindow)
{
    Operator w(nullptr);
    scriviLuogoNonElencato(w);
    QWidget altra;
    altra.show();
    QApplication::setActiveWindow(&altra);
    QFocusEvent menu(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(w.txtcomleg, &menu);
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_FALSE(w.luogoDaVerificare());

    boxes->expect(QStringLiteral("Mantenere la denominazione inserita ?"), Msg::No);
    QTest::keyClick(w.txtcomleg, Qt::Key_Tab);
    EXPECT_TRUE(w.luogoDaVerificare());
    EXPECT_EQ(QApplication::focusWidget(), w.txtcomleg);
}

// Catches a click on a lookup button, after the user refused an unlisted place, that asks the same
// question again and is lost instead of opening the lookup; a lookup closed without a choice
// leaves the place to be questioned when the box is left.
TEST_F(OperatorTest, LookupButtonsOpenWithoutQuestioningThePlace)
{
    Operator w(nullptr);
    scriviLuogoNonElencato(w);
    boxes->expect(QStringLiteral("Mantenere la denominazione inserita ?"), Msg::No);
    w.VerificaLuogoNascita();
    ASSERT_TRUE(w.luogoDaVerificare());
    {
        ModalScript modals;
        modals.expect(QStringLiteral("TabNaz"), ModalScript::reject);
        QTest::mouseClick(w.cmdStatoEstero, Qt::LeftButton);
        EXPECT_EQ(modals.pending(), 0);
    }
    EXPECT_EQ(w.txtcomleg->text(), "ATLANTIDE");
    EXPECT_TRUE(w.luogoDaVerificare());
    {
        ModalScript modals;
        modals.expect(QStringLiteral("TabComu"), scegliBorgo);
        QTest::mouseClick(w.cmdComuNasc, Qt::LeftButton);
        EXPECT_EQ(modals.pending(), 0);
    }
    EXPECT_EQ(w.txtcomleg->text(), "BORGO");
    EXPECT_EQ(w.txtProvLeg->text(), "BB");
    EXPECT_FALSE(w.luogoDaVerificare());
    EXPECT_EQ(boxes->pending(), 0);
}

// Catches the day and month completion touching texts it must leave alone.
TEST_F(OperatorTest, FormattaDueCifre)
{
    EXPECT_EQ(Operator::FormattaDueCifre(QStringLiteral("5")), "05");
    for (const char* t : {"", "12", "123"})
        EXPECT_EQ(Operator::FormattaDueCifre(QString::fromLatin1(t)), QString::fromLatin1(t));
}

// Catches key filters, typing limits or the day completion missing from the boxes.
TEST_F(OperatorTest, KeyFiltersLimitsAndDayCompletion)
{
    Operator w(nullptr);
    w.show();
    QApplication::processEvents();
    w.txtLegNome->clear();
    QTest::keyClicks(w.txtLegNome, QStringLiteral("bianchi"));
    EXPECT_EQ(w.txtLegNome->text(), "BIANCHI");
    w.txtContCIN->clear();
    QTest::keyClicks(w.txtContCIN, QStringLiteral("xy"));
    EXPECT_EQ(w.txtContCIN->text(), "X");
    w.txtGGLeg->clear();
    QTest::keyClicks(w.txtGGLeg, QStringLiteral("a"));
    QApplication::processEvents();
    EXPECT_EQ(takeWordShown(), "Carattere non numerico");
    QTest::keyClicks(w.txtGGLeg, QStringLiteral("7"));
    EXPECT_EQ(w.txtGGLeg->text(), "7");
    QFocusEvent fuori(QEvent::FocusOut);
    QApplication::sendEvent(w.txtGGLeg, &fuori);
    EXPECT_EQ(w.txtGGLeg->text(), "07");
    // A stored text longer than a box's typing limit is shown whole.
    w.txtContCIN->setText(QStringLiteral("XYZ"));
    EXPECT_EQ(w.txtContCIN->text(), "XYZ");
}

// Catches a printed application that can still be edited or saved.
TEST_F(OperatorTest, PrintedApplicationIsReadOnly)
{
    gDomandaStampata = true;
    esegui(QStringLiteral("UPDATE Domande SET ATIATS = 'S' WHERE NumDoma = 5"));
    boxes->expect(QStringLiteral("Domanda già inviata alla Regione"), Msg::Ok, QStringLiteral("Sezione 1 - Operatore"));
    Operator w(nullptr);
    for (QWidget* c : std::initializer_list<QWidget*>{w.txtLegNome, w.txtcomleg, w.cmdComuNasc, w.cmdStatoEstero,
                                                      w.cmbCorrispondenza, w.cmbAEco, w.txtContIBAN, w.ckATI,
                                                      w.cmdSalva})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    for (QWidget* c : std::initializer_list<QWidget*>{w.cmdSedeLeg, w.cmdEsci, w.cmdAiuto, w.CmdATS})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    {
        // The ATS button only shows the composition: no leader row is added to a printed application.
        ModalScript modals;
        modals.expect(QStringLiteral("frmComposizioneATS"), [](QDialog& d) {
            d.findChild<QPushButton*>(QStringLiteral("cmdEsci"))->click();
            return d.result();
        });
        boxes->expect(QStringLiteral("Domanda già stampata in definitivo"), Msg::Ok);
        w.CmdATS_Click();
        EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiOperAtt")).toInt(), 0);
    }
    w.cmdEsci_Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

// Catches the exit asking to save a new application that nobody touched: its row has no ATS answer
// and no correspondence component yet, which the controls show as an unticked box and an empty
// item. A change made and undone is no change either.
TEST_F(OperatorTest, UntouchedNewApplicationClosesWithoutAsking)
{
    esegui(QStringLiteral("UPDATE Domande SET ATIATS = NULL, Corrispondenza = 0, AttEcono = NULL, ContIBAN = NULL, "
                          "LegComNasc = NULL, LegProvNasc = NULL WHERE NumDoma = 5"));
    {
        Operator w(nullptr);
        EXPECT_TRUE(w.OperatoreNonModificato());
        w.txtLegNome->setText(QStringLiteral("ALTRO"));
        EXPECT_FALSE(w.OperatoreNonModificato());
        w.txtLegNome->setText(QStringLiteral("ROSSI MARIO"));
        w.cmdEsci_Click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    // Once saved, the row reads "N" and the window shows what it stored.
    Operator w(nullptr);
    w.cmbCorrispondenza->setCurrentIndex(1);
    ASSERT_TRUE(w.VerificaSalvaOperatore());
    EXPECT_EQ(valore(QStringLiteral("SELECT ATIATS FROM Domande WHERE NumDoma = 5")).toString(), "N");
    EXPECT_TRUE(w.OperatoreNonModificato());
}

// Catches a missing application row leaving an empty window open.
TEST_F(OperatorTest, MissingRowClosesTheWindow)
{
    gNumDoma = 99;
    boxes->expect(QStringLiteral("Nessun Operatore  \r\nImpossibile gestire la velmora"), Msg::Ok,
                  QStringLiteral("Sezione 1 - Operatore"), Msg::Exclamation);
    Operator w(nullptr);
    EXPECT_TRUE(w.chiudiForm());
}

// Catches the ATS button opening the composition without a leader row, or adding the leader
// with the wrong columns.
TEST_F(OperatorTest, AtsButtonAddsTheLeaderRowFirst)
{
    esegui(QStringLiteral("UPDATE Domande SET ATIATS = 'S' WHERE NumDoma = 5"));
    {
        ModalScript modals;
        modals.expect(QStringLiteral("SelComp"), ModalScript::reject);
        boxes->expect(QStringLiteral("E' necessario indicare la sede accreditata."), Msg::Ok,
                      platform::MessageBox::programTitle(), Msg::Critical);
        Operator w(nullptr);
        w.CmdATS_Click();
        EXPECT_EQ(w.EsisteCapofila(), 0);
    }
    {
        ModalScript modals;
        modals.expect(QStringLiteral("SelComp"), [](QDialog& d) {
            auto* lista = d.findChild<QComboBox*>(QStringLiteral("cmbCompo"));
            lista->setCurrentIndex(1);
            d.findChild<QPushButton*>(QStringLiteral("cmdConfer"))->click();
            return d.result();
        });
        modals.expect(QStringLiteral("frmComposizioneATS"), [](QDialog& d) {
            d.findChild<QPushButton*>(QStringLiteral("cmdEsci"))->click();
            return d.result();
        });
        Operator w(nullptr);
        w.CmdATS_Click();
        EXPECT_EQ(riga(QStringLiteral("SELECT * FROM CorsiOperAtt")),
                  "NumDoma=5|GrupOpe=A|Operatore=12|Capofila=1|Componente=1");
        EXPECT_EQ(w.EsisteCapofila(), 1);
        EXPECT_EQ(w.ContaComponentiATS(), 1);
    }
    {
        // With the leader present the composition opens at once.
        ModalScript modals;
        modals.expect(QStringLiteral("frmComposizioneATS"), [](QDialog& d) {
            d.findChild<QPushButton*>(QStringLiteral("cmdEsci"))->click();
            return d.result();
        });
        Operator w(nullptr);
        w.CmdATS_Click();
    }
}

// Catches the lookups' picks not reaching the birth place and province, or a cancelled lookup
// changing them.
TEST_F(OperatorTest, BirthPlaceLookups)
{
    Operator w(nullptr);
    {
        ModalScript modals;
        modals.expect(QStringLiteral("TabComu"), [](QDialog& d) {
            d.findChild<QPushButton*>(QStringLiteral("cmdEsci2"))->click();
            return d.result();
        });
        w.cmdComuNasc_Click();
        EXPECT_EQ(w.txtcomleg->text(), "ALBA");
        EXPECT_EQ(w.txtProvLeg->text(), "AA");
    }
    {
        ModalScript modals;
        modals.expect(QStringLiteral("TabNaz"), [](QDialog& d) {
            d.findChild<QPushButton*>(QStringLiteral("cmdSele2"))->click();
            return d.result();
        });
        w.cmdStatoEstero_Click();
        EXPECT_EQ(w.txtcomleg->text(), "GERMANIA");
        EXPECT_EQ(w.txtProvLeg->text(), "");
        EXPECT_FALSE(w.txtProvLeg->isEnabled());
    }
    {
        ModalScript modals;
        modals.expect(QStringLiteral("TabComu"), scegliBorgo);
        w.cmdComuNasc_Click();
        EXPECT_EQ(w.txtcomleg->text(), "BORGO");
        EXPECT_EQ(w.txtProvLeg->text(), "BB");
        EXPECT_TRUE(w.txtProvLeg->isEnabled());
    }
}

// Catches the province box's state taken wrongly from a stored empty text or Null.
TEST_F(OperatorTest, BirthProvinceStateFromTheRow)
{
    esegui(QStringLiteral("UPDATE Domande SET LegComNasc = 'FRANCIA', LegProvNasc = ''"));
    {
        Operator w(nullptr);
        EXPECT_EQ(w.txtProvLeg->text(), "");
        EXPECT_FALSE(w.txtProvLeg->isEnabled());
        EXPECT_TRUE(w.OperatoreNonModificato());
    }
    esegui(QStringLiteral("UPDATE Domande SET LegComNasc = NULL, LegProvNasc = NULL"));
    Operator w(nullptr);

    EXPECT_EQ(w.txtProvLeg->text(), "");
    EXPECT_TRUE(w.txtProvLeg->isEnabled());
}

// Catches the ATS leader stored for an application that another workstation deleted after the
// window was opened (a member without its application), and a box that said "I dati non sono
// stati salvati." where the user saved nothing: it says that the leader was not added.
TEST_F(OperatorTest, AtsLeaderOfAnApplicationDeletedElsewhereIsNotStored)
{
    esegui(QStringLiteral("UPDATE Domande SET ATIATS = 'S' WHERE NumDoma = 5"));
    ModalScript modals;
    modals.expect(QStringLiteral("SelComp"), [](QDialog& d) {
        d.findChild<QComboBox*>(QStringLiteral("cmbCompo"))->setCurrentIndex(1);
        d.findChild<QPushButton*>(QStringLiteral("cmdConfer"))->click();
        return d.result();
    });
    Operator w(nullptr);
    altraPostazione(QStringLiteral("DELETE FROM Domande WHERE NumDoma = 5"));
    boxes->expect(QStringLiteral("La domanda è stata cancellata da un'altra postazione.\r\nLa Capofila non è stata "
                                 "aggiunta alla A.T.S./Accordo."),
                  Msg::Ok, QStringLiteral("Accesso concorrente"), Msg::Exclamation);
    w.CmdATS_Click();
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiOperAtt")).toInt(), 0);
    // Nothing left to show: the section closes behind the notice, and no application is current.
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(gNumDoma, 0);
}

// Catches section 1 left open, its lists built again from no operator at all, behind a legal
// seat whose Salva found the application deleted at another workstation: its own Salva would
// then be told the same again, over a window of empty lists.
TEST_F(OperatorTest, ALegalSeatThatMeetsTheApplicationDeletedClosesTheSection)
{
    Operator w(nullptr);
    ModalScript modals;
    modals.expect(QStringLiteral("FrmSedeLeg"), [](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("txtTel"))->setText(QStringLiteral("0699999"));
        AmbienteSezione1::memorizzaAltrove({{QStringLiteral("DELETE FROM CorsiSediInteressate WHERE NumDoma = 5"), {}},
                                            {QStringLiteral("DELETE FROM Domande WHERE NumDoma = 5"), {}}});
        d.findChild<QPushButton*>(QStringLiteral("cmdSalva"))->click();
        return d.result();
    });
    boxes->expect(QStringLiteral("La domanda è stata cancellata da un'altra postazione."), Msg::Ok,
                  QStringLiteral("Accesso concorrente"));
    w.cmdSedeLeg->click();
    EXPECT_EQ(modals.pending(), 0);
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(gNumDoma, 0);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiSediInteressate")).toInt(), 0);
}

// Two workstations on one application: the other one (a second process) stores first, then this
// window stores a new legal representative. Catches a change lost without a word: the other
// workstation's change to other data, in the application or in the operator's master row,
// overwritten by this save; one to the same data overwritten, or lost, without the question.
// Where the Salva stores, the master row's bank name, Null in both rows and shown as an empty
// box, becomes the empty text the window stores; one stored there meanwhile stays.
// (The application row has no row it belongs to: its deletion is the row deleted.)
struct CasoOperatore : OtherWorkstationCase {
    bool verificaSalva;                           // VerificaSalvaOperatore's answer
    const char* domanda;                          // the application row afterwards
    const char* master;                           // the master row afterwards
    const char* mostrato;                         // the window's legal representative afterwards
};

class OperatorDuePostazioni : public OperatorTest, public ::testing::WithParamInterface<CasoOperatore> {};

TEST_P(OperatorDuePostazioni, NoChangeLostWithoutAWord)
{
    const CasoOperatore& caso = GetParam();
    Operator w(nullptr);
    w.txtLegNome->setText(QStringLiteral("VERDI LUCA"));
    ASSERT_TRUE(storeElsewhereFirst(gDatabase, caso, *boxes));
    EXPECT_EQ(w.VerificaSalvaOperatore(), caso.verificaSalva);
    EXPECT_EQ(riga(QStringLiteral("SELECT LegNome, ContIBAN FROM Domande WHERE NumDoma = 5")), caso.domanda);
    EXPECT_EQ(riga(QStringLiteral("SELECT LegNome, ContDesBanca FROM CorsiOper")), caso.master);
    EXPECT_EQ(w.txtLegNome->text(), caso.mostrato);
    // What the window shows now counts as stored: leaving asks nothing.
    EXPECT_TRUE(w.OperatoreNonModificato());
    // Every box shows what a window opened now shows: the row as stored.
    expectShowsWhatIsStored(w);
}

INSTANTIATE_TEST_SUITE_P(
    Casi, OperatorDuePostazioni,
    ::testing::Values(
        CasoOperatore{{"OtherColumns",
                       {"UPDATE Domande SET ContIBAN = 'IT77Z' WHERE NumDoma = 5",
                        "UPDATE CorsiOper SET ContDesBanca = 'BANCA ALTRA'"},
                       {}},
                      true,
                      "LegNome=VERDI LUCA|ContIBAN=IT77Z",
                      "LegNome=VERDI LUCA|ContDesBanca=BANCA ALTRA",
                      "VERDI LUCA"},
        CasoOperatore{{"SameColumnKeepMine",
                       {"UPDATE Domande SET LegNome = 'BIANCHI ADA' WHERE NumDoma = 5"},
                       {{kChangedElsewhere, Msg::Yes}}},
                      true,
                      "LegNome=VERDI LUCA|ContIBAN=IT00X",
                      "LegNome=VERDI LUCA|ContDesBanca=",
                      "VERDI LUCA"},
        CasoOperatore{{"SameColumnTakeTheirs",
                       {"UPDATE Domande SET LegNome = 'BIANCHI ADA', ContIBAN = 'IT77Z' WHERE NumDoma = 5"},
                       {{kChangedElsewhere, Msg::No}}},
                      false,
                      "LegNome=BIANCHI ADA|ContIBAN=IT77Z",
                      "LegNome=ROSSI MARIO|ContDesBanca=<null>",
                      "BIANCHI ADA"},
        // Another application of the operator changed the master row's same column.
        CasoOperatore{{"MasterSameColumnKeepMine",
                       {"UPDATE CorsiOper SET LegNome = 'BIANCHI ADA'"},
                       {{kChangedElsewhere, Msg::Yes}}},
                      true,
                      "LegNome=VERDI LUCA|ContIBAN=IT00X",
                      "LegNome=VERDI LUCA|ContDesBanca=",
                      "VERDI LUCA"},
        // The answer holds for both rows: nothing is stored, in the application either.
        CasoOperatore{{"MasterSameColumnTakeTheirs",
                       {"UPDATE CorsiOper SET LegNome = 'BIANCHI ADA'"},
                       {{kChangedElsewhere, Msg::No}}},
                      false,
                      "LegNome=ROSSI MARIO|ContIBAN=IT00X",
                      "LegNome=BIANCHI ADA|ContDesBanca=<null>",
                      "ROSSI MARIO"}),
    CaseName());

// The birthplace's province is the one taken with the place. Another workstation stores another
// place with its province, in the application and in the operator's master row; this window takes
// a place of the province it read and keeps its values. Catches a row (either of them) left with
// this window's place beside the other workstation's province: a place and a province that no
// one chose together, printed and sent.
TEST_F(OperatorTest, TheBirthplaceKeepsItsProvinceOverAnotherWorkstationsChange)
{
    Operator w(nullptr);
    w.txtcomleg->setText(QStringLiteral("L'AQUILA"));
    w.VerificaLuogoNascita();
    ASSERT_EQ(w.txtProvLeg->text(), "AA");   // the province it read with ALBA
    const OtherWorkstationCase altra{"",
                                     {"UPDATE Domande SET LegComNasc = 'BORGO', LegProvNasc = 'BB' WHERE NumDoma = 5",
                                      "UPDATE CorsiOper SET LegComNasc = 'BORGO', LegProvNasc = 'BB'"},
                                     {{kChangedElsewhere, Msg::Yes}}};
    ASSERT_TRUE(storeElsewhereFirst(gDatabase, altra, *boxes));
    EXPECT_TRUE(w.VerificaSalvaOperatore());
    EXPECT_EQ(riga(QStringLiteral("SELECT LegComNasc, LegProvNasc FROM Domande WHERE NumDoma = 5")),
              "LegComNasc=L'AQUILA|LegProvNasc=AA");
    EXPECT_EQ(riga(QStringLiteral("SELECT LegComNasc, LegProvNasc FROM CorsiOper")), "LegComNasc=L'AQUILA|LegProvNasc=AA");
    EXPECT_EQ(w.txtcomleg->text() + QLatin1Char('|') + w.txtProvLeg->text(), "L'AQUILA|AA");
    EXPECT_TRUE(w.OperatoreNonModificato());
}

// The rules of the window's check that read several columns together: a date in three columns,
// data given all or none. The application holds a previous application of 30-01-2020 and a legal
// representative born on 30-01-1960, the master row the same birth date and chamber of commerce;
// the other workstation (a second process) stores first a change that its own check accepts, then
// this window stores another that its check accepts. Catches a merge that keeps a row no window
// accepted: silently, where the two share no column (a 31 beside an April), or on "Sì" (the one
// column changed here beside the other workstation's emptied ones), in the application row (its
// recordset) or in the master row (its statement).
struct CasoRegola : OtherWorkstationCase {
    const char* casella;   // the box that this window changes
    const char* testo;     // and its new text
    bool salvato;          // VerificaSalvaOperatore's answer
    const char* colonne;   // the columns of the rule
    const char* domanda;   // they hold in the application row afterwards
    const char* master;    // and in the master row (nullptr: not in it)
};

class OperatorRegoleDuePostazioni : public OperatorTest, public ::testing::WithParamInterface<CasoRegola> {};

TEST_P(OperatorRegoleDuePostazioni, AMergeKeepsARowTheWindowsAccept)
{
    const CasoRegola& caso = GetParam();
    esegui(QStringLiteral("UPDATE Domande SET DomPrece = '123', GGPrece = '30', MMPrece = '01', AAAAPrece = '2020', "
                          "DomProv = 'REGIONE ALBORIA', Direttiva = 'DIRETTIVA', AnnoDirettiva = '2019', "
                          "LegGGNasc = '30', LegMMNasc = '01' WHERE NumDoma = 5"));
    esegui(QStringLiteral("UPDATE CorsiOper SET LegGGNasc = '30', LegMMNasc = '01', LegAAAANasc = '1960', "
                          "ProvCCIAA = 'AA', CodCCIAA = '1234567', AnnoCCIAA = '1990'"));
    Operator w(nullptr);
    auto* casella = w.findChild<QLineEdit*>(QString::fromLatin1(caso.casella));
    ASSERT_NE(casella, nullptr);
    casella->setText(QString::fromLatin1(caso.testo));
    ASSERT_TRUE(storeElsewhereFirst(gDatabase, caso, *boxes));
    EXPECT_EQ(w.VerificaSalvaOperatore(), caso.salvato);
    EXPECT_EQ(boxes->pending(), 0);
    const QString colonne = QString::fromLatin1(caso.colonne);
    EXPECT_EQ(riga(QStringLiteral("SELECT %1 FROM Domande WHERE NumDoma = 5").arg(colonne)).toStdString(), caso.domanda);
    if (caso.master) {
        EXPECT_EQ(riga(QStringLiteral("SELECT %1 FROM CorsiOper").arg(colonne)).toStdString(), caso.master);
    }
    // The window shows what is stored: its own values on "Sì", the other workstation's on "No".
    EXPECT_TRUE(w.OperatoreNonModificato());
    EXPECT_TRUE(w.VerificaOperatore());
}

INSTANTIATE_TEST_SUITE_P(
    Casi, OperatorRegoleDuePostazioni,
    ::testing::Values(
        // 30-04 there, 31-01 here: never 31-04.
        CasoRegola{{"PreviousDateKeepMine",
                    {"UPDATE Domande SET MMPrece = '04' WHERE NumDoma = 5"},
                    {{kChangedElsewhere, Msg::Yes}}},
                   "txtGGPrece", "31", true, "GGPrece, MMPrece, AAAAPrece",
                   "GGPrece=31|MMPrece=01|AAAAPrece=2020", nullptr},
        CasoRegola{{"PreviousDateTakeTheirs",
                    {"UPDATE Domande SET MMPrece = '04' WHERE NumDoma = 5"},
                    {{kChangedElsewhere, Msg::No}}},
                   "txtGGPrece", "31", false, "GGPrece, MMPrece, AAAAPrece",
                   "GGPrece=30|MMPrece=04|AAAAPrece=2020", nullptr},
        CasoRegola{{"BirthDateKeepMine",
                    {"UPDATE Domande SET LegMMNasc = '04' WHERE NumDoma = 5", "UPDATE CorsiOper SET LegMMNasc = '04'"},
                    {{kChangedElsewhere, Msg::Yes}}},
                   "txtGGLeg", "31", true, "LegGGNasc, LegMMNasc, LegAAAANasc",
                   "LegGGNasc=31|LegMMNasc=01|LegAAAANasc=1960", "LegGGNasc=31|LegMMNasc=01|LegAAAANasc=1960"},
        // All three emptied there, one changed here.
        CasoRegola{{"ChamberOfCommerceKeepMine",
                    {"UPDATE Domande SET ProvCCIAA = '', CodCCIAA = '', AnnoCCIAA = '' WHERE NumDoma = 5",
                     "UPDATE CorsiOper SET ProvCCIAA = '', CodCCIAA = '', AnnoCCIAA = ''"},
                    {{kChangedElsewhere, Msg::Yes}}},
                   "txtCodCC", "7654321", true, "ProvCCIAA, CodCCIAA, AnnoCCIAA",
                   "ProvCCIAA=AA|CodCCIAA=7654321|AnnoCCIAA=1990", "ProvCCIAA=AA|CodCCIAA=7654321|AnnoCCIAA=1990"},
        // All seven emptied there, one changed here.
        CasoRegola{{"PreviousApplicationKeepMine",
                    {"UPDATE Domande SET DomPrece = '', GGPrece = '', MMPrece = '', AAAAPrece = '', DomProv = '', "
                     "Direttiva = '', AnnoDirettiva = '' WHERE NumDoma = 5"},
                    {{kChangedElsewhere, Msg::Yes}}},
                   "txtDomPrece", "456", true,
                   "DomPrece, GGPrece, MMPrece, AAAAPrece, DomProv, Direttiva, AnnoDirettiva",
                   "DomPrece=456|GGPrece=30|MMPrece=01|AAAAPrece=2020|DomProv=REGIONE ALBORIA|Direttiva=DIRETTIVA|"
                   "AnnoDirettiva=2019",
                   nullptr}),
    CaseName());

// One Salva stores the application row and the operator's master row, in one transaction with one
// question. Both rows hold a legal representative born on 28-05-1966; the other workstation (a
// second process) stores first, in one or both rows; this window, which still shows what it read,
// then stores its own change. Catches a second question about the master row after the first
// about the application row, the two rows left holding the two answers, and a window that goes on
// showing what it read instead of what is stored (after a silent merge above all). A Salva that
// stores writes the chamber of commerce's Nulls, shown as empty boxes, as empty texts in both rows.
struct CasoUnaDomanda : OtherWorkstationCase {
    const char* casella;   // the box that this window changes
    const char* testo;     // and its new text
    bool salvato;          // VerificaSalvaOperatore's answer
    const char* domanda;   // the application row afterwards: birth date and chamber of commerce
    const char* master;    // the master row afterwards
    const char* mostrato;  // the window's birth date afterwards
};

class OperatorUnaDomanda : public OperatorTest, public ::testing::WithParamInterface<CasoUnaDomanda> {};

TEST_P(OperatorUnaDomanda, OneQuestionOneAnswerTheRowsShown)
{
    const CasoUnaDomanda& caso = GetParam();
    for (const char* tabella : {"Domande", "CorsiOper"}) {
        esegui(QStringLiteral("UPDATE %1 SET LegGGNasc = '28', LegMMNasc = '05', LegAAAANasc = '1966', "
                              "ProvCCIAA = NULL, CodCCIAA = NULL, AnnoCCIAA = NULL")
                   .arg(QString::fromLatin1(tabella)));
    }
    Operator w(nullptr);
    // The boxes and their texts, one for one.
    const QStringList nomi = QString::fromLatin1(caso.casella).split(QLatin1Char(','));
    const QStringList testi = QString::fromLatin1(caso.testo).split(QLatin1Char(','));
    ASSERT_EQ(nomi.size(), testi.size());
    for (qsizetype i = 0; i < nomi.size(); ++i) {
        auto* casella = w.findChild<QLineEdit*>(nomi[i]);
        ASSERT_NE(casella, nullptr) << nomi[i].toStdString();
        casella->setText(testi[i]);
    }
    ASSERT_TRUE(storeElsewhereFirst(gDatabase, caso, *boxes));
    EXPECT_EQ(w.VerificaSalvaOperatore(), caso.salvato);
    EXPECT_EQ(boxes->pending(), 0);
    const QString colonne = QStringLiteral("LegGGNasc, LegMMNasc, LegAAAANasc, CodCCIAA");
    EXPECT_EQ(riga(QStringLiteral("SELECT %1 FROM Domande WHERE NumDoma = 5").arg(colonne)).toStdString(), caso.domanda);
    EXPECT_EQ(riga(QStringLiteral("SELECT %1 FROM CorsiOper").arg(colonne)).toStdString(), caso.master);
    EXPECT_EQ((w.txtGGLeg->text() + QLatin1Char('/') + w.txtMMLeg->text() + QLatin1Char('/') + w.txtAAAALeg->text())
                  .toStdString(),
              caso.mostrato);
    EXPECT_TRUE(w.OperatoreNonModificato());
    expectShowsWhatIsStored(w);
}

// The question's words name both rows, and what each answer does to them.
constexpr const char* kSiDueRighe = "Sì: i dati modificati qui sostituiscono quelli dell'altra postazione, nella domanda "
                                    "e nei dati dell'operatore da cui partono le sue nuove domande";
constexpr const char* kNoDueRighe = "No: non si salva nulla, né nella domanda né nei dati dell'operatore; si ricaricano";

INSTANTIATE_TEST_SUITE_P(
    Casi, OperatorUnaDomanda,
    ::testing::Values(
        // The day changed there in both rows, the month here: one question for both rows.
        CasoUnaDomanda{{"BothRowsKeepMine",
                        {"UPDATE Domande SET LegGGNasc = '30' WHERE NumDoma = 5", "UPDATE CorsiOper SET LegGGNasc = '30'"},
                        {{kSiDueRighe, Msg::Yes}}},
                       "txtMMLeg", "02", true,
                       "LegGGNasc=28|LegMMNasc=02|LegAAAANasc=1966|CodCCIAA=",
                       "LegGGNasc=28|LegMMNasc=02|LegAAAANasc=1966|CodCCIAA=", "28/02/1966"},
        CasoUnaDomanda{{"BothRowsTakeTheirs",
                        {"UPDATE Domande SET LegGGNasc = '30' WHERE NumDoma = 5", "UPDATE CorsiOper SET LegGGNasc = '30'"},
                        {{kNoDueRighe, Msg::No}}},
                       "txtMMLeg", "02", false,
                       "LegGGNasc=30|LegMMNasc=05|LegAAAANasc=1966|CodCCIAA=<null>",
                       "LegGGNasc=30|LegMMNasc=05|LegAAAANasc=1966|CodCCIAA=<null>", "30/05/1966"},
        // Only the master row changed there: "No" stores nothing in the application row either.
        CasoUnaDomanda{{"MasterOnlyTakeTheirs",
                        {"UPDATE CorsiOper SET LegGGNasc = '30'"},
                        {{kNoDueRighe, Msg::No}}},
                       "txtMMLeg", "02", false,
                       "LegGGNasc=28|LegMMNasc=05|LegAAAANasc=1966|CodCCIAA=<null>",
                       "LegGGNasc=30|LegMMNasc=05|LegAAAANasc=1966|CodCCIAA=<null>", "28/05/1966"},
        CasoUnaDomanda{{"MasterOnlyKeepMine",
                        {"UPDATE CorsiOper SET LegGGNasc = '30'"},
                        {{kSiDueRighe, Msg::Yes}}},
                       "txtMMLeg", "02", true,
                       "LegGGNasc=28|LegMMNasc=02|LegAAAANasc=1966|CodCCIAA=",
                       "LegGGNasc=28|LegMMNasc=02|LegAAAANasc=1966|CodCCIAA=", "28/02/1966"},
        // The month changed there, the chamber of commerce given here: no question, and the window
        // shows the month stored there beside its own data.
        CasoUnaDomanda{{"OtherDataMergedAndShown",
                        {"UPDATE Domande SET LegMMNasc = '02' WHERE NumDoma = 5", "UPDATE CorsiOper SET LegMMNasc = '02'"},
                        {}},
                       "txtProvCC,txtCodCC,txtAnnCC", "AA,7654321,1990", true,
                       "LegGGNasc=28|LegMMNasc=02|LegAAAANasc=1966|CodCCIAA=7654321",
                       "LegGGNasc=28|LegMMNasc=02|LegAAAANasc=1966|CodCCIAA=7654321", "28/02/1966"}),
    CaseName());

// Catches a second save writing back, from the window's boxes, what another workstation stored
// after the window was opened: the boxes it did not change are no change of the user's.
TEST_F(OperatorTest, ASecondSaveKeepsTheOtherWorkstationsChange)
{
    Operator w(nullptr);
    w.txtLegNome->setText(QStringLiteral("VERDI LUCA"));
    altraPostazione(QStringLiteral("UPDATE Domande SET ContIBAN = 'IT77Z' WHERE NumDoma = 5"));
    ASSERT_TRUE(w.VerificaSalvaOperatore());
    w.txtDesBanca->setText(QStringLiteral("BANCA NUOVA"));
    ASSERT_TRUE(w.VerificaSalvaOperatore());
    EXPECT_EQ(riga(QStringLiteral("SELECT LegNome, ContIBAN, ContDesBanca FROM Domande WHERE NumDoma = 5")),
              "LegNome=VERDI LUCA|ContIBAN=IT77Z|ContDesBanca=BANCA NUOVA");
}

// One Salva of section 1 that meets a store refused or another workstation's change, and goes on.
// This window types a new legal representative; another workstation first changes (cambi), then
// deletes (cancella), rows of the Salva (statements run after the window read its rows, which is
// all the store can tell of another workstation); a print run may hold a read (SecondConnection)
// while the store commits. Each box of the Salva is answered, and may let the held file go or take
// it whole before its answer. Afterwards each row is the row as it was before the deletion (with the other
// workstation's change): where the Salva stored, with this window's edit and every other column of
// its store where the row still held what the window read (the master row's among them, under
// its names); as it was where it stored nothing.
struct CasoSalvataggio {
    enum class Azione { Niente, Rilascia, Esclusiva };
    struct Riquadro {
        const char* testo;
        int risposta;
        Azione azione;
    };
    const char* name;
    std::vector<const char*> cambi;
    std::vector<const char*> cancella;
    bool lettura;                      // a read held while the store commits
    std::vector<Riquadro> riquadri;    // the boxes of the Salva, in order, titled "Accesso concorrente"
    bool memorizzata;                  // the edit stored (VerificaSalvaOperatore true); else nothing stored
    bool chiusa;                       // the window closed itself (Cancel)
    const char* lasciata;              // a row deleted and left out, or nullptr
};
void PrintTo(const CasoSalvataggio& c, std::ostream* os)
{
    *os << c.name;
}

class OperatorSalvataggio : public OperatorTest, public ::testing::WithParamInterface<CasoSalvataggio> {
protected:
    // Every column of the operator's row of the table; "" when there is none.
    QString colonne(const char* tabella)
    {
        const QString r = riga(
            QStringLiteral("SELECT * FROM %1 WHERE GrupOpe = 'A' AND Operatore = 12").arg(QString::fromLatin1(tabella)));
        return r == QLatin1String("<nessuna riga>") ? QString() : r;
    }
    // The row as it was before (prima) with what the Salva stores there: the legal representative
    // typed, and every other column of the window's store (finestra, under the row's names) where
    // the row still held what the window read of it (letta, the same columns in the same order).
    static QString memorizzata(const QString& prima, const QString& letta, const QString& legNome,
                               const ValoriFinestra& finestra, bool master)
    {
        QStringList parti = prima.split(QLatin1Char('|'));
        const QStringList lette = letta.split(QLatin1Char('|'));
        for (qsizetype i = 0; i < parti.size(); ++i) {
            const QString colonna = parti[i].section(QLatin1Char('='), 0, 0);
            if (colonna == QLatin1String("LegNome")) {
                parti[i] = QStringLiteral("LegNome=") + legNome;
                continue;
            }
            for (const auto& [nome, valore] : finestra) {
                const QString nomeRiga = master ? ArchivioOperatore::ColonnaMaster(nome) : nome;
                if (nomeRiga == colonna && parti[i] == lette.value(i))
                    parti[i] = colonna + QLatin1Char('=') + valore.toString();
            }
        }
        return parti.join(QLatin1Char('|'));
    }
};

// Catches, in either row (the application's and the operator's master row): a Riprova after a
// refused commit that stores the edit in one row and not the other, and a window that then counts
// as stored what is not; a Cancel that stores anything or drops the edit from the window; a pass
// after "Sì" that writes back a column the window never changed (the other workstation's ABI); a
// row put back without the columns the window does not show.
TEST_P(OperatorSalvataggio, EveryRowOfTheSalvaOrNone)
{
    const CasoSalvataggio& caso = GetParam();
    using Azione = CasoSalvataggio::Azione;
    esegui(QStringLiteral("UPDATE CorsiOper SET ContABI = '01234', ContDesBanca = 'BANCA'"));
    esegui(QStringLiteral("UPDATE Domande SET ContABI = '01234', Mod2 = 7 WHERE NumDoma = 5"));
    Operator w(nullptr);
    w.txtLegNome->setText(QStringLiteral("VERDI LUCA"));
    const ValoriFinestra finestra = w.valori();
    const QString domandaLetta = colonne("Domande");
    const QString masterLetto = colonne("CorsiOper");
    for (const char* sql : caso.cambi)
        esegui(QString::fromUtf8(sql));
    const QString domandaPrima = colonne("Domande");
    const QString masterPrima = colonne("CorsiOper");
    for (const char* sql : caso.cancella)
        esegui(QString::fromUtf8(sql));
    std::unique_ptr<SecondConnection> presa;
    if (caso.lettura) {
        presa = std::make_unique<SecondConnection>(gDatabase, SecondConnection::Hold::Reading);
        ASSERT_TRUE(presa->held()) << qPrintable(presa->error());
    }
    ShortStoreWait breve(DE().CorsiDB);
    for (const CasoSalvataggio::Riquadro& r : caso.riquadri) {
        boxes->expect(QString::fromUtf8(r.testo), r.risposta, QStringLiteral("Accesso concorrente"));
        if (r.azione == Azione::Rilascia) {
            boxes->whenShown([&presa] { presa->release(); });
        } else if (r.azione == Azione::Esclusiva) {
            boxes->whenShown(TakeHold(gDatabase, presa));
        }
    }
    EXPECT_EQ(w.VerificaSalvaOperatore(), caso.memorizzata);
    EXPECT_EQ(boxes->pending(), 0);
    presa.reset();
    // Each row as it was before (as the other workstation left it), with what the window stores
    // where the Salva stored; a row left out stays deleted.
    const auto atteso = [&caso, &finestra](const char* tabella, const QString& prima, const QString& letta) {
        if (caso.lasciata && QLatin1String(caso.lasciata) == QLatin1String(tabella))
            return QString();
        const bool master = QLatin1String(tabella) == QLatin1String("CorsiOper");
        return caso.memorizzata ? memorizzata(prima, letta, QStringLiteral("VERDI LUCA"), finestra, master) : prima;
    };
    EXPECT_EQ(colonne("Domande"), atteso("Domande", domandaPrima, domandaLetta));
    EXPECT_EQ(colonne("CorsiOper"), atteso("CorsiOper", masterPrima, masterLetto));
    // The window keeps the edit, counted as stored only where it was.
    EXPECT_EQ(w.txtLegNome->text(), "VERDI LUCA");
    EXPECT_EQ(w.OperatoreNonModificato(), caso.memorizzata);
    EXPECT_EQ(w.result() == QDialog::Accepted, caso.chiusa);
    if (caso.memorizzata) {
        // It shows what a window opened now shows: the rows as stored.
        expectShowsWhatIsStored(w);
    }
}

constexpr const char* kRiprova = "Scegliere riprova";
constexpr const char* kReinserire = "Reinserire il record?";
constexpr const char* kReinserito = "Operatore reinserito.";

INSTANTIATE_TEST_SUITE_P(
    Casi, OperatorSalvataggio,
    ::testing::Values(
        CasoSalvataggio{"CommitRefusedRetry", {}, {}, true,
                        {{kRiprova, Msg::Retry, CasoSalvataggio::Azione::Rilascia}}, true, false, nullptr},
        CasoSalvataggio{"CommitRefusedCancel", {}, {}, true,
                        {{kRiprova, Msg::Cancel, CasoSalvataggio::Azione::Rilascia}}, false, true, nullptr},
        // The name and the ABI changed there, in both rows; the name here: "Sì", and the store
        // after it refused once.
        CasoSalvataggio{"RetryAfterYesKeepsTheOtherColumn",
                        {"UPDATE Domande SET LegNome = 'BIANCHI ADA', ContABI = '99999' WHERE NumDoma = 5",
                         "UPDATE CorsiOper SET LegNome = 'BIANCHI ADA', ContABI = '99999'"},
                        {}, false,
                        {{kChangedElsewhere, Msg::Yes, CasoSalvataggio::Azione::Esclusiva},
                         {kRiprova, Msg::Retry, CasoSalvataggio::Azione::Rilascia}},
                        true, false, nullptr},
        CasoSalvataggio{"MasterRowPutBack", {}, {"DELETE FROM CorsiOper"}, false,
                        {{kReinserire, Msg::Yes, CasoSalvataggio::Azione::Niente},
                         {kReinserito, Msg::Ok, CasoSalvataggio::Azione::Niente}},
                        true, false, nullptr},
        CasoSalvataggio{"MasterRowLeftOut", {}, {"DELETE FROM CorsiOper"}, false,
                        {{kReinserire, Msg::No, CasoSalvataggio::Azione::Niente}}, true, false, "CorsiOper"}),
    CaseName());

// Catches a re-read that fails (the file held by another workstation's long write) and is
// swallowed, or still counts the window as unchanged, over a legal representative that no row
// holds; the edit is then stored against the rows as the window read them.
TEST_F(OperatorTest, AFailedReReadLeavesTheWindowChanged)
{
    Operator w(nullptr);
    w.txtLegNome->setText(QStringLiteral("VERDI LUCA"));
    {
        SecondConnection lunga(gDatabase, SecondConnection::Hold::Exclusive);
        ASSERT_TRUE(lunga.held()) << qPrintable(lunga.error());
        ShortStoreWait breve(DE().CorsiDB);
        EXPECT_THROW(w.MostraOperatore(), Errore);
    }
    EXPECT_EQ(w.txtLegNome->text(), "VERDI LUCA");
    EXPECT_FALSE(w.OperatoreNonModificato());
    ASSERT_TRUE(w.VerificaSalvaOperatore());
    EXPECT_EQ(riga(QStringLiteral("SELECT LegNome FROM Domande")), "LegNome=VERDI LUCA");
    EXPECT_EQ(riga(QStringLiteral("SELECT LegNome FROM CorsiOper")), "LegNome=VERDI LUCA");
    EXPECT_TRUE(w.OperatoreNonModificato());
}

// Catches the same after "No" to the question: the other workstation's values could not be read
// to be shown, and the window, which keeps its edit, counted it as stored, without a word.
TEST_F(OperatorTest, AFailedReReadAfterNoKeepsTheEditChanged)
{
    Operator w(nullptr);
    w.txtLegNome->setText(QStringLiteral("VERDI LUCA"));
    esegui(QStringLiteral("UPDATE Domande SET LegNome = 'BIANCHI ADA' WHERE NumDoma = 5"));
    std::unique_ptr<SecondConnection> lunga;
    ShortStoreWait breve(DE().CorsiDB);
    boxes->expect(QString::fromUtf8(kChangedElsewhere), Msg::No, QStringLiteral("Accesso concorrente"))
        .whenShown(TakeHold(gDatabase, lunga));
    boxes->expect(QStringLiteral("Non è stato possibile leggere i dati salvati dall'altra postazione"), Msg::Ok,
                  QStringLiteral("Lettura dei dati"));
    EXPECT_FALSE(w.VerificaSalvaOperatore());
    EXPECT_EQ(boxes->pending(), 0);
    lunga.reset();
    EXPECT_EQ(w.txtLegNome->text(), "VERDI LUCA");
    EXPECT_FALSE(w.OperatoreNonModificato());
    EXPECT_EQ(riga(QStringLiteral("SELECT LegNome FROM Domande")), "LegNome=BIANCHI ADA");
    EXPECT_EQ(riga(QStringLiteral("SELECT LegNome FROM CorsiOper")), "LegNome=ROSSI MARIO");
}

} // namespace

namespace {

// Catches a window that opens over rows it could not read: its empty boxes counted as changed,
// whose Salva would store them over the application and the operator's data.
TEST_F(OperatorTest, ALoadThatCannotReadClosesTheWindow)
{
    const QString domandaPrima = riga(QStringLiteral("SELECT * FROM Domande"));
    SecondConnection lunga(gDatabase, SecondConnection::Hold::Exclusive);
    ASSERT_TRUE(lunga.held()) << qPrintable(lunga.error());
    ShortStoreWait breve(DE().CorsiDB);
    boxes->expect(QStringLiteral("Form_Load"), Msg::Ok);
    Operator w(nullptr);
    EXPECT_TRUE(w.chiudiForm());
    lunga.release();
    EXPECT_EQ(riga(QStringLiteral("SELECT * FROM Domande")), domandaPrima);
}

} // namespace

namespace {

// A value the database stores as Null (a null string is one).
bool nullo(const QVariant& v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isNull());
}

// What the user did not change at this workstation: every column of the window's store whose Null
// the window shows as a value (an empty box "", an unticked box "N", an empty item 0, a label),
// taken from the window's own mapping, so that a box added later is covered. The row holds Null
// there, in the application and in the operator's master row, with the other columns that a rule
// of the check reads together; another workstation (a second connection) stores values there after
// this window read the rows; this window changes the legal representative. Catches the question
// about a column nobody changed here, and the window's shown value written over the other
// workstation's, in either row.
TEST_F(OperatorTest, WhatTheUserDidNotChangeNeverAsksNorOverwrites)
{
    // The check refuses these empty, so the user fills them: a change of the user's. The operator's
    // key is never Null.
    const QStringList esclusi{QStringLiteral("GrupOpe"), QStringLiteral("Operatore"), QStringLiteral("DenominazioneOp"),
                              QStringLiteral("Corrispondenza"), QStringLiteral("LegNome")};
    // The other workstation's values: where the window shows a column in a list, one it lists.
    const QHash<QString, QVariant> altrove{{QStringLiteral("AttEcono"), 20},
                                           {QStringLiteral("ATIATS"), QStringLiteral("S")},
                                           {QStringLiteral("DomProv"), QStringLiteral("PROVINCIA DUE")},
                                           {QStringLiteral("LegComNasc"), QStringLiteral("BORGO")},
                                           {QStringLiteral("LegProvNasc"), QStringLiteral("BB")}};
    const QStringList colonneMaster = DE().CorsiDB.columns(QStringLiteral("CorsiOper"));
    const auto nelMaster = [&colonneMaster](const QString& colonna) {
        return colonneMaster.contains(ArchivioOperatore::ColonnaMaster(colonna), Qt::CaseInsensitive);
    };
    esegui(QStringLiteral("CREATE TEMP TABLE DomandaPrima AS SELECT * FROM Domande"));
    esegui(QStringLiteral("CREATE TEMP TABLE MasterPrima AS SELECT * FROM CorsiOper"));

    // The window on a row with Null in every column of its store that may hold one: the columns
    // whose Null it shows as a value.
    QStringList nulle;
    {
        Operator w(nullptr);
        for (const auto& [colonna, valore] : w.valori()) {
            if (!esclusi.contains(colonna))
                nulle << colonna;
        }
    }
    for (const QString& colonna : nulle)
        esegui(QStringLiteral("UPDATE Domande SET %1 = NULL").arg(colonna));
    QStringList casi;
    {
        Operator w(nullptr);
        for (const auto& [colonna, valore] : w.valori()) {
            if (nulle.contains(colonna) && !nullo(valore))
                casi << colonna;
        }
    }
    // A Null box, a Null label, a Null list, a Null check box at least.
    for (const char* attesa : {"ContIBAN", "CodFisc", "AttEcono", "ATIATS", "DomProv"})
        EXPECT_TRUE(casi.contains(QLatin1String(attesa))) << attesa;

    QStringList fatte;
    for (const QString& colonna : casi) {
        if (fatte.contains(colonna))
            continue;
        QStringList gruppo{colonna};
        for (const QStringList& g : RegoleOperatore::Gruppi()) {
            if (g.contains(colonna, Qt::CaseInsensitive))
                gruppo = g;
        }
        fatte += gruppo;
        SCOPED_TRACE(gruppo.join(QLatin1Char(',')).toStdString());
        esegui(QStringLiteral("DELETE FROM Domande"));
        esegui(QStringLiteral("INSERT INTO Domande SELECT * FROM temp.DomandaPrima"));
        esegui(QStringLiteral("DELETE FROM CorsiOper"));
        esegui(QStringLiteral("INSERT INTO CorsiOper SELECT * FROM temp.MasterPrima"));
        QList<std::pair<QString, QVariantList>> altra;
        for (const QString& c : gruppo) {
            const QVariant v = altrove.value(c, QStringLiteral("ZZ"));
            esegui(QStringLiteral("UPDATE Domande SET %1 = NULL").arg(c));
            altra.append({QStringLiteral("UPDATE Domande SET %1 = ? WHERE NumDoma = 5").arg(c), {v}});
            if (nelMaster(c)) {
                esegui(QStringLiteral("UPDATE CorsiOper SET %1 = NULL").arg(ArchivioOperatore::ColonnaMaster(c)));
                altra.append({QStringLiteral("UPDATE CorsiOper SET %1 = ?").arg(ArchivioOperatore::ColonnaMaster(c)), {v}});
            }
        }
        Operator w(nullptr);
        w.txtLegNome->setText(QStringLiteral("VERDI LUCA"));
        memorizzaAltrove(altra);
        EXPECT_TRUE(w.VerificaSalvaOperatore());
        EXPECT_EQ(boxes->pending(), 0);
        EXPECT_EQ(riga(QStringLiteral("SELECT LegNome FROM Domande")), "LegNome=VERDI LUCA");
        EXPECT_EQ(riga(QStringLiteral("SELECT LegNome FROM CorsiOper")), "LegNome=VERDI LUCA");
        for (const QString& c : gruppo) {
            const QString v = altrove.value(c, QStringLiteral("ZZ")).toString();
            EXPECT_EQ(valore(QStringLiteral("SELECT %1 FROM Domande").arg(c)).toString(), v) << c.toStdString();
            if (nelMaster(c)) {
                EXPECT_EQ(valore(QStringLiteral("SELECT %1 FROM CorsiOper").arg(ArchivioOperatore::ColonnaMaster(c))).toString(),
                          v)
                    << c.toStdString();
            }
        }
        EXPECT_TRUE(w.OperatoreNonModificato());
    }
}

// The legal representative was born abroad: chosen with "Stato Estero" over a birthplace nobody
// filled in. Catches the emptied province left Null in either row: the next opening would open
// the province box again, and every Salva would stop at "Inserire la provincia di nascita del
// legale rappresentante".
TEST_F(OperatorTest, AForeignStateOverANullBirthplaceIsStoredAsChosen)
{
    for (const char* tabella : {"Domande", "CorsiOper"})
        esegui(QStringLiteral("UPDATE %1 SET LegComNasc = NULL, LegProvNasc = NULL").arg(QLatin1String(tabella)));
    {
        Operator w(nullptr);
        ASSERT_TRUE(w.txtProvLeg->isEnabled());
        ModalScript modals;
        modals.expect(QStringLiteral("TabNaz"), [](QDialog& d) {
            d.findChild<QPushButton*>(QStringLiteral("cmdSele2"))->click();
            return d.result();
        });
        w.cmdStatoEstero_Click();
        ASSERT_EQ(w.txtcomleg->text(), "GERMANIA");
        EXPECT_FALSE(w.OperatoreNonModificato());
        EXPECT_TRUE(w.VerificaSalvaOperatore());
    }
    for (const char* tabella : {"Domande", "CorsiOper"}) {
        EXPECT_EQ(riga(QStringLiteral("SELECT LegComNasc, LegProvNasc FROM %1").arg(QLatin1String(tabella))),
                  "LegComNasc=GERMANIA|LegProvNasc=")
            << tabella;
    }
    Operator w(nullptr);
    EXPECT_FALSE(w.txtProvLeg->isEnabled());
    EXPECT_TRUE(w.OperatoreNonModificato());
    EXPECT_TRUE(w.VerificaSalvaOperatore());
    EXPECT_EQ(boxes->pending(), 0);
}

// Catches an empty box over a Null kept as Null at one workstation: the window stores what it
// shows, an empty text, in the application row and in the master row (the IBAN has no place there).
TEST_F(OperatorTest, AnEmptyBoxOverANullIsStoredAsAnEmptyText)
{
    esegui(QStringLiteral("UPDATE Domande SET ContIBAN = NULL, ContIntCC = NULL"));
    Operator w(nullptr);
    w.txtLegNome->setText(QStringLiteral("VERDI LUCA"));
    ASSERT_TRUE(w.VerificaSalvaOperatore());
    EXPECT_EQ(riga(QStringLiteral("SELECT ContIBAN, ContIntCC FROM Domande")), "ContIBAN=|ContIntCC=");
    EXPECT_EQ(riga(QStringLiteral("SELECT ContIntCC FROM CorsiOper")), "ContIntCC=");
}

// Both workstations typed the same legal representative; this one also changed the ABI. Catches
// the question about a column that holds the very value this window stores, and the ABI then
// lost with a "No".
TEST_F(OperatorTest, TheSameValueTypedAtBothWorkstationsIsNoConflict)
{
    Operator w(nullptr);
    w.txtLegNome->setText(QStringLiteral("VERDI LUCA"));
    w.txtContABI->setText(QStringLiteral("99999"));
    memorizzaAltrove({{QStringLiteral("UPDATE Domande SET LegNome = ? WHERE NumDoma = 5"), {QStringLiteral("VERDI LUCA")}},
                      {QStringLiteral("UPDATE CorsiOper SET LegNome = ?"), {QStringLiteral("VERDI LUCA")}}});
    EXPECT_TRUE(w.VerificaSalvaOperatore());
    EXPECT_EQ(boxes->pending(), 0);
    for (const char* tabella : {"Domande", "CorsiOper"}) {
        EXPECT_EQ(riga(QStringLiteral("SELECT LegNome, ContABI FROM %1").arg(QLatin1String(tabella))),
                  "LegNome=VERDI LUCA|ContABI=99999")
            << tabella;
    }
    EXPECT_TRUE(w.OperatoreNonModificato());
}

// A Salva that committed, whose showing then fails once (the read of the rows refused), with the
// operator's master row in place or put back after another workstation deleted it. Catches a committed
// Salva reported as failed or asked again (Riprova), a second put-back, and a window that counts
// as stored what it could not read.
struct CasoMostra {
    const char* name;
    bool cancellata;   // the master row deleted elsewhere, put back
};
void PrintTo(const CasoMostra& c, std::ostream* os)
{
    *os << c.name;
}

class OperatorMostraFallita : public OperatorTest, public ::testing::WithParamInterface<CasoMostra> {};

TEST_P(OperatorMostraFallita, ACommittedSalvaStaysStored)
{
    const CasoMostra& caso = GetParam();
    Operator w(nullptr);
    w.txtLegNome->setText(QStringLiteral("VERDI LUCA"));
    if (caso.cancellata) {
        altraPostazione(QStringLiteral("DELETE FROM CorsiOper"));
        boxes->expect(QStringLiteral("Reinserire il record?"), Msg::Yes, QStringLiteral("Accesso concorrente"));
    }
    boxes->expect(QStringLiteral("I dati sono stati salvati, ma non è stato possibile leggerli di nuovo per mostrarli"),
                  Msg::Ok, QStringLiteral("Lettura dei dati"));
    if (caso.cancellata)
        boxes->expect(QStringLiteral("Operatore reinserito."), Msg::Ok, QStringLiteral("Accesso concorrente"));
    {
        ReadRefusedAfterCommit rifiuto(DE().CorsiDB, QStringLiteral("Domande"));
        EXPECT_TRUE(w.VerificaSalvaOperatore());
        EXPECT_TRUE(rifiuto.refused());
    }
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(riga(QStringLiteral("SELECT COUNT(*) AS n, LegNome FROM Domande")), "n=1|LegNome=VERDI LUCA");
    EXPECT_EQ(riga(QStringLiteral("SELECT COUNT(*) AS n, LegNome FROM CorsiOper")), "n=1|LegNome=VERDI LUCA");
    EXPECT_EQ(w.txtLegNome->text(), "VERDI LUCA");
    EXPECT_FALSE(w.OperatoreNonModificato());
    // The next Salva finds the rows holding what it stores: nothing asked, and the window shows them.
    EXPECT_TRUE(w.VerificaSalvaOperatore());
    EXPECT_EQ(riga(QStringLiteral("SELECT COUNT(*) AS n, LegNome FROM Domande")), "n=1|LegNome=VERDI LUCA");
    EXPECT_TRUE(w.OperatoreNonModificato());
    expectShowsWhatIsStored(w);
}

INSTANTIATE_TEST_SUITE_P(Casi, OperatorMostraFallita,
                         ::testing::Values(CasoMostra{"AfterACommit", false}, CasoMostra{"AfterAPutBack", true}),
                         CaseName());

// Another workstation printed the application in final form meanwhile, and holds the file as this
// window reads its rows to show them read-only. Catches the failed read swallowed: the window
// showing the values typed, locked, as if they were the application's, without a word.
TEST_F(OperatorTest, APrintedApplicationThatCannotBeReadAgainIsTold)
{
    Operator w(nullptr);
    w.txtLegNome->setText(QStringLiteral("VERDI LUCA"));
    altraPostazione(QStringLiteral("UPDATE Domande SET DomandaStampata = 1 WHERE NumDoma = 5"));
    std::unique_ptr<SecondConnection> lunga;
    ShortStoreWait breve(DE().CorsiDB);
    boxes->expect(QString::fromUtf8(kPrintedElsewhere), Msg::Ok, QStringLiteral("Accesso concorrente"))
        .whenShown(TakeHold(gDatabase, lunga));
    boxes->expect(QStringLiteral("Non è stato possibile leggere i dati salvati dall'altra postazione"), Msg::Ok,
                  QStringLiteral("Lettura dei dati"));
    EXPECT_FALSE(w.VerificaSalvaOperatore());
    EXPECT_EQ(boxes->pending(), 0);
    lunga.reset();
    EXPECT_FALSE(w.cmdSalva->isEnabled());
    EXPECT_FALSE(w.txtLegNome->isEnabled());
    EXPECT_EQ(riga(QStringLiteral("SELECT LegNome FROM Domande")), "LegNome=ROSSI MARIO");
}

} // namespace

namespace {

// Another workstation holds the file (a long write, BEGIN EXCLUSIVE) from the moment the user
// presses Salva (or answers Yes to the Esci's question): the check reads the association's members
// before the store. Catches the error leaving the command (the program ends, the edit lost), and
// a box that does not tell a read; Retry once the file is free runs the check and the store,
// Cancel closes the window, nothing stored.
struct CasoSalvaTenuta {
    const char* name;
    bool esci;      // through the Esci's question, else Salva
    int risposta;   // to the Retry/Cancel box
    bool salvato;
    bool chiusa;
};
void PrintTo(const CasoSalvaTenuta& c, std::ostream* os)
{
    *os << c.name;
}

class OperatorSalvaTenuta : public OperatorTest, public ::testing::WithParamInterface<CasoSalvaTenuta> {};

TEST_P(OperatorSalvaTenuta, TheCheckWaitsInTheStoresBox)
{
    const CasoSalvaTenuta& caso = GetParam();
    Operator w(nullptr);
    w.txtLegNome->setText(QStringLiteral("VERDI LUCA"));
    SecondConnection lunga(gDatabase, SecondConnection::Hold::Exclusive);
    ASSERT_TRUE(lunga.held()) << qPrintable(lunga.error());
    ShortStoreWait breve(DE().CorsiDB);
    if (caso.esci)
        boxes->expect(QStringLiteral("Salvare le modifiche ?"), Msg::Yes, QStringLiteral("Sezione 1 - Operatore"));
    boxes->expect(QStringLiteral("Il database è in uso da un'altra postazione"), caso.risposta,
                  QStringLiteral("Lettura dei dati"), Msg::RetryCancel + Msg::Exclamation)
        .whenShown([&lunga] { lunga.release(); });
    (caso.esci ? w.cmdEsci : w.cmdSalva)->click();
    ASSERT_FALSE(boxes->shown().isEmpty());
    EXPECT_TRUE(boxes->shown().constLast().text.startsWith(QStringLiteral("Non è stato possibile leggere i dati")));
    EXPECT_EQ(boxes->pending(), 0);
    const QString atteso = caso.salvato ? QStringLiteral("LegNome=VERDI LUCA") : QStringLiteral("LegNome=ROSSI MARIO");
    EXPECT_EQ(riga(QStringLiteral("SELECT LegNome FROM Domande")), atteso);
    EXPECT_EQ(riga(QStringLiteral("SELECT LegNome FROM CorsiOper")), atteso);
    EXPECT_EQ(w.result() == QDialog::Accepted, caso.chiusa);
    EXPECT_EQ(w.OperatoreNonModificato(), caso.salvato);
}

INSTANTIATE_TEST_SUITE_P(Casi, OperatorSalvaTenuta,
                         ::testing::Values(CasoSalvaTenuta{"SalvaRetry", false, Msg::Retry, true, false},
                                           CasoSalvaTenuta{"SalvaCancel", false, Msg::Cancel, false, true},
                                           CasoSalvaTenuta{"EsciRetry", true, Msg::Retry, true, true}),
                         CaseName());

// The window's other commands while another workstation holds the file. Catches an error of the
// database leaving a command (the program ends): each is told in a box. Where the box offers
// Retry (the windows the command opens trap their own reading), Retry once the file is free
// completes the command; where it is the window's own box, the command ended with the window as
// it was, and runs whole once the file is free.
struct CasoComando {
    const char* name;
    std::function<void()> prepara;             // the rows, before the window opens
    std::function<void(Operator&)> comando;    // the user's action
    const char* riquadro;                      // the box that tells the error
    int risposta;                              // its answer
    const char* finestra;                      // the window the command opens once the file is free
    ModalScript::Action azione;                // and what the user does there
    std::function<void(Operator&)> verifica;   // what the command did then
};
void PrintTo(const CasoComando& c, std::ostream* os)
{
    *os << c.name;
}

class OperatorComandoTenuto : public OperatorTest, public ::testing::WithParamInterface<CasoComando> {};

TEST_P(OperatorComandoTenuto, NoErrorLeavesACommand)
{
    const CasoComando& caso = GetParam();
    if (caso.prepara)
        caso.prepara();
    Operator w(nullptr);
    w.show();
    QApplication::setActiveWindow(&w);
    ModalScript modals;
    {
        SecondConnection lunga(gDatabase, SecondConnection::Hold::Exclusive);
        ASSERT_TRUE(lunga.held()) << qPrintable(lunga.error());
        ShortStoreWait breve(DE().CorsiDB);
        boxes->expect(QString::fromUtf8(caso.riquadro), caso.risposta).whenShown([&lunga] { lunga.release(); });
        if (caso.risposta == Msg::Retry && caso.finestra)
            modals.expect(QString::fromLatin1(caso.finestra), caso.azione);
        caso.comando(w);
        EXPECT_EQ(boxes->pending(), 0);
    }
    if (caso.risposta != Msg::Retry) {
        if (caso.finestra)
            modals.expect(QString::fromLatin1(caso.finestra), caso.azione);
        caso.comando(w);
    }
    EXPECT_EQ(modals.pending(), 0);
    if (caso.verifica)
        caso.verifica(w);
    EXPECT_NE(w.result(), QDialog::Accepted);
}

int chiudiConEsci(QDialog& d)
{
    d.findChild<QPushButton*>(QStringLiteral("cmdEsci"))->click();
    return d.result();
}

int scegliPrimo(QDialog& d)
{
    d.findChild<QPushButton*>(QStringLiteral("cmdSele2"))->click();
    return d.result();
}

constexpr const char* kRiprovaFinestra = "scegliere riprova per ritentare l'operazione";

INSTANTIATE_TEST_SUITE_P(
    Casi, OperatorComandoTenuto,
    ::testing::Values(
        CasoComando{"LegalSeat", {}, [](Operator& w) { w.cmdSedeLeg->click(); }, kRiprovaFinestra, Msg::Retry,
                    "FrmSedeLeg", chiudiConEsci, {}},
        CasoComando{"Municipality", {}, [](Operator& w) { w.cmdComuNasc->click(); }, kRiprovaFinestra, Msg::Retry,
                    "TabComu", [](QDialog& d) {
                        d.findChild<QLineEdit*>(QStringLiteral("txtRicComu"))->setText(QStringLiteral("BORGO"));
                        d.findChild<QPushButton*>(QStringLiteral("cmdCerca2"))->click();
                        d.findChild<QPushButton*>(QStringLiteral("cmdSele2"))->click();
                        return d.result();
                    },
                    [](Operator& w) { EXPECT_EQ(w.txtcomleg->text() + w.txtProvLeg->text(), "BORGOBB"); }},
        CasoComando{"ForeignState", {}, [](Operator& w) { w.cmdStatoEstero->click(); }, kRiprovaFinestra, Msg::Retry,
                    "TabNaz", scegliPrimo,
                    [](Operator& w) {
                        EXPECT_EQ(w.txtcomleg->text(), "GERMANIA");
                        EXPECT_FALSE(w.txtProvLeg->isEnabled());
                    }},
        CasoComando{"Association",
                    [] {
                        AmbienteSezione1::esegui(QStringLiteral("UPDATE Domande SET ATIATS = 'S'"));
                        AmbienteSezione1::esegui(QStringLiteral("INSERT INTO CorsiOperAtt VALUES (5, 'A', 12, 1, 1)"));
                    },
                    [](Operator& w) { w.CmdATS->click(); }, "Errore in Operator.CmdATS_Click - ", Msg::Ok,
                    "frmComposizioneATS", chiudiConEsci, {}},
        // Left, the birthplace is looked up; one that could not be is looked up at the next leaving.
        CasoComando{"BirthplaceLeft", {},
                    [](Operator& w) {
                        w.txtcomleg->setFocus();
                        w.txtcomleg->setText(QStringLiteral("BORGO"));
                        QTest::keyClick(w.txtcomleg, Qt::Key_Tab);
                    },
                    "Errore in Operator.txtcomleg_LostFocus - ", Msg::Ok, nullptr, {},
                    [](Operator& w) { EXPECT_EQ(w.txtProvLeg->text(), "BB"); }}),
    CaseName());

} // namespace

namespace {

// The operator's master row as another application of the operator left it: its own name, codes,
// birthplace, birth day, bank and activity, and an account number where this application holds
// none (a Null, shown as an empty box); this application holds the chamber of commerce and a
// birth month and year where the master holds Nulls.
class OperatorMasterDiverso : public OperatorTest {
protected:
    void SetUp() override
    {
        OperatorTest::SetUp();
        esegui(QStringLiteral("UPDATE CorsiOper SET Denominazione = 'OPERATORE VECCHIO', TipoOper = '02', "
                              "CodFisc = 'CFVECCHIO', LegComNasc = 'BORGO', LegProvNasc = 'BB', LegGGNasc = '09', "
                              "ContABI = '55555', ContNumCC = '999', ContDesBanca = 'BANCA VECCHIA', ContCIN = 'Z', "
                              "AttEcono = 20, Corrispondenza = 2"));
        esegui(QStringLiteral("UPDATE Domande SET ContABI = '01234' WHERE NumDoma = 5"));
    }

    QString master() { return riga(QStringLiteral("SELECT * FROM CorsiOper WHERE GrupOpe = 'A' AND Operatore = 12")); }
    QString domanda() { return riga(QStringLiteral("SELECT * FROM Domande WHERE NumDoma = 5")); }

    // The values of the window's store (its one mapping) that the table takes, under its names:
    // the application row every one, the master row those it has a column for.
    static QList<std::pair<QString, QString>> scritte(const ValoriFinestra& finestra, bool nelMaster)
    {
        const QStringList colonne = DE().CorsiDB.columns(nelMaster ? QStringLiteral("CorsiOper") : QStringLiteral("Domande"));
        QList<std::pair<QString, QString>> v;
        for (const auto& [colonna, scritto] : finestra) {
            const QString nome = nelMaster ? ArchivioOperatore::ColonnaMaster(colonna) : colonna;
            if (colonne.contains(nome))
                v.append({nome, scritto.toString()});
            else
                EXPECT_TRUE(nelMaster) << "the application row has no column " << colonna.toStdString();
        }
        return v;
    }

};

// At one workstation, a Salva that changes one box leaves both rows holding what the window
// stores, column by column of its one mapping: the application row every column of the section,
// the master row every column of the operator block under its names, which are all its columns
// but the VAT number (the section never writes it). Catches a master row that keeps its own value
// where the window stores another (the account number this application left empty, the birthplace,
// the activity, the component), or its Null where the window shows an empty box; a column of the
// mapping missing from the master row; a column written outside the section.
TEST_F(OperatorMasterDiverso, AtOneWorkstationBothRowsHoldWhatTheWindowStores)
{
    const QString domandaPrima = domanda();
    const QString masterPrima = master();
    Operator w(nullptr);
    w.txtLegNome->setText(QStringLiteral("VERDI LUCA"));
    const ValoriFinestra finestra = w.valori();
    ASSERT_TRUE(w.VerificaSalvaOperatore());
    EXPECT_EQ(boxes->pending(), 0);

    EXPECT_EQ(domanda(), con(domandaPrima, scritte(finestra, false)));
    const QList<std::pair<QString, QString>> nelMaster = scritte(finestra, true);
    EXPECT_EQ(master(), con(masterPrima, nelMaster));
    QStringList colonneMaster = DE().CorsiDB.columns(QStringLiteral("CorsiOper"));
    colonneMaster.removeAll(QStringLiteral("PartitaIVA"));
    QStringList scritteMaster;
    for (const auto& [colonna, scritto] : nelMaster)
        scritteMaster << colonna;
    colonneMaster.sort();
    scritteMaster.sort();
    EXPECT_EQ(scritteMaster, colonneMaster);
    // The fixture shows the difference: the master row held other values and Nulls.
    EXPECT_NE(masterPrima, master());
    EXPECT_TRUE(master().contains(QLatin1String("|ContNumCC=|")));
    EXPECT_TRUE(w.OperatoreNonModificato());
}

// Two workstations: after this window read the rows, another (a second connection) stores other
// values in the master row, in columns of the operator block that the user does not change here
// (a group of columns that the check reads together, whole); this window changes the legal
// representative. Generated from the window's mapping, one group at a time. Catches a question
// about them and the window's values written over them; the rest of the master row still takes
// what the window stores, and the application row all of it.
TEST_F(OperatorMasterDiverso, AMasterColumnChangedElsewhereThatTheUserDidNotChangeStays)
{
    const QString domandaPrima = domanda();
    const QString masterPrima = master();
    esegui(QStringLiteral("CREATE TEMP TABLE DomandaPrima AS SELECT * FROM Domande"));
    esegui(QStringLiteral("CREATE TEMP TABLE MasterPrima AS SELECT * FROM CorsiOper"));
    const auto altroValore = [](const QString& colonna) -> QVariant {
        if (colonna == QLatin1String("AttEcono"))
            return 30;
        if (colonna == QLatin1String("Corrispondenza"))
            return 3;
        return QStringLiteral("ZZ");
    };
    // The block's columns that the master row has, but its key and the one the user changes.
    QStringList colonne;
    {
        Operator w(nullptr);
        for (const auto& [colonna, nome] : scritte(w.valori(), true)) {
            if (colonna != QLatin1String("GrupOpe") && colonna != QLatin1String("Operatore")
                && colonna != QLatin1String("LegNome"))
                colonne << colonna;
        }
    }
    ASSERT_FALSE(colonne.isEmpty());
    QStringList fatte;
    for (const QString& colonna : colonne) {
        if (fatte.contains(colonna))
            continue;
        QStringList gruppo{colonna};
        for (const QStringList& g : RegoleOperatore::Gruppi()) {
            if (g.contains(colonna, Qt::CaseInsensitive)) {
                gruppo.clear();
                for (const QString& c : g) {
                    if (colonne.contains(ArchivioOperatore::ColonnaMaster(c)))
                        gruppo << ArchivioOperatore::ColonnaMaster(c);
                }
            }
        }
        fatte += gruppo;
        SCOPED_TRACE(gruppo.join(QLatin1Char(',')).toStdString());
        esegui(QStringLiteral("DELETE FROM Domande"));
        esegui(QStringLiteral("INSERT INTO Domande SELECT * FROM temp.DomandaPrima"));
        esegui(QStringLiteral("DELETE FROM CorsiOper"));
        esegui(QStringLiteral("INSERT INTO CorsiOper SELECT * FROM temp.MasterPrima"));

        Operator w(nullptr);
        w.txtLegNome->setText(QStringLiteral("VERDI LUCA"));
        const ValoriFinestra finestra = w.valori();
        QList<std::pair<QString, QVariantList>> altra;
        QList<std::pair<QString, QString>> altrove;
        for (const QString& c : gruppo) {
            altra.append({QStringLiteral("UPDATE CorsiOper SET %1 = ?").arg(c), {altroValore(c)}});
            altrove.append({c, altroValore(c).toString()});
        }
        memorizzaAltrove(altra);
        EXPECT_TRUE(w.VerificaSalvaOperatore());
        EXPECT_EQ(boxes->pending(), 0);
        EXPECT_EQ(master(), con(con(masterPrima, scritte(finestra, true)), altrove));
        EXPECT_EQ(domanda(), con(domandaPrima, scritte(finestra, false)));
        EXPECT_TRUE(w.OperatoreNonModificato());
    }
}

// The user changes the ABI; another workstation (a second process) changes the same ABI in the
// application and deletes the operator's master row. The question whether to put the master row
// back comes first, then the question about the ABI, whatever the first answer. Catches the
// put-back (or the master row left out) storing this window's ABI over the other's before that
// question, and a "No" to it that stores anything.
struct CasoAbi : OtherWorkstationCase {
    bool salvato;   // VerificaSalvaOperatore's answer: this window's ABI stored
    bool master;    // the master row put back (with what the window stores), else still deleted
};

class OperatorAbiMasterCancellato : public OperatorTest, public ::testing::WithParamInterface<CasoAbi> {};

TEST_P(OperatorAbiMasterCancellato, TheQuestionComesBeforeTheOtherAbiIsReplaced)
{
    const CasoAbi& caso = GetParam();
    esegui(QStringLiteral("UPDATE Domande SET ContABI = '01234' WHERE NumDoma = 5"));
    esegui(QStringLiteral("UPDATE CorsiOper SET ContABI = '01234'"));
    const QString masterPrima = riga(QStringLiteral("SELECT * FROM CorsiOper"));
    Operator w(nullptr);
    w.txtContABI->setText(QStringLiteral("11111"));
    const ValoriFinestra finestra = w.valori();
    ASSERT_TRUE(storeElsewhereFirst(gDatabase, caso, *boxes));
    EXPECT_EQ(w.VerificaSalvaOperatore(), caso.salvato);
    EXPECT_EQ(boxes->pending(), 0);
    const QString abi = caso.salvato ? QStringLiteral("11111") : QStringLiteral("22222");
    EXPECT_EQ(riga(QStringLiteral("SELECT ContABI FROM Domande WHERE NumDoma = 5")), QStringLiteral("ContABI=") + abi);
    if (caso.master) {
        QList<std::pair<QString, QString>> nelMaster;
        const QStringList colonne = DE().CorsiDB.columns(QStringLiteral("CorsiOper"));
        for (const auto& [colonna, scritto] : finestra) {
            if (colonne.contains(ArchivioOperatore::ColonnaMaster(colonna)))
                nelMaster.append({ArchivioOperatore::ColonnaMaster(colonna), scritto.toString()});
        }
        EXPECT_EQ(riga(QStringLiteral("SELECT * FROM CorsiOper")), con(masterPrima, nelMaster));
    } else {
        EXPECT_EQ(riga(QStringLiteral("SELECT * FROM CorsiOper")), "<nessuna riga>");
    }
    EXPECT_EQ(w.txtContABI->text(), abi);
    EXPECT_TRUE(w.OperatoreNonModificato());
}

constexpr const char* kAbiAltrove[] = {"UPDATE Domande SET ContABI = '22222' WHERE NumDoma = 5", "DELETE FROM CorsiOper"};

INSTANTIATE_TEST_SUITE_P(
    Casi, OperatorAbiMasterCancellato,
    ::testing::Values(
        CasoAbi{{"PutBackKeepMine",
                 {kAbiAltrove[0], kAbiAltrove[1]},
                 {{"Reinserire il record?", Msg::Yes}, {kChangedElsewhere, Msg::Yes}, {"Operatore reinserito.", Msg::Ok}}},
                true, true},
        CasoAbi{{"PutBackTakeTheirs",
                 {kAbiAltrove[0], kAbiAltrove[1]},
                 {{"Reinserire il record?", Msg::Yes}, {kChangedElsewhere, Msg::No}}},
                false, false},
        CasoAbi{{"LeftOutKeepMine",
                 {kAbiAltrove[0], kAbiAltrove[1]},
                 {{"Reinserire il record?", Msg::No}, {kChangedElsewhere, Msg::Yes}}},
                true, false},
        CasoAbi{{"LeftOutTakeTheirs",
                 {kAbiAltrove[0], kAbiAltrove[1]},
                 {{"Reinserire il record?", Msg::No}, {kChangedElsewhere, Msg::No}}},
                false, false}),
    CaseName());

// Another workstation changed the legal representative in the application row, and the bank in
// the master row; this window changes the legal representative. The read of the rows that the
// question is to be about fails (another workstation takes the file at that moment): Riprova,
// once the file is free. Catches a failed read that moves what the window read of the rows (the
// pass after it storing the legal representative over the other one's unasked), a Riprova that
// skips the question, and the bank stored there lost.
struct CasoRiletturaFallita {
    const char* name;
    int risposta;   // to the question about the legal representative
};
void PrintTo(const CasoRiletturaFallita& c, std::ostream* os)
{
    *os << c.name;
}

class OperatorRiletturaFallita : public OperatorTest, public ::testing::WithParamInterface<CasoRiletturaFallita> {};

TEST_P(OperatorRiletturaFallita, RiprovaAsksTheQuestionAfterAll)
{
    const CasoRiletturaFallita& caso = GetParam();
    Operator w(nullptr);
    w.txtLegNome->setText(QStringLiteral("VERDI LUCA"));
    memorizzaAltrove({{QStringLiteral("UPDATE Domande SET LegNome = 'BIANCHI ADA' WHERE NumDoma = 5"), {}},
                      {QStringLiteral("UPDATE CorsiOper SET ContDesBanca = 'BANCA ALTRA'"), {}}});
    {
        ShortStoreWait breve(DE().CorsiDB);
        // The question's rows are read in a read transaction of their own, after the refused pass.
        HoldAtStatement rilettura(DE().CorsiDB, gDatabase, HoldAtStatement::When::Next, QStringLiteral("BEGIN DEFERRED"));
        boxes->expect(QStringLiteral("Scegliere riprova"), Msg::Retry, QStringLiteral("Accesso concorrente"))
            .whenShown([&rilettura] { rilettura.release(); });
        boxes->expect(QString::fromUtf8(kChangedElsewhere), caso.risposta, QStringLiteral("Accesso concorrente"));
        EXPECT_EQ(w.VerificaSalvaOperatore(), caso.risposta == Msg::Yes);
        EXPECT_TRUE(rilettura.taken()) << qPrintable(rilettura.error());
        EXPECT_EQ(boxes->pending(), 0);
    }
    const QString legNome = caso.risposta == Msg::Yes ? QStringLiteral("VERDI LUCA") : QStringLiteral("BIANCHI ADA");
    EXPECT_EQ(riga(QStringLiteral("SELECT LegNome FROM Domande")), QStringLiteral("LegNome=") + legNome);
    EXPECT_EQ(riga(QStringLiteral("SELECT LegNome, ContDesBanca FROM CorsiOper")),
              caso.risposta == Msg::Yes ? QStringLiteral("LegNome=VERDI LUCA|ContDesBanca=BANCA ALTRA")
                                        : QStringLiteral("LegNome=ROSSI MARIO|ContDesBanca=BANCA ALTRA"));
    EXPECT_EQ(w.txtLegNome->text(), legNome);
    EXPECT_TRUE(w.OperatoreNonModificato());
}

INSTANTIATE_TEST_SUITE_P(Casi, OperatorRiletturaFallita,
                         ::testing::Values(CasoRiletturaFallita{"KeepMine", Msg::Yes},
                                           CasoRiletturaFallita{"TakeTheirs", Msg::No}),
                         CaseName());

} // namespace

namespace {

// The legal representative's birthplace is typed and its box left while another workstation holds
// the file: the lookup fails ("Errore in Operator.txtcomleg_LostFocus - ", the province box keeps
// the province of the place before). Then Salva, on a free file or while the file is still held
// (the check's Retry/Cancel box lets it go or gives up). Catches a Salva that stores the new place
// beside the old province (or a foreign state beside a province), and one that stores anything
// while the lookup cannot be done; the lookup's own questions come where the place is in neither
// list.
struct CasoLuogoNonCercato {
    const char* name;
    const char* luogo;                                   // typed in the birth-place box and left
    bool tenuto;                                         // the file still held at Salva
    std::vector<std::pair<const char*, int>> riquadri;   // the boxes of the Salva: text, answer (the first frees the file)
    const char* memorizzati;   // the birthplace and province in the application row afterwards
    bool salvato;              // stored in both rows
    bool chiusa;               // the window closed (Cancel)
    bool provinciaAbilitata;   // the province box afterwards (an open window)
    const char* fuoco;         // the box given the focus, on the first tab, by a Salva stopped; nullptr: not checked
};
void PrintTo(const CasoLuogoNonCercato& c, std::ostream* os)
{
    *os << c.name;
}

class OperatorLuogoNonCercato : public OperatorTest, public ::testing::WithParamInterface<CasoLuogoNonCercato> {};

TEST_P(OperatorLuogoNonCercato, TheSalvasCheckLooksThePlaceUp)
{
    const CasoLuogoNonCercato& caso = GetParam();
    const QString masterPrima = riga(QStringLiteral("SELECT LegComNasc, LegProvNasc FROM CorsiOper"));
    Operator w(nullptr);
    w.show();
    QApplication::setActiveWindow(&w);
    auto lunga = std::make_unique<SecondConnection>(gDatabase, SecondConnection::Hold::Exclusive);
    ASSERT_TRUE(lunga->held()) << qPrintable(lunga->error());
    ShortStoreWait breve(DE().CorsiDB);
    boxes->expect(QStringLiteral("Errore in Operator.txtcomleg_LostFocus - "), Msg::Ok);
    w.txtcomleg->setFocus();
    w.txtcomleg->setText(QString::fromUtf8(caso.luogo));
    QTest::keyClick(w.txtcomleg, Qt::Key_Tab);
    ASSERT_EQ(boxes->pending(), 0);
    ASSERT_NE(QApplication::focusWidget(), w.txtcomleg);
    ASSERT_EQ(w.txtProvLeg->text(), "AA");   // ALBA's, as read

    if (!caso.tenuto)
        lunga.reset();
    for (const auto& [testo, risposta] : caso.riquadri) {
        boxes->expect(QString::fromUtf8(testo), risposta);
        if (lunga)
            boxes->whenShown([&lunga] { lunga.reset(); });
    }
    // The Salva from the second tab: a box of the first can take the focus only with its tab in front.
    w.SSTab1->setCurrentIndex(1);
    w.cmdSalva->click();
    EXPECT_EQ(boxes->pending(), 0);
    lunga.reset();
    if (caso.fuoco) {
        EXPECT_EQ(w.SSTab1->currentIndex(), 0);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(caso.fuoco));
    }

    EXPECT_EQ(riga(QStringLiteral("SELECT LegComNasc, LegProvNasc FROM Domande")), caso.memorizzati);
    EXPECT_EQ(riga(QStringLiteral("SELECT LegComNasc, LegProvNasc FROM CorsiOper")),
              caso.salvato ? QString::fromUtf8(caso.memorizzati) : masterPrima);
    EXPECT_EQ(w.result() == QDialog::Accepted, caso.chiusa);
    if (!caso.chiusa) {
        EXPECT_EQ(w.txtcomleg->text(), caso.luogo);
        EXPECT_EQ(w.txtProvLeg->isEnabled(), caso.provinciaAbilitata);
        EXPECT_EQ(w.OperatoreNonModificato(), caso.salvato);
    }
}

constexpr const char* kInUso = "Il database è in uso da un'altra postazione";
// The check's lookup of the place, told as a read (not as the store's "aggiornamento del record").
constexpr const char* kLettura = "Non è stato possibile leggere i dati che servono al controllo prima del salvataggio:";
constexpr const char* kMantenere = "Mantenere la denominazione inserita ?";
constexpr const char* kStatoEstero = "corrisponde ad uno stato estero?";

INSTANTIATE_TEST_SUITE_P(
    Casi, OperatorLuogoNonCercato,
    ::testing::Values(
        CasoLuogoNonCercato{"MunicipalityOnAFreeFile", "BORGO", false, {}, "LegComNasc=BORGO|LegProvNasc=BB", true,
                            false, true, nullptr},
        CasoLuogoNonCercato{"ForeignStateOnAFreeFile", "FRANCIA", false, {}, "LegComNasc=FRANCIA|LegProvNasc=", true,
                            false, false, nullptr},
        CasoLuogoNonCercato{"StillHeldRetry", "BORGO", true, {{kLettura, Msg::Retry}},
                            "LegComNasc=BORGO|LegProvNasc=BB", true, false, true, nullptr},
        CasoLuogoNonCercato{"StillHeldCancel", "BORGO", true, {{kLettura, Msg::Cancel}},
                            "LegComNasc=ALBA|LegProvNasc=AA", false, true, true, nullptr},
        CasoLuogoNonCercato{"InNeitherListNotKept", "ATLANTIDE", false, {{kMantenere, Msg::No}},
                            "LegComNasc=ALBA|LegProvNasc=AA", false, false, true, "txtcomleg"},
        CasoLuogoNonCercato{"InNeitherListKeptAsAState", "ATLANTIDE", false,
                            {{kMantenere, Msg::Yes}, {kStatoEstero, Msg::Yes}}, "LegComNasc=ATLANTIDE|LegProvNasc=",
                            true, false, false, nullptr},
        CasoLuogoNonCercato{"InNeitherListKeptAsAMunicipality", "ATLANTIDE", false,
                            {{kMantenere, Msg::Yes},
                             {kStatoEstero, Msg::No},
                             {"Inserire la provincia di nascita del legale rappresentante", Msg::Ok}},
                            "LegComNasc=ALBA|LegProvNasc=AA", false, false, true, "txtcomleg"}),
    CaseName());

} // namespace

namespace {

// What the window shows after a store behind it. Section 1 is open; the rows that its lists and
// read-only texts are built from change behind it: by a window it opens (the legal seat's Salva
// names its registry component after the operator; the association window, open while another
// workstation renames a component) or by another workstation, seen at the Salva. Then the user
// changes the legal representative and presses Salva; then changes it again and leaves with Esci
// and Sì. Catches the box about stored values that cannot be shown, the list left on its empty
// item and every later Salva refused ("Inserire il componente responsabile della
// corrispondenza"), and a list that goes on showing names that are no longer stored.
struct CasoDietro {
    const char* name;
    const char* prima;                        // stored before the window opens; nullptr: nothing
    std::function<void(Operator&)> dietro;    // the rows changed behind the open window
    const char* casella;                      // the list or text checked (objectName)
    const char* dopoFinestra;                 // what it shows once the window it opened closed; nullptr: none opened
    const char* mostrato;                     // what it shows after the Salva
    const char* voce;                         // an item the list holds then (built again); nullptr: not checked
    const char* memorizzati;                  // the application row after the Esci's Salva
};
void PrintTo(const CasoDietro& c, std::ostream* os)
{
    *os << c.name;
}

QString mostrato(const QWidget* casella)
{
    if (const auto* etichetta = qobject_cast<const QLabel*>(casella))
        return etichetta->text();
    return TestoCasella(casella);
}

class OperatorRigheDietro : public OperatorTest, public ::testing::WithParamInterface<CasoDietro> {};

TEST_P(OperatorRigheDietro, TheWindowShowsWhatIsStoredAndItsSalvaGoesOn)
{
    const CasoDietro& caso = GetParam();
    if (caso.prima) {
        for (const QString& sql : QString::fromUtf8(caso.prima).split(QStringLiteral("; ")))
            esegui(sql);
    }
    Operator w(nullptr);
    w.show();
    QApplication::setActiveWindow(&w);
    auto* casella = w.findChild<QWidget*>(QString::fromLatin1(caso.casella));
    ASSERT_NE(casella, nullptr);
    caso.dietro(w);
    ASSERT_EQ(boxes->pending(), 0);
    if (caso.dopoFinestra) {
        EXPECT_EQ(mostrato(casella), QString::fromUtf8(caso.dopoFinestra));
        EXPECT_TRUE(w.OperatoreNonModificato());
    }

    w.txtLegNome->setText(QStringLiteral("VERDI LUCA"));
    w.cmdSalva->click();
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(mostrato(casella), QString::fromUtf8(caso.mostrato));
    if (caso.voce) {
        auto* lista = qobject_cast<QComboBox*>(casella);
        ASSERT_NE(lista, nullptr);
        EXPECT_GE(lista->findText(QString::fromUtf8(caso.voce)), 0);
    }
    EXPECT_EQ(riga(QStringLiteral("SELECT LegNome FROM Domande")), "LegNome=VERDI LUCA");
    EXPECT_TRUE(w.OperatoreNonModificato());

    w.txtLegNome->setText(QStringLiteral("NERI ADA"));
    boxes->expect(QStringLiteral("Salvare le modifiche ?"), Msg::Yes, QStringLiteral("Sezione 1 - Operatore"));
    w.cmdEsci->click();
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(riga(QStringLiteral("SELECT LegNome, DenominazioneOp, TipoOper, CodFisc, Corrispondenza, AttEcono, "
                                  "DomProv FROM Domande WHERE NumDoma = 5")),
              QString::fromUtf8(caso.memorizzati));
    EXPECT_EQ(riga(QStringLiteral("SELECT LegNome FROM CorsiOper")), "LegNome=NERI ADA");
}

// Another workstation's statements, stored now.
std::function<void(Operator&)> altrove(QStringList istruzioni)
{
    return [istruzioni](Operator&) {
        QList<std::pair<QString, QVariantList>> righe;
        for (const QString& sql : istruzioni)
            righe.append({sql, {}});
        AmbienteSezione1::memorizzaAltrove(righe);
    };
}

const char* const kMemorizzati = "LegNome=NERI ADA|DenominazioneOp=OPERATORE UNO|TipoOper=01|CodFisc=CF00012|"
                                 "Corrispondenza=1|AttEcono=10|DomProv=";

INSTANTIATE_TEST_SUITE_P(
    Casi, OperatorRigheDietro,
    ::testing::Values(
        CasoDietro{"LegalSeatSalva", nullptr,
                   [](Operator& w) {
                       ModalScript modals;
                       modals.expect(QStringLiteral("FrmSedeLeg"), [](QDialog& d) {
                           d.findChild<QLineEdit*>(QStringLiteral("txtTel"))->setText(QStringLiteral("0699999"));
                           d.findChild<QPushButton*>(QStringLiteral("cmdSalva"))->click();
                           d.findChild<QPushButton*>(QStringLiteral("cmdEsci"))->click();
                           return d.result();
                       });
                       w.cmdSedeLeg->click();
                   },
                   "cmbCorrispondenza", "    1 - OPERATORE UNO - SL - VIA ROMA 1",
                   "    1 - OPERATORE UNO - SL - VIA ROMA 1", nullptr, kMemorizzati},
        CasoDietro{"ComponentRenamedWhileTheAssociationIsOpen",
                   "UPDATE Domande SET ATIATS = 'S'; INSERT INTO CorsiOperAtt VALUES (5, 'A', 12, 1, 1); "
                   "INSERT INTO CorsiOperAtt VALUES (5, 'B', 30, 0, 1)",
                   [](Operator& w) {
                       ModalScript modals;
                       modals.expect(QStringLiteral("frmComposizioneATS"), [](QDialog& d) {
                           AmbienteSezione1::memorizzaAltrove({{QStringLiteral(
                               "UPDATE CorsiCompo SET Denominazione = 'SEDE CENTRALE' WHERE Componente = 1"), {}}});
                           d.findChild<QPushButton*>(QStringLiteral("cmdEsci"))->click();
                           return d.result();
                       });
                       w.CmdATS->click();
                   },
                   "cmbCorrispondenza", "    1 - SEDE CENTRALE - SL - VIA ROMA 1",
                   "    1 - SEDE CENTRALE - SL - VIA ROMA 1", nullptr, kMemorizzati},
        CasoDietro{"ComponentRenamedElsewhere", nullptr,
                   altrove({"UPDATE CorsiCompo SET Denominazione = 'SEDE CENTRALE', Indirizzo = 'VIA NUOVA 2' "
                            "WHERE Componente = 1"}),
                   "cmbCorrispondenza", nullptr, "    1 - SEDE CENTRALE - SL - VIA NUOVA 2", nullptr, kMemorizzati},
        CasoDietro{"ComponentAddedElsewhere", nullptr,
                   altrove({"INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, TipoCompo, Denominazione, "
                            "Indirizzo) VALUES ('A', 12, 3, 'UL', 'SEDE TRE', 'VIA TRE')"}),
                   "cmbCorrispondenza", nullptr, "    1 - OPERATORE UNO SEDE LEGALE - SL - VIA ROMA 1",
                   "    3 - SEDE TRE - UL - VIA TRE", kMemorizzati},
        CasoDietro{"CorrespondentChosenElsewhere", nullptr,
                   altrove({"UPDATE Domande SET Corrispondenza = 2 WHERE NumDoma = 5"}), "cmbCorrispondenza", nullptr,
                   "    2 - SEDE DUE - UL - VIA DUE", nullptr,
                   "LegNome=NERI ADA|DenominazioneOp=OPERATORE UNO|TipoOper=01|CodFisc=CF00012|Corrispondenza=2|"
                   "AttEcono=10|DomProv="},
        CasoDietro{"OperatorTypeRenamedElsewhere", nullptr,
                   altrove({"UPDATE TipoOper SET Descrizione = 'ENTE PUBBLICO LOCALE' WHERE GrupOpe = 'A' AND "
                            "TipoOper = '01'"}),
                   "cmbTOper", nullptr, "01 - ENTE PUBBLICO LOCALE", nullptr, kMemorizzati},
        CasoDietro{"ActivityRenamedElsewhere", nullptr,
                   altrove({"UPDATE DB_T_ATECO_2007 SET COD_GRUPPO = '01.10', DESCR_GRUPPO = 'COLTIVAZIONI AGRICOLE' "
                            "WHERE ID_ATECO = 10"}),
                   "cmbAEco", nullptr, "01.10  COLTIVAZIONI AGRICOLE", nullptr, kMemorizzati},
        CasoDietro{"ProvincesChangedElsewhere",
                   "UPDATE Domande SET DomPrece = '12', GGPrece = '01', MMPrece = '02', AAAAPrece = '2020', "
                   "DomProv = 'PROVINCIA DUE', Direttiva = 'D', AnnoDirettiva = '2019' WHERE NumDoma = 5",
                   altrove({"UPDATE Province SET DesProv = 'PROVINCIA PRIMA' WHERE Prov = '001'",
                            "INSERT INTO Province (Prov, SigProv, DesProv, REGIONE) VALUES ('003', 'CC', "
                            "'PROVINCIA TRE', '01')"}),
                   "cmbDomProv", nullptr, "PROVINCIA DUE", "PROVINCIA TRE",
                   "LegNome=NERI ADA|DenominazioneOp=OPERATORE UNO|TipoOper=01|CodFisc=CF00012|Corrispondenza=1|"
                   "AttEcono=10|DomProv=PROVINCIA DUE"},
        CasoDietro{"NameChangedElsewhere", nullptr,
                   altrove({"UPDATE Domande SET DenominazioneOp = 'OPERATORE UNO SRL' WHERE NumDoma = 5"}),
                   "txtDenomi", nullptr, "OPERATORE UNO SRL", nullptr,
                   "LegNome=NERI ADA|DenominazioneOp=OPERATORE UNO SRL|TipoOper=01|CodFisc=CF00012|"
                   "Corrispondenza=1|AttEcono=10|DomProv="},
        CasoDietro{"TaxCodeChangedElsewhere", nullptr,
                   altrove({"UPDATE Domande SET CodFisc = 'CF99999' WHERE NumDoma = 5"}), "lblCodFisc", nullptr,
                   "CF99999", nullptr,
                   "LegNome=NERI ADA|DenominazioneOp=OPERATORE UNO|TipoOper=01|CodFisc=CF99999|Corrispondenza=1|"
                   "AttEcono=10|DomProv="}),
    CaseName());

} // namespace

namespace {

// A row that a list shows is deleted at another workstation while a window that section 1 opened
// is open (the association's); the lists are built again when it closes. Catches a list that
// goes on offering an item no table holds, a value gone without a word, and a box whose promise
// the Salva then breaks: the operator type is kept as stored; the correspondent the user chose is
// lost, and the list shows the stored one again.
struct CasoVoceSparita {
    const char* name;
    std::function<void(Operator&)> scelta;   // what the user chose before opening the window
    const char* cancellata;                  // the other workstation's deletion
    const char* lista;                       // the list that loses its item (objectName)
    const char* rigaAvviso;                  // the box's line about it
    int indice;                              // the list's item afterwards (0: the empty one)
    const char* rifiuto;                     // the Salva's refusal; nullptr: it stores
    const char* domanda;                     // the application row afterwards
};
void PrintTo(const CasoVoceSparita& c, std::ostream* os)
{
    *os << c.name;
}

class OperatorVoceSparita : public OperatorTest, public ::testing::WithParamInterface<CasoVoceSparita> {};

TEST_P(OperatorVoceSparita, TheListLosesTheItemAndSaysSo)
{
    const CasoVoceSparita& caso = GetParam();
    esegui(QStringLiteral("UPDATE Domande SET ATIATS = 'S'"));
    esegui(QStringLiteral("INSERT INTO CorsiOperAtt VALUES (5, 'A', 12, 1, 1)"));
    esegui(QStringLiteral("INSERT INTO CorsiOperAtt VALUES (5, 'B', 30, 0, 1)"));
    Operator w(nullptr);
    if (caso.scelta)
        caso.scelta(w);
    {
        ModalScript modals;
        modals.expect(QStringLiteral("frmComposizioneATS"), [&caso](QDialog& d) {
            AmbienteSezione1::memorizzaAltrove({{QString::fromUtf8(caso.cancellata), {}}});
            d.findChild<QPushButton*>(QStringLiteral("cmdEsci"))->click();
            return d.result();
        });
        boxes->expect(QString::fromUtf8(caso.rigaAvviso), Msg::Ok, QStringLiteral("Sezione 1 - Operatore"));
        w.CmdATS->click();
    }
    EXPECT_EQ(boxes->pending(), 0);
    auto* lista = w.findChild<QComboBox*>(QString::fromLatin1(caso.lista));
    EXPECT_EQ(lista->currentIndex(), caso.indice);
    EXPECT_EQ(lista->count(), 2);   // the empty item and the one left

    w.txtLegNome->setText(QStringLiteral("BIANCHI ANNA"));
    if (caso.rifiuto)
        boxes->expect(QString::fromUtf8(caso.rifiuto), Msg::Ok);
    w.cmdSalva->click();
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(riga(QStringLiteral("SELECT TipoOper, Corrispondenza, LegNome FROM Domande")), caso.domanda);
}

INSTANTIATE_TEST_SUITE_P(
    Casi, OperatorVoceSparita,
    ::testing::Values(
        CasoVoceSparita{"TheStoredOperatorTypeIsKept", {},
                        "DELETE FROM TipoOper WHERE GrupOpe = 'A' AND TipoOper = '01'", "cmbTOper",
                        "Tipo Operatore: salvando, il valore memorizzato sarà mantenuto.", 0, nullptr,
                        "TipoOper=01|Corrispondenza=1|LegNome=BIANCHI ANNA"},
        CasoVoceSparita{"TheChosenComponentIsLostForTheStoredOne",
                        [](Operator& w) { w.cmbCorrispondenza->setCurrentIndex(2); },
                        "DELETE FROM CorsiCompo WHERE Componente = 2", "cmbCorrispondenza",
                        "Componente responsabile della corrispondenza: \"2 - SEDE DUE - UL - VIA DUE\"; l'elenco "
                        "mostra di nuovo il dato memorizzato.",
                        1, nullptr, "TipoOper=01|Corrispondenza=1|LegNome=BIANCHI ANNA"}),
    CaseName());

} // namespace

namespace {

// The legal representative's birthplace is typed and its box left; the place is found among the
// municipalities, and another workstation takes the file for a moment just as the place's
// province is read. Catches the place counted as settled without its province (the province box
// emptied and locked, a box of the province lookup's own, every later Salva asking for a province
// the user cannot type), and a place that the next leaving of the box, or the Salva's check (in
// its Retry/Cancel box where the province cannot be read again), does not look up.
struct CasoProvinciaNonLetta {
    const char* name;
    std::function<void(Operator&)> poi;                  // what the user does next
    bool tenuta;                                         // the province's read held again meanwhile
    std::vector<std::pair<const char*, int>> riquadri;   // its boxes: text, answer (the first frees the file)
    const char* memorizzati;   // the birthplace and province in the application row afterwards
    bool chiusa;               // the window closed (Cancel)
};
void PrintTo(const CasoProvinciaNonLetta& c, std::ostream* os)
{
    *os << c.name;
}

class OperatorProvinciaNonLetta : public OperatorTest, public ::testing::WithParamInterface<CasoProvinciaNonLetta> {};

TEST_P(OperatorProvinciaNonLetta, ThePlaceIsSettledOnlyWithItsProvince)
{
    const CasoProvinciaNonLetta& caso = GetParam();
    Operator w(nullptr);
    w.show();
    QApplication::setActiveWindow(&w);
    ShortStoreWait breve(DE().CorsiDB);
    {
        HoldAtStatement provincia(DE().CorsiDB, gDatabase, HoldAtStatement::When::Next, QStringLiteral("Province"));
        boxes->expect(QStringLiteral("Errore in Operator.txtcomleg_LostFocus - "), Msg::Ok).whenShown([&provincia] {
            provincia.release();
        });
        w.txtcomleg->setFocus();
        w.txtcomleg->setText(QStringLiteral("BORGO"));
        QTest::keyClick(w.txtcomleg, Qt::Key_Tab);
        ASSERT_TRUE(provincia.taken()) << qPrintable(provincia.error());
    }
    ASSERT_EQ(boxes->pending(), 0);
    EXPECT_EQ(w.txtProvLeg->text(), "AA");   // ALBA's, as read
    EXPECT_TRUE(w.txtProvLeg->isEnabled());
    EXPECT_TRUE(w.luogoDaVerificare());

    std::unique_ptr<HoldAtStatement> ancora;
    if (caso.tenuta)
        ancora = std::make_unique<HoldAtStatement>(DE().CorsiDB, gDatabase, HoldAtStatement::When::Next,
                                                   QStringLiteral("Province"));
    for (const auto& [testo, risposta] : caso.riquadri) {
        boxes->expect(QString::fromUtf8(testo), risposta);
        if (ancora)
            boxes->whenShown([&ancora] { ancora->release(); });
    }
    caso.poi(w);
    EXPECT_EQ(boxes->pending(), 0);
    if (ancora) {
        EXPECT_TRUE(ancora->taken()) << qPrintable(ancora->error());
    }
    EXPECT_EQ(riga(QStringLiteral("SELECT LegComNasc, LegProvNasc FROM Domande")), caso.memorizzati);
    EXPECT_EQ(w.result() == QDialog::Accepted, caso.chiusa);
    if (!caso.chiusa) {
        EXPECT_EQ(w.txtcomleg->text(), "BORGO");
        EXPECT_EQ(w.txtProvLeg->text(), "BB");
        EXPECT_FALSE(w.luogoDaVerificare());
    }
}

void salva(Operator& w)
{
    w.cmdSalva->click();
}

INSTANTIATE_TEST_SUITE_P(
    Casi, OperatorProvinciaNonLetta,
    ::testing::Values(
        CasoProvinciaNonLetta{"TheBoxLeftAgain",
                              [](Operator& w) {
                                  w.txtcomleg->setFocus();
                                  QTest::keyClick(w.txtcomleg, Qt::Key_Tab);
                                  salva(w);
                              },
                              false, {}, "LegComNasc=BORGO|LegProvNasc=BB", false},
        CasoProvinciaNonLetta{"Salva", salva, false, {}, "LegComNasc=BORGO|LegProvNasc=BB", false},
        CasoProvinciaNonLetta{"SalvaHeldAgainRetry", salva, true, {{kLettura, Msg::Retry}},
                              "LegComNasc=BORGO|LegProvNasc=BB", false},
        CasoProvinciaNonLetta{"SalvaHeldAgainCancel", salva, true, {{kLettura, Msg::Cancel}},
                              "LegComNasc=ALBA|LegProvNasc=AA", true}),
    CaseName());

} // namespace

namespace {

// Under DEBUG, a read of the rows to show that fails shows the error's bare description and is
// tried again, three times at most; then its error goes on. Another workstation holds the file
// until the box given. Catches a read given up at once, one tried again without end, and a window
// that, tried again, shows anything but the rows as stored.
struct CasoDebug {
    const char* name;
    int liberaAl;     // the box at which the file is let go; 0: never
    int riquadri;     // the boxes of the bare description
    bool mostrata;    // the rows shown; false: the error went on
};
void PrintTo(const CasoDebug& c, std::ostream* os)
{
    *os << c.name;
}

class OperatorDebug : public OperatorTest, public ::testing::WithParamInterface<CasoDebug> {
protected:
    void TearDown() override
    {
        Switch::ripristina();
        OperatorTest::TearDown();
    }
};

TEST_P(OperatorDebug, AFailedReadIsShownAndTriedAgain)
{
    const CasoDebug& caso = GetParam();
    Operator w(nullptr);
    esegui(QStringLiteral("UPDATE Domande SET LegNome = 'BIANCHI ADA' WHERE NumDoma = 5"));
    Switch::impostaTestoArgomenti(QStringLiteral("DEBUG"));
    auto lunga = std::make_unique<SecondConnection>(gDatabase, SecondConnection::Hold::Exclusive);
    ASSERT_TRUE(lunga->held()) << qPrintable(lunga->error());
    ShortStoreWait breve(DE().CorsiDB);
    for (int i = 1; i <= caso.riquadri; ++i) {
        boxes->expect(QString::fromUtf8(kInUso), Msg::Ok, platform::MessageBox::programTitle(), Msg::OkOnly);
        if (i == caso.liberaAl)
            boxes->whenShown([&lunga] { lunga.reset(); });
    }
    if (caso.mostrata)
        EXPECT_TRUE(w.MostraOperatore());
    else
        EXPECT_THROW(w.MostraOperatore(), Errore);
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(w.txtLegNome->text(), caso.mostrata ? "BIANCHI ADA" : "ROSSI MARIO");
}

INSTANTIATE_TEST_SUITE_P(Casi, OperatorDebug,
                         ::testing::Values(CasoDebug{"LetGoAtTheFirstBox", 1, 1, true},
                                           CasoDebug{"LetGoAtTheThirdBox", 3, 3, true},
                                           CasoDebug{"NeverLetGo", 0, 3, false}),
                         CaseName());

} // namespace

namespace {

// The user chooses an item of a list; another workstation deletes it from its table; section 1
// builds its lists again, as after a window it opened. Catches a list that went to its empty item
// although the stored value was in it, under a box about stored data that cannot be shown, while
// it was the user's choice that was lost, and a box that named the list but not the item the user
// chose and can no longer find: the list shows the stored value again where it can, and the box
// names the item lost in its list and, where the stored value is gone too, what the Salva does
// with it.
struct CasoSceltaPersa {
    const char* name;
    const char* lista;         // objectName
    QVariant scelta;           // the item's code that the user chooses
    QStringList altrove;       // what the other workstation deletes
    const char* mostrato;      // the list's text afterwards
    const char* riga;          // the box's line
    bool mantenuto;            // the stored value kept by the Salva (its list on the empty item)
};
void PrintTo(const CasoSceltaPersa& c, std::ostream* os)
{
    *os << c.name;
}

class OperatorSceltaPersa : public OperatorTest, public ::testing::WithParamInterface<CasoSceltaPersa> {};

TEST_P(OperatorSceltaPersa, TheBoxSaysTheChoiceWasLost)
{
    const CasoSceltaPersa& caso = GetParam();
    Operator w(nullptr);
    auto* lista = w.findChild<QComboBox*>(QString::fromLatin1(caso.lista));
    ASSERT_NE(lista, nullptr);
    const QString memorizzato = lista->currentText();
    const int indice = lista->findData(caso.scelta);
    ASSERT_GT(indice, 0);
    lista->setCurrentIndex(indice);
    ASSERT_FALSE(w.OperatoreNonModificato());
    ASSERT_TRUE(otherWorkstation(gDatabase, caso.altrove));

    boxes->expect(QString(), Msg::Ok, QStringLiteral("Sezione 1 - Operatore"), Msg::Exclamation);
    w.CaricaComboOperatore();
    ASSERT_EQ(boxes->shown().size(), 1);
    EXPECT_EQ(boxes->shown().constFirst().text,
              QStringLiteral("Le seguenti voci scelte non sono più presenti nell'elenco e la scelta fatta è andata "
                             "persa:\r\n")
                  + QString::fromUtf8(caso.riga));
    EXPECT_EQ(lista->currentText(), caso.mantenuto ? QString() : memorizzato);
    EXPECT_EQ(w.valoriNonMostrati().contains(lista->objectName()), caso.mantenuto);
    // The choice is gone: where the list shows the stored value again, the window holds what it
    // showed.
    if (!caso.mantenuto) {
        EXPECT_TRUE(w.OperatoreNonModificato());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casi, OperatorSceltaPersa,
    ::testing::Values(
        CasoSceltaPersa{"AType", "cmbTOper", QVariant(QStringLiteral("02")),
                        {QStringLiteral("DELETE FROM TipoOper WHERE GrupOpe = 'A' AND TipoOper = '02'")},
                        "01 - ENTE PUBBLICO",
                        "Tipo Operatore: \"02 - PRIVATO\"; l'elenco mostra di nuovo il dato memorizzato.", false},
        CasoSceltaPersa{"AnActivity", "cmbAEco", QVariant(qlonglong(20)),
                        {QStringLiteral("DELETE FROM DB_T_ATECO_2007 WHERE ID_ATECO = 20")}, "01.1  COLTIVAZIONI",
                        "Attività Economica (ISTAT): \"02.2  SILVICOLTURA\"; l'elenco mostra di nuovo il dato "
                        "memorizzato.",
                        false},
        // The application stores no province: the list shows its empty item again.
        CasoSceltaPersa{"AProvince", "cmbDomProv", QVariant(QStringLiteral("PROVINCIA DUE")),
                        {QStringLiteral("DELETE FROM Province WHERE Prov = '002'")}, "",
                        "Presentata alla Regione Alboria / alla Provincia di: \"PROVINCIA DUE\"; l'elenco mostra di "
                        "nuovo il dato memorizzato.",
                        false},
        CasoSceltaPersa{"ATypeWithTheStoredOne", "cmbTOper", QVariant(QStringLiteral("02")),
                        {QStringLiteral("DELETE FROM TipoOper WHERE GrupOpe = 'A'")}, "",
                        "Tipo Operatore: \"02 - PRIVATO\"; anche il dato memorizzato non corrisponde a nessuna voce "
                        "dell'elenco; salvando, il valore memorizzato sarà mantenuto.",
                        true},
        CasoSceltaPersa{"ACorrespondentWithTheStoredOne", "cmbCorrispondenza", QVariant(qlonglong(2)),
                        {QStringLiteral("DELETE FROM CorsiCompo WHERE GrupOpe = 'A' AND Operatore = 12")}, "",
                        "Componente responsabile della corrispondenza: \"2 - SEDE DUE - UL - VIA DUE\"; anche il dato "
                        "memorizzato non corrisponde a nessuna voce dell'elenco; per salvare occorre sceglierne uno "
                        "dall'elenco.",
                        true}),
    CaseName());

// The operator's master row (CorsiOper), from which its next application starts, is put back by
// section 1's Salva ("Reinserire il record?" "Sì"), or stored where the Salva keeps values that
// its lists cannot show. Catches a master put back without the VAT number that no box shows (Null
// where the window found no master, its own old number where it read one) beside an application
// row that holds the operator's, and a type and an activity kept in the application but not in
// the master: the master holds the application row's whole block.
struct CasoBloccoMaster {
    const char* name;
    QStringList prima;     // stored before the window opens
    bool nonMostrati;      // the window opens with the box of stored values it cannot show
    bool tolto;            // the other workstation deletes the master row once the window is open
    bool chiesto;          // the Salva asks whether to put it back ("Sì")
    const char* master;    // the master afterwards: its VAT number, type and activity
};
void PrintTo(const CasoBloccoMaster& c, std::ostream* os)
{
    *os << c.name;
}

class OperatorBloccoMaster : public OperatorTest, public ::testing::WithParamInterface<CasoBloccoMaster> {};

TEST_P(OperatorBloccoMaster, TheMasterHoldsTheApplicationsBlock)
{
    const CasoBloccoMaster& caso = GetParam();
    for (const QString& sql : caso.prima)
        esegui(sql);
    if (caso.nonMostrati)
        boxes->expect(QStringLiteral("non possono essere mostrati"), Msg::Ok);
    Operator w(nullptr);
    EXPECT_EQ(boxes->pending(), 0);
    w.txtLegNome->setText(QStringLiteral("NERI ADA"));
    if (caso.tolto)
        altraPostazione(QStringLiteral("DELETE FROM CorsiOper"));
    if (caso.chiesto) {
        boxes->expect(QStringLiteral("Reinserire il record?"), Msg::Yes, QStringLiteral("Accesso concorrente"));
        boxes->expect(QStringLiteral("Operatore reinserito."), Msg::Ok);
    }
    EXPECT_TRUE(w.VerificaSalvaOperatore());
    EXPECT_EQ(boxes->pending(), 0);
    const QString blocco = QStringLiteral(
        "TipoOper, CodFisc, LegNome, LegComNasc, LegProvNasc, LegGGNasc, LegMMNasc, LegAAAANasc, ProvCCIAA, CodCCIAA, "
        "AnnoCCIAA, AttEcono, PartitaIVA, Corrispondenza, ContABI, ContDesBanca, ContCAB, ContAge, ContIndirAge, "
        "ContNumCC, ContIntCC, ContCIN");
    EXPECT_EQ(riga(QStringLiteral("SELECT Denominazione, ") + blocco + QStringLiteral(" FROM CorsiOper")),
              riga(QStringLiteral("SELECT DenominazioneOp AS Denominazione, ") + blocco
                   + QStringLiteral(" FROM Domande WHERE NumDoma = 5")));
    EXPECT_EQ(riga(QStringLiteral("SELECT PartitaIVA, TipoOper, AttEcono, LegNome FROM CorsiOper")), caso.master);
}

INSTANTIATE_TEST_SUITE_P(
    Casi, OperatorBloccoMaster,
    ::testing::Values(
        CasoBloccoMaster{"PutBackOverItsOwnVatNumber",
                         {QStringLiteral("UPDATE CorsiOper SET PartitaIVA = '99999999999'")}, false, true, true,
                         "PartitaIVA=12345678901|TipoOper=01|AttEcono=10|LegNome=NERI ADA"},
        CasoBloccoMaster{"PutBackWhereTheWindowFoundNone", {QStringLiteral("DELETE FROM CorsiOper")}, false, false, true,
                         "PartitaIVA=12345678901|TipoOper=01|AttEcono=10|LegNome=NERI ADA"},
        CasoBloccoMaster{"PutBackWithAKeptTypeAndActivity",
                         {QStringLiteral("UPDATE Domande SET TipoOper = '09', AttEcono = 99999 WHERE NumDoma = 5")},
                         true, true, true, "PartitaIVA=12345678901|TipoOper=09|AttEcono=99999|LegNome=NERI ADA"},
        CasoBloccoMaster{"StoredWithAKeptTypeAndActivity",
                         {QStringLiteral("UPDATE Domande SET TipoOper = '09', AttEcono = 99999 WHERE NumDoma = 5"),
                          QStringLiteral("UPDATE CorsiOper SET TipoOper = '03', AttEcono = 2")},
                         true, false, false, "PartitaIVA=12345678901|TipoOper=09|AttEcono=99999|LegNome=NERI ADA"}),
    CaseName());

} // namespace
