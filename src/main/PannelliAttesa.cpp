/*
 * Shows a wait panel only while the work has asked for it and no other modal window stands in
 * front. setVisible records the request in m_richiesto and applica decides what is really shown;
 * an application-wide event filter runs applica again on the registered panels when a modal window
 * shows or hides. The two concrete panels turn the work's progress calls into a caption and bar or
 * a counter, repainting their label texts at once, since long work may not return to the event
 * loop.
 */
#include "main/PannelliAttesa.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// Watches the modal windows that come and go, for the panels to step aside while one stands.
class FinestreInPrimoPiano : public QObject {
public:
    static void aggiungi(PannelloConDidascalia* pannello)
    {
        // The watcher is a child of the application and is deleted with it; the QPointer then
        // turns null instead of dangling.
        static QPointer<FinestreInPrimoPiano> unico;
        if (!unico && QCoreApplication::instance()) {
            unico = new FinestreInPrimoPiano(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(unico);
        }
        if (unico)
            unico->m_pannelli.append(pannello);
    }

protected:
    bool eventFilter(QObject* oggetto, QEvent* e) override
    {
        if ((e->type() != QEvent::Show && e->type() != QEvent::Hide) || !oggetto->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(oggetto);
        if (!w->isWindow() || w->windowModality() == Qt::NonModal)
            return false;
        // A window is shown before it counts as modal, and hidden after it no longer does.
        const QWidget* inArrivo = e->type() == QEvent::Show ? w : nullptr;
        // Panels destroyed since the last event read as null and are dropped first, as the loop
        // calls through each pointer unchecked.
        m_pannelli.removeAll(nullptr);
        for (const QPointer<PannelloConDidascalia>& p : std::as_const(m_pannelli))
            p->applica(inArrivo);
        return false;
    }

private:
    using QObject::QObject;
    QList<QPointer<PannelloConDidascalia>> m_pannelli;
};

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
    FinestreInPrimoPiano::aggiungi(this);
}

void PannelloConDidascalia::setVisible(bool visible)
{
    m_richiesto = visible;
    applica();
}

void PannelloConDidascalia::applica(const QWidget* inArrivo)
{
    const QWidget* davanti = inArrivo ? inArrivo : QApplication::activeModalWidget();
    // A modal window that itself contains the panel does not cover it, so top-level windows are
    // compared.
    const bool coperto = davanti && davanti->window() != window();
    // The base version is called because the override would store this result in m_richiesto: a
    // panel hidden by a box would then count as unwanted and not come back.
    QFrame::setVisible(m_richiesto && !coperto);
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
    // end() hides the bar explicitly, and such a child stays hidden when its parent is shown
    // again.
    PB1->show();
}

void PannelloAttesa::count(qint64 done)
{
    PB1->setValue(static_cast<int>(done));
}

void PannelloAttesa::range(qint64 first, qint64 last)
{
    // setMinimum raises a lower maximum along with it: from 0..100, range(200, 300) passes through
    // 200..200 before setMaximum makes it 200..300.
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
    // Puts the new table's name on screen before its first count: item with "Comuni" gives
    // "Caricamento: Comuni - 0", and count(250) then reuses the stored name.
    count(0);
}

void PannelloAggiornamento::count(qint64 done)
{
    LblCont->setText(QStringLiteral("Caricamento: ") + m_tabella + QStringLiteral(" - ") + QString::number(done));
    LblCont->repaint();
}
