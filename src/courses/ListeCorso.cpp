/*
 * Turns database rows into the item texts that the course card's lists show. The reference lists
 * each run one query through voci; Voci picks the list by its name and takes the parent codes from
 * the items already on the card, so a parent must be set before its dependent list is asked for.
 * VociScheda wraps Voci in a function and adds the responsible component's list, which
 * ComponentiResponsabili builds with a count and then a listing. Component items and the site
 * description share one formatter, so their wording agrees. No result is kept between calls.
 */
#include "courses/ListeCorso.h"

#include "core/FileTesto.h"
#include "core/SedeOccasionale.h"
#include "courses/RigaCorso.h"

#include <QSqlQuery>
#include <QVariant>

namespace ListeCorso {

namespace {

// The query must select the code first and the description second. A query without rows still
// gives one item, the blank one.
QStringList voci(platform::Database& db, const QString& sql, const QVariantList& valori = {})
{
    QStringList lista{QString()};
    platform::Database::Query q = db.query(sql, valori);
    while (q->next())
        lista << RigaCorso::Voce(q->value(0), q->value(1));
    return lista;
}

// A Null column becomes an empty text, so the separators around it stay in the item.
QString testo(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

const QString kSeparatore = QStringLiteral(" - ");

// A site's name (its first 35 characters), type and address, from a row whose columns 1 to 3 hold
// them.
QString descrizioneSede(const QSqlQuery& q)
{
    // left(35) shortens longer names only and pads nothing, so the type starts at no fixed
    // position.
    return testo(q.value(1)).left(35) + kSeparatore + testo(q.value(2)) + kSeparatore + testo(q.value(3));
}

// The row must carry the code in column 0 and name, type and address in columns 1 to 3. Code 7 is
// padded to three characters, then comes the separator.
QString voceComponente(const QSqlQuery& q)
{
    return Allinea(testo(q.value(0)), 3, QStringLiteral("sx")) + kSeparatore + descrizioneSede(q);
}

// The text ends in a blank so that VoceComponente can append further conditions. NumDoma is bound
// first, then the site, and the column order is the one voceComponente reads.
const QString kRigaSede = QStringLiteral("SELECT SedeInteressata, Denominazione, TipoCompo, Indirizzo "
                                         "FROM CorsiSediInteressate WHERE NumDoma = ? AND SedeInteressata = ? ");

// Shared by the count and the listing, so both look at the same rows. Its four values are bound as
// group, operator, application, site; the province condition, when appended, takes a fifth.
const QString kComponentiSede = QStringLiteral(
    "FROM CorsiSediOccUtil AS U INNER JOIN QrySediInteressate AS Q ON U.Componente = Q.SedeInteressata "
    "AND U.GrupOpe = Q.GrupOpe AND U.Operatore = Q.Operatore "
    "WHERE Q.GrupOpe = ? AND Q.Operatore = ? AND Q.NumDoma = ? AND U.SedeOcc = ? ");

} // namespace

QStringList Assi(platform::Database& db)
{
    return voci(db, QStringLiteral("SELECT CodAsse, DesAsse FROM Asse ORDER BY CodAsse"));
}

QStringList Misure(platform::Database& db, const QString& codAsse)
{
    return voci(db, QStringLiteral("SELECT CodMisura, DesMisura FROM Misura WHERE CodAsse = ? ORDER BY CodAsse, CodMisura"),
                {codAsse});
}

QStringList Azioni(platform::Database& db, const QString& codAsse, const QString& codMisura)
{
    return voci(db,
                QStringLiteral("SELECT CodAzione, DesAzione FROM Azione WHERE CodAsse = ? AND CodMisura = ? "
                               "ORDER BY CodAsse, CodMisura, CodAzione"),
                {codAsse, codMisura});
}

QStringList Destinatari(platform::Database& db, const QString& codAsse, const QString& codMisura, const QString& codAzione)
{
    return voci(db,
                QStringLiteral("SELECT AzioneDestin.CodDest, Destin.DesDest FROM AzioneDestin INNER JOIN Destin "
                               "ON AzioneDestin.CodDest = Destin.CodDest WHERE AzioneDestin.CodAsse = ? "
                               "AND AzioneDestin.CodMisura = ? AND AzioneDestin.CodAzione = ? "
                               "ORDER BY AzioneDestin.CodDest"),
                {codAsse, codMisura, codAzione});
}

QStringList Scolarita(platform::Database& db)
{
    return voci(db, QStringLiteral("SELECT CodScol, DesScol FROM Scolari ORDER BY CodScol"));
}

QStringList Settori(platform::Database& db)
{
    return voci(db, QStringLiteral("SELECT CodSetto, DesSetto FROM Settore ORDER BY CodSetto"));
}

QStringList Comparti(platform::Database& db, int codSetto)
{
    return voci(db, QStringLiteral("SELECT CodComp, DesComp FROM Comparto WHERE CodSetto = ? ORDER BY CodComp"), {codSetto});
}

QStringList Orari(platform::Database& db)
{
    return voci(db, QStringLiteral("SELECT CodOra, DesOra FROM Orari ORDER BY CodOra"));
}

QStringList Certificazioni(platform::Database& db)
{
    return voci(db, QStringLiteral("SELECT CodCert, DesCert FROM Certif ORDER BY CodCert"));
}

QStringList Voci(platform::Database& db, const QString& lista, const SchedaCorso& s)
{
    using RigaCorso::Codice;
    using RigaCorso::Lettura;
    if (lista == QLatin1String("cmbAsse"))
        return Assi(db);
    if (lista == QLatin1String("cmbMisura"))
        return Misure(db, Codice(s.cmbAsse, Lettura::Token));
    if (lista == QLatin1String("cmbAzione"))
        return Azioni(db, Codice(s.cmbAsse, Lettura::Token), Codice(s.cmbMisura, Lettura::Token));
    if (lista == QLatin1String("cmbDest"))
        return Destinatari(db, Codice(s.cmbAsse, Lettura::Token), Codice(s.cmbMisura, Lettura::Token),
                           Codice(s.cmbAzione, Lettura::Token));
    if (lista == QLatin1String("cmbScol"))
        return Scolarita(db);
    if (lista == QLatin1String("cmbSetto"))
        return Settori(db);
    // With no sector shown the query runs for code 0; toInt also gives 0 for a code that is no
    // number.
    if (lista == QLatin1String("cmbCompa"))
        return Comparti(db, s.cmbSetto.isEmpty() ? 0 : Codice(s.cmbSetto, Lettura::DueCaratteri).toInt());
    if (lista == QLatin1String("cmbOra"))
        return Orari(db);
    if (lista == QLatin1String("cmbCert"))
        return Certificazioni(db);
    // Here the result is truly empty, without the blank item that voci would put first.
    return {};
}

// The count in the province decides how the list is read. With 2 components in the province out of
// 5 at the site, contati is 2 but voci holds 6 items, the blank and all 5; with 1 or none in the
// province there is no blank, and voci holds a single item at most.
ComponentiSede ComponentiResponsabili(platform::Database& db, const QString& grupOpe, qint32 operatore, qint32 numDoma,
                                      const QString& sigProv, qint32 sedeOccasionale)
{
    ComponentiSede risultato;
    // The order follows the placeholders of kComponentiSede. Both queries that filter by province
    // extend a copy, so this list keeps four values for the query that does not.
    const QVariantList valori{grupOpe, operatore, numDoma, sedeOccasionale};
    const QString provincia = QStringLiteral("AND Q.SigProv = ? ");
    risultato.contati = db.scalar(QStringLiteral("SELECT COUNT(*) ") + kComponentiSede + provincia,
                                  QVariantList(valori) << sigProv)
                            .toInt();
    // The quoted name is one column whose name contains a dot; without the quotes the dot would
    // separate a table from its column.
    const QString elenco = QStringLiteral("SELECT Q.SedeInteressata, Q.\"CorsiSediInteressate.Denominazione\", "
                                          "Q.TipoCompo, Q.Indirizzo ")
                           + kComponentiSede;
    // Several in the province: every component of the site is offered, whatever its province, so
    // that a course keeps the one it names. One: that one alone. None: the lowest-coded alone.
    if (risultato.contati > 1)
        risultato.voci << QString();
    // Only the single match keeps the province condition and its fifth value. LIMIT 1 acts after
    // the ordering, which is what makes the lone item the lowest-coded one.
    platform::Database::Query q
        = risultato.contati == 1
              ? db.query(elenco + provincia + QStringLiteral("ORDER BY Q.SedeInteressata"), QVariantList(valori) << sigProv)
              : db.query(elenco + QStringLiteral("ORDER BY Q.SedeInteressata")
                             + (risultato.contati == 0 ? QStringLiteral(" LIMIT 1") : QString()),
                         valori);
    while (q->next())
        risultato.voci << voceComponente(*q);
    return risultato;
}

// The returned function holds copies of the site and the province, but only a reference to db.
RigaCorso::VociLista VociScheda(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& sigProv)
{
    return [&db, sede, sigProv](const QString& lista, const SchedaCorso& finora) {
        if (lista != QLatin1String("cmbCompoResp"))
            return Voci(db, lista, finora);
        // Tested before any query, so a site that is not occasional costs no database access for
        // this list.
        if (!SedeOccasionale(sede.sedeInteressata))
            return QStringList();
        return ComponentiResponsabili(db, sede.grupOpe, sede.operatore, sede.numDoma, sigProv, sede.sedeInteressata).voci;
    };
}

QString VoceComponente(platform::Database& db, const QString& grupOpe, qint32 operatore, qint32 numDoma,
                       qint32 componente)
{
    // Group and operator narrow the row to the caller's own application, and their values follow
    // the two of kRigaSede.
    platform::Database::Query q = db.query(kRigaSede + QStringLiteral("AND GrupOpe = ? AND Operatore = ?"),
                                           {numDoma, componente, grupOpe, operatore});
    return q->next() ? voceComponente(*q) : QString();
}

std::optional<QString> DescrizioneSede(platform::Database& db, const ArchivioCorsi::Sede& sede)
{
    platform::Database::Query q = db.query(kRigaSede, {sede.numDoma, sede.sedeInteressata});
    if (!q->next())
        return std::nullopt;
    // Trimming removes outer blanks but not the separators: a site with only the name Aula gives
    // "Aula -  -". A site that was found therefore never yields an empty text.
    return descrizioneSede(*q).trimmed();
}

} // namespace ListeCorso
