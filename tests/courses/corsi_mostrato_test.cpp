// What the course card shows after a store, its own or one of the windows it opens, beside
// another workstation's changes: the lists and the header texts it builds from other tables (the
// components that use an occasional site, the reference tables, the site's own row) show what is
// stored, as a card opened afresh on the same course shows it, and the card goes on storing and
// closing without a box.

#include "courses/AmbienteCorsi.h"

#include "core/Testo.h"
#include "courses/FrmPartner.h"
#include "platform/MessageBox.h"
#include "support/ModalScript.h"
#include "support/OtherWorkstation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>

#include <utility>
#include <vector>

namespace Msg = platform::Msg;

namespace {

const QString kAula = QStringLiteral("AULA OCCASIONALE - UO - VIA AULA 3");

// Everything the card shows, one line per control: the header, each list with its items, its
// choice and whether it is open, each box, each option, both grids. A card that shows a course as
// stored gives the same text as a card opened afresh on it. The lines are sorted: the tab in front
// changes the order in which the controls are found, not what they show.
QString mostrato(const Corsi& c)
{
    QStringList v;
    for (const QLabel* l : c.findChildren<QLabel*>()) {
        if (!l->objectName().isEmpty())
            v << l->objectName() + QLatin1Char('=') + l->text();
    }
    for (const QComboBox* lista : c.findChildren<QComboBox*>()) {
        QStringList voci;
        for (int i = 0; i < lista->count(); ++i)
            voci << lista->itemText(i);
        v << lista->objectName() + QLatin1Char('=') + lista->currentText()
                 + (lista->isEnabled() ? QString() : QStringLiteral(" (bloccata)")) + QStringLiteral(" [")
                 + voci.join(QStringLiteral(" | ")) + QLatin1Char(']');
    }
    for (const QLineEdit* e : c.findChildren<QLineEdit*>())
        v << e->objectName() + QLatin1Char('=') + e->text();
    for (const QPlainTextEdit* t : c.findChildren<QPlainTextEdit*>())
        v << t->objectName() + QLatin1Char('=') + t->toPlainText();
    for (const QAbstractButton* b : c.findChildren<QAbstractButton*>()) {
        if (b->isCheckable())
            v << b->objectName() + QLatin1Char('=') + (b->isChecked() ? QLatin1Char('1') : QLatin1Char('0'));
    }
    for (const QTableWidget* g : c.findChildren<QTableWidget*>()) {
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList celle;
            for (int k = 0; k < g->columnCount(); ++k)
                celle << (g->item(r, k) ? g->item(r, k)->text() : QString());
            v << g->objectName() + QLatin1Char('[') + QString::number(r) + QStringLiteral("]=") + celle.join(QLatin1Char('|'));
        }
    }
    v.sort();
    return v.join(QLatin1Char('\n'));
}

const char* const kColonne = "SELECT CompoResp, DesQualif, CodAsse, CodSetto, AnnoInizioValSett, CodComp, "
                             "AnnoInizioValComp, CodOra, CodCert FROM CorsiProp WHERE Corso = '0001'";

class CorsiMostrato : public AmbienteCorsi {
protected:
    // Course 0001 of the occasional site 1001, whose responsible component is 2; components 1 and
    // 2 both lie in the application's province, so the list offers the blank item and both.
    void SetUp() override
    {
        AmbienteCorsi::SetUp();
        corsoValido(QStringLiteral("0001"), 1001);
        esegui(QStringLiteral("UPDATE CorsiSediInteressate SET CodComune = '001002' WHERE SedeInteressata = 2"));
    }

    // A partner inserted in the partner editor, which stores it.
    static void inserisciPartner(Corsi& c, ModalScript& modali)
    {
        modali.expect(QStringLiteral("FrmPartner"), [](QDialog& d) {
            auto& f = static_cast<FrmPartner&>(d);
            f.txtDenominazione->setText(QStringLiteral("PARTNER UNO"));
            f.txtCodFiscale->setText(QStringLiteral("PRTNRN80A01H501X"));
            f.txtAttivitaSvolta->setPlainText(QStringLiteral("DOCENZA"));
            f.cmdSalva->click();
            return d.result();
        });
        c.CmdInsPartner->click();
    }

    // The delegation's description and reasons written in the long-text editor.
    static void scriviTestiDelega(Corsi& c, ModalScript& modali)
    {
        for (const char* testo : {"attività delegata", "motivi"}) {
            modali.expect(QStringLiteral("Testo"), [testo](QDialog& d) {
                auto& editor = static_cast<Testo&>(d);
                editor.txtTesto->setPlainText(QString::fromUtf8(testo));
                editor.cmdConfTesto->click();
                return d.result();
            });
        }
        gTestoModo = QStringLiteral("READWRITE");
        c.ApriTestoDescrizioneDelega();
        c.ApriTestoMotivazioniDelega();
    }

    // The user changes the course's name and stores, twice, then leaves: no box, the card closed.
    // What it showed before leaving is what a card opened afresh on the course shows.
    void salvaDueVolteEdEsci(Corsi& c, const QString& intestazione)
    {
        c.txtDesQualif->setText(QStringLiteral("SECONDO CAMBIO"));
        c.cmdSalva_Click();
        EXPECT_EQ(boxes->pending(), 0);
        EXPECT_TRUE(c.CorsoNonModificato());
        const QString dopo = mostrato(c);
        const QString corso = c.lblCorso->text();
        QSignalSpy chiusa(&c, &QDialog::finished);
        c.cmdEsci_Click();
        EXPECT_EQ(chiusa.count(), 1) << "an unchanged course passes its check, and the card closes";
        scheda.reset();
        Corsi& nuova = apri(1001, intestazione);
        // The site's courses in order, up to the one the card showed.
        for (int passo = 0; passo < 9 && nuova.lblCorso->text() != corso; ++passo)
            nuova.cmdNext_Click();
        EXPECT_EQ(dopo, mostrato(nuova));
    }
};

// Another workstation changes rows that the card's lists and header are built from (and may point
// the course at what they now hold); this card stores its own change of the course's name. With
// boxes: the other workstation changed the name too, and the user answers the question.
struct CasoAltrove : OtherWorkstationCase {
    const char* intestazione;   // the header's description of the site afterwards
    const char* compoResp;      // the responsible component the card shows afterwards
    const char* salvato;        // the course stored at last (kColonne)
};

class DopoUnaModificaAltrove : public CorsiMostrato, public ::testing::WithParamInterface<CasoAltrove> {};

// Catches a card that keeps the lists and the header it built when it opened: after its store it
// shows a component or a site by an old name, or a component, an axis, a sector, a timetable or a
// certification that the other workstation added and chose as one it does not hold ("non
// presente nell'elenco"), which its check then refuses at the next Salva and at Esci.
TEST_P(DopoUnaModificaAltrove, TheCardShowsWhatIsStored)
{
    const CasoAltrove& caso = GetParam();
    Corsi& c = apri(1001, kAula);
    ASSERT_EQ(c.cmbCompoResp->count(), 3);
    ASSERT_TRUE(storeElsewhereFirst(gDatabase, caso, *boxes));
    c.txtDesQualif->setText(QStringLiteral("PRIMO CAMBIO"));
    c.cmdSalva_Click();
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(c.lblDenCompo->text(), QString::fromUtf8(caso.intestazione));
    EXPECT_EQ(c.cmbCompoResp->currentText(), QString::fromUtf8(caso.compoResp));
    salvaDueVolteEdEsci(c, QString::fromUtf8(caso.intestazione));
    EXPECT_EQ(riga(QLatin1String(kColonne)), QString::fromUtf8(caso.salvato));
}

const char* const kComponenteRinominato = "UPDATE CorsiSediInteressate SET Denominazione = 'SEDE DUE RINOMINATA', "
                                          "Indirizzo = 'VIA NUOVA 9' WHERE NumDoma = 5 AND SedeInteressata = 2";
const char* const kSalvatoComeLetto = "CompoResp=2|DesQualif=SECONDO CAMBIO|CodAsse=A|CodSetto=1|AnnoInizioValSett=2007|"
                                      "CodComp=2|AnnoInizioValComp=2008|CodOra=1|CodCert=2";

INSTANTIATE_TEST_SUITE_P(
    Casi, DopoUnaModificaAltrove,
    ::testing::Values(
        CasoAltrove{{"AComponentRenamed", {kComponenteRinominato}, {}},
                    "AULA OCCASIONALE - UO - VIA AULA 3",
                    "2   - SEDE DUE RINOMINATA - UL - VIA NUOVA 9",
                    kSalvatoComeLetto},
        CasoAltrove{{"TheSiteRenamed",
                     {"UPDATE CorsiSediInteressate SET Denominazione = 'AULA RINOMINATA', Indirizzo = 'VIA AULA 5' "
                      "WHERE NumDoma = 5 AND SedeInteressata = 1001"},
                     {}},
                    "AULA RINOMINATA - UO - VIA AULA 5",
                    "2   - SEDE DUE - UL - VIA DUE",
                    kSalvatoComeLetto},
        CasoAltrove{{"AnotherComponentTakesTheCourse",
                     {"INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, "
                      "Denominazione, CodComune, Indirizzo) VALUES (5, 3, 'A', 12, 'UL', 'SEDE TRE', '001001', 'VIA TRE')",
                      "INSERT INTO CorsiSediOccUtil (GrupOpe, Operatore, Componente, SedeOcc) VALUES ('A', 12, 3, 1001)",
                      "UPDATE CorsiProp SET CompoResp = 3 WHERE Corso = '0001'"},
                     {}},
                    "AULA OCCASIONALE - UO - VIA AULA 3",
                    "3   - SEDE TRE - UL - VIA TRE",
                    "CompoResp=3|DesQualif=SECONDO CAMBIO|CodAsse=A|CodSetto=1|AnnoInizioValSett=2007|CodComp=2|"
                    "AnnoInizioValComp=2008|CodOra=1|CodCert=2"},
        // The reference tables loaded again at the other workstation, and the course classified
        // under their new rows there.
        CasoAltrove{{"NewReferenceRowsChosenForTheCourse",
                     {"INSERT INTO Asse VALUES ('C', 'ASSE C')",
                      "INSERT INTO Misura VALUES ('C', '1', 'MISURA C1')",
                      "INSERT INTO Azione VALUES ('C', '1', '01', 'AZIONE C101')",
                      "INSERT INTO AzioneDestin VALUES ('C', '1', '01', 3)",
                      "INSERT INTO AzioneMassimaliDurata VALUES ('C', '1', '01', 1300, 3000)",
                      "INSERT INTO AzioneMassimaliSpesa SELECT 'C', CodMisura, CodAzione, GruppoSpesa, CodiceSpesa, "
                      "ParA1, ParC1, OreMin, OreMax, TotMax FROM AzioneMassimaliSpesa WHERE CodAsse = 'A' "
                      "AND CodMisura = '1' AND CodAzione = '01'",
                      "INSERT INTO Settore VALUES (7, 'TURISMO', '2011')",
                      "INSERT INTO Comparto (CodSetto, CodComp, DesComp, AnnoInizioValComp) VALUES (7, 1, 'ALBERGHI', "
                      "'2012')",
                      "INSERT INTO Orari VALUES (3, 'FESTIVO')",
                      "INSERT INTO Certif VALUES (3, 'SPECIALIZZAZIONE')",
                      "UPDATE CorsiProp SET CodAsse = 'C', CodSetto = 7, AnnoInizioValSett = '2011', CodComp = 1, "
                      "AnnoInizioValComp = '2012', CodOra = 3, CodCert = '3' WHERE Corso = '0001'"},
                     {}},
                    "AULA OCCASIONALE - UO - VIA AULA 3",
                    "2   - SEDE DUE - UL - VIA DUE",
                    "CompoResp=2|DesQualif=SECONDO CAMBIO|CodAsse=C|CodSetto=7|AnnoInizioValSett=2011|CodComp=1|"
                    "AnnoInizioValComp=2012|CodOra=3|CodCert=3"},
        // The card reads the course again after "No" (the other workstation's name), and its
        // lists with it.
        CasoAltrove{{"ReadAgainAfterNo",
                     {kComponenteRinominato, "UPDATE CorsiProp SET DesQualif = 'ALTROVE' WHERE Corso = '0001'"},
                     {{kChangedElsewhere, Msg::No}}},
                    "AULA OCCASIONALE - UO - VIA AULA 3",
                    "2   - SEDE DUE RINOMINATA - UL - VIA NUOVA 9",
                    kSalvatoComeLetto}),
    CaseName());

// Catches a card that shows its partners or its delegated sub-items otherwise than stored after
// the windows it opens have stored them, or that keeps its lists as they were when it opened while
// another workstation changed their rows meanwhile: the partner editor stores a partner (Salva),
// then a change of it (Esci, "Sì"), while another workstation renames a component; the card then
// stores, twice, and closes without a box.
TEST_F(CorsiMostrato, AfterThePartnerEditor)
{
    esegui(QStringLiteral("UPDATE CorsiProp SET Partner = 'S' WHERE Corso = '0001'"));
    Corsi& c = apri(1001, kAula);
    ModalScript modals;
    inserisciPartner(c, modals);
    c.GrdPartner->setCurrentCell(0, 0);
    // The editor on the partner: another name, then Esci and the answer to its question; with
    // altrove, another workstation renames a component while the editor is open.
    const auto rinominaEdEsci = [this, &modals](const char* nome, int risposta, bool altrove) {
        modals.expect(QStringLiteral("FrmPartner"), [this, nome, risposta, altrove](QDialog& d) {
            auto& f = static_cast<FrmPartner&>(d);
            if (altrove) {
                EXPECT_TRUE(otherWorkstation(gDatabase, {kComponenteRinominato}));
            }
            f.txtDenominazione->setText(QString::fromUtf8(nome));
            boxes->expect(QStringLiteral("Sono stati modificati uno o più dati del PARTNER\r\nSalvare le modifiche ?"),
                          risposta);
            f.cmdEsci->click();
            return d.result();
        });
    };
    rinominaEdEsci("PARTNER SCARTATO", Msg::No, true);
    c.CmdModPartner->click();
    EXPECT_EQ(c.GrdPartner->item(0, 0)->text(), "PARTNER UNO");
    rinominaEdEsci("PARTNER RINOMINATO", Msg::Yes, false);
    c.CmdModPartner->click();
    EXPECT_EQ(c.GrdPartner->item(0, 0)->text(), "PARTNER RINOMINATO");

    c.txtDesQualif->setText(QStringLiteral("PRIMO CAMBIO"));
    c.cmdSalva_Click();
    EXPECT_EQ(c.cmbCompoResp->currentText(), "2   - SEDE DUE RINOMINATA - UL - VIA NUOVA 9");
    salvaDueVolteEdEsci(c, kAula);
    EXPECT_EQ(riga(QStringLiteral("SELECT Denominazione, AttivitaSvolta FROM CorsiPartner")),
              "Denominazione=PARTNER RINOMINATO|AttivitaSvolta=DOCENZA");
    EXPECT_EQ(riga(QLatin1String(kColonne)), kSalvatoComeLetto);
}

// Catches a card that shows its delegated sub-items or its long texts otherwise than stored after
// the delegation's mark and the long-text editor, or that keeps the catalogue's descriptions and
// its lists as they were when it opened: a sub-item is marked (stored at once), the description
// and the reasons are written in the editor, another workstation renames a sub-item of the
// catalogue and the site; the card then stores, twice, and closes without a box.
TEST_F(CorsiMostrato, AfterTheDelegationAndTheLongTextEditor)
{
    esegui(QStringLiteral("UPDATE CorsiProp SET Delega = 'S' WHERE Corso = '0001'"));
    esegui(QStringLiteral("INSERT INTO SottoVociSpesa VALUES ('b', '1', 'DOCENZA', 'S')"));
    Corsi& c = apri(1001, kAula);
    ASSERT_EQ(c.GrdSottoVociSpesa->rowCount(), 2);
    c.GrdSottoVociSpesa->setCurrentCell(1, 3);
    c.GrdSottoVociSpesa_DblClick();
    EXPECT_EQ(c.GrdSottoVociSpesa->item(1, 3)->text(), "Sì");

    ModalScript modals;
    scriviTestiDelega(c, modals);
    c.chkDelega1->setChecked(true);
    ASSERT_TRUE(otherWorkstation(gDatabase, {"UPDATE SottoVociSpesa SET Descrizione = 'DOCENZA ESTERNA' "
                                             "WHERE VoceSpesa = 'b'",
                                             "UPDATE CorsiSediInteressate SET Denominazione = 'AULA RINOMINATA' "
                                             "WHERE NumDoma = 5 AND SedeInteressata = 1001"}));

    c.txtDesQualif->setText(QStringLiteral("PRIMO CAMBIO"));
    c.cmdSalva_Click();
    EXPECT_EQ(c.GrdSottoVociSpesa->item(1, 2)->text(), "DOCENZA ESTERNA");
    EXPECT_EQ(c.lblDenCompo->text(), "AULA RINOMINATA - UO - VIA AULA 3");
    salvaDueVolteEdEsci(c, QStringLiteral("AULA RINOMINATA - UO - VIA AULA 3"));
    EXPECT_EQ(riga(QStringLiteral("SELECT DesQualif, DelegaDescrizione, DelegaMotivazioni, Delega1 FROM CorsiProp "
                                  "WHERE Corso = '0001'")),
              "DesQualif=SECONDO CAMBIO|DelegaDescrizione=attività delegata|DelegaMotivazioni=motivi|Delega1=1");
    EXPECT_EQ(riga(QStringLiteral("SELECT VoceSpesa, Selezionato FROM CorsiSottoVociSpesa WHERE Selezionato <> 0")),
              "VoceSpesa=b|Selezionato=1");
}

// Catches the empty card, once the site's last course is deleted, keeping the lists of the course
// shown before: the new course the user then starts offers a component by the name it had when
// the card opened.
TEST_F(CorsiMostrato, TheEmptyCardAfterTheLastCourse)
{
    Corsi& c = apri(1001, kAula);
    ASSERT_TRUE(otherWorkstation(gDatabase, {kComponenteRinominato}));
    boxes->expect(QStringLiteral("Confermi cancellazione corso?"), Msg::Yes, QStringLiteral("Corsi proposti"));
    boxes->expect(QStringLiteral(" Nessun corso \r\n Vuoi inserirne uno ? "), Msg::Yes, QStringLiteral("Corsi proposti"));
    c.cmdElimina_Click();
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_TRUE(c.mNuovoCorso);
    QStringList voci;
    for (int i = 0; i < c.cmbCompoResp->count(); ++i)
        voci << c.cmbCompoResp->itemText(i);
    EXPECT_EQ(voci, QStringList({"", "1   - OPERATORE UNO SEDE LEGALE - SL - VIA ROMA 1",
                                 "2   - SEDE DUE RINOMINATA - UL - VIA NUOVA 9"}));
}

// Catches a move that shows the course reached as the card read the site's courses when it opened
// (its name and design costs as they were before another workstation stored them), with the
// site's header and the component's item as they were too: a change of the user's is then
// compared with values no longer stored.
TEST_F(CorsiMostrato, AMoveShowsTheCourseReachedAsStored)
{
    corsoValido(QStringLiteral("0002"), 1001, QStringLiteral("SECONDO"));
    esegui(QStringLiteral("UPDATE CorsiSediInteressate SET CodComune = '001002' WHERE SedeInteressata = 2"));
    Corsi& c = apri(1001, kAula);
    ASSERT_EQ(c.lblCorso->text(), "0001");
    ASSERT_TRUE(otherWorkstation(gDatabase, {kComponenteRinominato,
                                             "UPDATE CorsiProp SET DesQualif = 'ALTROVE', ParamProgettazione = 2000, "
                                             "Param70 = 13730, Param71 = 34325, Param72 = 6865, Param73 = 6865, "
                                             "Param74 = 6865 WHERE Corso = '0002'"}));
    c.cmdNext_Click();
    ASSERT_EQ(c.lblCorso->text(), "0002");
    EXPECT_EQ(c.txtDesQualif->text(), "ALTROVE");
    EXPECT_EQ(c.txtProgettazione->text(), "2.000,00");
    EXPECT_EQ(c.cmbCompoResp->currentText(), "2   - SEDE DUE RINOMINATA - UL - VIA NUOVA 9");
    EXPECT_TRUE(c.CorsoNonModificato());
    salvaDueVolteEdEsci(c, kAula);
    EXPECT_EQ(riga(QStringLiteral("SELECT DesQualif, ParamProgettazione FROM CorsiProp WHERE Corso = '0002'")),
              "DesQualif=SECONDO CAMBIO|ParamProgettazione=2000");
}

// A window that the card opens stores beside a figure typed on the card: the partner editor on the
// stored course, or, on a new course, the partner editor or the delegation's "Si", for which the
// card first stores the course itself. Another workstation then changes the course's tutoring rate;
// the user types the design costs and stores.
class DopoUnaFinestraCheSalva : public CorsiMostrato {
public:
    static void partner(DopoUnaFinestraCheSalva& t, Corsi& c, ModalScript& modali, bool nuovo)
    {
        if (nuovo) {
            c.OptDelega[1]->click();
            t.boxes->expect(QStringLiteral("VERIFICHE OK\r\nCorso inserito"), Msg::Ok, QStringLiteral("Inserimento Corso"));
        }
        c.OptPartner[0]->click();
        inserisciPartner(c, modali);
    }

    static void delega(DopoUnaFinestraCheSalva& t, Corsi& c, ModalScript& modali, bool)
    {
        c.OptPartner[1]->click();
        t.boxes->expect(QStringLiteral("VERIFICHE OK\r\nCorso inserito"), Msg::Ok, QStringLiteral("Inserimento Corso"));
        c.OptDelega[0]->click();
        ASSERT_EQ(c.GrdSottoVociSpesa->rowCount(), 1);
        c.GrdSottoVociSpesa->setCurrentCell(0, 3);
        c.GrdSottoVociSpesa_DblClick();
        scriviTestiDelega(c, modali);
    }
};

struct CasoFinestra {
    const char* name;
    bool nuovo;   // a new course typed on the empty card, not the stored one
    void (*finestra)(DopoUnaFinestraCheSalva& t, Corsi& c, ModalScript& modali, bool nuovo);
    const char* corso;
    const char* altrove;   // the other workstation's tutoring rate, with the split it works out
    const char* salvato;   // the course afterwards (kScelteECifre)
};

void PrintTo(const CasoFinestra& caso, std::ostream* os)
{
    *os << caso.name;
}

class DopoUnaFinestraCheSalvaCasi : public DopoUnaFinestraCheSalva, public ::testing::WithParamInterface<CasoFinestra> {};

const char* const kScelteECifre = "SELECT Partner, Delega, ParamProgettazione, ParamTA1, Param70, Param71 FROM CorsiProp "
                                  "WHERE Corso = ?";

// Catches a card that, once such a window stored, shows its course, its figures, its grids or its
// lists otherwise than stored, takes the window's store for a store of its own figures, asks about
// the other workstation's tutoring rate, keeps a split worked out before the other's rate, or asks
// and stores again at its next Salva: the course stored holds the choice, the design costs typed
// here and the other's rate, with the split they give, and the card shows exactly that.
TEST_P(DopoUnaFinestraCheSalvaCasi, TheCardShowsWhatIsStoredAndStoresItAgain)
{
    const CasoFinestra& caso = GetParam();
    Corsi& c = apriMostrata(1001, kAula);
    ASSERT_EQ(c.lblCorso->text(), "0001");
    if (caso.nuovo) {
        QTest::mouseClick(c.cmdInserisci, Qt::LeftButton);
        ASSERT_TRUE(c.mNuovoCorso);
        scegli(c.cmbCompoResp, QStringLiteral("2"));
        classifica(c);
        const std::pair<const char*, const char*> caselle[] = {
            {"txtDesQualif", "CORSO NUOVO"}, {"txtNumAll", "15"}, {"txtOreFF", "300"}, {"txtOreStage", "800"},
            {"txtOreFI", "200"},             {"txtTOre", "10"},   {"txt70P", "20"},    {"txt71P", "50"},
            {"txt72P", "10"},                {"txt73P", "10"},    {"txt74P", "10"}};
        for (const auto& [nome, testo] : caselle)
            digitaNellaScheda(c, QLatin1String(nome), QString::fromUtf8(testo));
    }
    digitaNellaScheda(c, QStringLiteral("txtProgettazione"), QStringLiteral("1.000,50"));
    ModalScript modali;
    caso.finestra(*this, c, modali, caso.nuovo);
    EXPECT_EQ(boxes->pending(), 0);
    // The window closed: the card is active again, as a window manager makes it.
    c.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(c.lblCorso->text(), QLatin1String(caso.corso));
    ASSERT_TRUE(otherWorkstation(gDatabase, {QString::fromUtf8(caso.altrove)}));

    digitaNellaScheda(c, QStringLiteral("txtProgettazione"), QStringLiteral("2.500"));
    QTest::mouseClick(c.cmdSalva, Qt::LeftButton);
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(riga(QLatin1String(kScelteECifre), {QLatin1String(caso.corso)}), QString::fromUtf8(caso.salvato));
    EXPECT_EQ(discordanze(QLatin1String(caso.corso)), QStringList());
    EXPECT_EQ(differenzeDalMemorizzato(c), QString());
    EXPECT_TRUE(c.CorsoNonModificato());
    salvaDueVolteEdEsci(c, kAula);
    EXPECT_EQ(riga(QLatin1String(kScelteECifre), {QLatin1String(caso.corso)}), QString::fromUtf8(caso.salvato));
}

INSTANTIATE_TEST_SUITE_P(
    Casi, DopoUnaFinestraCheSalvaCasi,
    ::testing::Values(
        CasoFinestra{"PartnerEditorOnTheStoredCourse", false, &DopoUnaFinestraCheSalva::partner, "0001",
                     "UPDATE CorsiProp SET ParamTA1 = 30, Param70 = 13490, Param71 = 33725, Param72 = 6745, "
                     "Param73 = 6745, Param74 = 6745 WHERE Corso = '0001'",
                     "Partner=S|Delega=N|ParamProgettazione=2500|ParamTA1=30|Param70=13790|Param71=34475"},
        CasoFinestra{"PartnerEditorOnANewCourse", true, &DopoUnaFinestraCheSalva::partner, "0002",
                     "UPDATE CorsiProp SET ParamTA1 = 30, Param70 = 13490.1, Param71 = 33725.25, Param72 = 6745.05, "
                     "Param73 = 6745.05, Param74 = 6745.05 WHERE Corso = '0002'",
                     "Partner=S|Delega=N|ParamProgettazione=2500|ParamTA1=30|Param70=13790|Param71=34475"},
        CasoFinestra{"DelegationOnANewCourse", true, &DopoUnaFinestraCheSalva::delega, "0002",
                     "UPDATE CorsiProp SET ParamTA1 = 30, Param70 = 13490.1, Param71 = 33725.25, Param72 = 6745.05, "
                     "Param73 = 6745.05, Param74 = 6745.05 WHERE Corso = '0002'",
                     "Partner=N|Delega=S|ParamProgettazione=2500|ParamTA1=30|Param70=13790|Param71=34475"}),
    CaseName());

} // namespace
