/*
 * Builds the card on which the courses of one site are shown and edited, and decides what it opens
 * with. The constructor creates every control and connection first, then runs Form_Load, which
 * opens QryCorsi for the site and shows either its first course or the empty card. The flags
 * mNessunCorso and mNuovoCorso, together with gDomandaStampata, then govern which buttons and
 * boxes are on. Most commands run only after the boxes have passed their leaving rule. Database
 * errors end up in erroreCorso, which chooses between another try, a read-only card and the end of
 * the program. The recordsets come from DE() and are handed back closed, without filter or sort.
 */
#include "courses/Corsi.h"

#include "core/SalvaRighe.h"
#include "core/Campi.h"
#include "core/Griglia.h"
#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Immagini.h"
#include "core/SedeOccasionale.h"
#include "core/TestiProgramma.h"
#include "core/Switch.h"
#include "courses/ListeCorso.h"
#include "platform/Busy.h"
#include "platform/CommandGuard.h"
#include "platform/EndProgram.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"
#include "platform/Recordset.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace {

const QString kTitoloCorsi = QStringLiteral("Corsi proposti");

template <typename T>
T* nominato(T* controllo, const QString& nome)
{
    // Hands back the pointer it was given with its own type, so that a control can be created,
    // named and assigned in one expression.
    controllo->setObjectName(nome);
    return controllo;
}

QLabel* etichetta(const QString& testo, QWidget* genitore)
{
    auto* l = new QLabel(testo, genitore);
    l->setWordWrap(false);
    return l;
}

// A read-only field of the header or a computed total: a sunken label.
QLabel* campoLabel(const QString& nome, QWidget* genitore, Qt::Alignment allineamento = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* l = nominato(new QLabel(genitore), nome);
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(allineamento);
    // Keeps the sunken box at full height while the field has no text yet.
    l->setMinimumHeight(22);
    return l;
}

QComboBox* lista(const QString& nome, QWidget* genitore)
{
    auto* c = nominato(new QComboBox(genitore), nome);
    c->setEditable(false);
    // The width follows the minimum length of 12 characters and not the longest entry. Otherwise a
    // long description loaded into the list could ask for more room than the card has, whose size
    // is fixed once at the end of costruisci.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(12);
    return c;
}

QLineEdit* casella(const QString& nome, QWidget* genitore, int larghezza = 0)
{
    auto* e = nominato(new QLineEdit(genitore), nome);
    // A width of 0 leaves the box to its layout, which may stretch it.
    if (larghezza > 0)
        e->setFixedWidth(larghezza);
    return e;
}

QGroupBox* cornice(const QString& titolo, QWidget* genitore, const QString& nome = {})
{
    auto* g = new QGroupBox(titolo, genitore);
    if (!nome.isEmpty())
        g->setObjectName(nome);
    return g;
}

} // namespace

// With CustomizeWindowHint the title bar gets only the parts named here, and the close button is
// not among them: the user leaves through the card's own exit command.
Corsi::Corsi(QWidget* parent)
    : platform::ExitOnlyDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Corsi"));
    setWindowTitle(QStringLiteral("Sezione 3 - Corsi Proposti"));
    costruisci();
    setHelp([this] { cmdAiuto_Click(); });
    // Comes after costruisci because Form_Load fills the controls created there. After an error
    // the whole of Form_Load may run again from its first line, so each step in it has to bear
    // being repeated; that is one reason why it closes QryCorsi when it finds it open.
    AnomaliaCorso(QStringLiteral("Corsi_Load"), [this] { Form_Load(); });
}

Corsi::~Corsi()
{
    // The recordsets are taken from DE() and not owned by the card, so destroying the card would
    // not close them by itself.
    chiudi();
}

platform::Recordset& Corsi::rsQryCorsi() const
{
    return DE().rs(QStringLiteral("QryCorsi"));
}

ArchivioCorsi::Sede Corsi::sede()
{
    // Built anew from the globals at each call, so it follows the site they hold at that moment. A
    // text that is not a number becomes 0 without an error, and the look-ups then search for site
    // or operator 0.
    return {gNumDoma, gGrupOpe, gOperatore.trimmed().toInt(), gSedeInteressata.trimmed().toInt()};
}

bool Corsi::sedeOccasionale()
{
    return SedeOccasionale(sede().sedeInteressata);
}

// Creates the header, the five pages, the progress bar and the toolbar, then connects them, and
// fixes the size last. The size must come after everything else because it is taken from the
// contents.
void Corsi::costruisci()
{
    // The selector names the class, so the grey is given to the dialog itself and not to the
    // controls on it.
    setStyleSheet(QStringLiteral("Corsi { background-color: rgb(224, 224, 224); }"));

    fraIntestazione = cornice(QStringLiteral(" Operatore, Provincia, Sede Interessata e Corso selezionati "), this,
                              QStringLiteral("fraIntestazione"));
    lblGrOpe = campoLabel(QStringLiteral("lblGrOpe"), fraIntestazione, Qt::AlignCenter);
    lblGrOpe->setFixedWidth(30);
    lblOpe = campoLabel(QStringLiteral("lblOpe"), fraIntestazione, Qt::AlignCenter);
    lblOpe->setFixedWidth(60);
    lblCompo = campoLabel(QStringLiteral("lblCompo"), fraIntestazione, Qt::AlignCenter);
    lblCompo->setFixedWidth(60);
    lblDenCompo = campoLabel(QStringLiteral("lblDenCompo"), fraIntestazione);
    lblDesProv = campoLabel(QStringLiteral("lblDesProv"), fraIntestazione);
    // This label has no place in the grid below; left visible, it would be drawn in the corner of
    // the frame over the others.
    lblDesProv->hide();
    lblCorso = campoLabel(QStringLiteral("lblCorso"), fraIntestazione, Qt::AlignCenter);
    lblCorso->setFixedWidth(60);
    // Shown until a course code takes its place.
    lblCorso->setText(QStringLiteral(" ---- "));
    lblQuali = campoLabel(QStringLiteral("lblQuali"), fraIntestazione);
    auto* testata = new QGridLayout(fraIntestazione);
    testata->addWidget(lblGrOpe, 0, 0);
    testata->addWidget(lblOpe, 0, 1);
    testata->addWidget(lblCompo, 0, 2);
    testata->addWidget(lblDenCompo, 0, 3);
    testata->addWidget(etichetta(QStringLiteral("Corso"), fraIntestazione), 1, 0, Qt::AlignRight);
    testata->addWidget(lblCorso, 1, 1);
    testata->addWidget(lblQuali, 1, 2, 1, 2);
    testata->setColumnStretch(3, 1);

    // Created before the pages, since each page builder uses SSTab1 as the parent of the widget it
    // returns.
    SSTab1 = nominato(new QTabWidget(this), QStringLiteral("SSTab1"));
    // The order of these calls sets the index that SSTab1_Click and MostraScheda work with: 0
    // general data, 1 duration, 2 expenses, 3 partners, 4 delegation. The captions cannot serve
    // for this: the first two are equal, and C.4 stands before C.2 and C.3.
    SSTab1->addTab(costruisciSchedaGenerale(), QStringLiteral("Sez.C.1"));
    SSTab1->addTab(costruisciSchedaDurata(), QStringLiteral("Sez.C.1"));
    SSTab1->addTab(costruisciSchedaSpese(), QStringLiteral("Sez.C.4"));
    SSTab1->addTab(costruisciSchedaPartner(), QStringLiteral("Sez.C.2"));
    SSTab1->addTab(costruisciSchedaDelega(), QStringLiteral("Sez.C.3"));
    // Connected after the tabs are added, because the first addTab already makes its page current
    // and emits currentChanged, when most controls do not exist yet. Later on, mTabDaProgramma
    // tells a change made by MostraScheda from one made by the user, and only the latter reaches
    // SSTab1_Click.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int scheda) {
        if (!mTabDaProgramma)
            SSTab1_Click(scheda);
    });

    ProgrBarSalva = nominato(new QProgressBar(this), QStringLiteral("ProgrBarSalva"));
    ProgrBarSalva->setRange(0, 100);
    ProgrBarSalva->setTextVisible(false);
    ProgrBarSalva->setFixedHeight(12);
    // Hidden but keeping its place, so that the toolbar does not jump while a course is stored.
    QSizePolicy politica = ProgrBarSalva->sizePolicy();
    politica.setRetainSizeWhenHidden(true);
    ProgrBarSalva->setSizePolicy(politica);
    ProgrBarSalva->hide();

    auto* v = new QVBoxLayout(this);
    v->addWidget(fraIntestazione);
    v->addWidget(SSTab1, 1);
    v->addWidget(ProgrBarSalva);
    v->addWidget(costruisciBarra());

    // The wiring waits until every page builder and costruisciBarra have run, because the control
    // members are assigned there. Connecting earlier would use pointers that are not set:
    // Command1, for instance, is created in costruisciSchedaGenerale.
    trovaCaselleIngressi();
    collegaListe();
    collegaSpese();
    collegaPartner();
    collegaDelega();
    connect(Command1, &QPushButton::clicked, this, &Corsi::Command1_Click);
    // Fixed, and never smaller than its contents need, so that no caption is cut.
    const QSize minimo = sizeHint();
    // Each side is decided on its own: contents that ask for 900 by 650 give a card of 900 by 690.
    setFixedSize(qMax(880, minimo.width()), qMax(690, minimo.height()));
}

QWidget* Corsi::costruisciSchedaGenerale()
{
    auto* scheda = new QWidget(SSTab1);
    fraCompoResp = cornice(QStringLiteral(" Se il corso è svolto da una Sede Occasionale indicare il Componente responsabile "),
                           scheda, QStringLiteral("fraCompoResp"));
    cmbCompoResp = lista(QStringLiteral("cmbCompoResp"), fraCompoResp);
    Command1 = nominato(new QPushButton(QStringLiteral("?"), fraCompoResp), QStringLiteral("Command1"));
    Command1->setFixedWidth(32);
    // Push buttons in a dialog are auto-default, so without this the Enter key pressed in a text
    // box could click one of them. The buttons on the partner and delegation pages are set the
    // same way.
    Command1->setAutoDefault(false);
    auto* hCompo = new QHBoxLayout(fraCompoResp);
    hCompo->addWidget(cmbCompoResp, 1);
    hCompo->addWidget(Command1);

    frmAzione = cornice(QStringLiteral(" Asse, Obiettivo Specifico, Attività e Azione"), scheda, QStringLiteral("frmAzione"));
    cmbAsse = lista(QStringLiteral("cmbAsse"), frmAzione);
    cmbMisura = lista(QStringLiteral("cmbMisura"), frmAzione);
    cmbAzione = lista(QStringLiteral("cmbAzione"), frmAzione);
    auto* gAzione = new QGridLayout(frmAzione);
    gAzione->addWidget(etichetta(QStringLiteral("Asse.Obiettivo"), frmAzione), 0, 0);
    gAzione->addWidget(cmbAsse, 0, 1);
    gAzione->addWidget(etichetta(QStringLiteral("Attività"), frmAzione), 1, 0);
    gAzione->addWidget(cmbMisura, 1, 1);
    gAzione->addWidget(etichetta(QStringLiteral("Azione"), frmAzione), 2, 0);
    gAzione->addWidget(cmbAzione, 2, 1);
    gAzione->setColumnStretch(1, 1);

    frmMacroambito = cornice(QStringLiteral(" Denominazione del corso"), scheda, QStringLiteral("frmMacroambito"));
    txtDesQualif = casella(QStringLiteral("txtDesQualif"), frmMacroambito);
    (new QVBoxLayout(frmMacroambito))->addWidget(txtDesQualif);

    auto* fraDest = cornice(QStringLiteral(" Indicare i Destinatari"), scheda);
    cmbDest = lista(QStringLiteral("cmbDest"), fraDest);
    (new QVBoxLayout(fraDest))->addWidget(cmbDest);

    auto* fraScol = cornice(QStringLiteral(" Scolarità "), scheda);
    cmbScol = lista(QStringLiteral("cmbScol"), fraScol);
    (new QVBoxLayout(fraScol))->addWidget(cmbScol);

    auto* fraSettore = cornice(QStringLiteral(" Settore, comparto di riferimento del corso "), scheda);
    cmbSetto = lista(QStringLiteral("cmbSetto"), fraSettore);
    cmbCompa = lista(QStringLiteral("cmbCompa"), fraSettore);
    auto* gSettore = new QGridLayout(fraSettore);
    gSettore->addWidget(etichetta(QStringLiteral("Settore"), fraSettore), 0, 0);
    gSettore->addWidget(etichetta(QStringLiteral("Comparto"), fraSettore), 0, 1);
    gSettore->addWidget(cmbSetto, 1, 0);
    gSettore->addWidget(cmbCompa, 1, 1);

    auto* v = new QVBoxLayout(scheda);
    v->addWidget(fraCompoResp);
    v->addWidget(frmAzione);
    v->addWidget(frmMacroambito);
    auto* riga = new QHBoxLayout;
    riga->addWidget(fraDest, 3);
    riga->addWidget(fraScol, 2);
    v->addLayout(riga);
    v->addWidget(fraSettore);
    v->addStretch(1);
    return scheda;
}

QWidget* Corsi::costruisciSchedaDurata()
{
    auto* scheda = new QWidget(SSTab1);
    auto* fraGenerale = new QGroupBox(scheda);
    cmbOra = lista(QStringLiteral("cmbOra"), fraGenerale);
    cmbCert = lista(QStringLiteral("cmbCert"), fraGenerale);
    txtNumAll = casella(QStringLiteral("txtNumAll"), fraGenerale, 80);
    txtNumAllSS = casella(QStringLiteral("txtNumAllSS"), fraGenerale, 80);
    auto* g = new QGridLayout(fraGenerale);
    g->addWidget(etichetta(QStringLiteral("Orario"), fraGenerale), 0, 0);
    g->addWidget(cmbOra, 0, 1, 1, 2);
    g->addWidget(etichetta(QStringLiteral("Certificazione"), fraGenerale), 1, 0);
    g->addWidget(cmbCert, 1, 1, 1, 2);
    g->addWidget(etichetta(QStringLiteral("N. allievi previsti"), fraGenerale), 2, 0);
    g->addWidget(txtNumAll, 2, 1);
    auto* notaSS = etichetta(QStringLiteral("N. allievi previsti corso principale 3° anno\n"
                                            "(Per percorsi integrati con la scuola secondaria superiore)"),
                             fraGenerale);
    g->addWidget(notaSS, 3, 0);
    g->addWidget(txtNumAllSS, 3, 1);
    g->setColumnStretch(2, 1);

    auto* fraIter = cornice(QStringLiteral(" Durata iter complessivo "), scheda);
    txtTotIter = casella(QStringLiteral("txtTotIter"), fraIter, 80);
    // The total is worked out from the other hours and not typed. AbilitaControlli switches this
    // box on and off with the others, but enabling it does not make it writable: read-only is a
    // separate property and stays.
    txtTotIter->setReadOnly(true);
    txtOreFF = casella(QStringLiteral("txtOreFF"), fraIter, 80);
    txtOreStage = casella(QStringLiteral("txtOreStage"), fraIter, 80);
    txtOreFI = casella(QStringLiteral("txtOreFI"), fraIter, 80);
    for (QLineEdit* e : {txtNumAll, txtNumAllSS, txtOreFF, txtOreStage, txtOreFI}) {
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
    }
    auto* gi = new QGridLayout(fraIter);
    gi->addWidget(etichetta(QStringLiteral("Durata complessiva ore"), fraIter), 0, 0);
    gi->addWidget(txtTotIter, 0, 1);
    gi->addWidget(etichetta(QStringLiteral("Impegno presso l'istituzione formativa"), fraIter), 1, 0);
    gi->addWidget(txtOreFF, 1, 1);
    gi->addWidget(etichetta(QStringLiteral("Project work e formazione d'impresa"), fraIter), 2, 0);
    gi->addWidget(txtOreStage, 2, 1);
    gi->addWidget(etichetta(QStringLiteral("Auto apprendimento"), fraIter), 3, 0);
    gi->addWidget(txtOreFI, 3, 1);
    gi->setColumnStretch(2, 1);

    auto* v = new QVBoxLayout(scheda);
    v->addWidget(fraGenerale);
    v->addWidget(fraIter);
    v->addStretch(1);
    return scheda;
}

QWidget* Corsi::costruisciSchedaSpese()
{
    auto* scheda = new QWidget(SSTab1);
    frmAnno = cornice(QStringLiteral("C.4 Preventivo di spesa del corso"), scheda, QStringLiteral("frmAnno"));
    txtA1 = casella(QStringLiteral("txtA1"), frmAnno, 100);
    txtnOre = casella(QStringLiteral("txtnOre"), frmAnno, 70);
    TxtNumAllC = casella(QStringLiteral("TxtNumAllC"), frmAnno, 70);
    lbla11Tot = campoLabel(QStringLiteral("lbla11Tot"), frmAnno, Qt::AlignRight | Qt::AlignVCenter);
    txtTA1 = casella(QStringLiteral("txtTA1"), frmAnno, 100);
    txtTOre = casella(QStringLiteral("txtTOre"), frmAnno, 70);
    TxtTC1 = casella(QStringLiteral("TxtTC1"), frmAnno, 70);
    lblTa11Tot = campoLabel(QStringLiteral("lblTa11Tot"), frmAnno, Qt::AlignRight | Qt::AlignVCenter);
    lbla1tot = campoLabel(QStringLiteral("lbla1tot"), frmAnno, Qt::AlignRight | Qt::AlignVCenter);
    txtProgettazione = casella(QStringLiteral("txtProgettazione"), frmAnno, 110);
    lblTot = campoLabel(QStringLiteral("lblTot"), frmAnno, Qt::AlignRight | Qt::AlignVCenter);
    lblTotAnno = campoLabel(QStringLiteral("lblTotAnno"), frmAnno, Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* l : {lbla11Tot, lblTa11Tot, lbla1tot, lblTot, lblTotAnno}) {
        l->setMinimumWidth(130);
        l->setText(QStringLiteral("0"));
    }
    // The computations alone write the hours and the split amounts.
    SoloVisualizzazione(txtnOre);

    auto* g = new QGridLayout(frmAnno);
    int r = 0;
    // Lays out one row of the form "euro x hours x pupils = total" over columns 0 to 8 and moves r
    // on by one. Both g and r are captured by reference, so the rows added after the calls carry
    // on from where these stop, and the order of the calls is the order on the page.
    const auto rigaCosti = [&](const QString& titolo, QLineEdit* euro, QLineEdit* ore, QLineEdit* allievi, QLabel* totale) {
        g->addWidget(etichetta(titolo, frmAnno), r, 0);
        g->addWidget(etichetta(QStringLiteral("Euro"), frmAnno), r, 1, Qt::AlignRight);
        g->addWidget(euro, r, 2);
        g->addWidget(etichetta(QStringLiteral("X Num.Ore"), frmAnno), r, 3, Qt::AlignRight);
        g->addWidget(ore, r, 4);
        g->addWidget(etichetta(QStringLiteral("X Allievi"), frmAnno), r, 5, Qt::AlignRight);
        g->addWidget(allievi, r, 6);
        g->addWidget(etichetta(QStringLiteral("="), frmAnno), r, 7, Qt::AlignCenter);
        g->addWidget(totale, r, 8);
        ++r;
    };
    rigaCosti(QStringLiteral("Formazione c/o l'istituzione Formativa"), txtA1, txtnOre, TxtNumAllC, lbla11Tot);
    rigaCosti(QStringLiteral("Tutoring individualizzato"), txtTA1, txtTOre, TxtTC1, lblTa11Tot);
    g->addWidget(etichetta(QStringLiteral("Totale spese di Formazione + Tutoring"), frmAnno), r, 0, 1, 8);
    // The caption and its amount share a row, so r is advanced only in the second call of each
    // pair. With r at 2, both land in row 2 and the next caption goes to row 3.
    g->addWidget(lbla1tot, r++, 8);
    g->addWidget(etichetta(QStringLiteral("Progettazione"), frmAnno), r, 0, 1, 7);
    g->addWidget(txtProgettazione, r++, 8, Qt::AlignRight);
    g->addWidget(etichetta(QStringLiteral("Totale complessivo spese del Corso"), frmAnno), r, 0, 1, 8);
    g->addWidget(lblTot, r++, 8);

    const QStringList voci = {QStringLiteral("a) Preparazione"), QStringLiteral("b) Realizzazione"),
                              QStringLiteral("c) Diffusione risultati"), QStringLiteral("d) Direzione e controllo"),
                              QStringLiteral("e) Indiretti")};
    // The arrays hold the addresses of the members, not their values: the boxes do not exist yet,
    // and the loop creates each one and stores it through its address. The order must match voci,
    // because one index picks the caption, the percentage box and the amount box.
    std::array<QLineEdit**, 5> pp = {&txt70P, &txt71P, &txt72P, &txt73P, &txt74P};
    std::array<QLineEdit**, 5> ii = {&txt70, &txt71, &txt72, &txt73, &txt74};
    // For i = 2 this creates txt72P and txt72 and puts them in the row of "c) Diffusione
    // risultati". Only the amount is made display-only; the percentage box stays open to typing
    // and is switched by AbilitaControlli.
    for (int i = 0; i < 5; ++i) {
        *pp[static_cast<size_t>(i)] = casella(QStringLiteral("txt7%1P").arg(i), frmAnno, 50);
        *ii[static_cast<size_t>(i)] = casella(QStringLiteral("txt7%1").arg(i), frmAnno);
        QLineEdit* importo = *ii[static_cast<size_t>(i)];
        SoloVisualizzazione(importo);
        importo->setAlignment(Qt::AlignRight);
        g->addWidget(etichetta(voci.at(i), frmAnno), r, 0, 1, 5, Qt::AlignRight);
        g->addWidget(*pp[static_cast<size_t>(i)], r, 6);
        g->addWidget(etichetta(QStringLiteral("%"), frmAnno), r, 7, Qt::AlignCenter);
        g->addWidget(importo, r++, 8);
    }
    g->addWidget(etichetta(QStringLiteral("Totale ripartizione"), frmAnno), r, 0, 1, 8, Qt::AlignRight);
    g->addWidget(lblTotAnno, r++, 8);
    g->setColumnStretch(0, 1);

    auto* v = new QVBoxLayout(scheda);
    v->addWidget(frmAnno);
    v->addStretch(1);
    return scheda;
}

QWidget* Corsi::costruisciSchedaPartner()
{
    auto* scheda = new QWidget(SSTab1);
    auto* fra = cornice(QStringLiteral(" Dati anagrafici riferiti ai soggetti partner"), scheda);
    // Index 0 is Si and index 1 is No, here and in OptDelega, and neither is checked at first. The
    // group is exclusive, so once one button is checked, setChecked(false) on it has no effect:
    // code that wants both clear again must lift the exclusivity for that moment.
    auto* gruppo = new QButtonGroup(fra);
    OptPartner[0] = nominato(new QRadioButton(QStringLiteral("Si"), fra), QStringLiteral("OptPartner(0)"));
    OptPartner[1] = nominato(new QRadioButton(QStringLiteral("No"), fra), QStringLiteral("OptPartner(1)"));
    gruppo->addButton(OptPartner[0]);
    gruppo->addButton(OptPartner[1]);
    // The columns are addressed by position: 0 is the name, 1 the fiscal code, 2 the activity. The
    // fiscal code is the part of the key that tells the partners of one course apart, so code that
    // reads a row depends on this order.
    GrdPartner = NuovaGriglia(fra, QStringLiteral("GrdPartner"),
                              {QStringLiteral("Denominazione"), QStringLiteral("CodFiscale"), QStringLiteral("AttivitaSvolta")});
    GrdPartner->setColumnWidth(0, 180);
    GrdPartner->setColumnWidth(1, 140);
    CmdInsPartner = nominato(new QPushButton(QStringLiteral("Aggiungi riga"), fra), QStringLiteral("CmdInsPartner"));
    CmdModPartner = nominato(new QPushButton(QStringLiteral("Modifica riga"), fra), QStringLiteral("CmdModPartner"));
    CmdCancPartner = nominato(new QPushButton(QStringLiteral("Elimina riga"), fra), QStringLiteral("CmdCancPartner"));
    auto* scelta = new QHBoxLayout;
    scelta->addWidget(etichetta(QStringLiteral("Nella realizzazione del Corso sono previsti soggetti Partner"), fra));
    scelta->addWidget(OptPartner[0]);
    scelta->addWidget(OptPartner[1]);
    scelta->addStretch(1);
    auto* pulsanti = new QHBoxLayout;
    for (QPushButton* b : {CmdInsPartner, CmdModPartner, CmdCancPartner}) {
        b->setAutoDefault(false);
        pulsanti->addWidget(b);
    }
    pulsanti->addStretch(1);
    auto* v = new QVBoxLayout(fra);
    v->addLayout(scelta);
    v->addWidget(GrdPartner, 1);
    v->addLayout(pulsanti);
    (new QVBoxLayout(scheda))->addWidget(fra);
    return scheda;
}

QWidget* Corsi::costruisciSchedaDelega()
{
    auto* scheda = new QWidget(SSTab1);
    auto* fra = cornice(QStringLiteral(" DELEGA (Affidamento d'attività a soggetti giuridici terzi)"), scheda);
    auto* gruppo = new QButtonGroup(fra);
    OptDelega[0] = nominato(new QRadioButton(QStringLiteral("Si"), fra), QStringLiteral("OptDelega(0)"));
    OptDelega[1] = nominato(new QRadioButton(QStringLiteral("No"), fra), QStringLiteral("OptDelega(1)"));
    gruppo->addButton(OptDelega[0]);
    gruppo->addButton(OptDelega[1]);
    chkDelega1 = nominato(new QCheckBox(QStringLiteral("apporti integrativi e specialistici di cui non si dispone in "
                                                       "maniera diretta;"),
                                        fra),
                          QStringLiteral("chkDelega1"));
    chkDelega2 = nominato(new QCheckBox(QStringLiteral("prestazioni a carattere occasionale o di comprovata urgenza."), fra),
                          QStringLiteral("chkDelega2"));
    GrdSottoVociSpesa = NuovaGriglia(fra, QStringLiteral("GrdSottoVociSpesa"),
                                     {QStringLiteral("Voce Spesa"), QStringLiteral("Sotto Voce Spesa"),
                                      QStringLiteral("Descrizione"), QStringLiteral("Selezionare")});
    GrdSottoVociSpesa->setColumnWidth(0, 110);
    GrdSottoVociSpesa->setColumnWidth(1, 140);
    GrdSottoVociSpesa->setColumnWidth(2, 400);
    // AbilitaControlli leaves this box and the two "..." buttons alone, so making the card
    // read-only does not by itself take away these ways of looking at the data.
    chkSel = nominato(new QCheckBox(QStringLiteral("Visualizza solo selezionabili"), fra), QStringLiteral("chkSel"));
    txtDelegaDescrizione = nominato(new QPlainTextEdit(fra), QStringLiteral("txtDelegaDescrizione"));
    txtDelegaMotivazioni = nominato(new QPlainTextEdit(fra), QStringLiteral("txtDelegaMotivazioni"));
    cmdDelegaDescrizione = nominato(new QPushButton(QStringLiteral("..."), fra), QStringLiteral("cmdDelegaDescrizione"));
    cmdDelegaMotivazioni = nominato(new QPushButton(QStringLiteral("..."), fra), QStringLiteral("cmdDelegaMotivazioni"));
    for (QPushButton* b : {cmdDelegaDescrizione, cmdDelegaMotivazioni}) {
        b->setToolTip(QStringLiteral("Visualizza tutto il testo"));
        b->setFixedWidth(32);
        b->setAutoDefault(false);
    }
    // A fixed height for both texts leaves the rest of the page to the grid, the only item with a
    // stretch in that column; the "..." buttons are there for a text longer than its box.
    for (QPlainTextEdit* t : {txtDelegaDescrizione, txtDelegaMotivazioni})
        t->setFixedHeight(48);

    auto* scelta = new QHBoxLayout;
    scelta->addWidget(etichetta(QStringLiteral("E' prevista delega:"), fra));
    scelta->addWidget(OptDelega[0]);
    scelta->addWidget(OptDelega[1]);
    scelta->addStretch(1);
    auto* g = new QGridLayout;
    g->addWidget(etichetta(QStringLiteral("Per:"), fra), 0, 0, Qt::AlignTop);
    g->addWidget(chkDelega1, 0, 1);
    g->addWidget(chkDelega2, 1, 1);
    g->setColumnStretch(1, 1);
    auto* testi = new QGridLayout;
    testi->addWidget(etichetta(QStringLiteral("Descrizione dettagliata dell'attività delegata"), fra), 0, 0, 1, 2);
    testi->addWidget(txtDelegaDescrizione, 1, 0);
    testi->addWidget(cmdDelegaDescrizione, 1, 1, Qt::AlignTop);
    testi->addWidget(etichetta(QStringLiteral("Motivazioni della delega"), fra), 2, 0, 1, 2);
    testi->addWidget(txtDelegaMotivazioni, 3, 0);
    testi->addWidget(cmdDelegaMotivazioni, 3, 1, Qt::AlignTop);
    auto* v = new QVBoxLayout(fra);
    v->addLayout(scelta);
    v->addLayout(g);
    auto* elenco = new QHBoxLayout;
    elenco->addWidget(etichetta(QStringLiteral("Elenco attività delegate"), fra));
    elenco->addStretch(1);
    elenco->addWidget(chkSel);
    v->addLayout(elenco);
    v->addWidget(GrdSottoVociSpesa, 1);
    v->addLayout(testi);
    (new QVBoxLayout(scheda))->addWidget(fra);
    return scheda;
}

QWidget* Corsi::costruisciBarra()
{
    auto* barra = new QWidget(this);
    // The picture names given here are passed again to Immagini::abilita by PulsantiCorso and the
    // similar methods, "imgNuovo" for cmdInserisci for example. A button that gets another picture
    // needs the change in both places.
    auto pulsante = [barra](const char* nome, const char* suggerimento, const char* figura) {
        return Immagini::pulsante(barra, QString::fromUtf8(nome), QString::fromUtf8(suggerimento),
                                  QString::fromUtf8(figura));
    };
    cmdFirst = pulsante("cmdFirst", "Primo Corso", "imgPrimo");
    cmdPrevious = pulsante("cmdPrevious", "Corso Precedente", "imgDietro");
    cmdNext = pulsante("cmdNext", "Corso Successivo", "imgAvanti");
    cmdLast = pulsante("cmdLast", "Ultimo Corso", "imgUltimo");
    cmdVai = pulsante("cmdVai", "Vai al Corso", "imgVai");
    cmdAiuto = pulsante("cmdAiuto", "Aiuto", "imgHelp");
    cmdInserisci = pulsante("cmdInserisci", "Inserisci Corso", "imgNuovo");
    cmdDuplica = pulsante("cmdDuplica", "Duplica Corso", "imgDuplica");
    cmdStampa = pulsante("cmdStampa", "Stampa Corso", "imgStampa");
    cmdElimina = pulsante("cmdElimina", "Cancella Corso", "imgCance");
    cmdSalva = pulsante("cmdSalva", "Salva Modifiche", "imgSalva");
    cmdEsci = pulsante("cmdEsci", "Esci", "imgExit");
    auto* h = new QHBoxLayout(barra);
    h->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {cmdFirst, cmdPrevious, cmdNext, cmdLast, cmdVai, cmdAiuto, cmdInserisci, cmdDuplica, cmdStampa,
                           cmdElimina, cmdSalva, cmdEsci})
        h->addWidget(b);
    h->addStretch(1);

    // A click on a command leaves the focus in the box being typed in: the command applies that
    // box's leaving rule itself, so that a figure that does not read is refused once, before
    // anything reads it, and the click is not lost to a refusal on its way.
    for (QPushButton* b : {cmdFirst, cmdPrevious, cmdNext, cmdLast, cmdVai, cmdAiuto, cmdInserisci, cmdDuplica, cmdStampa,
                           cmdElimina, cmdSalva, cmdEsci})
        b->setFocusPolicy(Qt::TabFocus);
    mComandi = new platform::CommandGuard(this);
    auto* comandi = mComandi;
    // The commands that read the boxes (to store, to move, to copy, to print) read them as left.
    const auto dopoLeCaselle = [this](void (Corsi::*comando)()) {
        // The returned function keeps its own copy of the method pointer, because it is called on
        // a later click, long after dopoLeCaselle has returned. When caselleLasciate gives false
        // the command does not run at all and the card stays as it is.
        return [this, comando] {
            if (caselleLasciate())
                (this->*comando)();
        };
    };
    comandi->add(cmdFirst, dopoLeCaselle(&Corsi::cmdFirst_Click));
    comandi->add(cmdPrevious, dopoLeCaselle(&Corsi::cmdPrevious_Click));
    comandi->add(cmdNext, dopoLeCaselle(&Corsi::cmdNext_Click));
    comandi->add(cmdLast, dopoLeCaselle(&Corsi::cmdLast_Click));
    comandi->add(cmdVai, dopoLeCaselle(&Corsi::cmdVai_Click));
    comandi->add(cmdAiuto, this, &Corsi::cmdAiuto_Click);
    comandi->add(cmdInserisci, dopoLeCaselle(&Corsi::cmdInserisci_Click));
    comandi->add(cmdDuplica, dopoLeCaselle(&Corsi::cmdDuplica_Click));
    comandi->add(cmdStampa, dopoLeCaselle(&Corsi::cmdStampa_Click));
    // Added directly, like cmdAiuto, without dopoLeCaselle: a figure that does not read holds up
    // neither the help nor a deletion.
    comandi->add(cmdElimina, this, &Corsi::cmdElimina_Click);
    comandi->add(cmdSalva, dopoLeCaselle(&Corsi::cmdSalva_Click));
    // Esci reads the boxes itself: a figure that does not read is asked about, not refused.
    comandi->add(cmdEsci, this, &Corsi::cmdEsci_Click);
    setExitButton(cmdEsci);
    return barra;
}

void Corsi::Form_Load()
{
    mContestoAiuto = ContestoAiuto;
    // Arms the question about a first course, which Form_Activate asks once the card is on the
    // screen. It cannot be asked here, since Form_Load runs inside the constructor, before the
    // card is shown.
    mPrimaAttivazione = true;
    lblGrOpe->setText(gGrupOpe);
    lblOpe->setText(gOperatore.trimmed());
    lblCompo->setText(gSedeInteressata.trimmed());
    lblDenCompo->setText(gDesSedeInteressata);
    lblDesProv->setText(gDesProv);

    // The recordset is shared through DE(), so it may still be open from an earlier use or from a
    // try of this method that failed half way. It is closed before the filter, the update target
    // and the reading mode are set, and openTable comes after them so that the rows are read
    // accordingly.
    platform::Recordset& corsi = rsQryCorsi();
    if (corsi.isOpen())
        corsi.close();
    corsi.setFilter(gFiltroSede);
    // The key of CorsiProp finds a stored course's row again alone (rileggiCorsoSalvato); the
    // site's courses are read by their keys, each course whole when the card comes to it, so that
    // opening the card costs the same whatever the number of the site's courses.
    corsi.setUpdateTarget(QStringLiteral("CorsiProp"), {});
    corsi.setKeysFirst(true);
    corsi.openTable(QStringLiteral("QryCorsi"));
    // The card starts on stored data; left true, the flag would make mostraSolaLettura skip
    // reading the course again.
    mNuovoCorso = false;

    collegaGriglie();
    // Goes to the first page through MostraScheda, so that SSTab1_Click does not run while no
    // course has been read yet.
    MostraScheda(0);

    platform::Busy::set();
    // Lets waiting events, repaints among them, be handled before the reading starts. Code reached
    // from those events finds the recordset open but no course shown.
    QApplication::processEvents();
    platform::Busy::clear();

    // The lists are read by what the card first shows: the empty card or the first course.
    if (corsi.recordCount() == 0) {
        // Also sets mNessunCorso, on which the question in Form_Activate depends.
        SchedaSenzaCorsi();
    } else {
        mNessunCorso = false;
        // Comes before AggControl because it always switches off the partner buttons and the
        // delegation boxes, even when called with true. Run afterwards, it would undo whatever had
        // been enabled for the course shown.
        AbilitaControlli(true);
        corsi.moveFirst();
        AggControl();
        PulsantiCorso();
        if (CountCorsi())
            NavigazionePrimoCorso();
        else
            NavigazioneDisabilitata();
    }
    platform::Busy::clear();
    // Last on purpose: the steps above switch on the boxes and buttons of an ordinary card, and
    // this takes them back. For a site with courses the first course is therefore read twice, the
    // second time by mostraSolaLettura.
    if (gDomandaStampata)
        applicaSolaLettura();
}

void Corsi::leggiIntestazione()
{
    AnomaliaCorso(QStringLiteral("AggControl"), [this] {
        // A site deleted meanwhile keeps its description: the card's next step tells the deletion.
        if (const std::optional<QString> descrizione = ListeCorso::DescrizioneSede(DE().CorsiDB, sede()))
            lblDenCompo->setText(*descrizione);
    });
}

// The way in when the card opens on an application already printed. If that comes to light only in
// a later step, erroreCorso calls mostraSolaLettura itself, because AvvisaDomandaStampata has told
// the user by then.
void Corsi::applicaSolaLettura()
{
    MsgBox(QStringLiteral("Domanda già inviata alla Regione\r\nNon sarà possibile modificare i dati dei corsi"),
           Msg::Exclamation, kTitoloCorsi);
    mostraSolaLettura();
}

// The card of a printed application: its courses are only shown, as stored.
void Corsi::mostraSolaLettura()
{
    // Shows the stored values again, so that changes typed but not stored do not stay on a card
    // that can no longer store them. A new course has no stored row to read, and an empty card has
    // nothing to show.
    if (!mNessunCorso && !mNuovoCorso)
        AggControl();
    PulsantiSolaLettura();
    if (!mNessunCorso && CountCorsi())
        NavigazionePrimoCorso();
    else
        NavigazioneDisabilitata();
    // After AggControl, so that any input it switched on is off again. The partner grid stays
    // enabled even here and can still be looked through.
    AbilitaControlli(false);
}

bool Corsi::event(QEvent* e)
{
    // Form_Activate can open message boxes, which should not happen while the activation event is
    // still being delivered, so it is put off to the next turn of the event loop. By then the card
    // may have lost the focus again, hence the second check. With the card as the timer's context,
    // the call is dropped if the card is destroyed first.
    if (e->type() == QEvent::WindowActivate && isVisible())
        QTimer::singleShot(0, this, [this] {
            if (isActiveWindow())
                Form_Activate();
        });
    return platform::ExitOnlyDialog::event(e);
}

void Corsi::Form_Activate()
{
    // A message box takes the activation from the card and gives it back when it closes, which
    // brings another WindowActivate. Without this flag a second Form_Activate could start while
    // the first is still at work, for example inside the insertion it set off.
    if (mInAttivazione)
        return;
    mInAttivazione = true;
    fraIntestazione->update();
    fraCompoResp->update();
    frmMacroambito->update();
    // All three must hold. A site without courses asks at the first activation; at the second,
    // mPrimaAttivazione is false and nothing is asked. A printed application does not ask, since
    // it takes no new course.
    const bool chiedi = mNessunCorso && mPrimaAttivazione && !gDomandaStampata;
    // Cleared before the box opens and whatever the answer, so a No is not followed by the same
    // question each time the user comes back to the card.
    mPrimaAttivazione = false;
    // A Yes clicks the button instead of calling the method, so the insertion takes the same road
    // as a click by the user, through the command guard and the leaving rule. A disabled button
    // ignores click().
    if (chiedi
        && MsgBox(QStringLiteral("Nessun corso.\r\nVuoi inserirne uno ? "), Msg::Information + Msg::YesNo, kTitoloCorsi)
               == Msg::Yes)
        cmdInserisci->click();
    // Done while mInAttivazione is still set, so that a box opened from here cannot start it again
    // when it closes.
    if (mRigheNegateDaChiedere)
        chiediRigheNegate();
    mInAttivazione = false;
}

// Puts the card into the state without a course: the lists are filled, the boxes cleared, and of
// the commands only insertion, help and exit remain on. The flag it sets is read later by
// Form_Activate, mostraSolaLettura and PulsantiSolaLettura.
void Corsi::SchedaSenzaCorsi()
{
    IniListe();
    mNessunCorso = true;
    PulisciControlli();
    PulsantiNessunCorso();
    NavigazioneDisabilitata();
    AbilitaControlli(false);
}

void Corsi::AbilitaControlli(bool abilita)
{
    // Two conditions at once: on an ordinary site the list stays off even when the rest of the
    // card is switched on, because only an occasional site names a responsible member.
    cmbCompoResp->setEnabled(sedeOccasionale() && abilita);
    for (QWidget* w : std::initializer_list<QWidget*>{
             txtDesQualif, cmbAsse, cmbMisura, cmbAzione, cmbDest, cmbScol, cmbSetto, cmbCompa, cmbOra, cmbCert, txtNumAll,
             txtNumAllSS, txtTotIter, txtOreFF, txtOreStage, txtOreFI, txtA1, TxtNumAllC, txtTA1, TxtTC1, txtTOre,
             txtProgettazione, txt70P, txt71P, txt72P, txt73P, txt74P, OptPartner[0], OptPartner[1], OptDelega[0],
             OptDelega[1], GrdSottoVociSpesa})
        w->setEnabled(abilita);
    // On in both cases, so that the partners of a read-only course can still be scrolled through.
    GrdPartner->setEnabled(true);
    // Off in both cases, even for abilita true. Code that wants one of these usable has to enable
    // it after this call, and has to do so again after each further call.
    for (QWidget* w : std::initializer_list<QWidget*>{CmdInsPartner, CmdModPartner, CmdCancPartner, txtDelegaDescrizione,
                                                      txtDelegaMotivazioni, chkDelega1, chkDelega2})
        w->setEnabled(false);
}

// Sets only the commands on the course. The navigation buttons belong to the Navigazione methods,
// so a caller that changes the state of the card calls one of each kind, as Form_Load does.
void Corsi::PulsantiNessunCorso()
{
    Immagini::abilita(cmdInserisci, true, QStringLiteral("imgNuovo"));
    Immagini::abilita(cmdDuplica, false, QStringLiteral("imgDuplica"));
    Immagini::abilita(cmdStampa, false, QStringLiteral("imgStampa"));
    Immagini::abilita(cmdElimina, false, QStringLiteral("imgCance"));
    Immagini::abilita(cmdSalva, false, QStringLiteral("imgSalva"));
    cmdAiuto->setEnabled(true);
    cmdEsci->setEnabled(true);
}

// The state for a stored course that may be changed: every command on the course is available.
void Corsi::PulsantiCorso()
{
    Immagini::abilita(cmdInserisci, true, QStringLiteral("imgNuovo"));
    Immagini::abilita(cmdDuplica, true, QStringLiteral("imgDuplica"));
    Immagini::abilita(cmdStampa, true, QStringLiteral("imgStampa"));
    Immagini::abilita(cmdElimina, true, QStringLiteral("imgCance"));
    Immagini::abilita(cmdSalva, true, QStringLiteral("imgSalva"));
    cmdAiuto->setEnabled(true);
    cmdEsci->setEnabled(true);
}

// The state for a course being entered. It has no stored row yet to copy, print or delete, and a
// second insertion would start before the first is finished, so saving is the only one of the five
// left on.
void Corsi::PulsantiInserimento()
{
    Immagini::abilita(cmdInserisci, false, QStringLiteral("imgNuovo"));
    Immagini::abilita(cmdDuplica, false, QStringLiteral("imgDuplica"));
    Immagini::abilita(cmdStampa, false, QStringLiteral("imgStampa"));
    Immagini::abilita(cmdElimina, false, QStringLiteral("imgCance"));
    Immagini::abilita(cmdSalva, true, QStringLiteral("imgSalva"));
    cmdAiuto->setEnabled(true);
    cmdEsci->setEnabled(true);
}

// Nothing that writes is left on. Printing depends on mNessunCorso, so that flag must be up to
// date before this is called.
void Corsi::PulsantiSolaLettura()
{
    Immagini::abilita(cmdInserisci, false, QStringLiteral("imgNuovo"));
    Immagini::abilita(cmdDuplica, false, QStringLiteral("imgDuplica"));
    Immagini::abilita(cmdStampa, !mNessunCorso, QStringLiteral("imgStampa"));
    Immagini::abilita(cmdElimina, false, QStringLiteral("imgCance"));
    Immagini::abilita(cmdSalva, false, QStringLiteral("imgSalva"));
    cmdAiuto->setEnabled(true);
    cmdEsci->setEnabled(true);
}

void Corsi::Command1_Click()
{
    MsgBox(notaComponentiResponsabili()
               + QStringLiteral("\r\n\r\nSe alla sede occasionale è associata una sola componente il valore risulta "
                                "preimpostato e non modificabile."),
           Msg::Information, QStringLiteral("Componenti Responsabili"));
}

void Corsi::MostraScheda(int scheda)
{
    // setCurrentIndex emits currentChanged before it returns, so the flag has to be set around
    // exactly this call. Left set, it would make the card ignore the user's own clicks on the
    // tabs.
    mTabDaProgramma = true;
    SSTab1->setCurrentIndex(scheda);
    mTabDaProgramma = false;
}

// The card's error box, for each error of the step in turn (erroreCorso). Under the switch
// "DEBUG" the bare description (OK runs the step again, Cancel ends the program). Otherwise, only
// while a stored course is being shown (AggControl, once it has read the row's code) of an
// application not printed in final form, the question "Anomalia del Corso" offers to delete that
// course (by the key of the row shown, with its partner and sub-item rows, in one transaction),
// after which the program ends; then, or elsewhere at once, Retry runs the step again and Cancel
// ends the program.
void Corsi::AnomaliaCorso(const QString& titolo, const std::function<void()>& passo, bool offriCancellazione)
{
    // The answer of erroreCorso decides what follows: true runs the step again from its beginning,
    // false gives it up. A step handed in here must therefore not count on being run only once.
    ConRiprova(passo, [this, &titolo, offriCancellazione](const Errore& e) {
        return erroreCorso(titolo, e, offriCancellazione);
    });
}

bool Corsi::erroreCorso(const QString& titolo, const Errore& e, bool offriCancellazione)
{
    mUltimoTitoloErrore = titolo;
    // The step that failed may have left the busy state on; it is cleared before any box waits for
    // an answer.
    platform::Busy::clear();
    // Looked at before the debug box and the retry box, because another try would meet the same
    // refusal. The card turns read-only and false ends the step, while the program goes on.
    if (e.numero() == ErroreDomandaStampata) {
        AvvisaDomandaStampata();
        mostraSolaLettura();
        return false;
    }
    // A step titled "IniScol" is kept out of the debug box and gets the ordinary one below, even
    // with the switch on.
    if (Switch::Debug() && titolo != QLatin1String("IniScol")) {
        if (MsgBox(e.descrizione(), Msg::OkCancel) != Msg::Ok)
            platform::endProgram();
        return true;
    }
    // Only the course whose row the step was showing: a row that could not even be read
    // (no current row) names none, and the header may still show the one before.
    const QString corso = mCorsoInCaricamento;
    // An empty code turns the offer off even when the caller asked for it, and the error goes
    // straight to the retry box. The code is the one the failed step had read, not the one in the
    // header, so a Yes cannot delete the course shown before.
    const bool cancellabile = offriCancellazione && !gDomandaStampata && !corso.isEmpty();
    if (cancellabile
        && MsgBox(QStringLiteral("Il corso che si sta cercando di visualizzare presenta delle anomalie.\r\n"
                                 "E' possibile che il precedente tentativo di salvataggio non sia andato a buon "
                                 "fine.\r\n"
                                 "Si consiglia di eliminare il corso in questione, quindi reinserirlo al successivo "
                                 "avvio.\r\n"
                                 "Eliminare il corso?"),
                  Msg::Critical + Msg::YesNo, QStringLiteral("Anomalia del Corso"))
               == Msg::Yes) {
        // An error of the deletion is caught here and only shown, since this is already the
        // handling of another error. The program ends either way, so the step never runs again on
        // a course that may be gone.
        try {
            ArchivioCorsi::Elimina(DE().CorsiDB, sede(), corso);
        } catch (const Errore& cancellazione) {
            MsgBox(cancellazione.testoBox(), Msg::Critical, titolo);
        }
        platform::endProgram();
    }
    // Reached without the offer to delete, or after a No to it. Only Retry is an answer that goes
    // on: Cancel and any other result end the program.
    const int risposta = MsgBox(e.testoBox()
                                    + QStringLiteral("\r\n\r\nSi è verificato un errore imprevisto,"
                                                     "scegliere riprova per ritentare l'operazione."),
                                Msg::Exclamation + Msg::RetryCancel, titolo);
    if (risposta != Msg::Retry)
        platform::endProgram();
    return true;
}

// Gives the store the same error handling as the card's other steps. The title is captured by
// value because the returned function is used after this call has ended; the card is captured by
// pointer and has to outlive the function.
BoxErrore Corsi::erroriSalvataggio(const QString& titolo)
{
    return [this, titolo](const Errore& e) { return erroreCorso(titolo, e); };
}

void Corsi::chiudi()
{
    // Uses trova and skips a null result, so a recordset that was never set up is passed over.
    // Filter and sort are cleared even on one already closed: the objects stay with DE(), and the
    // next user would otherwise see only the rows of this site or course.
    for (const char* comando : {"QryCorsi", "CorsiPartner", "QryCorsiSottoVociSpesa"}) {
        if (platform::Recordset* rs = DE().trova(QLatin1String(comando))) {
            if (rs->isOpen())
                rs->close();
            rs->clearFilter();
            rs->setSort({});
        }
    }
}
