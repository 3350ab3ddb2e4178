/*
 * Builds the frame once, in the constructor: a local helper makes the value boxes alike, and a
 * grid sets them in two rows. The texts are read from the context at that moment and nothing here
 * refreshes them, so the context must be filled before the frame is built.
 */
#include "core/DomandaSelezionata.h"

#include "core/Contesto.h"
#include "core/Globali.h"

#include <QGridLayout>
#include <QLabel>

DomandaSelezionata::DomandaSelezionata(QWidget* parent)
    : QGroupBox(QStringLiteral(" Domanda selezionata"), parent)
{
    setObjectName(QStringLiteral("frmOperPres"));
    auto casella = [this](const char* nome, const QString& testo) {
        auto* l = new QLabel(testo, this);
        l->setObjectName(QString::fromLatin1(nome));
        l->setFrameShape(QFrame::Box);
        l->setMargin(2);
        l->setAutoFillBackground(true);
        l->setTextInteractionFlags(Qt::NoTextInteraction);
        return l;
    };
    lblGrOpePres = casella("lblGrOpePres", gGrupOpe);
    lblOpePres = casella("lblOpePres", gOperatore.trimmed());
    lblDenOpePres = casella("lblDenOpePres", RileggiDenominazioneOp());
    lblProposta = casella("lblProposta", QString::number(gNumDoma));
    lblDenOpePres->setWordWrap(true);
    for (QLabel* l : {lblGrOpePres, lblOpePres, lblProposta})
        l->setAlignment(Qt::AlignCenter);

    auto* griglia = new QGridLayout(this);
    griglia->addWidget(lblGrOpePres, 0, 0);
    griglia->addWidget(lblOpePres, 0, 1);
    // The name spans columns 2 to 4, and column 4 alone has a stretch, so extra width goes to the
    // name while the codes stay narrow.
    griglia->addWidget(lblDenOpePres, 0, 2, 1, 3);
    auto* domanda = new QLabel(QStringLiteral("Domanda"), this);
    domanda->setObjectName(QStringLiteral("lblDomanda"));
    griglia->addWidget(domanda, 1, 0, 1, 2, Qt::AlignRight);
    griglia->addWidget(lblProposta, 1, 2, Qt::AlignLeft);
    griglia->setColumnStretch(4, 1);
    griglia->setColumnMinimumWidth(0, 36);
    griglia->setColumnMinimumWidth(1, 56);
    griglia->setColumnMinimumWidth(2, 80);
}
