#include "application/TabIsti.h"

#include "application/TabComu.h"
#include "core/DataEnvironment.h"
#include "core/FiltriInput.h"
#include "core/Immagini.h"
#include "core/MainAzioni.h"
#include "platform/Busy.h"
#include "platform/MessageBox.h"
#include "platform/Recordset.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using platform::MsgBox;
namespace Msg = platform::Msg;

platform::Filter gFiltro;
qint32 gCodIstiScelto = 0;
QString gDesIstiScelto;

namespace {
const QStringList kColonneIstituti = {QStringLiteral("CodIsti"), QStringLiteral("DesIsti")};
}

TabIsti::TabIsti(QWidget* parent)
    : platform::ExitOnlyDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("TabIsti"));
    setWindowTitle(QStringLiteral("Tabella Istituti"));

    txtRicIsti = new QLineEdit(this);
    txtRicIsti->setObjectName(QStringLiteral("txtRicIsti"));
    cmdCerca2 = new QPushButton(QStringLiteral("Cerca"), this);
    cmdCerca2->setObjectName(QStringLiteral("cmdCerca2"));
    cmdCerca2->setToolTip(QStringLiteral("Cerca"));
    GrdIsti = NuovaGriglia(this, QStringLiteral("GrdIsti"), {QStringLiteral("Codice"), QStringLiteral("Denominazione")});
    cmdSele2 = new QPushButton(this);
    cmdSele2->setObjectName(QStringLiteral("cmdSele2"));
    cmdSele2->setToolTip(QStringLiteral("Conferma"));
    cmdEsci2 = new QPushButton(this);
    cmdEsci2->setObjectName(QStringLiteral("cmdEsci2"));
    cmdEsci2->setToolTip(QStringLiteral("Annulla"));
    for (QPushButton* b : {cmdCerca2, cmdSele2, cmdEsci2})
        b->setAutoDefault(false);

    auto* ricerca = new QHBoxLayout;
    ricerca->addWidget(new QLabel(QStringLiteral("Nome Istituto"), this));
    ricerca->addWidget(txtRicIsti, 1);
    ricerca->addWidget(cmdCerca2);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdSele2);
    pulsanti->addWidget(cmdEsci2);
    auto* v = new QVBoxLayout(this);
    v->addLayout(ricerca);
    v->addWidget(GrdIsti, 1);
    v->addLayout(pulsanti);
    resize(520, 400);

    MettiMaiuscolo(txtRicIsti);
    txtRicIsti->installEventFilter(this);
    connect(cmdCerca2, &QPushButton::clicked, this, &TabIsti::CercaIstituto);
    connect(cmdSele2, &QPushButton::clicked, this, &TabIsti::cmdSele2_Click);
    connect(cmdEsci2, &QPushButton::clicked, this, &TabIsti::cmdEsci2_Click);

    MainAzioni::conTrappola([this] {
        platform::Recordset& rs = DE().rs(QStringLiteral("Istituti"));
        if (rs.isOpen())
            rs.close();
        rs.setSort({{QStringLiteral("DesIsti")}});
        rs.setFilter(gFiltro);
        rs.openTable(QStringLiteral("Istituti"));
        RiempiGriglia(GrdIsti, rs, kColonneIstituti);
    });
    cmdSele2->setIcon(Immagini::icona(QStringLiteral("imgConferma")));
    cmdEsci2->setIcon(Immagini::icona(QStringLiteral("imgAnnulla")));
    platform::Busy::clear();
}

TabIsti::~TabIsti()
{
    chiudi();
}

void TabIsti::CercaIstituto()
{
    const QString testo = txtRicIsti->text();
    if (testo.isEmpty())
        return;
    platform::Busy::set();
    platform::Recordset& rs = DE().rs(QStringLiteral("Istituti"));
    // The name contains the typed text, its wildcard characters taken literally.
    platform::Filter criterio;
    criterio.and_(QStringLiteral("DesIsti"), platform::Filter::Op::Like,
                  QLatin1Char('%') + platform::Filter::likeLiteral(testo) + QLatin1Char('%'));
    CercaNellaGriglia(GrdIsti, rs, criterio, QStringLiteral("Nessun istituto trovato"), QStringLiteral("Ricerca istituto"));
    platform::Busy::clear();
}

void TabIsti::cmdSele2_Click()
{
    if (TestoColonna(GrdIsti, 0).isEmpty()) {
        MsgBox(QStringLiteral("Selezionare un istituto oppure Uscire"), Msg::Exclamation);
        return;
    }
    gCodIstiScelto = TestoColonna(GrdIsti, 0).toInt();
    gDesIstiScelto = TestoColonna(GrdIsti, 1);
    chiudi();
    accept();
}

void TabIsti::cmdEsci2_Click()
{
    chiudi();
    QDialog::reject();
}

void TabIsti::chiudi()
{
    if (platform::Recordset* rs = DE().trova(QStringLiteral("Istituti"))) {
        rs->close();
        rs->clearFilter();
    }
}

bool TabIsti::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == txtRicIsti && e->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent*>(e)->key();
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            CercaIstituto();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}
