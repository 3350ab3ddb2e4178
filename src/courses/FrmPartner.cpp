#include "courses/FrmPartner.h"

#include "core/SalvaRighe.h"
#include "core/Campi.h"
#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/FileTesto.h"
#include "core/FiltriInput.h"
#include "core/FuocoDopoRifiuto.h"
#include "core/Globali.h"
#include "core/Immagini.h"
#include "courses/ArchivioCorsi.h"
#include "courses/ArchivioPartner.h"
#include "courses/Corsi.h"
#include "platform/CommandGuard.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace {

const QString kCancelletto = QStringLiteral("#");
const QString kSharp = QStringLiteral("SHARP");

QLineEdit* casellaGrassetto(QWidget* genitore, const QString& nome, int massimo)
{
    QLineEdit* c = NuovaCasella(genitore, nome, massimo);
    QFont f = c->font();
    f.setBold(true);
    c->setFont(f);
    MettiMaiuscolo(c);
    return c;
}

// The title of the Retry/Cancel box of a store that failed: the step.
const QString kTitoloRiprova = QStringLiteral("cmdModIter_Click - Accesso concorrente");

} // namespace

FrmPartner::FrmPartner(QWidget* parent)
    : platform::ExitOnlyDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FrmPartner"));
    setWindowTitle(QStringLiteral("Dati Anagrafici Soggetto Partner"));
    setHelp([this] { cmdAiuto_Click(); });

    txtDenominazione = casellaGrassetto(this, QStringLiteral("txtDenominazione"), 50);
    txtDenominazione->setMinimumWidth(txtDenominazione->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 32);
    txtCodFiscale = casellaGrassetto(this, QStringLiteral("txtCodFiscale"), 16);
    txtCodFiscale->setFixedWidth(txtCodFiscale->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 17);
    txtAttivitaSvolta = new QPlainTextEdit(this);
    txtAttivitaSvolta->setObjectName(QStringLiteral("txtAttivitaSvolta"));
    txtAttivitaSvolta->setMinimumSize(600, 200);
    txtAttivitaSvolta->setTabChangesFocus(true);
    LimitaDigitazione(txtAttivitaSvolta, 4000);
    MettiTestoTrasmissibile(txtAttivitaSvolta);
    for (QWidget* casella : std::initializer_list<QWidget*>{txtDenominazione, txtCodFiscale, txtAttivitaSvolta})
        casella->installEventFilter(this);

    cmdAiuto = NuovoPulsanteFigura(this, QStringLiteral("cmdAiuto"), QStringLiteral("Aiuto "));
    cmdSalva = NuovoPulsanteFigura(this, QStringLiteral("cmdSalva"), QStringLiteral("Salva Modifiche "));
    cmdEsci = NuovoPulsanteFigura(this, QStringLiteral("cmdEsci"), QStringLiteral("Esci "));
    for (QPushButton* b : {cmdAiuto, cmdSalva, cmdEsci})
        b->setFixedSize(48, 44);

    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral(" Denominazione"), this), 0, 0);
    g->addWidget(txtDenominazione, 1, 0);
    g->addWidget(new QLabel(QStringLiteral(" Codice Fiscale"), this), 0, 1);
    g->addWidget(txtCodFiscale, 1, 1);
    g->setColumnStretch(0, 1);
    auto* didascalia = new QLabel(
        QStringLiteral(" Descrizione e quantificazione dell'attività svolta e del rapporto di partnership"), this);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdAiuto);
    pulsanti->addWidget(cmdSalva);
    pulsanti->addWidget(cmdEsci);
    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addWidget(didascalia);
    v->addWidget(txtAttivitaSvolta, 1);
    v->addLayout(pulsanti);

    auto* comandi = new platform::CommandGuard(this);
    comandi->add(cmdAiuto, this, &FrmPartner::cmdAiuto_Click);
    comandi->add(cmdSalva, this, &FrmPartner::cmdSalva_Click);
    comandi->add(cmdEsci, this, &FrmPartner::cmdEsci_Click);
    setExitButton(cmdEsci);

    Form_Load();
    setFixedSize(sizeHint());
}

bool FrmPartner::nuovo() const
{
    return gCodFiscalePartner.isEmpty();
}

void FrmPartner::Form_Load()
{
    cmdAiuto->setEnabled(true);
    cmdAiuto->setIcon(Immagini::icona(QStringLiteral("imgHelp")));
    cmdEsci->setEnabled(true);
    cmdEsci->setIcon(Immagini::icona(QStringLiteral("imgExit")));
    AbilitaPartner(true);
    if (!nuovo())
        AggControl();
}

void FrmPartner::AggControl()
{
    try {
        mostraPartner(gCodFiscalePartner);
    } catch (const Errore& e) {
        ErroreProcedura(QStringLiteral("FrmPartner"), QStringLiteral("AggControl"), e);
    }
}

void FrmPartner::mostraPartner(const QString& codFiscale)
{
    const CopiaLetta letta = ArchivioPartner::Leggi(DE().CorsiDB, Corsi::sede(), gCorso, codFiscale);
    if (letta.isEmpty())
        throw Errore(Errore::NessunRecordCorrente, QStringLiteral("Nessun record corrente."));
    txtDenominazione->setText(TestoCampo(letta.value(QStringLiteral("denominazione"))));
    txtCodFiscale->setText(TestoCampo(letta.value(QStringLiteral("codfiscale"))));
    txtAttivitaSvolta->setPlainText(TestoCampo(letta.value(QStringLiteral("attivitasvolta"))));
    mLetta = letta;
    mMostrati = Mostrati(valori());
}

void FrmPartner::AbilitaPartner(bool abilita)
{
    Immagini::abilita(cmdSalva, abilita, QStringLiteral("imgSalva"));
    txtAttivitaSvolta->setEnabled(abilita);
    txtDenominazione->setEnabled(abilita);
    txtCodFiscale->setEnabled(abilita && nuovo());
}

bool FrmPartner::VerificaPartner()
{
    // What the boxes' character rule refuses first, as their keys would have been.
    return ControllaCaratteriCaselle(*this)
           && ControllaObbligatorio(txtDenominazione, QStringLiteral("Inserire la denominazione"))
           && ControllaObbligatorio(txtCodFiscale, QStringLiteral("Inserire il codice fiscale"))
           && ControllaObbligatorio(txtAttivitaSvolta, QStringLiteral("Inserire la descrizione delle attività svolte"));
}

ValoriFinestra FrmPartner::valori() const
{
    return {{QStringLiteral("Denominazione"), TestoCampo(txtDenominazione)},
            {QStringLiteral("AttivitaSvolta"), TestoMultiriga(txtAttivitaSvolta)}};
}

// One store through the store step: a new partner inserted while its course is stored; a stored
// partner written against the editor's snapshot (the row as it read it and what it showed), where
// the row still holds what the editor read, a change made meanwhile at another workstation to
// the same data put to the user, and put back whole when another workstation deleted it. A Retry
// repeats the same store. The editor then shows the partner as stored.
bool FrmPartner::ScriviPartner()
{
    const bool nuovoPartner = nuovo();
    // A stored partner keeps the fiscal code it was opened with: its box cannot change it.
    const QString codFiscale = nuovoPartner ? TestoCampo(txtCodFiscale) : gCodFiscalePartner;
    Salvataggio salvataggio;
    salvataggio.righe.append(nuovoPartner
                                 ? ArchivioPartner::RigaNuova(Corsi::sede(), gCorso, codFiscale, valori())
                                 : ArchivioPartner::RigaDaSalvare(Corsi::sede(), gCorso, codFiscale, mLetta, mMostrati,
                                                                  valori()));
    salvataggio.numDoma = Corsi::sede().numDoma;
    salvataggio.errore = RiprovaAggiornamento(kTitoloRiprova);
    salvataggio.nomi.reinserita = QStringLiteral("Partner reinserito.");
    salvataggio.finestra.solaLettura = [this, nuovoPartner](const EsitoSalvataggio&) {
        // A stored partner is shown as stored, and nothing more can be changed; a new one has
        // nothing stored to show.
        if (nuovoPartner) {
            done(QDialog::Rejected);
        } else {
            AggControl();
            AbilitaPartner(false);
        }
    };
    // The application deleted elsewhere, or the store given up in its box: nothing was stored.
    salvataggio.finestra.chiudi = [this](const EsitoSalvataggio&) { done(QDialog::Rejected); };
    const EsitoSalvataggio esito
        = SalvaRighe(DE().CorsiDB, std::move(salvataggio), [this, codFiscale] { mostraPartner(codFiscale); });
    mUltimoEsito = esito.esito;
    switch (esito.dopo) {
    case DopoSalvataggio::Salvato:
        gCodFiscalePartner = codFiscale;
        if (!esito.reinserita)
            return true;
        // Put back (the step told the user): the editor stays on it, and Exit then asks nothing.
        return false;
    case DopoSalvataggio::Cancellata:
        // The partner being changed was deleted at another workstation and not put back.
        done(QDialog::Rejected);
        return false;
    case DopoSalvataggio::Concluso:
        return false;
    case DopoSalvataggio::Resta:
        break;
    }
    if (esito.esito == EsitoAggiornamento::GiaPresente) {
        MsgBox(QStringLiteral("Il soggetto partner '") + codFiscale
                   + QStringLiteral("' è stato già inserito.\r\nCambiare il codice fiscale e riprovare a salvare."),
               Msg::Critical);
        gCodFiscalePartner.clear();
        FuocoDopoRifiuto(txtCodFiscale);
    } else if (esito.esito == EsitoAggiornamento::ProprietariaCancellata) {
        // No partner is stored for a course deleted at another workstation.
        AvvisaCorsoCancellato();
        done(QDialog::Rejected);
    }
    return false;
}

bool FrmPartner::SalvaPartner()
{
    return VerificaPartner() && ScriviPartner();
}

bool FrmPartner::SaveModif()
{
    if (nuovo() || mLetta.isEmpty())
        return false;
    return !FinestraModificata(mMostrati, valori());
}

void FrmPartner::cmdSalva_Click()
{
    lasciaCaselle();
    if (SalvaPartner())
        done(QDialog::Accepted);
}

void FrmPartner::cmdEsci_Click()
{
    lasciaCaselle();
    if (SaveModif()) {
        done(QDialog::Rejected);
        return;
    }
    const int risposta = MsgBox(QStringLiteral("Sono stati modificati uno o più dati del PARTNER\r\nSalvare le modifiche ?"),
                                Msg::Information + Msg::YesNoCancel, QStringLiteral("Sezione 1 - Operatore"));
    if (risposta == Msg::Yes) {
        if (SalvaPartner())
            done(QDialog::Accepted);
    } else if (risposta == Msg::No) {
        done(QDialog::Rejected);
    }
}

void FrmPartner::cmdAiuto_Click()
{
    // The partners are a section of the course card: its help tells of them.
    MostraAiuto(Corsi::ContestoAiuto);
}

// A button pressed without the focus leaving the box (a key, the program) must not let a "#"
// through either.
void FrmPartner::lasciaCaselle()
{
    for (QWidget* casella : std::initializer_list<QWidget*>{txtDenominazione, txtCodFiscale, txtAttivitaSvolta})
        lasciaCasella(casella);
}

// Leaving a box turns every "#" (the separator of the transmission file) into "SHARP".
void FrmPartner::lasciaCasella(QWidget* casella)
{
    if (auto* riga = qobject_cast<QLineEdit*>(casella); riga && riga->text().contains(kCancelletto))
        riga->setText(SostituisciTesto(riga->text(), kCancelletto, kSharp));
    else if (casella == txtAttivitaSvolta && txtAttivitaSvolta->toPlainText().contains(kCancelletto))
        txtAttivitaSvolta->setPlainText(SostituisciTesto(txtAttivitaSvolta->toPlainText(), kCancelletto, kSharp));
}

bool FrmPartner::eventFilter(QObject* watched, QEvent* e)
{
    // Left, not merely covered by a message or another window: the caret stays where it was.
    if (e->type() == QEvent::FocusOut && FocusTraCampi(e))
        lasciaCasella(qobject_cast<QWidget*>(watched));
    return platform::ExitOnlyDialog::eventFilter(watched, e);
}
