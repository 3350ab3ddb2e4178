#include "printing/StampaP03.h"

#include "printing/CampiSezione.h"
#include "printing/ViewStam.h"

#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "courses/Numeri.h"
#include "platform/Recordset.h"

using platform::Recordset;

namespace {

// A telephone or fax number after its prefix and "/", or alone when there is no prefix.
QString conPrefisso(const QVariant& prefisso, const QVariant& numero)
{
    const QString pref = ViewStam::ValoreTesto(prefisso);
    const QString num = ViewStam::ValoreTesto(numero);
    return pref.isEmpty() ? num : Numeri::TestoColonna(prefisso) + QLatin1Char('/') + num;
}

} // namespace

void StampaP03(ViewStam& vista, platform::Docx& documento, const QString& corso)
{
    Q_UNUSED(corso);
    CampiSezione campi(vista, documento, TrappolaSezione::Operatore);
    Recordset& domanda = DE().rs(QStringLiteral("QryDomande"));
    const auto colonna = [](Recordset& rs, const char* nome) {
        return [&rs, nome] { return ViewStam::ValoreTesto(rs.value(QLatin1String(nome))); };
    };

    campi.campo(QStringLiteral("<n1>"), [&] {
        return Numeri::TestoColonna(domanda.value(QStringLiteral("GrupOpe"))) + QStringLiteral("   ")
               + Numeri::TestoColonna(domanda.value(QStringLiteral("Operatore")));
    });
    campi.campo(QStringLiteral("<n2>"), colonna(domanda, "CodFisc"));
    campi.campo(QStringLiteral("<n3>"), colonna(domanda, "Corrispondenza"));
    campi.campo(QStringLiteral("<n4>"), colonna(domanda, "LegNome"));
    campi.campo(QStringLiteral("<n5>"), colonna(domanda, "LegComNasc"));
    campi.campo(QStringLiteral("<n6>"), colonna(domanda, "LegProvNasc"));
    campi.campo(QStringLiteral("<n7>"), [&] {
        const QString gg = Numeri::TestoColonna(domanda.value(QStringLiteral("LegGGNasc")));
        const QString mm = Numeri::TestoColonna(domanda.value(QStringLiteral("LegMMNasc")));
        const QString aaaa = Numeri::TestoColonna(domanda.value(QStringLiteral("LegAAAANasc")));
        return (gg + mm + aaaa).isEmpty() ? QString() : gg + QLatin1Char('/') + mm + QLatin1Char('/') + aaaa;
    });
    campi.campo(QStringLiteral("<n8>"), colonna(domanda, "ContIntCC"));
    campi.campo(QStringLiteral("<n33>"), colonna(domanda, "ContIban"));
    campi.campo(QStringLiteral("<n9>"), colonna(domanda, "ContDesBanca"));
    campi.campo(QStringLiteral("<n11>"), colonna(domanda, "ContAge"));
    campi.campo(QStringLiteral("<n12>"), colonna(domanda, "ContIndirAge"));
    campi.campo(QStringLiteral("<n13>"), colonna(domanda, "ContNumCC"));

    Recordset& sede = DE().rs(QStringLiteral("QryDomandeSedLeg"));
    campi.passo([&] { ApriComando(sede, QStringLiteral("QryDomandeSedLeg"), platform::Filter::eq(QStringLiteral("NumDoma"), gNumDoma)); });
    campi.campo(QStringLiteral("<n14>"), [&] { return TestoDiretto(sede.value(QStringLiteral("SedeInteressata"))); });
    campi.campo(QStringLiteral("<n15>"), [&] { return TestoDiretto(sede.value(QStringLiteral("CorsiOper.Denominazione"))).trimmed(); });
    campi.campo(QStringLiteral("<n16>"), colonna(sede, "QryComuniProv.Denominazione"));
    campi.campo(QStringLiteral("<n17>"), colonna(sede, "CodComune"));
    campi.campo(QStringLiteral("<n18>"), colonna(sede, "Cap"));
    campi.campo(QStringLiteral("<n19>"), colonna(sede, "Indirizzo"));
    campi.campo(QStringLiteral("<n20>"), colonna(sede, "StatoEstero"));
    campi.campo(QStringLiteral("<n21>"), colonna(sede, "CittaEstero"));
    campi.campo(QStringLiteral("<n22>"), colonna(sede, "ProvCCIAA"));
    campi.campo(QStringLiteral("<n23>"), colonna(sede, "CodCCIAA"));
    campi.campo(QStringLiteral("<n24>"), colonna(sede, "AnnoCCIAA"));
    campi.campo(QStringLiteral("<n25>"), colonna(sede, "DESCR_GRUPPO"));
    campi.campo(QStringLiteral("<n26>"), colonna(sede, "COD_GRUPPO"));
    campi.campo(QStringLiteral("<n27>"), [&] { return conPrefisso(sede.value(QStringLiteral("Pref")), sede.value(QStringLiteral("Tel"))); });
    campi.campo(QStringLiteral("<n28>"), [&] { return conPrefisso(sede.value(QStringLiteral("PrefFax")), sede.value(QStringLiteral("Fax"))); });
    campi.campo(QStringLiteral("<n29>"), colonna(sede, "Email"));
    campi.campo(QStringLiteral("<n30>"), colonna(sede, "Riferimento"));
    campi.casella(QStringLiteral("<ck1>"), [&] { return ViewStam::ValoreTesto(sede.value(QStringLiteral("ATIATS"))) == QLatin1String("S"); });
    campi.passo([&] { ChiudiComando(sede); });
}
