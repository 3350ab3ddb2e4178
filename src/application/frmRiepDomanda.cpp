#include "application/frmRiepDomanda.h"

#include "core/SalvaRighe.h"
#include "core/Contesto.h"
#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/FiltriInput.h"
#include "core/FuocoDopoRifiuto.h"
#include "core/Globali.h"
#include "core/Immagini.h"
#include "core/Passi.h"
#include "platform/Busy.h"
#include "platform/Database.h"
#include "platform/Filter.h"
#include "platform/MessageBox.h"
#include "platform/Recordset.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

using platform::Filter;
using platform::MsgBox;
using platform::Recordset;
namespace Msg = platform::Msg;

namespace {

Recordset& rsDomande()
{
    return DE().rs(QStringLiteral("Domande"));
}

QString testoValore(const QVariant& v)
{
    return !v.isValid() || v.isNull() ? QString() : v.toString();
}

bool interoValido(const QString& t)
{
    static const QRegularExpression cifre(QStringLiteral("^[0-9]+$"));
    return cifre.match(t).hasMatch();
}

const QString kTitoloUscita = QStringLiteral("Riepilogo dati domanda");

// The counts' boxes and their columns.
struct Conteggio {
    QLineEdit* frmRiepDomanda::*casella;
    const char* colonna;
};
constexpr Conteggio kConteggi[] = {{&frmRiepDomanda::txtMod1, "Mod1"},
                                   {&frmRiepDomanda::txtMod2, "Mod2"},
                                   {&frmRiepDomanda::txtMod3, "Mod3"},
                                   {&frmRiepDomanda::txtMod4, "Mod4"}};

} // namespace

frmRiepDomanda::frmRiepDomanda(QWidget* parent)
    : platform::ExitOnlyDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmRiepDomanda"));
    setWindowTitle(QStringLiteral("Riepilogo dati della domanda (schede allegate e totale finanziario)"));
    setHelp([this] { cmdAiuto_Click(); });

    auto* fraOper = new QGroupBox(QStringLiteral(" Operatore selezionato"), this);
    auto etichetta = [fraOper](const QString& nome) {
        auto* l = new QLabel(fraOper);
        l->setObjectName(nome);
        return l;
    };
    lblGrOpe = etichetta(QStringLiteral("lblGrOpe"));
    lblOpe = etichetta(QStringLiteral("lblOpe"));
    lblDenOpe = etichetta(QStringLiteral("lblDenOpe"));
    lblDescrProv = etichetta(QStringLiteral("lblDescrProv"));
    lblDescrProv->setVisible(false);
    auto* hO = new QHBoxLayout(fraOper);
    hO->addWidget(lblGrOpe);
    hO->addWidget(lblOpe);
    hO->addWidget(lblDenOpe, 1);
    hO->addWidget(lblDescrProv);

    cmbTipoRapporto = new QComboBox(this);
    cmbTipoRapporto->setObjectName(QStringLiteral("cmbTipoRapporto"));
    cmbTipoRapporto->addItem(QStringLiteral("AA - Progetti non soggetti a graduatoria"));
    cmbTipoRapporto->addItem(QStringLiteral("NO - Progetti soggetti a graduatoria"));
    cmbTipoRapporto->setCurrentIndex(-1);

    auto* griglia = new QGridLayout;
    int riga = 0;
    griglia->addWidget(new QLabel(QStringLiteral("Modalità di presentazione delle richieste di finanziamento:"), this),
                       riga++, 0, 1, 3);
    griglia->addWidget(cmbTipoRapporto, riga++, 0, 1, 3);
    auto conteggio = [this, griglia, &riga](const QString& nome, const QString& didascalia) {
        auto* c = new QLineEdit(this);
        c->setObjectName(nome);
        c->setMaxLength(4);
        c->setAlignment(Qt::AlignCenter);
        c->setFixedWidth(60);
        auto* l = new QLabel(didascalia, this);
        l->setWordWrap(true);
        griglia->addWidget(new QLabel(QStringLiteral("N."), this), riga, 0);
        griglia->addWidget(c, riga, 1);
        griglia->addWidget(l, riga++, 2);
        return c;
    };
    txtMod1 = conteggio(QStringLiteral("txtMod1"),
                        QStringLiteral("dichiarazioni, sottoscritte dalle imprese interessate, contenenti i nominativi dei "
                                       "soggetti che ciascuna impresa si impegna ad assumere (Modalità 1); "));
    txtMod2 = conteggio(QStringLiteral("txtMod2"),
                        QStringLiteral("dichiarazioni di impegno all'assunzione del numero di apprendisti previsto, "
                                       "sottoscritte dalle imprese interessate (Modalità 2); "));
    txtMod3 = conteggio(QStringLiteral("txtMod3"),
                        QStringLiteral("dichiarazione di adesione alle proposte progettuali presentate dagli Atenei, "
                                       "sottoscritta dalle imprese o da soggetti rappresentativi delle imprese medesime, "
                                       "quali associazioni o enti ad esse collegate; "));
    txtMod4 = conteggio(QStringLiteral("txtMod4"), QStringLiteral("Progetti didattico - organizzativi;"));
    txtNumIdSEDE = conteggio(QStringLiteral("txtNumIdSEDE"),
                             QStringLiteral("schede di IDENTIFICAZIONE DELLA SEDE INTERESSATA"));
    txtNumCarCORSI = conteggio(QStringLiteral("txtNumCarCORSI"), QStringLiteral("schede di CARATTERISTICHE DEI CORSI"));
    for (QLineEdit* c : {txtNumIdSEDE, txtNumCarCORSI})
        c->setReadOnly(true);

    cmdConferma = new QPushButton(this);
    cmdConferma->setObjectName(QStringLiteral("cmdConferma"));
    cmdConferma->setToolTip(QStringLiteral("Conferma dati"));
    cmdEsci = new QPushButton(this);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    cmdEsci->setToolTip(QStringLiteral("Esci dalla Scheda Riepilogo"));
    cmdAiuto = new QPushButton(this);
    cmdAiuto->setObjectName(QStringLiteral("cmdAiuto"));
    cmdAiuto->setToolTip(QStringLiteral("Aiuto"));
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    for (QPushButton* b : {cmdAiuto, cmdConferma, cmdEsci}) {
        b->setAutoDefault(false);
        b->setIconSize(QSize(32, 32));
        pulsanti->addWidget(b);
    }
    auto* v = new QVBoxLayout(this);
    v->addWidget(fraOper);
    v->addLayout(griglia);
    v->addLayout(pulsanti);

    // The counts are whole numbers: the filter takes digits only.
    for (QLineEdit* c : {txtMod1, txtMod2, txtMod3, txtMod4}) {
        MettiSoloNumeri(c, true);
        c->installEventFilter(this);
    }
    connect(cmdConferma, &QPushButton::clicked, this, &frmRiepDomanda::cmdConferma_Click);
    connect(cmdEsci, &QPushButton::clicked, this, &frmRiepDomanda::cmdEsci_Click);
    setExitButton(cmdEsci);
    connect(cmdAiuto, &QPushButton::clicked, this, &frmRiepDomanda::cmdAiuto_Click);

    lblGrOpe->setText(gGrupOpe);
    lblOpe->setText(gOperatore);
    cmdConferma->setIcon(Immagini::icona(QStringLiteral("imgConferma")));
    cmdEsci->setIcon(Immagini::icona(QStringLiteral("imgExit")));
    cmdAiuto->setIcon(Immagini::icona(QStringLiteral("imgHelp")));

    // The operator's name as the application's row stores it, in the step that reads the
    // application: a held file is one wait and one box.
    conTrappola([this] {
        lblDenOpe->setText(LeggiDenominazioneOp());
        Recordset& rs = rsDomande();
        if (rs.isOpen())
            rs.close();
        Filter f = Filter::eq(QStringLiteral("GrupOpe"), gGrupOpe);
        f.andEq(QStringLiteral("Operatore"), gOperatore.toLongLong());
        f.andEq(QStringLiteral("Domanda"), gDomanda);
        f.andEq(QStringLiteral("PROV"), gProv);
        rs.setFilter(f);
        rs.openTable(QStringLiteral("Domande"));
        if (rs.recordCount() > 0) {
            rs.moveFirst();
            MostraRiepilogo();
        }
    });
    if (rsDomande().recordCount() == 0) {
        platform::Busy::clear();
        MsgBox(QStringLiteral("Domanda non trovata."), Msg::Exclamation, QStringLiteral("Riepilogo Domanda"));
        m_chiudiForm = true;
        return;
    }
    if (gDomandaStampata) {
        MsgBox(QStringLiteral("Domanda già inviata alla Regione\r\nNon sarà possibile effettuare modifiche"),
               Msg::Exclamation, QStringLiteral("Riepilogo Domanda"));
        mostraSolaLettura();
    }
}

// The summary of a printed application: only shown.
void frmRiepDomanda::mostraSolaLettura()
{
    for (QWidget* w : std::initializer_list<QWidget*>{txtMod1, txtMod2, txtMod3, txtMod4, cmbTipoRapporto})
        w->setEnabled(false);
}

// Read first, shown after: a read that fails leaves the boxes and what the window counts as
// unchanged as they were. The counts and the province's description are read with the row: what
// another workstation stored meanwhile shows with it.
void frmRiepDomanda::MostraRiepilogo()
{
    platform::Database& db = DE().CorsiDB;
    CopiaLetta letta;
    qint16 sedi = 0;
    qint16 corsi = 0;
    QString provincia;
    {
        platform::Database::ReadTransaction lettura(db);
        letta = LeggiCopia(db, QStringLiteral("Domande"), {QStringLiteral("NumDoma")},
                           {rsDomande().value(QStringLiteral("NumDoma"))});
        sedi = ContaSediIntCorsi();
        corsi = ContaCorsi();
        provincia = LeggiDesProv(gProv);
    }
    lblDescrProv->setText(provincia);
    for (QLineEdit* c : {txtMod1, txtMod2, txtMod3, txtMod4})
        c->setEnabled(true);
    txtNumIdSEDE->setEnabled(false);
    txtNumCarCORSI->setEnabled(false);
    txtNumIdSEDE->setText(QString::number(sedi));
    txtNumCarCORSI->setText(QString::number(corsi));
    for (const Conteggio& c : kConteggi) {
        const QString t = testoValore(letta.value(QString::fromLatin1(c.colonna).toLower()));
        (this->*c.casella)->setText(t.isEmpty() ? QStringLiteral("0") : QString::number(t.toLongLong()));
    }
    const QString tipo = testoValore(letta.value(QStringLiteral("tiporapporto")));
    cmbTipoRapporto->setCurrentIndex(-1);
    if (!tipo.isEmpty()) {
        for (int i = 0; i < cmbTipoRapporto->count(); ++i) {
            if (cmbTipoRapporto->itemText(i).section(QLatin1Char('-'), 0, 0).trimmed() == tipo) {
                cmbTipoRapporto->setCurrentIndex(i);
                break;
            }
        }
    }
    mDomandaLetta = letta;
    mMostrati = Mostrati(valori());
}

QString frmRiepDomanda::codiceTipo() const
{
    if (cmbTipoRapporto->currentIndex() < 0)
        return QStringLiteral("");
    return cmbTipoRapporto->currentText().section(QLatin1Char('-'), 0, 0).trimmed();
}

ValoriFinestra frmRiepDomanda::valori() const
{
    ValoriFinestra v;
    for (const Conteggio& c : kConteggi) {
        const QString t = (this->*c.casella)->text().trimmed();
        QVariant valore;
        if (t.isEmpty())
            valore = qlonglong(0);
        else if (interoValido(t))
            valore = t.toLongLong();
        else
            valore = t;
        v.append({QString::fromLatin1(c.colonna), valore});
    }
    v.append({QStringLiteral("TipoRapporto"), codiceTipo()});
    return v;
}

// A change of the kind is a change too (leaving with Esci without the question lost it), and so is
// a count typed where the row held none.
bool frmRiepDomanda::RiepilogoNonModificato() const
{
    return !FinestraModificata(mMostrati, valori());
}

bool frmRiepDomanda::scrivi()
{
    for (const Conteggio& c : kConteggi) {
        QLineEdit* casella = this->*c.casella;
        const QString t = casella->text().trimmed();
        if (!t.isEmpty() && !interoValido(t)) {
            MsgBox(QStringLiteral("Inserire un numero intero"), Msg::Critical, kTitoloUscita);
            FuocoDopoRifiuto(casella);
            return false;
        }
    }
    // Every column of the window's mapping, where the row still holds what the window read: the
    // user's changes matched on it, so that a change that another workstation made meanwhile to
    // the same data is put to the user; what the user did not change (a 0 shown for a Null, no
    // kind chosen over a Null) written only where the row still holds the Null, another
    // workstation's value kept silently.
    Salvataggio salvataggio;
    salvataggio.numDoma = mDomandaLetta.value(QStringLiteral("numdoma")).toInt();
    salvataggio.righe << RigaDallaCopia(QStringLiteral("Domande"), {QStringLiteral("NumDoma")}, {salvataggio.numDoma},
                                        mDomandaLetta, mMostrati, valori());
    // The row is the application: deleted elsewhere, it has no way back.
    salvataggio.righe.back().domanda = true;
    // Given up in its error box, the summary stays as it was.
    salvataggio.annullatoChiude = false;
    salvataggio.finestra.solaLettura = [this](const EsitoSalvataggio&) {
        // The row as stored, read-only: read under the window's own trap, as its load reads it
        // (another workstation may hold the file by now).
        conTrappola([this] { MostraRiepilogo(); });
        mostraSolaLettura();
    };
    salvataggio.finestra.chiudi = [this](const EsitoSalvataggio&) { chiudi(); };
    // Its one row is the application's own: no Cancellata.
    return SalvaRighe(DE().CorsiDB, salvataggio, [this] { MostraRiepilogo(); }).dopo == DopoSalvataggio::Salvato;
}

void frmRiepDomanda::cmdConferma_Click()
{
    // A printed application is not written, whatever the window shows.
    if (!gDomandaStampata && !scrivi())
        return;
    chiudi();
}

void frmRiepDomanda::cmdEsci_Click()
{
    if (!gDomandaStampata && !RiepilogoNonModificato()) {
        const int r = MsgBox(QStringLiteral("Sono stati modificati uno o più dati.\r\nSalvare le modifiche ?"),
                             Msg::YesNoCancel + Msg::Information, kTitoloUscita);
        if (r == Msg::Cancel)
            return;
        if (r == Msg::Yes && !scrivi())
            return;
    }
    chiudi();
}

void frmRiepDomanda::cmdAiuto_Click()
{
    MostraAiuto(ContestoAiuto);
}

void frmRiepDomanda::chiudi()
{
    Recordset& rs = rsDomande();
    rs.close();
    rs.clearFilter();
    done(QDialog::Accepted);
}


void frmRiepDomanda::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    platform::Busy::clear();
    if (m_chiudiForm) {
        QTimer::singleShot(0, this, [this] { chiudi(); });
        return;
    }
    cmdEsci->setFocus();
}


bool frmRiepDomanda::eventFilter(QObject* watched, QEvent* e)
{
    // A count's box is entered and left only as the focus moves between the window's controls: a
    // message taking the focus and giving it back leaves the text and the caret.
    auto* c = FocusTraCampi(e) ? qobject_cast<QLineEdit*>(watched) : nullptr;
    if (c && e->type() == QEvent::FocusIn) {
        if (c->text().trimmed().toLongLong() == 0)
            c->clear();
    } else if (c && e->type() == QEvent::FocusOut) {
        if (c->text().isEmpty())
            c->setText(QStringLiteral("0"));
    }
    return QDialog::eventFilter(watched, e);
}
