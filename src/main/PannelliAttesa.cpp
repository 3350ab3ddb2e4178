#include "main/PannelliAttesa.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void stileRiquadro(QFrame& riquadro)
{
    riquadro.setFrameShape(QFrame::Panel);
    riquadro.setFrameShadow(QFrame::Raised);
    riquadro.setLineWidth(3);
    riquadro.setAutoFillBackground(true);
    QPalette p = riquadro.palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    riquadro.setPalette(p);
}

} // namespace

PannelloAttesa::PannelloAttesa(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("panel_Attesa"));
    stileRiquadro(*this);
    auto* layout = new QVBoxLayout(this);
    Caption = new QLabel(QStringLiteral("Controllo dati in corso. Attendere..."), this);
    Caption->setObjectName(QStringLiteral("panel_AttesaCaption"));
    Caption->setAlignment(Qt::AlignCenter);
    Caption->setWordWrap(true);
    PB1 = new QProgressBar(this);
    PB1->setObjectName(QStringLiteral("PB1"));
    PB1->setTextVisible(false);
    layout->addWidget(Caption);
    layout->addWidget(PB1);
}

void PannelloAttesa::impostaCaption(const QString& testo)
{
    Caption->setText(testo);
    Caption->repaint();
}

QString PannelloAttesa::caption() const
{
    return Caption->text();
}

void PannelloAttesa::begin(const QString& title, const QString&)
{
    impostaCaption(title);
    show();
    raise();
    PB1->show();
}

void PannelloAttesa::item(const QString&, const QString&)
{
}

void PannelloAttesa::count(qint64 done)
{
    PB1->setValue(static_cast<int>(done));
}

void PannelloAttesa::range(qint64 first, qint64 last)
{
    PB1->setMinimum(static_cast<int>(first));
    PB1->setMaximum(static_cast<int>(last));
}

void PannelloAttesa::end()
{
    hide();
    PB1->hide();
}

PannelloAggiornamento::PannelloAggiornamento(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("pnlAttesa"));
    stileRiquadro(*this);
    auto* layout = new QVBoxLayout(this);
    Caption = new QLabel(QStringLiteral("Attendere..."), this);
    Caption->setObjectName(QStringLiteral("pnlAttesaCaption"));
    Caption->setAlignment(Qt::AlignCenter);
    Caption->setWordWrap(true);
    LblCont = new QLabel(this);
    LblCont->setObjectName(QStringLiteral("LblCont"));
    LblCont->setFont(QFont(QStringLiteral("Times New Roman"), 8));
    LblCont->setAlignment(Qt::AlignCenter);
    cmdAnnullaAgg = new QPushButton(QStringLiteral("Annulla..."), this);
    cmdAnnullaAgg->setObjectName(QStringLiteral("cmdAnnullaAgg"));
    layout->addWidget(Caption);
    layout->addWidget(LblCont);
    layout->addWidget(cmdAnnullaAgg, 0, Qt::AlignCenter);
}

void PannelloAggiornamento::impostaCaption(const QString& testo)
{
    Caption->setText(testo);
    Caption->repaint();
}

QString PannelloAggiornamento::caption() const
{
    return Caption->text();
}

void PannelloAggiornamento::begin(const QString&, const QString&)
{
}

void PannelloAggiornamento::item(const QString&, const QString& table)
{
    m_tabella = table;
    count(0);
}

void PannelloAggiornamento::count(qint64 done)
{
    LblCont->setText(QStringLiteral("Caricamento: ") + m_tabella + QStringLiteral(" - ") + QString::number(done));
    LblCont->repaint();
}
