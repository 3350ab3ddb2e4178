#include "core/FuocoDopoRifiuto.h"

#include "platform/Help.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>

#include <utility>

namespace {

// While FuocoDopoRifiuto gives the focus back: the FocusIn it brings is no entering.
int g_ritornoPerCorrezione = 0;

bool casella(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
        || qobject_cast<const QTextEdit*>(w);
}

// The focus to the control, a box with its text selected.
void FuocoPerCorrezione(QWidget* campo)
{
    ++g_ritornoPerCorrezione;
    campo->setFocus(Qt::OtherFocusReason);
    --g_ritornoPerCorrezione;
    if (auto* l = qobject_cast<QLineEdit*>(campo))
        l->selectAll();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(campo))
        p->selectAll();
    else if (auto* t = qobject_cast<QTextEdit*>(campo))
        t->selectAll();
}

} // namespace

void FuocoDopoRifiuto(QWidget* campo)
{
    // The text boxes' readOnly property; a list or a grid has none.
    if (!campo || !campo->isEnabled() || campo->property("readOnly").toBool())
        return;
    // The pages that hold the box, each to come to the front of its tab widget. Anything else
    // hidden (a frame the window does not show) keeps the box from the user.
    QList<std::pair<QTabWidget*, QWidget*>> pagine;
    for (QWidget* w = campo; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget* pila = w->parentWidget();
        auto* schede = pila ? qobject_cast<QTabWidget*>(pila->parentWidget()) : nullptr;
        if (schede && schede->indexOf(w) >= 0)
            pagine.append({schede, w});
        else if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return;
    }
    for (const auto& [schede, pagina] : std::as_const(pagine))
        schede->setCurrentWidget(pagina);
    FuocoPerCorrezione(campo);
    platform::Help::keepClearOf(*campo);
}

bool FocusTraCampi(const QEvent* e)
{
    if (e->type() != QEvent::FocusIn && e->type() != QEvent::FocusOut)
        return false;
    if (e->type() == QEvent::FocusIn && g_ritornoPerCorrezione > 0)
        return false;
    const Qt::FocusReason motivo = static_cast<const QFocusEvent*>(e)->reason();
    return motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason;
}

void FuocoCoperto::sorveglia()
{
    static QPointer<FuocoCoperto> unico;
    if (unico || !QCoreApplication::instance())
        return;
    unico = new FuocoCoperto(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(unico);
}

bool FuocoCoperto::eventFilter(QObject* oggetto, QEvent* e)
{
    if ((e->type() != QEvent::FocusIn && e->type() != QEvent::FocusOut) || !oggetto->isWidgetType())
        return false;
    auto* campo = static_cast<QWidget*>(oggetto);
    const Qt::FocusReason motivo = static_cast<QFocusEvent*>(e)->reason();
    const bool coperto = motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason;
    QPointer<QWidget> lasciato;
    for (qsizetype i = m_coperti.size() - 1; i >= 0; --i) {
        if (!m_coperti[i].first || m_coperti[i].first == campo->window()) {
            lasciato = m_coperti[i].second;
            m_coperti.removeAt(i);
        }
    }
    if (e->type() == QEvent::FocusOut) {
        if (coperto)
            m_coperti.append(qMakePair(QPointer<QWidget>(campo->window()), QPointer<QWidget>(campo)));
    } else if (lasciato && lasciato != campo && casella(lasciato)) {
        // The window comes back with the focus elsewhere: the box it had is left now.
        QFocusEvent uscita(QEvent::FocusOut, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(lasciato, &uscita);
    }
    return false;
}
