/*
 * Checks that the current application has at least one site with courses before the print dialog
 * opens. mostra() runs the two steps in order: Form_Load() records the outcome in m_nessunCorso,
 * and Form_Activate() reads it and shows StBozza or does nothing.
 */
#include "printing/SelBozza.h"

#include "printing/StBozza.h"

#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Passi.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/Recordset.h"

void SelBozza::mostra(QWidget* genitore)
{
    SelBozza passo(genitore);
    passo.Form_Load();
    passo.Form_Activate();
}

SelBozza::SelBozza(QWidget* genitore)
    : m_genitore(genitore)
{
}

void SelBozza::Form_Load()
{
    m_nessunCorso = false;
    platform::Recordset& sedi = DE().rs(QStringLiteral("QrySediIntCorsi"));
    bool vuota = false;
    conTrappola([&] {
        // The block may run again after an error, so a recordset that is still open is closed
        // before the filter is set.
        if (sedi.isOpen())
            sedi.close();
        sedi.setFilter(platform::Filter::eq(QStringLiteral("NumDoma"), gNumDoma));
        sedi.openTable(QStringLiteral("QrySediIntCorsi"));
        vuota = sedi.recordCount() == 0;
        sedi.close();
        sedi.clearFilter();
    });
    if (vuota) {
        platform::MsgBox(QStringLiteral("Nessun corso sulla domanda selezionata: impossibile stampare la bozza!"),
                         platform::Msg::Critical, QStringLiteral("Stampa Bozza"));
        m_nessunCorso = true;
    }
}

void SelBozza::Form_Activate()
{
    if (m_nessunCorso)
        return;
    gSedeInteressata.clear();
    gDesSedeInteressata.clear();
    StBozza dialogo(m_genitore);
    platform::Modal::exec(dialogo);
}
