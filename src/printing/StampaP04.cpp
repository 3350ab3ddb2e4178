/*
 * Fills one site sheet from the row on which the shared QrySediIntCorsi recordset stands; it
 * neither opens, moves nor closes it, so the caller must have it on the wanted row.
 */
#include "printing/StampaP04.h"

#include "printing/CampiSezione.h"
#include "printing/ViewStam.h"

#include "core/DataEnvironment.h"
#include "platform/Recordset.h"

void StampaP04(ViewStam& vista, platform::Docx& documento, const QString& corso)
{
    Q_UNUSED(corso);
    CampiSezione campi(vista, documento, TrappolaSezione::Domanda);
    platform::Recordset& sede = DE().rs(QStringLiteral("QrySediIntCorsi"));
    // The code is captured by value and the recordset by reference. With TipoCompo "UL", "<ck2>"
    // is true and the other two false.
    const auto tipo = [&sede](const char* codice) {
        return [&sede, codice] { return TestoDiretto(sede.value(QStringLiteral("TipoCompo"))) == QLatin1String(codice); };
    };

    campi.campo(QStringLiteral("<n1>"), [&] { return TestoDiretto(sede.value(QStringLiteral("SedeInteressata"))); });
    campi.casella(QStringLiteral("<ck1>"), tipo("SL"));
    campi.casella(QStringLiteral("<ck2>"), tipo("UL"));
    campi.casella(QStringLiteral("<ck3>"), tipo("UO"));
    // The prefixes tell the site's Denominazione from the municipality's.
    campi.colonne(sede, {{"<n2>", "CorsiSediInteressate.Denominazione"}, {"<n3>", "QryComuniProv.Denominazione"}});
    campi.campo(QStringLiteral("<n4>"), [&] { return TestoDiretto(sede.value(QStringLiteral("CodComune"))); });
    campi.colonne(sede, {{"<n5>", "Cap"}, {"<n6>", "Descrizione"}, {"<n7>", "Indirizzo"}, {"<n8>", "Tel"}, {"<n9>", "Fax"},
                         {"<n10>", "Email"}, {"<n11>", "Riferimento"}, {"<n12>", "CompoResp"}});
}
