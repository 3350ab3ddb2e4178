/*
 * Creates the transmission file of the current application, uploads it over https and, once the
 * server has confirmed it, marks the application as sent; a second path exports the courses to
 * VENDIL. Cmd_Send_Click checks and stores the sender's address, then invia() prepares and makes
 * the request and esitoInvio() decides from the state left in Inet. Both paths pass the version
 * check first. m_inAttesa is held for the whole of either path, so a second click does nothing,
 * and Cmd_Esci_Click then only notes the wish to leave in m_esci, which the running handler
 * carries out at its end.
 */
#include "transmission/frmInet.h"

#include "core/ChiamataServizio.h"
#include "core/ClientServizio.h"
#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/FileTesto.h"
#include "core/FiltriInput.h"
#include "core/FrmProxy.h"
#include "core/Globali.h"
#include "core/Immagini.h"
#include "core/Impostazioni.h"
#include "platform/Busy.h"
#include "platform/Cp1252.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/Soap.h"
#include "platform/TextViewer.h"
#include "transmission/ControlloVersione.h"
#include "transmission/EsportazioneTarvoVendil.h"
#include "transmission/mdCreaFileTrasm.h"

#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSqlQuery>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The upload's reply is a line or a short page; the file may take a while on a slow line.
constexpr LimitiRichiesta LimitiInvio{64 * 1024, 10 * 60 * 1000};

// Marks the application sent (DomandaTrasmessa true) once the authority's server has confirmed it.
// False when its Domande row is gone (deleted from another workstation).
bool SegnaDomandaTrasmessa(qint32 numDoma)
{
    const QSqlQuery q =
        DE().CorsiDB.exec(QStringLiteral("UPDATE Domande SET DomandaTrasmessa = 1 WHERE NumDoma = ?"), {numDoma});
    // Tells a missing row from a database error: the first gives false, the second arrives as an
    // Errore. segnaTrasmessa() turns each into its own text.
    return q.numRowsAffected() == 1;
}

} // namespace

// The receipt is recognised by this exact text, upper and lower case included, anywhere in the
// reply. It must match what the server writes: a difference of one letter would make a received
// application look refused.
const QString frmInet::FraseSuccesso = QStringLiteral("Trasmissione completata con successo");

frmInet::frmInet(QWidget* parent)
    : platform::ExitOnlyDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                           | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmInet"));
    setWindowTitle(QStringLiteral("Invio delle domande"));
    setHelp([this] { cmdAiuto_Click(); });
    Immagini::sfondo(*this);

    lblMittente = new QLabel(QStringLiteral("Mittente:"), this);
    lblMittente->setObjectName(QStringLiteral("lblMittente"));
    txFrom = new QLineEdit(this);
    txFrom->setObjectName(QStringLiteral("txFrom"));
    txFrom->setMaxLength(100);
    txFrom->setToolTip(QStringLiteral("Inserire il proprio indirizzo di posta elettronica, così da ottenere una "
                                      "conferma della ricezione dei questionari compilati."));
    txFrom->setMinimumWidth(320);
    // Lets eventFilter() see the box gain the focus, which is when the stored address is put back.
    txFrom->installEventFilter(this);
    // The address goes into the transmission file.
    MettiTestoTrasmissibile(txFrom, QStringLiteral("Mittente"));
    lblMittente->setBuddy(txFrom);

    Cmd_Send = Immagini::pulsante(this, QStringLiteral("Cmd_Send"), QStringLiteral("Invia"), QStringLiteral("imgSend"));
    lblSend = new QLabel(QStringLiteral("Cliccare il pulsante per l'invio delle domande alla provincia"), this);
    lblSend->setObjectName(QStringLiteral("lblSend"));
    lblSend->setWordWrap(true);

    auto* pannello = new QFrame(this);
    pannello->setObjectName(QStringLiteral("Panel3D1"));
    pannello->setFrameShape(QFrame::Panel);
    pannello->setFrameShadow(QFrame::Raised);
    CmdVENDIL = Immagini::pulsante(pannello, QStringLiteral("CmdVENDIL"), QStringLiteral("Trasmissione VENDIL"),
                                   QStringLiteral("ImgVENDIL"));
    CmdVENDIL->setVisible(false);
    lblVENDIL = new QLabel(QStringLiteral("Utilizzare questo tasto per ripetere la trasmissione VENDIL nel caso sia "
                                          "andata male."),
                           pannello);
    lblVENDIL->setObjectName(QStringLiteral("lblVENDIL"));
    lblVENDIL->setStyleSheet(QStringLiteral("color: white; font-style: italic;"));
    lblVENDIL->setWordWrap(true);
    lblVENDIL->setVisible(false);
    CmdProxy = Immagini::pulsante(pannello, QStringLiteral("CmdProxy"), QStringLiteral("Imposta Proxy"),
                                  QStringLiteral("imgOpzioni"));
    cmdAiuto = Immagini::pulsante(pannello, QStringLiteral("cmdAiuto"), QStringLiteral("Aiuto"), QStringLiteral("imgHelp"));
    Cmd_Esci = Immagini::pulsante(pannello, QStringLiteral("Cmd_Esci"), QStringLiteral("Esci"), QStringLiteral("imgExit"));
    // The sender box holds the focus; the buttons act on the mouse alone.
    for (QPushButton* b : {Cmd_Send, CmdVENDIL, CmdProxy, cmdAiuto, Cmd_Esci})
        b->setFocusPolicy(Qt::NoFocus);
    auto* fondo = new QHBoxLayout(pannello);
    fondo->addWidget(CmdVENDIL);
    fondo->addWidget(lblVENDIL);
    fondo->addWidget(CmdProxy);
    fondo->addStretch(1);
    fondo->addWidget(cmdAiuto);
    fondo->addWidget(Cmd_Esci);

    Inet = new ClientServizio(this);
    Inet->setObjectName(QStringLiteral("Inet"));
    ControlloVersione::PreparaClient(*Inet, ControlloVersione::Modo::frmInet);

    auto* griglia = new QGridLayout;
    griglia->addWidget(lblMittente, 0, 0);
    griglia->addWidget(txFrom, 0, 1);
    griglia->addWidget(Cmd_Send, 1, 0, Qt::AlignCenter);
    griglia->addWidget(lblSend, 1, 1);
    griglia->setColumnStretch(1, 1);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 16, 16, 12);
    lblPercent = new QProgressBar(this);
    lblPercent->setObjectName(QStringLiteral("lblPercent"));
    // Matches the whole percentages that EsportaCorsi reports, so TrasmettiVendil can hand them to
    // the bar unchanged.
    lblPercent->setRange(0, 100);
    lblPercent->setVisible(false);

    v->addLayout(griglia);
    v->addSpacing(8);
    v->addWidget(lblPercent);
    v->addWidget(pannello);
    setFixedSize(sizeHint().expandedTo(QSize(480, 0)));

    connect(Cmd_Send, &QPushButton::clicked, this, &frmInet::Cmd_Send_Click);
    connect(CmdVENDIL, &QPushButton::clicked, this, &frmInet::CmdVENDIL_Click);
    connect(CmdProxy, &QPushButton::clicked, this, &frmInet::CmdProxy_Click);
    connect(cmdAiuto, &QPushButton::clicked, this, &frmInet::cmdAiuto_Click);
    connect(Cmd_Esci, &QPushButton::clicked, this, &frmInet::Cmd_Esci_Click);
    setExitButton(Cmd_Esci);
}

// Replaces what is in the box with the stored address, or empties it when none is stored, and
// selects it all so that typing starts a new one. Called on every return of the focus and when the
// window is shown.
void frmInet::txFrom_GotFocus()
{
    txFrom->setText(Impostazioni::EMail.leggi(QString()));
    txFrom->selectAll();
}

bool frmInet::event(QEvent* e)
{
    // Not while a request is waiting: a message box that closes reactivates this window, and
    // moving the focus then would disturb the box during the send.
    if (e->type() == QEvent::WindowActivate && !m_inAttesa)
        txFrom->setFocus(Qt::ActiveWindowFocusReason);
    return platform::ExitOnlyDialog::event(e);
}

void frmInet::showEvent(QShowEvent* e)
{
    platform::ExitOnlyDialog::showEvent(e);
    // Filled here too, where the window system gives no focus event (offscreen).
    txFrom_GotFocus();
    txFrom->setFocus(Qt::ActiveWindowFocusReason);
}

bool frmInet::eventFilter(QObject* watched, QEvent* e)
{
    // Every return of the focus refills the box from the stored address: an address typed but
    // not yet sent does not survive a message or the proxy window. (A character its filter
    // refuses is told beside the box, which keeps the focus: the user goes on typing there.)
    if (watched == txFrom && e->type() == QEvent::FocusIn && !m_inAttesa)
        txFrom_GotFocus();
    return platform::ExitOnlyDialog::eventFilter(watched, e);
}

// Leaves m_inAttesa alone, unlike the method of the same name in Trasmis: both callers have set it
// already and need it to last beyond the check.
bool frmInet::ControllaVersione()
{
    return ControlloVersione::ControllaVersione(*Inet, ControlloVersione::Modo::frmInet, this);
}

// Gives the request without its body, or nothing when the setting cannot be used. Blanks around
// the address are dropped. An http address, a bare file name and an address without a host are all
// refused; requiring https keeps the user name, the password and the application from travelling
// in clear text.
std::optional<platform::Http::Request> frmInet::InvioAllegato()
{
    platform::Http::Request richiesta;
    richiesta.url = QUrl(Impostazioni::UPLOAD.leggi().trimmed(), QUrl::StrictMode);
    if (!richiesta.url.isValid() || richiesta.url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
        || richiesta.url.host().isEmpty())
        return std::nullopt;
    richiesta.method = "POST";
    richiesta.user = Impostazioni::UTENTEUPLOAD.leggi();
    richiesta.password = Impostazioni::leggiSegreto(Impostazioni::PWDUPLOAD);
    return richiesta;
}

void frmInet::Cmd_Send_Click()
{
    if (m_inAttesa)
        return;
    // The verdict comes back in gEmailValida. With an address that fails, nothing is stored,
    // created or sent.
    ControllaEmail(txFrom);
    if (!gEmailValida)
        return;
    // Stored before any other window can open, because each return of the focus refills the box
    // from this setting and would otherwise bring back the previous address.
    Impostazioni::EMail.scrivi(txFrom->text());

    m_inAttesa = true;
    try {
        invia();
    } catch (const Errore& e) {
        // The application data are untouched; the file, if written, stays for the next press.
        platform::Busy::clear();
        MsgBox(e.testoBox(), Msg::Critical, QStringLiteral("Invio delle domande"));
    }
    // Reached after an Errore as well, since it is caught above. The flag has to be cleared before
    // the window closes or waits for the next press, or each later click would be ignored.
    m_inAttesa = false;
    if (m_esci)
        done(QDialog::Rejected);
}

// The order matters: address, version check, file, request. Each step costs more than the one
// before, and a failure stops the rest, so nothing is sent unless the file was created. The busy
// state is cleared before each box this method shows.
void frmInet::invia()
{
    platform::Busy::set();
    // The address is checked before the server is asked anything or the file written: a setting
    // that cannot serve must not cost the user a version check and a new file each time.
    std::optional<platform::Http::Request> richiesta = InvioAllegato();
    if (!richiesta) {
        platform::Busy::clear();
        MsgBox(QStringLiteral("L'indirizzo per l'invio delle domande è vuoto o non valido: la chiave ")
                   + QLatin1String(Impostazioni::UPLOAD.chiave) + QStringLiteral(" della sezione [")
                   + QLatin1String(Impostazioni::UPLOAD.sezione)
                   + QStringLiteral("] del file QUORVA.INI deve contenere un indirizzo https (senza la chiave si usa "
                                    "l'indirizzo predefinito del programma).")
                   + CrLf + QStringLiteral("Nessun file è stato scritto né inviato."),
               Msg::Critical, QStringLiteral("Invio delle domande"));
        return;
    }
    if (!ControllaVersione())
        return;

    // Set before CreaFile, which needs the sender's address for the file.
    gEmailMittente = txFrom->text();
    if (!CreaFile(gNumDoma)) {
        platform::Busy::clear();
        MsgBox(QStringLiteral("Creazione file di trasmissione fallita."), Msg::Critical,
               QStringLiteral("Crea File di Trasmissione"));
        return;
    }
    gCorpoInvio = LeggiFileTesto(gNomeFileTrasm);
    // Encoded to one byte per character: an "è" goes out as the single byte E8, where UTF-8 would
    // send two.
    richiesta->body = platform::Cp1252::encode(gCorpoInvio);
    // Returns only when the request has ended, so esitoInvio() can read the outcome from Inet at
    // once. The two settings are those that hold the credential, to be named to the user if the
    // server refuses it.
    EseguiRichiesta(*Inet, *richiesta, LimitiInvio, {&Impostazioni::UTENTEUPLOAD, &Impostazioni::PWDUPLOAD});
    esitoInvio();
}

// The tests go from the most certain outcome to the least: confirmed, stopped by the user,
// certificate not trusted, answered without confirmation, credential refused, and last any other
// connection failure. Only the first marks the application as sent. The file is removed after a
// confirmation or a certificate error; in the other cases it stays.
void frmInet::esitoInvio()
{
    platform::Busy::clear();
    // Both conditions are needed: a reply cut short is no receipt even if the phrase is in it. The
    // test also comes before the one for a cancelled request, so a confirmation that has fully
    // arrived is still recorded.
    if (Inet->mRispostaCompleta == true && Inet->mRisposta.contains(FraseSuccesso)) {
        // The mark is stored before any box opens, so it does not depend on when the user closes
        // the message. A failure to store it is told second, because the application has been
        // received all the same.
        const QString nonRegistrata = segnaTrasmessa();
        MsgBox(QStringLiteral("Trasmissione alla Regione completata con successo"), Msg::Information,
               QStringLiteral("TRASMISSIONE TERMINATA"));
        if (!nonRegistrata.isEmpty())
            MsgBox(nonRegistrata, Msg::Critical, QStringLiteral("TRASMISSIONE TERMINATA"));
        eliminaFileLocale();
        done(QDialog::Accepted);
        return;
    }
    if (Inet->http().cancelled())
        return;   // stopped by the user: nothing to tell, the file stays
    if (Inet->mCodiceErrore == platform::Http::InvalidCertificateAuthority) {
        // The transmission error has named the certificate to trust.
        eliminaFileLocale();
        done(QDialog::Rejected);
        return;
    }
    // No error code means that the server answered. A reply such as "Trasmissione completata" ends
    // here, because it lacks the "con successo" of the expected phrase.
    if (Inet->mCodiceErrore == 0) {
        // A reply without the phrase is no receipt: the user must know the application has not
        // reached the authority, and what the server said instead.
        MsgBox(QStringLiteral("La domanda NON è stata trasmessa: il server non ha confermato la ricezione.") + CrLf
                   + QStringLiteral("Il file di trasmissione ") + gNomeFileTrasm
                   + QStringLiteral(" resta nella cartella del programma. Di seguito la risposta del server."),
               Msg::Critical, QStringLiteral("Trasmissione non riuscita"));
        platform::TextViewer::showOutside(Inet->mRisposta, QStringLiteral("Risposta del server"), this);
        return;
    }
    if (Inet->CredenzialeRifiutata())
        return;   // the error state has named the keys that hold the credential
    ControlloVersione::MessaggioConnessione();
}

// Returns an empty text when the mark was stored, else the message to show. An Errore is turned
// into text here: if it went on to Cmd_Send_Click, the user would see an error and never learn
// that the application had been received.
QString frmInet::segnaTrasmessa()
{
    const QString fine = QStringLiteral("La domanda è stata ricevuta dalla Regione, ma l'invio non è stato registrato "
                                        "nella base dati.");
    try {
        if (SegnaDomandaTrasmessa(gNumDoma))
            return {};
        return QStringLiteral("ANOMALIA: domanda ") + QString::number(gNumDoma)
               + QStringLiteral(" non trovata nella base dati.") + CrLf + fine;
    } catch (const Errore& e) {
        return e.testoBox() + CrLf + CrLf + fine;
    }
}

void frmInet::eliminaFileLocale()
{
    // Without a name the path would be that of the program folder itself. A file that is already
    // gone is no error: the result of remove is not looked at.
    if (!gNomeFileTrasm.isEmpty())
        QFile::remove(gPercorsoApp + gNomeFileTrasm);
}

void frmInet::CmdVENDIL_Click()
{
    if (m_inAttesa)
        return;
    m_inAttesa = true;
    try {
        // When the check does not pass, nothing is exported and the lines below still run, so the
        // window becomes usable again.
        if (ControllaVersione()) {
            platform::Busy::set();
            TrasmettiVendil();
        }
    } catch (const Errore& e) {
        platform::Busy::clear();
        MsgBox(e.testoBox(), Msg::Critical, QStringLiteral("Invio delle domande"));
    }
    // Repeated here for the path where the version check fails, which skips TrasmettiVendil and
    // its own clearing.
    platform::Busy::clear();
    m_inAttesa = false;
    if (m_esci)
        done(QDialog::Rejected);
}

// Runs the export and adds advice to what EsportaCorsi has already told the user. An unreachable
// service gets the hint about the proxy, any other error number the request to check and try
// again. A repeated export starts from the first course, since nothing records which ones were
// sent.
void frmInet::TrasmettiVendil()
{
    const QString proxy = Impostazioni::Proxy.leggi(QString());
    const QString porta = Impostazioni::Porta.leggi(QString());
    lblPercent->setValue(0);
    lblPercent->setVisible(true);
    // Painted at once, because the export starts in the next statement and the event loop may not
    // draw the empty bar before the first course is done.
    lblPercent->repaint();

    // Called after each course: with three courses the bar goes to 33, 66 and 100. The call
    // returns only at the end of the export, so the captured window outlives the callback.
    const qint32 esito = EsportaCorsi(proxy, porta, [this](int percento) { lblPercent->setValue(percento); });
    const QString titoloFallita = QStringLiteral("TRASMISSIONE VENDIL FALLITA");
    if (esito == 0) {
        MsgBox(QStringLiteral("Trasmissione al sistema VENDIL completata con successo"), Msg::Information,
               QStringLiteral("TRASMISSIONE TERMINATA"));
    } else if (esito == platform::Soap::Unreachable) {
        MsgBox(QStringLiteral("E' probabile che la connessione ad internet avvenga tramite un server proxy. In questo "
                              "caso occorre indicare l'indirizzo del server proxy e la porta di connessione.")
                   + CrLf
                   + QStringLiteral("Utilizzare il tasto 'Imposta Proxy' in basso a destra. Una volta effettuata "
                                    "l'impostazione, ritentare l'operazione di invio con il tasto 'Trsmissione VENDIL'."),
               Msg::Information, titoloFallita);
    } else {
        MsgBox(QStringLiteral("La trasmissione al sistema VENDIL non è stata completata. Verificare l'errore e riprovare "
                              "con il tasto apposito (Trasmissione VENDIL).")
                   + CrLf
                   + QStringLiteral("Se l'errore non viene risolto, contattare il servizio di assistenza Z.E.T. "
                                    "riportando il messaggio che compare a video."),
               Msg::Critical, titoloFallita);
    }
    lblPercent->setVisible(false);
    platform::Busy::clear();
}

void frmInet::CmdProxy_Click()
{
    // The proxy settings stay as they are while a request is running.
    if (m_inAttesa)
        return;
    FrmProxy finestra(this);
    platform::Modal::exec(finestra);
}

void frmInet::cmdAiuto_Click()
{
    MostraAiuto(ContestoAiuto);
}

void frmInet::Cmd_Esci_Click()
{
    // Closing at once would take the window away while the handler that waits is still running.
    // Cancelling makes the wait end, and that handler then finds m_esci set and closes the window
    // as rejected.
    if (m_inAttesa) {
        m_esci = true;
        Inet->Cancel();
        return;
    }
    done(QDialog::Rejected);
}
