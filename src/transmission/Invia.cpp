/*
 * Builds the window that lists the steps of sending an application and, on Conferma, runs the
 * Trasmis window on top of it. The constructor creates the controls in code, lays them out and
 * ties the three buttons to their handlers. cmdConf_Click waits until Trasmis has closed and then
 * closes this window as accepted, whatever was or was not done there; cmdAnnul_Click closes it as
 * rejected. The code here changes no application data itself.
 */
#include "transmission/Invia.h"

#include "core/Controlli.h"
#include "core/DomandaSelezionata.h"
#include "core/Immagini.h"
#include "platform/Busy.h"
#include "platform/Modal.h"
#include "transmission/Trasmis.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Invia::Invia(QWidget* parent)
    : platform::ExitOnlyDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                           | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Invia"));
    setWindowTitle(QStringLiteral("Invio domanda"));
    setHelp([this] { cmdAiuto_Click(); });
    Immagini::sfondo(*this);

    frmOperPres = new DomandaSelezionata(this);

    auto etichetta = [this](const char* nome, const QString& testo) {
        auto* l = new QLabel(testo, this);
        l->setObjectName(QString::fromLatin1(nome));
        return l;
    };
    QLabel* titolo = etichetta("lblTitolo", QStringLiteral("INVIO ALLA REGIONE DELLA DOMANDA"));
    QFont grande = titolo->font();
    grande.setBold(true);
    // The title is scaled from the font in use, not set to a fixed size, so it keeps its
    // proportion to the other labels: a 10 point font gives 13 points.
    grande.setPointSizeF(grande.pointSizeF() * 1.3);
    titolo->setFont(grande);
    titolo->setAlignment(Qt::AlignCenter);
    QLabel* operazioni = etichetta("lblOperazioni", QStringLiteral("Operazioni che dovranno essere effettuate:"));
    QFont grassetto = operazioni->font();
    grassetto.setBold(true);
    operazioni->setFont(grassetto);
    // The runs of blanks stand as the steps have always been written; the labels keep them.
    QLabel* passo1 = etichetta("lblPasso1", QStringLiteral("1.  Stampa del modulo di domanda originale da        "
                                                           "consegnare agli uffici regionali"));
    QLabel* passo2 = etichetta("lblPasso2", QStringLiteral("2.  Copia della domanda su floppy disk    (opzionale)"));
    QLabel* passo3 = etichetta("lblPasso3", QStringLiteral("3.  Invio della domanda alla Regione"));
    QLabel* attenzione = etichetta("lblAttenzione", QStringLiteral("ATTENZIONE ! ! !"));
    QLabel* avviso = etichetta("lblAvviso", QStringLiteral("Dopo aver inviato la domanda NON SARA' PIU' POSSIBILE "
                                                           "MODIFICARE NESSUN DATO"));
    avviso->setWordWrap(true);
    for (QLabel* l : {attenzione, avviso}) {
        QPalette rosso = l->palette();
        rosso.setColor(QPalette::WindowText, QColor(192, 0, 0));
        l->setPalette(rosso);
        l->setFont(grassetto);
        l->setAlignment(Qt::AlignCenter);
    }

    cmdConf = new QPushButton(QStringLiteral("Conferma"), this);
    cmdConf->setObjectName(QStringLiteral("cmdConf"));
    cmdAnnul = new QPushButton(QStringLiteral("Annulla"), this);
    cmdAnnul->setObjectName(QStringLiteral("cmdAnnul"));
    cmdAiuto = Immagini::pulsante(this, QStringLiteral("cmdAiuto"), QStringLiteral("Aiuto"), QStringLiteral("imgHelp"));
    // A QDialog makes its push buttons auto-default, so the focused one would take Enter. With
    // that off, Enter presses Conferma even while the focus is on Annulla.
    for (QPushButton* b : {cmdConf, cmdAnnul})
        b->setAutoDefault(false);
    cmdConf->setDefault(true);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cmdAiuto);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdConf);
    pulsanti->addWidget(cmdAnnul);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 12, 16, 12);
    v->addWidget(frmOperPres);
    v->addSpacing(8);
    v->addWidget(titolo);
    v->addSpacing(8);
    v->addWidget(operazioni);
    for (QLabel* l : {passo1, passo2, passo3}) {
        l->setIndent(24);
        v->addWidget(l);
    }
    v->addSpacing(8);
    v->addWidget(attenzione);
    v->addWidget(avviso);
    v->addSpacing(8);
    v->addLayout(pulsanti);
    // Comes after the layout is filled, because sizeHint() measures its contents. The width is at
    // least 560 and the height is left to the hint: a hint of 480 x 300 gives 560 x 300, one of
    // 600 x 300 stays as it is.
    setFixedSize(sizeHint().expandedTo(QSize(560, 0)));

    connect(cmdConf, &QPushButton::clicked, this, &Invia::cmdConf_Click);
    connect(cmdAnnul, &QPushButton::clicked, this, &Invia::cmdAnnul_Click);
    setExitButton(cmdAnnul);
    connect(cmdAiuto, &QPushButton::clicked, this, &Invia::cmdAiuto_Click);
}

void Invia::cmdConf_Click()
{
    // Covers the time Trasmis takes to build itself, database query included; the last statement
    // of its constructor ends the busy state, before the window is run.
    platform::Busy::set();
    {
        // The inner block destroys the Trasmis window, a child of this one, before done() closes
        // this dialog.
        Trasmis finestra(this);
        platform::Modal::exec(finestra);
    }
    done(QDialog::Accepted);
}

void Invia::cmdAnnul_Click()
{
    done(QDialog::Rejected);
}

void Invia::cmdAiuto_Click()
{
    MostraAiuto(ContestoAiuto);
}
