/*
 * Reads TipoRapporto once and ticks two check boxes by comparing it with a fixed code each.
 */
#include "printing/StampaP01.h"

#include "printing/CampiSezione.h"
#include "printing/ViewStam.h"

#include "core/DataEnvironment.h"

void StampaP01(ViewStam& vista, platform::Docx& documento, const QString& corso)
{
    Q_UNUSED(corso);
    CampiSezione campi(vista, documento, TrappolaSezione::Domanda);
    QString tipoRapporto;
    campi.passo([&] { tipoRapporto = ValoreTesto(DE().rs(QStringLiteral("QryDomande")).value(QStringLiteral("TipoRapporto"))); });
    // A value other than "AA" or "NO" makes both comparisons false, and so does a different case
    // such as "aa".
    campi.casella(QStringLiteral("<ck1>"), [&] { return tipoRapporto == QLatin1String("AA"); });
    campi.casella(QStringLiteral("<ck2>"), [&] { return tipoRapporto == QLatin1String("NO"); });
}
