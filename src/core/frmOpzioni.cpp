/*
 * Shows and edits the program's options in one dialog, with two kinds of storage behind it: the
 * installation type and database path live in QUORVA.INI, the rest in settings read and written
 * through Impostazioni. The constructor loads the controls first and connects the signals
 * afterwards, so that loading does not count as a change. Two flags then record what the user
 * touches: m_modificato for anything, m_installazione also for the type or the path. SalvaOpzioni
 * checks the input, stores it and uses the second flag to decide whether the configuration file is
 * written and the program ended. cmdAnnulla_Click uses the first to decide whether to ask before
 * closing.
 */
#include "core/FuocoDopoRifiuto.h"
#include "core/frmOpzioni.h"

#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/FiltriInput.h"
#include "core/Globali.h"
#include "core/Impostazioni.h"
#include "core/TestiProgramma.h"
#include "core/clsFileINI.h"
#include "platform/EndProgram.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace {

const QString EtichettaUltimoAgg = QStringLiteral("Data ultimo aggiornamento:");

// Text form in which SalvaOpzioni stores a highlighting choice: "1" for a ticked box, "0" for an
// empty one.
QString valoreCasella(const QCheckBox& casella)
{
    return casella.isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// Builds the controls, fills them from the stored values, then connects the signals that track
// changes. The order matters for txtDatabase: its textChanged also fires on setText, so connecting
// before the fill would mark the installation as changed on every opening.
frmOpzioni::frmOpzioni(QWidget* parent)
    : platform::ExitOnlyDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setHelp([] { MostraAiuto(ContestoAiuto); });
    setObjectName(QStringLiteral("frmOpzioni"));
    setWindowTitle(QStringLiteral("Opzioni"));
    // The two server names serve both as button captions and as the values compared with the
    // stored one below. SalvaOpzioni asks serverPosta() again and writes the same fields, which is
    // how a saved choice finds its button at the next opening.
    const ServerPosta server = serverPosta();

    auto* installazione = new QGroupBox(QStringLiteral("Installazione"), this);
    // Radio buttons exclude each other among siblings of one parent. The type buttons belong to
    // this group box and the server buttons to the next one, so a choice in one set leaves the
    // other alone.
    optMultiutenza = new QRadioButton(QStringLiteral("Multiutenza"), installazione);
    optMultiutenza->setObjectName(QStringLiteral("optMultiutenza"));
    optLocale = new QRadioButton(QStringLiteral("Locale"), installazione);
    optLocale->setObjectName(QStringLiteral("optLocale"));
    txtDatabase = new QLineEdit(installazione);
    txtDatabase->setObjectName(QStringLiteral("txtDatabase"));
    // The path can be selected and copied but not typed: it changes through cmdSfoglia_Click,
    // which takes only a file that ScegliBaseDati returned.
    txtDatabase->setReadOnly(true);
    cmdSfoglia = new QToolButton(installazione);
    cmdSfoglia->setObjectName(QStringLiteral("cmdSfoglia"));
    cmdSfoglia->setText(QStringLiteral("..."));
    cmdSfoglia->setToolTip(QStringLiteral("Scegli il database"));
    auto* gInst = new QGridLayout(installazione);
    gInst->addWidget(optMultiutenza, 0, 0);
    gInst->addWidget(optLocale, 0, 1);
    gInst->addWidget(new QLabel(QStringLiteral("Percorso database"), installazione), 1, 0, 1, 2);
    gInst->addWidget(txtDatabase, 2, 0, 1, 2);
    gInst->addWidget(cmdSfoglia, 2, 2);

    auto* rete = new QGroupBox(QStringLiteral("Rete"), this);
    txtEMail = new QLineEdit(rete);
    txtEMail->setObjectName(QStringLiteral("txtEMail"));
    // The address goes into the transmission file and to the server.
    MettiTestoTrasmissibile(txtEMail, QStringLiteral("E-mail"));
    optServZET = new QRadioButton(server.assistenza + QStringLiteral(" (consigliato)"), rete);
    optServZET->setObjectName(QStringLiteral("optServZET"));
    optServZETINT = new QRadioButton(server.interno, rete);
    optServZETINT->setObjectName(QStringLiteral("optServZETINT"));
    optMioServ = new QRadioButton(QStringLiteral("Il proprio server"), rete);
    optMioServ->setObjectName(QStringLiteral("optMioServ"));
    txtMioServ = new QLineEdit(rete);
    txtMioServ->setObjectName(QStringLiteral("txtMioServ"));
    auto* gRete = new QGridLayout(rete);
    gRete->addWidget(new QLabel(QStringLiteral("E-mail"), rete), 0, 0);
    gRete->addWidget(txtEMail, 0, 1);
    auto* lblServer =
        new QLabel(QStringLiteral("Server di posta elettronica per le comunicazioni con l'assistenza"), rete);
    lblServer->setWordWrap(true);
    gRete->addWidget(lblServer, 1, 0, 1, 2);
    gRete->addWidget(optServZET, 2, 0, 1, 2);
    gRete->addWidget(optServZETINT, 3, 0, 1, 2);
    gRete->addWidget(optMioServ, 4, 0);
    gRete->addWidget(txtMioServ, 4, 1);

    auto* vista = new QGroupBox(QStringLiteral("Visualizzazione testo al passaggio del mouse"), this);
    ckSottolinea = new QCheckBox(QStringLiteral("Sottolinea"), vista);
    ckSottolinea->setObjectName(QStringLiteral("ckSottolinea"));
    ckAumenta = new QCheckBox(QStringLiteral("Aumenta dimensione"), vista);
    ckAumenta->setObjectName(QStringLiteral("ckAumenta"));
    ckCambia = new QCheckBox(QStringLiteral("Cambia colore"), vista);
    ckCambia->setObjectName(QStringLiteral("ckCambia"));
    auto* hVista = new QHBoxLayout(vista);
    hVista->addWidget(ckSottolinea);
    hVista->addWidget(ckAumenta);
    hVista->addWidget(ckCambia);

    lblUltimoAgg = new QLabel(this);
    lblUltimoAgg->setObjectName(QStringLiteral("lblUltimoAgg"));
    cmdSalva = new QPushButton(QStringLiteral("Salva"), this);
    cmdSalva->setObjectName(QStringLiteral("cmdSalva"));
    cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a text box
    // would then press one of them. With both off, Enter neither saves nor cancels.
    cmdSalva->setAutoDefault(false);
    cmdAnnulla->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(installazione);
    layout->addWidget(rete);
    layout->addWidget(vista);
    layout->addWidget(lblUltimoAgg);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdSalva);
    pulsanti->addWidget(cmdAnnulla);
    layout->addLayout(pulsanti);

    // Opening: the dialog reads the configuration file through an object of its own.
    mostraInstallazione(installazioneNelFile());
    txtEMail->setText(Impostazioni::EMail.leggi(QStringLiteral("Indirizzo e-mail...")));
    const QString serverMail = Impostazioni::ServerMail.leggi();
    // The stored value picks the button: one of the two known names selects its own, another
    // non-empty text is the user's own server and also fills the box. With nothing stored no
    // button is selected, and SalvaOpzioni then leaves the setting unwritten.
    if (serverMail == server.assistenza) {
        optServZET->setChecked(true);
    } else if (serverMail == server.interno) {
        optServZETINT->setChecked(true);
    } else if (!serverMail.isEmpty()) {
        optMioServ->setChecked(true);
        txtMioServ->setText(serverMail);
    }
    // Called by hand because setChecked emits no clicked signal, and nothing is connected yet.
    mostraMioServ();
    lblUltimoAgg->setText(EtichettaUltimoAgg + QStringLiteral("  ") + Impostazioni::LastUpdate.leggi());
    ckSottolinea->setChecked(Impostazioni::OptSottolinea.attiva());
    ckAumenta->setChecked(Impostazioni::OptAumenta.attiva());
    ckCambia->setChecked(Impostazioni::OptCambia.attiva());

    // Only what the user does from here on counts as a change.
    auto modifica = [this] { m_modificato = true; };
    // Raises both flags, so a changed installation is also a change in general and
    // cmdAnnulla_Click needs to test only m_modificato.
    auto modificaInst = [this] {
        m_modificato = true;
        m_installazione = true;
    };
    for (QCheckBox* c : {ckSottolinea, ckAumenta, ckCambia})
        connect(c, &QCheckBox::clicked, this, modifica);
    // clicked comes from the user's action and not from setChecked, so buttons set by the code do
    // not count as changes. The second connection shows or hides the server box to match the new
    // choice.
    for (QRadioButton* o : {optServZET, optServZETINT, optMioServ}) {
        connect(o, &QRadioButton::clicked, this, modifica);
        connect(o, &QRadioButton::clicked, this, [this] { mostraMioServ(); });
    }
    connect(txtEMail, &QLineEdit::textEdited, this, modifica);
    connect(txtMioServ, &QLineEdit::textEdited, this, modifica);
    connect(optMultiutenza, &QRadioButton::clicked, this, modificaInst);
    connect(optLocale, &QRadioButton::clicked, this, modificaInst);
    // textChanged and not textEdited: the box is read-only, so its text changes through setText,
    // which textEdited does not report. Choosing the same path again emits nothing and leaves the
    // flags as they were.
    connect(txtDatabase, &QLineEdit::textChanged, this, modificaInst);
    connect(cmdSfoglia, &QToolButton::clicked, this, [this] { cmdSfoglia_Click(); });
    connect(cmdSalva, &QPushButton::clicked, this, [this] { SalvaOpzioni(); });
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { cmdAnnulla_Click(); });
    setExitButton(cmdAnnulla);
    m_modificato = false;
    m_installazione = false;
    setFixedSize(sizeHint());
}

// A local object keeps the file name and section of the shared gFileINI() untouched for the
// routines that use it. Besides the opening, it serves the browse folder and the return to the
// values in force after a refused write.
frmOpzioni::Installazione frmOpzioni::installazioneNelFile()
{
    clsFileINI ini;
    ini.setNomeFile(QStringLiteral("QUORVA.INI"));
    return {Impostazioni::Tipo.leggi(ini), Impostazioni::Database.leggi(ini)};
}

// Any type other than exactly "Multiutenza", an empty one included, is shown as Locale. Once the
// constructor has connected the signals, a path different from the one shown raises both change
// flags, so a caller that only restores values must clear them afterwards.
void frmOpzioni::mostraInstallazione(const Installazione& installazione)
{
    if (installazione.tipo == QLatin1String("Multiutenza"))
        optMultiutenza->setChecked(true);
    else
        optLocale->setChecked(true);
    txtDatabase->setText(installazione.database);
}

// Hiding the box does not clear it: a server typed before switching to another button is there
// again when the user comes back.
void frmOpzioni::mostraMioServ()
{
    txtMioServ->setVisible(optMioServ->isChecked());
}

// Goes by the file and not by txtDatabase, so a database chosen but not yet saved does not move
// the starting folder.
QString frmOpzioni::cartellaBaseDatiInVigore()
{
    const QString database = installazioneNelFile().database;
    const QDir programma(platform::ProgramFolder::path());
    if (!database.trimmed().isEmpty()) {
        // A relative name is resolved against the program folder and an absolute one is kept. With
        // the program in /opt/prog, "dati/corsi.mdb" gives /opt/prog/dati, provided that folder
        // exists; the database file itself need not.
        const QFileInfo file(programma, database);
        if (file.absoluteDir().exists())
            return file.absolutePath();
    }
    return programma.path();
}

void frmOpzioni::cmdSfoglia_Click()
{
    platform::FileDialog commSfoglia(this, titoloSceltaBaseDati(), cartellaBaseDatiInVigore(), filtroBaseDati());
    commSfoglia.setObjectName(QStringLiteral("commSfoglia"));
    commSfoglia.setFileMode(QFileDialog::ExistingFile);
    commSfoglia.setAcceptMode(QFileDialog::AcceptOpen);
    // A file refused leaves the database in force.
    const QString scelto = ScegliBaseDati(*this, commSfoglia);
    // An empty result means no file was taken, and the text stays. Otherwise setText raises the
    // installation flag through textChanged; nothing is written until SalvaOpzioni.
    if (!scelto.isEmpty())
        txtDatabase->setText(QDir::toNativeSeparators(scelto));
}

// Runs the checks and the storing in sequence, each failed check returning with the dialog still
// open and the change flags still raised, so the user can correct the value and save again.
void frmOpzioni::SalvaOpzioni()
{
    // The check gives its verdict through the global gEmailValida, which must be read before
    // another check can change it.
    ControllaEmail(txtEMail);
    if (!gEmailValida)
        return;
    Impostazioni::EMail.scrivi(txtEMail->text());

    const ServerPosta server = serverPosta();
    if (optServZET->isChecked()) {
        Impostazioni::ServerMail.scrivi(server.assistenza);
    } else if (optServZETINT->isChecked()) {
        Impostazioni::ServerMail.scrivi(server.interno);
    } else if (optMioServ->isChecked()) {
        if (txtMioServ->text().isEmpty()) {
            MsgBox(QStringLiteral("Indicare l'indirizzo del proprio server di posta."), Msg::Critical,
                   QStringLiteral("Salvataggio dati"));
            FuocoDopoRifiuto(txtMioServ);
            return;
        }
        Impostazioni::ServerMail.scrivi(txtMioServ->text());
    }

    // The installation is written only once the checks have passed: a save that stops on a check
    // (and is then abandoned) must not leave the next start on another database or type.
    bool installazioneNonScritta = false;
    // Entered only if the user touched the type or the path, so saving an e-mail address alone
    // neither rewrites the configuration file nor asks for a restart.
    if (m_installazione) {
        clsFileINI ini;
        ini.setNomeFile(QStringLiteral("QUORVA.INI"));
        // Type and database in one replacement of the file: a type written beside the old database
        // would open a shared database exclusively at the next start.
        const QString tipo = optMultiutenza->isChecked() ? QStringLiteral("Multiutenza") : QStringLiteral("StandAlone");
        const bool scritta
            = Impostazioni::scriviInsieme(ini, {{Impostazioni::Tipo, tipo}, {Impostazioni::Database, txtDatabase->text()}});
        if (scritta) {
            MsgBox(QStringLiteral("Sono state modificate delle impostazioni di installazione.\r\n"
                                  "E' necessario riavviare l'applicativo."),
                   Msg::Information, QStringLiteral("Salvataggio dati"));
            // The database side is closed before the program ends, after the user has answered the
            // message.
            DE().chiudiTutti();
            DE().CorsiDB.close();
            platform::endProgram();
        }
        // The file refused the change (the user has just been told) and still holds the
        // installation in force: nothing needs a restart, the program goes on and the dialog
        // shows what holds.
        mostraInstallazione(installazioneNelFile());
        installazioneNonScritta = true;
    }

    // Each choice goes both to the settings, for later runs, and to its global, so the current run
    // has the new value without reading the settings again.
    Impostazioni::OptSottolinea.scrivi(valoreCasella(*ckSottolinea));
    Impostazioni::OptAumenta.scrivi(valoreCasella(*ckAumenta));
    Impostazioni::OptCambia.scrivi(valoreCasella(*ckCambia));
    gOptSottolinea = ckSottolinea->isChecked();
    gOptAumenta = ckAumenta->isChecked();
    gOptCambia = ckCambia->isChecked();

    // The flags are lowered only here because mostraInstallazione above may have raised them again
    // through textChanged. With both down, Annulla closes without a question and a further Salva
    // does not retry the refused installation by itself.
    m_modificato = false;
    m_installazione = false;
    // After a refused installation the dialog stays, showing the installation in force; the rest
    // of this save is stored.
    if (!installazioneNonScritta)
        done(QDialog::Accepted);
}

// Closes at once when nothing has changed, otherwise asks first. Answering Yes hands over to
// SalvaOpzioni, which may keep the dialog open if a check fails or the configuration file refuses
// the write; any other answer drops the changes.
void frmOpzioni::cmdAnnulla_Click()
{
    if (!m_modificato) {
        done(QDialog::Rejected);
        return;
    }
    if (MsgBox(QStringLiteral("Salvare le modifiche effettuate?"), Msg::YesNo + Msg::Information,
               QStringLiteral("Salvataggio"))
        == Msg::Yes)
        SalvaOpzioni();
    else
        done(QDialog::Rejected);
}
