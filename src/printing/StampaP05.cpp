/*
 * Fills the course sheet from the row on which the shared QryCorsi recordset stands, which the
 * caller must have opened and positioned. Small factories turn column names into callables, and
 * CampiSezione takes one callable per placeholder. Texts made of several columns are joined by the
 * two helpers above the entry point.
 */
#include "printing/StampaP05.h"

#include "printing/CampiSezione.h"
#include "printing/ViewStam.h"

#include "core/DataEnvironment.h"
#include "core/Numeri.h"
#include "platform/Recordset.h"

namespace {

// Counts both an invalid variant and a typed null as missing. An empty text that is not null is a
// value, so it keeps its separator in "<n4>".
bool nullo(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// "<n4>": axis, activity and action joined by " ,  "; a missing axis or activity drops out with
// the separator after it, a missing action leaves the text ending in the separator; all three
// missing is a missing value (Errore 94).
QString codiciAsseMisuraAzione(const QVariant& asse, const QVariant& misura, const QVariant& azione)
{
    // Without this test three missing codes would give an empty text and no error; TestoDiretto
    // raises it instead.
    if (nullo(asse) && nullo(misura) && nullo(azione))
        return TestoDiretto(QVariant());
    const QString separatore = QStringLiteral(" ,  ");
    QString out;
    // Axis "A", no activity and action "2" give "A ,  2".
    if (!nullo(asse))
        out += Numeri::TestoColonna(asse) + separatore;
    if (!nullo(misura))
        out += Numeri::TestoColonna(misura) + separatore;
    return out + Numeri::TestoColonna(azione);
}

// "<n6>" to "<n10>": the code (nothing when there is none), " - " and the description.
QString codiceEDescrizione(const QVariant& codice, const QVariant& descrizione)
{
    return Numeri::TestoColonna(codice) + QStringLiteral(" - ") + ValoreTesto(descrizione);
}

} // namespace

void StampaP05(ViewStam& vista, platform::Docx& documento, const QString& corso)
{
    Q_UNUSED(corso);
    CampiSezione campi(vista, documento, TrappolaSezione::Corso);
    platform::Recordset& corsi = DE().rs(QStringLiteral("QryCorsi"));
    const auto valore = [&corsi](const char* nome) { return corsi.value(QLatin1String(nome)); };
    // The column name is copied because the parameter is gone by the time the returned callable
    // runs; valore is a local of the section and outlives it.
    const auto diretto = [&](const char* nome) { return [&, nome] { return TestoDiretto(valore(nome)); }; };
    const auto testo = [&](const char* nome) { return [&, nome] { return ValoreTesto(valore(nome)); }; };
    const auto coppia = [&](const char* codice, const char* descrizione) {
        return [&, codice, descrizione] { return codiceEDescrizione(valore(codice), valore(descrizione)); };
    };

    campi.campo(QStringLiteral("<n1>"), diretto("SedeInteressata"));
    campi.campo(QStringLiteral("<n2>"), testo("CompoResp"));
    campi.campo(QStringLiteral("<n3>"), diretto("Corso"));
    campi.campo(QStringLiteral("<n4>"), [&] { return codiciAsseMisuraAzione(valore("CodAsse"), valore("CodMisura"), valore("CodAzione")); });
    campi.campo(QStringLiteral("<n5>"), [&] { return TestoDiretto(valore("DesQualif")).trimmed(); });
    campi.campo(QStringLiteral("<n6>"), coppia("CodDest", "DesDest"));
    campi.campo(QStringLiteral("<n7>"), coppia("CodScol", "DesScol"));
    campi.campo(QStringLiteral("<n8>"), coppia("CodSetto", "DesSetto"));
    campi.campo(QStringLiteral("<n9>"), coppia("CodComp", "DesComp"));
    campi.campo(QStringLiteral("<n10>"), coppia("CodOra", "DesOra"));
    // Not a coppia: here the code too is read with ValoreTesto, not with Numeri::TestoColonna.
    campi.campo(QStringLiteral("<n11>"), [&] {
        return ValoreTesto(valore("CodCert")) + QStringLiteral(" - ") + ValoreTesto(valore("DesCert"));
    });
    campi.campo(QStringLiteral("<n12>"), diretto("NumAll"));
    campi.campo(QStringLiteral("<n13>"), diretto("TotOreIter"));
    campi.campo(QStringLiteral("<n14>"), testo("OreFF"));
    campi.campo(QStringLiteral("<n15>"), testo("OreStage"));
    campi.campo(QStringLiteral("<n16>"), testo("OreFI"));
}
