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
    const auto testo = [&sede](const char* nome) {
        return [&sede, nome] { return ViewStam::ValoreTesto(sede.value(QLatin1String(nome))); };
    };
    const auto tipo = [&sede](const char* codice) {
        return [&sede, codice] { return TestoDiretto(sede.value(QStringLiteral("TipoCompo"))) == QLatin1String(codice); };
    };

    campi.campo(QStringLiteral("<n1>"), [&] { return TestoDiretto(sede.value(QStringLiteral("SedeInteressata"))); });
    campi.casella(QStringLiteral("<ck1>"), tipo("SL"));
    campi.casella(QStringLiteral("<ck2>"), tipo("UL"));
    campi.casella(QStringLiteral("<ck3>"), tipo("UO"));
    campi.campo(QStringLiteral("<n2>"), testo("CorsiSediInteressate.Denominazione"));
    campi.campo(QStringLiteral("<n3>"), testo("QryComuniProv.Denominazione"));
    campi.campo(QStringLiteral("<n4>"), [&] { return TestoDiretto(sede.value(QStringLiteral("CodComune"))); });
    campi.campo(QStringLiteral("<n5>"), testo("Cap"));
    campi.campo(QStringLiteral("<n6>"), testo("Descrizione"));
    campi.campo(QStringLiteral("<n7>"), testo("Indirizzo"));
    campi.campo(QStringLiteral("<n8>"), testo("Tel"));
    campi.campo(QStringLiteral("<n9>"), testo("Fax"));
    campi.campo(QStringLiteral("<n10>"), testo("Email"));
    campi.campo(QStringLiteral("<n11>"), testo("Riferimento"));
    campi.campo(QStringLiteral("<n12>"), testo("CompoResp"));
}
