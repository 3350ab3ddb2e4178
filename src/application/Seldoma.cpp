#include "application/Seldoma.h"

#include "application/Domande.h"
#include "application/FrmnReg.h"
#include "application/SediInteressate.h"
#include "core/Connessione.h"
#include "core/Contesto.h"
#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/FileTesto.h"
#include "core/FuocoDopoRifiuto.h"
#include "core/Globali.h"
#include "core/Griglia.h"
#include "core/Immagini.h"
#include "core/MessaggiSalvataggio.h"
#include "core/Passi.h"
#include "platform/Busy.h"
#include "platform/EndProgram.h"
#include "platform/Errore.h"
#include "platform/HighlightedRow.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/Recordset.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <functional>

using platform::Filter;
using platform::MsgBox;
using platform::Recordset;
namespace Msg = platform::Msg;

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Separatore = QStringLiteral("  ");

void cedi()
{
    QApplication::processEvents();
}

// The window's error trap around one step: error 3709 binds the commands to CorsiDB again and runs
// the step again; error 3021, where the caller handles it, returns false after its message; any
// other error shows the Retry/Cancel box (Retry runs the step again, Cancel ends the program).
bool trappola(const std::function<void()>& passo, const QString& titolo = {},
              const std::function<void()>& suRecordMancante = {})
{
    int riconnessioni = 0;
    const BoxErrore programma = TrappolaProgramma(titolo);
    return ConRiprova(passo, [&](const Errore& e) {
        if (e.numero() == Errore::ConnessioneChiusa && riconnessioni++ < 3) {
            ReimpostaConnessioneComandi();
            return true;
        }
        if (e.numero() == Errore::NessunRecordCorrente && suRecordMancante) {
            suRecordMancante();
            return false;
        }
        return programma(e);
    });
}

// A read of the context that the user may give up: error 3709 binds the commands to CorsiDB again
// and reads again; any other error shows the read's box between the caller's words, whose Riprova
// reads again and whose Annulla gives the read up (false): nothing the read was for has changed,
// and the chooser stays open.
bool lettura(const std::function<void()>& passo, const QString& prima, const QString& dopo, const QString& titolo)
{
    int riconnessioni = 0;
    const BoxErrore box = RiprovaLettura(prima, dopo, titolo);
    return ConRiprova(passo, [&](const Errore& e) {
        if (e.numero() == Errore::ConnessioneChiusa && riconnessioni++ < 3) {
            ReimpostaConnessioneComandi();
            return true;
        }
        return box(e);
    });
}

void apri(Recordset& rs, const QString& sorgente)
{
    if (!rs.isOpen())
        rs.openTable(sorgente);
}

// The current-application context, kept so that a failed insert leaves it as it was.
struct Contesto {
    qint32 numDoma;
    QString grupOpe, operatore, denominazioneOp;
    qint16 domanda;
    QString prov, desProv;
    bool stampata;
    Filter filtro;

    static Contesto attuale()
    {
        return {gNumDoma, gGrupOpe, gOperatore, gDenominazioneOp, gDomanda, gProv, gDesProv, gDomandaStampata,
                gFiltroOperatore};
    }
    void ripristina() const
    {
        gNumDoma = numDoma;
        gGrupOpe = grupOpe;
        gOperatore = operatore;
        gDenominazioneOp = denominazioneOp;
        gDomanda = domanda;
        gProv = prov;
        gDesProv = desProv;
        gDomandaStampata = stampata;
        gFiltroOperatore = filtro;
    }
};

QTableWidgetItem* cella(const QString& testo)
{
    auto* c = new QTableWidgetItem(testo);
    c->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return c;
}


} // namespace

Seldoma::Seldoma(QWidget* parent)
    : platform::ExitOnlyDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setHelp([this] { MostraAiuto(static_cast<qint16>(ContestoAiuto)); });
    setObjectName(QStringLiteral("Seldoma"));
    setWindowTitle(QStringLiteral("Selezione Domanda"));
    setModal(true);

    Label1 = new QLabel(QStringLiteral("Operatore Presentatore della Domanda"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cmbOpe = new QComboBox(this);
    cmbOpe->setObjectName(QStringLiteral("cmbOpe"));
    cmbOpe->setEditable(false);
    Label3 = new QLabel(QStringLiteral("Provincia"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    cmbProv = new QComboBox(this);
    cmbProv->setObjectName(QStringLiteral("cmbProv"));
    Label3->hide();
    cmbProv->hide();

    grdDomande = new QTableWidget(0, 4, this);
    grdDomande->setObjectName(QStringLiteral("grdDomande"));
    grdDomande->setHorizontalHeaderLabels({QStringLiteral("n. domada"), QStringLiteral("progr. domanda"),
                                           QStringLiteral("stampata"), QStringLiteral("trasmessa ")});
    grdDomande->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDomande->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDomande->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDomande->verticalHeader()->hide();
    grdDomande->horizontalHeader()->setStretchLastSection(true);
    // Confirm and delete act on the highlighted row, which stays the current one.
    platform::keepCurrentRowHighlighted(grdDomande);

    cmdInserisci = new QPushButton(QStringLiteral("Inserisci Nuova Domanda"), this);
    cmdInserisci->setObjectName(QStringLiteral("cmdInserisci"));
    cmdInserisci->setToolTip(QStringLiteral("Inserisci Nuova Domanda"));
    cmdElimina = new QPushButton(QStringLiteral("Elimina Domanda"), this);
    cmdElimina->setObjectName(QStringLiteral("cmdElimina"));
    cmdElimina->setToolTip(QStringLiteral("Elimina Domanda"));
    cmdConfer = new QPushButton(this);
    cmdConfer->setObjectName(QStringLiteral("cmdConfer"));
    cmdConfer->setToolTip(QStringLiteral("Seleziona la Domanda evidenziata nella griglia"));
    cmdAnnul = new QPushButton(this);
    cmdAnnul->setObjectName(QStringLiteral("cmdAnnul"));
    cmdAnnul->setToolTip(QStringLiteral("Annulla"));
    for (QPushButton* b : {cmdInserisci, cmdElimina, cmdConfer, cmdAnnul})
        b->setAutoDefault(false);
    cmdConfer->setDefault(true);

    panel_Attesa = new QLabel(QStringLiteral("Operazione in corso. Attendere..."), this);
    panel_Attesa->setObjectName(QStringLiteral("panel_Attesa"));
    panel_Attesa->setFrameShape(QFrame::Box);
    panel_Attesa->setAlignment(Qt::AlignCenter);
    panel_Attesa->setAutoFillBackground(true);

    auto* griglia = new QGridLayout(this);
    griglia->addWidget(Label1, 0, 0, 1, 4);
    griglia->addWidget(cmbOpe, 1, 0, 1, 4);
    griglia->addWidget(Label3, 2, 0);
    griglia->addWidget(cmbProv, 2, 1, 1, 3);
    griglia->addWidget(grdDomande, 3, 0, 1, 4);
    griglia->addWidget(panel_Attesa, 4, 0, 1, 4);
    griglia->addWidget(cmdInserisci, 5, 0);
    griglia->addWidget(cmdElimina, 5, 1);
    griglia->addWidget(cmdConfer, 5, 2);
    griglia->addWidget(cmdAnnul, 5, 3);
    setFixedSize(sizeHint().expandedTo(QSize(560, 400)));

    // Every pick of the user reads the list again, also of the operator already shown: another
    // workstation may have created or deleted its applications meanwhile.
    connect(cmbOpe, &QComboBox::activated, this, [this] { cmbOpe_Click(); });
    connect(cmbProv, &QComboBox::currentIndexChanged, this, [this] { cmbProv_Click(); });
    connect(grdDomande, &QTableWidget::cellDoubleClicked, this, [this] { cmdConfer_Click(); });
    connect(cmdInserisci, &QPushButton::clicked, this, &Seldoma::cmdInserisci_Click);
    connect(cmdElimina, &QPushButton::clicked, this, &Seldoma::cmdElimina_Click);
    connect(cmdConfer, &QPushButton::clicked, this, &Seldoma::cmdConfer_Click);
    connect(cmdAnnul, &QPushButton::clicked, this, &Seldoma::cmdAnnul_Click);
    setExitButton(cmdAnnul);

    Form_Load();
}

void Seldoma::Form_Load()
{
    m_caricamento = true;
    panel_Attesa->hide();
    Immagini::sfondo(*this);
    cmdConfer->setIcon(Immagini::icona(QStringLiteral("imgConferma")));
    cmdAnnul->setIcon(Immagini::icona(QStringLiteral("imgAnnulla")));
    for (QPushButton* b : {cmdConfer, cmdAnnul})
        b->setIconSize(QSize(32, 32));

    QStringList operatori;
    trappola([&] {
        operatori.clear();
        Recordset& rs = DE().rs(QStringLiteral("CorsiOper"));
        // Set before the open, the sort goes into its SELECT, which reads only the fields the list
        // shows.
        rs.clearFilter();
        rs.setSort({{QStringLiteral("GrupOpe")}, {QStringLiteral("Operatore")}});
        rs.setColumns({QStringLiteral("GrupOpe"), QStringLiteral("Operatore"), QStringLiteral("Denominazione")});
        apri(rs, QStringLiteral("CorsiOper"));
        rs.moveFirst();
        while (!rs.eof()) {
            operatori << rs.value(QStringLiteral("GrupOpe")).toString() + Separatore
                    + rs.value(QStringLiteral("Operatore")).toString() + Separatore
                    + rs.value(QStringLiteral("Denominazione")).toString();
            rs.moveNext();
        }
        rs.close();
        rs.setSort({});
    });
    {
        const QSignalBlocker blocco(cmbOpe);
        cmbOpe->clear();
        cmbOpe->addItems(operatori);
    }
    selezionaOperatore();

    QStringList province;
    trappola([&] {
        province.clear();
        Recordset& rs = DE().rs(QStringLiteral("Province"));
        rs.setFilter(Filter::eq(QStringLiteral("REGIONE"), QStringLiteral("00")));
        rs.setSort({{QStringLiteral("SIGPROV")}, {QStringLiteral("DESPROV")}});
        apri(rs, QStringLiteral("Province"));
        while (!rs.eof()) {
            province << rs.value(QStringLiteral("Prov")).toString() + QStringLiteral(" - ")
                    + rs.value(QStringLiteral("SigProv")).toString() + QStringLiteral(" - ")
                    + rs.value(QStringLiteral("DesProv")).toString();
            rs.moveNext();
        }
    });
    {
        const QSignalBlocker blocco(cmbProv);
        cmbProv->clear();
        cmbProv->addItems(province);
        cmbProv->setCurrentIndex(province.isEmpty() ? -1 : 0);
    }
    cmbProv_Click();

    trappola([] {
        Recordset& rs = DE().rs(QStringLiteral("Province"));
        rs.clearFilter();
        rs.setSort({});
    });
    m_caricamento = false;
}

void Seldoma::selezionaOperatore()
{
    int indice = 0;
    const QString operatore = gOperatore.trimmed();
    if (!gGrupOpe.isEmpty() && operatore.toLongLong() != 0) {
        const QString voce = gGrupOpe.trimmed() + Separatore + operatore + Separatore + gDenominazioneOp;
        indice = cmbOpe->findText(voce, Qt::MatchExactly);
        // The application's name may differ from the registry's: the same group and code will do.
        if (indice < 0)
            indice = cmbOpe->findText(gGrupOpe.trimmed() + Separatore + operatore + Separatore, Qt::MatchStartsWith);
        if (indice < 0)
            indice = 0;
    }
    {
        const QSignalBlocker blocco(cmbOpe);
        cmbOpe->setCurrentIndex(cmbOpe->count() == 0 ? -1 : indice);
    }
    cmbOpe_Click();
}

void Seldoma::cmbOpe_Click()
{
    const QString voce = cmbOpe->currentText();
    if (voce.isEmpty()) {
        m_gruppo.clear();
        m_codice = 0;
        m_nomeOperatore.clear();
    } else {
        m_gruppo = voce.left(1);
        try {
            m_codice = ElementoLista(voce, Separatore, 1).toInt();
            m_nomeOperatore = ElementoLista(voce, Separatore, 2);
        } catch (const Errore&) {
            m_nomeOperatore.clear();
        }
    }
    m_filtroOperatore = Filter::eq(QStringLiteral("GrupOpe"), m_gruppo).andEq(QStringLiteral("Operatore"), m_codice);
    const QString prov = cmbProv->currentText();
    m_codiceProv = prov.isEmpty() ? QString() : ElementoLista(prov, QStringLiteral("-"), 0);
    if (m_caricamento)
        m_nomeProv = RecuperaDesProv(m_codiceProv);
    else
        AggiornaGrigliaDomande(true);
}

void Seldoma::cmbProv_Click()
{
    const QString prov = cmbProv->currentText();
    m_codiceProv = prov.isEmpty() ? QString() : ElementoLista(prov, QStringLiteral("-"), 0);
    AggiornaGrigliaDomande(true);
}

void Seldoma::AggiornaGrigliaDomande(bool nomeProvincia)
{
    struct Riga {
        QVariant numero, domanda, stampata, trasmessa;
    };
    QList<Riga> righe;
    trappola([&] {
        // A pick's province name is read in the grid's step: a file that another workstation holds
        // is told once, in the grid's box.
        if (nomeProvincia)
            m_nomeProv = LeggiDesProv(m_codiceProv);
        righe.clear();
        // Read afresh every time: rows kept from an earlier reading would hide what another
        // workstation created or deleted since.
        Recordset& rs = DE().rs(QStringLiteral("QryDomande"));
        if (rs.isOpen())
            rs.close();
        Filter filtro = m_filtroOperatore;
        filtro.andEq(QStringLiteral("PROV"), m_codiceProv);
        rs.setFilter(filtro);
        rs.openTable(QStringLiteral("QryDomande"));
        while (!rs.eof()) {
            righe.append({rs.value(QStringLiteral("NumDoma")), rs.value(QStringLiteral("Domanda")),
                          rs.value(QStringLiteral("DomandaStampata")), rs.value(QStringLiteral("DomandaTrasmessa"))});
            rs.moveNext();
        }
    });

    // The row the user highlighted stays highlighted where it is still listed; otherwise the
    // current application's row is.
    const int evidenziata = rigaCorrente();
    const qint64 scelta = evidenziata >= 0 ? numeroRiga(evidenziata) : 0;
    grdDomande->setRowCount(0);
    grdDomande->setRowCount(static_cast<int>(righe.size()));
    int corrente = -1;
    int rigaEvidenziata = -1;
    for (int i = 0; i < righe.size(); ++i) {
        const Riga& r = righe.at(i);
        grdDomande->setItem(i, 0, cella(r.numero.toString()));
        grdDomande->setItem(i, 1, cella(r.domanda.toString()));
        grdDomande->setItem(i, 2, cella(TestoSiNo(r.stampata)));
        grdDomande->setItem(i, 3, cella(TestoSiNo(r.trasmessa)));
        if (corrente < 0 && r.numero.toLongLong() == gNumDoma)
            corrente = i;
        if (rigaEvidenziata < 0 && scelta != 0 && r.numero.toLongLong() == scelta)
            rigaEvidenziata = i;
    }
    if (rigaEvidenziata >= 0)
        corrente = rigaEvidenziata;
    if (corrente >= 0) {
        grdDomande->selectRow(corrente);
    } else {
        grdDomande->setCurrentCell(-1, -1);
        grdDomande->clearSelection();
    }
    AdattaColonne(grdDomande);
    // In view, also when the list is refilled on screen (a new application at the end of a long list).
    if (corrente >= 0)
        grdDomande->scrollToItem(grdDomande->item(corrente, 0));
    grdDomande->viewport()->update();
}

qint32 Seldoma::numeroRiga(int riga) const
{
    const QTableWidgetItem* c = grdDomande->item(riga, 0);
    return c ? c->text().toInt() : 0;
}

int Seldoma::rigaCorrente() const
{
    const QModelIndexList scelte = grdDomande->selectionModel()->selectedRows();
    return scelte.isEmpty() ? -1 : scelte.first().row();
}

void Seldoma::chiudiQryDomande()
{
    Recordset& rs = DE().rs(QStringLiteral("QryDomande"));
    if (rs.isOpen())
        rs.close();
}

void Seldoma::esci(int esito)
{
    done(esito);
}

int Seldoma::rigaScelta()
{
    const int riga = rigaCorrente();
    if (grdDomande->rowCount() > 0 && riga >= 0)
        return riga;
    AggiornaGrigliaDomande();
    return -1;
}

void Seldoma::cmdConfer_Click()
{
    const int riga = rigaScelta();
    if (riga < 0) {
        if (grdDomande->rowCount() == 0) {
            MsgBox(QStringLiteral("E' necessario inserire una domanda"), Msg::Critical,
                   QStringLiteral("Selezione Domanda"));
        } else {
            MsgBox(QStringLiteral("E' necessario selezionare una domanda"), Msg::Critical,
                   QStringLiteral("Selezione Domanda"));
            FuocoDopoRifiuto(grdDomande);
        }
        return;
    }
    const qint32 numero = numeroRiga(riga);
    // The application as stored now, its whole context read before anything changes: one deleted
    // at another workstation since the list was read becomes no current application, and a read
    // that fails leaves the number, the context and QUORVA.INI as they were, the chooser open.
    ContestoDomanda letto;
    if (!lettura([&] { letto = LeggiContesto(numero); },
                 QStringLiteral("Non è stato possibile leggere la domanda n. %1 per selezionarla:").arg(numero) + CrLf,
                 CrLf + CrLf
                     + QStringLiteral("Riprova: la domanda viene letta di nuovo. Annulla: si torna alla scelta della "
                                      "domanda, senza cambiare nulla."),
                 QStringLiteral("Selezione Domanda")))
        return;
    if (!letto.presente) {
        MsgBox(QStringLiteral("La domanda n. ") + QString::number(numero)
                   + QStringLiteral(" è stata cancellata da un'altra postazione.") + CrLf
                   + QStringLiteral("Selezionare o inserire un'altra domanda."),
               Msg::Exclamation, QStringLiteral("Accesso concorrente"));
        AggiornaGrigliaDomande();
        return;
    }
    chiudiQryDomande();
    ImpostaContesto(letto);
    esci(QDialog::Accepted);
}

void Seldoma::cmdAnnul_Click()
{
    if (gNumDoma != 0) {
        chiudiQryDomande();
        esci(QDialog::Rejected);
        return;
    }
    const int risposta = MsgBox(QStringLiteral("E' necessario selezionare una domanda. Premere SI' per selezionarla "
                                               "oppure NO per terminare l'applicativo"),
                                Msg::YesNo + Msg::Exclamation, QStringLiteral("Selezione Domanda"));
    if (risposta == Msg::No)
        platform::endProgram();
    // The user is to pick among what is stored now, in the list.
    AggiornaGrigliaDomande();
    FuocoDopoRifiuto(grdDomande);
}

void Seldoma::cmdElimina_Click()
{
    const int riga = rigaScelta();
    if (riga < 0) {
        if (grdDomande->rowCount() == 0)
            MsgBox(QStringLiteral("Nessuna riga da eliminare."), Msg::Information, QStringLiteral("Elimina Domanda"));
        else {
            MsgBox(QStringLiteral("Selezionare una domanda da eliminare."), Msg::Information,
                   QStringLiteral("Elimina Domanda"));
            FuocoDopoRifiuto(grdDomande);
        }
        return;
    }
    const qint32 numero = numeroRiga(riga);
    if (MsgBox(QStringLiteral("Confermi la cancellazione della domanda n. ") + QString::number(numero)
                   + QStringLiteral(" ?"),
               Msg::Information + Msg::OkCancel)
        != Msg::Ok)
        return;
    if (grdDomande->item(riga, 2)->text() == QStringLiteral("Sì")) {
        platform::Busy::clear();
        MsgBox(QStringLiteral("Domanda già stampata in definitivo. Non è possibile cancellarla"), Msg::Critical,
               QStringLiteral("Elimina Domanda"));
        return;
    }
    const bool corrente = numero == gNumDoma;
    if (corrente
        && MsgBox(QStringLiteral("Si sta cercando di cancellare la domanda attualmente selezionata.") + CrLf
                      + QStringLiteral("Se si procede verrà selezionata automaticamente un'altra domanda per lo stesso "
                                       "operatore.")
                      + CrLf + QStringLiteral("Continuare?"),
                  Msg::Exclamation + Msg::OkCancel, QStringLiteral("Elimina Proposta"))
               != Msg::Ok)
        return;

    platform::Busy::set();
    panel_Attesa->show();
    cedi();

    const QString titolo = QStringLiteral("cmdElimina_Click");
    trappola(
        [&] {
            // The application's own rows go with it, in the same transaction.
            if (!EliminaDomanda(numero))
                throw Errore(Errore::NessunRecordCorrente, QStringLiteral("Il record non esiste più."));
        },
        titolo,
        [] {
            platform::Busy::clear();
            MsgBox(QStringLiteral("Il record che si è deciso di eliminare è già stato cancellato da un'altra postazione. "),
                   Msg::Exclamation, QStringLiteral("Accesso concorrente"));
        });
    AggiornaGrigliaDomande();

    if (corrente) {
        // As the question said, another application of the same operator (the first the list
        // shows) becomes current; none when the operator has no other.
        if (rigaCorrente() < 0 && grdDomande->rowCount() > 0)
            grdDomande->selectRow(0);
        const int nuova = rigaCorrente();
        const qint32 altra = nuova < 0 ? 0 : numeroRiga(nuova);
        // Neither the number nor the rest of the context may go on describing the deleted
        // application: the other one's context is read whole first. When it cannot be read (the
        // user gives the read up) or is no longer stored, no application is current.
        ContestoDomanda letto;
        const bool letta = lettura(
            [&] { letto = LeggiContesto(altra); },
            QStringLiteral("La domanda n. %1 è stata eliminata, ma non è stato possibile leggere la domanda n. %2 "
                           "per selezionarla al suo posto:")
                    .arg(numero)
                    .arg(altra)
                + CrLf,
            CrLf + CrLf
                + QStringLiteral("Riprova: la domanda n. %1 viene letta di nuovo. Annulla: nessuna domanda resta "
                                 "selezionata; sceglierne una nell'elenco.")
                      .arg(altra),
            QStringLiteral("Elimina Domanda"));
        ImpostaContesto(letta && letto.presente ? letto : ContestoDomanda{});
    }
    panel_Attesa->hide();
    platform::Busy::clear();
    cedi();
}

void Seldoma::cmdInserisci_Click()
{
    platform::Busy::set();
    panel_Attesa->show();
    cedi();

    const Contesto prima = Contesto::attuale();
    gFiltroOperatore = m_filtroOperatore;
    gGrupOpe = m_gruppo;
    gOperatore = QString::number(m_codice);
    gDenominazioneOp = m_nomeOperatore;
    gProv = m_codiceProv;
    gDesProv = m_nomeProv;

    gNuovoNumeroOttenuto = false;
    bool erroreLocale = false;
    {
        FrmnReg nuovo(this);
        platform::Modal::exec(nuovo);
        erroreLocale = nuovo.erroreLocale();
    }
    repaint();
    cedi();

    platform::Database& db = DE().CorsiDB;
    auto fallito = [&] {
        platform::Busy::clear();
        panel_Attesa->hide();
        prima.ripristina();
    };
    if (!gNuovoNumeroOttenuto) {
        fallito();
        // The number window told the user that the database held or refused the number: the
        // server is not at fault, and one failure gets one box.
        if (erroreLocale)
            return;
        MsgBox(QStringLiteral("Ritiro del numero di registrazione nuova domanda dal server ") + gServerBase
                   + QStringLiteral(" non riuscito.") + CrLf + QStringLiteral("E' pertanto impossibile inserire la domanda."),
               Msg::Critical);
        return;
    }

    const qint32 nuova = gNumDoma;
    platform::Busy::set();   // the new-number window gives the normal pointer back as it closes
    // FrmnReg left the key row in an open transaction: the operator block, the sites and the
    // row's store join it, and everything is committed together or nothing stays.
    Recordset& domande = DE().rs(QStringLiteral("Domande"));
    auto annulla = [&] {
        try {
            if (domande.isOpen()) {
                if (domande.editing())
                    domande.cancelUpdate();
                domande.clearFilter();
                domande.close();
            }
            if (db.inTransaction())
                db.rollback();
        } catch (const Errore&) {
        }
        Recordset& sedi = DE().rs(QStringLiteral("CorsiSediInteressate"));
        if (sedi.isOpen())
            sedi.close();
    };
    try {
        if (domande.isOpen())
            domande.close();
        domande.setFilter(Filter::eq(QStringLiteral("NumDoma"), gNumDoma));
        domande.openTable(QStringLiteral("Domande"));
        CopiaBloccoOperatore(domande, m_gruppo, m_codice);
        CompilaU_SediInteressate();
        if (!AggiornaSediInteressateSediOcc())
            throw Errore(Errore::Fallimento, QStringLiteral("Le sedi occasionali della domanda non sono state aggiornate."));
        domande.update();
        domande.clearFilter();
        domande.close();
        db.commit();
    } catch (const Errore& e) {
        annulla();
        fallito();
        // The number stays kept for the operator when it was (FrmnReg): the user is told.
        const QString riservato = FrmnReg::NumeroRiservato(m_gruppo, m_codice) == nuova
            ? CrLf + CrLf + FrmnReg::TestoRiservato(m_gruppo, m_codice, nuova)
            : QString();
        MsgBox(e.testoBox() + CrLf + CrLf
                   + QStringLiteral("Impossibile inserire la domanda: nessun dato della nuova domanda è stato salvato.")
                   + riservato,
               Msg::Critical);
        return;
    } catch (...) {
        annulla();
        throw;
    }
    // Stored: an application holds the number now.
    FrmnReg::DimenticaNumero(m_gruppo, m_codice, nuova);

    // The new application becomes current once its context is read whole; until then, and when
    // the user gives the read up, the context stays the one before.
    ContestoDomanda letto;
    const bool letta = lettura(
        [&] { letto = LeggiContesto(nuova); },
        QStringLiteral("La domanda n. %1 è stata inserita, ma non è stato possibile leggerla per selezionarla:")
                .arg(nuova)
            + CrLf,
        CrLf + CrLf
            + QStringLiteral("Riprova: la domanda viene letta di nuovo. Annulla: la domanda corrente non cambia; la "
                             "nuova domanda si può scegliere nell'elenco."),
        QStringLiteral("Selezione Domanda"));
    const bool selezionata = letta && letto.presente;
    if (selezionata)
        ImpostaContesto(letto);
    else
        prima.ripristina();
    // The current application is the row highlighted, whatever row was before.
    grdDomande->setCurrentCell(-1, -1);
    grdDomande->clearSelection();
    AggiornaGrigliaDomande();

    platform::Busy::clear();
    panel_Attesa->hide();
    cedi();
    if (selezionata)
        MsgBox(QStringLiteral("Domanda inserita correttamente e ") + CrLf + QStringLiteral("selezionata automaticamente."),
               Msg::Information);
    else if (letta)
        MsgBox(QStringLiteral("La domanda n. %1 è stata cancellata da un'altra postazione.").arg(nuova),
               Msg::Exclamation, QStringLiteral("Accesso concorrente"));
}

void Seldoma::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    platform::Busy::clear();
}

