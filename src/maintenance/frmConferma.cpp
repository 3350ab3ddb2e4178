/*
 * Shows the operators read from Oper.tx1 in the program folder next to a box for the user's e-mail
 * address, and lets the user go on or turn back. The constructor builds the widgets and then calls
 * Form_Load, which reads the file at once, so the file must be in place before the dialog is
 * constructed. The answer reaches the caller as the dialog's result: Accepted after the address
 * has passed its check and been stored, Rejected otherwise. frmInstOper keeps or undoes the files
 * it has just placed according to that result.
 */
#include "maintenance/frmConferma.h"

#include "core/Controlli.h"
#include "core/FiltriInput.h"
#include "core/Globali.h"
#include "core/Immagini.h"
#include "core/Impostazioni.h"
#include "maintenance/CaricamentoComune.h"
#include "platform/Busy.h"
#include "platform/LineReader.h"
#include "platform/ProgramFolder.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmConferma::frmConferma(QWidget* parent)
    : platform::ExitOnlyDialog(parent)
{
    setHelp([this] { MostraAiuto(ContestoAiuto); });
    setObjectName(QStringLiteral("frmConferma"));
    setWindowTitle(QString(46, QLatin1Char(' ')) + QStringLiteral("Verifica dati immessi"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    Label3 = new QLabel(QStringLiteral(" Operatore    Codice Fiscale      Denominazione"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFrameShape(QFrame::Box);
    QFont grassetto = Label3->font();
    grassetto.setBold(true);
    Label3->setFont(grassetto);
    QFont fisso(QStringLiteral("Courier New"));
    fisso.setStyleHint(QFont::Monospace);
    fisso.setPointSizeF(8.25);
    // The heading and the list share one fixed-width font, because the columns of RigaConferma are
    // made of blanks and line up only when every character has the same width.
    Label3->setFont(fisso);

    Lista = new QListWidget(this);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->setFont(fisso);
    Lista->setStyleSheet(QStringLiteral("QListWidget { background: #FFFFE0; }"));
    Lista->setMinimumSize(560, 180);

    Label2 = new QLabel(QStringLiteral(
        "Importante! Se i dati che avete inserito sono corretti e intendete proseguire con lo scarico, inserite il "
        "vostro indirizzo di E-mail nell'area di testo sottostante. Eventuali comunicazioni di servizio rivolte agli "
        "utenti saranno inviate all'indirizzo indicato."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFrameShape(QFrame::Box);
    Label2->setWordWrap(true);
    Label2->setFont(grassetto);

    Label1 = new QLabel(QStringLiteral("Indirizzo di E-mail:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtEMail = new QLineEdit(this);
    txtEMail->setObjectName(QStringLiteral("txtEMail"));
    // The address goes into the transmission file and to the server.
    MettiTestoTrasmissibile(txtEMail, QStringLiteral("Indirizzo di E-mail"));

    cmdConferma = new QPushButton(QStringLiteral("CONFERMA"), this);
    cmdConferma->setObjectName(QStringLiteral("cmdConferma"));
    cmdAnnulla = new QPushButton(QStringLiteral("ANNULLA"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    // Buttons in a dialog are auto-default unless told otherwise: Enter in the address box would
    // then press one through the dialog as well, besides the connection made below.
    cmdConferma->setAutoDefault(false);
    cmdAnnulla->setAutoDefault(false);

    layout->addWidget(Label3);
    layout->addWidget(Lista);
    layout->addWidget(Label2);
    auto* riga = new QHBoxLayout();
    riga->addWidget(Label1);
    riga->addWidget(txtEMail, 1);
    layout->addLayout(riga);
    auto* bottoni = new QHBoxLayout();
    bottoni->addWidget(cmdConferma);
    bottoni->addStretch();
    bottoni->addWidget(cmdAnnulla);
    layout->addLayout(bottoni);
    // The size hint comes from the layout, so this has to follow the last widget added.
    setFixedSize(sizeHint());

    // The pictures come from the picture holder: the window background and the faces of the two
    // exit buttons.
    Immagini::sfondo(*this);
    cmdConferma->setIcon(Immagini::icona(QStringLiteral("imgConferma")));
    cmdAnnulla->setIcon(Immagini::icona(QStringLiteral("imgAnnulla")));

    connect(cmdConferma, &QPushButton::clicked, this, &frmConferma::cmdConferma_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmConferma::cmdAnnulla_Click);
    setExitButton(cmdAnnulla);
    // Enter in the address box confirms, as CONFERMA does.
    connect(txtEMail, &QLineEdit::returnPressed, cmdConferma, &QPushButton::click);

    // Runs last because it writes into txtEMail and Lista, which are null until created above.
    Form_Load();
}

// Walks the text once, counting pieces from 1. With "a#b#cd", piece 2 is "b", piece 3 is "c"
// (closed by the end of the text, not by a separator) and piece 4 does not exist.
QString frmConferma::EstraiCampo(const QString& testo, QChar separatore, int n)
{
    int pezzo = 1;
    QString corrente;
    for (const QChar c : testo) {
        if (c == separatore) {
            if (pezzo == n)
                return corrente;
            ++pezzo;
            corrente.clear();
        } else {
            corrente += c;
        }
    }
    // The piece that the end of the text closes loses its last character.
    if (pezzo == n)
        return corrente.left(corrente.size() - 1);
    // Reached when n is below 1 or beyond the last piece: the result is a null string, not an
    // error.
    return QString();
}

QString frmConferma::RigaConferma(const QString& gruppo, const QString& codice, const QString& codFisc,
                                  const QString& denominazione)
{
    QString operatore = gruppo + codice;
    if (operatore.size() < 7)
        operatore += QString(7 - operatore.size(), QLatin1Char(' '));
    // A name of 42 characters stays whole; one of 43 becomes 42 plus the three dots, 45 in all.
    const QString nome = denominazione.size() > 42 ? denominazione.left(42) + QStringLiteral("...") : denominazione;
    return operatore + QStringLiteral("   ") + codFisc + QStringLiteral("   ") + nome;
}

void frmConferma::Form_Load()
{
    txtEMail->setText(Impostazioni::EMail.leggi(QStringLiteral("Indirizzo e-mail...")));
    const QString percorso =
        platform::ProgramFolder::findInFolder(platform::ProgramFolder::path(), QStringLiteral("Oper.tx1"));
    // Without the file the list stays empty, but the dialog still opens and can be confirmed.
    if (!QFileInfo(percorso).isFile())
        return;
    const QChar cancelletto(QLatin1Char('#'));
    platform::LineReader file(percorso);
    QString riga;
    while (file.next(riga)) {
        // Pieces 2 and 4 make the operator, 10 is the tax code and 6 the name. A line with no
        // separator still adds a row, of 13 blanks: 7 of padding and two gaps of 3.
        Lista->addItem(RigaConferma(EstraiCampo(riga, cancelletto, 2), EstraiCampo(riga, cancelletto, 4),
                                    EstraiCampo(riga, cancelletto, 10), EstraiCampo(riga, cancelletto, 6)));
    }
}

void frmConferma::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    platform::Busy::clear();
    // With the whole text selected, the first key typed replaces what Form_Load put there.
    txtEMail->setFocus();
    txtEMail->selectAll();
}

void frmConferma::cmdConferma_Click()
{
    // The verdict is read from the global gEmailValida straight after the check. An address that
    // fails leaves the dialog open and the stored setting unchanged.
    ControllaEmail(txtEMail);
    if (!gEmailValida)
        return;
    Impostazioni::EMail.scrivi(txtEMail->text());
    accept();
}

void frmConferma::cmdAnnulla_Click()
{
    // The operator window takes back the files of this download, and only those.
    Lista->clear();
    // Named on QDialog so that no override of reject in the base class is entered from here.
    QDialog::reject();
}

