/*
 * Gets a number for a new application and inserts its key row, taking a number already kept for
 * the operator before asking the server for one. CmdnReg_Click drives it all: e-mail prompt,
 * request, reading of the reply, keeping of the number in the settings, then registra, which tries
 * the insert until it succeeds, fails or is given up. While the request runs, statoCambiato moves
 * the bar and leaves its outcome in mRispostaCompleta. While the database is held elsewhere,
 * registra alternates tries with pausa, and Command2_Click reaches it through m_inAttesa,
 * m_rinuncia and m_pausa. The paths that end the window pass through chiudi, after which the
 * callers return at once.
 */
#include "application/FrmnReg.h"

#include "core/TestiProgramma.h"

#include "application/Domande.h"
#include "core/AttesaBaseDati.h"
#include "core/ChiamataServizio.h"
#include "core/ClientServizio.h"
#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Immagini.h"
#include "core/Impostazioni.h"
#include "core/frmMailAggInst.h"
#include "platform/Busy.h"
#include "platform/DatabaseError.h"
#include "platform/EndProgram.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/WaitAtMost.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace {

const QString CrLf = QStringLiteral("\r\n");
// Every box that tells why no number was stored takes the title of the server's failure to give one.
const QString kTitoloNumero = QStringLiteral("QUORVA");

// Once the wait is told, how long the window answers between two tries to store the number; each
// try takes the file only if it is free, so that the window never stops answering for long.
constexpr int kPausaTraTentativiMs = 200;

QLabel* etichetta(const QString& nome, const QString& testo, QWidget* genitore)
{
    auto* l = new QLabel(testo, genitore);
    l->setObjectName(nome);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

// The order matters: the labels and the bar must exist and m_riservato must be read before
// testiIniziali, which writes to them and chooses its texts by that number.
FrmnReg::FrmnReg(QWidget* parent)
    : platform::ExitOnlyDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setHelp([this] { MostraAiuto(static_cast<qint16>(ContestoAiuto)); });
    setObjectName(QStringLiteral("FrmnReg"));
    setWindowTitle(QStringLiteral("Installazione Applicativo"));
    setModal(true);

    Immagini::sfondo(*this);

    Label1 = etichetta(QStringLiteral("Label1"), QString(), this);
    QFont grassetto = Label1->font();
    grassetto.setBold(true);
    Label1->setFont(grassetto);
    Label2 = etichetta(QStringLiteral("Label2"), QString(), this);
    Label3 = etichetta(QStringLiteral("Label3"),
                       QStringLiteral("( ATTENZIONE premendo Annulla non sarà possibile selezionare la fase e "
                                      "l'operatore selezionato.)"),
                       this);
    lblAttesa = etichetta(QStringLiteral("lblAttesa"), QString(), this);
    lblAttesa->setFrameShape(QFrame::Box);
    lblAttesa->setFont(grassetto);
    PgrBar = new QProgressBar(this);
    PgrBar->setObjectName(QStringLiteral("PgrBar"));
    PgrBar->setRange(0, 100);
    PgrBar->setValue(0);

    CmdnReg = new QPushButton(QStringLiteral("OK"), this);
    CmdnReg->setObjectName(QStringLiteral("CmdnReg"));
    Command2 = new QPushButton(QStringLiteral("Annulla"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    // In a dialog an auto-default button becomes the Enter button when it takes the focus; with
    // that off, Enter stays with OK.
    for (QPushButton* b : {CmdnReg, Command2})
        b->setAutoDefault(false);
    CmdnReg->setDefault(true);

    // The client works on the window's own reply slots: once the call is over, CmdnReg_Click reads
    // the outcome from mRispostaCompleta and the text from mRisposta.
    Inet = new ClientServizio(mRisposta, mRispostaCompleta, m_codiceErrore, mFineRisposta, this);
    Inet->setObjectName(QStringLiteral("Inet"));
    Inet->StateChanged = [this](int stato) { statoCambiato(stato); };

    // A kept number found here makes the first OK skip the e-mail prompt and the request. An
    // operator code that is not a number counts as 0.
    m_riservato = NumeroRiservato(gGrupOpe, gOperatore.trimmed().toInt());
    testiIniziali();

    auto* griglia = new QGridLayout(this);
    griglia->setContentsMargins(16, 16, 16, 16);
    griglia->addWidget(Label1, 0, 0, 1, 2);
    griglia->addWidget(Label2, 1, 0, 1, 2);
    griglia->addWidget(Label3, 2, 0, 1, 2);
    griglia->addWidget(lblAttesa, 3, 0, 1, 2);
    griglia->addWidget(PgrBar, 4, 0, 1, 2);
    griglia->addWidget(CmdnReg, 5, 0);
    griglia->addWidget(Command2, 5, 1);
    // Computed after the grid is filled, and at least 460 by 260: a hint of 400 by 300 gives 460
    // by 300. The hidden wait label and bar do not count in the hint.
    setFixedSize(sizeHint().expandedTo(QSize(460, 260)));

    connect(CmdnReg, &QPushButton::clicked, this, &FrmnReg::CmdnReg_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmnReg::Command2_Click);
    setExitButton(Command2);
}

// The values are taken from the globals at the moment of the call. The operator code goes out as
// the text held in gOperatore, while the kept number and the key row use it trimmed and as an
// integer.
QList<std::pair<QString, QString>> FrmnReg::CorpoRichiesta(const QString& email)
{
    return {{QStringLiteral("gruppo"), gGrupOpe},
            {QStringLiteral("codice"), gOperatore},
            {QStringLiteral("compo"), QString()},
            {QStringLiteral("applicativo"), QStringLiteral("QUORVA")},
            {QStringLiteral("email"), email}};
}

QString FrmnReg::MessaggioAutorizzazione()
{
    return QStringLiteral("L'errore che si è verificato potrebbe essere causato dalla mancanza di autorizzazione per "
                          "accedere al server ")
        + gServerBase + QStringLiteral(". Per avere l'autorizzazione è necessario: ") + CrLf
        + QStringLiteral("  - avere installato il supporto per le connessioni sicure (OpenSSL) ") + CrLf
        + QStringLiteral("  - avere installato il certificato di autorizzazione per l'accesso al server ") + gServerBase
        + QStringLiteral(".") + CrLf
        + QStringLiteral("Se è necessario reinstallare il certificato di autorizzazione, riscaricarlo da Internet "
                         "dall'indirizzo: ")
        + CrLf + CrLf + indirizzoCertificato() + CrLf + CrLf
        + QStringLiteral("Per ulteriori chiarimenti, contattare il servizio di assistenza Z.E.T.")
        + QStringLiteral("Impossibile continuare con l'esecuzione dell'applicativo, il programma verrà terminato.");
}

// Called by the client as the request proceeds. It only records and shows: the decision to retry,
// close or go on is taken by CmdnReg_Click when the call returns.
void FrmnReg::statoCambiato(int stato)
{
    if (stato >= 1 && stato <= 10) {
        // From 0, nine steps of 8 give 72, still under 74, so a tenth gives 80 and further ones
        // add nothing. State 12 then adds 9, which makes 89.
        if (PgrBar->value() < 74)
            PgrBar->setValue(PgrBar->value() + 8);
    } else if (stato == 11) {
        platform::Busy::clear();
        // A refused credential has its own box here; CmdnReg_Click tests the same condition later
        // and closes without offering a retry.
        if (Inet->CredenzialeRifiutata())
            Inet->MostraCredenzialeRifiutata();
        else
            MsgBox(QStringLiteral("Si è verificato un errore: ") + QString::number(Inet->ResponseCode())
                       + QStringLiteral(" : ") + Inet->ResponseInfo(),
                   Msg::Critical, QStringLiteral("Errore"));
        // Marks the reply as not complete, which is what sends CmdnReg_Click to its retry
        // question.
        mRispostaCompleta = false;
    } else if (stato == 12) {
        PgrBar->setValue(PgrBar->value() + 9);
        Inet->LeggiRisposta();
    }
}

// Returns true only once the prompt has raised gEmailValida; false when the user declines to give
// an address, which ends the whole attempt.
bool FrmnReg::chiediEmail()
{
    // The prompt and its question wait for the user (also after a failed request, under whose
    // busy pointer the next pass begins).
    platform::Busy::clear();
    for (;;) {
        // Lowered before each prompt, since the flag is the only sign of a valid answer: a true
        // left from an earlier prompt would pass a cancelled one.
        gEmailValida = false;
        frmMailAggInst prompt(this);
        platform::Modal::exec(prompt);
        if (gEmailValida)
            return true;
        const int risposta = MsgBox(QStringLiteral("E' necessario specificare un indirizzo e-mail per procedere.") + CrLf
                                        + QStringLiteral("Specificarlo ora?"),
                                    Msg::YesNo + Msg::Information, QStringLiteral("E-Mail"));
        if (risposta != Msg::Yes)
            return false;
    }
}

// Puts the window in its state before OK. It also runs a second time, when the kept number proves
// to be taken: by then mostraAttesa may have hidden the labels and replaced the wait text, so both
// are restored here.
void FrmnReg::testiIniziali()
{
    if (m_riservato != 0) {
        Label1->setText(QStringLiteral("Numero della nuova domanda già concesso dal server: ")
                        + QString::number(m_riservato));
        Label2->setText(QStringLiteral("Premendo OK la nuova domanda viene registrata con questo numero, senza "
                                       "connettersi ad Internet"));
    } else {
        Label1->setText(QStringLiteral("La procedura si connetterà ora ad Internet"));
        Label2->setText(QStringLiteral("Procedere solo dopo aver aperto la connessione con il vostro Provider"));
    }
    lblAttesa->setText(QStringLiteral("Recupero del numero di installazione dal server sicuro in corso, attendere..."));
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3)})
        w->show();
    lblAttesa->hide();
    PgrBar->hide();
}

// A missing, empty or non-numeric setting, or one too large for 32 bits, reads as 0, the value for
// no number: "1204" gives 1204, "" gives 0.
qint32 FrmnReg::NumeroRiservato(const QString& grupOpe, qint32 operatore)
{
    bool ok = false;
    const qint32 numero = Impostazioni::NumeroRiservato.leggi(grupOpe, operatore).trimmed().toInt(&ok);
    return ok ? numero : 0;
}

// The comparison protects a newer number: asked to forget 1204 while the settings hold 1210, it
// leaves 1210 there. A numero of 0 does nothing.
void FrmnReg::DimenticaNumero(const QString& grupOpe, qint32 operatore, qint32 numero)
{
    if (numero != 0 && NumeroRiservato(grupOpe, operatore) == numero)
        Impostazioni::NumeroRiservato.scrivi(grupOpe, operatore, QString());
}

QString FrmnReg::TestoRiservato(const QString& grupOpe, qint32 operatore, qint32 numero)
{
    // The three texts go into one arg call, which replaces the markers in a single pass, so a
    // percent sign in the group could not be taken for a marker.
    return QStringLiteral("Il numero %1 concesso dal server resta riservato all'operatore %2 %3 e sarà registrato al "
                          "prossimo inserimento di una nuova domanda per questo operatore su questa postazione.")
        .arg(QString::number(numero), grupOpe.trimmed(), QString::number(operatore));
}

// One click runs the whole procedure, with both buttons disabled while it works. A kept number is
// tried first; only if an application already holds it does the same click go on to the request
// below.
void FrmnReg::CmdnReg_Click()
{
    const qint32 operatore = gOperatore.trimmed().toInt();
    if (m_riservato != 0) {
        // A number the server granted earlier: it is stored without asking for another.
        platform::Busy::set();
        CmdnReg->setEnabled(false);
        Command2->setEnabled(false);
        switch (registra(m_riservato, true)) {
        case Registrazione::Fatta:
            concludi(m_riservato);
            return;
        case Registrazione::GiaPresente:
            // An application holds it already (stored before the number could be forgotten): it is
            // forgotten, and the server is asked for a new one as for any new application.
            DimenticaNumero(gGrupOpe, operatore, m_riservato);
            // Cleared only after the number is forgotten, because DimenticaNumero ignores 0;
            // testiIniziali then shows the texts for a connection.
            m_riservato = 0;
            testiIniziali();
            break;
        // registra has already told the user and closed the window in these two cases, so nothing
        // may follow but the return.
        case Registrazione::Rinuncia:
        case Registrazione::Fallita:
            return;
        }
    }
    // Repeats only when the user answers OK to the retry question; every other path leaves. A
    // retry starts again from the e-mail prompt, so the address can be corrected.
    for (;;) {
        if (!chiediEmail()) {
            MsgBox(QStringLiteral("E' impossibile continuare.") + CrLf + QStringLiteral("Trasmissione interrotta."),
                   Msg::Critical, QStringLiteral("ERRORE"));
            chiudi(false);
            return;
        }
        // The prompt's result is only a flag, so the address sent is the one the settings hold
        // after it.
        const QString email = Impostazioni::EMail.leggi(QString());

        platform::Busy::set();
        CmdnReg->setEnabled(false);
        Command2->setEnabled(false);
        lblAttesa->show();
        PgrBar->show();
        // Paints the label at once, without waiting for the event loop, as the request starts
        // right after. The bar returns to 0 because a failed pass may have left it advanced.
        lblAttesa->repaint();
        PgrBar->setValue(0);

        try {
            ChiamataServizio(*Inet, QStringLiteral("NREG"), CorpoRichiesta(email));
        } catch (const Errore&) {
            erroreNumero();
            return;
        }

        // The comparison with true covers both other states of the optional: false, set on an
        // error, and empty, when no outcome was recorded.
        if (mRispostaCompleta != true && Inet->CredenzialeRifiutata()) {
            // Said already, with the setting to correct: trying again cannot help until then.
            chiudi(false);
            return;
        }
        if (mRispostaCompleta != true) {
            platform::Busy::clear();
            const int risposta = MsgBox(
                QStringLiteral("Si è verificato un errore in fase di connessione con il server ") + gServerBase
                    + QStringLiteral(" (servizio: ") + gPercorsoServizio
                    + QStringLiteral("), è probabile che si tratti di un errore temporaneo, Riprovare?"),
                Msg::OkCancel + Msg::Critical, QStringLiteral("ERRORE"));
            if (risposta == Msg::Ok)
                continue;
            // Refusing the retry ends the program, not just this window, after the message on what
            // the connection requires.
            MsgBox(MessaggioAutorizzazione(), Msg::Critical, QStringLiteral("ERRORE"));
            platform::endProgram();
        }

        // A complete reply may still carry no number; its text is then shown as the server's error
        // and nothing is kept.
        const std::optional<qint32> numero = NumeroConcesso(mRisposta);
        if (!numero) {
            platform::Busy::clear();
            MostraErroreServer(mRisposta, this);
            chiudi(false);
            return;
        }

        lblAttesa->hide();
        // Kept before anything can fail: a number the server granted is not asked for in vain.
        const bool tenuto = Impostazioni::NumeroRiservato.scrivi(gGrupOpe, operatore, QString::number(*numero)) != 0;
        // tenuto travels with the number so that later messages promise a future registration only
        // if the settings accepted it.
        switch (registra(*numero, tenuto)) {
        case Registrazione::Fatta:
            concludi(*numero);
            return;
        case Registrazione::GiaPresente:
            // Stored already: the server's number is not valid, and there is nothing to keep.
            DimenticaNumero(gGrupOpe, operatore, *numero);
            erroreNumero();
            return;
        case Registrazione::Rinuncia:
        case Registrazione::Fallita:
            return;
        }
    }
}

// Tries the insert until one of four outcomes. A duplicate key and any other refusal end the loop
// at once; only a database held elsewhere leads to another try. With Fatta the window is still
// open and concludi must follow.
FrmnReg::Registrazione FrmnReg::registra(qint32 numero, bool tenuto)
{
    platform::Database& db = DE().CorsiDB;
    for (;;) {
        try {
            // A short store elsewhere passes unseen; a longer one is told, and from then on each
            // try takes the file only if it is free, the window answering between tries. Nothing
            // here runs the event loop while a statement waits.
            const platform::WaitAtMost breve(db, m_inAttesa ? 0 : kAttesaPrimaDelleParole);
            InserisciChiaveDomanda(numero, gGrupOpe, gOperatore.trimmed().toInt(), gProv);
            m_inAttesa = false;
            return Registrazione::Fatta;
        } catch (const Errore& e) {
            // Tested before the other causes: the key being there already is an answer about the
            // number, not a failure of the database, and the two callers treat it differently.
            if (platform::rowRefusal(e) == platform::RowRefusal::DuplicateKey) {
                m_inAttesa = false;
                return Registrazione::GiaPresente;
            }
            if (!platform::heldElsewhere(e)) {
                m_inAttesa = false;
                erroreRegistrazione(numero, tenuto, e);
                return Registrazione::Fallita;
            }
        }
        // Runs once per wait, since mostraAttesa raises m_inAttesa; that flag also brings the next
        // tries' waiting time down to 0.
        if (!m_inAttesa)
            mostraAttesa(numero, tenuto);
        if (!pausa()) {
            // The wait is over before the box opens, so Annulla no longer means giving it up.
            m_inAttesa = false;
            platform::Busy::clear();
            m_erroreLocale = true;
            MsgBox(QStringLiteral("Impossibile registrare il numero della nuova proposta: il database è in uso da "
                                  "un'altra postazione.")
                       + CrLf + esitoNumero(numero, tenuto),
                   Msg::Exclamation, kTitoloNumero);
            chiudi(false);
            return Registrazione::Rinuncia;
        }
    }
}

// Changes the window from working to waiting: the flag gives Annulla its second meaning, and the
// text says beforehand what giving up does to the number.
void FrmnReg::mostraAttesa(qint32 numero, bool tenuto)
{
    m_inAttesa = true;
    // The program waits for the other workstation or for the user, not working.
    platform::Busy::clear();
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3),
                       static_cast<QWidget*>(PgrBar)})
        w->hide();
    lblAttesa->setText(
        QStringLiteral("Il database è in uso da un'altra postazione: attesa che si liberi per registrare la nuova "
                       "domanda con il numero %1 concesso dal server...")
            .arg(numero)
        + QStringLiteral("\n\nPremere Annulla per rinunciare. ")
        + (tenuto ? TestoRiservato(gGrupOpe, gOperatore.trimmed().toInt(), numero)
                  : QStringLiteral("Il numero %1 non potrà essere registrato in seguito.").arg(numero)));
    lblAttesa->show();
    // OK stays disabled while the pauses run the event loop, otherwise a click could start
    // CmdnReg_Click again inside itself. Annulla, disabled since the click on OK, becomes the way
    // out.
    CmdnReg->setEnabled(false);
    Command2->setEnabled(true);
}

// Keeps the window alive between two tries with a local event loop of 200 ms, which Command2_Click
// can end early.
bool FrmnReg::pausa()
{
    if (!m_rinuncia) {
        QEventLoop ciclo;
        // m_pausa points to a loop on this stack, so it is valid only during exec and is cleared
        // right after; a click handled by the processEvents below finds it null and just sets
        // m_rinuncia.
        m_pausa = &ciclo;
        // The loop is also the timer's context object, so a timer still pending after an early
        // quit dies with the loop.
        QTimer::singleShot(kPausaTraTentativiMs, &ciclo, &QEventLoop::quit);
        ciclo.exec();
        m_pausa = nullptr;
        // A click on Annulla that came as the pause ended counts before the next try.
        QCoreApplication::processEvents();
    }
    return !m_rinuncia;
}

// The results are set before closing, because chiudi(true) leaves gNuovoNumeroOttenuto as it finds
// it and the caller resumes once the dialog is done.
void FrmnReg::concludi(qint32 numero)
{
    gNumDoma = numero;
    gNuovoNumeroOttenuto = true;
    chiudi(true);
}

// Leaves m_erroreLocale false, which is how the caller tells a server failure from a local one,
// raised in erroreRegistrazione and when the wait is given up.
void FrmnReg::erroreNumero()
{
    platform::Busy::clear();
    MsgBox(QStringLiteral("Numero registrazione Nuova Proposta non valido, o impossibile da recuperare. Si è verificato "
                          "un errore sul server ")
               + gServerBase
               + QStringLiteral(" in fase di acquisizione del numero di registrazione per la nuova proposta (servizio:")
               + gPercorsoServizio
               + QStringLiteral("). Contattare il servizio di assistenza ZET riportando questo messaggio"),
           Msg::Critical, kTitoloNumero);
    chiudi(false);
}

void FrmnReg::erroreRegistrazione(qint32 numero, bool tenuto, const Errore& e)
{
    platform::Busy::clear();
    m_erroreLocale = true;
    MsgBox(QStringLiteral("Impossibile registrare il numero della nuova proposta: il database ha rifiutato la "
                          "scrittura.")
               + CrLf + e.descrizione() + CrLf + esitoNumero(numero, tenuto),
           Msg::Critical, kTitoloNumero);
    chiudi(false);
}

// Shared by the refused write and the abandoned wait, so both describe the number's fate in the
// same words.
QString FrmnReg::esitoNumero(qint32 numero, bool tenuto)
{
    // Not kept only when the configuration file refused it (told by the file's own box).
    return tenuto ? TestoRiservato(gGrupOpe, gOperatore.trimmed().toInt(), numero)
                  : QStringLiteral("Il numero %1 concesso dal server non è stato conservato: il file di configurazione "
                                   "non lo ha accettato.")
                        .arg(numero);
}

void FrmnReg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    platform::Busy::clear();
}

// Annulla has two meanings. Before OK it closes the window; during the wait it only asks registra
// to stop.
void FrmnReg::Command2_Click()
{
    if (m_inAttesa) {
        // Gives the wait up: the try under way, if any, ends first, and nothing more is tried.
        m_rinuncia = true;
        // Ends the current pause at once. The window is not closed here: registra is still running
        // beneath this click and closes it after its own message, when pausa returns false.
        if (m_pausa)
            m_pausa->quit();
        return;
    }
    gNuovoNumeroOttenuto = false;
    chiudi(false);
}

// Without a number it forces gNuovoNumeroOttenuto to false, so an old true cannot reach the
// caller; it never sets it to true, which is left to concludi.
void FrmnReg::chiudi(bool conNumero)
{
    if (!conNumero)
        gNuovoNumeroOttenuto = false;
    platform::Busy::clear();
    done(conNumero ? QDialog::Accepted : QDialog::Rejected);
}
