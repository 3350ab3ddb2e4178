#include "application/TabComu.h"

#include "core/DataEnvironment.h"
#include "core/FiltriInput.h"
#include "core/Globali.h"
#include "core/Immagini.h"
#include "core/MainAzioni.h"
#include "platform/Busy.h"
#include "platform/Filter.h"
#include "platform/MessageBox.h"
#include "platform/Recordset.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace {

QString testoValore(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("Vero") : QStringLiteral("Falso");
    return v.toString();
}

} // namespace

QTableWidget* NuovaGriglia(QWidget* genitore, const QString& nome, const QStringList& intestazioni)
{
    auto* g = new QTableWidget(0, static_cast<int>(intestazioni.size()), genitore);
    g->setObjectName(nome);
    g->setHorizontalHeaderLabels(intestazioni);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

void RiempiGriglia(QTableWidget* griglia, platform::Recordset& rs, const QStringList& colonne)
{
    const int posizione = rs.absolutePosition();
    griglia->clearContents();
    griglia->setRowCount(rs.recordCount());
    int riga = 0;
    if (rs.recordCount() > 0) {
        rs.moveFirst();
        while (!rs.eof()) {
            for (int c = 0; c < colonne.size(); ++c) {
                auto* cella = new QTableWidgetItem(testoValore(rs.value(colonne.at(c))));
                cella->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
                griglia->setItem(riga, c, cella);
            }
            ++riga;
            rs.moveNext();
        }
        rs.moveFirst();
        for (int i = 1; i < posizione; ++i)
            rs.moveNext();
    }
    AllineaGriglia(griglia, rs);
}

void AllineaGriglia(QTableWidget* griglia, platform::Recordset& rs)
{
    const int posizione = rs.absolutePosition();
    if (posizione > 0 && posizione <= griglia->rowCount()) {
        griglia->setCurrentCell(posizione - 1, 0);
        griglia->selectRow(posizione - 1);
    } else {
        griglia->setCurrentCell(-1, -1);
        griglia->clearSelection();
    }
}

void CercaNellaGriglia(QTableWidget* griglia, platform::Recordset& rs, const platform::Filter& criterio,
                       const QString& messaggio, const QString& titolo)
{
    const int rigaRicordata = griglia->currentRow();
    if (rs.recordCount() > 0 && rs.find(criterio, true)) {
        AllineaGriglia(griglia, rs);
        return;
    }
    MsgBox(messaggio, Msg::Exclamation, titolo);
    griglia->setCurrentCell(rigaRicordata, rigaRicordata < 0 ? -1 : 0);
    VaiARigaGriglia(griglia, rs);
}

void VaiARigaGriglia(QTableWidget* griglia, platform::Recordset& rs)
{
    const int riga = griglia->currentRow();
    if (rs.recordCount() == 0)
        return;
    rs.moveFirst();
    if (riga < 0) {
        rs.moveLast();
        rs.moveNext();
        return;
    }
    for (int i = 0; i < riga && !rs.eof(); ++i)
        rs.moveNext();
}

QString TestoColonna(const QTableWidget* griglia, int colonna)
{
    const int riga = griglia->currentRow();
    if (riga < 0)
        return {};
    const QTableWidgetItem* cella = griglia->item(riga, colonna);
    return cella ? cella->text() : QString();
}

namespace {
const QStringList kColonneComuni = {QStringLiteral("CodComune"), QStringLiteral("Denominazione"),
                                    QStringLiteral("Cap"), QStringLiteral("SigProv")};
}

TabComu::TabComu(QWidget* parent)
    : platform::ExitOnlyDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("TabComu"));
    setWindowTitle(QStringLiteral("Tabella Comuni"));

    txtRicComu = new QLineEdit(this);
    txtRicComu->setObjectName(QStringLiteral("txtRicComu"));
    cmdCerca2 = new QPushButton(this);
    cmdCerca2->setObjectName(QStringLiteral("cmdCerca2"));
    cmdCerca2->setToolTip(QStringLiteral("Cerca"));
    cmdCerca2->setText(QStringLiteral("Cerca"));
    auto* caption = new QLabel(QStringLiteral("COMUNI ITALIANI"), this);
    GrdComu = NuovaGriglia(this, QStringLiteral("GrdComu"),
                           {QStringLiteral("Cod. Istat"), QStringLiteral("Denominazione"), QStringLiteral("CAP"),
                            QStringLiteral("Prov")});
    cmdSele2 = new QPushButton(this);
    cmdSele2->setObjectName(QStringLiteral("cmdSele2"));
    cmdSele2->setToolTip(QStringLiteral("Conferma"));
    cmdEsci2 = new QPushButton(this);
    cmdEsci2->setObjectName(QStringLiteral("cmdEsci2"));
    cmdEsci2->setToolTip(QStringLiteral("Annulla"));
    for (QPushButton* b : {cmdCerca2, cmdSele2, cmdEsci2})
        b->setAutoDefault(false);

    auto* ricerca = new QHBoxLayout;
    ricerca->addWidget(new QLabel(QStringLiteral("Nome Comune"), this));
    ricerca->addWidget(txtRicComu, 1);
    ricerca->addWidget(cmdCerca2);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdSele2);
    pulsanti->addWidget(cmdEsci2);
    auto* v = new QVBoxLayout(this);
    v->addLayout(ricerca);
    v->addWidget(caption);
    v->addWidget(GrdComu, 1);
    v->addLayout(pulsanti);
    resize(560, 420);

    MettiMaiuscolo(txtRicComu);
    txtRicComu->installEventFilter(this);
    connect(cmdCerca2, &QPushButton::clicked, this, &TabComu::CercaComune);
    connect(cmdSele2, &QPushButton::clicked, this, &TabComu::cmdSele2_Click);
    connect(cmdEsci2, &QPushButton::clicked, this, &TabComu::cmdEsci2_Click);

    MainAzioni::conTrappola([this] {
        platform::Recordset& rs = DE().rs(QStringLiteral("QryComuniProv"));
        if (rs.isOpen())
            rs.close();
        rs.setSort({{QStringLiteral("Denominazione")}});
        rs.openTable(QStringLiteral("QryComuniProv"));
        RiempiGriglia(GrdComu, rs, kColonneComuni);
    });
    cmdSele2->setIcon(Immagini::icona(QStringLiteral("imgConferma")));
    cmdEsci2->setIcon(Immagini::icona(QStringLiteral("imgAnnulla")));
    platform::Busy::clear();
}

TabComu::~TabComu()
{
    chiudi();
}

void TabComu::CercaComune()
{
    const QString testo = txtRicComu->text();
    if (testo.isEmpty())
        return;
    platform::Busy::set();
    platform::Recordset& rs = DE().rs(QStringLiteral("QryComuniProv"));
    // The typed text is a literal prefix: its own wildcard characters match only themselves.
    platform::Filter criterio;
    criterio.and_(QStringLiteral("Denominazione"), platform::Filter::Op::Like,
                  platform::Filter::likeLiteral(testo) + QLatin1Char('%'));
    CercaNellaGriglia(GrdComu, rs, criterio, QStringLiteral("Nessun comune trovato"), QStringLiteral("Ricerca comune"));
    platform::Busy::clear();
}

void TabComu::cmdSele2_Click()
{
    if (TestoColonna(GrdComu, 0).isEmpty()) {
        MsgBox(QStringLiteral("Selezionare un comune oppure Uscire"), Msg::Exclamation);
        return;
    }
    gCodComuneScelto = TestoColonna(GrdComu, 0);
    gComuneScelto = TestoColonna(GrdComu, 1);
    gSigProvScelta = TestoColonna(GrdComu, 3);
    gCapScelto = TestoColonna(GrdComu, 2);
    chiudi();
    accept();
}

void TabComu::cmdEsci2_Click()
{
    chiudi();
    QDialog::reject();
}

void TabComu::chiudi()
{
    if (platform::Recordset* rs = DE().trova(QStringLiteral("QryComuniProv"))) {
        rs->close();
        rs->clearFilter();
    }
}

bool TabComu::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == txtRicComu && e->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent*>(e)->key();
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            CercaComune();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}
