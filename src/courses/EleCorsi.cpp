#include "courses/EleCorsi.h"

#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Immagini.h"
#include "core/MainAzioni.h"
#include "platform/Busy.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

EleCorsi::EleCorsi(QWidget* parent)
    : platform::ExitOnlyDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("EleCorsi"));
    setWindowTitle(QStringLiteral("Elenco Corsi inseriti"));
    Label1 = new QLabel(QStringLiteral("Selezionare il corso che si vuole gestire"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lstAllCorsi = new QListWidget(this);
    lstAllCorsi->setObjectName(QStringLiteral("lstAllCorsi"));
    lstAllCorsi->setSelectionMode(QAbstractItemView::SingleSelection);
    cmdSele2 = new QPushButton(this);
    cmdSele2->setObjectName(QStringLiteral("cmdSele2"));
    cmdSele2->setToolTip(QStringLiteral("Conferma"));
    cmdEsci2 = new QPushButton(this);
    cmdEsci2->setObjectName(QStringLiteral("cmdEsci2"));
    cmdEsci2->setToolTip(QStringLiteral("Annulla"));
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    for (QPushButton* b : {cmdSele2, cmdEsci2}) {
        b->setAutoDefault(false);
        b->setIconSize(QSize(32, 32));
        pulsanti->addWidget(b);
    }
    auto* v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addWidget(lstAllCorsi, 1);
    v->addLayout(pulsanti);
    setFixedSize(520, 420);

    QPalette sfondo = palette();
    sfondo.setBrush(QPalette::Window, QBrush(Immagini::immagine(QStringLiteral("imgSfondoForm"))));
    setPalette(sfondo);
    cmdSele2->setIcon(Immagini::icona(QStringLiteral("imgConferma")));
    cmdEsci2->setIcon(Immagini::icona(QStringLiteral("imgAnnulla")));
    connect(cmdSele2, &QPushButton::clicked, this, &EleCorsi::cmdSele2_Click);
    connect(cmdEsci2, &QPushButton::clicked, this, &EleCorsi::cmdEsci2_Click);
    connect(lstAllCorsi, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* riga) {
        lstAllCorsi->setCurrentItem(riga);
        cmdSele2->click();
    });

    platform::Busy::clear();
    MainAzioni::conTrappola([this] { carica(); });
}

void EleCorsi::carica()
{
    lstAllCorsi->clear();
    QVariantList valori;
    const QString condizione = gFiltroSede.sql(valori);
    QSqlQuery q = DE().CorsiDB.execForward(QStringLiteral("SELECT Corso, DesQualif FROM QryCorsi WHERE ") + condizione
                                               + QStringLiteral(" ORDER BY Corso"),
                                           valori);
    int corrente = -1;
    while (q.next()) {
        const QString corso = q.value(0).toString();
        if (corso == gCorso)
            corrente = lstAllCorsi->count();
        lstAllCorsi->addItem(corso + QLatin1Char(' ') + (q.value(1).isNull() ? QString() : q.value(1).toString()));
    }
    if (lstAllCorsi->count() > 0)
        lstAllCorsi->setCurrentRow(corrente < 0 ? 0 : corrente);
}

void EleCorsi::cmdSele2_Click()
{
    // An empty list (the site's courses deleted meanwhile elsewhere) has nothing to choose: the
    // caller keeps its course.
    if (QListWidgetItem* scelto = lstAllCorsi->currentItem())
        gCorsoScelto = scelto->text().left(4);
    accept();
}

void EleCorsi::cmdEsci2_Click()
{
    reject();
}
