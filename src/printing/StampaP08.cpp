/*
 * Prints the cost sheet of the current QryCorsi row, computing its totals while it fills the
 * placeholders. Each amount, hour or pupil field leaves its number in a local optional, and later
 * fields compute from those optionals, so the fields must stay in their present order. The split
 * of the total is read first and then typed into a table from a bookmark, where a flag stops the
 * typing once the position is lost.
 */
#include "printing/StampaP08.h"

#include "printing/CampiSezione.h"
#include "printing/ViewStam.h"
#include "printing/mdStampa_Word.h"

#include "core/DataEnvironment.h"
#include "core/Numeri.h"
#include "platform/Docx.h"
#include "platform/Errore.h"
#include "platform/Recordset.h"

#include <cmath>
#include <optional>

namespace {

// The amount of a column in cents, as the sheet prints it.
qint64 centesimi(const QVariant& valore)
{
    TestoDiretto(valore);   // a missing amount is a missing value
    const std::optional<double> numero = Numeri::NumeroColonna(valore);
    // Either conversion may come back empty; both cases end in the same type mismatch error, so no
    // caller ever gets a made-up zero.
    const std::optional<qint64> cent = numero ? Numeri::CentesimiDa(*numero) : std::nullopt;
    if (!cent)
        throw Errore(Errore::TipoNonCorrispondente, QStringLiteral("Tipo non corrispondente"));
    return *cent;
}

// Hours or pupils as stored.
double quantita(const QVariant& valore)
{
    // Makes no missing-value check of its own: numero passes the same column through TestoDiretto
    // first.
    const std::optional<double> numero = Numeri::NumeroColonna(valore);
    if (!numero)
        throw Errore(Errore::TipoNonCorrispondente, QStringLiteral("Tipo non corrispondente"));
    return *numero;
}

// A value computed from others that could not be had.
template <typename T>
T richiesto(const std::optional<T>& v)
{
    // An empty optional means that the field which should have filled it failed. Raising here
    // makes the dependent field fail too, instead of printing a total with a part left out.
    if (!v)
        throw Errore(Errore::TipoNonCorrispondente, QStringLiteral("Tipo non corrispondente"));
    return *v;
}

QString testoImporto(qint64 centesimi)
{
    return Numeri::FormattaCentesimi(centesimi, Numeri::MascheraImporto);
}

} // namespace

qint64 ProdottoCentesimi(qint64 importo, double ore, double allievi)
{
    // Only the final product is rounded: 333 cents for 1.5 hours and 1 pupil is 499.5, which gives
    // 500 cents. The result must fit a qint64.
    return std::llround(static_cast<double>(importo) * ore * allievi);
}

void StampaP08(ViewStam& vista, platform::Docx& documento, const QString& corso)
{
    Q_UNUSED(corso);
    CampiSezione campi(vista, documento, TrappolaSezione::Corso);
    platform::Recordset& corsi = DE().rs(QStringLiteral("QryCorsi"));
    const auto valore = [&corsi](const char* nome) { return corsi.value(QLatin1String(nome)); };

    // An amount column: its cents kept for the totals, its text printed.
    const auto importo = [&](const char* colonna, std::optional<qint64>& cent) {
        // cent is set only after the conversion has succeeded, so a failed column leaves it empty
        // for the totals.
        return [&, colonna] {
            cent = centesimi(valore(colonna));
            return testoImporto(*cent);
        };
    };
    const auto numero = [&](const char* colonna, std::optional<double>& n) {
        return [&, colonna] {
            const QString testo = TestoDiretto(valore(colonna));
            n = quantita(valore(colonna));
            return testo;
        };
    };
    const auto calcolo = [&](std::optional<qint64>& risultato, const std::function<qint64()>& formula) {
        return [&risultato, formula] {
            risultato = formula();
            return testoImporto(*risultato);
        };
    };

    // These carry the numbers from field to field. If ParamOre is missing, ore stays empty, and
    // with it formazione, somma and totale: "<n6>", "<n11>" and "<n13>" all fail in turn.
    std::optional<qint64> a, ta, formazione, tutoring, somma, progettazione, totale;
    std::optional<double> ore, allievi, oreT, allieviT;
    campi.campo(QStringLiteral("<n1>"), [&] { return TestoDiretto(valore("SedeInteressata")); });
    campi.campo(QStringLiteral("<n2>"), [&] { return TestoDiretto(valore("Corso")); });
    campi.campo(QStringLiteral("<n3>"), importo("ParamA1", a));
    campi.campo(QStringLiteral("<n4>"), numero("ParamOre", ore));
    campi.campo(QStringLiteral("<n5>"), numero("ParamC1", allievi));
    campi.campo(QStringLiteral("<n6>"), calcolo(formazione, [&] { return ProdottoCentesimi(richiesto(a), richiesto(ore), richiesto(allievi)); }));
    campi.campo(QStringLiteral("<n7>"), importo("ParamTA1", ta));
    campi.campo(QStringLiteral("<n8>"), numero("ParamTOre", oreT));
    campi.campo(QStringLiteral("<n9>"), numero("ParamTC1", allieviT));
    campi.campo(QStringLiteral("<n10>"), calcolo(tutoring, [&] { return ProdottoCentesimi(richiesto(ta), richiesto(oreT), richiesto(allieviT)); }));
    campi.campo(QStringLiteral("<n11>"), calcolo(somma, [&] { return richiesto(formazione) + richiesto(tutoring); }));
    campi.campo(QStringLiteral("<n12>"), importo("ParamProgettazione", progettazione));
    campi.campo(QStringLiteral("<n13>"), calcolo(totale, [&] { return richiesto(somma) + richiesto(progettazione); }));

    QStringList ripartizione;
    for (const char* colonna : {"Param70", "Param71", "Param72", "Param73", "Param74"}) {
        QString testo;
        campi.passo([&] { testo = testoImporto(centesimi(valore(colonna))); });
        // Appended even when the step failed and testo is empty, so that the amounts after it keep
        // their own cells.
        ripartizione << testo;
    }
    // Stays false if the bookmark cannot be reached; the loop below then types nothing at a wrong
    // place.
    bool inTabella = false;
    campi.passo([&] {
        VaiASegnalibro(documento, QStringLiteral("Par1"));
        inTabella = true;
    });
    // Every second cell: the cells between hold the template's own text. No move follows the last
    // amount, so a table that ends there grows no empty row.
    for (qsizetype i = 0; inTabella && i < ripartizione.size(); ++i) {
        campi.passo([&] {
            vista.Elemento = ripartizione.at(i);
            documento.typeText(vista.Elemento);
            if (i + 1 < ripartizione.size()) {
                // Lowered during the move: if CelleADestra throws, the flag stays down and the
                // loop ends. Five amounts make four moves.
                inTabella = false;
                CelleADestra(documento, QStringLiteral("Par1"), 2);
                inTabella = true;
            }
        });
    }
}
