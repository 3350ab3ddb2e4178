/*
 * Copies operator registry rows into the site rows of applications whose DomandaStampata is 0.
 * AggiornaSediInteressate first collects those applications, then runs two registry queries for
 * each and hands every row found to scriviSede, which finds or adds the matching site row. The
 * four recordsets come from DE() by name, so their filters and open state outlive a call: each
 * pass closes them and clears the filter when done. One transaction spans all applications, and
 * the commit comes after the last.
 */
#include "maintenance/AggiornaSediInteressate.h"

#include "core/Campi.h"
#include "core/DataEnvironment.h"
#include "platform/Errore.h"
#include "platform/Filter.h"
#include "platform/MessageBox.h"

#include <QList>

namespace {

// The registry keys of one application, kept as the QVariants read so that they go back into the
// filters unconverted.
struct Domanda {
    QVariant gruppo, operatore, prov, numDoma;
};

// A value that the registry copies as text: the empty text, never Null, for an empty field.
QVariant comeTesto(const QVariant& v)
{
    if (v.isNull())
        return QString(QLatin1String(""));
    return v;
}

// Fills a column only while it is Null or empty, so what the site row already holds wins over the
// registry. With Tel stored as "111" and "222" in the registry, "111" stays; with Tel empty, "222"
// is written.
void seVuoto(platform::Recordset& sedi, const QString& colonna, const QVariant& valore)
{
    if (NulloOVuoto(sedi.value(colonna)))
        sedi.setValue(colonna, comeTesto(valore));
}

// Opens a recordset afresh on the rows of the filter, which the open puts into its SELECT: the
// registry and the sites of every application are never read whole.
void apriFiltrato(platform::Recordset& rs, const QString& sorgente, const platform::Filter& filtro)
{
    // The recordset may still be open on another filter, and a new filter takes effect only
    // through a new open.
    if (rs.isOpen())
        rs.close();
    rs.setFilter(filtro);
    rs.openTable(sorgente);
}

// Adds or refreshes the site row of application numDoma for one registry row (a component when
// componente, an occasional site otherwise).
void scriviSede(platform::Recordset& sedi, const QVariant& numDoma, const platform::Recordset& sorgente,
                bool componente)
{
    const QVariant sede = sorgente.value(componente ? QStringLiteral("Componente") : QStringLiteral("CorsiSediOcc.SedeOcc"));
    // Site and application together identify the row. A second registry row with the same site
    // code for that application therefore refreshes the row just written instead of adding
    // another.
    apriFiltrato(sedi, QStringLiteral("CorsiSediInteressate"),
                 platform::Filter::eq(QStringLiteral("SedeInteressata"), sede).andEq(QStringLiteral("NumDoma"), numDoma));
    // Riferimento and Email are set only here, as empty text: no registry value feeds them, and a
    // refresh leaves what an existing row holds.
    if (sedi.eof()) {
        sedi.addNew();
        sedi.setValue(QStringLiteral("NumDoma"), numDoma);
        sedi.setValue(QStringLiteral("Riferimento"), QString(QLatin1String("")));
        sedi.setValue(QStringLiteral("Email"), QString(QLatin1String("")));
    }
    sedi.setValue(QStringLiteral("GrupOpe"), sorgente.value(QStringLiteral("GrupOpe")));
    sedi.setValue(QStringLiteral("Operatore"), sorgente.value(QStringLiteral("Operatore")));
    sedi.setValue(QStringLiteral("SedeInteressata"), sede);
    sedi.setValue(QStringLiteral("TipoCompo"), comeTesto(sorgente.value(QStringLiteral("TipoCompo"))));
    sedi.setValue(QStringLiteral("Denominazione"),
                  comeTesto(sorgente.value(componente ? QStringLiteral("CorsiCompo.Denominazione")
                                                      : QStringLiteral("CorsiSediOcc.Denominazione"))));
    sedi.setValue(QStringLiteral("CodComune"), comeTesto(sorgente.value(QStringLiteral("CodComune"))));
    seVuoto(sedi, QStringLiteral("Cap"), sorgente.value(QStringLiteral("Cap")));
    // Copied as it is, without comeTesto, so a Null in the registry stays Null here.
    sedi.setValue(QStringLiteral("CodBacino"), sorgente.value(QStringLiteral("CodBacino")));
    sedi.setValue(QStringLiteral("Indirizzo"), comeTesto(sorgente.value(QStringLiteral("Indirizzo"))));
    for (const char* c : {"Pref", "Tel", "PrefFax", "Fax"})
        seVuoto(sedi, QLatin1String(c), sorgente.value(QLatin1String(c)));
    // A component's foreign address fills blanks only; for an occasional site both columns are
    // emptied at every refresh.
    if (componente) {
        seVuoto(sedi, QStringLiteral("StatoEstero"), sorgente.value(QStringLiteral("StatoEstero")));
        seVuoto(sedi, QStringLiteral("CittaEstero"), sorgente.value(QStringLiteral("CittaEstero")));
    } else {
        sedi.setValue(QStringLiteral("StatoEstero"), QString(QLatin1String("")));
        sedi.setValue(QStringLiteral("CittaEstero"), QString(QLatin1String("")));
    }
    sedi.update();
    sedi.close();
    sedi.clearFilter();
}

} // namespace

bool AggiornaSediInteressate()
{
    platform::Recordset& rsDomande = DE().rs(QStringLiteral("Domande"));
    platform::Recordset& rsSedi = DE().rs(QStringLiteral("CorsiSediInteressate"));
    platform::Recordset& rsQryCompo = DE().rs(QStringLiteral("QryCompo"));
    platform::Recordset& rsQrySediOccUtil = DE().rs(QStringLiteral("QrySediOccUtil"));
    try {
        // Declared inside the try, so an Errore ends it uncommitted before the handler shows its
        // box.
        platform::Database::Transaction tx(DE().CorsiDB);
        apriFiltrato(rsDomande, QStringLiteral("Domande"), platform::Filter::eq(QStringLiteral("DomandaStampata"), 0));
        // The keys are read into memory first, so Domande is already closed when the site writes
        // begin.
        QList<Domanda> domande;
        for (; !rsDomande.eof(); rsDomande.moveNext())
            domande.append({rsDomande.value(QStringLiteral("GrupOpe")), rsDomande.value(QStringLiteral("Operatore")),
                            rsDomande.value(QStringLiteral("Prov")), rsDomande.value(QStringLiteral("NumDoma"))});
        rsDomande.close();
        rsDomande.clearFilter();

        for (const Domanda& d : domande) {
            apriFiltrato(rsQryCompo, QStringLiteral("QryCompo"),
                         platform::Filter::eq(QStringLiteral("GrupOpe"), d.gruppo)
                             .andEq(QStringLiteral("Operatore"), d.operatore)
                             .andEq(QStringLiteral("Prov"), d.prov));
            // scriviSede reopens only rsSedi, a separate recordset, so this cursor keeps its place
            // between rows.
            for (; !rsQryCompo.eof(); rsQryCompo.moveNext())
                scriviSede(rsSedi, d.numDoma, rsQryCompo, true);
            rsQryCompo.close();
            rsQryCompo.clearFilter();

            // Occasional sites count whatever their province.
            apriFiltrato(rsQrySediOccUtil, QStringLiteral("QrySediOccUtil"),
                         platform::Filter::eq(QStringLiteral("GrupOpe"), d.gruppo).andEq(QStringLiteral("Operatore"), d.operatore));
            for (; !rsQrySediOccUtil.eof(); rsQrySediOccUtil.moveNext())
                scriviSede(rsSedi, d.numDoma, rsQrySediOccUtil, false);
            rsQrySediOccUtil.close();
            rsQrySediOccUtil.clearFilter();
        }
        tx.commit();
        return true;
    } catch (const Errore& e) {
        platform::MsgBox(QStringLiteral("Errore in AggiornaSediInteressate - ") + QString::number(e.numero()) +
                             QStringLiteral(" - ") + e.descrizione(),
                         platform::Msg::OkOnly | platform::Msg::Critical);
        // The error may have struck at any step: a row still being edited is cancelled before its
        // recordset closes. The filter is cleared even on a closed recordset, because apriFiltrato
        // sets it before the open that may have failed.
        for (platform::Recordset* rs : {&rsDomande, &rsQryCompo, &rsSedi, &rsQrySediOccUtil}) {
            if (rs->isOpen()) {
                if (rs->editing())
                    rs->cancelUpdate();
                rs->close();
            }
            rs->clearFilter();
        }
        return false;
    }
}
