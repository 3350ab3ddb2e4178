/*
 * Asks whether this installation is a SERVER or a CLIENT and does not let the user past without an
 * answer. The constructor builds the window and ends with Form_Load, which empties gVersione. From
 * there cmdOK_Click stores the choice, copies it to gVersione, renames a set of program files for
 * a CLIENT and accepts the dialog. cmdAnnulla_Click, once confirmed, ends the whole program
 * instead of just closing the window.
 */
#include "core/frmServerClient.h"

#include "core/Caratteri.h"
#include "core/Controlli.h"
#include "core/Globali.h"
#include "core/Immagini.h"
#include "core/Impostazioni.h"
#include "platform/EndProgram.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace {

// The caption's runs of blanks broke its lines inside a frame of another width and font: here
// they would leave ragged gaps. A long run ends a paragraph; a short one is a blank.
QString senzaSpaziDiRiempimento(const QString& testo)
{
    // The long runs must be replaced first: the second pattern matches them too and would turn the
    // paragraph break into a plain blank. In the caption below, the 7 blanks between "della" and
    // "base" become one, while the wide gap before "NOTA" becomes a line break.
    static const QRegularExpression paragrafo(QStringLiteral(" {20,}"));
    static const QRegularExpression spazi(QStringLiteral(" {2,}"));
    QString risultato = testo.trimmed();
    risultato.replace(paragrafo, QStringLiteral("\n"));
    risultato.replace(spazi, QStringLiteral(" "));
    return risultato;
}

} // namespace

// Builds the window in code, places it and calls Form_Load last, since that step works on the
// finished buttons.
frmServerClient::frmServerClient(QWidget* parent)
    : platform::ExitOnlyDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setHelp([this] { MostraAiuto(ContestoAiuto); });
    setObjectName(QStringLiteral("frmServerClient"));
    setWindowTitle(QStringLiteral("                      Versione dell'applicativo"));
    setFont(CarattereTahoma(9));
    setAutoFillBackground(true);

    Label2 = new QLabel(QStringLiteral("Scegliere il tipo di installazione: SERVER o CLIENT"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QPalette blu = Label2->palette();
    blu.setColor(QPalette::WindowText, QColor(0, 0, 255));
    Label2->setPalette(blu);
    Label1 = new QLabel(senzaSpaziDiRiempimento(QStringLiteral(" L'installazione SERVER permette l'installazione della       base dati ed il relativo aggiornamento. Ad un SERVER   si connetteranno tutte le altre postazioni chiamate      CLIENT. I CLIENT potranno elaborare i dati del            database al pari del SERVER, con l'unica limitazione di    non poter effettuare aggiornamenti della base dati.                                                                                 NOTA: Nel caso di installazione in locale, scegliere                   SERVER.")), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFrameShape(QFrame::Box);
    Label1->setWordWrap(true);
    Label1->setMargin(4);
    // The text wraps at this fixed width, so the label grows in height and not in width, and the
    // line breaks do not depend on the blanks in the caption.
    Label1->setFixedWidth(380);

    optServer = new QPushButton(QStringLiteral("SERVER"), this);
    optServer->setObjectName(QStringLiteral("optServer"));
    optClient = new QPushButton(QStringLiteral("CLIENT"), this);
    optClient->setObjectName(QStringLiteral("optClient"));
    auto* gruppo = new QButtonGroup(this);
    // Checkable push buttons in an exclusive group behave as radio buttons: pressing one releases
    // the other. Auto-default is off here and on the two buttons below, so Enter does not press
    // one of them by default.
    for (QPushButton* opzione : {optServer, optClient}) {
        opzione->setCheckable(true);
        opzione->setAutoDefault(false);
        gruppo->addButton(opzione);
    }
    gruppo->setExclusive(true);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdAnnulla->setAutoDefault(false);

    auto* colonna = new QVBoxLayout(this);
    colonna->addWidget(Label2);
    colonna->addWidget(Label1);
    auto* opzioni = new QHBoxLayout();
    opzioni->addWidget(optServer);
    opzioni->addWidget(optClient);
    colonna->addLayout(opzioni);
    auto* pulsanti = new QHBoxLayout();
    pulsanti->addStretch();
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdAnnulla);
    colonna->addLayout(pulsanti);

    connect(cmdOK, &QPushButton::clicked, this, &frmServerClient::cmdOK_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmServerClient::cmdAnnulla_Click);
    setExitButton(cmdAnnulla);

    // The window is not laid out yet, so its size is taken from sizeHint(). With a hint of 400 x
    // 300 and a screen centre of (960, 520), the top-left corner goes to (760, 370). Without a
    // primary screen the placement is left to the system.
    if (const QScreen* schermo = QGuiApplication::primaryScreen())
        move(schermo->availableGeometry().center() - QPoint(sizeHint().width() / 2, sizeHint().height() / 2));

    Form_Load();
}

frmServerClient::~frmServerClient() = default;

// Starts with no button pressed, so the user has to choose explicitly, and with gVersione empty
// until cmdOK_Click has stored a choice.
void frmServerClient::Form_Load()
{
    Immagini::sfondo(*this);
    gVersione.clear();
    optServer->setChecked(false);
    optClient->setChecked(false);
}

// Gives the listed files of the program folder their ".cli" names, called by cmdOK_Click for a
// CLIENT only. Running it again does no harm: a file already renamed is no longer found under its
// old name.
void frmServerClient::rinominaFileClient()
{
    static const std::pair<const char*, const char*> daRinominare[] = {
        {"QUORVA.mdb", "QUORVA.cli"}, {"oper.tx1", "oper.cli"}, {"compo.tx1", "compo.cli"},
        {"sediocc.tx1", "sediocc.cli"}, {"sediutil.tx1", "sediutil.cli"},
    };
    for (const auto& [vecchio, nuovo] : daRinominare) {
        // Names are matched without regard to case, as on the system the files come from; a missing
        // file or a new name already taken is skipped.
        const QString origine = platform::ProgramFolder::file(QLatin1String(vecchio));
        // This path serves only to see whether the new name is taken in any letter case. The
        // rename below builds its target from the folder of the file found and the name as listed,
        // so "OPER.TX1" becomes "oper.cli" beside it.
        const QString destinazione = platform::ProgramFolder::file(QLatin1String(nuovo));
        if (!QFileInfo(origine).isFile() || QFileInfo::exists(destinazione))
            continue;
        QFile::rename(origine, QFileInfo(origine).dir().filePath(QLatin1String(nuovo)));
    }
}

// Accepts the dialog only after a choice has been made and stored; the two early returns leave it
// open with the buttons as they are.
void frmServerClient::cmdOK_Click()
{
    if (!optServer->isChecked() && !optClient->isChecked()) {
        MsgBox(QStringLiteral("Scegliere la versione dell'applicativo: SERVER o CLIENT"), Msg::Critical,
               QStringLiteral("Controllo dati"));
        return;
    }
    // The version is written first: a configuration file that refuses it (the user has been told)
    // leaves the dialog open, as a choice not yet made, and the CLIENT's files where they were.
    const QString versione = optServer->isChecked() ? QStringLiteral("SERVER") : QStringLiteral("CLIENT");
    if (!Impostazioni::Versione.scrivi(versione))
        return;
    // Set only after the write has succeeded, so the global does not announce a version that the
    // configuration does not hold.
    gVersione = versione;
    if (gVersione == QLatin1String("CLIENT"))
        rinominaFileClient();
    accept();
}

// Interrupting the choice means interrupting the installation, hence the question first. Any
// answer but Yes returns to the dialog with the selection unchanged.
void frmServerClient::cmdAnnulla_Click()
{
    if (MsgBox(QStringLiteral("Si è sicuri di voler interrompere l'installazione?"), Msg::YesNo + Msg::Information,
               QStringLiteral("Installazione"))
        == Msg::Yes)
        platform::endProgram();
}

