/*
 * Lets the user build a list of companies, one by one or by ranges of codes, and turns it into the
 * request body of a download. CmdIns_Click writes each entry as one line of LstElenco, and that
 * text is the only record of the choice: the duplicate check, the body and the later comparison
 * all read it back. On Conferma, CreaParametriScarico folds consecutive codes into ranges and
 * stores the encoded body in gParametriScarico, which CampiScarico splits and decodes.
 * ControllaScarico then matches the list against the file received, so the dialog object must
 * outlive its closing. gTipoAggiornamento carries the outcome, "aziende" or "annulla".
 */
#include "maintenance/FrmScaricoAziende.h"

#include "core/Controlli.h"
#include "core/FileTesto.h"
#include "core/FiltriInput.h"
#include "core/FuocoDopoRifiuto.h"
#include "core/Globali.h"
#include "core/RigheCancelletti.h"
#include "maintenance/CaricamentoComune.h"
#include "maintenance/frmInstOper.h"
#include "platform/Cp1252.h"
#include "platform/Errore.h"
#include "platform/LineReader.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/ReplacementFile.h"

#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

using platform::MsgBox;
namespace Msg = platform::Msg;

// CreaParametriScarico replaces this only when the list passes its checks; after a refused list or
// Annulla it still holds the former text, so gTipoAggiornamento has to be consulted too.
QString gParametriScarico;

namespace {

const QString kLimite = QStringLiteral("E' stato raggiunto il limite massimo di aziende scaricabili da Internet");
const QString kGruppo = QStringLiteral("Attenzione: è possibile inserire solo operatori di gruppo 'A' e 'C'");

QLabel* etichetta(const QString& nome, const QString& testo, QWidget* genitore, bool grassetto = false)
{
    auto* l = new QLabel(testo, genitore);
    l->setObjectName(nome);
    l->setWordWrap(true);
    if (grassetto) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

QLineEdit* casella(const QString& nome, int lunghezza, QWidget* genitore)
{
    auto* t = new QLineEdit(genitore);
    t->setObjectName(nome);
    t->setMaxLength(lunghezza);
    t->setAlignment(Qt::AlignCenter);
    return t;
}

QPushButton* bottone(const QString& nome, const QString& testo, QWidget* genitore)
{
    auto* b = new QPushButton(testo, genitore);
    b->setObjectName(nome);
    // Push buttons in a QDialog are auto-default, so Return in a text box would press one of them.
    // Return belongs to eventFilter here, which turns it into an insertion.
    b->setAutoDefault(false);
    return b;
}

// A range bound: a whole number of at most five digits; anything else is no bound.
bool codice(const QString& testo, int& valore)
{
    bool ok = false;
    // Surrounding blanks are accepted, and "-5" parses but falls to the range test below. The
    // output is written even when the answer is false, so callers must look at the result first.
    valore = testo.trimmed().toInt(&ok);
    return ok && valore >= 0 && valore <= 99999;
}

// The number by which CreaParametriScarico judges whether two codes follow each other; the request
// itself carries the code's text, not this number.
int numeroIniziale(const QString& codiceTesto)
{
    return ValNumero(codiceTesto).toInt();
}

} // namespace

FrmScaricoAziende::FrmScaricoAziende(QWidget* parent)
    : platform::ExitOnlyDialog(parent)
{
    setHelp([this] { MostraAiuto(static_cast<qint16>(ContestoAiuto)); });
    setObjectName(QStringLiteral("FrmScaricoAziende"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);

    Label9 = etichetta(QStringLiteral("Label9"), QStringLiteral("Indicare le aziende da scaricare:"), this, true);
    Label8 = etichetta(QStringLiteral("Label8"),
                       QStringLiteral("Il numero di aziende da scaricare deve essere inferiore a 5000."), this);
    LstElenco = new QListWidget(this);
    LstElenco->setObjectName(QStringLiteral("LstElenco"));
    // The run search of CreaParametriScarico compares neighbouring lines only. Without the
    // sorting, codes inserted out of sequence would go out as separate single companies and use up
    // that limit.
    LstElenco->setSortingEnabled(true);
    LstElenco->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QFont fisso(QStringLiteral("Courier New"));
    // The hint makes Qt pick another fixed-width font where Courier New is not installed, so that
    // the codes stay in columns.
    fisso.setStyleHint(QFont::Monospace);
    LstElenco->setFont(fisso);
    PrgBar = new QProgressBar(this);
    PrgBar->setObjectName(QStringLiteral("PrgBar"));
    PrgBar->setRange(0, LimiteAziende);
    PrgBar->setToolTip(QStringLiteral("Indica quante aziende sono state inserite"));
    PrgBar->setValue(0);
    TxtGrup = casella(QStringLiteral("TxtGrup"), 1, this);
    TxtOper = casella(QStringLiteral("TxtOper"), 5, this);
    TxtGr1 = casella(QStringLiteral("TxtGr1"), 1, this);
    Txtda1 = casella(QStringLiteral("Txtda1"), 5, this);
    Txta1 = casella(QStringLiteral("Txta1"), 5, this);
    CmdIns = bottone(QStringLiteral("CmdIns"), QStringLiteral("Inserisci"), this);
    CmdCanc = bottone(QStringLiteral("CmdCanc"), QStringLiteral("Cancella"), this);
    CmdOk = bottone(QStringLiteral("CmdOk"), QStringLiteral("Conferma"), this);
    CmdEsci = bottone(QStringLiteral("CmdEsci"), QStringLiteral("Annulla"), this);

    auto* g = new QGridLayout(this);
    g->addWidget(Label9, 0, 0, 1, 6);
    g->addWidget(Label8, 1, 0, 1, 6);
    g->addWidget(LstElenco, 2, 0, 6, 2);
    g->addWidget(etichetta(QStringLiteral("Label5"), QStringLiteral("1 . Modalità Singola Azienda"), this, true), 2, 2, 1, 4);
    g->addWidget(etichetta(QStringLiteral("Label3"),
                           QStringLiteral("Indicare il gruppo e il codice della singola azienda da scaricare.E' possibile "
                                          "indicare massimo 100 aziende singole."),
                           this),
                 3, 2, 1, 4);
    g->addWidget(etichetta(QStringLiteral("Label14"), QStringLiteral("1."), this), 4, 2);
    g->addWidget(etichetta(QStringLiteral("Label1"), QStringLiteral("Gruppo: "), this), 4, 3);
    g->addWidget(TxtGrup, 4, 4);
    g->addWidget(etichetta(QStringLiteral("Label2"), QStringLiteral("Operatore:"), this), 4, 5);
    g->addWidget(TxtOper, 4, 6);
    g->addWidget(etichetta(QStringLiteral("Label6"), QStringLiteral("2 . Modalità Range di Aziende"), this, true), 5, 2, 1, 4);
    g->addWidget(etichetta(QStringLiteral("Label4"),
                           QStringLiteral("Indicare un gruppo e un intervallo di aziende da scaricare.E' possibile indicare "
                                          "massimo 50 range."),
                           this),
                 6, 2, 1, 4);
    g->addWidget(etichetta(QStringLiteral("Label15"), QStringLiteral("2."), this), 7, 2);
    g->addWidget(etichetta(QStringLiteral("Label7"), QStringLiteral("Gruppo: "), this), 7, 3);
    g->addWidget(TxtGr1, 7, 4);
    g->addWidget(etichetta(QStringLiteral("Label12"), QStringLiteral("da:"), this), 7, 5);
    g->addWidget(Txtda1, 7, 6);
    g->addWidget(etichetta(QStringLiteral("Label13"), QStringLiteral("a:"), this), 7, 7);
    g->addWidget(Txta1, 7, 8);
    g->addWidget(PrgBar, 8, 0, 1, 2);
    g->addWidget(CmdIns, 8, 4);
    g->addWidget(CmdCanc, 8, 6);
    g->addWidget(CmdOk, 9, 0);
    g->addWidget(CmdEsci, 9, 6);

    // The check in CmdIns_Click accepts the capital letters "A" and "C" only.
    MettiMaiuscolo(TxtGrup);
    MettiMaiuscolo(TxtGr1);
    // The single company's code takes any character and goes as it is into the request to the
    // server, written in Windows-1252 as every body; the group and the range's bounds are checked
    // as a letter and as digits before they go.
    MettiTestoTrasmissibile(TxtOper, QStringLiteral("Operatore"));
    TxtOper->installEventFilter(this);
    Txta1->installEventFilter(this);
    TxtGr1->installEventFilter(this);

    // The two modes exclude each other: any change of the single group empties the range boxes.
    // The signal also fires for changes made by code, so LstElenco_Click and the clearing in
    // eventFilter pass through here as well. Clearing a box that is already empty emits nothing.
    connect(TxtGrup, &QLineEdit::textChanged, this, [this] {
        TxtGr1->clear();
        Txtda1->clear();
        Txta1->clear();
    });
    connect(CmdIns, &QPushButton::clicked, this, &FrmScaricoAziende::CmdIns_Click);
    connect(CmdCanc, &QPushButton::clicked, this, &FrmScaricoAziende::CmdCanc_Click);
    connect(LstElenco, &QListWidget::itemClicked, this, [this] { LstElenco_Click(); });
    connect(CmdOk, &QPushButton::clicked, this, &FrmScaricoAziende::CmdOk_Click);
    connect(CmdEsci, &QPushButton::clicked, this, &FrmScaricoAziende::CmdEsci_Click);
    setExitButton(CmdEsci);
}

// Compares whole lines exactly, which works because the lines come from the same
// RigaElencoOperatori. The scan is linear, so inserting a range walks the list once for each of
// its codes.
bool FrmScaricoAziende::TrovaDoppi(const QString& riga) const
{
    for (int i = 0; i < LstElenco->count(); ++i) {
        if (LstElenco->item(i)->text() == riga)
            return true;
    }
    return false;
}

// A line already listed is dropped without a message, so overlapping ranges can be inserted one
// after the other. The sorted list puts a new line in its place by itself.
void FrmScaricoAziende::aggiungi(const QString& riga)
{
    if (!TrovaDoppi(riga))
        LstElenco->addItem(riga);
}

// A filled TxtGrup selects the single-company mode; otherwise the three range boxes are tried. A
// refusal leaves both the boxes and the list as they were, while a successful insertion empties
// the boxes of its mode, ready for the next entry.
void FrmScaricoAziende::CmdIns_Click()
{
    const auto gruppoValido = [](const QString& g) { return g == QLatin1String("A") || g == QLatin1String("C"); };
    if (!TxtGrup->text().isEmpty()) {
        // The limit is tested before the duplicate check, so a list of 5000 lines refuses even a
        // company it already holds.
        if (LstElenco->count() + 1 > LimiteAziende) {
            MsgBox(kLimite, Msg::Information, QStringLiteral("Attenzione"));
            return;
        }
        if (!gruppoValido(TxtGrup->text())) {
            MsgBox(kGruppo, Msg::Critical);
            FuocoDopoRifiuto(TxtGrup);
            return;
        }
        // QProgressBar ignores a value outside its range, hence the clamp: the bar stops at its
        // end instead of keeping an older value.
        PrgBar->setValue(qBound(0, PrgBar->value() + 1, LimiteAziende));
        aggiungi(frmInstOper::RigaElencoOperatori(TxtGrup->text(), TxtOper->text()));
        TxtOper->clear();
        TxtGrup->clear();
        return;
    }
    // A range needs all three boxes; with one of them empty the button does nothing and says
    // nothing.
    if (TxtGr1->text().isEmpty() || Txtda1->text().isEmpty() || Txta1->text().isEmpty())
        return;
    int da = 0;
    int a = 0;
    // Bounds that are no codes cannot make a range: the user is told, and the boxes keep their text.
    if (!codice(Txtda1->text(), da) || !codice(Txta1->text(), a)) {
        MsgBox(QStringLiteral("Attenzione: gli estremi del range (da, a) devono essere codici numerici di massimo 5 "
                              "cifre."),
               Msg::Exclamation, QStringLiteral("Attenzione"));
        // The first bound is tested again to find the wrong box: if "da" is a valid code the fault
        // lies in "a". When both are wrong, the focus goes to "da".
        FuocoDopoRifiuto(codice(Txtda1->text(), da) ? Txta1 : Txtda1);
        return;
    }
    // A range of codes da..a holds a - da + 1 companies.
    const int conta = a >= da ? a - da + 1 : 0;
    // The whole range is refused when it does not fit: 4990 lines plus the range 1 to 11 would
    // make 5001. Nothing is inserted in part.
    if (LstElenco->count() + conta > LimiteAziende) {
        MsgBox(kLimite, Msg::Information, QStringLiteral("Attenzione"));
        return;
    }
    if (!gruppoValido(TxtGr1->text())) {
        MsgBox(kGruppo, Msg::Critical);
        FuocoDopoRifiuto(TxtGr1);
        return;
    }
    PrgBar->setValue(qBound(0, PrgBar->value() + conta, LimiteAziende));
    // The codes are rebuilt from numbers, so leading zeros typed in the bounds are gone before the
    // line is composed: "007" enters as "7".
    for (int c = da; c <= a; ++c)
        aggiungi(frmInstOper::RigaElencoOperatori(TxtGr1->text(), QString::number(c)));
    Txtda1->clear();
    Txta1->clear();
    TxtGr1->clear();
}

void FrmScaricoAziende::CmdCanc_Click()
{
    TxtOper->clear();
    TxtGrup->clear();
    // The selection is copied before the loop, because each removal changes it.
    const QList<QListWidgetItem*> scelte = LstElenco->selectedItems();
    for (QListWidgetItem* item : scelte) {
        // takeItem detaches the item and hands its ownership to the caller, so it has to be
        // deleted here.
        delete LstElenco->takeItem(LstElenco->row(item));
        PrgBar->setValue(qBound(0, PrgBar->value() - 1, LimiteAziende));
    }
}

// Copies the clicked line back into the single-company boxes. Setting TxtGrup also empties the
// range boxes through its textChanged connection.
void FrmScaricoAziende::LstElenco_Click()
{
    QListWidgetItem* item = LstElenco->currentItem();
    if (!item)
        return;
    const QString riga = item->text();
    const int trattino = riga.indexOf(QLatin1Char('-'));
    if (trattino < 0)
        return;
    // A line such as "A - 123" has its hyphen at position 2: the text before it, less the blank,
    // gives "A", and the code starts two places after the hyphen, "123". The cut to five
    // characters matches the length of TxtOper.
    TxtGrup->setText(riga.left(trattino).chopped(1).left(1));
    TxtOper->setText(riga.mid(trattino + 2).left(5));
}

namespace {

// A value of the body as one value: the single company's code takes any character, and an "&" or
// "=" typed there must not add a field of its own to the request. A code of digits stays as it is.
QString valore(const QString& testo)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(testo, " "));
}

} // namespace

// Splits first and decodes afterwards; the other way round, an encoded "&" inside a value would
// cut it in two. The result is a sequence because names repeat: "g=A&c=12&g=C&c=7" gives four
// fields, and only their order tells which code belongs to which group.
CampiRichiesta CampiScarico()
{
    CampiRichiesta campi;
    for (const QString& coppia : gParametriScarico.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype uguale = coppia.indexOf(QLatin1Char('='));
        // Only the first "=" separates name from value; a piece without one becomes a name with an
        // empty value.
        const QString nome = uguale < 0 ? coppia : coppia.left(uguale);
        const QString testo = uguale < 0 ? QString() : coppia.mid(uguale + 1);
        campi.append({nome, QUrl::fromPercentEncoding(testo.toUtf8())});
    }
    return campi;
}

// Folds the sorted list into as few fields as it can. With the codes 10, 11 and 12 of group A and
// 7 of group C, the first three lines become "&grda=A&da=10&a=12" and the last "&g=C&c=7", so the
// body is "g=C&c=7&grda=A&da=10&a=12". gParametriScarico is touched only after every check has
// passed.
bool FrmScaricoAziende::CreaParametriScarico()
{
    QStringList singole;
    QStringList range;
    const int n = LstElenco->count();
    int inizio = 0;
    while (inizio < n) {
        // A run: neighbouring lines of one group whose codes follow each other by one.
        int fine = inizio;
        while (fine + 1 < n) {
            const QString qui = LstElenco->item(fine)->text();
            const QString dopo = LstElenco->item(fine + 1)->text();
            // The group is compared as well, since code 10 of A followed by code 11 of C would
            // otherwise look like a run.
            if (qui.left(1) != dopo.left(1) ||
                numeroIniziale(CodiceDopoTrattino(qui)) + 1 != numeroIniziale(CodiceDopoTrattino(dopo)))
                break;
            ++fine;
        }
        const QString primo = LstElenco->item(inizio)->text();
        const QString ultimo = LstElenco->item(fine)->text();
        // Two consecutive codes are enough to make a range, and so count against the limit of
        // ranges and not that of single companies.
        if (fine > inizio)
            range << QStringLiteral("&grda=") + valore(ultimo.left(1)) + QStringLiteral("&da=")
                         + valore(CodiceDopoTrattino(primo)) + QStringLiteral("&a=") + valore(CodiceDopoTrattino(ultimo));
        else
            singole << QStringLiteral("&g=") + valore(primo.left(1)) + QStringLiteral("&c=")
                           + valore(CodiceDopoTrattino(primo));
        inizio = fine + 1;
    }
    // Both limits apply to the folded result: thousands of consecutive codes use a single range,
    // while 101 scattered codes are already too many.
    if (range.size() > LimiteRange) {
        MsgBox(QStringLiteral("Il numero di range indicati è superiore a 50, si prega di unire uno o più range in un "
                              "singolo range."),
               Msg::Exclamation, QStringLiteral("Attenzione"));
        return false;
    }
    if (singole.size() > LimiteSingole) {
        MsgBox(QStringLiteral("Il numero di aziende singole indicato è superiore a 100, impossibile continuare."),
               Msg::Exclamation, QStringLiteral("Attenzione"));
        return false;
    }
    if (singole.isEmpty() && range.isEmpty())
        return false;
    // Each piece starts with "&", so joining needs no separator and only the very first character
    // has to be dropped. Single companies come before ranges.
    gParametriScarico = (singole.join(QString()) + range.join(QString())).mid(1);
    return true;
}

void FrmScaricoAziende::CmdOk_Click()
{
    if (!CreaParametriScarico())
        return;
    // Set only once the body is ready; after a refusal the dialog stays open and the outcome is
    // unchanged.
    gTipoAggiornamento = QStringLiteral("aziende");
    accept();
}

void FrmScaricoAziende::CmdEsci_Click()
{
    gTipoAggiornamento = QStringLiteral("annulla");
    // The qualified call goes straight to QDialog's closing, past any override in ExitOnlyDialog.
    QDialog::reject();
}

bool FrmScaricoAziende::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        // Return in the last box of either mode inserts the entry. Answering true consumes the
        // key, so the dialog does not act on it too.
        if ((watched == TxtOper || watched == Txta1) && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            CmdIns_Click();
            return true;
        }
        // Typing in the range group leaves the single-company mode. The filter runs before the box
        // receives the key, so the clearing that TxtGrup's signal does in TxtGr1 cannot wipe the
        // new letter. A textChanged connection on TxtGr1 would instead let the two boxes empty
        // each other.
        if (watched == TxtGr1 && InserisceTesto(k, TxtGr1)) {
            TxtGrup->clear();
            TxtOper->clear();
        }
    }
    return QDialog::eventFilter(watched, event);
}

int ControllaScarico(const FrmScaricoAziende& finestra, const QString& fileAziende)
{
    try {
        const QString file =
            fileAziende.isEmpty() ? platform::ProgramFolder::file(QStringLiteral("Operatori.txt")) : fileAziende;
        // A missing or empty file ends the check quietly with 0; the caller gets the same 0 after
        // an error, but there a box has been shown.
        if (FileVuoto(file))
            return 0;
        platform::LineReader lettore(file);
        QString r;
        lettore.next(r);   // the header
        QStringList righe;
        while (lettore.next(r)) {
            SeparaCampi(r.trimmed());
            // Composed by the same function as the list's lines, so that equal text means the same
            // company. The fields are taken from the shared gCampiRiga before the next line is
            // split.
            righe << frmInstOper::RigaElencoOperatori(gCampiRiga[0], gCampiRiga[1].trimmed());
        }
        const QListWidget* lista = finestra.LstElenco;
        // Only the totals are compared here; the lines are looked at one by one when the totals
        // differ.
        if (lista->count() == righe.size())
            return int(righe.size());
        QString log = QStringLiteral("Le seguenti aziende, indicate da procedura per lo scarico dei dati da Internet:\r\n\r\n");
        for (int i = 0; i < lista->count(); ++i) {
            if (!righe.contains(lista->item(i)->text()))
                log += QStringLiteral("Azienda: ") + lista->item(i)->text() + QStringLiteral("\r\n");
        }
        log += QStringLiteral("\r\nnon sono presenti nel DataBase centrale.\r\n"
                              "Verificare la correttezza dei dati ed effettuare un nuovo scarico da Internet.\r\n");
        const QString percorso = platform::ProgramFolder::path() + QStringLiteral("/Scarico.log");
        const platform::WriteResult scritto = platform::writeFileWhole(percorso, platform::Cp1252::encode(log));
        // A log that cannot be written becomes an Errore for the handler below, so the answer is
        // then 0 even though the companies were read.
        if (!scritto)
            throw Errore(Errore::AccessoPercorso, QStringLiteral(" ") + scritto.error);
        MsgBox(QStringLiteral("E' stato creato un file di log con nome: ") + percorso +
                   QStringLiteral(", contenente gli errori riscontrati in fase di scarico da Internet.\r\n\r\nPremendo OK "
                                  "il programma lo mostra in una propria finestra."),
               Msg::Information, QStringLiteral("SCARICO AZIENDE"));
        VisLog(percorso);
        return int(righe.size());
    } catch (const Errore& e) {
        MsgBox(QStringLiteral("Errore nel controllo dei dati scaricati.") + e.descrizione(), Msg::Critical,
               QStringLiteral("ControllaScarico"));
        return 0;
    }
}
