#include "sites/Componen.h"

#include "core/SalvaRighe.h"
#include "core/Campi.h"
#include "core/Connessione.h"
#include "core/Contesto.h"
#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/FiltriInput.h"
#include "core/FuocoDopoRifiuto.h"
#include "core/Globali.h"
#include "core/Immagini.h"
#include "core/Passi.h"
#include "core/SedeOccasionale.h"
#include "platform/Busy.h"
#include "platform/CommandGuard.h"
#include "platform/Database.h"
#include "platform/Errore.h"
#include "platform/Filter.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/Recordset.h"
#include "platform/RowUpdate.h"
#include "sites/FrmEleSedi.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using platform::Filter;
using platform::MsgBox;
using platform::Recordset;
namespace Msg = platform::Msg;

namespace {

// How the one question of a Salva names its rows: the site's own words for a Salva that stores it
// in the application alone, its registry's rows gone.
const RigheSalvate kRigheSede{.tutte = QStringLiteral("nella sede della domanda e nell'anagrafe dell'operatore"),
                              .nessuna = QStringLiteral("né nella domanda né nell'anagrafe dell'operatore"),
                              .reinserita = QStringLiteral("Componente reinserito."),
                              .propria = QStringLiteral("nella sede della domanda")};

const QString kSorgente = QStringLiteral("QrySediInteressate");
const QStringList kChiaveSede = {QStringLiteral("NumDoma"), QStringLiteral("SedeInteressata")};
const QString kTitolo = QStringLiteral("Anagrafica Componenti");

// The accreditation date and the certificate pairs that storing an own site empties.
const QStringList kAccreditamento = {
    QStringLiteral("DataAccreditamento"), QStringLiteral("MA_nCert"), QStringLiteral("MA_Data"),
    QStringLiteral("MB_nCert"), QStringLiteral("MB_Data"), QStringLiteral("MC_nCert"), QStringLiteral("MC_Data"),
    QStringLiteral("TH_nCert"), QStringLiteral("TH_Data"), QStringLiteral("SM_nCert"), QStringLiteral("SM_Data"),
    QStringLiteral("LE_nCert"), QStringLiteral("LE_Data"), QStringLiteral("SU_nCert"), QStringLiteral("SU_Data"),
    QStringLiteral("MFO_nCert"), QStringLiteral("MFO_Data"),
};

// The box of a read of the sites after the load that failed: Riprova reads again, Annulla closes
// the window. A site that the command stored before the read (a move's, the jump's) stays stored
// whatever the answer, and the box says so.
BoxErrore LetturaSedi(const QString& salvata)
{
    return RiprovaLettura(QString(),
                          QStringLiteral("\r\n\r\nNon è stato possibile leggere le sedi della domanda.\r\n"
                                         "Scegliere Riprova per leggere di nuovo le sedi, Annulla per chiudere la "
                                         "finestra")
                              + (salvata.isEmpty()
                                     ? QStringLiteral(".")
                                     : QStringLiteral(": la sede %1 è già stata salvata e resta salvata.").arg(salvata)),
                          kTitolo);
}

// A site with no C.A.P. of its own shows its municipality's, and a Salva writes it: the C.A.P. that
// a pass wrote so (the one shown, where the row still held what the window read) becomes that of
// the municipality the site holds when the pass runs, so that a site that another workstation moved
// to another municipality meanwhile does not take the old one's.
std::function<void(platform::Database&)> capDelComune(const QString& tabella, const QStringList& chiavi,
                                                      const QVariantList& valoriChiave, const QVariantList& chiaveSede,
                                                      const QVariant& mostrato)
{
    return [=](platform::Database& db) {
        const QString ora = TestoCampo(
            db.scalar(QStringLiteral("SELECT Comuni.Cap FROM CorsiSediInteressate AS S JOIN Comuni ON "
                                     "Comuni.CodComune = S.CodComune WHERE S.NumDoma = ? AND S.SedeInteressata = ?"),
                      chiaveSede));
        if (ora == mostrato.toString())
            return;
        platform::updateRow(db, tabella, chiavi, valoriChiave,
                            {platform::ColumnEdit{QStringLiteral("Cap"), mostrato, ora, false}});
    };
}

// Sets a box as the program does: its change rule runs even when the text stays the same.
void imposta(QLineEdit* c, const QString& t, const std::function<void()>& regola)
{
    if (c->text() == t)
        regola();
    else
        c->setText(t);
}

} // namespace

Componen::Componen(QWidget* parent)
    : platform::ExitOnlyDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Componen"));
    setWindowTitle(QStringLiteral("Sedi Interessate"));
    costruisci();
    setHelp([this] { cmdAiuto_Click(); });
    carica();
}

Componen::~Componen()
{
    chiudi();
}

Recordset& Componen::rs() const
{
    return DE().rs(kSorgente);
}

void Componen::costruisci()
{
    Immagini::sfondo(*this);

    auto* fraDomanda = new QGroupBox(QStringLiteral(" Domanda selezionata"), this);
    lblGrOpePres = NuovaEtichetta(fraDomanda, QStringLiteral("lblGrOpePres"));
    lblOpePres = NuovaEtichetta(fraDomanda, QStringLiteral("lblOpePres"));
    lblDenOpePres = NuovaEtichetta(fraDomanda, QStringLiteral("lblDenOpePres"));
    lblDenOpePres->setWordWrap(true);
    lblProposta = NuovaEtichetta(fraDomanda, QStringLiteral("lblProposta"));
    lblProvincia = NuovaEtichetta(fraDomanda, QStringLiteral("lblProvincia"));
    auto* etichettaProv = NuovaEtichetta(fraDomanda, QStringLiteral("Label3"), QStringLiteral("Prov."));
    lblProvincia->hide();
    etichettaProv->hide();
    auto* hD = new QHBoxLayout(fraDomanda);
    hD->addWidget(lblGrOpePres);
    hD->addWidget(lblOpePres);
    hD->addWidget(lblDenOpePres, 1);
    hD->addWidget(new QLabel(QStringLiteral("Domanda"), fraDomanda));
    hD->addWidget(lblProposta);
    hD->addWidget(etichettaProv);
    hD->addWidget(lblProvincia);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto* tab0 = new QWidget(SSTab1);
    SSTab1->addTab(tab0, QStringLiteral("Sede Interessata"));
    auto* fraSede = new QGroupBox(QStringLiteral(" 2.1 Dati anagrafici riferiti alla sede interessata "), tab0);
    auto* vTab = new QVBoxLayout(tab0);
    vTab->addWidget(fraSede);

    lblComponente = NuovaEtichetta(fraSede, QStringLiteral("lblComponente"));
    QPalette blu = lblComponente->palette();
    blu.setColor(QPalette::WindowText, QColor(0, 0, 255));
    lblComponente->setPalette(blu);
    cmbTipoCompo = new QComboBox(fraSede);
    cmbTipoCompo->setObjectName(QStringLiteral("cmbTipoCompo"));
    cmbTipoCompo->setEditable(false);
    cmbTipoCompo->setEnabled(false);
    txtDenominazione = new QPlainTextEdit(fraSede);
    txtDenominazione->setObjectName(QStringLiteral("txtDenominazione"));
    txtDenominazione->setFixedHeight(48);
    txtComDes = NuovaCasella(fraSede, QStringLiteral("txtComDes"), 30);
    lblCodComune = NuovaEtichetta(fraSede, QStringLiteral("lblCodComune"));
    lblProv = NuovaEtichetta(fraSede, QStringLiteral("lblProv"));
    txtCap = NuovaCasella(fraSede, QStringLiteral("txtCap"), 5);
    TxtBacino = NuovaEtichetta(fraSede, QStringLiteral("TxtBacino"));
    QFont grassetto = TxtBacino->font();
    grassetto.setBold(true);
    TxtBacino->setFont(grassetto);
    // Shown only, like the other registry fields; a label takes no input, and a disabled one
    // would grey the basin's name out of reading.
    TxtBacino->setWordWrap(true);
    txtIndirizzo = NuovaCasella(fraSede, QStringLiteral("txtIndirizzo"), 50);
    txtStatoEstero = NuovaCasella(fraSede, QStringLiteral("txtStatoEstero"), 30);
    txtCittaEstero = NuovaCasella(fraSede, QStringLiteral("txtCittaEstero"), 30);
    // Telephone and fax columns hold 10 characters, as for the legal seat: typing stops there
    // rather than letting the store fail on a longer number.
    txtTel = NuovaCasella(fraSede, QStringLiteral("txtTel"), 10);
    txtTel->setAlignment(Qt::AlignRight);
    txtFax = NuovaCasella(fraSede, QStringLiteral("txtFax"), 10);
    txtFax->setAlignment(Qt::AlignRight);
    txtPostaElettronica = NuovaCasella(fraSede, QStringLiteral("txtPostaElettronica"), 80);
    txtRiferimento = NuovaCasella(fraSede, QStringLiteral("txtRiferimento"), 30);
    for (QWidget* w : std::initializer_list<QWidget*>{txtDenominazione, txtComDes, txtIndirizzo, txtStatoEstero,
                                                      txtCittaEstero})
        SoloVisualizzazione(w);

    auto* g = new QGridLayout(fraSede);
    int r = 0;
    g->addWidget(new QLabel(QStringLiteral("Progressivo  anagrafico regionale della sede interessata"), fraSede), r, 0, 1, 2);
    g->addWidget(lblComponente, r++, 2);
    g->addWidget(new QLabel(QStringLiteral("Tipo Componente"), fraSede), r, 0);
    g->addWidget(cmbTipoCompo, r++, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Denominazione"), fraSede), r, 0);
    g->addWidget(txtDenominazione, r++, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Comune"), fraSede), r, 0);
    g->addWidget(txtComDes, r, 1);
    g->addWidget(new QLabel(QStringLiteral("codice istat"), fraSede), r, 2);
    g->addWidget(lblCodComune, r++, 3);
    g->addWidget(new QLabel(QStringLiteral("Prov."), fraSede), r, 0);
    g->addWidget(lblProv, r, 1);
    g->addWidget(new QLabel(QStringLiteral("C.A.P."), fraSede), r, 2);
    g->addWidget(txtCap, r++, 3);
    g->addWidget(new QLabel(QStringLiteral("Bacino formativo (legge regionale)"), fraSede), r, 0);
    g->addWidget(TxtBacino, r++, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Indirizzo"), fraSede), r, 0);
    g->addWidget(txtIndirizzo, r++, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Stato Estero"), fraSede), r, 0);
    g->addWidget(txtStatoEstero, r, 1);
    g->addWidget(new QLabel(QStringLiteral("Città Estera"), fraSede), r, 2);
    g->addWidget(txtCittaEstero, r++, 3);
    g->addWidget(new QLabel(QStringLiteral("Telefono"), fraSede), r, 0);
    g->addWidget(txtTel, r, 1);
    g->addWidget(new QLabel(QStringLiteral("Fax"), fraSede), r, 2);
    g->addWidget(txtFax, r++, 3);
    g->addWidget(new QLabel(QStringLiteral("Indirizzo di posta elettronica"), fraSede), r, 0);
    g->addWidget(txtPostaElettronica, r++, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Persone di riferimento"), fraSede), r, 0);
    g->addWidget(txtRiferimento, r++, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    cmdFirst = NuovoPulsanteFigura(this, QStringLiteral("cmdFirst"), {});
    cmdPrevious = NuovoPulsanteFigura(this, QStringLiteral("cmdPrevious"), {});
    cmdNext = NuovoPulsanteFigura(this, QStringLiteral("cmdNext"), {});
    cmdLast = NuovoPulsanteFigura(this, QStringLiteral("cmdLast"), {});
    cmdVai = NuovoPulsanteFigura(this, QStringLiteral("cmdVai"), QStringLiteral("Vai al Modulo"));
    cmdAiuto = NuovoPulsanteFigura(this, QStringLiteral("cmdAiuto"), QStringLiteral("Aiuto"));
    cmdSalva = NuovoPulsanteFigura(this, QStringLiteral("cmdSalva"), QStringLiteral("Salva"));
    cmdEsci = NuovoPulsanteFigura(this, QStringLiteral("cmdEsci"), QStringLiteral("Esci"));
    cmdAiuto->setIcon(Immagini::icona(QStringLiteral("imgHelp")));
    cmdEsci->setIcon(Immagini::icona(QStringLiteral("imgExit")));
    auto* pulsanti = new QHBoxLayout;
    for (QPushButton* b : {cmdFirst, cmdPrevious, cmdNext, cmdLast, cmdVai})
        pulsanti->addWidget(b);
    pulsanti->addStretch(1);
    for (QPushButton* b : {cmdAiuto, cmdSalva, cmdEsci})
        pulsanti->addWidget(b);

    auto* v = new QVBoxLayout(this);
    v->addWidget(fraDomanda);
    v->addWidget(SSTab1);
    v->addLayout(pulsanti);
    resize(700, 560);

    for (QLineEdit* c : {txtTel, txtFax, txtCap})
        MettiSoloNumeri(c, false);
    for (QWidget* c : std::initializer_list<QWidget*>{txtRiferimento, txtDenominazione, txtComDes, txtIndirizzo,
                                                      txtStatoEstero, txtCittaEstero})
        MettiMaiuscolo(c);

    connect(txtComDes, &QLineEdit::textChanged, this, &Componen::txtComDes_Change);
    connect(txtStatoEstero, &QLineEdit::textChanged, this, &Componen::txtEstero_Change);
    connect(txtCittaEstero, &QLineEdit::textChanged, this, &Componen::txtEstero_Change);
    auto* comandi = new platform::CommandGuard(this);
    comandi->add(cmdFirst, this, &Componen::cmdFirst_Click);
    comandi->add(cmdPrevious, this, &Componen::cmdPrevious_Click);
    comandi->add(cmdNext, this, &Componen::cmdNext_Click);
    comandi->add(cmdLast, this, &Componen::cmdLast_Click);
    comandi->add(cmdVai, this, &Componen::cmdVai_Click);
    comandi->add(cmdAiuto, this, &Componen::cmdAiuto_Click);
    comandi->add(cmdSalva, this, &Componen::cmdSalva_Click);
    comandi->add(cmdEsci, this, &Componen::cmdEsci_Click);
    setExitButton(cmdEsci);
}

void Componen::carica()
{
    // A failing step of the load is reported and the load goes on with the next one.
    auto passo = [](const std::function<void()>& f) {
        try {
            ConRiconnessione(f);
            return true;
        } catch (const Errore& e) {
            platform::Busy::clear();
            ErroreProcedura(QStringLiteral("Componen"), QStringLiteral("Load"), e);
            return false;
        }
    };

    mSolaLettura = gDomandaStampata;
    lblGrOpePres->setText(gGrupOpe);
    lblOpePres->setText(QString::number(gOperatore.toLongLong()));
    lblProposta->setText(QString::number(gNumDoma));

    // The operator's name as the application's row stores it, the province and the type list are
    // read in one step under the window's trap: a file that another workstation holds is one
    // Retry box, and Riprova reads them all again.
    conTrappola([this] {
        lblDenOpePres->setText(LeggiDenominazioneOp());
        lblProvincia->setText(LeggiSigProv(gProv));
        CaricaTipiComponente();
    });
    mNessunaSede = false;
    SSTab1->setCurrentIndex(0);

    Recordset& sedi = rs();
    passo([&sedi] {
        if (sedi.isOpen())
            sedi.close();
        sedi.setFilter(gFiltroOperatore);
        sedi.setSort({{QStringLiteral("GrupOpe")}, {QStringLiteral("Operatore")}, {QStringLiteral("SedeInteressata")}});
        sedi.openTable(kSorgente);
        // The row is found again by its key and by what the window read of the columns it stores.
        sedi.setUpdateTarget(QStringLiteral("CorsiSediInteressate"),
                             {QStringLiteral("NumDoma"), QStringLiteral("SedeInteressata")});
    });
    if (!sedi.isOpen() || sedi.recordCount() == 0) {
        platform::Busy::clear();
        MsgBox(QStringLiteral("Nessun Componente per l'Operatore selezionato.\r\nImpossibile gestire la velmora"),
               Msg::Critical, QStringLiteral("Componenti"));
        chiudi();
        mNessunaSede = true;
        return;
    }
    passo([this] { MostraSede(); });
    ComandiAbilitati();
    StatoNavigazione();
    platform::Busy::clear();

    if (mSolaLettura) {
        MsgBox(QStringLiteral("Domanda già inviata alla Regione\r\nNon sarà possibile modificare i dati dei Componenti"),
               Msg::Exclamation, kTitolo);
        mostraSolaLettura();
    }
}

// The window of a printed application: its sites are only shown.
void Componen::mostraSolaLettura()
{
    mSolaLettura = true;
    ComandiSolaLettura();
    StatoNavigazione();
    AbilitaContatti(false);
    txtCap->setEnabled(false);
}

void Componen::showEvent(QShowEvent* e)
{
    platform::ExitOnlyDialog::showEvent(e);
    if (mNessunaSede)
        QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
}

void Componen::CaricaTipiComponente()
{
    mostraTipi(leggiTipi());
}

Componen::TipiComponente Componen::leggiTipi()
{
    Recordset& tipi = DE().rs(QStringLiteral("TipoCompo"));
    if (tipi.isOpen())
        tipi.close();
    tipi.openTable(QStringLiteral("TipoCompo"));
    TipiComponente letti;
    for (; !tipi.eof(); tipi.moveNext())
        letti.append({TestoCampo(tipi.value(QStringLiteral("TipoCompo"))),
                      TestoCampo(tipi.value(QStringLiteral("Descrizione")))});
    tipi.close();
    return letti;
}

// The list is built again only when the reference table changed since it was built: a site keeps
// its item as it is shown while nothing changed.
void Componen::mostraTipi(const TipiComponente& tipi)
{
    if (tipi == mTipi && cmbTipoCompo->count() == tipi.size() + 1)
        return;
    mTipi = tipi;
    cmbTipoCompo->clear();
    cmbTipoCompo->addItem(QString());
    for (const auto& [codice, descrizione] : tipi)
        cmbTipoCompo->addItem(codice + QStringLiteral("  ") + descrizione, codice);
}

// The site as stored now: what the window shows and what its store is matched on, in one read, so
// that the one is the other.
Componen::Lettura Componen::leggiSede() const
{
    const Recordset& r = rs();
    const QVariantList chiave{r.value(QStringLiteral("NumDoma")), r.value(QStringLiteral("SedeInteressata"))};
    platform::Database& db = DE().CorsiDB;
    platform::Database::ReadTransaction lettura(db);
    Lettura l;
    l.sede = LeggiCopia(db, QStringLiteral("CorsiSediInteressate"), kChiaveSede, chiave);
    l.vista = LeggiCopia(db, kSorgente, kChiaveSede, chiave);
    l.tipi = leggiTipi();
    if (l.sede.isEmpty()) {
        // Deleted at another workstation since the rows were read: the site as they hold it, which
        // a Salva offers to put back whole.
        l.vista = sedeDalleRighe();
        l.sede = l.vista;
    }
    const qint32 sede = chiave.at(1).toInt();
    const bool occasionale
        = TestoCampo(l.vista.value(QStringLiteral("tipocompo"))).compare(QLatin1String("UO"), Qt::CaseInsensitive) == 0;
    const Anagrafe anagrafe = chiaveAnagrafe(sede, occasionale);
    l.anagrafe = LeggiCopia(db, anagrafe.tabella, anagrafe.chiavi, anagrafe.valori);
    if (occasionale) {
        l.primoUtilizzo = primoUtilizzo(sede);
        if (l.primoUtilizzo.isValid()) {
            const Anagrafe utilizzo = chiaveUtilizzo(sede, l.primoUtilizzo);
            l.utilizzo = LeggiCopia(db, utilizzo.tabella, utilizzo.chiavi, utilizzo.valori);
        }
    }
    return l;
}

// The current row as the rows hold it: its fields by name, and the site row's own columns by
// theirs as well.
CopiaLetta Componen::sedeDalleRighe() const
{
    const Recordset& r = rs();
    const QString tabella = QStringLiteral("corsisediinteressate.");
    CopiaLetta copia;
    for (const QString& campo : r.fieldNames()) {
        const QString nome = campo.toLower();
        copia.insert(nome, r.value(campo));
        if (nome.startsWith(tabella))
            copia.insert(nome.mid(tabella.size()), r.value(campo));
    }
    return copia;
}

// Read first, shown after: a read that fails leaves the boxes and what the window counts as
// unchanged as they were.
void Componen::MostraSede()
{
    const Lettura letta = leggiSede();
    auto v = [&letta](const QString& c) { return TestoCampo(letta.vista.value(c.toLower())); };
    SSTab1->setCurrentIndex(0);
    gSedeInteressata = v(QStringLiteral("SedeInteressata"));
    lblComponente->setText(gSedeInteressata);
    txtDenominazione->setPlainText(v(QStringLiteral("CorsiSediInteressate.Denominazione")));
    // The site's type is found by its code in the list as the reference table holds it now, read
    // with the site: a description changed since the list was built names the same type.
    mostraTipi(letta.tipi);
    const QString tipo = v(QStringLiteral("TipoCompo"));
    int voce = 0;
    if (!letta.vista.value(QStringLiteral("qrysediinteressate.tipocompo.descrizione")).isNull()) {
        for (int i = 1; i < cmbTipoCompo->count() && voce == 0; ++i) {
            if (cmbTipoCompo->itemData(i).toString().compare(tipo, Qt::CaseInsensitive) == 0)
                voce = i;
        }
    }
    cmbTipoCompo->setCurrentIndex(voce);
    mSedeOccasionale = tipo.compare(QLatin1String("UO"), Qt::CaseInsensitive) == 0;

    // The site keeps its own C.A.P.; the municipality's stands in while it has none.
    QString cap = v(QStringLiteral("CorsiSediInteressate.Cap"));
    if (cap.isEmpty())
        cap = v(QStringLiteral("QryComuniProv.Cap"));

    lblCodComune->setText(v(QStringLiteral("CodComune")));
    imposta(txtComDes, v(QStringLiteral("QryComuniProv.Denominazione")), [this] { txtComDes_Change(); });
    lblProv->setText(v(QStringLiteral("SigProv")));
    txtCap->setText(cap);
    TxtBacino->setText(v(QStringLiteral("QryComuniProv.Descrizione")));
    txtIndirizzo->setText(v(QStringLiteral("Indirizzo")));
    txtTel->setText(v(QStringLiteral("Tel")));
    txtFax->setText(v(QStringLiteral("Fax")));
    imposta(txtStatoEstero, v(QStringLiteral("StatoEstero")), [this] { txtEstero_Change(); });
    imposta(txtCittaEstero, v(QStringLiteral("CittaEstero")), [this] { txtEstero_Change(); });
    txtRiferimento->setText(v(QStringLiteral("Riferimento")));
    txtPostaElettronica->setText(v(QStringLiteral("Email")));
    mSedeLetta = letta.sede;
    mAnagrafeLetta = letta.anagrafe;
    mUtilizzoLetto = letta.utilizzo;
    mPrimoUtilizzo = letta.primoUtilizzo;
    mMostrati = Mostrati(valori());
}

// After a store, or the other workstation's values taken: the site as stored now, on the tab the
// user was on.
void Componen::mostraSalvato()
{
    const int scheda = SSTab1->currentIndex();
    MostraSede();
    SSTab1->setCurrentIndex(scheda);
}

void Componen::txtComDes_Change()
{
    if (txtComDes->text().isEmpty()) {
        lblCodComune->clear();
        lblProv->clear();
        txtCap->clear();
    } else {
        txtStatoEstero->clear();
        txtCittaEstero->clear();
    }
}

void Componen::txtEstero_Change()
{
    if (mSolaLettura || (txtStatoEstero->text().isEmpty() && txtCittaEstero->text().isEmpty()))
        return;
    txtComDes->clear();
    lblCodComune->clear();
    txtCap->clear();
    lblProv->clear();
}

bool Componen::salvaSenzaControlli(QString& salvata)
{
    mVerificaDati = false;
    VerificaSede();
    if (mSolaLettura)
        return true;
    // A load that showed no site has nothing to store.
    const QString sede = mSedeLetta.isEmpty() ? QString() : lblComponente->text();
    // The command reads the site it goes to right after: that read alone tells a failure, naming
    // the site stored.
    if (SalvaSede(false) != Esito::Salvato)
        return false;
    salvata = sede;
    return true;
}

bool Componen::inTrappola(const std::function<void()>& lettura, const QString& salvata)
{
    if (ConRiprova([&lettura] { ConRiconnessione(lettura); }, LetturaSedi(salvata)))
        return true;
    chiudi();
    done(QDialog::Rejected);
    return false;
}

void Componen::MuoviSede(const QString& dove)
{
    QString salvata;
    if (!salvaSenzaControlli(salvata))
        return;
    Recordset& r = rs();
    if (dove == QLatin1String("Primo")) {
        r.moveFirst();
    } else if (dove == QLatin1String("Ultimo")) {
        r.moveLast();
    } else if (dove == QLatin1String("Precedente")) {
        r.movePrevious();
        if (r.bof())
            r.moveFirst();
    } else if (dove == QLatin1String("Successivo")) {
        r.moveNext();
        if (r.eof())
            r.moveLast();
    }
    StatoNavigazione();
    if (!inTrappola([this] { MostraSede(); }, salvata))
        return;
    update();
}

void Componen::StatoNavigazione()
{
    const Recordset& r = rs();
    const int n = r.recordCount();
    const int posizione = r.absolutePosition();
    if (n <= 1)
        NavigazioneSedeUnica();
    else if (posizione <= 1)
        NavigazionePrimaSede();
    else if (posizione >= n)
        NavigazioneUltimaSede();
    else
        NavigazioneSedeIntermedia();
}

qint32 Componen::PrimaSede() const
{
    Recordset& r = rs();
    if (!r.isOpen() || r.recordCount() == 0)
        return 0;
    const QVariantList segno = r.bookmark();
    r.moveFirst();
    const qint32 codice = r.value(QStringLiteral("SedeInteressata")).toInt();
    r.goToBookmark(segno);
    return codice;
}

qint32 Componen::UltimaSede() const
{
    Recordset& r = rs();
    if (!r.isOpen() || r.recordCount() == 0)
        return 0;
    const QVariantList segno = r.bookmark();
    r.moveLast();
    const qint32 codice = r.value(QStringLiteral("SedeInteressata")).toInt();
    r.goToBookmark(segno);
    return codice;
}

void Componen::ControllaPuls(const QString& ExtCod, const QString& salvata)
{
    bool ok = false;
    const qint32 codice = ExtCod.trimmed().toInt(&ok);
    const bool prima = ok && PrimaSede() == codice;
    const bool ultima = ok && UltimaSede() == codice;
    if (prima && ultima)
        NavigazioneSedeUnica();
    else if (prima)
        NavigazionePrimaSede();
    else if (ultima)
        NavigazioneUltimaSede();
    else
        NavigazioneSedeIntermedia();
    if (!inTrappola([this] { MostraSede(); }, salvata))
        return;
    update();
}

void Componen::cmdVai_Click()
{
    QString salvata;
    if (!salvaSenzaControlli(salvata))
        return;
    platform::Busy::set();
    gSedeScelta = TestoCampo(rs().value(QStringLiteral("SedeInteressata")));
    gSedeSceltaOk = true;
    {
        FrmEleSedi lista(this);
        platform::Modal::exec(lista);
    }
    platform::Busy::clear();
    bool ok = false;
    const qint32 scelta = gSedeScelta.trimmed().toInt(&ok);
    if (!gSedeSceltaOk || !ok) {
        // No jump: the window stays on the site, shown as stored.
        if (!salvata.isEmpty())
            inTrappola([this] { MostraSede(); }, salvata);
        return;
    }

    // From here the moves run over the own sites only. A site that is not among them (gone
    // meanwhile) moves nothing: the rows and the shown site stay as they were.
    Recordset& r = rs();
    const Filter prima = r.filter();
    const QVariantList mostrata = r.bookmark();
    Filter soloProprie = gFiltroOperatore;
    soloProprie.and_(QStringLiteral("SedeInteressata"), Filter::Op::Lt, PrimaSedeOccasionale);
    bool trovata = false;
    const bool letta = inTrappola([&] {
        r.close();
        r.setFilter(soloProprie);
        r.openTable(kSorgente);
        r.setUpdateTarget(QStringLiteral("CorsiSediInteressate"),
                          {QStringLiteral("NumDoma"), QStringLiteral("SedeInteressata")});
        trovata = r.find(Filter::eq(QStringLiteral("SedeInteressata"), scelta));
        if (trovata)
            return;
        r.close();
        r.setFilter(prima);
        r.openTable(kSorgente);
        r.setUpdateTarget(QStringLiteral("CorsiSediInteressate"),
                          {QStringLiteral("NumDoma"), QStringLiteral("SedeInteressata")});
        if (!r.goToBookmark(mostrata))
            r.moveFirst();
    }, salvata);
    if (!letta)
        return;
    if (r.recordCount() == 0) {
        MsgBox(QStringLiteral("Nessun Componente per l'Operatore selezionato.\r\nImpossibile gestire la velmora"),
               Msg::Critical, QStringLiteral("Componenti"));
        chiudi();
        done(QDialog::Rejected);
        return;
    }
    if (trovata) {
        ControllaPuls(gSedeScelta, salvata);
    } else {
        StatoNavigazione();
        inTrappola([this] { MostraSede(); }, salvata);
    }
}

void Componen::cmdAiuto_Click()
{
    MostraAiuto(ContestoAiuto);
}

void Componen::cmdSalva_Click()
{
    mVerificaDati = true;
    VerificaSalvaSede();
}

void Componen::cmdEsci_Click()
{
    if (!SedeNonModificata()) {
        const int risposta = MsgBox(QStringLiteral("Sono stati modificati uno o più dati della Sede Interessata\r\n"
                                                   "Salvare le modifiche ?"),
                                    Msg::YesNoCancel + Msg::Information, kTitolo);
        if (risposta == Msg::Cancel)
            return;
        if (risposta == Msg::Yes) {
            mVerificaDati = true;
            if (!VerificaSalvaSede())
                return;
        }
    }
    chiudi();
    done(QDialog::Accepted);
}

bool Componen::VerificaSede()
{
    if (!mVerificaDati)
        return true;
    // What the boxes' character rule refuses first, as their keys would have been.
    if (!ControllaCaratteriCaselle(*this))
        return false;
    if (!txtPostaElettronica->text().trimmed().isEmpty()) {
        gEmailValida = false;
        ControllaEmail(txtPostaElettronica);
        if (!gEmailValida) {
            SSTab1->setCurrentIndex(0);
            return false;
        }
    }
    const QString titolo = QStringLiteral("Controllo dati");
    if (txtTel->text().isEmpty()) {
        MsgBox(QStringLiteral("Inserire un numero di telefono."), Msg::Critical, titolo);
        SSTab1->setCurrentIndex(0);
        FuocoDopoRifiuto(txtTel);
        return false;
    }
    if (txtRiferimento->text().isEmpty()) {
        MsgBox(QStringLiteral("Inserire la persona di riferimento."), Msg::Critical, titolo);
        SSTab1->setCurrentIndex(0);
        FuocoDopoRifiuto(txtRiferimento);
        return false;
    }
    return true;
}

bool Componen::SedeNonModificata() const
{
    return mSedeLetta.isEmpty() || !FinestraModificata(mMostrati, valori());
}

bool Componen::VerificaSalvaSede()
{
    if (!VerificaSede())
        return false;
    SalvaSede();
    return true;
}

ValoriFinestra Componen::valori() const
{
    ValoriFinestra v{
        {QStringLiteral("GrupOpe"), lblGrOpePres->text()},
        {QStringLiteral("Operatore"), lblOpePres->text().toInt()},
        {QStringLiteral("SedeInteressata"), lblComponente->text().toInt()},
    };
    // The list cannot be changed by the user: while it shows its blank item (a type the reference
    // table lacks) the site keeps the type it has, instead of losing it.
    const QString tipo = cmbTipoCompo->currentData().toString();
    if (!tipo.trimmed().isEmpty())
        v.append({QStringLiteral("TipoCompo"), tipo});
    v.append({{QStringLiteral("Cap"), TestoCampo(txtCap)},
              {QStringLiteral("Tel"), TestoCampo(txtTel)},
              {QStringLiteral("Fax"), TestoCampo(txtFax)},
              {QStringLiteral("Email"), TestoCampo(txtPostaElettronica)},
              {QStringLiteral("Riferimento"), TestoCampo(txtRiferimento)}});
    if (!mSedeOccasionale) {
        for (const QString& c : kAccreditamento)
            v.append({c, QStringLiteral("")});
    }
    return v;
}

// The rows of a Salva: the application's site, then the registry's copies. The site row holds every
// column the window stores, each marked as the user's change or not against what the window read
// of it and showed; each copy takes the columns it shares with the site (ColonneCopia), matched
// there on what the window read of the copy: the component of an own site its type, C.A.P.,
// contacts and emptied accreditation; the occasional site its telephone and fax; the first use of
// the occasional site by the operator's components its e-mail address and reference person (the
// others keep theirs). What another workstation stored meanwhile in a column the user did not
// change stays, and a change to the same columns is put to the user, in one question for all the
// rows. A copy missing in the registry is left out: the site is stored in the application alone.
QList<RigaDaAggiornare> Componen::righeDaSalvare() const
{
    const qint32 sede = lblComponente->text().toInt();
    RigaDaAggiornare sito = RigaDallaCopia(QStringLiteral("CorsiSediInteressate"), kChiaveSede,
                                           {mSedeLetta.value(QStringLiteral("numdoma")), sede}, mSedeLetta, mMostrati,
                                           valori());
    sito.seCancellata = SeCancellata::Chiedi;
    // The C.A.P. shown for a site without one of its own is its municipality's.
    const auto capColonna = std::find_if(sito.colonne.cbegin(), sito.colonne.cend(), [](const platform::ColumnEdit& c) {
        return c.column == QLatin1String("Cap");
    });
    const bool capDerivato = capColonna != sito.colonne.cend() && !capColonna->edited
                             && TestoCampo(capColonna->read).isEmpty() && !TestoCampo(capColonna->value).isEmpty();
    const QVariant capMostrato = capDerivato ? capColonna->value : QVariant();
    if (capDerivato)
        sito.completa = capDelComune(sito.tabella, sito.chiavi, sito.valoriChiave, sito.valoriChiave, capMostrato);
    QList<RigaDaAggiornare> righe{sito};
    const auto copia = [&sito, &righe](const QString& tabella, const QStringList& chiavi, const QVariantList& valoriChiave,
                                       const QStringList& nomi, const CopiaLetta& letta) {
        QList<platform::ColumnEdit> scelte;
        for (const platform::ColumnEdit& c : sito.colonne) {
            if (nomi.contains(c.column, Qt::CaseInsensitive))
                scelte.append(c);
        }
        RigaDaAggiornare c;
        c.tabella = tabella;
        c.chiavi = chiavi;
        c.valoriChiave = valoriChiave;
        c.colonne = ColonneCopia(scelte, letta);
        c.letta = letta;
        c.seCancellata = SeCancellata::Lascia;
        righe.append(c);
    };
    const Anagrafe anagrafe = chiaveAnagrafe(sede, mSedeOccasionale);
    if (!mSedeOccasionale) {
        copia(anagrafe.tabella, anagrafe.chiavi, anagrafe.valori,
              QStringList{QStringLiteral("TipoCompo"), QStringLiteral("Cap"), QStringLiteral("Tel"), QStringLiteral("Fax"),
                          QStringLiteral("Email"), QStringLiteral("Riferimento")}
                  + kAccreditamento,
              mAnagrafeLetta);
        if (capDerivato)
            righe.back().completa
                = capDelComune(anagrafe.tabella, anagrafe.chiavi, anagrafe.valori, sito.valoriChiave, capMostrato);
        return righe;
    }
    copia(anagrafe.tabella, anagrafe.chiavi, anagrafe.valori, {QStringLiteral("Tel"), QStringLiteral("Fax")},
          mAnagrafeLetta);
    // With no use of the site by the operator's components, no row has the key.
    const Anagrafe utilizzo = chiaveUtilizzo(sede, mPrimoUtilizzo);
    copia(utilizzo.tabella, utilizzo.chiavi, utilizzo.valori, {QStringLiteral("Email"), QStringLiteral("Riferimento")},
          mUtilizzoLetto);
    return righe;
}

// What the user is told of a registry's row of the site that is missing: what was stored without it.
QString Componen::AnagrafeAssente(const QString& tabella)
{
    if (tabella == QLatin1String("CorsiSediOcc"))
        return QStringLiteral("La sede occasionale non è presente nell'anagrafe degli operatori: telefono e fax sono "
                              "stati salvati solo nella domanda.");
    if (tabella == QLatin1String("CorsiSediOccUtil"))
        return QStringLiteral("L'utilizzo della sede occasionale da parte dell'operatore non è presente nell'anagrafe "
                              "degli operatori: indirizzo di posta elettronica e persone di riferimento sono stati "
                              "salvati solo nella domanda.");
    return QStringLiteral("Il componente non è presente nell'anagrafe degli operatori: i dati della sede sono stati "
                          "salvati solo nella domanda.");
}

// The registry's row of the site: the component of an own site, the occasional site.
Componen::Anagrafe Componen::chiaveAnagrafe(qint32 sede, bool occasionale) const
{
    if (occasionale)
        return {QStringLiteral("CorsiSediOcc"), {QStringLiteral("SedeOcc")}, {sede}};
    return {QStringLiteral("CorsiCompo"),
            {QStringLiteral("GrupOpe"), QStringLiteral("Operatore"), QStringLiteral("Componente")},
            {lblGrOpePres->text(), lblOpePres->text().toInt(), sede}};
}

// The use of the occasional site by one of the operator's components, by its key: a registry load
// writes the uses again, and a row's number with them.
Componen::Anagrafe Componen::chiaveUtilizzo(qint32 sede, const QVariant& componente) const
{
    return {QStringLiteral("CorsiSediOccUtil"),
            {QStringLiteral("GrupOpe"), QStringLiteral("Operatore"), QStringLiteral("Componente"), QStringLiteral("SedeOcc")},
            {lblGrOpePres->text(), lblOpePres->text().toInt(), componente, sede}};
}

// The component of the first use of the occasional site by the operator's components; invalid
// when none.
QVariant Componen::primoUtilizzo(qint32 sede) const
{
    return DE().CorsiDB.scalar(QStringLiteral("SELECT Componente FROM CorsiSediOccUtil WHERE GrupOpe = ? AND Operatore = ? "
                                              "AND SedeOcc = ? ORDER BY Componente LIMIT 1"),
                               {lblGrOpePres->text(), lblOpePres->text().toInt(), sede});
}

// Only what the user changed since the window read the site is stored as a change, in every row of
// the Salva alike, where each row still holds what the window read; a change that another
// workstation made meanwhile to the same data is put to the user. A registry's row of the site that
// is missing cannot come back by a Retry: the site is stored in the application's row without it,
// and the user told so.
Componen::Esito Componen::SalvaSede(bool mostraDopo)
{
    // The load could not read a site: the boxes show none, and no row is theirs to store.
    if (mSedeLetta.isEmpty())
        return Esito::Salvato;
    Salvataggio salvataggio;
    salvataggio.numDoma = mSedeLetta.value(QStringLiteral("numdoma")).toInt();
    salvataggio.righe = righeDaSalvare();
    salvataggio.nomi = kRigheSede;
    const QList<RigaDaAggiornare> righe = salvataggio.righe;
    MostraSalvato mostra;
    if (mostraDopo)
        mostra = [this] { mostraSalvato(); };
    // What the window's action leaves: closed, unless it shows the sites read-only.
    Esito concluso = Esito::Chiuso;
    salvataggio.finestra.solaLettura = [this, &concluso](const EsitoSalvataggio& esito) {
        // A site that was to be put back is not: the rows are read again without it.
        if (esito.reinserita) {
            if (rileggiSedi() == Esito::Chiuso)
                return;
        } else if (!inTrappola([this] { MostraSede(); })) {
            return;
        }
        mostraSolaLettura();
        concluso = Esito::NonSalvato;
    };
    salvataggio.finestra.chiudi = [this](const EsitoSalvataggio&) {
        chiudi();
        done(QDialog::Rejected);
    };
    const EsitoSalvataggio esito = SalvaRighe(DE().CorsiDB, std::move(salvataggio), mostra);
    switch (esito.dopo) {
    case DopoSalvataggio::Salvato: {
        QStringList lasciate;
        for (const qsizetype i : esito.lasciate) {
            const QString avviso = AnagrafeAssente(righe.at(i).tabella);
            if (!lasciate.contains(avviso))
                lasciate.append(avviso);
        }
        if (!lasciate.isEmpty())
            MsgBox(lasciate.join(QStringLiteral("\r\n")), Msg::Exclamation, kTitolo);
        return Esito::Salvato;
    }
    case DopoSalvataggio::Resta:
        // The other workstation's values taken: the command stops here, on this site as stored.
        if (esito.esito == EsitoAggiornamento::Ricaricato && !mostraDopo && !inTrappola([this] { MostraSede(); }))
            return Esito::Chiuso;
        return Esito::NonSalvato;
    case DopoSalvataggio::Cancellata:
        return rileggiSedi();
    case DopoSalvataggio::Concluso:
        break;
    }
    return concluso;
}

// The rows read again, without a site deleted at another workstation: the window goes on over the
// sites still stored.
Componen::Esito Componen::rileggiSedi()
{
    Recordset& r = rs();
    if (!inTrappola([&r] { r.requery(); }))
        return Esito::Chiuso;
    if (r.recordCount() == 0) {
        MsgBox(QStringLiteral("Nessun Componente per l'Operatore selezionato.\r\nImpossibile gestire la "
                              "velmora"),
               Msg::Critical, QStringLiteral("Componenti"));
        chiudi();
        done(QDialog::Rejected);
        return Esito::Chiuso;
    }
    StatoNavigazione();
    return inTrappola([this] { MostraSede(); }) ? Esito::NonSalvato : Esito::Chiuso;
}

void Componen::AbilitaContatti(bool abilita)
{
    for (QWidget* c : std::initializer_list<QWidget*>{txtTel, txtFax, txtRiferimento, txtPostaElettronica})
        c->setEnabled(abilita);
}

void Componen::ComandiAbilitati()
{
    cmdAiuto->setEnabled(true);
    cmdEsci->setEnabled(true);
    Immagini::abilita(cmdSalva, true, QStringLiteral("imgSalva"));
}

void Componen::ComandiSolaLettura()
{
    Immagini::abilita(cmdSalva, false, QStringLiteral("imgSalva"));
    cmdAiuto->setEnabled(true);
    cmdEsci->setEnabled(true);
}

namespace {

void navigazione(Componen& w, bool primo, bool precedente, bool successivo, bool ultimo, bool vai)
{
    Immagini::abilita(w.cmdFirst, primo, QStringLiteral("imgPrimo"));
    Immagini::abilita(w.cmdPrevious, precedente, QStringLiteral("imgDietro"));
    Immagini::abilita(w.cmdNext, successivo, QStringLiteral("imgAvanti"));
    Immagini::abilita(w.cmdLast, ultimo, QStringLiteral("imgUltimo"));
    Immagini::abilita(w.cmdVai, vai, QStringLiteral("imgVai"));
}

} // namespace

void Componen::NavigazionePrimaSede()
{
    navigazione(*this, false, false, true, true, true);
}

void Componen::NavigazioneUltimaSede()
{
    navigazione(*this, true, true, false, false, true);
}

void Componen::NavigazioneSedeUnica()
{
    navigazione(*this, false, false, false, false, false);
}

void Componen::NavigazioneSedeIntermedia()
{
    navigazione(*this, true, true, true, true, true);
}

void Componen::chiudi()
{
    if (Recordset* r = DE().trova(kSorgente)) {
        r->close();
        r->clearFilter();
        r->setSort({});
    }
}
