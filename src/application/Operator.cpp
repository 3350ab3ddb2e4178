#include "application/Operator.h"

#include "application/Domande.h"
#include "application/FrmSedeLeg.h"
#include "application/RegoleOperatore.h"
#include "application/TabComu.h"
#include "application/TabNaz.h"
#include "application/frmComposizioneATS.h"
#include "core/Contesto.h"
#include "core/FiltriInput.h"
#include "core/FuocoDopoRifiuto.h"
#include "core/RegoleVerifica.h"
#include "core/SalvaRighe.h"
#include "core/Campi.h"
#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/FileTesto.h"
#include "core/Globali.h"
#include "core/Immagini.h"
#include "core/Switch.h"
#include "platform/Busy.h"
#include "platform/Database.h"
#include "platform/Errore.h"
#include "platform/Filter.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/Recordset.h"
#include "sites/SelComp.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

using platform::Filter;
using platform::MsgBox;
using platform::Recordset;
namespace Msg = platform::Msg;

namespace {

const QString kTitolo = QStringLiteral("Sezione 1 - Operatore");
const QString kRegione = QStringLiteral("REGIONE ALBORIA");

QString BoolSN(bool valore)
{
    return valore ? QStringLiteral("S") : QStringLiteral("N");
}

QComboBox* nuovaLista(QWidget* genitore, const QString& nome)
{
    auto* c = new QComboBox(genitore);
    c->setObjectName(nome);
    c->setEditable(false);
    return c;
}

QPushButton* nuovoPulsante(QWidget* genitore, const QString& nome, const QString& suggerimento,
                           const QString& testoPulsante = {})
{
    auto* b = new QPushButton(testoPulsante, genitore);
    b->setObjectName(nome);
    b->setToolTip(suggerimento);
    b->setAutoDefault(false);
    return b;
}

} // namespace

Operator::Operator(QWidget* parent)
    : platform::ExitOnlyDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      mArchivio(DE().CorsiDB, gNumDoma, gGrupOpe, gOperatore.toLongLong())
{
    setObjectName(QStringLiteral("Operator"));
    setWindowTitle(kTitolo);
    costruisci();
    setHelp([this] { cmdAiuto_Click(); });
    caricaFinestra();
}

Operator::~Operator()
{
    if (platform::Recordset* rs = DE().trova(QStringLiteral("QryDomande")))
        rs->close();
}

void Operator::costruisci()
{
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto* tab0 = new QWidget(SSTab1);
    auto* tab1 = new QWidget(SSTab1);
    SSTab1->addTab(tab0, QStringLiteral("Sezioni 1.1 - 1.2"));
    SSTab1->addTab(tab1, QStringLiteral("Sezione 1.3 "));

    // 1.1
    auto* fra11 = new QGroupBox(QStringLiteral(" 1.1 Codici di identificazione "), tab0);
    lblGrOpe = new QLabel(fra11);
    lblGrOpe->setObjectName(QStringLiteral("lblGrOpe"));
    lblOpe = new QLabel(fra11);
    lblOpe->setObjectName(QStringLiteral("lblOpe"));
    for (QLabel* l : {lblGrOpe, lblOpe})
        l->setStyleSheet(QStringLiteral("color: darkred; font-weight: bold"));
    lblCodFisc = new QLabel(fra11);
    lblCodFisc->setObjectName(QStringLiteral("lblCodFisc"));
    lblCodFisc->setStyleSheet(QStringLiteral("color: green; font-weight: bold"));
    cmbTOper = nuovaLista(fra11, QStringLiteral("cmbTOper"));
    txtDenomi = new QPlainTextEdit(fra11);
    txtDenomi->setObjectName(QStringLiteral("txtDenomi"));
    txtDenomi->setReadOnly(true);
    txtDenomi->setFixedHeight(48);
    cmbCorrispondenza = nuovaLista(fra11, QStringLiteral("cmbCorrispondenza"));
    auto* g11 = new QGridLayout(fra11);
    g11->addWidget(new QLabel(QStringLiteral("Codice anagrafico regionale dell'operatore"), fra11), 0, 0);
    auto* codici = new QHBoxLayout;
    codici->addWidget(lblGrOpe);
    codici->addWidget(lblOpe);
    codici->addStretch(1);
    g11->addLayout(codici, 0, 1);
    g11->addWidget(new QLabel(QStringLiteral("Codice Fiscale"), fra11), 1, 0);
    g11->addWidget(lblCodFisc, 1, 1);
    g11->addWidget(new QLabel(QStringLiteral("Tipo Operatore"), fra11), 2, 0);
    g11->addWidget(cmbTOper, 2, 1);
    g11->addWidget(new QLabel(QStringLiteral("Denominazione"), fra11), 3, 0);
    g11->addWidget(txtDenomi, 3, 1);
    g11->addWidget(new QLabel(QStringLiteral("Componente responsabile della corrispondenza"), fra11), 4, 0);
    g11->addWidget(cmbCorrispondenza, 4, 1);

    // 1.2
    auto* fra12 = new QGroupBox(
        QStringLiteral(" 1.2 Legale rappresentante o procuratore firmatario della convenzione "), tab0);
    txtLegNome = NuovaCasella(fra12, QStringLiteral("txtLegNome"), 35);
    cmdComuNasc = nuovoPulsante(fra12, QStringLiteral("cmdComuNasc"), {}, QStringLiteral("Comune"));
    cmdStatoEstero = nuovoPulsante(fra12, QStringLiteral("cmdStatoEstero"), {}, QStringLiteral("Stato Estero"));
    // A click on a lookup leaves the focus in the birth-place box: it is the way to correct the
    // place, so leaving the box must not question the place first and swallow the click.
    for (QPushButton* b : {cmdComuNasc, cmdStatoEstero})
        b->setFocusPolicy(Qt::TabFocus);
    txtcomleg = NuovaCasella(fra12, QStringLiteral("txtcomleg"), 30);
    txtProvLeg = NuovaCasella(fra12, QStringLiteral("txtProvLeg"), 2);
    txtProvLeg->setReadOnly(true);
    txtGGLeg = NuovaCasella(fra12, QStringLiteral("txtGGLeg"), 2);
    txtMMLeg = NuovaCasella(fra12, QStringLiteral("txtMMLeg"), 2);
    txtAAAALeg = NuovaCasella(fra12, QStringLiteral("txtAAAALeg"), 4);
    auto* g12 = new QGridLayout(fra12);
    g12->addWidget(new QLabel(QStringLiteral("Cognome e nome"), fra12), 0, 0);
    g12->addWidget(txtLegNome, 0, 1, 1, 3);
    g12->addWidget(new QLabel(QStringLiteral("Luogo di nascita"), fra12), 1, 0);
    auto* luogo = new QHBoxLayout;
    luogo->addWidget(cmdComuNasc);
    luogo->addWidget(cmdStatoEstero);
    luogo->addWidget(txtcomleg, 1);
    luogo->addWidget(new QLabel(QStringLiteral("Prov."), fra12));
    luogo->addWidget(txtProvLeg);
    g12->addLayout(luogo, 1, 1, 1, 3);
    g12->addWidget(new QLabel(QStringLiteral("Data di nascita"), fra12), 2, 0);
    auto* data = new QHBoxLayout;
    data->addWidget(new QLabel(QStringLiteral("gg"), fra12));
    data->addWidget(txtGGLeg);
    data->addWidget(new QLabel(QStringLiteral("/"), fra12));
    data->addWidget(new QLabel(QStringLiteral("mm"), fra12));
    data->addWidget(txtMMLeg);
    data->addWidget(new QLabel(QStringLiteral("/"), fra12));
    data->addWidget(new QLabel(QStringLiteral("aaaa"), fra12));
    data->addWidget(txtAAAALeg);
    data->addStretch(1);
    g12->addLayout(data, 2, 1, 1, 3);

    auto* v0 = new QVBoxLayout(tab0);
    v0->addWidget(fra11);
    v0->addWidget(fra12);

    // 1.3
    auto* fra13 = new QGroupBox(QStringLiteral(" 1.3 Estremi per il versamento dei contributi "), tab1);
    txtIntCC = NuovaCasella(fra13, QStringLiteral("txtIntCC"), 30);
    txtDesBanca = NuovaCasella(fra13, QStringLiteral("txtDesBanca"), 30);
    txtContAge = NuovaCasella(fra13, QStringLiteral("txtContAge"), 5);
    txtNumCC = NuovaCasella(fra13, QStringLiteral("txtNumCC"), 15);
    txtIndirAge = NuovaCasella(fra13, QStringLiteral("txtIndirAge"), 30);
    txtContIBAN = NuovaCasella(fra13, QStringLiteral("txtContIBAN"), 27);
    txtContABI = NuovaCasella(fra13, QStringLiteral("txtContABI"), 6);
    txtContCAB = NuovaCasella(fra13, QStringLiteral("txtContCAB"), 6);
    txtContCIN = NuovaCasella(fra13, QStringLiteral("txtContCIN"), 1);
    auto* g13 = new QGridLayout(fra13);
    g13->addWidget(new QLabel(QStringLiteral("Intest. conto"), fra13), 0, 0);
    g13->addWidget(txtIntCC, 0, 1, 1, 3);
    g13->addWidget(new QLabel(QStringLiteral("Banca"), fra13), 1, 0);
    g13->addWidget(txtDesBanca, 1, 1);
    g13->addWidget(new QLabel(QStringLiteral("Agenzia n."), fra13), 1, 2);
    g13->addWidget(txtContAge, 1, 3);
    g13->addWidget(new QLabel(QStringLiteral("Numero c/c"), fra13), 2, 0);
    g13->addWidget(txtNumCC, 2, 1);
    g13->addWidget(new QLabel(QStringLiteral("Indirizzo"), fra13), 3, 0);
    g13->addWidget(txtIndirAge, 3, 1, 1, 3);
    g13->addWidget(new QLabel(QStringLiteral("Cod. IBAN"), fra13), 4, 0);
    g13->addWidget(txtContIBAN, 4, 1, 1, 3);
    const QStringList nascosti = {QStringLiteral("Cod. ABI"), QStringLiteral("Cod. CAB"), QStringLiteral("Cod. CIN")};
    QLineEdit* casNascoste[] = {txtContABI, txtContCAB, txtContCIN};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(nascosti.at(i), fra13);
        l->setVisible(false);
        casNascoste[i]->setVisible(false);
        g13->addWidget(l, 5, i);
        g13->addWidget(casNascoste[i], 6, i);
    }

    auto* fraSede = new QGroupBox(QStringLiteral(" Sede Legale "), tab1);
    txtProvCC = NuovaCasella(fraSede, QStringLiteral("txtProvCC"), 2);
    txtCodCC = NuovaCasella(fraSede, QStringLiteral("txtCodCC"), 7);
    txtCodCC->setAlignment(Qt::AlignRight);
    txtAnnCC = NuovaCasella(fraSede, QStringLiteral("txtAnnCC"), 4);
    txtAnnCC->setAlignment(Qt::AlignRight);
    cmbAEco = nuovaLista(fraSede, QStringLiteral("cmbAEco"));
    auto* gS = new QGridLayout(fraSede);
    gS->addWidget(new QLabel(QStringLiteral("CCIAA"), fraSede), 0, 0);
    gS->addWidget(new QLabel(QStringLiteral("Prov."), fraSede), 0, 1);
    gS->addWidget(txtProvCC, 0, 2);
    gS->addWidget(new QLabel(QStringLiteral("Numero"), fraSede), 0, 3);
    gS->addWidget(txtCodCC, 0, 4);
    gS->addWidget(new QLabel(QStringLiteral("Anno iscrizione"), fraSede), 0, 5);
    gS->addWidget(txtAnnCC, 0, 6);
    gS->addWidget(new QLabel(QStringLiteral("Attività Economica (ISTAT)"), fraSede), 1, 0, 1, 2);
    gS->addWidget(cmbAEco, 1, 2, 1, 5);

    fraPrecedente = new QGroupBox(QStringLiteral(" Eventuale domanda precedente "), tab1);
    fraPrecedente->setObjectName(QStringLiteral("fraPrecedente"));
    txtDomPrece = NuovaCasella(fraPrecedente, QStringLiteral("txtDomPrece"), 20);
    txtGGPrece = NuovaCasella(fraPrecedente, QStringLiteral("txtGGPrece"), 2);
    txtMMPrece = NuovaCasella(fraPrecedente, QStringLiteral("txtMMPrece"), 2);
    txtAAAAPrece = NuovaCasella(fraPrecedente, QStringLiteral("txtAAAAPrece"), 4);
    cmbDomProv = nuovaLista(fraPrecedente, QStringLiteral("cmbDomProv"));
    txtDirettiva = NuovaCasella(fraPrecedente, QStringLiteral("txtDirettiva"), 80);
    txtAnnoDirettiva = NuovaCasella(fraPrecedente, QStringLiteral("txtAnnoDirettiva"), 4);
    auto* gP = new QGridLayout(fraPrecedente);
    auto* spiega = new QLabel(
        QStringLiteral("Gli operatori che hanno già prodotto la documentazione in concomitanza con la presentazione di "
                       "precedenti Bandi, qualora non siano sopravvenute variazioni, sono esentati da una nuova "
                       "presentazione. In tal caso devono tuttavia indicare gli estremi ed il n° di protocollo della "
                       "domanda a cui tale documento è stato allegato."),
        fraPrecedente);
    spiega->setWordWrap(true);
    gP->addWidget(spiega, 0, 0, 1, 4);
    gP->addWidget(new QLabel(QStringLiteral("Domanda n."), fraPrecedente), 1, 0);
    gP->addWidget(txtDomPrece, 1, 1);
    gP->addWidget(new QLabel(QStringLiteral("Data"), fraPrecedente), 1, 2);
    auto* dataP = new QHBoxLayout;
    dataP->addWidget(txtGGPrece);
    dataP->addWidget(txtMMPrece);
    dataP->addWidget(txtAAAAPrece);
    gP->addLayout(dataP, 1, 3);
    gP->addWidget(new QLabel(QStringLiteral("Presentata alla Regione Alboria / alla Provincia di"), fraPrecedente), 2, 0);
    gP->addWidget(cmbDomProv, 2, 1);
    gP->addWidget(new QLabel(QStringLiteral("sulla direttiva"), fraPrecedente), 3, 0);
    gP->addWidget(txtDirettiva, 3, 1);
    gP->addWidget(new QLabel(QStringLiteral("Anno"), fraPrecedente), 3, 2);
    gP->addWidget(txtAnnoDirettiva, 3, 3);
    fraPrecedente->setVisible(false);

    auto* v1 = new QVBoxLayout(tab1);
    v1->addWidget(fra13);
    v1->addWidget(fraSede);
    v1->addWidget(fraPrecedente);

    ckATI = new QCheckBox(
        QStringLiteral("Se è prevista l' istituzione di Associazione Temporanea di Scopo/Accordo, contrassegnare "
                       "l'opzione"),
        this);
    ckATI->setObjectName(QStringLiteral("ckATI"));
    ckATI->setLayoutDirection(Qt::RightToLeft);

    cmdAiuto = nuovoPulsante(this, QStringLiteral("cmdAiuto"), QStringLiteral("Aiuto"));
    CmdATS = nuovoPulsante(this, QStringLiteral("CmdATS"), QStringLiteral("Sez. 1.5 - Componenti ATS/Accordo"));
    cmdSedeLeg = nuovoPulsante(this, QStringLiteral("cmdSedeLeg"), QStringLiteral("Sede Legale"));
    cmdSalva = nuovoPulsante(this, QStringLiteral("cmdSalva"), QStringLiteral("Salva"));
    cmdEsci = nuovoPulsante(this, QStringLiteral("cmdEsci"), QStringLiteral("Esci"));
    auto* pulsanti = new QHBoxLayout;
    for (QPushButton* b : {cmdAiuto, CmdATS, cmdSedeLeg, cmdSalva, cmdEsci}) {
        b->setIconSize(QSize(32, 32));
        pulsanti->addWidget(b);
    }
    auto* v = new QVBoxLayout(this);
    v->addWidget(SSTab1, 1);
    v->addWidget(ckATI);
    v->addLayout(pulsanti);

    // Key filters.
    for (QWidget* c : std::initializer_list<QWidget*>{txtDenomi, txtLegNome, txtcomleg, txtProvLeg, txtDesBanca,
                                                      txtIndirAge, txtIntCC, txtContCIN, txtProvCC, txtDirettiva})
        MettiMaiuscolo(c);
    for (QWidget* c : {txtGGLeg, txtMMLeg, txtAAAALeg, txtAnnCC, txtDomPrece, txtGGPrece, txtMMPrece, txtAAAAPrece,
                       txtAnnoDirettiva})
        MettiSoloNumeri(c, false);
    for (QWidget* c : {txtcomleg, txtGGLeg, txtMMLeg, txtGGPrece, txtMMPrece})
        c->installEventFilter(this);

    connect(txtcomleg, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty()) {
            txtProvLeg->clear();
            if (!gDomandaStampata)
                txtProvLeg->setEnabled(true);
        }
    });
    connect(ckATI, &QCheckBox::toggled, this, [this] { ckATI_Click(); });
    connect(cmdAiuto, &QPushButton::clicked, this, &Operator::cmdAiuto_Click);
    connect(CmdATS, &QPushButton::clicked, this, &Operator::CmdATS_Click);
    connect(cmdSedeLeg, &QPushButton::clicked, this, &Operator::cmdSedeLeg_Click);
    connect(cmdSalva, &QPushButton::clicked, this, &Operator::cmdSalva_Click);
    connect(cmdEsci, &QPushButton::clicked, this, &Operator::cmdEsci_Click);
    setExitButton(cmdEsci);
    connect(cmdComuNasc, &QPushButton::clicked, this, &Operator::cmdComuNasc_Click);
    connect(cmdStatoEstero, &QPushButton::clicked, this, &Operator::cmdStatoEstero_Click);
    connect(SSTab1, &QTabWidget::tabBarClicked, this, [this](int) { mContestoAiuto = ContestoAiuto; });
}

Recordset& Operator::rsDomande() const
{
    return DE().rs(QStringLiteral("QryDomande"));
}

void Operator::caricaFinestra()
{
    Immagini::sfondo(*this);
    mChiudiForm = false;
    mContestoAiuto = ContestoAiuto;
    SSTab1->setCurrentIndex(0);
    mLuogoDaVerificare = false;

    // A connection closed under the window is bound again once; any other error of the load is
    // told, and the window, with no row to show, closes.
    bool riprovato = false;
    ConRiprova(
        [this] {
            Recordset& rs = rsDomande();
            rs.setFilter(Filter::eq(QStringLiteral("NumDoma"), gNumDoma));
            if (!rs.isOpen())
                rs.openTable(QStringLiteral("QryDomande"));
            // Never a window over rows it could not read: its Salva would store its empty boxes
            // over them. A read that fails is the load's error.
            if (rs.recordCount() > 0) {
                if (MostraOperatore()) {
                    PulsantiModifica();
                    return;
                }
            }
            platform::Busy::clear();
            MsgBox(QStringLiteral("Nessun Operatore  \r\nImpossibile gestire la velmora"), Msg::Exclamation, kTitolo);
            mChiudiForm = true;
        },
        [this, &riprovato](const Errore& e) {
            if (e.numero() == Errore::ConnessioneChiusa && !riprovato) {
                riprovato = true;
                rsDomande().setConnection(&DE().CorsiDB);
                return true;
            }
            mChiudiForm = true;
            platform::Busy::clear();
            ErroreProcedura(QStringLiteral("Operator"), QStringLiteral("Form_Load"), e);
            return false;
        });
    platform::Busy::clear();
    if (gDomandaStampata) {
        MsgBox(QStringLiteral("Domanda già inviata alla Regione\r\nNon sarà possibile modificare i dati\r\ndell' operatore"),
               Msg::Exclamation, kTitolo);
        PulsantiDomandaStampata();
        AbilitaControlli(false);
    }
}

namespace {

// The items of a table's rows, each with the value the application row stores for it; the
// recordset closed and without its filter afterwards.
template <typename Voce, typename Riga>
QList<Voce> voci(Recordset& rs, const QString& tabella, const Filter& filtro, Riga riga)
{
    if (rs.isOpen())
        rs.close();
    rs.setFilter(filtro);
    rs.openTable(tabella);
    QList<Voce> risultato;
    for (; !rs.eof(); rs.moveNext())
        risultato.append(riga(rs));
    rs.close();
    rs.clearFilter();
    return risultato;
}

} // namespace

// The rows come in the order the tables give them, as the lists always showed them.
Operator::Liste Operator::leggiListe() const
{
    const auto campo = [](Recordset& rs, const char* colonna) { return TestoCampo(rs.value(QLatin1String(colonna))); };
    Liste liste;
    liste.tipi = voci<Voce>(DE().rs(QStringLiteral("TipoOper")), QStringLiteral("TipoOper"),
                            Filter::eq(QStringLiteral("GrupOpe"), gGrupOpe), [&campo](Recordset& rs) {
                                return Voce{campo(rs, "TipoOper"),
                                            campo(rs, "TipoOper") + QStringLiteral(" - ") + campo(rs, "Descrizione")};
                            });
    liste.componenti = voci<Voce>(
        DE().rs(QStringLiteral("CorsiCompo")), QStringLiteral("CorsiCompo"),
        Filter::eq(QStringLiteral("GrupOpe"), gGrupOpe).andEq(QStringLiteral("Operatore"), gOperatore.toLongLong()),
        [&campo](Recordset& rs) {
            return Voce{rs.value(QStringLiteral("Componente")).toLongLong(),
                        RiempiSpazi(campo(rs, "Componente"), 5) + QStringLiteral(" - ")
                            + campo(rs, "Denominazione").left(35) + QStringLiteral(" - ") + campo(rs, "TipoCompo")
                            + QStringLiteral(" - ") + campo(rs, "Indirizzo")};
        });
    liste.attivita = voci<Voce>(DE().rs(QStringLiteral("DB_T_ATECO_2007")), QStringLiteral("DB_T_ATECO_2007"), Filter(),
                                [&campo](Recordset& rs) {
                                    return Voce{rs.value(QStringLiteral("ID_ATECO")).toLongLong(),
                                                campo(rs, "COD_GRUPPO") + QStringLiteral("  ") + campo(rs, "DESCR_GRUPPO")};
                                });
    // The application row stores the province's name itself.
    liste.province = {Voce{kRegione, kRegione}};
    liste.province += voci<Voce>(DE().rs(QStringLiteral("Province")), QStringLiteral("Province"),
                                 Filter::eq(QStringLiteral("REGIONE"), QStringLiteral("01")), [&campo](Recordset& rs) {
                                     return Voce{campo(rs, "DesProv"), campo(rs, "DesProv")};
                                 });
    return liste;
}

// Each list begins with its empty item, which stands for no value.
void Operator::riempiListe(const Liste& liste)
{
    for (const auto& [lista, elenco] : {std::pair{cmbTOper, &liste.tipi}, std::pair{cmbCorrispondenza, &liste.componenti},
                                        std::pair{cmbAEco, &liste.attivita}, std::pair{cmbDomProv, &liste.province}}) {
        lista->clear();
        lista->addItem(QString());
        for (const Voce& voce : *elenco)
            lista->addItem(voce.testo, voce.codice);
    }
}

void Operator::CaricaComboOperatore()
{
    Liste liste;
    {
        platform::Database::ReadTransaction lettura(DE().CorsiDB);
        liste = leggiListe();
    }
    const QList<QComboBox*> tutte{cmbTOper, cmbCorrispondenza, cmbAEco, cmbDomProv};
    QList<QVariant> codici;
    QStringList voci;
    for (const QComboBox* lista : tutte) {
        codici.append(lista->currentData());
        voci.append(lista->currentText());
    }
    riempiListe(liste);
    QList<const QComboBox*> daDire;
    QStringList scelteperse;
    for (qsizetype i = 0; i < tutte.size(); ++i) {
        QComboBox* lista = tutte.at(i);
        if (mostraCodice(lista, codici.at(i)))
            continue;
        const QVariant memorizzato = codiceMemorizzato(lista, mArchivio.domanda());
        if (codici.at(i) != memorizzato) {
            // The user's choice is gone from the list: the list shows the stored value again,
            // or, where it cannot, its empty item, and the Salva keeps the stored value.
            if (mostraCodice(lista, memorizzato))
                mNonMostrati.remove(lista->objectName());
            else
                mNonMostrati.insert(lista->objectName());
            scelteperse.append(rigaSceltaPersa(lista, voci.at(i)));
            continue;
        }
        // A stored value that the list could not show stays as it was: kept by the Salva.
        if (!mNonMostrati.contains(lista->objectName())) {
            mNonMostrati.insert(lista->objectName());
            daDire.append(lista);
        }
    }
    avvisaNonMostrati(daDire, scelteperse);
}

// The application row as stored now (the recordset read again), the master row and the lists'
// tables, in one read of the file, before anything of the window moves; no value when the
// application row is gone. Under DEBUG a failed read is shown and tried again, a few times at
// most; then its Errore is thrown.
std::optional<Operator::Righe> Operator::leggiRighe()
{
    std::optional<Righe> righe;
    int tentativi = 0;
    std::optional<Errore> errore;
    const bool letto = ConRiprova(
        [this, &righe] {
            righe.reset();
            platform::Database::ReadTransaction lettura(DE().CorsiDB);
            Recordset& rs = rsDomande();
            rs.requery();
            if (rs.recordCount() == 0)
                return;
            Righe lette;
            for (const QString& campo : rs.fieldNames())
                lette.domanda.insert(campo.toLower(), rs.value(campo));
            lette.master = mArchivio.leggiMaster();
            lette.liste = leggiListe();
            righe = std::move(lette);
        },
        [&tentativi, &errore](const Errore& e) {
            if (Switch::Debug() && tentativi++ < 3) {
                MsgBox(e.descrizione());
                return true;
            }
            errore = e;
            return false;
        });
    if (!letto)
        throw *errore;
    return righe;
}

// The code the application row stores for a list's column; none (an invalid value) where the list
// shows its empty item: no value, an empty text, no component or activity (0).
QVariant Operator::codiceMemorizzato(const QComboBox* lista, const CopiaLetta& riga) const
{
    const auto v = [&riga](const char* colonna) { return riga.value(QString::fromLatin1(colonna).toLower()); };
    if (lista == cmbCorrispondenza || lista == cmbAEco) {
        const QVariant codice = v(lista == cmbAEco ? "AttEcono" : "Corrispondenza");
        if (Nullo(codice) || (lista == cmbAEco ? codice.toLongLong() == 0 : codice.toLongLong() <= 0))
            return {};
        return codice.toLongLong();
    }
    const QString testo = TestoCampo(v(lista == cmbTOper ? "TipoOper" : "DomProv"));
    if (testo.isEmpty())
        return {};
    return testo;
}

// Shows the item of the code (none: the empty item); false, and the empty item shown, when no item
// holds it.
bool Operator::mostraCodice(QComboBox* lista, const QVariant& codice)
{
    if (!codice.isValid()) {
        lista->setCurrentIndex(0);
        return true;
    }
    for (int i = 1; i < lista->count(); ++i) {
        if (lista->itemData(i) == codice) {
            lista->setCurrentIndex(i);
            return true;
        }
    }
    lista->setCurrentIndex(0);
    return false;
}

// The boxes are filled only from a whole read: a read that fails leaves them, the snapshot and
// what the window counts as unchanged as they were, so that the window never counts as unchanged
// what no row holds.
bool Operator::MostraOperatore(const QSet<QString>& giaDetti)
{
    std::optional<Righe> righe = leggiRighe();
    if (!righe)
        return false;
    const CopiaLetta* riga = &righe->domanda;
    riempiListe(righe->liste);
    mNonMostrati.clear();
    QList<const QComboBox*> nonMostrati;
    // A list that cannot show its stored value; the user is told of it once.
    const auto mostraLista = [&](QComboBox* lista) {
        if (mostraCodice(lista, codiceMemorizzato(lista, *riga)))
            return;
        mNonMostrati.insert(lista->objectName());
        if (!giaDetti.contains(lista->objectName()))
            nonMostrati << lista;
    };
    const auto v = [&riga](const char* colonna) { return riga->value(QString::fromLatin1(colonna).toLower()); };

    lblGrOpe->setText(TestoCampo(v("GrupOpe")));
    lblOpe->setText(TestoCampo(v("Operatore")));
    txtDenomi->setPlainText(TestoCampo(v("DenominazioneOp")));
    mostraLista(cmbTOper);
    lblCodFisc->setText(TestoCampo(v("CodFisc")));
    mostraLista(cmbCorrispondenza);

    txtLegNome->setText(TestoCampo(v("LegNome")));
    txtcomleg->setText(TestoCampo(v("LegComNasc")));
    const QVariant provLeg = v("LegProvNasc");
    if (Nullo(provLeg)) {
        txtProvLeg->clear();
    } else {
        txtProvLeg->setEnabled(!provLeg.toString().isEmpty());
        txtProvLeg->setText(provLeg.toString());
    }
    txtGGLeg->setText(TestoCampo(v("LegGGNasc")));
    txtMMLeg->setText(TestoCampo(v("LegMMNasc")));
    txtAAAALeg->setText(TestoCampo(v("LegAAAANasc")));

    txtContABI->setText(TestoCampo(v("ContABI")));
    txtContCAB->setText(TestoCampo(v("ContCAB")));
    txtContCIN->setText(TestoCampo(v("ContCIN")));
    txtDesBanca->setText(TestoCampo(v("ContDesBanca")));
    txtContAge->setText(TestoCampo(v("ContAge")));
    txtIndirAge->setText(TestoCampo(v("ContIndirAge")));
    txtNumCC->setText(TestoCampo(v("ContNumCC")));
    txtIntCC->setText(TestoCampo(v("ContIntCC")));
    txtContIBAN->setText(TestoCampo(v("ContIBAN")));
    txtProvCC->setText(TestoCampo(v("ProvCCIAA")));
    txtCodCC->setText(TestoCampo(v("CodCCIAA")));
    txtAnnCC->setText(TestoCampo(v("AnnoCCIAA")));
    mostraLista(cmbAEco);

    {
        const QSignalBlocker blocco(ckATI);
        ckATI->setChecked(TestoCampo(v("ATIATS")) == QLatin1String("S"));
    }
    ckATI_Click();

    txtDomPrece->setText(TestoCampo(v("DomPrece")));
    txtGGPrece->setText(TestoCampo(v("GGPrece")));
    txtMMPrece->setText(TestoCampo(v("MMPrece")));
    txtAAAAPrece->setText(TestoCampo(v("AAAAPrece")));
    mostraLista(cmbDomProv);
    txtDirettiva->setText(TestoCampo(v("Direttiva")));
    txtAnnoDirettiva->setText(TestoCampo(v("AnnoDirettiva")));
    mArchivio.prendi(std::move(righe->domanda), std::move(righe->master), Mostrati(valori()));
    avvisaNonMostrati(nonMostrati);
    return true;
}

// One line a list: its name and what the Salva does with the stored value that it cannot show.
// The Salva keeps the operator type, the activity and the earlier application's province (whose
// frame the user never sees: the check counts the province kept as given, mantieneMemorizzato);
// it refuses an empty correspondent, which the user chooses from the list.
QString Operator::rigaNonMostrato(const QComboBox* lista) const
{
    return nomeLista(lista) + QStringLiteral(": ") + salvaNonMostrato(lista);
}

QString Operator::nomeLista(const QComboBox* lista) const
{
    if (lista == cmbTOper)
        return QStringLiteral("Tipo Operatore");
    if (lista == cmbAEco)
        return QStringLiteral("Attività Economica (ISTAT)");
    if (lista == cmbCorrispondenza)
        return QStringLiteral("Componente responsabile della corrispondenza");
    return QStringLiteral("Presentata alla Regione Alboria / alla Provincia di");
}

QString Operator::salvaNonMostrato(const QComboBox* lista) const
{
    if (lista == cmbCorrispondenza)
        return QStringLiteral("per salvare occorre sceglierne uno dall'elenco.");
    return QStringLiteral("salvando, il valore memorizzato sarà mantenuto.");
}

// The item the user chose in a list (voce, as the list showed it), which another workstation
// deleted from its table, with the list's name: the list shows the stored value again, or its
// empty item where it cannot, and the line says which.
QString Operator::rigaSceltaPersa(const QComboBox* lista, const QString& voce) const
{
    const QString persa = nomeLista(lista) + QStringLiteral(": \"") + voce.trimmed() + QStringLiteral("\"; ");
    if (!daConservare(lista))
        return persa + QStringLiteral("l'elenco mostra di nuovo il dato memorizzato.");
    return persa + QStringLiteral("anche il dato memorizzato non corrisponde a nessuna voce dell'elenco; ")
           + salvaNonMostrato(lista);
}

void Operator::avvisaNonMostrati(const QList<const QComboBox*>& liste, const QStringList& scelteperse)
{
    QStringList paragrafi;
    if (!scelteperse.isEmpty())
        paragrafi << QStringLiteral("Le seguenti voci scelte non sono più presenti nell'elenco e la scelta fatta è "
                                    "andata persa:\r\n")
                         + scelteperse.join(QStringLiteral("\r\n"));
    if (!liste.isEmpty()) {
        QStringList righe;
        for (const QComboBox* lista : liste)
            righe << rigaNonMostrato(lista);
        paragrafi << QStringLiteral("I seguenti dati memorizzati non corrispondono a nessuna voce dell'elenco e non "
                                    "possono essere mostrati:\r\n")
                         + righe.join(QStringLiteral("\r\n"));
    }
    if (paragrafi.isEmpty())
        return;
    MsgBox(paragrafi.join(QStringLiteral("\r\n\r\n")), Msg::Exclamation, kTitolo);
}

bool Operator::daConservare(const QComboBox* lista) const
{
    return mNonMostrati.contains(lista->objectName()) && lista->currentIndex() <= 0;
}

bool Operator::mantieneMemorizzato(const QWidget* casella) const
{
    const auto* lista = qobject_cast<const QComboBox*>(casella);
    return lista && daConservare(lista);
}

// The boxes are compared, through the store's mapping, with what they showed once the row was
// read (or stored), not with the row: a value the boxes cannot show as stored (no ATS answer yet,
// as in a new application, or no correspondence component) is no change of the user's.
bool Operator::OperatoreNonModificato() const
{
    return !FinestraModificata(mArchivio.mostrati(), valori());
}

void Operator::AbilitaControlli(bool abilita)
{
    for (QWidget* c : std::initializer_list<QWidget*>{
             txtDenomi, cmbTOper, cmbCorrispondenza, txtLegNome, cmdComuNasc, cmdStatoEstero, txtcomleg, txtProvLeg,
             txtGGLeg, txtMMLeg, txtAAAALeg, txtContABI, txtContCAB, txtContCIN, txtDesBanca, txtContAge, txtIndirAge,
             txtNumCC, txtIntCC, txtContIBAN, txtProvCC, txtCodCC, txtAnnCC, cmbAEco, txtDomPrece, txtGGPrece,
             txtMMPrece, txtAAAAPrece, cmbDomProv, txtDirettiva, txtAnnoDirettiva, ckATI})
        c->setEnabled(abilita);
    // The operator type is fixed by the registry: its list never takes a choice.
    cmbTOper->setEnabled(false);
}

void Operator::PulsantiModifica()
{
    cmbTOper->setEnabled(false);
    for (auto [b, img] : {std::pair{cmdAiuto, "imgHelp"}, std::pair{cmdSalva, "imgSalva"},
                          std::pair{cmdEsci, "imgExit"}, std::pair{cmdSedeLeg, "ImgSedeLeg"}}) {
        b->setEnabled(true);
        b->setIcon(Immagini::icona(QString::fromLatin1(img)));
    }
}

void Operator::PulsantiDomandaStampata()
{
    cmdSalva->setEnabled(false);
    cmdSalva->setIcon(Immagini::icona(QStringLiteral("imgSalvaD")));
    cmdAiuto->setEnabled(true);
    cmdAiuto->setIcon(Immagini::icona(QStringLiteral("imgHelp")));
    cmdEsci->setEnabled(true);
    cmdEsci->setIcon(Immagini::icona(QStringLiteral("imgExit")));
}

QString Operator::FormattaDueCifre(const QString& t)
{
    return t.size() == 1 ? QStringLiteral("0") + t : t;
}

QString Operator::TestoCampo(const QVariant& valore)
{
    return ::TestoCampo(valore);
}

// ---------------------------------------------------------------- validation and saving

// The check reads the database too (the birthplace and its province, the association's
// members): an error there is a read, told as one in a Retry/Cancel box before anything is
// written, whose Retry runs the check and the store again and whose Cancel closes the window, as
// the store's do.
bool Operator::VerificaSalvaOperatore()
{
    bool verificato = false;
    const BoxErrore lettura = RiprovaLettura(
        QStringLiteral("Non è stato possibile leggere i dati che servono al controllo prima del salvataggio:\r\n"),
        QStringLiteral("\r\n\r\nNessun dato è stato salvato. Scegliere Riprova per leggerli di nuovo e salvare, "
                       "Annulla per chiudere la finestra senza salvare."));
    if (!ConRiprova([this, &verificato] { verificato = VerificaOperatore(); }, lettura)) {
        chiudi();
        return false;
    }
    return verificato && SalvaOperatore();
}

bool Operator::rifiuta(const QString& messaggio, const QString& titolo, QWidget* fuoco, int scheda)
{
    MsgBox(messaggio, Msg::Critical, titolo);
    // The tab comes to the front first: a control on a hidden tab cannot take the focus.
    if (scheda >= 0)
        SSTab1->setCurrentIndex(scheda);
    FuocoDopoRifiuto(fuoco);
    return false;
}

bool Operator::richiedi(QWidget* casella, const QString& messaggio)
{
    if (ControllaObbligatorio(casella, messaggio))
        return true;
    SSTab1->setCurrentIndex(0);
    FuocoDopoRifiuto(casella);
    return false;
}

bool Operator::VerificaOperatore()
{
    // What the boxes' character rule refuses first, as their keys would have been.
    return ControllaCaratteriCaselle(*this)
           && VerificaRegole(*this, RegoleOperatore::Regole(),
                             [this](const QString& colonna) { return casellaDi(colonna); });
}

// The box of section 1 that shows a column of the application row (none for the columns it
// does not show).
QWidget* Operator::casellaDi(const QString& colonna) const
{
    return CasellaDi({{"DenominazioneOp", txtDenomi}, {"TipoOper", cmbTOper}, {"Corrispondenza", cmbCorrispondenza},
                      {"LegNome", txtLegNome}, {"LegComNasc", txtcomleg}, {"LegProvNasc", txtProvLeg},
                      {"LegGGNasc", txtGGLeg}, {"LegMMNasc", txtMMLeg}, {"LegAAAANasc", txtAAAALeg},
                      {"ContABI", txtContABI}, {"ContCAB", txtContCAB}, {"ContCIN", txtContCIN},
                      {"ContDesBanca", txtDesBanca}, {"ContAge", txtContAge}, {"ContIndirAge", txtIndirAge},
                      {"ContNumCC", txtNumCC}, {"ContIntCC", txtIntCC}, {"ProvCCIAA", txtProvCC},
                      {"CodCCIAA", txtCodCC}, {"AnnoCCIAA", txtAnnCC}, {"AttEcono", cmbAEco},
                      {"ContIBAN", txtContIBAN}, {"ATIATS", ckATI}, {"GGPrece", txtGGPrece}, {"MMPrece", txtMMPrece},
                      {"AAAAPrece", txtAAAAPrece}, {"DomProv", cmbDomProv}, {"DomPrece", txtDomPrece},
                      {"Direttiva", txtDirettiva}, {"AnnoDirettiva", txtAnnoDirettiva}},
                     colonna);
}

namespace {

// The columns of the operator block that plain boxes show, in the order of the store.
constexpr const char* kColonneTesto[] = {
    "LegNome", "LegComNasc", "LegProvNasc", "LegGGNasc", "LegMMNasc", "LegAAAANasc", "ContABI", "ContCAB", "ContCIN",
    "ContDesBanca", "ContAge", "ContIndirAge", "ContNumCC", "ContIntCC", "ProvCCIAA", "CodCCIAA", "AnnoCCIAA"};

} // namespace

// The operator block that the application row and the registry's master row share, as the
// application row names its columns (the master row calls the name "Denominazione").
Operator::Valori Operator::valoriBloccoOperatore() const
{
    Valori v;
    v.append({QStringLiteral("GrupOpe"), lblGrOpe->text()});
    v.append({QStringLiteral("Operatore"), lblOpe->text().toInt()});
    v.append({QStringLiteral("DenominazioneOp"), TestoCasella(txtDenomi)});
    // The lists give the code of their item (the empty item none: no type, no component, no
    // activity).
    if (!daConservare(cmbTOper) && !cmbTOper->currentData().toString().isEmpty())
        v.append({QStringLiteral("TipoOper"), cmbTOper->currentData().toString()});
    v.append({QStringLiteral("CodFisc"), lblCodFisc->text().isNull() ? QStringLiteral("") : lblCodFisc->text()});
    if (!daConservare(cmbCorrispondenza))
        v.append({QStringLiteral("Corrispondenza"), static_cast<qint16>(cmbCorrispondenza->currentData().toLongLong())});
    for (const char* colonna : kColonneTesto)
        v.append({QString::fromLatin1(colonna), TestoCasella(casellaDi(QString::fromLatin1(colonna)))});
    if (!daConservare(cmbAEco))
        v.append({QStringLiteral("AttEcono"), static_cast<qint32>(cmbAEco->currentData().toLongLong())});
    return v;
}

// The columns of the application row alone.
Operator::Valori Operator::valoriSoloDomanda() const
{
    Valori v;
    v.append({QStringLiteral("ContIBAN"), TestoCasella(txtContIBAN)});
    v.append({QStringLiteral("ATIATS"), BoolSN(ckATI->isChecked())});
    v.append({QStringLiteral("GGPrece"), TestoCasella(txtGGPrece)});
    v.append({QStringLiteral("MMPrece"), TestoCasella(txtMMPrece)});
    v.append({QStringLiteral("AAAAPrece"), TestoCasella(txtAAAAPrece)});
    if (!daConservare(cmbDomProv))
        v.append({QStringLiteral("DomProv"), TestoCasella(cmbDomProv)});
    v.append({QStringLiteral("DomPrece"), TestoCasella(txtDomPrece)});
    v.append({QStringLiteral("Direttiva"), TestoCasella(txtDirettiva)});
    v.append({QStringLiteral("AnnoDirettiva"), TestoCasella(txtAnnoDirettiva)});
    return v;
}

ValoriFinestra Operator::valori() const
{
    return valoriBloccoOperatore() + valoriSoloDomanda();
}

// One Salva writes the application row and the operator's master row together, in one
// transaction: what the user changed since the window showed them, where they still hold what it
// read (the rest of the application row, as the window shows it, only where it still holds that);
// a change that another workstation made meanwhile to the same data, in either of them, is put to
// the user in one question, whose answer holds for both. The window then shows the row as stored.
bool Operator::SalvaOperatore()
{
    // Under DEBUG the error of a pass is shown and the pass tried again, a few times at most; then
    // it goes to the user.
    int tentativiDebug = 0;
    const BoxErrore errore = [&tentativiDebug](const Errore& e) {
        if (Switch::Debug() && tentativiDebug++ < 3) {
            MsgBox(e.descrizione());
            return true;
        }
        return ChiediRiprova(e);
    };
    // The stored values that the lists cannot show are kept, in the master as in the application.
    QStringList mantenute;
    for (const auto& [lista, colonna] : {std::pair{cmbTOper, "TipoOper"}, std::pair{cmbCorrispondenza, "Corrispondenza"},
                                         std::pair{cmbAEco, "AttEcono"}}) {
        if (daConservare(lista))
            mantenute << QString::fromLatin1(colonna);
    }
    const AzioniFinestra finestra{[this](const EsitoSalvataggio&) { mostraStampata(); },
                                  [this](const EsitoSalvataggio&) { chiudi(); }};
    const EsitoSalvataggio esito = mArchivio.salva(valoriBloccoOperatore(), valoriSoloDomanda(), errore,
                                                   [this] { mostraSalvato(); }, mantenute, finestra);
    // No row of its own meets Cancellata: they are the application's own and a copy left out.
    return esito.dopo == DopoSalvataggio::Salvato;
}

// After a store, or the other workstation's values taken: the window shows the row as stored now
// and counts it as unchanged. Only a list that can no longer show its stored value (another
// workstation's) is told again. A read that fails, or a row deleted elsewhere since, is thrown to
// the store, which tells it; the window keeps the values typed, counted as changed.
void Operator::mostraSalvato()
{
    const QSet<QString> prima = mNonMostrati;
    if (!MostraOperatore(prima))
        throw Errore(Errore::NessunRecordCorrente, QStringLiteral("La domanda è stata cancellata da un'altra postazione."));
}

// The application was printed at another workstation: the window shows the row as stored, read-only.
void Operator::mostraStampata()
{
    try {
        if (rsDomande().isOpen())
            MostraOperatore();
    } catch (const Errore& e) {
        AvvisaLetturaFallita(e, false);
    }
    PulsantiDomandaStampata();
    AbilitaControlli(false);
}

namespace {

// Puts the place table's recordset on the first row with that name; false (at EOF) when none has
// it. A closed recordset is opened on the name alone, which its SELECT finds by itself instead of
// reading the whole table; one left open is searched from its first row.
bool trovaNome(Recordset& rs, const QString& tabella, const Filter& nome)
{
    if (!rs.isOpen()) {
        rs.setFilter(nome);
        rs.openTable(tabella);
        return !rs.eof();
    }
    return rs.recordCount() > 0 && rs.find(nome, true);
}

// A place table's recordset, closed and without its filter once the lookup is over, whatever it
// met: one left open would be searched for the next name within this name's filter.
class TabellaLuoghi {
public:
    explicit TabellaLuoghi(const QString& nome) : mRs(DE().rs(nome)) {}
    ~TabellaLuoghi()
    {
        mRs.close();
        mRs.clearFilter();
    }
    TabellaLuoghi(const TabellaLuoghi&) = delete;
    TabellaLuoghi& operator=(const TabellaLuoghi&) = delete;
    Recordset& rs() { return mRs; }

private:
    Recordset& mRs;
};

} // namespace

void Operator::VerificaLuogoNascita()
{
    const QString t = TestoCasella(txtcomleg);
    if (t == mLuogoIniziale && !mLuogoDaVerificare)
        return;
    const QString nome = t.trimmed();
    if (nome.isEmpty())
        return;
    TabellaLuoghi tabellaComuni(QStringLiteral("Comuni"));
    Recordset& comuni = tabellaComuni.rs();
    const bool trovato = trovaNome(comuni, QStringLiteral("Comuni"), Filter::eq(QStringLiteral("Denominazione"), nome));
    if (trovato) {
        // The place is settled only with its province: a read of it that fails leaves both as they
        // were, to be looked up again.
        const QString provincia = LeggiSigProv(TestoCampo(comuni.value(QStringLiteral("Prov"))));
        mLuogoDaVerificare = false;
        txtProvLeg->setText(provincia);
        if (!gDomandaStampata)
            txtProvLeg->setEnabled(true);
    } else {
        TabellaLuoghi tabellaStati(QStringLiteral("StatiEsteri"));
        Recordset& stati = tabellaStati.rs();
        const bool stato = trovaNome(stati, QStringLiteral("StatiEsteri"), Filter::eq(QStringLiteral("DenomStato"), nome));
        const QString titolo = QStringLiteral("Verifica Comune/Stato Estero");
        if (stato) {
            mLuogoDaVerificare = false;
            txtProvLeg->clear();
            txtProvLeg->setEnabled(false);
        } else if (MsgBox(QStringLiteral("Il comune/stato estero inserito non è stato trovato nell'elenco\r\ndei comuni "
                                         "italiani/stati esteri. Mantenere la denominazione inserita ?"),
                          Msg::YesNo + Msg::Exclamation, titolo)
                   == Msg::No) {
            mLuogoDaVerificare = true;
            FuocoDopoRifiuto(txtcomleg);
        } else {
            mLuogoDaVerificare = false;
            if (MsgBox(QStringLiteral("La denominazione inserita corrisponde ad uno stato estero?\r\nRispondendo NO la "
                                      "denominazione sarà considerata un comune italiano."),
                       Msg::YesNo + Msg::Information, titolo)
                == Msg::Yes) {
                txtProvLeg->clear();
                txtProvLeg->setEnabled(false);
            } else if (!gDomandaStampata) {
                txtProvLeg->clear();
                txtProvLeg->setEnabled(true);
                txtProvLeg->setFocus();
            }
        }
    }
}

bool Operator::LuogoVerificato()
{
    if (!mLuogoDaVerificare)
        return true;
    VerificaLuogoNascita();
    // A box without a name (blanks at most) has nothing to look up, as when it is left.
    if (!mLuogoDaVerificare || TestoCasella(txtcomleg).trimmed().isEmpty())
        return true;
    SSTab1->setCurrentIndex(0);
    FuocoDopoRifiuto(txtcomleg);
    return false;
}

// ---------------------------------------------------------------- ATS leader row

qint16 Operator::EsisteCapofila() const
{
    return static_cast<qint16>(
        DE().CorsiDB
            .scalar(QStringLiteral("SELECT COUNT(*) FROM CorsiOperAtt WHERE NumDoma = ? AND Capofila <> 0"), {gNumDoma})
            .toInt());
}

qint16 Operator::ContaComponentiATS() const
{
    return static_cast<qint16>(
        DE().CorsiDB.scalar(QStringLiteral("SELECT COUNT(*) FROM CorsiOperAtt WHERE NumDoma = ?"), {gNumDoma}).toInt());
}

bool Operator::InserisciCapofila()
{
    Recordset& att = DE().rs(QStringLiteral("CorsiOperAtt"));
    if (att.isOpen())
        att.close();
    att.setFilter(Filter::eq(QStringLiteral("NumDoma"), gNumDoma));
    att.openTable(QStringLiteral("CorsiOperAtt"));

    gCompoScelto.clear();
    gGrupOpeCompo = gGrupOpe;
    gOperatoreCompo = gOperatore;
    gFormChiamante = QStringLiteral("frmComposizioneATS");
    {
        SelComp picker(this);
        platform::Modal::exec(picker);
    }
    bool aggiunta = false;
    if (!gCompoScelto.isEmpty()) {
        // The leader of an application deleted at another workstation is not stored without it.
        aggiunta = InserisciMembroATS(gNumDoma, gGrupOpe, gOperatore.toLongLong(), true, gCompoScelto.toLongLong());
        att.close();
        if (!aggiunta)
            AvvisaDomandaCancellata(QStringLiteral("La Capofila non è stata aggiunta alla A.T.S./Accordo."));
    } else {
        MsgBox(QStringLiteral("E' necessario indicare la sede accreditata.\r\n\r\nInserimento annullato."), Msg::Critical);
    }
    Recordset& qry = DE().rs(QStringLiteral("QryATSAtt"));
    if (!qry.isOpen())
        qry.openTable(QStringLiteral("QryATSAtt"));
    qry.requery();
    qry.close();
    return aggiunta;
}

// ---------------------------------------------------------------- buttons and events

void Operator::chiudi()
{
    if (platform::Recordset* rs = DE().trova(QStringLiteral("QryDomande")))
        rs->close();
    done(QDialog::Accepted);
}

namespace {

// The window's own box for an error of a command that has no trap of its own.
void erroreComando(const char* routine, const Errore& e)
{
    platform::Busy::clear();
    ErroreProcedura(QStringLiteral("Operator"), QString::fromLatin1(routine), e);
}

// A command without a trap of its own: an error of the database it meets is told in the window's
// box and the command ends there, the window as it was.
void comando(const char* routine, const std::function<void()>& passo)
{
    try {
        passo();
    } catch (const Errore& e) {
        erroreComando(routine, e);
    }
}

} // namespace

void Operator::cmdEsci_Click()
{
    comando("cmdEsci_Click", [this] {
        if (OperatoreNonModificato()) {
            chiudi();
            return;
        }
        const int r = MsgBox(QStringLiteral("Sono stati modificati uno o più dati dell' OPERATORE\r\nSalvare le modifiche ?"),
                             Msg::YesNoCancel + Msg::Information, kTitolo);
        if (r == Msg::Yes) {
            if (VerificaSalvaOperatore())
                chiudi();
        } else if (r == Msg::No) {
            chiudi();
        }
    });
}

void Operator::cmdSalva_Click()
{
    comando("cmdSalva_Click", [this] { VerificaSalvaOperatore(); });
}

void Operator::cmdSedeLeg_Click()
{
    comando("cmdSedeLeg_Click", [this] {
        {
            FrmSedeLeg finestra(this);
            platform::Modal::exec(finestra);
        }
        if (domandaCancellata())
            return;
        // Its Salva names the registry's component of the seat after the operator.
        CaricaComboOperatore();
    });
}

// The window it opened met the application deleted at another workstation (the user was told,
// and no application is current any more): this window has nothing left to show, and closes.
bool Operator::domandaCancellata()
{
    if (gNumDoma == mArchivio.numDoma())
        return false;
    chiudi();
    return true;
}

void Operator::CmdATS_Click()
{
    bool riprovato = false;
    bool cancellata = false;
    const bool fatto = ConRiprova(
        [this, &cancellata] {
            // A printed application gets no leader row: its composition is only shown.
            if (!gDomandaStampata && EsisteCapofila() == 0 && !InserisciCapofila())
                return;
            for (const char* nome : {"CorsiOperAtt", "QryATSAtt"}) {
                Recordset& rs = DE().rs(QString::fromLatin1(nome));
                if (rs.isOpen())
                    rs.close();
                rs.openTable(QString::fromLatin1(nome));
                rs.requery();
            }
            // The composition reads its rows as it opens: an error there is this click's.
            frmComposizioneATS finestra(this);
            platform::Modal::exec(finestra);
            cancellata = finestra.domandaCancellata();
        },
        [&riprovato](const Errore& e) {
            if (e.numero() == Errore::ConnessioneChiusa && !riprovato) {
                riprovato = true;
                DE().rs(QStringLiteral("QryATSAtt")).setConnection(&DE().CorsiDB);
                return true;
            }
            erroreComando("CmdATS_Click", e);
            return false;
        });
    // The composition found the application gone: so is this window's row, also where the
    // context could not be read again.
    if (cancellata) {
        chiudi();
        return;
    }
    if (domandaCancellata())
        return;
    // The registry's components may have changed meanwhile, here or at another workstation.
    if (fatto)
        comando("CmdATS_Click", [this] { CaricaComboOperatore(); });
}

void Operator::cmdComuNasc_Click()
{
    comando("cmdComuNasc_Click", [this] {
        platform::Busy::set();
        gCodComuneScelto.clear();
        gComuneScelto.clear();
        gSigProvScelta.clear();
        gCapScelto.clear();
        {
            TabComu lookup(this);
            platform::Modal::exec(lookup);
        }
        platform::Busy::clear();
        if (!gCodComuneScelto.isEmpty()) {
            txtcomleg->setText(gComuneScelto);
            txtProvLeg->setText(gSigProvScelta);
            if (!gDomandaStampata)
                txtProvLeg->setEnabled(true);
            // The place now matches the list: leaving the box must not question it again.
            mLuogoIniziale = txtcomleg->text();
            mLuogoDaVerificare = false;
        }
    });
}

void Operator::cmdStatoEstero_Click()
{
    comando("cmdStatoEstero_Click", [this] {
        gCodStatoScelto.clear();
        gStatoScelto.clear();
        {
            TabNaz lookup(this);
            platform::Modal::exec(lookup);
        }
        if (!gCodStatoScelto.isEmpty()) {
            txtcomleg->setText(gStatoScelto);
            txtProvLeg->clear();
            txtProvLeg->setEnabled(false);
            mLuogoIniziale = txtcomleg->text();
            mLuogoDaVerificare = false;
        }
    });
}

void Operator::ckATI_Click()
{
    aggiornaPulsanteATS();
}

void Operator::aggiornaPulsanteATS()
{
    Immagini::abilita(CmdATS, ckATI->isChecked(), QStringLiteral("ImgATS"));
}

void Operator::cmdAiuto_Click()
{
    MostraAiuto(mContestoAiuto);
}


void Operator::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (mChiudiForm)
        QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
}


bool Operator::eventFilter(QObject* watched, QEvent* e)
{
    // A box is entered and left only as the focus moves between the window's own controls:
    // focus taken by another program, a message, a lookup or a context menu comes back to the
    // same box, and the birth place is not checked (nor a day completed) on its way.
    if ((e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) && !FocusTraCampi(e))
        return QDialog::eventFilter(watched, e);
    if (e->type() == QEvent::FocusIn && watched == txtcomleg) {
        mLuogoIniziale = txtcomleg->text();
    } else if (e->type() == QEvent::FocusOut) {
        if (watched == txtcomleg) {
            try {
                VerificaLuogoNascita();
            } catch (const Errore& e) {
                // The place was not looked up: leaving the box again looks it up, changed or not,
                // and so does the Salva's check.
                mLuogoDaVerificare = true;
                erroreComando("txtcomleg_LostFocus", e);
            }
        } else if (auto* casella = qobject_cast<QLineEdit*>(watched)) {
            casella->setText(FormattaDueCifre(casella->text()));
        }
    }
    return QDialog::eventFilter(watched, e);
}
