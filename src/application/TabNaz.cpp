#include "application/TabNaz.h"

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
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace {
const QStringList kColonneStati = {QStringLiteral("CodStato"), QStringLiteral("DenomStato")};
}

TabNaz::TabNaz(QWidget* parent)
    : platform::ExitOnlyDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("TabNaz"));
    setWindowTitle(QStringLiteral("Tabella Stati esteri"));
    setFont(QFont(QStringLiteral("Tahoma")));

    txtRicNaz = new QLineEdit(this);
    txtRicNaz->setObjectName(QStringLiteral("txtRicNaz"));
    cmdCerca2 = new QPushButton(QStringLiteral("Cerca"), this);
    cmdCerca2->setObjectName(QStringLiteral("cmdCerca2"));
    cmdCerca2->setToolTip(QStringLiteral("Cerca"));
    auto* caption = new QLabel(QStringLiteral("STATI ESTERI"), this);
    GrdNaz = NuovaGriglia(this, QStringLiteral("GrdNaz"), {QStringLiteral("Codice"), QStringLiteral("Deniminazione")});
    cmdSele2 = new QPushButton(this);
    cmdSele2->setObjectName(QStringLiteral("cmdSele2"));
    cmdSele2->setToolTip(QStringLiteral("Conferma"));
    cmdEsci2 = new QPushButton(this);
    cmdEsci2->setObjectName(QStringLiteral("cmdEsci2"));
    cmdEsci2->setToolTip(QStringLiteral("Annulla"));
    for (QPushButton* b : {cmdCerca2, cmdSele2, cmdEsci2})
        b->setAutoDefault(false);

    auto* ricerca = new QHBoxLayout;
    ricerca->addWidget(new QLabel(QStringLiteral("Nome Stato"), this));
    ricerca->addWidget(txtRicNaz, 1);
    ricerca->addWidget(cmdCerca2);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdSele2);
    pulsanti->addWidget(cmdEsci2);
    auto* v = new QVBoxLayout(this);
    v->addLayout(ricerca);
    v->addWidget(caption);
    v->addWidget(GrdNaz, 1);
    v->addLayout(pulsanti);
    resize(460, 400);

    MettiMaiuscolo(txtRicNaz);
    txtRicNaz->installEventFilter(this);
    connect(cmdCerca2, &QPushButton::clicked, this, &TabNaz::CercaStato);
    connect(cmdSele2, &QPushButton::clicked, this, &TabNaz::cmdSele2_Click);
    connect(cmdEsci2, &QPushButton::clicked, this, &TabNaz::cmdEsci2_Click);

    QPalette sfondo = palette();
    sfondo.setBrush(QPalette::Window, QBrush(Immagini::immagine(QStringLiteral("imgSfondoForm"))));
    setPalette(sfondo);
    cmdSele2->setIcon(Immagini::icona(QStringLiteral("imgConferma")));
    cmdEsci2->setIcon(Immagini::icona(QStringLiteral("imgAnnulla")));

    // The states' recordset keeps its row between openings: a closed one opens on its first row,
    // an open one is shown on the row it is on.
    MainAzioni::conTrappola([this] {
        platform::Recordset& rs = DE().rs(QStringLiteral("StatiEsteri"));
        if (!rs.isOpen())
            rs.openTable(QStringLiteral("StatiEsteri"));
        RiempiGriglia(GrdNaz, rs, kColonneStati);
    });
}

void TabNaz::CercaStato()
{
    platform::Busy::set();
    platform::Recordset& rs = DE().rs(QStringLiteral("StatiEsteri"));
    platform::Filter criterio;
    criterio.and_(QStringLiteral("DenomStato"), platform::Filter::Op::Like,
                  platform::Filter::likeLiteral(txtRicNaz->text()) + QLatin1Char('%'));
    CercaNellaGriglia(GrdNaz, rs, criterio, QStringLiteral("Nessuno Stato trovato"), QStringLiteral("Ricerca stato"));
    platform::Busy::clear();
}

void TabNaz::cmdSele2_Click()
{
    if (TestoColonna(GrdNaz, 0).isEmpty()) {
        MsgBox(QStringLiteral("Selezionare uno Stato Estero oppure Uscire"), Msg::Exclamation,
               QStringLiteral("Stati esteri"));
        return;
    }
    gCodStatoScelto = TestoColonna(GrdNaz, 0);
    gStatoScelto = TestoColonna(GrdNaz, 1);
    VaiARigaGriglia(GrdNaz, DE().rs(QStringLiteral("StatiEsteri")));
    accept();
}

void TabNaz::cmdEsci2_Click()
{
    VaiARigaGriglia(GrdNaz, DE().rs(QStringLiteral("StatiEsteri")));
    QDialog::reject();
}

bool TabNaz::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == txtRicNaz && e->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent*>(e)->key();
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            CercaStato();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}
