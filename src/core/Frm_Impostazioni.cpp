/*
 * Asks for the working mode, local or network, and for the database file, and leaves the answers
 * in the program's globals. The path travels from the file dialog into m_percorso, which
 * Cmd_Ok_Click checks and stores; the text box shows only a possibly shortened copy. Loading also
 * settles the help file, and every activation makes sure that a version is set, opening
 * frmServerClient while it is empty. The window ends by an accepted choice or, after a question,
 * with the whole program.
 */
#include "core/Frm_Impostazioni.h"

#include "core/Controlli.h"
#include "core/Globali.h"
#include "core/Immagini.h"
#include "core/Impostazioni.h"
#include "core/TestiProgramma.h"
#include "core/frmServerClient.h"
#include "platform/EndProgram.h"
#include "platform/FileDialog.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/ProgramFolder.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace {

// Paths this long or longer are shown cut, with the whole path as the tool tip.
constexpr int LunghezzaMostrata = 55;

// Word wrap makes the label's height depend on its width, which the constructor fixes for the
// whole window.
QLabel* riquadro(QWidget* genitore, const QString& nome, const QString& testo)
{
    auto* l = new QLabel(testo, genitore);
    l->setObjectName(nome);
    l->setFrameShape(QFrame::Box);
    l->setWordWrap(true);
    l->setMargin(4);
    return l;
}

QPushButton* pulsanteFigura(QWidget* genitore, const QString& nome, const QString& figura, const QString& suggerimento)
{
    auto* b = new QPushButton(genitore);
    b->setObjectName(nome);
    b->setIcon(Immagini::icona(figura));
    b->setIconSize(QSize(32, 32));
    b->setToolTip(suggerimento);
    // Keeps Enter from pressing a picture button that the user has not chosen.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Form_Load runs at the very end because it configures the file dialog made here and may already
// show a message over the window.
Frm_Impostazioni::Frm_Impostazioni(QWidget* parent)
    : platform::ExitOnlyDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setHelp([this] { MostraAiuto(ContestoAiuto); });
    setObjectName(QStringLiteral("Frm_Impostazioni"));
    setWindowTitle(QStringLiteral("Impostazioni modalità di funzionamento"));
    setAutoFillBackground(true);

    Label1 = riquadro(this, QStringLiteral("Label1"),
                      QStringLiteral("Scegliere la modalità di funzionamento: Indicare se la procedura sarà utilitzzata "
                                     "in ambiente locale o in rete (multiutenza). Le impostazioni potranno anche essere "
                                     "cambiate in un secondo momento."));
    opt_Locale = new QRadioButton(QStringLiteral("Locale"), this);
    opt_Locale->setObjectName(QStringLiteral("opt_Locale"));
    opt_InRete = new QRadioButton(QStringLiteral("In rete"), this);
    opt_InRete->setObjectName(QStringLiteral("opt_InRete"));
    // Radio buttons with the same parent exclude each other, so from here on one of the two is
    // always checked and Cmd_Ok_Click needs to test only opt_Locale.
    opt_Locale->setChecked(true);
    Label2 = riquadro(this, QStringLiteral("Label2"),
                      QStringLiteral("Indicare ora il percorso completo del database selezionandolo dalla relativa "
                                     "finestra di dialogo premendo il pulsante \"Sfoglia...\"."));
    txtDatabase = new QLineEdit(this);
    txtDatabase->setObjectName(QStringLiteral("txtDatabase"));
    // A path enters only through the file dialog, so it has passed ScegliBaseDati; typing here
    // would change the text but not m_percorso.
    txtDatabase->setReadOnly(true);
    cmdSfoglia = new QPushButton(QStringLiteral("Sfoglia..."), this);
    cmdSfoglia->setObjectName(QStringLiteral("cmdSfoglia"));
    cmdSfoglia->setAutoDefault(false);

    // Made once and kept, so the settings given in Form_Load hold for each press of cmdSfoglia.
    cmdlg_Percorso = new platform::FileDialog(this, titoloSceltaBaseDati());
    cmdlg_Percorso->setObjectName(QStringLiteral("cmdlg_Percorso"));

    Cmd_Ok = pulsanteFigura(this, QStringLiteral("Cmd_Ok"), QStringLiteral("imgSalva"), QStringLiteral("Salva"));
    cmdHelp = pulsanteFigura(this, QStringLiteral("cmdHelp"), QStringLiteral("imgHelp"), QStringLiteral("Help"));
    cmdEsci = pulsanteFigura(this, QStringLiteral("cmdEsci"), QStringLiteral("imgExit"), QStringLiteral("Esci dall'installazione"));

    auto* colonna = new QVBoxLayout(this);
    colonna->addWidget(Label1);
    auto* opzioni = new QHBoxLayout();
    opzioni->addWidget(opt_Locale);
    opzioni->addWidget(opt_InRete);
    opzioni->addStretch();
    colonna->addLayout(opzioni);
    colonna->addWidget(Label2);
    auto* percorso = new QHBoxLayout();
    percorso->addWidget(txtDatabase, 1);
    percorso->addWidget(cmdSfoglia);
    colonna->addLayout(percorso);
    auto* pulsanti = new QHBoxLayout();
    pulsanti->addStretch();
    pulsanti->addWidget(Cmd_Ok);
    pulsanti->addWidget(cmdHelp);
    pulsanti->addWidget(cmdEsci);
    colonna->addLayout(pulsanti);
    setFixedWidth(520);

    connect(cmdSfoglia, &QPushButton::clicked, this, &Frm_Impostazioni::cmdSfoglia_Click);
    connect(Cmd_Ok, &QPushButton::clicked, this, &Frm_Impostazioni::Cmd_Ok_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &Frm_Impostazioni::cmdHelp_Click);
    connect(cmdEsci, &QPushButton::clicked, this, &Frm_Impostazioni::cmdEsci_Click);
    // Escape and the window manager's close press this button, so they ask the same question
    // before the program ends.
    setExitButton(cmdEsci);

    // The window is not laid out yet: its width is already the fixed 520, so it starts 260 left of
    // the centre, but its height has to come from the size hint. Without a screen the position is
    // left to the window system.
    if (const QScreen* schermo = QGuiApplication::primaryScreen())
        move(schermo->availableGeometry().center() - QPoint(width() / 2, sizeHint().height() / 2));

    Form_Load();
}

Frm_Impostazioni::~Frm_Impostazioni() = default;

void Frm_Impostazioni::Form_Load()
{
    Immagini::sfondo(*this);

    // On a first run gPercorsoApp is still empty: the name resolves in the program folder (the
    // current folder), without regard to case as on the original file system.
    const QString aiuto = Impostazioni::FILEHELP.leggi();
    gFileHelp = aiuto.isEmpty() ? gPercorsoApp : platform::ProgramFolder::file(aiuto);
    // isFile() is false for an empty name and for a folder as well as for a missing file, so each
    // of these brings the message. Loading goes on regardless: a missing help file does not block
    // the setup.
    if (!QFileInfo(gFileHelp).isFile())
        MsgBox(QStringLiteral("File di Aiuto non presente"), Msg::Exclamation, QStringLiteral("Imposta Aiuto"));
    // The help of this dialog and of F1 in every window.
    platform::Help::setIndexFile(gFileHelp);

    // ReadOnly keeps the user from renaming or deleting files inside the dialog, and ExistingFile
    // allows one file that is already there.
    cmdlg_Percorso->setOption(QFileDialog::ReadOnly, true);
    cmdlg_Percorso->setFileMode(QFileDialog::ExistingFile);
    cmdlg_Percorso->setAcceptMode(QFileDialog::AcceptOpen);
    cmdlg_Percorso->setNameFilter(filtroBaseDati());
    cmdlg_Percorso->setDirectory(platform::ProgramFolder::path());
}

// WindowActivate comes again each time the user returns to the window, so what it starts must bear
// repetition. The event still goes on to the base class.
bool Frm_Impostazioni::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        attivazioneDifferita();
    return platform::ExitOnlyDialog::event(e);
}

void Frm_Impostazioni::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The first showing counts as an activation even where the window system reports none.
    attivazioneDifferita();
}

// A first showing may queue two calls, one from showEvent and one from the activation. That does
// no harm: Form_Activate turns away a nested call, and a later one finds the version already set.
// With this as context, a call still pending when the window is destroyed is dropped.
void Frm_Impostazioni::attivazioneDifferita()
{
    // Run once the event has been delivered: the version dialog must not open in the middle of
    // this window's own showing.
    QTimer::singleShot(0, this, [this] {
        // The window may have been closed or hidden between the event and this call; a dialog must
        // not open over it then.
        if (isVisible())
            Form_Activate();
    });
}

void Frm_Impostazioni::Form_Activate()
{
    // The version dialog runs its own event loop, in which a queued activation of this window can
    // arrive. Without this guard it would open a second version dialog over the first.
    if (m_inAttivazione)
        return;
    // Resets the flag on every way out of the method, an exception included; left set, it would
    // silence all later activations.
    const QScopedValueRollback attivazione(m_inAttivazione, true);

    // Read afresh each time, so a version stored meanwhile ends the asking. As long as the setting
    // stays empty, each new activation opens the dialog again.
    gVersione = Impostazioni::Versione.leggi();
    if (gVersione.isEmpty()) {
        frmServerClient versione(this);
        platform::Modal::exec(versione);
    }
}

// A path of 55 characters is shown whole; one of 56 is shown as its first 55 and three dots, with
// the full path in the tool tip. The text box is therefore no source for the path: use m_percorso.
void Frm_Impostazioni::mostraPercorso()
{
    if (m_percorso.size() <= LunghezzaMostrata) {
        txtDatabase->setText(m_percorso);
        // Clears the tip that a longer path chosen earlier may have left.
        txtDatabase->setToolTip(QString());
    } else {
        txtDatabase->setText(m_percorso.left(LunghezzaMostrata) + QStringLiteral("..."));
        txtDatabase->setToolTip(m_percorso);
    }
}

void Frm_Impostazioni::cmdSfoglia_Click()
{
    // A file refused, as a cancelled choice, leaves the path held before.
    const QString scelto = ScegliBaseDati(*this, *cmdlg_Percorso);
    // Made absolute so that the path stays good if the current folder changes later.
    if (!scelto.isEmpty())
        m_percorso = QFileInfo(scelto).absoluteFilePath();
    mostraPercorso();
}

// The checks run from the general to the particular, and the first that fails tells its message
// and leaves the window open with the choice kept. Only the last branch stores the database and
// closes.
void Frm_Impostazioni::Cmd_Ok_Click()
{
    // Set before the checks, so it holds the mode even after a refusal; the next press sets it
    // again from the buttons.
    gTipoInstallazione = opt_Locale->isChecked() ? QStringLiteral("StandAlone") : QStringLiteral("Multiutenza");
    const QString titolo = QStringLiteral("Controllo dati");
    const QString nomeFile = QFileInfo(m_percorso).fileName();
    // True until a first file is chosen, as both start empty.
    if (txtDatabase->text().isEmpty() || m_percorso.isEmpty()) {
        MsgBox(QStringLiteral("Selezionare una base dati."), Msg::Critical, titolo);
    } else if (nomeFile.right(3).toUpper() != QLatin1String("MDB")) {
        // The comparison ignores case: "Archivio.mdb" and "ARCHIVIO.MDB" both give "MDB" and do
        // not come here.
        MsgBox(QStringLiteral("Il file selezionato non è una base dati del programma (file con estensione .mdb)."),
               Msg::Critical, titolo);
    } else if (!QFileInfo(m_percorso).isFile()) {
        // The file existed when it was chosen, but may have been moved or its network folder
        // disconnected since.
        MsgBox(QStringLiteral("File inesistente."), Msg::Critical, titolo);
    } else {
        // The file was proved a database of the program that this workstation can write when it
        // was chosen.
        gDatabase = m_percorso;
        // The bare name, such as "Archivio.mdb", beside the full path in gDatabase; the two are
        // set together so that they name the same file.
        gNFileDB = nomeFile;
        accept();
    }
}

void Frm_Impostazioni::cmdHelp_Click()
{
    // Says "File di Aiuto non presente" itself when the help file is missing.
    MostraAiuto(ContestoAiuto);
}

// Any answer but Yes returns to the window with the chosen mode and path untouched. Yes ends the
// program instead of rejecting the dialog.
void Frm_Impostazioni::cmdEsci_Click()
{
    if (MsgBox(QStringLiteral("Si è sicuri di voler interrompere l'installazione?"), Msg::YesNo + Msg::Information,
               QStringLiteral("Installazione"))
        == Msg::Yes)
        platform::endProgram();
}

