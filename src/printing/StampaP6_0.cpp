#include "printing/StampaP6_0.h"

#include "printing/CampiSezione.h"
#include "printing/ViewStam.h"

#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "platform/Docx.h"
#include "platform/Recordset.h"

using platform::Docx;
using platform::Recordset;

namespace {

const QString Rientro = QStringLiteral("     ");

struct Partner {
    QVariant denominazione;
    QVariant codiceFiscale;
    QVariant attivita;
};

// One partner's block at the selection, kept together and on one page.
void bloccoPartner(CampiSezione& campi, Docx& doc, const Partner& partner)
{
    campi.passo([&] {
        doc.setKeepWithNext(true);
        doc.setKeepTogether(true);
        doc.setBold(true);
        doc.typeText(QStringLiteral("Denominazione"));
        doc.setBold(false);
        doc.typeText(Rientro + ValoreTesto(partner.denominazione));
        doc.typeParagraph();
        doc.setBold(true);
        doc.typeText(QStringLiteral("Codice fiscale"));
        doc.setBold(false);
        doc.typeText(Rientro + ValoreTesto(partner.codiceFiscale));
        doc.typeParagraph();
        doc.typeParagraph();
        doc.setBold(true);
        doc.typeText(QStringLiteral("Descrizione e quantificazione dell'attività svolta e del rapporto di partnership"));
        doc.typeParagraph();
        doc.setBold(false);
    });
    QString attivita;
    campi.passo([&] { attivita = ConInterruzioni(TestoDiretto(partner.attivita)); });
    campi.passo([&] {
        doc.typeText(attivita);
        // The block ends here: what follows may go to another page.
        doc.setKeepWithNext(false);
        doc.typeParagraph();
        doc.typeParagraph();
        doc.typeParagraph();
    });
}

} // namespace

void StampaP6_0(ViewStam& vista, Docx& documento, const QString& corso)
{
    CampiSezione campi(vista, documento, TrappolaSezione::Corso);
    Recordset& corsi = DE().rs(QStringLiteral("QryCorsi"));
    CampiCorsoSede(campi, corso);

    // Without the course's own filter nothing is read: never the rows of every course.
    platform::Filter filtro;
    campi.passo([&] {
        filtro = gFiltroOperatore;
        filtro.andEq(QStringLiteral("SedeInteressata"), corsi.value(QStringLiteral("SedeInteressata")))
            .andEq(QStringLiteral("Corso"), corso);
    });

    QString scelta;
    campi.passo([&] {
        if (filtro.isEmpty())
            return;
        Recordset proposta(&DE().CorsiDB);
        proposta.setFilter(filtro);
        proposta.openTable(QStringLiteral("CorsiProp"));
        scelta = proposta.eof() ? QString() : ValoreTesto(proposta.value(QStringLiteral("Partner")));
    });
    campi.casella(QStringLiteral("<ck1>"), [&] { return scelta == QLatin1String("S"); });
    campi.casella(QStringLiteral("<ck2>"), [&] { return scelta == QLatin1String("N"); });

    // The rows are read in one step, so that a failing row cannot hold the list in a loop.
    // A course that answers "No" has no partners to print, whatever rows it still has.
    QList<Partner> partner;
    campi.passo([&] {
        if (filtro.isEmpty() || scelta == QLatin1String("N"))
            return;
        Recordset righe(&DE().CorsiDB);
        righe.setFilter(filtro);
        righe.setSort({{QStringLiteral("Denominazione"), true}});
        righe.openTable(QStringLiteral("CorsiPartner"));
        for (; !righe.eof(); righe.moveNext())
            partner << Partner{righe.value(QStringLiteral("Denominazione")), righe.value(QStringLiteral("CodFiscale")),
                               righe.value(QStringLiteral("AttivitaSvolta"))};
    });
    if (!campi.segnaposto(QStringLiteral("<n3>")))
        return;
    for (const Partner& p : partner)
        bloccoPartner(campi, documento, p);
}
