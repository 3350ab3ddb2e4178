#include "maintenance/frmFlagAgg.h"

#include "core/ChiamataServizio.h"
#include "core/ClientServizio.h"
#include "core/Connessione.h"
#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/FileTesto.h"
#include "core/Globali.h"
#include "core/Passi.h"
#include "core/RigheCancelletti.h"
#include "maintenance/AggiornaDB.h"
#include "maintenance/FrmScaricoAziende.h"
#include "maintenance/frmInstOper.h"
#include "platform/Busy.h"
#include "platform/Cp1252.h"
#include "platform/EndProgram.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/ProgramFolder.h"
#include "platform/ReplacementFile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace {

const QString kInCorso = QStringLiteral("Aggiornamento base dati in corso.\r\nAttendere...");

QPointer<FrmScaricoAziende> g_aziende;

// The files a companies reply may carry: the companies and their components, which the
// reference-table job loads, and the registry files, which the update run applies.
const QStringList kFileAziende{QStringLiteral("Operatori.txt"), QStringLiteral("Componenti.txt"),
                               QStringLiteral("oper.tx1"),      QStringLiteral("compo.tx1"),
                               QStringLiteral("sediocc.tx1"),   QStringLiteral("sediutil.tx1")};

void mostraAttesa(FinestraAggiornamento& finestra)
{
    finestra.mostraAttesaAggiornamento(kInCorso);
    QApplication::processEvents();
}

void fine(FinestraAggiornamento& finestra)
{
    finestra.nascondiAttesaAggiornamento();
    platform::Busy::clear();
}

// The connection in the configured mode again once the update is over, so that other
// workstations may use the database: it changes its mode in place, with nothing to wait for, also
// where another program still holds the file that the update gave up waiting for.
void riapri(FinestraAggiornamento& finestra)
{
    conTrappola([&finestra] { RiapriDB(&finestra.finestraAggiornamento()); });
}

// The operator road: the list of every registered operator, the download, the update run, and
// the connection opened again in the configured mode whatever happened.
void aggiornamentoOperatori(FinestraAggiornamento& finestra)
{
    // Another program's write is waited for in words, and Annulla gives the update up, nothing
    // changed and the connection as it was; another workstation connected ends the program, as
    // the box of the refusal says.
    QString motivo;
    switch (ApriDBEsclusivoInAttesa(&finestra.finestraAggiornamento(), &motivo)) {
    case EsitoEsclusivo::Aperta:
        break;
    case EsitoEsclusivo::Rifiutata:
        platform::endProgram();
    case EsitoEsclusivo::InUso:
        fine(finestra);
        AvvisaAggiornamentoNonEseguito(motivo, false);
        return;
    }
    mostraAttesa(finestra);
    {
        frmInstOper inst(&finestra.finestraAggiornamento());
        inst.LstElenco->clear();
        platform::Recordset& rs = DE().rs(QStringLiteral("CorsiOper"));
        if (!rs.isOpen())
            rs.openTable(QStringLiteral("CorsiOper"));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QString riga = frmInstOper::RigaElencoOperatori(rs.value(QStringLiteral("GrupOpe")).toString(),
                                                                  rs.value(QStringLiteral("Operatore")).toString());
            if (!inst.TrovaDoppi(riga))
                inst.LstElenco->addItem(riga);
        }
        rs.close();
        inst.Label1->setText(QStringLiteral("Impostare la lista in modo che contenga gli Operatori da aggiornare/inserire"));
        platform::Modal::exec(inst);
    }
    platform::Busy::set();
    QApplication::processEvents();
    QWidget& principale = finestra.finestraAggiornamento();
    const bool aggiornata = gTipoAggiornamento != QLatin1String("annulla")
        && AggiornaDB(principale.windowTitle(), &finestra.progressoAggiornamento(), &principale);
    // The update is over: its box stands over no panel that says it is under way.
    fine(finestra);
    if (aggiornata)
        MsgBox(QStringLiteral("Aggiornamento Base Dati effettuato."), Msg::Information, QStringLiteral("Aggiorna Base Dati"));
    DE().chiudiTutti();
    riapri(finestra);
}

// The company road. True when the command goes on at the head of its loop.
bool scaricoAziende(FinestraAggiornamento& finestra)
{
    ClientServizio& client = finestra.clientAggiornamento();
    client.mRisposta.clear();
    ChiamataServizio(client, QStringLiteral("AZIENDE"), CampiScarico());
    if (client.mRispostaCompleta != true || client.mRisposta.contains(QLatin1String("Errore"))) {
        MsgBox(QStringLiteral("Lo scarico non è andata a buon fine."), Msg::Exclamation,
               QStringLiteral("Aggiornamento base dati"));
        fine(finestra);
        return false;
    }
    // What went wrong with the reply names what the server sent: quoted by its head.
    const auto erroreTrasmissione = [&finestra](const QStringList& problemi) {
        platform::MsgBoxQuoting(QStringLiteral("Si sono verificati degli errori in fase di trasmissione.\r\nSi consiglia "
                                               "di riprovare in un secondo momento.")
                                    + (problemi.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")),
                                problemi.join(QStringLiteral("\r\n")), QString(), Msg::Critical,
                                QStringLiteral("Errore di trasmissione"));
        fine(finestra);
        return false;
    };
    if (ContaOccorrenze(client.mRisposta, QStringLiteral("EOF"), false) == 0)
        return erroreTrasmissione({});

    // The reply is saved exactly as it came: only what the server sent may end a file.
    const QString nomeTemp = QStringLiteral("$tmpFiles.tx1");
    const QString temp = platform::ProgramFolder::path() + QLatin1Char('/') + nomeTemp;
    if (const platform::WriteResult scritto = platform::writeFileWhole(temp, platform::Cp1252::encode(client.mRisposta));
        !scritto)
        throw Errore(Errore::AccessoPercorso, scritto.error);
    RispostaSeparata file = SeparaFileRisposta(nomeTemp, kFileAziende);
    QFile::remove(temp);
    // A reply that names files outside the expected list, or leaves one unfinished, is refused
    // whole: the program folder keeps what it had (a companies file waiting to be loaded too).
    if (!file.riuscito())
        return erroreTrasmissione(file.problemi);

    FrmScaricoAziende& aziende = FinestraAziende(&finestra.finestraAggiornamento());
    const QString operatori = file.percorso(QStringLiteral("Operatori.txt"));
    const int restituite = ControllaScarico(aziende, operatori);
    if (operatori.isEmpty() || FileVuoto(operatori)) {
        file.annulla();
        fine(finestra);
        MsgBox(QStringLiteral("Non è stata scaricata nessuna azienda valida.\r\n\r\nControllare l'elenco delle aziende "
                              "da scaricare e rieffettuare lo scarico."),
               Msg::Information, QStringLiteral("Scarico Aziende"));
        platform::Modal::exec(aziende);
        if (gTipoAggiornamento == QLatin1String("annulla"))
            ChiudiFinestraAziende();
        return true;
    }
    if (!file.colloca()) {
        fine(finestra);
        platform::MsgBoxQuoting(QStringLiteral("Scarico aziende non riuscito: i file scaricati non possono essere scritti "
                                               "nella cartella del programma.\r\n\r\n"),
                                file.problemi.join(QStringLiteral("\r\n")), QString(), Msg::Critical,
                                QStringLiteral("Scarico Aziende"));
        return false;
    }
    const QStringList scaricati = file.creati;
    file.conferma();
    // The update that follows applies the registry files of this download alone.
    AccantonaRegistroNonScaricato(scaricati);
    ScriviFlagScaricoAziende();
    const bool registro = std::any_of(scaricati.begin(), scaricati.end(), [](const QString& n) {
        return n.endsWith(QLatin1String(".tx1"), Qt::CaseInsensitive);
    });
    QWidget& principale = finestra.finestraAggiornamento();
    const bool registroAggiornato =
        AggiornaDB(principale.windowTitle(), &finestra.progressoAggiornamento(), &principale);
    // An update refused before its load left the flag and the files: the next start would load them
    // unasked.
    const QStringList accantonati = AccantonaScaricoAziendeNonCaricato();
    ChiudiFinestraAziende();
    fine(finestra);
    // The run left the database exclusive: other workstations may use it again.
    DE().chiudiTutti();
    riapri(finestra);

    // The outcome: a reference file that was loaded has gone to the archive; one still in the
    // program folder was not loaded (its load said why).
    QStringList nonCaricati;
    for (const QString& nome : scaricati) {
        if (nome.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive) && QFileInfo::exists(platform::ProgramFolder::file(nome)))
            nonCaricati << nome;
    }
    if (nonCaricati.isEmpty() && accantonati.isEmpty() && (!registro || registroAggiornato)) {
        MsgBox(QStringLiteral("Scarico aziende completato: %1 aziende scaricate e caricate nella base dati.").arg(restituite),
               Msg::Information, QStringLiteral("Scarico Aziende"));
    } else {
        QString testo = QStringLiteral("Scarico aziende non completato.");
        if (!nonCaricati.isEmpty())
            testo += QStringLiteral("\r\nI file scaricati %1 non sono stati caricati nella base dati e restano nella "
                                    "cartella del programma.").arg(nonCaricati.join(QStringLiteral(", ")));
        if (!accantonati.isEmpty())
            testo += QStringLiteral("\r\nI file scaricati %1 non sono stati caricati nella base dati: sono stati spostati "
                                    "nella cartella BAD del programma, dove nulla li carica. Per caricarli occorre "
                                    "scaricarli di nuovo.").arg(accantonati.join(QStringLiteral(", ")));
        if (registro && !registroAggiornato)
            testo += QStringLiteral("\r\nI dati anagrafici degli operatori scaricati non sono stati aggiornati.");
        MsgBox(testo, Msg::Critical, QStringLiteral("Scarico Aziende"));
    }
    return false;
}

} // namespace

FrmScaricoAziende& FinestraAziende(QWidget* genitore)
{
    if (!g_aziende)
        g_aziende = new FrmScaricoAziende(genitore);
    return *g_aziende;
}

void ChiudiFinestraAziende()
{
    delete g_aziende.data();
}

frmFlagAgg::frmFlagAgg(FinestraAggiornamento& finestra, QWidget* parent)
    : platform::ExitOnlyDialog(parent), m_finestra(finestra)
{
    setHelp([this] { MostraAiuto(static_cast<qint16>(ContestoAiuto)); });
    setObjectName(QStringLiteral("frmFlagAgg"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    Label1 = new QLabel(QStringLiteral("Scegliere il tipo di aggiornamento da effettuare. E' possibile scegliere se "
                                       "aggiornare i dati relativi all'operatore, componenti, sedi occasionali e sedi "
                                       "utilizzate, oppure l'elenco delle aziende interessate."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFrameShape(QFrame::Box);
    Label1->setWordWrap(true);
    optAggiorna = new QRadioButton(QStringLiteral("Aggiorna base dati"), this);
    optAggiorna->setObjectName(QStringLiteral("optAggiorna"));
    optAggiorna->setChecked(true);
    optAziende = new QRadioButton(QStringLiteral("Componenti ATS"), this);
    optAziende->setObjectName(QStringLiteral("optAziende"));
    Label2 = new QLabel(QStringLiteral("Nota: l'operazione di aggiornamento base dati comporta la cancellazione dei dati "
                                       "della Sede Legale inseriti dall'Operatore (tel., fax, e-mail, persona di rif.). Il "
                                       "componente Sede Legale potrebbe infatti cambiare. Sarà pertanto necessario "
                                       "reinserirli."),
                        this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    auto* l = new QVBoxLayout(this);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, optAggiorna, optAziende, Label2, cmdOK, cmdAnnulla})
        l->addWidget(w);
    connect(cmdOK, &QPushButton::clicked, this, &frmFlagAgg::cmdOK_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmFlagAgg::cmdAnnulla_Click);
    setExitButton(cmdAnnulla);
}

void frmFlagAgg::cmdOK_Click()
{
    try {
        if (optAggiorna->isChecked()) {
            gTipoAggiornamento = QStringLiteral("aggiornamento");
        } else {
            platform::Modal::exec(FinestraAziende(&m_finestra.finestraAggiornamento()));
            if (gTipoAggiornamento == QLatin1String("annulla"))
                ChiudiFinestraAziende();
        }
        accept();
    } catch (const Errore& e) {
        MsgBox(e.testoBox(), Msg::Critical,
               QStringLiteral("Errore imprevisto"));
        platform::Busy::clear();
    }
}

void frmFlagAgg::cmdAnnulla_Click()
{
    gTipoAggiornamento = QStringLiteral("annulla");
    m_finestra.nascondiAttesaAggiornamento();
    QDialog::reject();
}

void cmdAggInst(FinestraAggiornamento& finestra)
{
    try {
        // The panel says that the update is under way: once the update is over, whatever way it
        // ends (a failure that reaches the box below included), it no longer stands, nor comes
        // back when a box goes.
        const auto finito = qScopeGuard([&finestra] { finestra.nascondiAttesaAggiornamento(); });
        if (gNumDoma == 0) {
            MsgBox(QStringLiteral("Selezionare prima la DOMANDA da compilare (Selezione Domanda)"), Msg::Exclamation,
                   QStringLiteral("Funzione non disponibile"));
            return;
        }
        if (MsgBox(QStringLiteral("Attivazione collegamento con Internet.\r\nProcedere solo dopo aver aperto la "
                                  "connessione \r\ncon il vostro Provider"),
                   Msg::OkCancel | Msg::Information, QStringLiteral("Trasmissione dati")) != Msg::Ok)
            return;
        if (MsgBox(QStringLiteral("ATTENZIONE: prima di procedere assicurarsi che nessuna installazione CLIENT sia "
                                  "connessa alla base dati.\r\n\r\nContinuare ?"),
                   Msg::YesNo | Msg::Information, QStringLiteral("Aggiornamento Base Dati")) != Msg::Yes)
            return;
        {
            frmFlagAgg scelta(finestra, &finestra.finestraAggiornamento());
            platform::Modal::exec(scelta);
        }
        while (gTipoAggiornamento != QLatin1String("annulla")) {
            mostraAttesa(finestra);
            if (gTipoAggiornamento != QLatin1String("aziende")) {
                aggiornamentoOperatori(finestra);
                return;
            }
            if (!scaricoAziende(finestra))
                return;
        }
    } catch (const Errore& e) {
        MsgBox(e.testoBox(), Msg::Critical,
               QStringLiteral("Errore imprevisto"));
        platform::Busy::clear();
    }
}
