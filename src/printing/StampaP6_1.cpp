#include "printing/StampaP6_1.h"

#include "printing/CampiSezione.h"
#include "printing/ViewStam.h"
#include "printing/mdStampa_Word.h"

#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Numeri.h"
#include "platform/Docx.h"
#include "platform/Recordset.h"

#include <QList>

using platform::Docx;
using platform::Recordset;

namespace {

bool vero(const QVariant& v)
{
    return Numeri::NumeroColonna(v).value_or(0) != 0;
}

struct Voce {
    QString codici;
    QVariant descrizione;
};

} // namespace

std::array<bool, 4> CaselleDelega(const QString& delega, const QVariant& delega1, const QVariant& delega2)
{
    const bool si = delega == QLatin1String("S");
    return {si, delega == QLatin1String("N"), si && vero(delega1), si && vero(delega2)};
}

void StampaP6_1(ViewStam& vista, Docx& documento, const QString& corso)
{
    CampiSezione campi(vista, documento, TrappolaSezione::Corso);
    Recordset& corsi = DE().rs(QStringLiteral("QryCorsi"));
    CampiCorsoSede(campi, corso);

    std::array<bool, 4> caselle{};
    campi.passo([&] {
        caselle = CaselleDelega(ValoreTesto(corsi.value(QStringLiteral("Delega"))),
                                corsi.value(QStringLiteral("Delega1")), corsi.value(QStringLiteral("Delega2")));
    });
    for (int i = 0; i < 4; ++i)
        campi.casella(QStringLiteral("<ck%1>").arg(i + 1), [&, i] { return caselle[i]; });

    // The selected sub-items, read in one step, last first: each row goes in right below the
    // bookmark's row, so the table reads in ascending order. A course that answers "No" delegates
    // nothing, whatever rows it still has.
    QList<Voce> voci;
    campi.passo([&] {
        if (caselle[1])
            return;
        Recordset righe(&DE().CorsiDB);
        righe.openSql(QStringLiteral("SELECT VoceSpesa, SottoVoceSpesa, Descrizione FROM QryCorsiSottoVociSpesa "
                                     "WHERE NumDoma = ? AND SedeInteressata = ? AND Corso = ? AND Selezionato <> 0 "
                                     "ORDER BY VoceSpesa DESC, CAST(SottoVoceSpesa AS INTEGER) DESC"),
                      {gNumDoma, corsi.value(QStringLiteral("SedeInteressata")), corso});
        for (; !righe.eof(); righe.moveNext())
            voci << Voce{Numeri::TestoColonna(righe.value(0)) + QLatin1Char(' ') + Numeri::TestoColonna(righe.value(1)),
                         righe.value(2)};
    });
    for (const Voce& voce : voci) {
        campi.passo([&] {
            InserisciRigaTabella(documento, QStringLiteral("VociSpesa"));
            vista.Elemento = voce.codici;
            documento.typeText(vista.Elemento);
            CelleADestra(documento, QStringLiteral("VociSpesa"), 1);
        });
        campi.passo([&] {
            vista.Elemento = TestoDiretto(voce.descrizione);
            documento.typeText(vista.Elemento);
        });
    }

    // Each text at the place of its placeholder, whole. Only a course that delegates has them: the
    // texts that a course answering otherwise still holds (a "Si" not kept) are no part of it, as
    // the transmission file, which sends them with a delegation alone, has it.
    const auto testoLungo = [&](const QString& segnaposto, const char* colonna) {
        QString testo;
        campi.passo([&] {
            if (caselle[0])
                testo = ConInterruzioni(ValoreTesto(corsi.value(QLatin1String(colonna))));
        });
        if (campi.segnaposto(segnaposto))
            campi.passo([&] { documento.typeText(testo); });
    };
    testoLungo(QStringLiteral("<desc>"), "DelegaDescrizione");
    testoLungo(QStringLiteral("<motiv>"), "DelegaMotivazioni");
}
