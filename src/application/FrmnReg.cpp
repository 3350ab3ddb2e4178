#include "application/FrmnReg.h"

#include "core/TestiProgramma.h"

#include "application/Domande.h"
#include "core/ChiamataServizio.h"
#include "core/ClientServizio.h"
#include "core/Controlli.h"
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

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace {

const QString CrLf = QStringLiteral("\r\n");

QLabel* etichetta(const QString& nome, const QString& testo, QWidget* genitore)
{
    auto* l = new QLabel(testo, genitore);
    l->setObjectName(nome);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

FrmnReg::FrmnReg(QWidget* parent)
    : platform::ExitOnlyDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setHelp([this] { MostraAiuto(static_cast<qint16>(ContestoAiuto)); });
    setObjectName(QStringLiteral("FrmnReg"));
    setWindowTitle(QStringLiteral("Installazione Applicativo"));
    setModal(true);

    Immagini::sfondo(*this);

    Label1 = etichetta(QStringLiteral("Label1"), QStringLiteral("La procedura si connetterà ora ad Internet"), this);
    QFont grassetto = Label1->font();
    grassetto.setBold(true);
    Label1->setFont(grassetto);
    Label2 = etichetta(QStringLiteral("Label2"),
                       QStringLiteral("Procedere solo dopo aver aperto la connessione con il vostro Provider"), this);
    Label3 = etichetta(QStringLiteral("Label3"),
                       QStringLiteral("( ATTENZIONE premendo Annulla non sarà possibile selezionare la fase e "
                                      "l'operatore selezionato.)"),
                       this);
    lblAttesa = etichetta(QStringLiteral("lblAttesa"),
                          QStringLiteral("Recupero del numero di installazione dal server sicuro in corso, attendere..."),
                          this);
    lblAttesa->setFrameShape(QFrame::Box);
    lblAttesa->setFont(grassetto);
    lblAttesa->hide();
    PgrBar = new QProgressBar(this);
    PgrBar->setObjectName(QStringLiteral("PgrBar"));
    PgrBar->setRange(0, 100);
    PgrBar->setValue(0);
    PgrBar->hide();

    CmdnReg = new QPushButton(QStringLiteral("OK"), this);
    CmdnReg->setObjectName(QStringLiteral("CmdnReg"));
    Command2 = new QPushButton(QStringLiteral("Annulla"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    for (QPushButton* b : {CmdnReg, Command2})
        b->setAutoDefault(false);
    CmdnReg->setDefault(true);

    Inet = new ClientServizio(mRisposta, mRispostaCompleta, m_codiceErrore, mFineRisposta, this);
    Inet->setObjectName(QStringLiteral("Inet"));
    Inet->StateChanged = [this](int stato) { statoCambiato(stato); };

    auto* griglia = new QGridLayout(this);
    griglia->setContentsMargins(16, 16, 16, 16);
    griglia->addWidget(Label1, 0, 0, 1, 2);
    griglia->addWidget(Label2, 1, 0, 1, 2);
    griglia->addWidget(Label3, 2, 0, 1, 2);
    griglia->addWidget(lblAttesa, 3, 0, 1, 2);
    griglia->addWidget(PgrBar, 4, 0, 1, 2);
    griglia->addWidget(CmdnReg, 5, 0);
    griglia->addWidget(Command2, 5, 1);
    setFixedSize(sizeHint().expandedTo(QSize(460, 260)));

    connect(CmdnReg, &QPushButton::clicked, this, &FrmnReg::CmdnReg_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmnReg::Command2_Click);
    setExitButton(Command2);
}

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

void FrmnReg::statoCambiato(int stato)
{
    if (stato >= 1 && stato <= 10) {
        if (PgrBar->value() < 74)
            PgrBar->setValue(PgrBar->value() + 8);
    } else if (stato == 11) {
        platform::Busy::clear();
        if (Inet->CredenzialeRifiutata())
            Inet->MostraCredenzialeRifiutata();
        else
            MsgBox(QStringLiteral("Si è verificato un errore: ") + QString::number(Inet->ResponseCode())
                       + QStringLiteral(" : ") + Inet->ResponseInfo(),
                   Msg::Critical, QStringLiteral("Errore"));
        mRispostaCompleta = false;
    } else if (stato == 12) {
        PgrBar->setValue(PgrBar->value() + 9);
        Inet->LeggiRisposta();
    }
}

bool FrmnReg::chiediEmail()
{
    // The prompt and its question wait for the user (also after a failed request, under whose
    // busy pointer the next pass begins).
    platform::Busy::clear();
    for (;;) {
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

void FrmnReg::CmdnReg_Click()
{
    for (;;) {
        if (!chiediEmail()) {
            MsgBox(QStringLiteral("E' impossibile continuare.") + CrLf + QStringLiteral("Trasmissione interrotta."),
                   Msg::Critical, QStringLiteral("ERRORE"));
            chiudi(false);
            return;
        }
        const QString email = Impostazioni::EMail.leggi(QString());

        platform::Busy::set();
        CmdnReg->setEnabled(false);
        Command2->setEnabled(false);
        lblAttesa->show();
        PgrBar->show();
        lblAttesa->repaint();
        PgrBar->setValue(0);

        try {
            ChiamataServizio(*Inet, QStringLiteral("NREG"), CorpoRichiesta(email));
        } catch (const Errore&) {
            erroreNumero();
            return;
        }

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
            MsgBox(MessaggioAutorizzazione(), Msg::Critical, QStringLiteral("ERRORE"));
            platform::endProgram();
        }

        const std::optional<qint32> numero = NumeroConcesso(mRisposta);
        if (!numero) {
            platform::Busy::clear();
            MostraErroreServer(mRisposta, this);
            chiudi(false);
            return;
        }

        lblAttesa->hide();
        try {
            InserisciChiaveDomanda(*numero, gGrupOpe, gOperatore.trimmed().toInt(), gProv);
        } catch (const Errore& e) {
            erroreNumero(platform::heldElsewhere(e) ? &e : nullptr);
            return;
        }
        gNumDoma = *numero;
        gNuovoNumeroOttenuto = true;
        chiudi(true);
        return;
    }
}

void FrmnReg::erroreNumero(const Errore* heldFile)
{
    platform::Busy::clear();
    // Neither the server nor the number is at fault: the user has only to try again later.
    if (heldFile) {
        m_databaseInUso = true;
        MsgBox(QStringLiteral("Impossibile registrare il numero della nuova proposta.") + CrLf + heldFile->descrizione(),
               Msg::Critical, QStringLiteral("QUORVA"));
        chiudi(false);
        return;
    }
    MsgBox(QStringLiteral("Numero registrazione Nuova Proposta non valido, o impossibile da recuperare. Si è verificato "
                          "un errore sul server ")
               + gServerBase
               + QStringLiteral(" in fase di acquisizione del numero di registrazione per la nuova proposta (servizio:")
               + gPercorsoServizio
               + QStringLiteral("). Contattare il servizio di assistenza ZET riportando questo messaggio"),
           Msg::Critical, QStringLiteral("QUORVA"));
    chiudi(false);
}

void FrmnReg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    platform::Busy::clear();
}

void FrmnReg::Command2_Click()
{
    gNuovoNumeroOttenuto = false;
    chiudi(false);
}

void FrmnReg::chiudi(bool conNumero)
{
    if (!conNumero)
        gNuovoNumeroOttenuto = false;
    platform::Busy::clear();
    done(conNumero ? QDialog::Accepted : QDialog::Rejected);
}
