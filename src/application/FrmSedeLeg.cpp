#include "application/FrmSedeLeg.h"

#include "application/RegoleSedeLegale.h"
#include "core/AccessoConcorrente.h"
#include "core/Campi.h"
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
#include "platform/RowUpdate.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

using platform::Filter;
using platform::MsgBox;
using platform::Recordset;
namespace Msg = platform::Msg;

namespace {

const QString kAccesso = QStringLiteral("Accesso concorrente");

// How the one question of a Salva names its two rows.
const RigheSalvate kRigheSede{QStringLiteral("nella sede legale della domanda e in quella dell'anagrafe dell'operatore"),
                              QStringLiteral("né nella domanda né nell'anagrafe dell'operatore")};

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
    QFont carattere(QStringLiteral("Arial"), 9);
    carattere.setBold(true);
    setFont(carattere);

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
    lblDenOpe->setText(gDenominazioneOp);

    conTrappola([this] {
        Recordset& rs = DE().rs(QStringLiteral("QryDomandeSedLeg"));
        if (rs.isOpen())
            rs.close();
        Filter f = gFiltroOperatore;
        f.andEq(QStringLiteral("NumDoma"), gNumDoma);
        rs.setFilter(f);
        rs.openTable(QStringLiteral("QryDomandeSedLeg"));
    });
    const int sedi = DE().rs(QStringLiteral("QryDomandeSedLeg")).recordCount();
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
    MostraSedeLegale();
    conTrappola([this] { leggiComponente(); });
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
    const Recordset& rs = DE().rs(QStringLiteral("QryDomandeSedLeg"));
    auto v = [&rs](const char* c) { return TestoCampo(rs.value(QString::fromLatin1(c))); };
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
    const QVariant componente = DE().rs(QStringLiteral("QryDomandeSedLeg")).value(QStringLiteral("Componente"));
    return componente.isValid() && !componente.isNull();
}

bool FrmSedeLeg::VerificaSedeLegale()
{
    return VerificaRegole(*this, RegoleSedeLegale::Regole(), [this](const QString& colonna) { return casellaDi(colonna); });
}

bool FrmSedeLeg::SedeLegaleNonModificata() const
{
    const Recordset& rs = DE().rs(QStringLiteral("QryDomandeSedLeg"));
    auto v = [&rs](const char* c) { return TestoCampo(rs.value(QString::fromLatin1(c))); };
    return txtDenominazione->toPlainText() == v("CorsiOper.Denominazione") && lblCodComune->text() == v("CodComune")
           && TestoCampo(txtCap) == v("Cap") && TestoCampo(txtIndirizzo) == v("Indirizzo") && TestoCampo(txtTel) == v("Tel")
           && TestoCampo(txtFax) == v("Fax") && TestoCampo(txtStatoEstero) == v("StatoEstero")
           && TestoCampo(txtCittaEstero) == v("CittaEstero") && TestoCampo(txtRiferimento) == v("Riferimento")
           && TestoCampo(txtPostaElettronica) == v("Email");
}

// One Salva writes the application's site row and the registry's component row together, in one
// transaction: only the columns that differ from the value read, where each row still holds what
// the window read of it, so that a change made to the component through another application of
// the operator is put to the user, not overwritten; one question for both, whose answer holds for
// both. The window then shows the seat as stored.
bool FrmSedeLeg::SalvaSedeLegale()
{
    const QList<platform::ColumnEdit> sede = modificheSede();
    // What the user changed, against the application's row as the window read it: the registry's
    // copy takes the same changes.
    const QList<platform::ColumnEdit> modifiche = SoloModifiche(sede);
    for (;;) {
        Esito esito = Esito::Fatto;
        try {
            Insieme insieme;
            insieme.copie = {rigaComponente(modifiche)};
            insieme.righe = kRigheSede;
            if (AggiornaRiga(DE().CorsiDB, rigaSito(modifiche), [this] { mostraSalvato(); }, insieme)
                == EsitoAggiornamento::Ricaricato)
                return false;
            return true;
        } catch (const Errore& e) {
            if (e.numero() == ErroreDomandaStampata)
                esito = Esito::Stampata;
            else if (e.numero() == Errore::RecordModificato)
                esito = rigaSparita(sede);
            else
                esito = ChiediRiprova(e) ? Esito::Riprova : Esito::Chiuso;
        }
        switch (esito) {
        case Esito::Fatto: return true;
        case Esito::Riprova: continue;
        case Esito::Chiuso: chiudi(); return false;
        case Esito::NonCompletato: return false;
        case Esito::Stampata:
            AvvisaDomandaStampata();
            conTrappola([] { DE().rs(QStringLiteral("QryDomandeSedLeg")).requery(); });
            // A seat deleted elsewhere and not put back has nothing left to show.
            if (DE().rs(QStringLiteral("QryDomandeSedLeg")).recordCount() == 0) {
                chiudi();
                return false;
            }
            MostraSedeLegale();
            PulsantiDomandaStampata();
            AbilitaControlli(false);
            return false;
        }
    }
}

// The site row or the registry's component was deleted at another workstation: offered back, both
// rows in one transaction, the missing ones whole (the seat as the window shows it), unless the
// application itself was deleted.
FrmSedeLeg::Esito FrmSedeLeg::rigaSparita(const QList<platform::ColumnEdit>& sede)
{
    platform::Database& db = DE().CorsiDB;
    if (!DomandaPresente(db, gNumDoma)) {
        AvvisaDomandaCancellata();
        return Esito::Chiuso;
    }
    const int r = MsgBox(QStringLiteral("Il record che si sta cercando di aggiornare è stato cancellato da un altro "
                                        "utente.\r\nReinserire il record?"),
                         Msg::YesNo + Msg::Exclamation, kAccesso);
    try {
        RigaDaAggiornare sito = rigaSito(SoloModifiche(sede));
        RigaDaAggiornare componente = rigaComponente(SoloModifiche(sede));
        const bool senzaSito = !platform::rowExists(db, sito.tabella, sito.chiavi, sito.valoriChiave);
        const bool senzaComponente = !platform::rowExists(db, componente.tabella, componente.chiavi, componente.valoriChiave);
        if (r != Msg::Yes) {
            if (senzaSito || senzaComponente) {
                MsgBox(QStringLiteral("ATTENZIONE: non ci sono più Componenti per l'Operatore selezionato. Impossibile "
                                      "continuare la sessione di lavoro. Contattare il servizio di assistenza Z.E.T. "
                                      "riportando questo messaggio."),
                       Msg::Critical, QStringLiteral("Nessun Componente!"));
                platform::endProgram();
            }
            mostraSalvato();
            return Esito::NonCompletato;
        }
        // A row put back holds the whole seat as the window shows it; the store then finds in it
        // what it writes. A row still there takes the changes as in any store.
        const auto daReinserire = [&sede](RigaDaAggiornare riga) {
            QList<platform::ColumnEdit> intera;
            for (const platform::ColumnEdit& c : riga.colonne) {
                if (!c.column.compare(QLatin1String("GrupOpe"), Qt::CaseInsensitive)
                    || !c.column.compare(QLatin1String("Operatore"), Qt::CaseInsensitive))
                    intera.append({c.column, c.value, c.value});
            }
            // A box that shows a Null as empty leaves it Null.
            for (const platform::ColumnEdit& c : sede) {
                const QVariant valore = VuotoPerNull(c.read, c.value) ? c.read : c.value;
                intera.append({c.column, valore, valore});
            }
            riga.colonne = intera;
            return riga;
        };
        if (senzaSito)
            sito = daReinserire(sito);
        if (senzaComponente)
            componente = daReinserire(componente);
        Insieme insieme;
        insieme.copie = {componente};
        insieme.righe = kRigheSede;
        insieme.scrivi = [&](platform::Database& d) {
            if (senzaSito)
                inserisci(d, sito);
            if (senzaComponente)
                inserisci(d, componente);
        };
        if (AggiornaRiga(db, sito, [this] { mostraSalvato(); }, insieme) == EsitoAggiornamento::Ricaricato)
            return Esito::NonCompletato;
        MsgBox(QStringLiteral("Sede Legale reinserita."), Msg::Information, kAccesso);
        return Esito::Fatto;
    } catch (const Errore& e) {
        if (e.numero() == ErroreDomandaStampata)
            return Esito::Stampata;
        return ChiediRiprova(e) ? Esito::Riprova : Esito::Chiuso;
    }
}

// A row put back: its key and its columns.
void FrmSedeLeg::inserisci(platform::Database& db, const RigaDaAggiornare& riga)
{
    QStringList colonne = riga.chiavi;
    QVariantList dati = riga.valoriChiave;
    for (const platform::ColumnEdit& c : riga.colonne) {
        if (!colonne.contains(c.column, Qt::CaseInsensitive)) {
            colonne << c.column;
            dati << c.value;
        }
    }
    // The names come from this window's own lists, never from data; every value is bound.
    db.exec(QStringLiteral("INSERT INTO ") + riga.tabella + QStringLiteral(" (") + colonne.join(QStringLiteral(", "))
                + QStringLiteral(") VALUES (") + QStringList(dati.size(), QStringLiteral("?")).join(QStringLiteral(", "))
                + QLatin1Char(')'),
            dati);
}

// The window shows the seat as stored now, another workstation's changes to the other data
// included, so that they are not taken for the user's at the next save.
void FrmSedeLeg::mostraSalvato()
{
    conTrappola([this] {
        DE().rs(QStringLiteral("QryDomandeSedLeg")).requery();
        if (DE().rs(QStringLiteral("QryDomandeSedLeg")).recordCount() > 0)
            MostraSedeLegale();
        leggiComponente();
    });
}

// The seat's own columns, written alike into the application's site row and the registry's
// component, each with the value the window read in the application's row.
QList<platform::ColumnEdit> FrmSedeLeg::modificheSede() const
{
    const Recordset& rs = DE().rs(QStringLiteral("QryDomandeSedLeg"));
    const auto colonna = [&rs](const QString& nome, const QVariant& valore) {
        const QString campo = nome == QLatin1String("Denominazione") ? QStringLiteral("CorsiSediInteressate.Denominazione") : nome;
        return platform::ColumnEdit{nome, rs.value(campo), valore};
    };
    return {colonna(QStringLiteral("Denominazione"),
                    txtDenominazione->toPlainText().isNull() ? QStringLiteral("") : txtDenominazione->toPlainText()),
            colonna(QStringLiteral("TipoCompo"), QStringLiteral("SL")),
            colonna(QStringLiteral("CodComune"), TestoCampo(QVariant(lblCodComune->text()))),
            colonna(QStringLiteral("Cap"), TestoCampo(txtCap)),
            colonna(QStringLiteral("Indirizzo"), TestoCampo(txtIndirizzo)),
            colonna(QStringLiteral("Tel"), TestoCampo(txtTel)),
            colonna(QStringLiteral("Fax"), TestoCampo(txtFax)),
            colonna(QStringLiteral("StatoEstero"), TestoCampo(txtStatoEstero)),
            colonna(QStringLiteral("CittaEstero"), TestoCampo(txtCittaEstero)),
            colonna(QStringLiteral("Riferimento"), TestoCampo(txtRiferimento)),
            colonna(QStringLiteral("Email"), TestoCampo(txtPostaElettronica))};
}

RigaDaAggiornare FrmSedeLeg::rigaSito(const QList<platform::ColumnEdit>& modifiche) const
{
    RigaDaAggiornare riga;
    riga.tabella = QStringLiteral("CorsiSediInteressate");
    riga.chiavi = {QStringLiteral("NumDoma"), QStringLiteral("SedeInteressata")};
    riga.valoriChiave = {gNumDoma, lblComponente->text().toLongLong()};
    const Recordset& rs = DE().rs(QStringLiteral("QryDomandeSedLeg"));
    riga.colonne = {{QStringLiteral("GrupOpe"), rs.value(QStringLiteral("GrupOpe")), gGrupOpe},
                    {QStringLiteral("Operatore"), rs.value(QStringLiteral("Operatore")), gOperatore.toLongLong()}};
    riga.colonne += modifiche;
    riga.legate = RegoleSedeLegale::Gruppi();
    return riga;
}

RigaDaAggiornare FrmSedeLeg::rigaComponente(const QList<platform::ColumnEdit>& modifiche) const
{
    RigaDaAggiornare riga;
    riga.tabella = QStringLiteral("CorsiCompo");
    riga.chiavi = {QStringLiteral("GrupOpe"), QStringLiteral("Operatore"), QStringLiteral("Componente")};
    riga.valoriChiave = {gGrupOpe, gOperatore.toLongLong(), lblComponente->text().toLongLong()};
    riga.colonne = ModificheCopia(modifiche, mComponenteLetto, RegoleSedeLegale::Gruppi());
    riga.legate = RegoleSedeLegale::Gruppi();
    return riga;
}

void FrmSedeLeg::leggiComponente()
{
    mComponenteLetto = LeggiCopia(DE().CorsiDB, QStringLiteral("CorsiCompo"),
                                  {QStringLiteral("GrupOpe"), QStringLiteral("Operatore"), QStringLiteral("Componente")},
                                  {gGrupOpe, gOperatore.toLongLong(), lblComponente->text().toLongLong()});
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
    Recordset& rs = DE().rs(QStringLiteral("QryDomandeSedLeg"));
    rs.close();
    rs.clearFilter();
    rs.setSort({});
    done(QDialog::Accepted);
}

void FrmSedeLeg::cmdAiuto_Click()
{
    MostraAiuto(ContestoAiuto);
}

