/*
 * Compares the run's whole argument text with each switch's word. A text set through
 * impostaTestoArgomenti stands in for the real one until ripristina drops it.
 */
#include "core/Switch.h"

#include <QCoreApplication>
#include <QStringList>

#include <optional>

namespace {
// Optional, so that an empty text can be set and still differs from none.
std::optional<QString>& testoImpostato()
{
    static std::optional<QString> testo;
    return testo;
}
} // namespace

namespace Switch {

QString testoArgomenti()
{
    if (testoImpostato())
        return *testoImpostato();
    QStringList argomenti = QCoreApplication::arguments();
    if (!argomenti.isEmpty())
        argomenti.removeFirst();
    return argomenti.join(QLatin1Char(' '));
}

void impostaTestoArgomenti(const QString& testo)
{
    testoImpostato() = testo;
}

void ripristina()
{
    testoImpostato().reset();
}

bool Debug()
{
    return testoArgomenti() == QLatin1String(DEBUG);
}

bool StampaSuFile()
{
    return testoArgomenti() == QLatin1String(STAMPA_SU_FILE);
}

} // namespace Switch
