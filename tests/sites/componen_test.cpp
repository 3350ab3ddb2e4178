// The site editor of section 2: navigation, the store into the application and the registry, its
// checks, the concurrency boxes and the read-only mode.

#include "AmbienteSedi.h"

#include "core/Servizi.h"
#include "main/MainAzioni.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/RowUpdate.h"
#include "sites/Componen.h"
#include "sites/FrmEleSedi.h"

#include "support/HoldAtStatement.h"
#include "support/KeyboardUser.h"
#include "support/ModalScript.h"
#include "support/OtherWorkstation.h"
#include "support/ReadRefusedAfterCommit.h"
#include "support/SecondConnection.h"
#include "support/WindowBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Msg = platform::Msg;

namespace {

// The box of a read of the sites that failed, and what it says of the legal seat stored before it.
constexpr const char* kLetturaSedi = "Non è stato possibile leggere le sedi della domanda.";
constexpr const char* kSedeSalvata = "Annulla per chiudere la finestra: la sede 1 è già stata salvata e resta salvata.";

class ComponenTest : public AmbienteSedi {
protected:
    // "FPNLV" with a letter for each of first, previous, next, last and jump that is enabled.
    static QString pulsanti(const Componen& w)
    {
        QString s;
        const std::pair<QPushButton*, char> tasti[] = {
            {w.cmdFirst, 'F'}, {w.cmdPrevious, 'P'}, {w.cmdNext, 'N'}, {w.cmdLast, 'L'}, {w.cmdVai, 'V'}};
        for (const auto& [b, c] : tasti)
            s += b->isEnabled() ? QLatin1Char(c) : QLatin1Char('-');
        return s;
    }

    // The site list's action: confirm the line of a site, or cancel when codice is empty.
    static ModalScript::Action scegli(const QString& codice, std::function<void()> prima = {})
    {
        return [codice, prima](QDialog& d) {
            auto& lista = static_cast<FrmEleSedi&>(d);
            if (prima)
                prima();
            if (codice.isEmpty()) {
                lista.cmdEsci2->click();
                return d.result();
            }
            for (int i = 0; i < lista.lstSedi->count(); ++i) {
                if (lista.lstSedi->item(i)->text().left(6).trimmed() == codice)
                    lista.lstSedi->setCurrentRow(i);
            }
            lista.cmdSele2->click();
            return d.result();
        };
    }

    QString sedeApp(int sede, const char* colonne = "TipoCompo, Cap, Tel, Fax, Email, Riferimento, "
                                                     "DataAccreditamento, MA_nCert, MFO_Data")
    {
        return riga(QStringLiteral("SELECT %1 FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = ?")
                        .arg(QString::fromLatin1(colonne)),
                    {sede});
    }
};

struct CasoNavigazione {
    const char* caso;
    std::function<void()> prima;   // before the window opens
    std::function<void(Componen&, ModalScript&)> passi;
    const char* sede;      // the site shown afterwards
    const char* stato;     // enabled navigation buttons
};

// Catches first/last states taken from something else than the rows the window moves over: after
// a jump the occasional site is out of reach and the last own site is the last row; a jump to a
// site that is not among the rows moves nothing; one site is alone in both modes.
TEST_F(ComponenTest, NavigationStates)
{
    const QList<CasoNavigazione> casi = {
        {"apertura", {}, {}, "1", "--NLV"},
        {"successiva", {}, [](Componen& w, ModalScript&) { w.cmdNext_Click(); }, "2", "FPNLV"},
        {"ultima", {}, [](Componen& w, ModalScript&) { w.cmdLast_Click(); }, "1001", "FP--V"},
        {"precedente dall'ultima", {},
         [](Componen& w, ModalScript&) {
             w.cmdLast_Click();
             w.cmdPrevious_Click();
         },
         "3", "FPNLV"},
        {"prima dall'ultima", {},
         [](Componen& w, ModalScript&) {
             w.cmdLast_Click();
             w.cmdFirst_Click();
         },
         "1", "--NLV"},
        {"successiva oltre l'ultima resta", {},
         [](Componen& w, ModalScript&) {
             w.cmdLast_Click();
             w.cmdNext_Click();
         },
         "1001", "FP--V"},
        {"salto all'ultima propria", {},
         [](Componen& w, ModalScript& m) {
             m.expect("FrmEleSedi", scegli("3"));
             w.cmdVai_Click();
         },
         "3", "FP--V"},
        {"salto e ultima: la sede occasionale resta fuori", {},
         [](Componen& w, ModalScript& m) {
             m.expect("FrmEleSedi", scegli("2"));
             w.cmdVai_Click();
             w.cmdLast_Click();
         },
         "3", "FP--V"},
        {"salto alla prima", {},
         [](Componen& w, ModalScript& m) {
             w.cmdLast_Click();
             m.expect("FrmEleSedi", scegli("1"));
             w.cmdVai_Click();
         },
         "1", "--NLV"},
        {"salto annullato", {},
         [](Componen& w, ModalScript& m) {
             w.cmdNext_Click();
             m.expect("FrmEleSedi", scegli(""));
             w.cmdVai_Click();
             w.cmdLast_Click();
         },
         "1001", "FP--V"},
        {"salto a una sede sparita", {},
         [](Componen& w, ModalScript& m) {
             w.cmdNext_Click();
             m.expect("FrmEleSedi",
                      scegli("3", [] { esegui("DELETE FROM CorsiSediInteressate WHERE SedeInteressata = 3"); }));
             w.cmdVai_Click();
             EXPECT_EQ(w.lblComponente->text(), "2");
             w.cmdNext_Click();
         },
         "1001", "FP--V"},
        {"una sola sede",
         [] { esegui("DELETE FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata <> 1"); },
         {}, "1", "-----"},
        {"una sola sede in sola lettura",
         [this] {
             esegui("DELETE FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata <> 1");
             gDomandaStampata = true;
             boxes->expect(QStringLiteral("Domanda già inviata alla Regione"), Msg::Ok,
                             QStringLiteral("Anagrafica Componenti"));
         },
         {}, "1", "-----"},
    };
    for (const CasoNavigazione& c : casi) {
        SCOPED_TRACE(c.caso);
        TearDown();
        SetUp();
        if (c.prima)
            c.prima();
        ModalScript modali;
        Componen w(nullptr);
        if (c.passi)
            c.passi(w, modali);
        EXPECT_EQ(w.lblComponente->text(), QString::fromUtf8(c.sede));
        EXPECT_EQ(pulsanti(w), QString::fromUtf8(c.stato));
        EXPECT_EQ(gSedeInteressata, QString::fromUtf8(c.sede));
    }
}

// Catches a store that misses a column in the application's row or the component's row, leaves
// the accreditation data an own site must lose, or touches another application. A contact that
// held nothing and is left empty, and an accreditation column that held nothing, are stored in
// both rows as the empty text the window shows.
TEST_F(ComponenTest, StoringAnOwnSite)
{
    Componen w(nullptr);
    w.cmdNext_Click();   // stores the legal seat on the way, without checks
    ASSERT_EQ(w.lblComponente->text(), "2");
    EXPECT_EQ(w.txtCap->text(), "67100");   // the municipality's while the site has none
    w.txtTel->setText(QStringLiteral("0699999"));
    w.txtFax->setText(QString());
    w.txtPostaElettronica->setText(QStringLiteral("sede2@esempio.it"));
    w.txtRiferimento->setText(QStringLiteral("NERI"));
    w.txtCap->setText(QStringLiteral("00199"));
    w.cmdSalva_Click();
    EXPECT_EQ(sedeApp(2, "GrupOpe, Operatore, SedeInteressata, TipoCompo, Denominazione, Cap, Tel, Fax, Email, "
                         "Riferimento, DataAccreditamento, MA_nCert, MA_Data, MFO_Data"),
              "GrupOpe=A|Operatore=12|SedeInteressata=2|TipoCompo=UL|Denominazione=SEDE DUE|Cap=00199|Tel=0699999|"
              "Fax=|Email=sede2@esempio.it|Riferimento=NERI|DataAccreditamento=|MA_nCert=|MA_Data=|MFO_Data=");
    EXPECT_EQ(riga("SELECT TipoCompo, Denominazione, Cap, Tel, Fax, Email, Riferimento, DataAccreditamento, "
                   "MA_nCert, MFO_Data FROM CorsiCompo WHERE GrupOpe = 'A' AND Operatore = 12 AND Componente = 2"),
              "TipoCompo=UL|Denominazione=SEDE DUE|Cap=00199|Tel=0699999|Fax=|Email=sede2@esempio.it|"
              "Riferimento=NERI|DataAccreditamento=|MA_nCert=|MFO_Data=");
    EXPECT_EQ(sedeApp(1, "Tel, DataAccreditamento, MA_nCert"), "Tel=0611111|DataAccreditamento=|MA_nCert=");
    EXPECT_EQ(valore("SELECT DataAccreditamento FROM CorsiCompo WHERE Componente = 3").toString(), "03/03/2003");
    EXPECT_EQ(riga("SELECT Denominazione, Tel FROM CorsiSediInteressate WHERE NumDoma = 6"),
              "Denominazione=SEDE DI UN'ALTRA DOMANDA|Tel=<null>");
    EXPECT_TRUE(w.SedeNonModificata());
}

// Catches a store that tests only the flag read when the application was chosen: the site and its
// registry row written into an application that another workstation printed meanwhile, without a
// word, and the editor left open for more changes.
TEST_F(ComponenTest, ApplicationPrintedElsewhereIsNotWritten)
{
    Componen w(nullptr);
    w.txtTel->setText(QStringLiteral("0699999"));
    ASSERT_TRUE(otherWorkstation(gDatabase, {"UPDATE Domande SET DomandaStampata = 1 WHERE NumDoma = 5"}));
    const QString prima = contenuto();
    boxes->expect(QString::fromUtf8(kPrintedElsewhere),
                  Msg::Ok, QStringLiteral("Accesso concorrente"), Msg::Exclamation);
    w.cmdSalva_Click();
    EXPECT_EQ(contenuto().toStdString(), prima.toStdString());
    EXPECT_TRUE(gDomandaStampata);
    EXPECT_TRUE(w.solaLettura());
    EXPECT_EQ(w.txtTel->text(), "0611111");
    EXPECT_FALSE(w.txtTel->isEnabled());
    EXPECT_FALSE(w.cmdSalva->isEnabled());
}

// Catches an occasional site stored like a component (accreditation emptied, C.A.P. or component
// row written) or its e-mail and contact written into every component's use of the site.
TEST_F(ComponenTest, StoringAnOccasionalSite)
{
    Componen w(nullptr);
    w.cmdLast_Click();
    ASSERT_EQ(w.lblComponente->text(), "1001");
    EXPECT_TRUE(w.sedeOccasionale());
    const QString compo = riga("SELECT * FROM CorsiCompo WHERE Componente = 2");
    w.txtTel->setText(QStringLiteral("0611112"));
    w.txtFax->setText(QStringLiteral("0611113"));
    w.txtPostaElettronica->setText(QStringLiteral("aula@esempio.it"));
    w.txtRiferimento->setText(QStringLiteral("GIALLI"));
    w.cmdSalva_Click();
    EXPECT_EQ(sedeApp(1001), "TipoCompo=UO|Cap=67100|Tel=0611112|Fax=0611113|Email=aula@esempio.it|Riferimento=GIALLI|"
                             "DataAccreditamento=04/04/2004|MA_nCert=N4|MFO_Data=<null>");
    EXPECT_EQ(riga("SELECT Cap, Tel, Fax FROM CorsiSediOcc WHERE SedeOcc = 1001"), "Cap=67100|Tel=0611112|Fax=0611113");
    EXPECT_EQ(riga("SELECT Email, Riferimento FROM CorsiSediOccUtil WHERE Componente = 1"),
              "Email=aula@esempio.it|Riferimento=GIALLI");
    EXPECT_EQ(riga("SELECT Email, Riferimento FROM CorsiSediOccUtil WHERE Componente = 2"),
              "Email=due@esempio.it|Riferimento=RIF DUE");
    EXPECT_EQ(riga("SELECT * FROM CorsiCompo WHERE Componente = 2"), compo);
}

// The jump stores the shown site before its list; left with Annulla, the editor stays on that site.
// Catches the boxes left as typed over what the window read before the store: the stored site
// counted as changed, and the exit asking again to save it.
TEST_F(ComponenTest, AJumpLeftWithAnnullaShowsTheSiteAsStored)
{
    Componen w(nullptr);
    w.txtTel->setText(QStringLiteral("0612345"));
    {
        ModalScript modali;
        modali.expect("FrmEleSedi", scegli(""));
        w.cmdVai_Click();
    }
    EXPECT_EQ(sedeApp(1, "Tel"), "Tel=0612345");
    EXPECT_EQ(w.lblComponente->text(), "1");
    EXPECT_EQ(w.txtTel->text(), "0612345");
    EXPECT_TRUE(w.SedeNonModificata());
    w.cmdEsci_Click();   // no question
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(boxes->shown().isEmpty());
}

// A registry load at another workstation writes the uses of the occasional site again, in another
// order, after the editor read the site. Catches the first use found by the row's number, which
// the load gave to another component's use: a question about data nobody changed, whose yes
// wrote the e-mail address into the other component's use.
TEST_F(ComponenTest, TheFirstUseOfAnOccasionalSiteIsFoundByItsKey)
{
    Componen w(nullptr);
    w.cmdLast_Click();
    ASSERT_EQ(w.lblComponente->text(), "1001");
    ASSERT_TRUE(otherWorkstation(gDatabase, {"DELETE FROM CorsiSediOccUtil",
                                             "INSERT INTO CorsiSediOccUtil (GrupOpe, Operatore, Componente, SedeOcc, Email, "
                                             "Riferimento) VALUES ('A', 12, 1, 1001, 'uno@esempio.it', 'RIF UNO'), "
                                             "('A', 12, 2, 1001, 'due@esempio.it', 'RIF DUE')"}));
    w.txtPostaElettronica->setText(QStringLiteral("aula@esempio.it"));
    w.cmdSalva_Click();   // no box is expected
    EXPECT_TRUE(boxes->shown().isEmpty());
    EXPECT_EQ(riga("SELECT Email, Riferimento FROM CorsiSediOccUtil WHERE Componente = 1"),
              "Email=aula@esempio.it|Riferimento=RIF UNO");
    EXPECT_EQ(riga("SELECT Email, Riferimento FROM CorsiSediOccUtil WHERE Componente = 2"),
              "Email=due@esempio.it|Riferimento=RIF DUE");
    EXPECT_TRUE(w.SedeNonModificata());
}

struct CasoControllo {
    const char* caso;
    const char* tel;
    const char* riferimento;
    const char* email;
    const char* messaggio;   // "" when the site is stored
    const char* titolo;
};

// Catches checks in the wrong order, blanks counted as empty, a blank e-mail address checked, and
// a refused site stored anyway; moving away stores the same data without any check.
TEST_F(ComponenTest, ChecksOfTheSaveCommand)
{
    const CasoControllo casi[] = {
        {"telefono e riferimento vuoti", "", "", "", "Inserire un numero di telefono.", "Controllo dati"},
        {"riferimento vuoto", "0612", "", "", "Inserire la persona di riferimento.", "Controllo dati"},
        {"indirizzo e-mail errato", "", "", "senza-chiocciola", "", "Indirizzo e-mail"},
        {"riferimento di soli spazi", "0612", "   ", "", "", ""},
        {"indirizzo e-mail di soli spazi", "0612", "NERI", "   ", "", ""},
    };
    for (const CasoControllo& c : casi) {
        SCOPED_TRACE(c.caso);
        TearDown();
        SetUp();
        Componen w(nullptr);
        const QString prima = sedeApp(1);
        w.txtTel->setText(QString::fromUtf8(c.tel));
        w.txtRiferimento->setText(QString::fromUtf8(c.riferimento));
        w.txtPostaElettronica->setText(QString::fromUtf8(c.email));
        const bool rifiuto = *c.titolo != '\0';
        if (rifiuto)
            boxes->expect(QString::fromUtf8(c.messaggio), Msg::Ok, QString::fromUtf8(c.titolo));
        w.cmdSalva_Click();
        EXPECT_EQ(sedeApp(1) == prima, rifiuto);
        if (!rifiuto)
            continue;
        // The same data stored by a move, without a word.
        w.cmdNext_Click();
        EXPECT_EQ(valore("SELECT Tel FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1").toString(),
                  QString::fromUtf8(c.tel));
    }
}

// One refusal of a Salva and what the user types after answering it with Enter.
struct Correzione {
    const char* messaggio;
    QLineEdit* Componen::*casella;   // the box the message names
    const char* digitato;
};

struct CasoCorrezione {
    const char* caso;
    const char* tel;
    const char* riferimento;
    const char* email;   // typed in the e-mail box, which the user clicks first
    std::vector<Correzione> correzioni;
    const char* stato;   // the site as stored by the last Salva
};

// Catches a refused Salva that leaves the focus on the button clicked: the keys typed to correct
// the named box went to the button (letters lost, a blank pressing Salva again and bringing the
// same box back). Typed as a user types, with the boxes shown for real: each named box takes
// exactly what is typed after the box, and the next Salva meets the next rule or stores.
TEST_F(ComponenTest, TheBoxARefusalNamesTakesTheKeysTypedAfterIt)
{
    const QList<CasoCorrezione> casi = {
        {"telefono, poi riferimento", "", "", "sede1@esempio.it",
         {{"Inserire un numero di telefono.", &Componen::txtTel, "0612345"},
          {"Inserire la persona di riferimento.", &Componen::txtRiferimento, "NERI BIANCHI"}},
         "Tel=0612345|Email=sede1@esempio.it|Riferimento=NERI BIANCHI"},
        {"riferimento", "0611111", "", "sede1@esempio.it",
         {{"Inserire la persona di riferimento.", &Componen::txtRiferimento, "VERDI"}},
         "Tel=0611111|Email=sede1@esempio.it|Riferimento=VERDI"},
        // The e-mail rules gave the box back before: the address typed replaces the refused one.
        {"indirizzo e-mail errato", "0611111", "ROSSI", "sede1 esempio.it",
         {{"L'indirizzo e-mail non può contenere spazi all'inizio, alla fine o internamente.",
           &Componen::txtPostaElettronica, "uno@esempio.it"}},
         "Tel=0611111|Email=uno@esempio.it|Riferimento=ROSSI"},
    };
    for (const CasoCorrezione& c : casi) {
        SCOPED_TRACE(c.caso);
        TearDown();
        SetUp();
        Componen w(nullptr);
        w.show();
        w.activateWindow();
        QApplication::processEvents();
        KeyboardUser user;
        // Each box emptied and typed as a user does: a click, Ctrl+A, Delete, the keys.
        for (const auto& [casella, testo] : {std::pair{w.txtTel, c.tel}, std::pair{w.txtRiferimento, c.riferimento},
                                             std::pair{w.txtPostaElettronica, c.email}}) {
            user.click(casella).press(Qt::Key_A, Qt::ControlModifier).press(Qt::Key_Delete);
            user.type(QString::fromUtf8(testo));
        }
        user.click(w.cmdSalva);
        QStringList messaggi;
        for (const Correzione& r : c.correzioni) {
            messaggi << QString::fromUtf8(r.messaggio);
            user.retypeAfterBox(w.*r.casella, QString::fromUtf8(r.digitato)).click(w.cmdSalva);
        }
        user.go();
        EXPECT_EQ(user.boxTexts(), messaggi);
        EXPECT_EQ(sedeApp(1, "Tel, Email, Riferimento"), QString::fromUtf8(c.stato));
        EXPECT_TRUE(w.SedeNonModificata());
        w.hide();
    }
}

// Catches a change of the C.A.P. alone lost without a question on leaving, and Cancel closing.
TEST_F(ComponenTest, LeavingAfterChangingOnlyThePostalCode)
{
    {
        Componen w(nullptr);
        w.txtCap->setText(QStringLiteral("00111"));
        boxes->expect(QStringLiteral("Sono stati modificati uno o più dati della Sede Interessata"), Msg::Cancel,
                      QStringLiteral("Anagrafica Componenti"));
        w.cmdEsci_Click();
        EXPECT_EQ(w.result(), 0);
        EXPECT_TRUE(DE().rs(QStringLiteral("QrySediInteressate")).isOpen());
        boxes->expect(QStringLiteral("Salvare le modifiche ?"), Msg::No);
        w.cmdEsci_Click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_FALSE(DE().rs(QStringLiteral("QrySediInteressate")).isOpen());
        EXPECT_EQ(sedeApp(1, "Cap"), "Cap=00100");
    }
    Componen w(nullptr);
    EXPECT_TRUE(w.SedeNonModificata());
    w.cmdEsci_Click();   // nothing changed: no question
    EXPECT_EQ(w.result(), QDialog::Accepted);
    Componen altra(nullptr);
    altra.txtCap->setText(QStringLiteral("00111"));
    boxes->expect(QStringLiteral("Salvare le modifiche ?"), Msg::Yes);
    altra.cmdEsci_Click();
    EXPECT_EQ(sedeApp(1, "Cap"), "Cap=00111");
}

// Catches the change rules of the municipality and the foreign address: in edit mode a site abroad
// shows and stores no municipality or C.A.P.; in read-only mode both stay as they are.
TEST_F(ComponenTest, ForeignAddressEmptiesTheMunicipality)
{
    esegui("UPDATE CorsiSediInteressate SET StatoEstero = 'FRANCIA', Cap = '20100' WHERE SedeInteressata = 3");
    {
        Componen w(nullptr);
        w.cmdLast_Click();
        w.cmdPrevious_Click();
        ASSERT_EQ(w.lblComponente->text(), "3");
        EXPECT_EQ(w.txtStatoEstero->text(), "FRANCIA");
        EXPECT_EQ(w.txtComDes->text(), "");
        EXPECT_EQ(w.lblCodComune->text(), "");
        EXPECT_EQ(w.lblProv->text(), "");
        EXPECT_EQ(w.txtCap->text(), "");
        w.cmdPrevious_Click();   // stores the foreign site
        EXPECT_EQ(sedeApp(3, "Cap, StatoEstero"), "Cap=|StatoEstero=FRANCIA");
        // A site in Italy shown after it gets its municipality back and no foreign address.
        EXPECT_EQ(w.txtComDes->text(), "L'AQUILA");
        EXPECT_EQ(w.txtStatoEstero->text(), "");
    }
    esegui("UPDATE CorsiSediInteressate SET Cap = '20100' WHERE SedeInteressata = 3");
    gDomandaStampata = true;
    boxes->expect(QStringLiteral("Domanda già inviata alla Regione"), Msg::Ok);
    Componen w(nullptr);
    w.cmdLast_Click();
    w.cmdPrevious_Click();
    EXPECT_EQ(w.txtStatoEstero->text(), "FRANCIA");
    EXPECT_EQ(w.txtComDes->text(), "BORGO");
    EXPECT_EQ(w.txtCap->text(), "20100");
}

// Catches a site whose type the reference table lacks losing its type when stored (the list shows
// its blank item and cannot be changed by the user).
TEST_F(ComponenTest, ATypeMissingFromTheListIsKept)
{
    esegui("DELETE FROM TipoCompo WHERE TipoCompo = 'UL'");
    Componen w(nullptr);
    w.cmdNext_Click();
    EXPECT_EQ(w.cmbTipoCompo->currentIndex(), 0);
    w.cmdSalva_Click();
    EXPECT_EQ(sedeApp(2, "TipoCompo"), "TipoCompo=UL");
    EXPECT_EQ(valore("SELECT TipoCompo FROM CorsiCompo WHERE Componente = 2").toString(), "UL");
}

// Two workstations on one site: the other one (a second process) stores first, then this window
// stores a new telephone of the legal seat. Catches a change lost without a word: the other
// workstation's change to other data of the application's site or of the registry's component
// overwritten, one to the same data overwritten or lost without the question, and a site put back
// into an application that the other workstation deleted.
struct CasoSede : OtherWorkstationCase {
    const char* sito;     // the application's site afterwards
    const char* registro; // the registry's component afterwards
    const char* mostrato; // the window's telephone afterwards, "" when the window closed
};

class ComponenDuePostazioni : public ComponenTest, public ::testing::WithParamInterface<CasoSede> {};

TEST_P(ComponenDuePostazioni, NoChangeLostWithoutAWord)
{
    const CasoSede& caso = GetParam();
    Componen w(nullptr);
    QSignalSpy chiusa(&w, &QDialog::finished);
    w.txtTel->setText(QStringLiteral("0612345"));
    ASSERT_TRUE(storeElsewhereFirst(gDatabase, caso, *boxes));
    w.cmdSalva_Click();
    EXPECT_EQ(sedeApp(1, "Tel, Email"), caso.sito);
    EXPECT_EQ(riga("SELECT Tel, Riferimento FROM CorsiCompo WHERE Componente = 1"), caso.registro);
    if (expectOpenWhenShown(chiusa, caso.mostrato)) {
        EXPECT_EQ(w.txtTel->text(), caso.mostrato);
        EXPECT_TRUE(w.SedeNonModificata());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casi, ComponenDuePostazioni,
    ::testing::Values(
        CasoSede{{"OtherColumns",
                 {"UPDATE CorsiSediInteressate SET Email = 'altra@esempio.it' WHERE NumDoma = 5 AND SedeInteressata = 1",
                  "UPDATE CorsiCompo SET Riferimento = 'SIG. VERDI' WHERE Componente = 1"},
                 {}},
                 "Tel=0612345|Email=altra@esempio.it",
                 "Tel=0612345|Riferimento=SIG. VERDI",
                 "0612345"},
        // The registry takes what the window stores: its telephone and the reference person it
        // shows.
        CasoSede{{"SameColumnKeepMine",
                 {"UPDATE CorsiSediInteressate SET Tel = '0655555' WHERE NumDoma = 5 AND SedeInteressata = 1"},
                 {{kChangedElsewhere, Msg::Yes}}},
                 "Tel=0612345|Email=",
                 "Tel=0612345|Riferimento=ROSSI",
                 "0612345"},
        // Another application of the operator changed the registry's same column.
        CasoSede{{"RegistrySameColumnKeepMine",
                 {"UPDATE CorsiCompo SET Tel = '0655555' WHERE Componente = 1"},
                 {{kChangedElsewhere, Msg::Yes}}},
                 "Tel=0612345|Email=",
                 "Tel=0612345|Riferimento=ROSSI",
                 "0612345"},
        CasoSede{{"RegistrySameColumnTakeTheirs",
                 {"UPDATE CorsiCompo SET Tel = '0655555' WHERE Componente = 1"},
                 {{kChangedElsewhere, Msg::No}}},
                 "Tel=0611111|Email=<null>",
                 "Tel=0655555|Riferimento=",
                 "0611111"},
        CasoSede{{"SameColumnTakeTheirs",
                 {"UPDATE CorsiSediInteressate SET Tel = '0655555' WHERE NumDoma = 5 AND SedeInteressata = 1"},
                 {{kChangedElsewhere, Msg::No}}},
                 "Tel=0655555|Email=<null>",
                 "Tel=0611111|Riferimento=",
                 "0655555"},
        // Put back as the window read it, with what it stores: the e-mail address it showed empty
        // as that empty text; the registry takes the same, the site's reference person included.
        CasoSede{{"RowDeleted",
                 {"DELETE FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1"},
                 {{"Reinserire il record?", Msg::Yes}, {"Componente reinserito.", Msg::Ok}}},
                 "Tel=0612345|Email=",
                 "Tel=0612345|Riferimento=ROSSI",
                 "0612345"},
        CasoSede{{"ApplicationDeleted",
                 {"DELETE FROM CorsiSediInteressate WHERE NumDoma = 5", "DELETE FROM Domande WHERE NumDoma = 5"},
                 {{"La domanda è stata cancellata da un'altra postazione.", Msg::Ok}}},
                 "<nessuna riga>",
                 "Tel=0611111|Riferimento=",
                 ""}),
    CaseName());

// Three workstations on a registry copy of the site: the second changes the copy's telephone
// (through another application of the operator) before this window stores a new one, the third
// changes it again while the conflict question is open. Catches a yes that writes the copy by its
// key alone: the third workstation's value overwritten without a word instead of the question
// coming again.
struct CasoCopiaTerza {
    const char* name;
    bool occasionale;          // the occasional site 1001 instead of the legal seat
    const char* seconda;
    const char* terza;
    const char* memorizzato;   // the copy's telephone afterwards (a SELECT): the third's
};
void PrintTo(const CasoCopiaTerza& c, std::ostream* os) { *os << c.name; }

class ComponenTerzaPostazione : public ComponenTest, public ::testing::WithParamInterface<CasoCopiaTerza> {};

TEST_P(ComponenTerzaPostazione, AYesOnTheCopyReplacesOnlyWhatTheQuestionShowed)
{
    const CasoCopiaTerza& caso = GetParam();
    Componen w(nullptr);
    if (caso.occasionale)
        w.cmdLast_Click();
    const QString letto = w.txtTel->text();
    const QString sito = sedeApp(w.lblComponente->text().toInt(), "Tel");
    w.txtTel->setText(QStringLiteral("0612345"));
    ASSERT_TRUE(otherWorkstation(gDatabase, {QString::fromUtf8(caso.seconda)}));
    const platform::MessageBox::Handler script = platform::MessageBox::handler();
    bool terzaFatta = false;
    platform::MessageBox::setHandler([&](const QString& testo, int tasti, const QString& titolo) {
        if (!terzaFatta && testo.contains(QString::fromUtf8(kChangedElsewhere))) {
            terzaFatta = true;
            EXPECT_TRUE(otherWorkstation(gDatabase, {QString::fromUtf8(caso.terza)}));
        }
        return script(testo, tasti, titolo);
    });
    // Yes to the first question; the copy changed again meanwhile, so it comes again: No keeps
    // the third workstation's value and the window shows the site as stored.
    boxes->expect(QString::fromUtf8(kChangedElsewhere), Msg::Yes, QStringLiteral("Accesso concorrente"));
    boxes->expect(QString::fromUtf8(kChangedElsewhere), Msg::No, QStringLiteral("Accesso concorrente"));
    w.cmdSalva_Click();
    platform::MessageBox::setHandler(script);
    EXPECT_TRUE(terzaFatta);
    EXPECT_EQ(valore(QString::fromUtf8(caso.memorizzato)).toString(), "0677777");
    EXPECT_EQ(sedeApp(w.lblComponente->text().toInt(), "Tel"), sito);
    EXPECT_EQ(w.txtTel->text(), letto);
}

INSTANTIATE_TEST_SUITE_P(
    Copie, ComponenTerzaPostazione,
    ::testing::Values(CasoCopiaTerza{"Componente", false, "UPDATE CorsiCompo SET Tel = '0654321' WHERE Componente = 1",
                                     "UPDATE CorsiCompo SET Tel = '0677777' WHERE Componente = 1",
                                     "SELECT Tel FROM CorsiCompo WHERE Componente = 1"},
                      CasoCopiaTerza{"SedeOccasionale", true, "UPDATE CorsiSediOcc SET Tel = '0654321' WHERE SedeOcc = 1001",
                                     "UPDATE CorsiSediOcc SET Tel = '0677777' WHERE SedeOcc = 1001",
                                     "SELECT Tel FROM CorsiSediOcc WHERE SedeOcc = 1001"}),
    CaseName());

// Catches a re-inserted site that lacks its application number or the columns shown, a success
// message before the insert, and the re-inserted site shown twice while moving.
TEST_F(ComponenTest, RowDeletedElsewhereIsReinsertedWhole)
{
    Componen w(nullptr);
    w.cmdNext_Click();
    esegui("DELETE FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 2");
    w.txtTel->setText(QStringLiteral("0698765"));
    boxes->expect(QStringLiteral("Reinserire il record?"), Msg::Yes, QStringLiteral("Accesso concorrente"),
                  Msg::YesNo + Msg::Exclamation);
    boxes->expect(QStringLiteral("Componente reinserito."), Msg::Ok, QStringLiteral("Accesso concorrente"));
    w.cmdSalva_Click();
    EXPECT_EQ(sedeApp(2, "NumDoma, GrupOpe, Operatore, TipoCompo, Denominazione, CodComune, Indirizzo, Tel, "
                         "Riferimento, DataAccreditamento"),
              "NumDoma=5|GrupOpe=A|Operatore=12|TipoCompo=UL|Denominazione=SEDE DUE|CodComune=001002|"
              "Indirizzo=VIA DUE|Tel=0698765|Riferimento=BIANCHI|DataAccreditamento=");
    EXPECT_EQ(w.lblComponente->text(), "2");
    EXPECT_EQ(DE().rs(QStringLiteral("QrySediInteressate")).recordCount(), 4);
    w.cmdNext_Click();
    EXPECT_EQ(w.lblComponente->text(), "3");
}

// Catches No to the re-insert storing the row anyway or leaving the window on the vanished site,
// and the move that asked for the store going on.
TEST_F(ComponenTest, RowDeletedElsewhereAndNotReinserted)
{
    Componen w(nullptr);
    w.cmdNext_Click();
    esegui("DELETE FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 2");
    boxes->expect(QStringLiteral("Reinserire il record?"), Msg::No);
    w.cmdNext_Click();
    EXPECT_EQ(valore("SELECT COUNT(*) FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 2").toInt(), 0);
    EXPECT_EQ(w.lblComponente->text(), "1");
    EXPECT_EQ(pulsanti(w), "--NLV");
    w.cmdNext_Click();
    EXPECT_EQ(w.lblComponente->text(), "3");
}

// Catches "Componente reinserito." shown after a re-insert that failed, and Cancel leaving the
// window open.
TEST_F(ComponenTest, FailedReinsertSaysSoAndCancelCloses)
{
    Componen w(nullptr);
    esegui("DELETE FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1");
    esegui("CREATE TRIGGER rifiuta BEFORE INSERT ON CorsiSediInteressate BEGIN SELECT RAISE(ABORT, 'no'); END");
    boxes->expect(QStringLiteral("Reinserire il record?"), Msg::Yes);
    boxes->expect(QStringLiteral("Si è verificato un errore inaspettato durante l'aggiornamento del record."),
                  Msg::Retry, QStringLiteral("Accesso concorrente"), Msg::RetryCancel + Msg::Exclamation);
    boxes->expect(QStringLiteral("Si è verificato un errore inaspettato"), Msg::Cancel);
    w.cmdSalva_Click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(valore("SELECT COUNT(*) FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1").toInt(), 0);
    EXPECT_FALSE(DE().rs(QStringLiteral("QrySediInteressate")).isOpen());
}

// The other workstation stored the very telephone this window stores, in the site and in the
// component. Catches that taken for a conflict: the question, or the fax typed with it not stored.
TEST_F(ComponenTest, TheSameValueAtBothWorkstationsIsNoConflict)
{
    Componen w(nullptr);
    w.txtTel->setText(QStringLiteral("0612345"));
    w.txtFax->setText(QStringLiteral("0698765"));
    ASSERT_TRUE(otherWorkstation(gDatabase, {"UPDATE CorsiSediInteressate SET Tel = '0612345' WHERE NumDoma = 5 AND "
                                             "SedeInteressata = 1",
                                             "UPDATE CorsiCompo SET Tel = '0612345' WHERE Componente = 1"}));
    w.cmdSalva_Click();   // no box is expected
    EXPECT_EQ(sedeApp(1, "Tel, Fax"), "Tel=0612345|Fax=0698765");
    EXPECT_EQ(riga("SELECT Tel, Fax FROM CorsiCompo WHERE Componente = 1"), "Tel=0612345|Fax=0698765");
    EXPECT_TRUE(w.SedeNonModificata());
}

struct CasoMostraFallita {
    const char* name;
    bool cancellata;   // another workstation deleted the site row: the Salva puts it back
};
void PrintTo(const CasoMostraFallita& c, std::ostream* os) { *os << c.name; }

class ComponenMostraFallita : public ComponenTest, public ::testing::WithParamInterface<CasoMostraFallita> {};

// The window cannot read the occasional site again once its Salva committed (the engine refuses
// its read of the registry's occasional site then). Catches the committed Salva told as failed or run again
// (a second put-back), the boxes moved away from what was typed, and the window then counted as
// unchanged over values it never read back; once the site can be read, the next Salva stores
// nothing twice.
TEST_P(ComponenMostraFallita, TheSalvaStaysStoredAndTheWindowChanged)
{
    Componen w(nullptr);
    w.cmdLast_Click();
    ASSERT_EQ(w.lblComponente->text(), "1001");
    if (GetParam().cancellata) {
        ASSERT_TRUE(otherWorkstation(gDatabase, {"DELETE FROM CorsiSediInteressate WHERE NumDoma = 5 AND "
                                                 "SedeInteressata = 1001"}));
        boxes->expect(QStringLiteral("Reinserire il record?"), Msg::Yes, QStringLiteral("Accesso concorrente"));
    }
    boxes->expect(QStringLiteral("I dati sono stati salvati, ma non è stato possibile leggerli"), Msg::Ok,
                  QStringLiteral("Lettura dei dati"));
    if (GetParam().cancellata)
        boxes->expect(QStringLiteral("Componente reinserito."), Msg::Ok, QStringLiteral("Accesso concorrente"));
    w.txtPostaElettronica->setText(QStringLiteral("nuova@esempio.it"));
    {
        ReadRefusedAfterCommit rifiuto(DE().CorsiDB, QStringLiteral("CorsiSediOcc"));
        w.cmdSalva_Click();
        EXPECT_TRUE(rifiuto.refused());
    }
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(sedeApp(1001, "Email, Tel, Riferimento"), "Email=nuova@esempio.it|Tel=0655555|Riferimento=RIF UNO");
    EXPECT_EQ(valore("SELECT COUNT(*) FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1001").toInt(), 1);
    EXPECT_EQ(valore("SELECT Email FROM CorsiSediOccUtil WHERE Componente = 1").toString(), "nuova@esempio.it");
    EXPECT_EQ(w.txtPostaElettronica->text(), "nuova@esempio.it");
    EXPECT_FALSE(w.SedeNonModificata());

    const QString prima = contenuto();
    w.cmdSalva_Click();   // no box is expected
    EXPECT_EQ(contenuto(), prima);
    EXPECT_EQ(w.txtPostaElettronica->text(), "nuova@esempio.it");
    EXPECT_TRUE(w.SedeNonModificata());
}

INSTANTIATE_TEST_SUITE_P(Salva, ComponenMostraFallita,
                         ::testing::Values(CasoMostraFallita{"dopo_il_commit", false},
                                           CasoMostraFallita{"dopo_un_reinserimento", true}),
                         CaseName());

// A registry's row of the site is missing (another workstation, or a registry load, took it away):
// no Retry can bring it back. Catches every Salva, move and exit of that site stopping at a
// Retry/Cancel box whose Cancel drops the edits, a registry's row put back from the window's
// values, and the other registry's row of an occasional site left without the change it takes.
struct CasoAnagrafe {
    const char* name;
    bool occasionale;                  // the occasional site 1001 instead of the legal seat
    bool primaDiAprire;                // missing before the window read the site
    std::vector<const char*> cancella;
    enum Comando { Salva, Spostamento, Esci } comando;
    std::vector<const char*> avviso;   // the lines of the word to the user
    const char* registro;              // a SELECT of the registry afterwards, and what it gives
    const char* atteso;
    const char* sedeDopo;              // the site shown afterwards, "" when the window closed
};
void PrintTo(const CasoAnagrafe& c, std::ostream* os) { *os << c.name; }

class ComponenAnagrafeAssente : public ComponenTest, public ::testing::WithParamInterface<CasoAnagrafe> {};

TEST_P(ComponenAnagrafeAssente, TheSiteIsStoredInTheApplicationAloneWithAWord)
{
    const CasoAnagrafe& caso = GetParam();
    QStringList cancella;
    for (const char* s : caso.cancella)
        cancella << QString::fromUtf8(s);
    if (caso.primaDiAprire) {
        for (const QString& s : cancella)
            esegui(s);
    }
    Componen w(nullptr);
    QSignalSpy chiusa(&w, &QDialog::finished);
    if (caso.occasionale)
        w.cmdLast_Click();
    const int sede = w.lblComponente->text().toInt();
    if (!caso.primaDiAprire) {
        ASSERT_TRUE(otherWorkstation(gDatabase, cancella));
    }
    w.txtTel->setText(QStringLiteral("0612345"));
    w.txtRiferimento->setText(QStringLiteral("NERI"));
    if (caso.comando == CasoAnagrafe::Esci)
        boxes->expect(QStringLiteral("Salvare le modifiche ?"), Msg::Yes);
    boxes->expect(QString::fromUtf8(caso.avviso.front()), Msg::Ok, QStringLiteral("Anagrafica Componenti"),
                  Msg::Exclamation);
    switch (caso.comando) {
    case CasoAnagrafe::Salva:
        w.cmdSalva_Click();
        break;
    case CasoAnagrafe::Spostamento:
        if (caso.occasionale)
            w.cmdPrevious_Click();
        else
            w.cmdNext_Click();
        break;
    case CasoAnagrafe::Esci:
        w.cmdEsci_Click();
        break;
    }
    ASSERT_FALSE(boxes->shown().isEmpty());
    for (const char* riga : caso.avviso)
        EXPECT_TRUE(boxes->shown().last().text.contains(QString::fromUtf8(riga))) << riga;
    EXPECT_EQ(sedeApp(sede, "Tel, Riferimento"), "Tel=0612345|Riferimento=NERI");
    EXPECT_EQ(riga(QString::fromUtf8(caso.registro)), QString::fromUtf8(caso.atteso));
    if (expectOpenWhenShown(chiusa, caso.sedeDopo)) {
        EXPECT_EQ(w.lblComponente->text(), QString::fromUtf8(caso.sedeDopo));
        EXPECT_TRUE(w.SedeNonModificata());
        if (caso.comando == CasoAnagrafe::Salva) {
            EXPECT_EQ(w.txtTel->text(), "0612345");
        }
    } else {
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
}

namespace anagrafe {

const char* const kComponente = "Il componente non è presente nell'anagrafe degli operatori: i dati della sede sono "
                                "stati salvati solo nella domanda.";
const char* const kSedeOcc = "La sede occasionale non è presente nell'anagrafe degli operatori: telefono e fax sono "
                             "stati salvati solo nella domanda.";
const char* const kUtilizzo = "L'utilizzo della sede occasionale da parte dell'operatore non è presente";
const char* const kCompo = "SELECT COUNT(*) AS n FROM CorsiCompo WHERE Componente = 1";
const char* const kOcc = "SELECT (SELECT Tel FROM CorsiSediOcc WHERE SedeOcc = 1001) AS Tel, (SELECT Riferimento FROM "
                         "CorsiSediOccUtil WHERE Componente = 1 AND SedeOcc = 1001) AS Riferimento";

} // namespace anagrafe

INSTANTIATE_TEST_SUITE_P(
    Righe, ComponenAnagrafeAssente,
    ::testing::Values(
        CasoAnagrafe{"componente_salva", false, false, {"DELETE FROM CorsiCompo WHERE Componente = 1"},
                     CasoAnagrafe::Salva, {anagrafe::kComponente}, anagrafe::kCompo, "n=0", "1"},
        CasoAnagrafe{"componente_spostamento", false, false, {"DELETE FROM CorsiCompo WHERE Componente = 1"},
                     CasoAnagrafe::Spostamento, {anagrafe::kComponente}, anagrafe::kCompo, "n=0", "2"},
        CasoAnagrafe{"componente_esci", false, false, {"DELETE FROM CorsiCompo WHERE Componente = 1"},
                     CasoAnagrafe::Esci, {anagrafe::kComponente}, anagrafe::kCompo, "n=0", ""},
        CasoAnagrafe{"sede_occasionale", true, false, {"DELETE FROM CorsiSediOcc WHERE SedeOcc = 1001"},
                     CasoAnagrafe::Salva, {anagrafe::kSedeOcc}, anagrafe::kOcc, "Tel=<null>|Riferimento=NERI", "1001"},
        CasoAnagrafe{"utilizzo", true, false, {"DELETE FROM CorsiSediOccUtil WHERE SedeOcc = 1001"},
                     CasoAnagrafe::Salva, {anagrafe::kUtilizzo}, anagrafe::kOcc, "Tel=0612345|Riferimento=<null>",
                     "1001"},
        // No component of the operator used the site when the window read it.
        CasoAnagrafe{"nessun_utilizzo", true, true, {"DELETE FROM CorsiSediOccUtil WHERE SedeOcc = 1001"},
                     CasoAnagrafe::Salva, {anagrafe::kUtilizzo}, anagrafe::kOcc, "Tel=0612345|Riferimento=<null>",
                     "1001"},
        CasoAnagrafe{"sede_occasionale_e_utilizzo_spostamento", true, false,
                     {"DELETE FROM CorsiSediOcc WHERE SedeOcc = 1001", "DELETE FROM CorsiSediOccUtil WHERE SedeOcc = 1001"},
                     CasoAnagrafe::Spostamento, {anagrafe::kSedeOcc, anagrafe::kUtilizzo}, anagrafe::kOcc,
                     "Tel=<null>|Riferimento=<null>", "3"}),
    CaseName());

// Another workstation printed the application, and while the user reads the notice a long write
// takes the file: the window's read of its rows, to show them read-only, fails. Catches the error
// leaving the Salva (or the move that stored on its way) instead of coming to the box of the read,
// that box telling a site stored where nothing was, a Retry that does not show the rows as
// stored, and a Cancel that leaves the window open.
struct CasoStampataAltrove {
    const char* name;
    bool spostamento;   // the store of a move instead of the Salva
    int risposta;       // to the Retry/Cancel box
};
void PrintTo(const CasoStampataAltrove& c, std::ostream* os) { *os << c.name; }

class ComponenStampataAltrove : public ComponenTest, public ::testing::WithParamInterface<CasoStampataAltrove> {};

TEST_P(ComponenStampataAltrove, TheReadAfterTheNoticeIsTrapped)
{
    const CasoStampataAltrove& caso = GetParam();
    Componen w(nullptr);
    QSignalSpy chiusa(&w, &QDialog::finished);
    w.txtTel->setText(QStringLiteral("0612345"));
    ASSERT_TRUE(otherWorkstation(gDatabase, {"UPDATE Domande SET DomandaStampata = 1 WHERE NumDoma = 5"}));
    const QString prima = contenuto();
    ShortStoreWait breve(DE().CorsiDB);
    std::unique_ptr<SecondConnection> lunga;
    boxes->expect(QString::fromUtf8(kPrintedElsewhere), Msg::Ok, QStringLiteral("Accesso concorrente"))
        .whenShown(TakeHold(gDatabase, lunga));
    boxes->expect(QString::fromUtf8(kLetturaSedi), caso.risposta, QStringLiteral("Anagrafica Componenti"),
                  Msg::RetryCancel + Msg::Exclamation)
        .whenShown([&lunga] { lunga.reset(); });
    if (caso.spostamento)
        w.cmdNext_Click();
    else
        w.cmdSalva_Click();
    ASSERT_FALSE(boxes->shown().isEmpty());
    EXPECT_FALSE(boxes->shown().last().text.contains(QStringLiteral("salvata"))) << qPrintable(boxes->shown().last().text);
    EXPECT_EQ(contenuto(), prima);
    if (caso.risposta == Msg::Retry) {
        EXPECT_EQ(chiusa.count(), 0);
        EXPECT_EQ(w.lblComponente->text(), "1");
        EXPECT_EQ(w.txtTel->text(), "0611111");
        EXPECT_TRUE(w.solaLettura());
        EXPECT_FALSE(w.txtTel->isEnabled());
        EXPECT_FALSE(w.cmdSalva->isEnabled());
        EXPECT_TRUE(w.SedeNonModificata());
    } else {
        EXPECT_EQ(chiusa.count(), 1);
        EXPECT_EQ(w.result(), QDialog::Rejected);
        EXPECT_FALSE(DE().rs(QStringLiteral("QrySediInteressate")).isOpen());
    }
}

INSTANTIATE_TEST_SUITE_P(Comandi, ComponenStampataAltrove,
                         ::testing::Values(CasoStampataAltrove{"salva_riprova", false, Msg::Retry},
                                           CasoStampataAltrove{"salva_annulla", false, Msg::Cancel},
                                           CasoStampataAltrove{"spostamento_riprova", true, Msg::Retry}),
                         CaseName());

struct CasoLettura {
    const char* caso;
    std::function<void()> prima;   // before the window opens
    // What comes before the read (boxes, the site list); trattieni takes the file there.
    std::function<void(ScriptedMessages&, ModalScript&, const std::function<void()>& trattieni)> prepara;
    std::function<void(Componen&)> comando;
    int risposta;        // to the Riprova/Annulla box of the read
    const char* sede;    // shown afterwards, "" when the window closed
    bool salvata;        // the command stored the legal seat before the read
};

// A long write holds the file when a move or the jump reads the site to show. Catches the error
// leaving the command or told as a failed store, its box silent on the site the command stored
// (or naming one where it stored nothing), a Retry that does not show the site reached, and a
// Cancel that leaves the window open over rows it could not read.
TEST_F(ComponenTest, MovesReadUnderTheWindowsTrap)
{
    const auto sempre = [](ScriptedMessages&, ModalScript&, const std::function<void()>& trattieni) { trattieni(); };
    const auto solaLettura = [this] {
        gDomandaStampata = true;
        boxes->expect(QStringLiteral("Domanda già inviata alla Regione"), Msg::Ok);
    };
    const QList<CasoLettura> casi = {
        {"spostamento in sola lettura", solaLettura, sempre, [](Componen& w) { w.cmdNext_Click(); }, Msg::Retry, "2",
         false},
        {"spostamento in sola lettura annullato", solaLettura, sempre, [](Componen& w) { w.cmdNext_Click(); },
         Msg::Cancel, "", false},
        // The move stored the site first (without its missing component): the file is taken while
        // the user reads the word.
        {"spostamento dopo il salvataggio", [] { esegui("DELETE FROM CorsiCompo WHERE Componente = 1"); },
         [](ScriptedMessages& b, ModalScript&, const std::function<void()>& trattieni) {
             b.expect(QStringLiteral("Il componente non è presente"), Msg::Ok).whenShown(trattieni);
         },
         [](Componen& w) { w.cmdNext_Click(); }, Msg::Retry, "2", true},
        {"salto", {},
         [](ScriptedMessages&, ModalScript& m, const std::function<void()>& trattieni) {
             m.expect("FrmEleSedi", scegli("3", trattieni));
         },
         [](Componen& w) { w.cmdVai_Click(); }, Msg::Retry, "3", true},
        {"salto annullato", {},
         [](ScriptedMessages&, ModalScript& m, const std::function<void()>& trattieni) {
             m.expect("FrmEleSedi", scegli("3", trattieni));
         },
         [](Componen& w) { w.cmdVai_Click(); }, Msg::Cancel, "", true},
    };
    for (const CasoLettura& c : casi) {
        SCOPED_TRACE(c.caso);
        TearDown();
        SetUp();
        if (c.prima)
            c.prima();
        ModalScript modali;
        Componen w(nullptr);
        QSignalSpy chiusa(&w, &QDialog::finished);
        std::unique_ptr<SecondConnection> lunga;
        const auto trattieni = TakeHold(gDatabase, lunga);
        ShortStoreWait breve(DE().CorsiDB);
        c.prepara(*boxes, modali, trattieni);
        boxes->expect(QString::fromUtf8(kLetturaSedi), c.risposta, QStringLiteral("Anagrafica Componenti"),
                      Msg::RetryCancel + Msg::Exclamation)
            .whenShown([&lunga] { lunga.reset(); });
        c.comando(w);
        EXPECT_EQ(boxes->pending(), 0);
        ASSERT_FALSE(boxes->shown().isEmpty());
        const QString testo = boxes->shown().last().text;
        EXPECT_EQ(testo.contains(QString::fromUtf8(kSedeSalvata)), c.salvata) << qPrintable(testo);
        EXPECT_EQ(testo.contains(QStringLiteral("salvata")), c.salvata) << qPrintable(testo);
        if (expectOpenWhenShown(chiusa, c.sede)) {
            EXPECT_EQ(w.lblComponente->text(), QString::fromUtf8(c.sede));
            EXPECT_TRUE(w.SedeNonModificata());
        } else {
            EXPECT_EQ(w.result(), QDialog::Rejected);
            EXPECT_FALSE(DE().rs(QStringLiteral("QrySediInteressate")).isOpen());
        }
    }
}

// A move stores the shown site, and right after its commit a long write takes the file: the window
// can neither show the stored site again nor read the next one. Catches that read told as a
// failed store ("l'aggiornamento del record") whose Annulla reads as if nothing were stored, and
// one failure told twice, first as a window that shows the data as typed (it goes on to another
// site): one box tells the read and the site stored; Annulla closes the window over the stored
// site, and Riprova, on a free file, shows the next site.
TEST_F(ComponenTest, AReadAfterAMoveThatStoredIsToldAsARead)
{
    const struct {
        const char* caso;
        int risposta;
        const char* sede;   // shown afterwards, "" when the window closed
    } casi[] = {
        {"riprova", Msg::Retry, "2"},
        {"annulla", Msg::Cancel, ""},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        TearDown();
        SetUp();
        Componen w(nullptr);
        QSignalSpy chiusa(&w, &QDialog::finished);
        w.txtTel->setText(QStringLiteral("0612345"));
        ShortStoreWait breve(DE().CorsiDB);
        HoldAtStatement dopo(DE().CorsiDB, gDatabase, HoldAtStatement::When::AfterCommit);
        boxes->expect(QString::fromUtf8(kLetturaSedi), c.risposta, QStringLiteral("Anagrafica Componenti"),
                      Msg::RetryCancel + Msg::Exclamation)
            .whenShown([&dopo] { dopo.release(); });
        w.cmdNext_Click();
        EXPECT_TRUE(dopo.taken()) << qPrintable(dopo.error());
        EXPECT_EQ(boxes->pending(), 0);
        ASSERT_EQ(boxes->shown().size(), 1);
        const QString testo = boxes->shown().last().text;
        EXPECT_TRUE(testo.contains(QString::fromUtf8(kSedeSalvata))) << qPrintable(testo);
        EXPECT_FALSE(testo.contains(QStringLiteral("aggiornamento del record"))) << qPrintable(testo);
        EXPECT_EQ(sedeApp(1, "Tel"), "Tel=0612345");
        EXPECT_EQ(riga("SELECT Tel FROM CorsiCompo WHERE Componente = 1"), "Tel=0612345");
        if (expectOpenWhenShown(chiusa, c.sede)) {
            EXPECT_EQ(w.lblComponente->text(), QString::fromUtf8(c.sede));
            EXPECT_EQ(w.txtTel->text(), "0633333");
            EXPECT_TRUE(w.SedeNonModificata());
        } else {
            EXPECT_EQ(w.result(), QDialog::Rejected);
            EXPECT_FALSE(DE().rs(QStringLiteral("QrySediInteressate")).isOpen());
        }
    }
}

// The load could not read the site it was to show (its component's table out of reach then).
// Catches the first move storing the empty boxes as a row of their own (no application number,
// site 0) after a false "deleted by another operator" question, and an exit that asks to save
// what no site showed.
TEST_F(ComponenTest, ALoadThatShowedNoSiteStoresNothing)
{
    esegui("ALTER TABLE CorsiCompo RENAME TO CorsiCompoAltrove");
    boxes->expect(QStringLiteral("Errore in Componen.Load - "), Msg::Ok);
    Componen w(nullptr);
    esegui("ALTER TABLE CorsiCompoAltrove RENAME TO CorsiCompo");
    const QString prima = contenuto();
    EXPECT_TRUE(w.SedeNonModificata());
    w.cmdNext_Click();
    EXPECT_EQ(contenuto(), prima);
    EXPECT_EQ(w.lblComponente->text(), "2");
    w.cmdEsci_Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

// Catches a value that the window shows for a Null (an empty box, the municipality's C.A.P. for a
// site without one, the emptied accreditation of an own site) taken for the user's change: stored
// over another workstation's value of the column, in the site row or in a registry's copy, or
// bringing the question. The columns are those of the window's own mapping whose value as shown
// differs from the Null the row holds; a copy that holds the column keeps the other
// workstation's value as the site row does.
TEST_F(ComponenTest, ValuesShownForANullNeverOverwriteAnotherWorkstation)
{
    struct Sede {
        const char* nome;
        int codice;
        std::function<void(Componen&)> apri;   // moves onto the site
        std::function<void(Componen&)> via;    // moves away from it, storing it without checks
        QStringList copie;                     // the registry's rows of the site: a WHERE each
        QStringList tabelleCopie;
    };
    const QList<Sede> sedi = {
        {"propria", 2, [](Componen& w) { w.cmdNext_Click(); }, [](Componen& w) { w.cmdNext_Click(); },
         {QStringLiteral("GrupOpe = 'A' AND Operatore = 12 AND Componente = 2")}, {QStringLiteral("CorsiCompo")}},
        {"occasionale", 1001, [](Componen& w) { w.cmdLast_Click(); }, [](Componen& w) { w.cmdPrevious_Click(); },
         {QStringLiteral("SedeOcc = 1001"), QStringLiteral("GrupOpe = 'A' AND Operatore = 12 AND Componente = 1 AND SedeOcc = 1001")},
         {QStringLiteral("CorsiSediOcc"), QStringLiteral("CorsiSediOccUtil")}},
    };
    const QStringList chiavi = {QStringLiteral("grupope"), QStringLiteral("operatore"), QStringLiteral("sedeinteressata"),
                                QStringLiteral("tipocompo")};
    for (const Sede& s : sedi) {
        SCOPED_TRACE(s.nome);
        const QString dove = QStringLiteral(" WHERE NumDoma = 5 AND SedeInteressata = %1").arg(s.codice);
        // Every column the window stores, but the keys and the type, holds Null in the site row.
        const auto azzera = [&] {
            Componen w(nullptr);
            s.apri(w);
            QStringList colonne;
            for (const auto& [colonna, valore] : w.valori()) {
                if (!chiavi.contains(colonna.toLower()))
                    colonne << colonna;
            }
            w.cmdEsci_Click();
            for (const QString& c : colonne)
                esegui(QStringLiteral("UPDATE CorsiSediInteressate SET \"%1\" = NULL").arg(c) + dove);
        };
        TearDown();
        SetUp();
        azzera();
        QStringList casi;
        {
            Componen w(nullptr);
            s.apri(w);
            for (const auto& [colonna, mostrato] : w.valori()) {
                const QVariant nellaRiga = valore(QStringLiteral("SELECT \"%1\" FROM CorsiSediInteressate").arg(colonna) + dove);
                if (!platform::sameStoredValue(QString(), nellaRiga, mostrato))
                    casi << colonna;
            }
            w.cmdEsci_Click();
        }
        ASSERT_TRUE(casi.contains(QStringLiteral("Cap"))) << qPrintable(casi.join(QLatin1Char(',')));
        for (const QString& colonna : casi) {
            SCOPED_TRACE(colonna.toStdString());
            TearDown();
            SetUp();
            azzera();
            Componen w(nullptr);
            s.apri(w);
            ASSERT_EQ(w.lblComponente->text().toInt(), s.codice);
            // The user changes another box.
            QLineEdit* digitata = colonna.compare(QLatin1String("Fax"), Qt::CaseInsensitive) == 0 ? w.txtTel : w.txtFax;
            const QString colonnaDigitata = digitata == w.txtTel ? QStringLiteral("Tel") : QStringLiteral("Fax");
            digitata->setText(QStringLiteral("0698765"));
            const QString altro = QStringLiteral("09876");
            {
                platform::Database altra;
                altra.open(gDatabase, platform::Database::Mode::Shared);
                altra.exec(QStringLiteral("UPDATE CorsiSediInteressate SET \"%1\" = ?").arg(colonna) + dove, {altro});
                for (qsizetype i = 0; i < s.copie.size(); ++i) {
                    if (altra.columns(s.tabelleCopie[i]).contains(colonna, Qt::CaseInsensitive))
                        altra.exec(QStringLiteral("UPDATE %1 SET \"%2\" = ? WHERE %3").arg(s.tabelleCopie[i], colonna, s.copie[i]),
                                   {altro});
                }
            }
            s.via(w);   // no box is expected
            EXPECT_NE(w.lblComponente->text().toInt(), s.codice);
            EXPECT_EQ(valore(QStringLiteral("SELECT \"%1\" FROM CorsiSediInteressate").arg(colonna) + dove).toString(), altro);
            EXPECT_EQ(valore(QStringLiteral("SELECT %1 FROM CorsiSediInteressate").arg(colonnaDigitata) + dove).toString(),
                      "0698765");
            for (qsizetype i = 0; i < s.copie.size(); ++i) {
                const QString tabella = s.tabelleCopie[i];
                const QStringList colonneCopia = DE().CorsiDB.columns(tabella);
                const auto nellaCopia = [&](const QString& c) {
                    return valore(QStringLiteral("SELECT \"%1\" FROM %2 WHERE %3").arg(c, tabella, s.copie[i])).toString();
                };
                if (colonneCopia.contains(colonna, Qt::CaseInsensitive)) {
                    EXPECT_EQ(nellaCopia(colonna), altro) << qPrintable(tabella);
                }
                // The copy takes the user's change.
                if (colonneCopia.contains(colonnaDigitata, Qt::CaseInsensitive)) {
                    EXPECT_EQ(nellaCopia(colonnaDigitata), "0698765") << qPrintable(tabella);
                }
            }
        }
    }
}

// A kind of site of the fixture and how the editor reaches it.
struct Raggiunta {
    const char* nome;
    int codice;
    std::function<void(Componen&)> apri;
};

const Raggiunta kSedeLegale{"legale", 1, [](Componen&) {}};
const Raggiunta kSedePropria{"propria", 2, [](Componen& w) { w.cmdNext_Click(); }};
const Raggiunta kSedeOccasionale{"occasionale", 1001, [](Componen& w) { w.cmdLast_Click(); }};

// The row of a Salva as stored, every column, found by its key.
QString rigaSalvata(const RigaDaAggiornare& r)
{
    QStringList dove;
    for (const QString& chiave : r.chiavi)
        dove << chiave + QStringLiteral(" = ?");
    QSqlQuery q = DE().CorsiDB.exec(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(r.tabella, dove.join(QStringLiteral(" AND "))),
                                    r.valoriChiave);
    if (!q.next())
        return QStringLiteral("<nessuna riga>");
    QStringList parti;
    for (int i = 0; i < q.record().count(); ++i)
        parti << q.record().fieldName(i) + QLatin1Char('=') + (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
    return parti.join(QLatin1Char('|'));
}

// The value of the column in the window's mapping; invalid when the mapping lacks it.
QVariant nellaFinestra(const ValoriFinestra& valori, const QString& colonna)
{
    for (const auto& [c, v] : valori) {
        if (c.compare(colonna, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

// The fixture's copies hold values of their own, unlike the site rows: a C.A.P. and a fax for the
// component of site 2, a fax and a reference person for the occasional site.
void copieDiverse()
{
    AmbienteSezione1::esegui(QStringLiteral("UPDATE CorsiCompo SET Cap = '00999', Fax = '0688888' WHERE Componente = 2"));
    AmbienteSezione1::esegui(QStringLiteral("UPDATE CorsiSediOcc SET Fax = '0600000' WHERE SedeOcc = 1001"));
    AmbienteSezione1::esegui(QStringLiteral("UPDATE CorsiSediOccUtil SET Riferimento = 'ALTRO RIF' WHERE Componente = 1"));
}

// At one workstation a Salva that changes one box leaves every row it writes holding what the
// window stores, column by column of the window's own mapping (valori), in the columns each row
// takes (righeDaSalvare): the site row, the component of an own site (the C.A.P. shown, the
// municipality's for a site with none of its own; the accreditation emptied), the occasional
// site and its first use; every other column as it was. Catches a copy that keeps its own value of
// a column the window stores, and a column that the window shows but no copy takes.
TEST_F(ComponenTest, EveryRowHoldsTheWindowsMappingAfterASalva)
{
    for (const Raggiunta& sede : {kSedePropria, kSedeOccasionale}) {
        SCOPED_TRACE(sede.nome);
        TearDown();
        SetUp();
        copieDiverse();
        Componen w(nullptr);
        sede.apri(w);
        ASSERT_EQ(w.lblComponente->text().toInt(), sede.codice);
        const QString utilizzoAltrui = riga("SELECT * FROM CorsiSediOccUtil WHERE Componente = 2");
        const QString compoAltrui = riga("SELECT * FROM CorsiCompo WHERE Componente = 3");
        w.txtTel->setText(QStringLiteral("0698765"));
        const ValoriFinestra valori = w.valori();
        const QList<RigaDaAggiornare> righe = w.righeDaSalvare();
        ASSERT_EQ(righe.size(), sede.codice < 1000 ? 2 : 3);
        QStringList prima;
        for (const RigaDaAggiornare& r : righe)
            prima << rigaSalvata(r);
        w.cmdSalva_Click();
        EXPECT_TRUE(boxes->shown().isEmpty());
        for (qsizetype i = 0; i < righe.size(); ++i) {
            SCOPED_TRACE(righe[i].tabella.toStdString());
            QList<std::pair<QString, QString>> attese;
            for (const platform::ColumnEdit& c : righe[i].colonne) {
                const QVariant v = nellaFinestra(valori, c.column);
                EXPECT_TRUE(v.isValid()) << qPrintable(c.column);
                attese.append({c.column, v.toString()});
            }
            EXPECT_EQ(rigaSalvata(righe[i]), con(prima[i], attese));
        }
        // Every column of the mapping reaches the site row.
        EXPECT_EQ(righe[0].colonne.size(), valori.size());
        if (sede.codice < 1000) {
            EXPECT_EQ(riga("SELECT Cap, Tel, Fax, DataAccreditamento, MFO_Data FROM CorsiCompo WHERE Componente = 2"),
                      "Cap=67100|Tel=0698765|Fax=|DataAccreditamento=|MFO_Data=");
            EXPECT_EQ(sedeApp(2, "Cap, DataAccreditamento, MFO_Data"), "Cap=67100|DataAccreditamento=|MFO_Data=");
        } else {
            EXPECT_EQ(riga("SELECT Tel, Fax FROM CorsiSediOcc WHERE SedeOcc = 1001"), "Tel=0698765|Fax=0656565");
            EXPECT_EQ(riga("SELECT Email, Riferimento FROM CorsiSediOccUtil WHERE Componente = 1"),
                      "Email=uno@esempio.it|Riferimento=RIF UNO");
            EXPECT_EQ(sedeApp(1001, "DataAccreditamento, MA_nCert"), "DataAccreditamento=04/04/2004|MA_nCert=N4");
        }
        EXPECT_EQ(riga("SELECT * FROM CorsiSediOccUtil WHERE Componente = 2"), utilizzoAltrui);
        EXPECT_EQ(riga("SELECT * FROM CorsiCompo WHERE Componente = 3"), compoAltrui);
        EXPECT_TRUE(w.SedeNonModificata());
    }
}

// The user changes the telephone of a site; another workstation (a second process) deletes the
// site's row in the application, and puts it back with another telephone while "Reinserire il
// record?" is on screen; the user answers "Sì". Catches the question about the telephone coming
// back after every "Sì" (the values read of the row put back never moved to what it asked about),
// so that only "No" ended the Salva and the user's telephone was never stored; a second question
// where the other workstation made no change after the first; and "Componente reinserito." for a
// site this window did not put back. Every row of the Salva (the site and its registry's copies)
// then holds what the window's mapping stores, or what the other workstation left.
struct CasoSedeRimessa {
    const char* name;
    const Raggiunta* sede;
    std::vector<int> risposte;   // to the questions about the telephone, in order
    const char* ancora;          // a telephone stored there while the first is shown, or nullptr
};
void PrintTo(const CasoSedeRimessa& c, std::ostream* os)
{
    *os << c.name;
}

class ComponenSedeRimessa : public ComponenTest, public ::testing::WithParamInterface<CasoSedeRimessa> {};

TEST_P(ComponenSedeRimessa, TheYesStoresWhatItAskedAbout)
{
    const CasoSedeRimessa& caso = GetParam();
    const QString chiave = QStringLiteral("NumDoma = 5 AND SedeInteressata = %1").arg(caso.sede->codice);
    const QString altro = QString::fromLatin1(caso.ancora ? caso.ancora : "0677777");
    esegui(QStringLiteral("CREATE TABLE Tolta AS SELECT * FROM CorsiSediInteressate WHERE ") + chiave);
    Componen w(nullptr);
    QSignalSpy chiusa(&w, &QDialog::finished);
    caso.sede->apri(w);
    ASSERT_EQ(w.lblComponente->text().toInt(), caso.sede->codice);
    w.txtTel->setText(QStringLiteral("0698765"));
    const ValoriFinestra valori = w.valori();
    const QList<RigaDaAggiornare> righe = w.righeDaSalvare();
    // Each row as it stands once the other workstation put the site back.
    QStringList prima;
    for (const RigaDaAggiornare& r : righe)
        prima << rigaSalvata(r);
    prima[0] = con(prima[0], {{QStringLiteral("Tel"), altro}});
    ASSERT_TRUE(otherWorkstation(gDatabase, {QStringLiteral("DELETE FROM CorsiSediInteressate WHERE ") + chiave}));
    QStringList ancora;
    if (caso.ancora)
        ancora << QStringLiteral("UPDATE CorsiSediInteressate SET Tel = '%1' WHERE %2").arg(altro, chiave);
    expectPutBackElsewhere(*boxes, gDatabase,
                           {QStringLiteral("INSERT INTO CorsiSediInteressate SELECT * FROM Tolta"),
                            QStringLiteral("UPDATE CorsiSediInteressate SET Tel = '0677777' WHERE ") + chiave},
                           caso.risposte, ancora);
    w.cmdSalva_Click();
    EXPECT_EQ(boxes->pending(), 0);
    const bool salvata = caso.risposte.back() == Msg::Yes;
    for (qsizetype i = 0; i < righe.size(); ++i) {
        SCOPED_TRACE(righe[i].tabella.toStdString());
        QList<std::pair<QString, QString>> attese;
        if (salvata) {
            for (const platform::ColumnEdit& c : righe[i].colonne)
                attese.append({c.column, nellaFinestra(valori, c.column).toString()});
        }
        EXPECT_EQ(rigaSalvata(righe[i]).toStdString(), con(prima[i], attese).toStdString());
    }
    EXPECT_EQ(chiusa.count(), 0);
    EXPECT_EQ(w.lblComponente->text().toInt(), caso.sede->codice);
    EXPECT_EQ(w.txtTel->text(), salvata ? QStringLiteral("0698765") : altro);
    EXPECT_TRUE(w.SedeNonModificata());
    // It shows what the editor opened now on that site shows.
    const QStringList mostrati = boxesOf(w);
    w.cmdEsci_Click();
    Componen nuova(nullptr);
    caso.sede->apri(nuova);
    EXPECT_EQ(mostrati.join(QLatin1Char('\n')).toStdString(), boxesOf(nuova).join(QLatin1Char('\n')).toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Sedi, ComponenSedeRimessa,
    ::testing::Values(CasoSedeRimessa{"OwnSiteKeepMine", &kSedePropria, {Msg::Yes}, nullptr},
                      CasoSedeRimessa{"OwnSiteTakeTheirs", &kSedePropria, {Msg::No}, nullptr},
                      CasoSedeRimessa{"OwnSiteChangedAgain", &kSedePropria, {Msg::Yes, Msg::Yes}, "0611112"},
                      CasoSedeRimessa{"OccasionalSiteKeepMine", &kSedeOccasionale, {Msg::Yes}, nullptr},
                      CasoSedeRimessa{"OccasionalSiteTakeTheirs", &kSedeOccasionale, {Msg::No}, nullptr},
                      CasoSedeRimessa{"OccasionalSiteChangedAgain", &kSedeOccasionale, {Msg::Yes, Msg::Yes},
                                      "0611112"}),
    CaseName());

// Another workstation changes, after the editor read a site, what the editor shows of it from other
// tables than the site row (the type list, the municipality with its province) or the site row's
// own shown-only data; the user then stores a new telephone, leaves, opens the editor again and
// stores the site once more. Catches a list item or a text found by a description that another
// store rewrote (the type shown as the blank item while the site keeps its type), one built once
// at the load and never again (a type added since the list was built), and any box of those
// Salvas; after them every row of the Salva holds what the window's mapping stores.
TEST_F(ComponenTest, WhatIsShownFromOtherTablesFollowsTheirRows)
{
    const struct {
        const char* caso;
        const Raggiunta* sede;
        std::vector<const char*> altrove;
        const char* cap = nullptr;   // the site's C.A.P. after the first Salva, where the case is about it
    } casi[] = {
        {"type described otherwise", &kSedeLegale,
         {"UPDATE TipoCompo SET Descrizione = 'SEDE LEGALE DELL''OPERATORE' WHERE TipoCompo = 'SL'"}},
        {"type list loaded again", &kSedePropria,
         {"DELETE FROM TipoCompo", "INSERT INTO TipoCompo (TipoCompo, Descrizione) VALUES ('UO', 'SEDE OCCASIONALE'), "
                                   "('UL', 'UNITA'' LOCALE'), ('SL', 'SEDE LEGALE')"}},
        {"a type added and given to the site", &kSedePropria,
         {"INSERT INTO TipoCompo (TipoCompo, Descrizione) VALUES ('UF', 'SEDE FORMATIVA')",
          "UPDATE CorsiSediInteressate SET TipoCompo = 'UF' WHERE NumDoma = 5 AND SedeInteressata = 2"}},
        {"municipality renamed", &kSedePropria,
         {"UPDATE Comuni SET Denominazione = 'AQUILA NUOVA' WHERE CodComune = '001002'",
          "UPDATE Province SET SigProv = 'AQ' WHERE Prov = '001'"}},
        {"site moved to another municipality", &kSedeOccasionale,
         {"UPDATE CorsiSediInteressate SET CodComune = '002001' WHERE NumDoma = 5 AND SedeInteressata = 1001"}},
        // Site 2 has no C.A.P. of its own: the window shows its municipality's, and stores it.
        {"site without a C.A.P. moved to another municipality", &kSedePropria,
         {"UPDATE CorsiSediInteressate SET CodComune = '002001' WHERE NumDoma = 5 AND SedeInteressata = 2",
          "UPDATE CorsiCompo SET CodComune = '002001' WHERE Componente = 2"},
         "20100"},
        {"site renamed", &kSedeLegale,
         {"UPDATE CorsiSediInteressate SET Denominazione = 'OPERATORE UNO SRL' WHERE NumDoma = 5 AND "
          "SedeInteressata = 1"}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        TearDown();
        SetUp();
        const int codice = c.sede->codice;
        // Every Salva stores the C.A.P. shown as the site's own.
        const auto mostraIlSalvato = [this, codice](const Componen& w) {
            EXPECT_EQ(riga("SELECT TipoCompo || '  ' || \"QrySediInteressate.TipoCompo.Descrizione\" AS Tipo, "
                           "\"CorsiSediInteressate.Denominazione\" AS Nome, CodComune, \"QryComuniProv.Denominazione\" "
                           "AS Comune, SigProv, \"CorsiSediInteressate.Cap\" AS Cap FROM QrySediInteressate WHERE "
                           "NumDoma = 5 AND SedeInteressata = ?",
                           {codice}),
                      QStringLiteral("Tipo=%1|Nome=%2|CodComune=%3|Comune=%4|SigProv=%5|Cap=%6")
                          .arg(w.cmbTipoCompo->currentText(), w.txtDenominazione->toPlainText(), w.lblCodComune->text(),
                               w.txtComDes->text(), w.lblProv->text(), w.txtCap->text()));
        };
        {
            Componen w(nullptr);
            c.sede->apri(w);
            ASSERT_EQ(w.lblComponente->text().toInt(), codice);
            w.txtTel->setText(QStringLiteral("0698765"));
            QStringList sql;
            for (const char* s : c.altrove)
                sql << QString::fromUtf8(s);
            ASSERT_TRUE(otherWorkstation(gDatabase, sql));
            w.cmdSalva_Click();
            EXPECT_EQ(sedeApp(codice, "Tel"), "Tel=0698765");
            mostraIlSalvato(w);
            if (c.cap) {
                EXPECT_EQ(w.txtCap->text(), QString::fromLatin1(c.cap));
                EXPECT_EQ(riga("SELECT Cap FROM CorsiCompo WHERE Componente = ?", {codice}),
                          QStringLiteral("Cap=") + QString::fromLatin1(c.cap));
            }
            EXPECT_TRUE(w.SedeNonModificata());
            w.cmdEsci_Click();
            EXPECT_EQ(w.result(), QDialog::Accepted);
        }
        Componen w(nullptr);
        c.sede->apri(w);
        mostraIlSalvato(w);
        w.cmdSalva_Click();
        mostraIlSalvato(w);
        const ValoriFinestra valori = w.valori();
        for (const RigaDaAggiornare& r : w.righeDaSalvare()) {
            SCOPED_TRACE(r.tabella.toStdString());
            const QString salvata = rigaSalvata(r);
            for (const platform::ColumnEdit& colonna : r.colonne) {
                EXPECT_TRUE(salvata.split(QLatin1Char('|')).contains(
                    colonna.column + QLatin1Char('=') + nellaFinestra(valori, colonna.column).toString()))
                    << qPrintable(colonna.column + QStringLiteral(": ") + salvata);
            }
        }
        EXPECT_TRUE(w.SedeNonModificata());
        EXPECT_TRUE(boxes->shown().isEmpty());
    }
}

// Two workstations: after the editor read a site, another one changes a column of a registry's
// copy of it that the user does not change here (every column each copy takes but the telephone,
// in turn); the user stores a new telephone. Catches the other workstation's value written over
// and a question about data the user never touched.
TEST_F(ComponenTest, ACopyColumnTheUserDidNotChangeChangedElsewhereStays)
{
    const QStringList tabelle = {QStringLiteral("CorsiSediInteressate"), QStringLiteral("CorsiCompo"),
                                 QStringLiteral("CorsiSediOcc"), QStringLiteral("CorsiSediOccUtil")};
    for (const QString& t : tabelle)
        esegui(QStringLiteral("CREATE TEMP TABLE %1Prima AS SELECT * FROM %1").arg(t));
    const auto daCapo = [&tabelle] {
        for (const QString& t : tabelle) {
            esegui(QStringLiteral("DELETE FROM %1").arg(t));
            esegui(QStringLiteral("INSERT INTO %1 SELECT * FROM %1Prima").arg(t));
        }
    };
    for (const Raggiunta& sede : {kSedePropria, kSedeOccasionale}) {
        SCOPED_TRACE(sede.nome);
        QList<std::pair<qsizetype, QString>> casi;   // the copy, by its place among the rows; its column
        {
            daCapo();
            Componen w(nullptr);
            sede.apri(w);
            const QList<RigaDaAggiornare> righe = w.righeDaSalvare();
            for (qsizetype i = 1; i < righe.size(); ++i) {
                for (const platform::ColumnEdit& c : righe[i].colonne) {
                    if (c.column != QLatin1String("Tel"))
                        casi.append({i, c.column});
                }
            }
        }
        ASSERT_FALSE(casi.isEmpty());
        for (const auto& [copia, colonna] : casi) {
            daCapo();
            Componen w(nullptr);
            sede.apri(w);
            const RigaDaAggiornare r = w.righeDaSalvare().at(copia);
            SCOPED_TRACE((r.tabella + QLatin1Char('.') + colonna).toStdString());
            w.txtTel->setText(QStringLiteral("0698765"));
            QStringList dove;
            for (const QString& chiave : r.chiavi)
                dove << chiave + QStringLiteral(" = ?");
            memorizzaAltrove({{QStringLiteral("UPDATE %1 SET %2 = '09876' WHERE %3")
                                   .arg(r.tabella, colonna, dove.join(QStringLiteral(" AND "))),
                               r.valoriChiave}});
            const qsizetype mostrate = boxes->shown().size();
            w.cmdSalva_Click();   // no box is expected
            EXPECT_EQ(boxes->shown().size(), mostrate);
            EXPECT_TRUE(rigaSalvata(r).contains(QLatin1Char('|') + colonna + QStringLiteral("=09876")))
                << qPrintable(rigaSalvata(r));
            EXPECT_EQ(sedeApp(sede.codice, "Tel"), "Tel=0698765");
            if (r.tabella != QLatin1String("CorsiSediOccUtil")) {
                EXPECT_TRUE(rigaSalvata(r).contains(QStringLiteral("|Tel=0698765")));
            }
        }
    }
}

struct CasoCopiaSparita {
    const char* caso;
    bool primaDiAprire;   // the component gone before the editor read the site
    int risposta;         // to the question
    const char* tel;      // the site row's telephone afterwards, and the window's
};

// Another workstation changed the telephone of the legal seat's row and the registry lost its
// component, which the editor leaves out of the store with a word. Catches the other
// workstation's telephone replaced before the question: the missing copy taken for the whole
// conflict, or the question skipped once the copy was left out.
TEST_F(ComponenTest, AConflictBesideACopyGoneIsAskedBeforeItIsReplaced)
{
    const CasoCopiaSparita casi[] = {
        {"gone after the read, keep mine", false, Msg::Yes, "0612345"},
        {"gone after the read, take theirs", false, Msg::No, "0655555"},
        {"gone before the read, keep mine", true, Msg::Yes, "0612345"},
        {"gone before the read, take theirs", true, Msg::No, "0655555"},
    };
    const QString cancella = QStringLiteral("DELETE FROM CorsiCompo WHERE Componente = 1");
    for (const CasoCopiaSparita& c : casi) {
        SCOPED_TRACE(c.caso);
        TearDown();
        SetUp();
        if (c.primaDiAprire)
            esegui(cancella);
        Componen w(nullptr);
        w.txtTel->setText(QStringLiteral("0612345"));
        QList<std::pair<QString, QVariantList>> altrove{
            {QStringLiteral("UPDATE CorsiSediInteressate SET Tel = '0655555' WHERE NumDoma = 5 AND SedeInteressata = 1"), {}}};
        if (!c.primaDiAprire)
            altrove.append({cancella, {}});
        memorizzaAltrove(altrove);
        boxes->expect(QString::fromUtf8(kChangedElsewhere), c.risposta, QStringLiteral("Accesso concorrente"));
        if (c.risposta == Msg::Yes)
            boxes->expect(QStringLiteral("Il componente non è presente"), Msg::Ok, QStringLiteral("Anagrafica Componenti"));
        w.cmdSalva_Click();
        EXPECT_EQ(boxes->pending(), 0);
        EXPECT_EQ(sedeApp(1, "Tel"), QStringLiteral("Tel=") + QString::fromLatin1(c.tel));
        EXPECT_EQ(w.txtTel->text(), QString::fromLatin1(c.tel));
        EXPECT_TRUE(w.SedeNonModificata());
    }
}

// The question names the rows the Salva writes. Another workstation changed the telephone of the
// site's row, and took registry rows of the site away; the user stores another telephone and keeps
// it. Catches a question that promises the registry ("nell'anagrafe dell'operatore") when none of
// its rows is left, which the notice after the store then denies, and one that no longer names
// the registry while one of its rows is still written.
TEST_F(ComponenTest, TheQuestionNamesTheRowsTheSalvaWrites)
{
    const struct {
        const char* caso;
        const Raggiunta* sede;
        std::vector<const char*> cancella;   // registry rows the other workstation takes away
        const char* dove;                    // where the question says a yes stores
        bool avviso;                         // a notice of the rows left out follows
    } casi[] = {
        {"nothing gone", &kSedeLegale, {}, "nella sede della domanda e nell'anagrafe dell'operatore;", false},
        {"component gone", &kSedeLegale, {"DELETE FROM CorsiCompo WHERE Componente = 1"},
         "nella sede della domanda; gli altri", true},
        {"occasional site gone, its use left", &kSedeOccasionale, {"DELETE FROM CorsiSediOcc WHERE SedeOcc = 1001"},
         "nella sede della domanda e nell'anagrafe dell'operatore;", true},
        {"occasional site and its use gone", &kSedeOccasionale,
         {"DELETE FROM CorsiSediOcc WHERE SedeOcc = 1001", "DELETE FROM CorsiSediOccUtil WHERE SedeOcc = 1001"},
         "nella sede della domanda; gli altri", true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        TearDown();
        SetUp();
        Componen w(nullptr);
        c.sede->apri(w);
        ASSERT_EQ(w.lblComponente->text().toInt(), c.sede->codice);
        w.txtTel->setText(QStringLiteral("0612345"));
        QList<std::pair<QString, QVariantList>> altrove{
            {QStringLiteral("UPDATE CorsiSediInteressate SET Tel = '0677777' WHERE NumDoma = 5 AND SedeInteressata = ?"),
             {c.sede->codice}}};
        for (const char* sql : c.cancella)
            altrove.append({QString::fromLatin1(sql), {}});
        memorizzaAltrove(altrove);
        boxes->expect(QString::fromUtf8(kChangedElsewhere), Msg::Yes, QStringLiteral("Accesso concorrente"));
        if (c.avviso)
            boxes->expect(QStringLiteral("non è presente nell'anagrafe degli operatori"), Msg::Ok,
                          QStringLiteral("Anagrafica Componenti"));
        w.cmdSalva_Click();
        EXPECT_EQ(boxes->pending(), 0);
        ASSERT_FALSE(boxes->shown().isEmpty());
        const QString domanda = boxes->shown().first().text;
        EXPECT_TRUE(domanda.contains(QStringLiteral("Sì: i dati modificati qui sostituiscono quelli dell'altra "
                                                    "postazione, ")
                                     + QString::fromUtf8(c.dove)))
            << qPrintable(domanda);
        if (!QByteArray(c.dove).contains("anagrafe")) {
            EXPECT_FALSE(domanda.contains(QStringLiteral("anagrafe"))) << qPrintable(domanda);
        }
        EXPECT_EQ(sedeApp(c.sede->codice, "Tel"), "Tel=0612345");
    }
}

// A site that holds no C.A.P. of its own (the empty text) shows its municipality's; the user
// empties the box, a change that the store writes as the empty text, while another workstation
// stores another C.A.P. for the site, in its row and in the component. Catches that C.A.P. kept
// without the question and then shown as if the user had not touched the box.
TEST_F(ComponenTest, EmptyingTheShownCapMeetsAnotherWorkstationsCap)
{
    const struct {
        const char* caso;
        int risposta;
        const char* memorizzato;   // the site row's and the component's C.A.P. afterwards
        const char* mostrato;
    } casi[] = {
        {"keep mine", Msg::Yes, "", "67100"},
        {"take theirs", Msg::No, "67199", "67199"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        TearDown();
        SetUp();
        esegui("UPDATE CorsiSediInteressate SET Cap = '' WHERE NumDoma = 5 AND SedeInteressata = 2");
        esegui("UPDATE CorsiCompo SET Cap = '' WHERE Componente = 2");
        Componen w(nullptr);
        w.cmdNext_Click();
        ASSERT_EQ(w.lblComponente->text(), "2");
        ASSERT_EQ(w.txtCap->text(), "67100");
        w.txtCap->clear();
        memorizzaAltrove(
            {{QStringLiteral("UPDATE CorsiSediInteressate SET Cap = '67199' WHERE NumDoma = 5 AND SedeInteressata = 2"), {}},
             {QStringLiteral("UPDATE CorsiCompo SET Cap = '67199' WHERE Componente = 2"), {}}});
        boxes->expect(QString::fromUtf8(kChangedElsewhere), c.risposta, QStringLiteral("Accesso concorrente"));
        w.cmdSalva_Click();
        EXPECT_EQ(boxes->pending(), 0);
        const QString atteso = QStringLiteral("Cap=") + QString::fromLatin1(c.memorizzato);
        EXPECT_EQ(sedeApp(2, "Cap"), atteso);
        EXPECT_EQ(riga("SELECT Cap FROM CorsiCompo WHERE Componente = 2"), atteso);
        EXPECT_EQ(w.txtCap->text(), QString::fromLatin1(c.mostrato));
        EXPECT_TRUE(w.SedeNonModificata());
    }
}

// Catches a printed application that can still be changed: the contacts, the C.A.P. and the save
// are off, and moving through every site and jumping store nothing.
TEST_F(ComponenTest, PrintedApplicationIsReadOnly)
{
    gDomandaStampata = true;
    const QString prima = istantanea();
    boxes->expect(QStringLiteral("Non sarà possibile modificare i dati dei Componenti"), Msg::Ok,
                  QStringLiteral("Anagrafica Componenti"), Msg::Exclamation);
    ModalScript modali;
    Componen w(nullptr);
    EXPECT_TRUE(w.solaLettura());
    for (QWidget* c : std::initializer_list<QWidget*>{w.txtTel, w.txtFax, w.txtPostaElettronica, w.txtRiferimento,
                                                      w.txtCap, w.cmdSalva})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    for (int i = 0; i < 4; ++i)
        w.cmdNext_Click();
    w.cmdFirst_Click();
    modali.expect("FrmEleSedi", scegli("2"));
    w.cmdVai_Click();
    EXPECT_EQ(w.lblComponente->text(), "2");
    w.cmdEsci_Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(istantanea(), prima);
}

// Catches an application without sites that opens an empty editor instead of closing.
TEST_F(ComponenTest, NoSiteClosesTheWindow)
{
    esegui("DELETE FROM CorsiSediInteressate WHERE NumDoma = 5");
    boxes->expect(QStringLiteral("Nessun Componente per l'Operatore selezionato."), Msg::Ok, QStringLiteral("Componenti"),
                  Msg::Critical);
    Componen w(nullptr);
    EXPECT_TRUE(w.nessunaSede());
    w.show();
    QTest::qWait(20);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

// A long write at another workstation holds the file when the editor opens. Catches one failure
// told twice (the province's own box, then the window's Retry box): the window's Retry box comes
// alone, and Riprova, once the file is free, opens the editor on its first site as usual.
TEST_F(ComponenTest, OpeningWhileTheFileIsHeldIsOneBox)
{
    ShortStoreWait breve(DE().CorsiDB);
    std::unique_ptr<SecondConnection> lunga;
    TakeHold(gDatabase, lunga)();
    boxes->expect(QStringLiteral("Si è verificato un errore imprevisto"), Msg::Retry, std::nullopt,
                  Msg::RetryCancel + Msg::Exclamation)
        .whenShown([&lunga] { lunga.reset(); });
    Componen w(nullptr);
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_FALSE(w.nessunaSede());
    EXPECT_EQ(w.lblProvincia->text(), "AA");
    EXPECT_EQ(w.cmbTipoCompo->count(), 4);
    EXPECT_EQ(w.lblComponente->text(), "1");
    EXPECT_EQ(w.txtTel->text(), "0611111");
    EXPECT_EQ(pulsanti(w), "--NLV");
}

// Catches the numeric filter missing from the telephone box and the capitals from the contact.
TEST_F(ComponenTest, KeyFiltersOfTheContacts)
{
    Componen w(nullptr);
    w.show();
    w.txtTel->clear();
    QTest::keyClicks(w.txtTel, QStringLiteral("06.5"));
    EXPECT_EQ(w.txtTel->text(), "06,5");
    w.txtRiferimento->clear();
    QTest::keyClicks(w.txtRiferimento, QStringLiteral("neri"));
    EXPECT_EQ(w.txtRiferimento->text(), "NERI");
}

// Catches the section-2 entry still telling that the function is missing.
TEST_F(ComponenTest, MainEntryOpensTheEditor)
{
    ModalScript modali;
    modali.expect("Componen", [](QDialog& d) {
        static_cast<Componen&>(d).cmdEsci->click();
        return d.result();
    });
    Servizi::istanza().Componen(nullptr);
    EXPECT_EQ(modali.pending(), 0);
}

} // namespace
