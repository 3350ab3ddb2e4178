/*
 * Reads an action's limits in two ways. Leggi compares the three codes column by column and
 * gathers duration and spending limits in one result, while ParametroA1 and AllieviMassimi compare
 * the joined key and expense code through kCondizioneChiave, where letter case in the key does not
 * matter. Every number passes through numero, so a Null stays distinct from a stored zero until
 * the caller decides what it means.
 */
#include "courses/MassimaliAzione.h"

#include "core/Numeri.h"
#include "platform/Errore.h"

#include <QSqlQuery>
#include <QVariant>

namespace MassimaliAzione {

namespace {

std::optional<double> numero(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toDouble();
}

// The action and expense code as the reference table spells them when its columns are joined.
const QString kCondizioneChiave = QStringLiteral(
    "(CodAsse || '.' || CodMisura || '.' || CodAzione) = ? COLLATE NOCASE "
    "AND (CAST(GruppoSpesa AS TEXT) || CAST(CodiceSpesa AS TEXT)) = ?");

} // namespace

// A duration row whose two columns are Null still sets durata, with both limits empty; only a
// missing row leaves it unset.
LimitiAzione Leggi(platform::Database& db, const QString& codAsse, const QString& codMisura, const QString& codAzione)
{
    LimitiAzione limiti;
    platform::Database::Query durata = db.query(QStringLiteral("SELECT MinOre, MaxOre FROM AzioneMassimaliDurata "
                                                               "WHERE CodAsse = ? AND CodMisura = ? AND CodAzione = ? "
                                                               "LIMIT 1"),
                                                {codAsse, codMisura, codAzione});
    if (durata->next())
        limiti.durata = LimitiDurata{numero(durata->value(0)), numero(durata->value(1))};

    platform::Database::Query spesa = db.query(QStringLiteral("SELECT GruppoSpesa, CodiceSpesa, ParA1, ParC1, OreMin, "
                                                              "OreMax FROM AzioneMassimaliSpesa WHERE CodAsse = ? "
                                                              "AND CodMisura = ? AND CodAzione = ? AND ((GruppoSpesa = 2 "
                                                              "AND CodiceSpesa = 7) OR (GruppoSpesa = 7 AND CodiceSpesa = 5))"),
                                               {codAsse, codMisura, codAzione});
    // The query admits only the pairs 2/7 and 7/5, so the group alone tells training from
    // tutoring. The first row returned for each is kept and later ones are skipped.
    while (spesa->next()) {
        // Columns 2 to 5 fill the fields of Massimali by position, so the SELECT and the struct
        // must change together.
        const Massimali m{numero(spesa->value(2)), numero(spesa->value(3)), numero(spesa->value(4)),
                          numero(spesa->value(5))};
        auto& destinazione = spesa->value(0).toInt() == 2 ? limiti.formazione : limiti.tutoring;
        if (!destinazione)
            destinazione = m;
    }
    return limiti;
}

std::optional<qint64> ParametroA1(platform::Database& db, const QString& chiaveAzione, const QString& codiceSpesa)
{
    platform::Database::Query q = db.query(QStringLiteral("SELECT ParA1 FROM AzioneMassimaliSpesa WHERE ")
                                               + kCondizioneChiave + QStringLiteral(" LIMIT 1"),
                                           {chiaveAzione, codiceSpesa});
    if (!q->next())
        return std::nullopt;
    // No row and a Null value part here: the first has already returned no value, the second is an
    // error.
    const auto valore = numero(q->value(0));
    if (!valore)
        throw Errore(94, QStringLiteral("Utilizzo non valido di Null"));
    const auto centesimi = Numeri::CentesimiDa(*valore);
    if (!centesimi)
        throw Errore(6, QStringLiteral("Overflow"));
    return centesimi;
}

qint16 AllieviMassimi(platform::Database& db, const QString& chiaveAzione, const QString& codiceSpesa)
{
    // MAX gives Null both when no row matches and when every matching ParC1 is Null; either way
    // the result is 0, the same as a stored zero.
    const auto massimo = numero(db.scalar(QStringLiteral("SELECT MAX(ParC1) FROM AzioneMassimaliSpesa WHERE ")
                                              + kCondizioneChiave,
                                          {chiaveAzione, codiceSpesa}));
    if (!massimo)
        return 0;
    // A ceiling of 20.5 becomes 20 and 21.5 becomes 22, while 40000 does not fit and throws.
    const auto allievi = Numeri::Intero16(*massimo);
    if (!allievi)
        throw Errore(6, QStringLiteral("Overflow"));
    return *allievi;
}

} // namespace MassimaliAzione
