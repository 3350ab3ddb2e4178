/*
 * Both size hints follow one rule, kept in minimumSizeHint.
 */
#include "main/TestoAcapo.h"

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
    // Equal limits mean a fixed width: setFixedWidth(200) gives {200, heightForWidth(200)}.
    if (larghezza > 0 && larghezza == maximumWidth())
        return {larghezza, heightForWidth(larghezza)};
    return {0, fontMetrics().height()};
}
