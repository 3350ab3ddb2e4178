/*
 * Collects a list of operators, asks the service for their data and places the four registry files
 * of the reply in the program folder. The list rows are the only store of the choice:
 * RigaElencoOperatori composes them, and LstElenco_Click and RichiestaOperatori read group and
 * code back out of the text, so the three must agree on its layout. cmdConferma_Click sends the
 * request, checks, splits and places the reply, then lets frmConferma decide whether the files
 * stay. A caller may fill the list before running the dialog, as aggiornamentoOperatori does, and
 * learns of a cancellation through gTipoAggiornamento.
 */
#include "maintenance/frmInstOper.h"

#include "core/ChiamataServizio.h"
#include "core/ClientServizio.h"
#include "core/Controlli.h"
#include "core/FiltriInput.h"
#include "core/FuocoDopoRifiuto.h"
#include "core/FileTesto.h"
#include "core/Globali.h"
#include "core/Immagini.h"
#include "core/RigheCancelletti.h"
#include "maintenance/CaricamentoComune.h"
#include "maintenance/frmConferma.h"
#include "platform/Busy.h"
#include "platform/Cp1252.h"
#include "platform/HighlightedRow.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/ProgramFolder.h"
#include "platform/ReplacementFile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

// Shared with the update command, which compares it as exact text. After this dialog closes,
// aggiornamentoOperatori runs the database update unless it finds "annulla" here.
QString gTipoAggiornamento;

namespace {

// The names SeparaFileRisposta is given as acceptable for this reply. cmdConferma_Click separately
// expects four occurrences of the extension, so a change in the number of names must be made there
// too.
const QStringList kFileRegistro{QStringLiteral("OPER.TX1"), QStringLiteral("COMPO.TX1"), QStringLiteral("SEDIOCC.TX1"),
                                QStringLiteral("SEDIUTIL.TX1")};

QLabel* etichetta(const QString& nome, const QString& testo, QWidget* genitore)
{
    auto* l = new QLabel(testo, genitore);
    l->setObjectName(nome);
    return l;
}

QPushButton* bottone(const QString& nome, const QString& testo, QWidget* genitore)
{
    auto* b = new QPushButton(testo, genitore);
    b->setObjectName(nome);
    // Keeps Enter in a text box from pressing a button through the dialog.
    b->setAutoDefault(false);
    return b;
}

} // namespace

frmInstOper::frmInstOper(QWidget* parent)
    : platform::ExitOnlyDialog(parent)
{
    // The lambda reads m_contestoAiuto when help is asked for, so it is enough that the
    // constructor sets it at its end.
    setHelp([this] { MostraAiuto(static_cast<qint16>(m_contestoAiuto)); });
    setObjectName(QStringLiteral("frmInstOper"));
    setWindowTitle(QString(53, QLatin1Char(' ')) + QStringLiteral("Selezione Operatori"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    Label2 = etichetta(QStringLiteral("Label2"),
                       QStringLiteral("ATTENZIONE:\nSono abilitati allo scarico della base dati tutti gli operatori "
                                      "appartenenti ai gruppi A, B, C"),
                       this);
    Label2->setFrameShape(QFrame::Box);
    Label2->setWordWrap(true);
    Label1 = etichetta(QStringLiteral("Label1"),
                       QStringLiteral("Selezionare gli operatori per i quali si vuole installare l'applicativo"), this);
    Label1->setFrameShape(QFrame::Box);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label3 = etichetta(QStringLiteral("Label3"), QStringLiteral("Gruppo"), this);
    Label4 = etichetta(QStringLiteral("Label4"), QStringLiteral("Cod. Operatore"), this);
    LstElenco = new QListWidget(this);
    LstElenco->setObjectName(QStringLiteral("LstElenco"));
    // Rows take their sorted place on insertion, so a row's index says nothing about when it was
    // added, and the request goes out in sorted order.
    LstElenco->setSortingEnabled(true);
    platform::keepCurrentRowHighlighted(LstElenco);
    QFont fisso(QStringLiteral("Courier New"));
    fisso.setStyleHint(QFont::Monospace);
    LstElenco->setFont(fisso);
    Label6 = etichetta(QStringLiteral("Label6"), QStringLiteral("Gruppo: "), this);
    TxtGrup = new QLineEdit(this);
    TxtGrup->setObjectName(QStringLiteral("TxtGrup"));
    // One character here and five in TxtOper match the row layout, where the group is the first
    // character and the code is aligned to a width of 5.
    TxtGrup->setMaxLength(1);
    TxtGrup->setAlignment(Qt::AlignCenter);
    Label5 = etichetta(QStringLiteral("Label5"), QStringLiteral("Operatore:"), this);
    TxtOper = new QLineEdit(this);
    TxtOper->setObjectName(QStringLiteral("TxtOper"));
    TxtOper->setMaxLength(5);
    TxtOper->setAlignment(Qt::AlignCenter);
    CmdIns = bottone(QStringLiteral("CmdIns"), QStringLiteral("Inserisci"), this);
    CmdCanc = bottone(QStringLiteral("CmdCanc"), QStringLiteral("Cancella"), this);
    cmdConferma = bottone(QStringLiteral("cmdConferma"), QStringLiteral("CONFERMA"), this);
    cmdAnnulla = bottone(QStringLiteral("cmdAnnulla"), QStringLiteral("ANNULLA"), this);
    Inet = new ClientServizio(this);
    Inet->setObjectName(QStringLiteral("Inet"));
    // A transfer error is shown and also becomes the reply that the refusal message quotes.
    Inet->StateChanged = [this](int stato) { Inet->GestioneStandard(stato, true); };

    auto* griglia = new QGridLayout(this);
    griglia->addWidget(Label2, 0, 0, 1, 4);
    griglia->addWidget(Label1, 1, 0, 1, 4);
    griglia->addWidget(Label3, 2, 0);
    griglia->addWidget(Label4, 2, 1);
    griglia->addWidget(LstElenco, 3, 0, 4, 2);
    griglia->addWidget(Label6, 3, 2);
    griglia->addWidget(TxtGrup, 3, 3);
    griglia->addWidget(Label5, 4, 2);
    griglia->addWidget(TxtOper, 4, 3);
    griglia->addWidget(CmdIns, 5, 2);
    griglia->addWidget(CmdCanc, 5, 3);
    griglia->addWidget(cmdConferma, 7, 0);
    griglia->addWidget(cmdAnnulla, 7, 3);
    // Fixed at what the layout needs, but not below 520 by 360.
    setFixedSize(sizeHint().expandedTo(QSize(520, 360)));

    // The pictures come from the picture holder: the window background and the faces of the two
    // exit buttons.
    Immagini::sfondo(*this);
    cmdConferma->setIcon(Immagini::icona(QStringLiteral("imgConferma")));
    cmdAnnulla->setIcon(Immagini::icona(QStringLiteral("imgAnnulla")));

    MettiMaiuscolo(TxtGrup);
    MettiSoloNumeri(TxtOper, false);
    // Installed last so that it sees Enter before the numeric filter swallows it.
    TxtOper->installEventFilter(this);

    connect(CmdIns, &QPushButton::clicked, this, &frmInstOper::CmdIns_Click);
    connect(CmdCanc, &QPushButton::clicked, this, &frmInstOper::CmdCanc_Click);
    // itemClicked comes from the mouse: moving through the list with the keys leaves the two boxes
    // as they are.
    connect(LstElenco, &QListWidget::itemClicked, this, [this] { LstElenco_Click(); });
    connect(cmdConferma, &QPushButton::clicked, this, &frmInstOper::cmdConferma_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmInstOper::cmdAnnulla_Click);
    setExitButton(cmdAnnulla);

    // Chosen once, at construction: 15000 is also the help context of frmConferma, 18000 that of
    // frmFlagAgg.
    m_contestoAiuto = gPrimaInstallazione ? 15000 : 18000;
}

// Compares whole rows as text, so it finds an operator only if both rows were composed by
// RigaElencoOperatori. The list itself accepts duplicates; whoever adds a row has to ask here
// first.
bool frmInstOper::TrovaDoppi(const QString& riga) const
{
    for (int i = 0; i < LstElenco->count(); ++i) {
        if (LstElenco->item(i)->text() == riga)
            return true;
    }
    return false;
}

// Group, six blanks, dash, blank, then the code aligned right to 5. With a one-letter group the
// dash stands at index 7 and the code starts at index 9.
QString frmInstOper::RigaElencoOperatori(const QString& gruppo, const QString& codice)
{
    return gruppo + QStringLiteral("      - ") + AllineaDestra(codice, 5);
}

// Appends a "g" and a "c" field for each row, so three operators give six fields: g, c, g, c, g,
// c. The names repeat, and only the order ties a code to its group.
CampiRichiesta frmInstOper::RichiestaOperatori() const
{
    CampiRichiesta corpo;
    for (int i = 0; i < LstElenco->count(); ++i) {
        const QString riga = LstElenco->item(i)->text();
        corpo.append({QStringLiteral("g"), riga.left(1)});
        corpo.append({QStringLiteral("c"), CodiceDopoTrattino(riga)});
    }
    return corpo;
}

// Also reached by Enter in TxtOper, through eventFilter. The group and limit checks cover typed
// operators only: rows that aggiornamentoOperatori adds do not pass through here.
void frmInstOper::CmdIns_Click()
{
    const QString gruppo = TxtGrup->text();
    if (gruppo.isEmpty())
        return;
    if (gruppo != QLatin1String("A") && gruppo != QLatin1String("C")) {
        platform::MsgBox(QStringLiteral("Attenzione: la domanda può essere presentata solo da operatori di gruppo 'A' e 'C'"),
                         platform::Msg::OkOnly | platform::Msg::Critical);
        FuocoDopoRifiuto(TxtGrup);
        return;
    }
    // Lets the list reach exactly LimiteRighe rows. The test comes before the search for
    // duplicates, so with a full list even an operator already present brings up this box.
    if (LstElenco->count() + 1 > LimiteRighe) {
        platform::MsgBox(QStringLiteral("E' stato raggiunto il limite massimo di aziende scaricabili da Internet"),
                         platform::Msg::OkOnly | platform::Msg::Information, QStringLiteral("Attenzione"));
        return;
    }
    const QString riga = RigaElencoOperatori(gruppo, TxtOper->text());
    // A duplicate is dropped without a message, and the boxes are emptied just the same.
    if (!TrovaDoppi(riga))
        LstElenco->addItem(riga);
    TxtGrup->clear();
    TxtOper->clear();
}

void frmInstOper::CmdCanc_Click()
{
    QListWidgetItem* scelta = LstElenco->currentItem();
    // A list can have a current row that is not selected; only a row the user sees as chosen is
    // removed.
    if (!scelta || !scelta->isSelected())
        return;
    TxtGrup->clear();
    TxtOper->clear();
    // takeItem only detaches the row and hands its ownership to the caller, so it has to be
    // deleted here.
    delete LstElenco->takeItem(LstElenco->row(scelta));
}

void frmInstOper::LstElenco_Click()
{
    QListWidgetItem* scelta = LstElenco->currentItem();
    if (!scelta)
        return;
    const QString riga = scelta->text();
    const qsizetype trattino = riga.indexOf(QLatin1Char('-'));
    if (trattino < 0)
        return;
    const QString sinistra = riga.left(trattino);
    // For a row of group A the part before the dash is "A" and six blanks; dropping the last blank
    // and cutting to the length of the box leaves "A".
    TxtGrup->setText(sinistra.left(sinistra.size() - 1).left(TxtGrup->maxLength()));
    // Skips the dash and the blank after it, the two characters RigaElencoOperatori puts before
    // the code.
    TxtOper->setText(riga.mid(trattino + 2).left(TxtOper->maxLength()));
}

// Holds off both ways out of the dialog while a request is running. Each path of cmdConferma_Click
// that follows the switch-off must switch them on again, since the dialog can stay open for
// another try.
void frmInstOper::abilitaBottoni(bool si)
{
    cmdConferma->setEnabled(si);
    cmdAnnulla->setEnabled(si);
}

void frmInstOper::cmdConferma_Click()
{
    if (LstElenco->count() == 0) {
        platform::MsgBox(QStringLiteral("E' necessario imputare almeno un Operatore."),
                         platform::Msg::OkOnly | platform::Msg::Critical);
        // An operator is typed from its group on.
        FuocoDopoRifiuto(TxtGrup);
        return;
    }
    // Taken from the list before the call starts, so the request is complete whatever happens in
    // the window meanwhile.
    const CampiRichiesta corpo = RichiestaOperatori();

    platform::Busy::set();
    abilitaBottoni(false);
    // The client lives as long as the dialog: without this, a second try could find the text of
    // the first reply.
    Inet->mRisposta.clear();
    try {
        ChiamataServizio(*Inet, QStringLiteral("AGGIORNADB"), corpo);
    } catch (const Errore& e) {
        platform::Busy::clear();
        abilitaBottoni(true);
        platform::MsgBox(QStringLiteral("Operazione non riuscita (servizio: AGGIORNADB). ") + e.descrizione(),
                         platform::Msg::OkOnly | platform::Msg::Critical, QStringLiteral("Errore restituito dal Server"));
        return;
    }

    // Tested before the reply is examined; otherwise the general refusal box at the end would
    // report the same failure a second time.
    if (Inet->CredenzialeRifiutata()) {
        // The error state has named the setting to correct; the reply holds no word of the server.
        platform::Busy::clear();
        Inet->mRisposta.clear();
        abilitaBottoni(true);
        return;
    }
    // A reference, not a copy: clearing it below empties the client's own reply.
    QString& risposta = Inet->mRisposta;
    // A completion state that was never set counts as incomplete.
    const bool completa = Inet->mRispostaCompleta.value_or(false);
    const bool nonRifiutata = !RispostaRifiutata(risposta);
    // Counts the extension, not the names: three or five occurrences refuse the reply here, while
    // the names are left to SeparaFileRisposta. The count alters risposta, so the refusal test
    // stands before it.
    const bool quattroFile = ContaOccorrenze(risposta, QStringLiteral(".tx1"), false) == 4;   // upper-cases it

    // Stays empty when the reply fails the three tests, and then the reply itself is shown. It is
    // filled when saving, splitting or placing goes wrong, and then it is quoted instead.
    QString problemi;
    if (completa && nonRifiutata && quattroFile) {
        // The reply is saved exactly as it came: only what the server sent may end a file.
        const QString temporaneo = QStringLiteral("$tmpDenOp.tx1");
        const QString percorsoTemp = platform::ProgramFolder::file(temporaneo);
        const platform::WriteResult salvata = platform::writeFileWhole(percorsoTemp, platform::Cp1252::encode(risposta));
        risposta.clear();
        // Only the four registry files may come out of the reply, under bare names; the reply is
        // taken whole or not at all.
        RispostaSeparata file = salvata ? SeparaFileRisposta(temporaneo, kFileRegistro) : RispostaSeparata();
        // Removed whether or not the split succeeded, before any file is placed.
        QFile::remove(percorsoTemp);
        if (!salvata)
            file.problemi << salvata.error;
        // colloca runs only if the split succeeded, so a reply with problems places nothing.
        if (file.riuscito() && file.colloca()) {
            platform::Busy::clear();
            abilitaBottoni(true);
            // Constructed only after colloca, because its constructor already reads the operators
            // file from the program folder.
            frmConferma conferma(this);
            if (platform::Modal::exec(conferma) == QDialog::Accepted) {
                file.conferma();
                accept();
            } else {
                // Only what this reply wrote goes: the files it replaced (those of the
                // installation package, say) come back.
                file.annulla();
            }
            // After a refusal this dialog is still open with its list intact, so the user can
            // correct the operators and send again.
            return;
        }
        problemi = file.problemi.join(QStringLiteral("\r\n"));
    }

    if (problemi.isEmpty() && PaginaHtml(risposta)) {
        MostraErroreServer(risposta, this);
    } else {
        platform::MsgBoxQuoting(QStringLiteral("Operazione non riuscita (servizio: ") + gPercorsoServizio
                                    + QStringLiteral("). Il server ha restituito il seguente messaggio di errore: \r\n\r\n"),
                                problemi.isEmpty() ? risposta : problemi,
                                QStringLiteral("\r\n\r\nControllare i dati immessi e ritentare l'operazione, oppure "
                                               "contattare il servizio di assistenza ZET riportando questo messaggio."),
                                platform::Msg::OkOnly | platform::Msg::Critical, QStringLiteral("Errore restituito dal Server"));
    }
    platform::Busy::clear();
    QApplication::processEvents();
    // Emptied only now, because the boxes above may still quote it.
    risposta.clear();
    abilitaBottoni(true);
}

void frmInstOper::cmdAnnulla_Click()
{
    // Set before closing, since the caller reads it as soon as the dialog returns.
    gTipoAggiornamento = QStringLiteral("annulla");
    QDialog::reject();
}

// Ends a busy state left by whoever opened the dialog, as the user now has to type and choose.
void frmInstOper::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    platform::Busy::clear();
}

bool frmInstOper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TxtOper && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            CmdIns_Click();
            // Stops the key here: neither the numeric filter nor the dialog gets it after the
            // insertion. Both the main Enter key and the one on the keypad are taken.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
