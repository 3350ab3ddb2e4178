#include "application/FrmSedeLeg.h"

#include "application/RegoleSedeLegale.h"
#include "core/Caratteri.h"
#include "core/RegoleVerifica.h"
#include "core/SalvaRighe.h"
#include "core/Campi.h"
#include "core/Contesto.h"
#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/FiltriInput.h"
#include "core/Globali.h"
#include "core/Immagini.h"
#include "core/Passi.h"
#include "platform/Busy.h"
#include "platform/EndProgram.h"
#include "platform/Errore.h"
#include "platform/Filter.h"
#include "platform/MessageBox.h"
#include "platform/Recordset.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

using platform::Filter;
using platform::MsgBox;
using platform::Recordset;
namespace Msg = platform::Msg;

namespace {

const QString kAccesso = QStringLiteral("Accesso concorrente");

QLineEdit* casella(QWidget* genitore, const QString& nome, int massimo, bool bloccata = false)
{
    QLineEdit* c = NuovaCasella(genitore, nome, massimo);
    c->setReadOnly(bloccata);
    return c;
}

} // namespace

FrmSedeLeg::FrmSedeLeg(QWidget* parent)
    : platform::ExitOnlyDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FrmSedeLeg"));
    setWindowTitle(QStringLiteral("Sede Legale dell'Operatore Presentatore"));
    setHelp([this] { cmdAiuto_Click(); });
    setFont(CarattereArial(9, true));

    auto* fraOper = new QGroupBox(QStringLiteral(" Operatore selezionato"), this);
    lblGrOpe = NuovaEtichetta(fraOper, QStringLiteral("lblGrOpe"));
    lblOpe = NuovaEtichetta(fraOper, QStringLiteral("lblOpe"));
    lblDenOpe = NuovaEtichetta(fraOper, QStringLiteral("lblDenOpe"));
    auto* hO = new QHBoxLayout(fraOper);
    hO->addWidget(lblGrOpe);
    hO->addWidget(lblOpe);
    hO->addWidget(lblDenOpe, 1);

    auto* fraDati = new QGroupBox(QStringLiteral(" Dati anagrafici riferiti alla sede legale"), this);
    lblComponente = NuovaEtichetta(fraDati, QStringLiteral("lblComponente"));
    txtDenominazione = new QPlainTextEdit(fraDati);
    txtDenominazione->setObjectName(QStringLiteral("txtDenominazione"));
    txtDenominazione->setReadOnly(true);
    txtDenominazione->setFixedHeight(48);
    lblSedeOcc = NuovaEtichetta(fraDati, QStringLiteral("lblSedeOcc"), QStringLiteral("SEDE LEGALE"));
    cmdComu = new QPushButton(QStringLiteral("Comune"), fraDati);
    cmdComu->setObjectName(QStringLiteral("cmdComu"));
    cmdComu->setEnabled(false);
    cmdComu->setAutoDefault(false);
    txtComDes = casella(fraDati, QStringLiteral("txtComDes"), 30, true);
    lblCodComune = NuovaEtichetta(fraDati, QStringLiteral("lblCodComune"));
    lblSigProv = NuovaEtichetta(fraDati, QStringLiteral("lblSigProv"));
    txtCap = casella(fraDati, QStringLiteral("txtCap"), 5);
    txtIndirizzo = casella(fraDati, QStringLiteral("txtIndirizzo"), 50, true);
    lblStatoEstero = NuovaEtichetta(fraDati, QStringLiteral("lblStatoEstero"), QStringLiteral("Stato Estero"));
    txtStatoEstero = casella(fraDati, QStringLiteral("txtStatoEstero"), 30, true);
    lblCittaEstero = NuovaEtichetta(fraDati, QStringLiteral("lblCittaEstero"), QStringLiteral("Città Estera"));
    txtCittaEstero = casella(fraDati, QStringLiteral("txtCittaEstero"), 30, true);
    // Telephone and fax columns hold 10 characters: typing stops there rather than letting the
    // store fail on a longer number.
    txtTel = casella(fraDati, QStringLiteral("txtTel"), 10);
    txtTel->setAlignment(Qt::AlignRight);
    txtFax = casella(fraDati, QStringLiteral("txtFax"), 10);
    txtFax->setAlignment(Qt::AlignRight);
    txtPostaElettronica = casella(fraDati, QStringLiteral("txtPostaElettronica"), 80);
    txtRiferimento = casella(fraDati, QStringLiteral("txtRiferimento"), 30);

    auto* g = new QGridLayout(fraDati);
    int r = 0;
    g->addWidget(new QLabel(QStringLiteral("Progressivo  anagrafico regionale della sede interessata"), fraDati), r, 0);
    g->addWidget(lblComponente, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("Denominazione"), fraDati), r, 0);
    g->addWidget(txtDenominazione, r++, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Tipo di sede interessata"), fraDati), r, 0);
    g->addWidget(lblSedeOcc, r++, 1);
    g->addWidget(cmdComu, r, 0);
    g->addWidget(txtComDes, r, 1);
    g->addWidget(new QLabel(QStringLiteral("codice istat"), fraDati), r, 2);
    g->addWidget(lblCodComune, r++, 3);
    g->addWidget(new QLabel(QStringLiteral("Prov."), fraDati), r, 0);
    g->addWidget(lblSigProv, r, 1);
    g->addWidget(new QLabel(QStringLiteral("C.A.P."), fraDati), r, 2);
    g->addWidget(txtCap, r++, 3);
    g->addWidget(new QLabel(QStringLiteral("Indirizzo"), fraDati), r, 0);
    g->addWidget(txtIndirizzo, r++, 1, 1, 3);
    g->addWidget(lblStatoEstero, r, 0);
    g->addWidget(txtStatoEstero, r, 1);
    g->addWidget(lblCittaEstero, r, 2);
    g->addWidget(txtCittaEstero, r++, 3);
    g->addWidget(new QLabel(QStringLiteral("Telefono"), fraDati), r, 0);
    g->addWidget(txtTel, r, 1);
    g->addWidget(new QLabel(QStringLiteral("Fax"), fraDati), r, 2);
    g->addWidget(txtFax, r++, 3);
    g->addWidget(new QLabel(QStringLiteral("Indirizzo di posta elettronica"), fraDati), r, 0);
    g->addWidget(txtPostaElettronica, r++, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Persone di riferimento"), fraDati), r, 0);
    g->addWidget(txtRiferimento, r++, 1, 1, 3);

    cmdAiuto = NuovoPulsanteFigura(this, QStringLiteral("cmdAiuto"), QStringLiteral("Aiuto "));
    cmdSalva = NuovoPulsanteFigura(this, QStringLiteral("cmdSalva"), QStringLiteral("Salva Modifiche "));
    cmdEsci = NuovoPulsanteFigura(this, QStringLiteral("cmdEsci"), QStringLiteral("Esci "));
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdAiuto);
    pulsanti->addWidget(cmdSalva);
    pulsanti->addWidget(cmdEsci);
    auto* v = new QVBoxLayout(this);
    v->addWidget(fraOper);
    v->addWidget(fraDati);
    v->addLayout(pulsanti);

    for (QWidget* c : {txtCap, txtTel, txtFax})
        MettiSoloNumeri(c, false);
    MettiMaiuscolo(txtRiferimento);
    connect(cmdAiuto, &QPushButton::clicked, this, &FrmSedeLeg::cmdAiuto_Click);
    connect(cmdSalva, &QPushButton::clicked, this, &FrmSedeLeg::cmdSalva_Click);
    connect(cmdEsci, &QPushButton::clicked, this, &FrmSedeLeg::cmdEsci_Click);
    setExitButton(cmdEsci);

    lblGrOpe->setText(gGrupOpe);
    lblOpe->setText(gOperatore);

    // The application's legal seat, found among the operator's: exactly one. The operator's name
    // as the application's row stores it is read in the same step: a held file is one wait and
    // one box.
    Recordset& rs = DE().rs(QStringLiteral("QryDomandeSedLeg"));
    conTrappola([this, &rs] {
        lblDenOpe->setText(LeggiDenominazioneOp());
        if (rs.isOpen())
            rs.close();
        Filter f = gFiltroOperatore;
        f.andEq(QStringLiteral("NumDoma"), gNumDoma);
        rs.setFilter(f);
        rs.openTable(QStringLiteral("QryDomandeSedLeg"));
    });
    const int sedi = rs.recordCount();
    if (sedi == 0) {
        platform::Busy::clear();
        MsgBox(QStringLiteral("Per l'operatore selezionato non esiste una sede legale. Situazione anomala, contattare "
                              "l'assistenza ZET."),
               Msg::Critical);
        platform::endProgram();
    }
    if (sedi > 1) {
        platform::Busy::clear();
        MsgBox(QStringLiteral("Per l'operatore selezionato esistono più sedi legali. Situazione anomala, contattare "
                              "l'assistenza ZET."),
               Msg::Critical);
        platform::endProgram();
    }
    mSede = {gNumDoma, gGrupOpe, gOperatore.toInt(), rs.value(QStringLiteral("SedeInteressata")).toInt()};
    rs.close();
    rs.clearFilter();
    rs.setSort({});
    // The window shows the seat, and stores against it, from its rows as read together.
    conTrappola([this] { leggiEMostra(); });
    PulsantiModifica();
    platform::Busy::clear();
    if (gDomandaStampata) {
        MsgBox(QStringLiteral("Domanda già stampata in definitivo\r\nNon sarà possibile modificare i dati della Sede "
                              "Legale"),
               Msg::Exclamation, QStringLiteral("Sez.2 - Sede Legale"));
        PulsantiDomandaStampata();
        AbilitaControlli(false);
    }
}

void FrmSedeLeg::MostraSedeLegale()
{
    auto v = [this](const char* c) { return TestoCampo(mLetta.mostrata.value(QString::fromLatin1(c).toLower())); };
    lblComponente->setText(v("SedeInteressata"));
    txtDenominazione->setPlainText(v("CorsiOper.Denominazione"));
    txtComDes->setText(v("QryComuniProv.Denominazione"));
    lblCodComune->setText(v("CodComune"));
    lblSigProv->setText(v("SigProv"));
    txtCap->setText(v("Cap"));
    txtIndirizzo->setText(v("Indirizzo"));
    txtTel->setText(v("Tel"));
    txtFax->setText(v("Fax"));
    txtStatoEstero->setText(v("StatoEstero"));
    txtCittaEstero->setText(v("CittaEstero"));
    txtRiferimento->setText(v("Riferimento"));
    txtPostaElettronica->setText(v("Email"));
    if (!gDomandaStampata) {
        for (QWidget* w : std::initializer_list<QWidget*>{lblStatoEstero, txtStatoEstero, lblCittaEstero, txtCittaEstero})
            w->setEnabled(true);
    }
}

// The box that shows a column of the site row; the municipality is shown by its name.
QWidget* FrmSedeLeg::casellaDi(const QString& colonna) const
{
    return CasellaDi({{"Denominazione", txtDenominazione},
                      {"CodComune", txtComDes},
                      {"Cap", txtCap},
                      {"Indirizzo", txtIndirizzo},
                      {"StatoEstero", txtStatoEstero},
                      {"CittaEstero", txtCittaEstero},
                      {"Tel", txtTel},
                      {"Fax", txtFax},
                      {"Email", txtPostaElettronica},
                      {"Riferimento", txtRiferimento}},
                     colonna);
}

bool FrmSedeLeg::componenteInAnagrafe() const
{
    const QVariant componente = mLetta.mostrata.value(QStringLiteral("componente"));
    return componente.isValid() && !componente.isNull();
}

bool FrmSedeLeg::VerificaSedeLegale()
{
    return VerificaRegole(*this, RegoleSedeLegale::Regole(), [this](const QString& colonna) { return casellaDi(colonna); });
}

bool FrmSedeLeg::SedeLegaleNonModificata() const
{
    return !FinestraModificata(mMostrati, valori());
}

// One Salva writes the application's site row and the registry's component row together, in one
// transaction, where each row still holds what the window read of it: the user's changes into
// both, so that a change made to the component through another application of the operator is put
// to the user, not overwritten; what the user did not change (the name shown, an empty box over a
// Null) into both silently, where each still holds what was read. One question for both rows,
// whose answer holds for both. The window then shows the seat as stored.
bool FrmSedeLeg::SalvaSedeLegale()
{
    platform::Database& db = DE().CorsiDB;
    Salvataggio salvataggio = ArchivioSedeLegale::DaSalvare(mSede, mLetta, mMostrati, valori());
    salvataggio.finestra = {[this](const EsitoSalvataggio&) { mostraStampata(); },
                            [this](const EsitoSalvataggio&) { chiudi(); }};
    const EsitoSalvataggio esito = SalvaRighe(db, std::move(salvataggio), [this] { leggiEMostra(); });
    switch (esito.dopo) {
    case DopoSalvataggio::Salvato:
        return true;
    case DopoSalvataggio::Cancellata:
        // Not put back: the seat as stored again, where there is one. Nothing was stored: a read
        // that fails is told as a read.
        if (!ConRiprova([&] { nessunComponente(db); },
                        RiprovaLettura(QString(), QStringLiteral("\r\n\r\nNon è stato possibile leggere la sede legale "
                                                                 "salvata; i dati inseriti qui non sono stati salvati.\r\n"
                                                                 "Scegliere Riprova per leggerla di nuovo, Annulla per "
                                                                 "chiudere la finestra."))))
            chiudi();
        return false;
    case DopoSalvataggio::Concluso:
    case DopoSalvataggio::Resta:
        break;
    }
    return false;
}

// A row of the seat deleted elsewhere and not put back: with either row gone the session cannot go
// on; otherwise the window shows the seat as stored. A read that fails leaves the boxes as typed.
void FrmSedeLeg::nessunComponente(platform::Database& db)
{
    if (!ArchivioSedeLegale::SitoPresente(db, mSede) || !ArchivioSedeLegale::ComponentePresente(db, mSede)) {
        MsgBox(QStringLiteral("ATTENZIONE: non ci sono più Componenti per l'Operatore selezionato. Impossibile "
                              "continuare la sessione di lavoro. Contattare il servizio di assistenza Z.E.T. "
                              "riportando questo messaggio."),
               Msg::Critical, QStringLiteral("Nessun Componente!"));
        platform::endProgram();
    }
    try {
        leggiEMostra();
    } catch (const Errore& e) {
        AvvisaLetturaFallita(e, false);
    }
}

// The application was printed at another workstation (the user was told): the window shows the
// seat as stored, read-only; a seat deleted elsewhere and not put back has nothing left to show.
void FrmSedeLeg::mostraStampata()
{
    bool mostrata = false;
    conTrappola([this, &mostrata] { mostrata = leggiEMostra(); });
    if (!mostrata) {
        chiudi();
        return;
    }
    PulsantiDomandaStampata();
    AbilitaControlli(false);
}

// Reads the seat whole and shows it: the snapshot and what the window showed move together. A read
// that fails throws and leaves the window as it was; a seat deleted elsewhere leaves it as it was
// too (false), its boxes counted as changed, so that its store puts the seat back as read.
bool FrmSedeLeg::leggiEMostra()
{
    ArchivioSedeLegale::Lettura letta = ArchivioSedeLegale::Leggi(DE().CorsiDB, mSede);
    if (letta.mostrata.isEmpty())
        return false;
    mLetta = std::move(letta);
    MostraSedeLegale();
    mMostrati = Mostrati(valori());
    return true;
}

ArchivioSedeLegale::Valori FrmSedeLeg::valori() const
{
    return {{QStringLiteral("GrupOpe"), mSede.grupOpe},
            {QStringLiteral("Operatore"), mSede.operatore},
            {QStringLiteral("Denominazione"), TestoCasella(txtDenominazione)},
            {QStringLiteral("TipoCompo"), QStringLiteral("SL")},
            {QStringLiteral("CodComune"), TestoCampo(QVariant(lblCodComune->text()))},
            {QStringLiteral("Cap"), TestoCampo(txtCap)},
            {QStringLiteral("Indirizzo"), TestoCampo(txtIndirizzo)},
            {QStringLiteral("Tel"), TestoCampo(txtTel)},
            {QStringLiteral("Fax"), TestoCampo(txtFax)},
            {QStringLiteral("StatoEstero"), TestoCampo(txtStatoEstero)},
            {QStringLiteral("CittaEstero"), TestoCampo(txtCittaEstero)},
            {QStringLiteral("Riferimento"), TestoCampo(txtRiferimento)},
            {QStringLiteral("Email"), TestoCampo(txtPostaElettronica)}};
}

bool FrmSedeLeg::VerificaSalvaSedeLegale()
{
    if (!VerificaSedeLegale())
        return false;
    return SalvaSedeLegale();
}

void FrmSedeLeg::AbilitaControlli(bool abilita)
{
    for (QWidget* c : std::initializer_list<QWidget*>{txtDenominazione, txtComDes, txtCap, txtIndirizzo, txtTel, txtFax,
                                                      txtStatoEstero, txtCittaEstero, txtRiferimento,
                                                      txtPostaElettronica, cmdComu})
        c->setEnabled(abilita);
    // The municipality is not chosen here: its button never acts.
    cmdComu->setEnabled(false);
}

void FrmSedeLeg::PulsantiModifica()
{
    cmdAiuto->setEnabled(true);
    cmdAiuto->setIcon(Immagini::icona(QStringLiteral("imgHelp")));
    cmdEsci->setEnabled(true);
    cmdEsci->setIcon(Immagini::icona(QStringLiteral("imgExit")));
    cmdSalva->setEnabled(true);
    cmdSalva->setIcon(Immagini::icona(QStringLiteral("imgSalva")));
}

void FrmSedeLeg::PulsantiDomandaStampata()
{
    cmdSalva->setEnabled(false);
    cmdSalva->setIcon(Immagini::icona(QStringLiteral("imgSalvaD")));
    cmdAiuto->setEnabled(true);
    cmdAiuto->setIcon(Immagini::icona(QStringLiteral("imgHelp")));
    cmdEsci->setEnabled(true);
    cmdEsci->setIcon(Immagini::icona(QStringLiteral("imgExit")));
}

void FrmSedeLeg::cmdSalva_Click()
{
    if (gDomandaStampata)
        return;
    VerificaSalvaSedeLegale();
}

void FrmSedeLeg::cmdEsci_Click()
{
    if (!SedeLegaleNonModificata()) {
        const int r = MsgBox(QStringLiteral("Sono stati modificati uno o più dati della Sede Legale\r\nSalvare le "
                                            "modifiche ?"),
                             Msg::YesNoCancel + Msg::Information, QStringLiteral("Sez.2 - Sedi Interessate"));
        if (r == Msg::Cancel)
            return;
        if (r == Msg::Yes && !VerificaSalvaSedeLegale())
            return;
    }
    chiudi();
}

void FrmSedeLeg::chiudi()
{
    done(QDialog::Accepted);
}

void FrmSedeLeg::cmdAiuto_Click()
{
    MostraAiuto(ContestoAiuto);
}

