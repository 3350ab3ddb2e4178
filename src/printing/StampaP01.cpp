#include "printing/StampaP01.h"

#include "printing/ViewStam.h"
#include "printing/mdStampa_Word.h"

#include "core/DataEnvironment.h"

void StampaP01(ViewStam& vista, platform::Docx& documento, const QString& corso)
{
    Q_UNUSED(corso);
    QString tipoRapporto;
    vista.passo([&] { tipoRapporto = ViewStam::ValoreTesto(DE().rs(QStringLiteral("QryDomande")).value(QStringLiteral("TipoRapporto"))); });
    vista.passo([&] { SegnaCasella(documento, QStringLiteral("<ck1>"), tipoRapporto == QLatin1String("AA")); });
    vista.passo([&] { SegnaCasella(documento, QStringLiteral("<ck2>"), tipoRapporto == QLatin1String("NO")); });
}
