/*
 * Fills the numbered placeholders of the summary from the current application row and from two
 * counts and a sum computed by helper functions.
 */
#include "printing/StampaP02.h"

#include "printing/CampiSezione.h"
#include "printing/ViewStam.h"

#include "core/Contesto.h"
#include "core/DataEnvironment.h"
#include "core/Numeri.h"

void StampaP02(ViewStam& vista, platform::Docx& documento, const QString& corso)
{
    Q_UNUSED(corso);
    CampiSezione campi(vista, documento, TrappolaSezione::Domanda);
    platform::Recordset& domanda = DE().rs(QStringLiteral("QryDomande"));
    // The same digit names placeholder and column: "3" fills "<n3>" from Mod3.
    for (const char* n : {"1", "2", "3", "4"}) {
        campi.campo(QStringLiteral("<n%1>").arg(QLatin1String(n)), [&] {
            const QString allegati = ValoreTesto(domanda.value(QStringLiteral("Mod") + QLatin1String(n)));
            return allegati.isEmpty() ? QStringLiteral("0") : allegati;
        });
    }
    campi.campo(QStringLiteral("<n5>"), [] { return QString::number(ContaSediIntCorsi()); });
    // This call and the next both use "<n6>", so their order matters: the count has to come before
    // the amount.
    campi.campo(QStringLiteral("<n6>"), [] { return QString::number(ContaCorsi()); });
    campi.campo(QStringLiteral("<n6>"), [] { return Numeri::Formatta(SommaParametri(), Numeri::MascheraTotale); });
}
