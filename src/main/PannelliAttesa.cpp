#include "main/PannelliAttesa.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

PannelloConDidascalia::PannelloConDidascalia(QWidget* parent, const QString& nome, const QString& didascalia)
    : QFrame(parent)
{
    setObjectName(nome);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(3);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(p);
    auto* layout = new QVBoxLayout(this);
    Caption = new QLabel(didascalia, this);
    Caption->setObjectName(nome + QStringLiteral("Caption"));
    Caption->setAlignment(Qt::AlignCenter);
    Caption->setWordWrap(true);
    layout->addWidget(Caption);
}

QVBoxLayout* PannelloConDidascalia::disposizione() const
{
    return static_cast<QVBoxLayout*>(layout());
}

void PannelloConDidascalia::impostaCaption(const QString& testo)
{
    Caption->setText(testo);
    Caption->repaint();
}

QString PannelloConDidascalia::caption() const
{
    return Caption->text();
}

void PannelloConDidascalia::begin(const QString&, const QString&)
{
}

void PannelloConDidascalia::item(const QString&, const QString&)
{
}

PannelloAttesa::PannelloAttesa(QWidget* parent)
    : PannelloConDidascalia(parent, QStringLiteral("panel_Attesa"), QStringLiteral("Controllo dati in corso. Attendere..."))
{
    PB1 = new QProgressBar(this);
    PB1->setObjectName(QStringLiteral("PB1"));
    PB1->setTextVisible(false);
    disposizione()->addWidget(PB1);
}

void PannelloAttesa::begin(const QString& title, const QString&)
{
    impostaCaption(title);
    show();
    raise();
    PB1->show();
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
    : PannelloConDidascalia(parent, QStringLiteral("pnlAttesa"), QStringLiteral("Attendere..."))
{
    LblCont = new QLabel(this);
    LblCont->setObjectName(QStringLiteral("LblCont"));
    LblCont->setFont(QFont(QStringLiteral("Times New Roman"), 8));
    LblCont->setAlignment(Qt::AlignCenter);
    cmdAnnullaAgg = new QPushButton(QStringLiteral("Annulla..."), this);
    cmdAnnullaAgg->setObjectName(QStringLiteral("cmdAnnullaAgg"));
    disposizione()->addWidget(LblCont);
    disposizione()->addWidget(cmdAnnullaAgg, 0, Qt::AlignCenter);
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
