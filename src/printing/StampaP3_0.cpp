/*
 * Prints the table of an association's members. The rows of QryATSAtt for the current application
 * are first read into a list, the list is reordered, and only then is the table typed, cell by
 * cell from the bookmark. Unlike a section that relies on its caller's row, this one opens and
 * closes the command itself.
 */
#include "printing/StampaP3_0.h"

#include "printing/CampiSezione.h"
#include "printing/ViewStam.h"
#include "printing/mdStampa_Word.h"

#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Numeri.h"
#include "platform/Docx.h"
#include "platform/Errore.h"
#include "platform/Recordset.h"

#include <algorithm>

using platform::Recordset;

MembroATS MembroDaRiga(const QVariant& grupOpe, const QVariant& operatore, const QVariant& denominazione,
                       const QVariant& capofila, const QVariant& componente)
{
    MembroATS m;
    m.operatore = Numeri::TestoColonna(grupOpe) + QStringLiteral(" - ") + Numeri::TestoColonna(operatore);
    m.denominazione = ValoreTesto(denominazione);
    // A lead member is any true value, whatever number the engine stored for it.
    m.capofila = Numeri::NumeroColonna(capofila).value_or(0) != 0;
    // The component as the transmission file writes it: 0 is no component.
    const QString testo = Numeri::TestoColonna(componente).trimmed();
    // A zero and a missing value both leave componente empty, which later decides both the box and
    // the text of the cell.
    if (testo != QLatin1String("0"))
        m.componente = testo;
    return m;
}

QList<MembroATS> OrdinaMembriATS(QList<MembroATS> membri)
{
    // The sort must be stable, since it compares the lead flag alone: members A, B (lead), C
    // become B, A, C, with A and C still in the order of the query.
    std::stable_sort(membri.begin(), membri.end(),
                     [](const MembroATS& a, const MembroATS& b) { return a.capofila && !b.capofila; });
    return membri;
}

void StampaP3_0(ViewStam& vista, platform::Docx& documento, const QString& corso)
{
    Q_UNUSED(corso);
    CampiSezione campi(vista, documento, TrappolaSezione::Domanda);
    Recordset& ats = DE().rs(QStringLiteral("QryATSAtt"));
    QList<MembroATS> membri;
    // The whole read is one step, so an error in moveNext leaves the loop instead of repeating it.
    campi.passo([&] {
        ats.setSort({{QStringLiteral("GrupOpe")}, {QStringLiteral("Operatore")}, {QStringLiteral("Componente")}});
        ApriComando(ats, QStringLiteral("QryATSAtt"), platform::Filter::eq(QStringLiteral("NumDoma"), gNumDoma));
        for (; !ats.eof(); ats.moveNext())
            membri << MembroDaRiga(ats.value(QStringLiteral("GrupOpe")), ats.value(QStringLiteral("Operatore")),
                                   ats.value(QStringLiteral("Denominazione")), ats.value(QStringLiteral("Capofila")),
                                   ats.value(QStringLiteral("Componente")));
    });
    membri = OrdinaMembriATS(membri);

    // True only while the selection is known to stand in the right cell.
    bool inTabella = false;
    campi.passo([&] {
        VaiASegnalibro(documento, QStringLiteral("SezATS"));
        inTabella = true;
    });
    // Each value is typed into its cell, the selection then moves one cell to the right.
    const auto cella = [&](const std::function<void()>& scrivi, bool avanti) {
        campi.passo([&] {
            scrivi();
            if (avanti) {
                // If the move throws, the flag stays down and no further member is begun.
                inTabella = false;
                CelleADestra(documento, QStringLiteral("SezATS"), 1);
                inTabella = true;
            }
        });
    };
    for (qsizetype i = 0; inTabella && i < membri.size(); ++i) {
        const MembroATS& m = membri.at(i);
        const auto testo = [&](const QString& valore) {
            return [&vista, &documento, valore] {
                vista.Elemento = valore;
                documento.typeText(vista.Elemento);
            };
        };
        cella(testo(m.operatore), true);
        cella(testo(m.denominazione), true);
        cella([&] { ScriviCasella(documento, m.capofila); }, true);
        cella([&] { ScriviCasella(documento, !m.componente.isEmpty()); }, true);
        // The very last cell makes no move, which would add an empty row: two members make ten
        // cells and nine moves.
        cella(testo(m.componente), i + 1 < membri.size());
    }
    // A step of its own, so an error reported while typing does not skip it. The sort is cleared
    // because the recordset is shared.
    campi.passo([&] {
        ChiudiComando(ats);
        ats.setSort({});
    });
}
