/*
 * Runs the final steps on the application whose number is in gNumDoma: print, save a copy, open
 * the upload window. The printed mark decides what is open to the user: TrasDoma reads it from the
 * database, abilitaInvio turns it into button states, and cmdStampa_Click stores it after the
 * first final print and then opens the other two steps. Saving goes through an optional version
 * check, the sender's address, CreaFile and a copy into CartellaCopie(). While the version check
 * waits for the server, m_inAttesa makes the other steps ignore clicks, and leaving is put off
 * through m_esci until the check has returned.
 */
#include "transmission/Trasmis.h"

#include "core/ClientServizio.h"
#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/DomandaSelezionata.h"
#include "core/Globali.h"
#include "core/Immagini.h"
#include "core/Impostazioni.h"
#include "core/frmMailAggInst.h"
#include "core/Servizi.h"
#include "platform/Busy.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/ReplacementFile.h"
#include "transmission/ControlloVersione.h"
#include "transmission/frmInet.h"
#include "transmission/mdCreaFileTrasm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Puts a copy of sorgente in place of destinazione in one step, readable by the user alone: the
// earlier copy stays whole until the new one is complete.
void copiaSostituendo(const QString& sorgente, const QString& destinazione)
{
    QFile in(sorgente);
    // A file that exists but cannot be opened is reported as access denied, a missing one as not
    // found, so that the box tells the user which of the two it is.
    if (!in.open(QIODevice::ReadOnly))
        throw Errore(in.exists() ? Errore::PermessoNegato : Errore::FileNonTrovato,
                     QStringLiteral("Impossibile leggere ") + sorgente);
    // The whole content is read into memory before anything is written, so a source that cannot be
    // opened leaves the destination as it was.
    const platform::WriteResult scritto = platform::writeFileWhole(destinazione, in.readAll());
    if (!scritto)
        throw Errore(Errore::PermessoNegato, scritto.error);
}

} // namespace

QString Trasmis::CartellaCopie()
{
    // The folder name is appended directly, so gPercorsoApp has to end with a separator. The same
    // holds where the name of the transmission file is appended to it.
    return gPercorsoApp + QStringLiteral("TrasmissioniQUORVA");
}

Trasmis::Trasmis(QWidget* parent)
    : platform::ExitOnlyDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                           | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Trasmis"));
    setWindowTitle(QStringLiteral("Stampa Definitivo / Invio Domanda"));
    setHelp([this] { cmdAiuto_Click(); });
    Immagini::sfondo(*this);

    frmOperPres = new DomandaSelezionata(this);

    auto* riquadro = new QGroupBox(this);
    riquadro->setObjectName(QStringLiteral("fraPulsanti"));
    auto etichetta = [riquadro](const char* nome, const QString& testo) {
        auto* l = new QLabel(testo, riquadro);
        l->setObjectName(QString::fromLatin1(nome));
        l->setWordWrap(true);
        return l;
    };
    // Saving and sending start with their disabled pictures and lblEsci starts empty;
    // ImpostaPulsanti sets the real state at the end of the constructor.
    cmdSalva = Immagini::pulsante(riquadro, QStringLiteral("cmdSalva"), QString(), QStringLiteral("imgSalvaD"));
    cmdStampa = Immagini::pulsante(riquadro, QStringLiteral("cmdStampa"), QString(), QStringLiteral("imgStampa"));
    cmdSend = Immagini::pulsante(riquadro, QStringLiteral("cmdSend"), QString(), QStringLiteral("imgSendD"));
    cmdEsci = Immagini::pulsante(riquadro, QStringLiteral("cmdEsci"), QString(), QStringLiteral("imgExit"));
    lblSalva = etichetta("lblSalva", QStringLiteral("Salvataggio di una Copia della trasmissione della domanda. "));
    lblStampa = etichetta("lblStampa", QStringLiteral("Stampa del modulo di domanda originale e in copia  da "
                                                      "consegnare agli uffici regionali"));
    lblSend = etichetta("lblSend", QStringLiteral("Invio della domanda alla Regione tramite INTERNET"));
    lblEsci = etichetta("lblEsci", QString());
    auto* griglia = new QGridLayout(riquadro);
    griglia->setHorizontalSpacing(12);
    // The order of the pairs is the order of the rows, each button in column 0 with its text in
    // column 1. A new step needs only a pair here, besides its own widgets and handler.
    const std::pair<QPushButton*, QLabel*> righe[] = {
        {cmdSalva, lblSalva}, {cmdStampa, lblStampa}, {cmdSend, lblSend}, {cmdEsci, lblEsci}};
    int riga = 0;
    for (const auto& [pulsante, testo] : righe) {
        griglia->addWidget(pulsante, riga, 0);
        griglia->addWidget(testo, riga, 1);
        ++riga;
    }
    griglia->setColumnStretch(1, 1);

    cmdAiuto = Immagini::pulsante(this, QStringLiteral("cmdAiuto"), QStringLiteral("Aiuto"), QStringLiteral("imgHelp"));

    Inet = new ClientServizio(this);
    Inet->setObjectName(QStringLiteral("Inet"));
    ControlloVersione::PreparaClient(*Inet, ControlloVersione::Modo::Trasmis);

    auto* fondo = new QHBoxLayout;
    fondo->addWidget(cmdAiuto);
    fondo->addStretch(1);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 12, 16, 12);
    v->addWidget(frmOperPres);
    v->addWidget(riquadro);
    v->addLayout(fondo);
    setFixedSize(sizeHint().expandedTo(QSize(560, 0)));

    connect(cmdSalva, &QPushButton::clicked, this, &Trasmis::cmdSalva_Click);
    connect(cmdStampa, &QPushButton::clicked, this, &Trasmis::cmdStampa_Click);
    connect(cmdSend, &QPushButton::clicked, this, &Trasmis::cmdSend_Click);
    connect(cmdEsci, &QPushButton::clicked, this, &Trasmis::cmdEsci_Click);
    // Every way of closing has to pass through cmdEsci_Click, because only that handler knows how
    // to leave while a version check is still waiting.
    setExitButton(cmdEsci);
    connect(cmdAiuto, &QPushButton::clicked, this, &Trasmis::cmdAiuto_Click);

    // Needs all the buttons and lblEsci to exist. It queries the database, so it runs while the
    // busy state set by Invia::cmdConf_Click still holds, and that state is ended only afterwards.
    ImpostaPulsanti();
    platform::Busy::clear();
}

bool Trasmis::TrasDoma()
{
    try {
        const QVariant stampata = DE().CorsiDB.scalar(
            QStringLiteral("SELECT DomandaStampata FROM Domande WHERE NumDoma = ?"), {gNumDoma});
        // An invalid value means no row, and a null mark counts as not printed. Any number but
        // zero counts as printed, so 1 and -1, the two usual ways to store true, both give true.
        return stampata.isValid() && !stampata.isNull() && stampata.toLongLong() != 0;
    } catch (const Errore& e) {
        // Read as not printed: saving and sending stay closed rather than open on a guess.
        MsgBox(e.testoBox(), Msg::Critical, QStringLiteral("Errore"));
        return false;
    }
}

bool Trasmis::SegnaDomandaStampata()
{
    const QString titolo = QStringLiteral("Stampa Definitivo");
    try {
        const QSqlQuery q = DE().CorsiDB.exec(QStringLiteral("UPDATE Domande SET DomandaStampata = 1 WHERE NumDoma = ?"),
                                              {gNumDoma});
        // One row is the expected result, since NumDoma names one application. With 0 rows the
        // application is no longer in the table, which is not a database error and so needs its
        // own message.
        if (q.numRowsAffected() == 1)
            return true;
        MsgBox(QStringLiteral("ANOMALIA: domanda ") + QString::number(gNumDoma)
                   + QStringLiteral(" non trovata nella base dati: la stampa definitiva non è stata registrata."),
               Msg::Critical, titolo);
    } catch (const Errore& e) {
        MsgBox(e.testoBox() + CrLf + CrLf + QStringLiteral("La stampa definitiva non è stata registrata."),
               Msg::Critical, titolo);
    }
    return false;
}

void Trasmis::ImpostaPulsanti()
{
    cmdStampa->setEnabled(true);
    cmdEsci->setEnabled(true);
    cmdAiuto->setEnabled(true);
    cmdStampa->setIcon(Immagini::icona(QStringLiteral("imgStampa")));
    cmdEsci->setIcon(Immagini::icona(QStringLiteral("imgExit")));
    cmdAiuto->setIcon(Immagini::icona(QStringLiteral("imgHelp")));
    abilitaInvio(TrasDoma());
}

// Keeps sending, saving, their pictures and the exit text in step, so they must change together
// through this method. With stampata false both steps are closed and the exit reads "Annulla Invio
// Proposta"; with true they open and it reads "Esci".
void Trasmis::abilitaInvio(bool stampata)
{
    cmdSend->setEnabled(stampata);
    cmdSalva->setEnabled(stampata);
    cmdSend->setIcon(Immagini::icona(stampata ? QStringLiteral("imgSend") : QStringLiteral("imgSendD")));
    cmdSalva->setIcon(Immagini::icona(stampata ? QStringLiteral("imgSalva") : QStringLiteral("imgSalvaD")));
    lblEsci->setText(stampata ? QStringLiteral("Esci") : QStringLiteral("Annulla Invio Proposta"));
}

bool Trasmis::ControllaVersione()
{
    // Set for the whole wait, during which the window still receives clicks: print, save and send
    // return at once, and cmdEsci_Click cancels instead of closing. The local struct clears the
    // flag in its destructor, so it is also cleared when the check throws; otherwise the window
    // would stay locked.
    m_inAttesa = true;
    struct Fine {
        bool& flag;
        ~Fine() { flag = false; }
    } fine{m_inAttesa};
    return ControlloVersione::ControllaVersione(*Inet, ControlloVersione::Modo::Trasmis, this);
}

void Trasmis::cmdStampa_Click()
{
    if (m_inAttesa)
        return;
    gModoStampa = QStringLiteral("Stampa Definitivo");
    // Presets the kind of print that SelBozza starts from, and which it may change through the
    // global. The earlier state is kept apart because the test below compares before and after:
    // printed before gives true and true, nothing to store; a draft gives false and false, nothing
    // to store; a first final print gives true and false, and the mark is stored.
    gStampaDefinitiva = gDomandaStampata;
    const bool giaStampata = gDomandaStampata;
    Servizi::istanza().SelBozza(this);
    // A reprint changes nothing; a print cancelled in the dialog leaves the preset value.
    if (!gStampaDefinitiva || giaStampata)
        return;
    // The global and the buttons follow the database: if the mark could not be stored, the
    // application goes on counting as not printed and the user, already told, can print again.
    if (SegnaDomandaStampata()) {
        gDomandaStampata = true;
        abilitaInvio(true);
    }
}

void Trasmis::cmdSalva_Click()
{
    if (m_inAttesa)
        return;
    try {
        salva();
    } catch (const Errore& e) {
        // salva() sets the busy state before it creates the file, and an exception skips the lines
        // that clear it, so it is cleared here before the box opens.
        platform::Busy::clear();
        MsgBox(e.testoBox(), Msg::Exclamation, QStringLiteral("Errore"));
        done(QDialog::Rejected);
        return;
    }
    // The user left during the version check: salva() has returned early and the flag is cleared,
    // so the window can close now.
    if (m_esci)
        done(QDialog::Rejected);
}

// Each refusal or failed step leaves with a plain return and the window stays open; only an
// Errore, caught by cmdSalva_Click, closes it. The version check is advice here: a version that is
// not enabled can still save a copy if the user confirms, unlike in frmInet, where the check must
// pass.
void Trasmis::salva()
{
    const QString titoloVersione = QStringLiteral("Controllo Versione");
    const int controllo = MsgBox(
        QStringLiteral("E' possibile controllare se questa versione dell'applicativo è aggiornata e quindi abilitata "
                       "alla trasmissione.")
            + CrLf + QStringLiteral("Qualunque sia l'esito del controllo, sarà comunque possibile effettuare la copia dei dati.")
            + CrLf + QStringLiteral("E' necessario che sia attiva la connessione ad Internet. Procedere?"),
        Msg::YesNo + Msg::Information, titoloVersione);
    if (controllo == Msg::Yes) {
        const bool abilitata = ControllaVersione();
        // Tested before the result is used: after a cancelled check the result says nothing about
        // the version, and no further question should appear.
        if (m_esci)
            return;
        if (abilitata) {
            MsgBox(QStringLiteral("La presente versione dell'applicativo è abilitata alla trasmissione."), Msg::Information,
                   titoloVersione);
        } else if (MsgBox(QStringLiteral("La presente versione dell'applicativo non è abilitata alla trasmissione. "
                                         "Scaricare ed installare il più presto possibile la versione più recente. "
                                         "Continuare l'operazione di copia su dischetto?"),
                          Msg::YesNo + Msg::Critical, titoloVersione)
                   != Msg::Yes) {
            return;
        }
    }

    // Cleared first because the global may still be true from an earlier check; closing the prompt
    // without a valid address must then stop the save.
    gEmailValida = false;
    {
        frmMailAggInst prompt(this);
        platform::Modal::exec(prompt);
    }
    if (!gEmailValida) {
        MsgBox(QStringLiteral("E' necessario specificare un indirizzo di posta") + CrLf
                   + QStringLiteral("elettronica per poter procedere al salvataggio dei dati."),
               Msg::Exclamation, QStringLiteral("Salvataggio dati"));
        return;
    }

    platform::Busy::set();
    // Has to be set before CreaFile, since the sender's address goes into the transmission file.
    gEmailMittente = Impostazioni::EMail.leggi(QString());
    if (!CreaFile(gNumDoma)) {
        platform::Busy::clear();
        MsgBox(QStringLiteral("Creazione file di trasmissione fallita."), Msg::Critical,
               QStringLiteral("Crea File di Trasmissione"));
        return;
    }

    const QString cartella = CartellaCopie();
    // mkpath also creates missing parent folders. The folder is normally missing only at the first
    // save, so no setup step has to create it.
    if (!QFileInfo(cartella).isDir() && !QDir().mkpath(cartella))
        throw Errore(76, QStringLiteral("Impossibile trovare il percorso: ") + cartella);
    const QString copia = QDir(cartella).filePath(gNomeFileTrasm);
    // Asked only when a copy of the same name is there. Any answer but yes keeps that copy; the
    // new file then remains in the program folder alone.
    if (QFileInfo::exists(copia)
        && MsgBox(QStringLiteral("Nella cartella ") + CrLf + cartella + CrLf + QStringLiteral("E' già presente un file ")
                      + CrLf + gNomeFileTrasm + CrLf + QStringLiteral("Sovrascriverlo?"),
                  Msg::YesNo, QStringLiteral("File di trasmissione già esistente"))
               != Msg::Yes) {
        platform::Busy::clear();
        return;
    }
    copiaSostituendo(gPercorsoApp + gNomeFileTrasm, copia);
    platform::Busy::clear();
    MsgBox(CrLf + QStringLiteral("Il file ") + gNomeFileTrasm + CrLf + QStringLiteral("è stato salvato nella cartella")
               + CrLf + cartella,
           Msg::Information, QStringLiteral("Copia dei dati effettuata."));
}

void Trasmis::cmdSend_Click()
{
    if (m_inAttesa)
        return;
    if (MsgBox(QStringLiteral("Attivazione collegamento con Internet") + CrLf
                   + QStringLiteral("Procedere solo dopo aver aperto la connessione ") + CrLf
                   + QStringLiteral("con il vostro Provider"),
               Msg::OkCancel + Msg::Information, QStringLiteral("Trasmissione dati"))
        != Msg::Ok)
        return;
    // The result of the upload window is not read: sent or not, this window stays open until the
    // user leaves it with cmdEsci.
    frmInet finestra(this);
    platform::Modal::exec(finestra);
}

void Trasmis::cmdEsci_Click()
{
    if (m_inAttesa) {
        // The waiting check ends first; the window closes once it has unwound.
        m_esci = true;
        Inet->Cancel();
        return;
    }
    done(QDialog::Rejected);
}

void Trasmis::cmdAiuto_Click()
{
    MostraAiuto(ContestoAiuto);
}
