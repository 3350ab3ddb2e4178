/*
 * Shows the registry's operators in a grid and lets the user narrow, search and pick one. The grid
 * and the shared "Operatori" recordset hold the same rows in the same order: a group button
 * changes the recordset's filter and refills the grid, while a search moves the recordset and then
 * brings the grid to the row it found. Confirming copies the grid's current row into the global
 * results, which the caller reads once the window has closed. Reads of the recordset run inside
 * conTrappola, and closing drops the filter and sort that the window had set.
 */
#include "application/frmElencoAziende.h"

#include "application/TabComu.h"
#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/FiltriInput.h"
#include "core/FuocoDopoRifiuto.h"
#include "core/Globali.h"
#include "core/Immagini.h"
#include "core/Passi.h"
#include "platform/Busy.h"
#include "platform/Filter.h"
#include "platform/MessageBox.h"
#include "platform/Recordset.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using platform::Filter;
using platform::MsgBox;
using platform::Recordset;
namespace Msg = platform::Msg;

// The picked row as text, filled by cmdConferma_Click. Being globals they outlive the window, so
// the caller can still read them after the dialog is destroyed.
QString gGrupOpeScelto;
QString gOperatoreScelto;
QString gDenominazioneScelta;
QString gCodFiscScelto;
QString gPartitaIVAScelta;
QString gProgrSedeLegScelta;

namespace {

// The position of a name here is the grid's column number. The headers given to NuovaGriglia and
// the indexes in cmdConferma_Click follow the same order: 4 is CodFisc and 6 is ProgrSedeLeg, so a
// column moved here has to be moved in both.
const QStringList kColonne = {QStringLiteral("GrupOpe"),    QStringLiteral("Operatore"), QStringLiteral("Denominazione"),
                              QStringLiteral("TipoOper"),   QStringLiteral("CodFisc"),   QStringLiteral("PartitaIVA"),
                              QStringLiteral("ProgrSedeLeg")};

// Looked up by name at each use, so the methods all work on one recordset: the filter, sort and
// position left by one are what the next one finds.
Recordset& rsOperatori()
{
    return DE().rs(QStringLiteral("Operatori"));
}

// The listed groups, A to D (group letters are single characters).
Filter gruppiElencati()
{
    Filter f;
    // Both bounds are inclusive and must both hold: "B" passes, "F" fails the upper one.
    f.and_(QStringLiteral("GrupOpe"), Filter::Op::Ge, QStringLiteral("A"));
    f.and_(QStringLiteral("GrupOpe"), Filter::Op::Le, QStringLiteral("D"));
    return f;
}

const QString kNessunaAzienda = QStringLiteral(
    "Nessuna azienda presente in griglia.\r\n\r\nE' opportuno verificare i criteri di ricerca inseriti o effettuare "
    "lo scarico delle aziende tramite la funzione 'Aggiorna base dati' -> 'Aggiorna aziende interessate'.");

} // namespace

// The widgets are built and connected before the registry is read, because the load step at the
// end checks optTutti and fills grdOper.
frmElencoAziende::frmElencoAziende(QWidget* parent)
    : platform::ExitOnlyDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmElencoAziende"));
    setWindowTitle(QStringLiteral("Elenco Operatori"));
    // The context is tested when help is asked for, not here, since m_contesto gets its value only
    // in the load step below. With 0 no help opens.
    setHelp([this] {
        if (m_contesto != 0)
            MostraAiuto(m_contesto);
    });

    auto nuovaCasella = [this](const QString& nome) {
        auto* c = new QLineEdit(this);
        c->setObjectName(nome);
        QFont f = c->font();
        f.setBold(true);
        c->setFont(f);
        return c;
    };
    auto nuovoPulsante = [this](const QString& nome, const QString& suggerimento, const QString& t = {}) {
        auto* b = new QPushButton(t, this);
        b->setObjectName(nome);
        b->setToolTip(suggerimento);
        // Push buttons in a QDialog are auto-default, so Enter could click one of them; here Enter
        // in a search box has to run that box's own search.
        b->setAutoDefault(false);
        return b;
    };
    txtRicOper = nuovaCasella(QStringLiteral("txtRicOper"));
    cmdCerca = nuovoPulsante(QStringLiteral("cmdCerca"), QStringLiteral("Cerca"), QStringLiteral("Cerca"));
    txtRicCod = nuovaCasella(QStringLiteral("txtRicCod"));
    txtRicCod->setMaxLength(16);
    cmdCercaCod = nuovoPulsante(QStringLiteral("cmdCercaCod"), QStringLiteral("Cerca"), QStringLiteral("Cerca"));
    txtRicPartitaIVA = nuovaCasella(QStringLiteral("txtRicPartitaIVA"));
    txtRicPartitaIVA->setMaxLength(11);
    cmdCercaPartitaIVA = nuovoPulsante(QStringLiteral("cmdCercaPartitaIVA"), QStringLiteral("Cerca"), QStringLiteral("Cerca"));

    auto* fraGruppi = new QGroupBox(QStringLiteral("Filtra per Gruppo Operatore"), this);
    auto* gruppi = new QButtonGroup(this);
    auto* hG = new QHBoxLayout(fraGruppi);
    // Addresses of the members, so that the loop can assign them. The order must match testi:
    // index 3 stores the button labelled "D" in optD, and that label is later the group filtered
    // on.
    QPushButton** opzioni[] = {&optA, &optB, &optC, &optD, &optF, &optTutti};
    const QStringList testi = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                               QStringLiteral("D"), QStringLiteral("F"), QStringLiteral("Tutti")};
    for (int i = 0; i < 6; ++i) {
        auto* b = new QPushButton(testi.at(i), fraGruppi);
        b->setObjectName(QStringLiteral("opt") + testi.at(i));
        b->setCheckable(true);
        b->setAutoDefault(false);
        // A QButtonGroup is exclusive by default, so pressing one group releases the one pressed
        // before.
        gruppi->addButton(b);
        hG->addWidget(b);
        *opzioni[i] = b;
    }
    // F is shown but cannot be pressed. It is also left out of the connections below, and the
    // listed groups stop at D.
    optF->setEnabled(false);

    grdOper = NuovaGriglia(this, QStringLiteral("grdOper"),
                           {QStringLiteral("Gr"), QStringLiteral("Op"), QStringLiteral("Denominazione"),
                            QStringLiteral("Tipo"), QStringLiteral("Codice Fiscale"), QStringLiteral("Partita IVA"),
                            QStringLiteral("SL")});
    cmdConferma = nuovoPulsante(QStringLiteral("cmdConferma"), QStringLiteral("Conferma"));
    cmdAnnulla = nuovoPulsante(QStringLiteral("cmdAnnulla"), QStringLiteral("Annulla"));

    auto* ricerca = new QGridLayout;
    ricerca->addWidget(new QLabel(QStringLiteral("Denominazione Operatore"), this), 0, 0);
    ricerca->addWidget(txtRicOper, 0, 1);
    ricerca->addWidget(cmdCerca, 0, 2);
    ricerca->addWidget(new QLabel(QStringLiteral("Codice fiscale"), this), 1, 0);
    ricerca->addWidget(txtRicCod, 1, 1);
    ricerca->addWidget(cmdCercaCod, 1, 2);
    ricerca->addWidget(new QLabel(QStringLiteral("Partita IVA"), this), 2, 0);
    ricerca->addWidget(txtRicPartitaIVA, 2, 1);
    ricerca->addWidget(cmdCercaPartitaIVA, 2, 2);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdConferma);
    pulsanti->addWidget(cmdAnnulla);
    auto* v = new QVBoxLayout(this);
    v->addLayout(ricerca);
    v->addWidget(fraGruppi);
    v->addWidget(grdOper, 1);
    v->addLayout(pulsanti);
    resize(760, 480);

    MettiMaiuscolo(txtRicOper);
    MettiMaiuscolo(txtRicCod);
    MettiSoloNumeri(txtRicPartitaIVA, false);
    // Installed after the key filters, so Enter reaches the search before they swallow it.
    for (QLineEdit* c : {txtRicOper, txtRicCod, txtRicPartitaIVA})
        c->installEventFilter(this);

    connect(cmdCerca, &QPushButton::clicked, this, &frmElencoAziende::cmdCerca_Click);
    connect(cmdCercaCod, &QPushButton::clicked, this, &frmElencoAziende::cmdCercaCod_Click);
    connect(cmdCercaPartitaIVA, &QPushButton::clicked, this, &frmElencoAziende::cmdCercaPartitaIVA_Click);
    connect(cmdConferma, &QPushButton::clicked, this, &frmElencoAziende::cmdConferma_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmElencoAziende::cmdAnnulla_Click);
    setExitButton(cmdAnnulla);
    // A double click takes the same path as Conferma, with the same checks.
    connect(grdOper, &QTableWidget::cellDoubleClicked, this, [this](int, int) { cmdConferma_Click(); });
    for (QPushButton* b : {optA, optB, optC, optD}) {
        connect(b, &QPushButton::clicked, this, [this, b] { FiltraGruppo(b->text()); });
    }
    connect(optTutti, &QPushButton::clicked, this, [this] { FiltraGruppo(QString()); });

    conTrappola([this] {
        // 2500 is the help context of frmComposizioneATS, so help opened from here shows that
        // window's topic. For other callers the window has none.
        m_contesto = gFormChiamante == QLatin1String("frmComposizioneATS") ? 2500 : 0;
        // setChecked does not emit clicked, so FiltraGruppo does not run here, before the table
        // has been opened.
        optTutti->setChecked(true);
        Recordset& rs = rsOperatori();
        // The recordset is shared and may still be open from an earlier use. It is closed first,
        // so that the sort and filter are in place when the table is opened.
        if (rs.isOpen())
            rs.close();
        rs.setSort({{QStringLiteral("GrupOpe")}, {QStringLiteral("Operatore")}});
        rs.setFilter(gruppiElencati());
        rs.openTable(QStringLiteral("Operatori"));
        RiempiGriglia(grdOper, rs, kColonne);
    });
    cmdConferma->setIcon(Immagini::icona(QStringLiteral("imgConferma")));
    cmdAnnulla->setIcon(Immagini::icona(QStringLiteral("imgAnnulla")));
    platform::Busy::clear();
}

frmElencoAziende::~frmElencoAziende()
{
    // Also runs after Conferma or Annulla has already called it, so chiudi must bear being called
    // twice.
    chiudi();
}

// The registry is read again under the new filter: a read that fails is under the window's
// error box, as its load is.
void frmElencoAziende::FiltraGruppo(const QString& gruppo)
{
    conTrappola([&] {
        Recordset& rs = rsOperatori();
        // A letter replaces the A to D filter rather than adding to it, and an empty group
        // restores that range, not the whole registry. The sort set at load is left alone.
        rs.setFilter(gruppo.isEmpty() ? gruppiElencati() : Filter::eq(QStringLiteral("GrupOpe"), gruppo));
        RiempiGriglia(grdOper, rs, kColonne);
    });
}

void frmElencoAziende::CercaOperatore(const Filter& criterio, QLineEdit* ricerca)
{
    platform::Busy::set();
    // The recordset reads its rows as they are reached: the search is a read of the registry,
    // under the window's error box.
    bool vuota = false;
    // If the count fails, vuota stays false, so a failed read is not reported as an empty list.
    conTrappola([&] { vuota = rsOperatori().recordCount() == 0; });
    if (vuota) {
        MsgBox(kNessunaAzienda, Msg::Exclamation, QStringLiteral("Elenco Aziende"));
        FuocoDopoRifiuto(ricerca);
        platform::Busy::clear();
        return;
    }
    // Taken before the recordset moves, because RicercaVana needs the starting row when nothing is
    // found.
    const int rigaRicordata = grdOper->currentRow();
    bool trovato = false;
    conTrappola([&] {
        Recordset& rs = rsOperatori();
        VaiARigaGriglia(grdOper, rs);
        // After the current row; from the first when the grid is on none (a search found nothing).
        if (rigaRicordata < 0) {
            trovato = rs.find(criterio, true);
        } else {
            trovato = false;
            // Stepping off the current row lets repeated searches walk from match to match: from
            // row 4 the search begins at row 5. On the last row moveNext reaches the end, and the
            // result is "not found" without a search.
            if (!rs.eof()) {
                rs.moveNext();
                trovato = !rs.eof() && rs.find(criterio, false);
            }
        }
        if (trovato)
            AllineaGriglia(grdOper, rs);
    });
    if (!trovato) {
        // No row highlighted that the search did not find, while the box says so.
        conTrappola([&] { RicercaVana(grdOper, rsOperatori(), criterio, rigaRicordata); });
        MsgBox(QStringLiteral("Nessun Operatore trovato."), Msg::Exclamation, QStringLiteral("Ricerca Operatore"));
        FuocoDopoRifiuto(ricerca);
    }
    platform::Busy::clear();
}

// The typed texts are values: a name search takes its wildcard characters literally.
void frmElencoAziende::cmdCerca_Click()
{
    // Matches the text anywhere in the name: ROSSI becomes %ROSSI%. An empty box gives %%, which
    // fits any name, so the search just moves on to the next row.
    Filter f;
    f.and_(QStringLiteral("Denominazione"), Filter::Op::Like,
           QLatin1Char('%') + Filter::likeLiteral(txtRicOper->text()) + QLatin1Char('%'));
    CercaOperatore(f, txtRicOper);
}

void frmElencoAziende::cmdCercaCod_Click()
{
    // An exact match, unlike the name search: part of a code finds nothing.
    CercaOperatore(Filter::eq(QStringLiteral("CodFisc"), txtRicCod->text().isNull() ? QStringLiteral("") : txtRicCod->text()),
                   txtRicCod);
}

void frmElencoAziende::cmdCercaPartitaIVA_Click()
{
    // The digits are compared as text, so leading zeros stay in the criterion.
    CercaOperatore(Filter::eq(QStringLiteral("PartitaIVA"),
                              txtRicPartitaIVA->text().isNull() ? QStringLiteral("") : txtRicPartitaIVA->text()),
                   txtRicPartitaIVA);
}

void frmElencoAziende::cmdConferma_Click()
{
    bool vuota = false;
    conTrappola([&] { vuota = rsOperatori().recordCount() == 0; });
    if (vuota) {
        MsgBox(kNessunaAzienda, Msg::Exclamation, QStringLiteral("Elenco Aziende"));
        return;
    }
    // An empty group cell is taken to mean that no row is selected.
    if (TestoColonna(grdOper, 0).isEmpty()) {
        MsgBox(QStringLiteral("Selezionare un Operatore oppure Uscire"), Msg::Exclamation);
        FuocoDopoRifiuto(grdOper);
        return;
    }
    // Read from the grid, not from the recordset, whose position may differ after the user has
    // clicked another row.
    gGrupOpeScelto = TestoColonna(grdOper, 0);
    gOperatoreScelto = TestoColonna(grdOper, 1);
    gDenominazioneScelta = TestoColonna(grdOper, 2);
    gCodFiscScelto = TestoColonna(grdOper, 4);
    gPartitaIVAScelta = TestoColonna(grdOper, 5);
    gProgrSedeLegScelta = TestoColonna(grdOper, 6);
    // Only this caller refuses group F, in either letter case; the window then stays open for
    // another choice.
    if (gFormChiamante == QLatin1String("frmComposizioneATS")
        && gGrupOpeScelto.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0) {
        MsgBox(QStringLiteral("Non è possibile selezionare operatori di gruppo F"), Msg::Critical);
        FuocoDopoRifiuto(grdOper);
        return;
    }
    // The recordset is released before accept lets the caller go on, as the caller may use it
    // next.
    chiudi();
    accept();
}

void frmElencoAziende::cmdAnnulla_Click()
{
    // An empty group is how the caller recognises a cancel; without this, a group picked earlier
    // would still be there.
    gGrupOpeScelto.clear();
    gOperatoreScelto.clear();
    gDenominazioneScelta.clear();
    gCodFiscScelto.clear();
    gProgrSedeLegScelta.clear();
    chiudi();
    // The qualified call goes straight to QDialog, past any override of reject in between.
    QDialog::reject();
}

void frmElencoAziende::chiudi()
{
    // trova may give null, and then there is nothing to release. The filter and sort are dropped
    // because the next user of this shared recordset would otherwise inherit them.
    if (Recordset* rs = DE().trova(QStringLiteral("Operatori"))) {
        rs->close();
        rs->clearFilter();
        rs->setSort({});
    }
}



bool frmElencoAziende::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent*>(e)->key();
        // Key_Return is the main key and Key_Enter the one on the numeric keypad.
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            if (watched == txtRicOper)
                cmdCerca_Click();
            else if (watched == txtRicCod)
                cmdCercaCod_Click();
            else if (watched == txtRicPartitaIVA)
                cmdCercaPartitaIVA_Click();
            else
                return QDialog::eventFilter(watched, e);
            // Returning true ends the event here: neither the box nor the dialog sees the key, so
            // one press starts one search.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}
