/*
 * Fills the operator's section from two recordsets. The first is QryDomande, which is neither
 * opened nor moved here, so its current row must already be the wanted application. The second,
 * QryDomandeSedLeg, is opened for gNumDoma, read and closed within the function. The values pass
 * through the CampiSezione helper, and conPrefisso() joins the phone and fax parts.
 */
#include "printing/StampaP03.h"

#include "printing/CampiSezione.h"
#include "printing/ViewStam.h"

#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Numeri.h"
#include "platform/Recordset.h"

using platform::Recordset;

namespace {

// A telephone or fax number after its prefix and "/", or alone when there is no prefix.
QString conPrefisso(const QVariant& prefisso, const QVariant& numero)
{
    // With prefix "06" and number "12345" the result is "06/12345"; without a prefix it is
    // "12345". A prefix with no number still gives "06/".
    const QString pref = ValoreTesto(prefisso);
    const QString num = ValoreTesto(numero);
    return pref.isEmpty() ? num : Numeri::TestoColonna(prefisso) + QLatin1Char('/') + num;
}

} // namespace

void StampaP03(ViewStam& vista, platform::Docx& documento, const QString& corso)
{
    Q_UNUSED(corso);
    CampiSezione campi(vista, documento, TrappolaSezione::Operatore);
    Recordset& domanda = DE().rs(QStringLiteral("QryDomande"));

    campi.campo(QStringLiteral("<n1>"), [&] {
        return Numeri::TestoColonna(domanda.value(QStringLiteral("GrupOpe"))) + QStringLiteral("   ")
               + Numeri::TestoColonna(domanda.value(QStringLiteral("Operatore")));
    });
    campi.colonne(domanda, {{"<n2>", "CodFisc"}, {"<n3>", "Corrispondenza"}, {"<n4>", "LegNome"},
                            {"<n5>", "LegComNasc"}, {"<n6>", "LegProvNasc"}});
    // The date parts are joined as they stand: "01", "02" and "1960" give "01/02/1960". With all
    // three empty the field stays blank instead of showing "//", but one part is enough to bring
    // both slashes.
    campi.campo(QStringLiteral("<n7>"), [&] {
        const QString gg = Numeri::TestoColonna(domanda.value(QStringLiteral("LegGGNasc")));
        const QString mm = Numeri::TestoColonna(domanda.value(QStringLiteral("LegMMNasc")));
        const QString aaaa = Numeri::TestoColonna(domanda.value(QStringLiteral("LegAAAANasc")));
        return (gg + mm + aaaa).isEmpty() ? QString() : gg + QLatin1Char('/') + mm + QLatin1Char('/') + aaaa;
    });
    campi.colonne(domanda, {{"<n8>", "ContIntCC"}, {"<n33>", "ContIban"}, {"<n9>", "ContDesBanca"},
                            {"<n11>", "ContAge"}, {"<n12>", "ContIndirAge"}, {"<n13>", "ContNumCC"}});

    Recordset& sede = DE().rs(QStringLiteral("QryDomandeSedLeg"));
    // Must run before the fields below, which read the row of this recordset.
    campi.passo([&] { ApriComando(sede, QStringLiteral("QryDomandeSedLeg"), platform::Filter::eq(QStringLiteral("NumDoma"), gNumDoma)); });
    campi.campo(QStringLiteral("<n14>"), [&] { return TestoDiretto(sede.value(QStringLiteral("SedeInteressata"))); });
    // The qualified name is needed because the query also has a QryComuniProv.Denominazione.
    campi.campo(QStringLiteral("<n15>"), [&] { return TestoDiretto(sede.value(QStringLiteral("CorsiOper.Denominazione"))).trimmed(); });
    campi.colonne(sede, {{"<n16>", "QryComuniProv.Denominazione"}, {"<n17>", "CodComune"}, {"<n18>", "Cap"},
                         {"<n19>", "Indirizzo"}, {"<n20>", "StatoEstero"}, {"<n21>", "CittaEstero"},
                         {"<n22>", "ProvCCIAA"}, {"<n23>", "CodCCIAA"}, {"<n24>", "AnnoCCIAA"},
                         {"<n25>", "DESCR_GRUPPO"}, {"<n26>", "COD_GRUPPO"}});
    campi.campo(QStringLiteral("<n27>"), [&] { return conPrefisso(sede.value(QStringLiteral("Pref")), sede.value(QStringLiteral("Tel"))); });
    campi.campo(QStringLiteral("<n28>"), [&] { return conPrefisso(sede.value(QStringLiteral("PrefFax")), sede.value(QStringLiteral("Fax"))); });
    campi.colonne(sede, {{"<n29>", "Email"}, {"<n30>", "Riferimento"}});
    campi.casella(QStringLiteral("<ck1>"), [&] { return ValoreTesto(sede.value(QStringLiteral("ATIATS"))) == QLatin1String("S"); });
    // Comes last, since the fields above still read from sede.
    campi.passo([&] { ChiudiComando(sede); });
}
