#include "main/TestoAcapo.h"

#include <utility>

TestoAcapo::TestoAcapo(const QString& testo, QWidget* genitore)
    : QLabel(testo, genitore)
{
    setWordWrap(true);
}

QSize TestoAcapo::sizeHint() const
{
    return minimumSizeHint();
}

QSize TestoAcapo::minimumSizeHint() const
{
    const int larghezza = minimumWidth();
    if (larghezza > 0 && larghezza == maximumWidth())
        return {larghezza, heightForWidth(larghezza)};
    return {0, fontMetrics().height()};
}

TestoAcapo::Disposizione TestoAcapo::disposizione() const
{
    return {text(), font(), contentsMargins(), margin(), indent(), textFormat(), wordWrap()};
}

int TestoAcapo::heightForWidth(int larghezza) const
{
    Disposizione attuale = disposizione();
    for (const Altezza& a : m_altezze) {
        if (a.larghezza == larghezza && a.disposizione == attuale)
            return a.altezza;
    }
    m_altezze[1] = std::move(m_altezze[0]);
    m_altezze[0] = {larghezza, QLabel::heightForWidth(larghezza), std::move(attuale)};
    return m_altezze[0].altezza;
}
