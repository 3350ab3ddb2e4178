/*
 * Reads and writes the data behind the reassignment of courses between sites. The list functions
 * take the current application from the shared globals, either through the operator filter's
 * condition or by binding its keys, and copy the rows into plain structures. SpostaCorso does the
 * writing: inside one transaction it checks the application, takes a new code in the target site,
 * rewrites the course's row and then has the partner and expense rows follow it. Placeholders are
 * positional, so every function builds its value list in the order in which the question marks
 * appear in the SQL.
 */
#include "sites/DatiRiass.h"

#include "core/SalvaRighe.h"
#include "core/DataEnvironment.h"
#include "core/Contesto.h"
#include "courses/ArchivioCorsi.h"
#include "courses/ListeCorso.h"
#include "courses/RigaCorso.h"
#include "core/Globali.h"
#include "platform/Database.h"
#include "platform/Errore.h"

#include <QSqlQuery>

using platform::Database;
using platform::Filter;

namespace DatiRiass {

namespace {

Database& db()
{
    return DE().CorsiDB;
}

// "<condition of the current application> AND ..." with its values.
QString condizioneDomanda(QVariantList& valori)
{
    // The filter appends its values to the list it is given, so call this before adding the values
    // of any placeholder that comes later in the statement.
    return gFiltroOperatore.sql(valori);
}

QList<Sede> leggiSedi(QSqlQuery& q)
{
    // Both site queries must select code, name, type and address in this order, as columns are
    // read by position. A NULL text from an unmatched join becomes an empty string.
    QList<Sede> sedi;
    while (q.next())
        sedi.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return sedi;
}

void aggiornaChiaviCorso(const QString& tabella, const Filter& filtro, qint32 nuovaSede, const QString& nuovoCorso)
{
    // The two SET values go in first and the filter then appends those of its WHERE, matching the
    // order of the placeholders. Swapping these lines would bind the old keys as the new ones.
    QVariantList valori{nuovaSede, nuovoCorso};
    const QString condizione = filtro.sql(valori);
    db().exec(QStringLiteral("UPDATE ") + tabella + QStringLiteral(" SET SedeInteressata = ?, Corso = ? WHERE ")
                  + condizione,
              valori);
}

// The error of a step, its description led by the step's name as the user is told.
Errore nelPasso(const QString& passo, const Errore& e)
{
    // The number is carried over unchanged, so a caller can still tell errors apart by number
    // after the text has been extended.
    return Errore(e.numero(), QStringLiteral("Errore in Riass.") + passo + QStringLiteral(" - ") + e.numeroTesto()
                                  + QStringLiteral(" - ") + e.descrizione());
}

} // namespace

QList<Sede> SediConCorsi()
{
    QVariantList valori;
    const QString condizione = condizioneDomanda(valori);
    // These three belong to the join's ON clause, which follows the inner SELECT, hence after the
    // filter's values. Keeping the keys in ON and not in a WHERE is what preserves the sites with
    // no matching row.
    valori << gGrupOpe << gOperatore.toLongLong() << gNumDoma;
    QSqlQuery q = db().execForward(
        QStringLiteral("SELECT K.SedeInteressata, S.Denominazione, S.TipoCompo, S.Indirizzo FROM "
                       "(SELECT SedeInteressata FROM CorsiProp WHERE ")
            + condizione
            + QStringLiteral(" GROUP BY SedeInteressata) AS K LEFT JOIN CorsiSediInteressate AS S "
                             "ON S.SedeInteressata = K.SedeInteressata AND S.GrupOpe = ? AND S.Operatore = ? "
                             "AND S.NumDoma = ? ORDER BY K.SedeInteressata"),
        valori);
    return leggiSedi(q);
}

QList<Corso> CorsiSede(qint32 sede)
{
    QVariantList valori;
    const QString condizione = condizioneDomanda(valori);
    valori << sede;
    QSqlQuery q = db().execForward(QStringLiteral("SELECT Corso, DesQualif FROM QryCorsi WHERE ") + condizione
                                       + QStringLiteral(" AND SedeInteressata = ? ORDER BY Corso"),
                                   valori);
    QList<Corso> corsi;
    while (q.next())
        corsi.append({q.value(0).toString(), q.value(1).toString()});
    return corsi;
}

QList<Sede> AltreSedi(qint32 esclusa)
{
    // The quoted name is one column whose name contains a dot, not a table and a column; without
    // the quotes it would be read as the latter.
    QSqlQuery q = db().execForward(
        QStringLiteral("SELECT SedeInteressata, \"CorsiSediInteressate.Denominazione\", TipoCompo, Indirizzo "
                       "FROM QrySediInteressate WHERE GrupOpe = ? AND Operatore = ? AND NumDoma = ? "
                       "AND SedeInteressata <> ? ORDER BY SedeInteressata"),
        {gGrupOpe, gOperatore.toLongLong(), gNumDoma, esclusa});
    return leggiSedi(q);
}

QString NuovoCodiceCorso(qint32 sede)
{
    // An empty result means that no code is left, and it becomes an error here so that a move
    // stops before it writes anything.
    const auto codice = ArchivioCorsi::ProgrCorso(db(), {gNumDoma, gGrupOpe, gOperatore.toInt(), sede});
    if (!codice) {
        throw Errore(CodiceEsaurito,
                     QStringLiteral("la sede %1 ha già un corso con codice 9999: i codici dei corsi hanno quattro "
                                    "cifre e non ne resta uno libero.")
                         .arg(sede));
    }
    return *codice;
}

void SpostaPartner(const Filter& filtro, qint32 nuovaSede, const QString& nuovoCorso)
{
    aggiornaChiaviCorso(QStringLiteral("CorsiPartner"), filtro, nuovaSede, nuovoCorso);
}

void SpostaSottoVociSpesa(const Filter& filtro, qint32 nuovaSede, const QString& nuovoCorso)
{
    aggiornaChiaviCorso(QStringLiteral("CorsiSottoVociSpesa"), filtro, nuovaSede, nuovoCorso);
}

QList<qint32> ComponentiAmmessi(qint32 sedeOcc)
{
    const ListeCorso::ComponentiSede componenti = ListeCorso::ComponentiResponsabili(
        db(), gGrupOpe, gOperatore.toInt(), gNumDoma, LeggiSigProv(gProv), sedeOcc);
    QList<qint32> codici;
    // Blank entries of the list carry no component and are skipped; from the others only the code
    // is kept.
    for (const QString& voce : componenti.voci) {
        if (!voce.isEmpty())
            codici << RigaCorso::Codice(voce, RigaCorso::Lettura::Componente).toInt();
    }
    return codici;
}

std::optional<qint32> ComponenteDelCorso(qint32 sede, const QString& corso)
{
    QVariantList valori;
    const QString condizione = condizioneDomanda(valori);
    valori << sede << corso;
    const QVariant compo = db().scalar(QStringLiteral("SELECT CompoResp FROM CorsiProp WHERE ") + condizione
                                           + QStringLiteral(" AND SedeInteressata = ? AND Corso = ?"),
                                       valori);
    // An invalid result and a NULL column are treated alike, so the caller never mistakes a
    // missing component for component 0.
    if (!compo.isValid() || compo.isNull())
        return std::nullopt;
    return compo.toInt();
}

QString SpostaCorso(qint32 da, const QString& corso, qint32 a, const Responsabile& responsabile)
{
    // Works on a copy, so the shared operator filter is not narrowed to this course. The copy
    // holds the old keys and serves all three tables.
    Filter chiavi = gFiltroOperatore;
    chiavi.andEq(QStringLiteral("SedeInteressata"), da);
    chiavi.andEq(QStringLiteral("Corso"), corso);

    Database::Transaction transazione(db());
    // Checked inside the transaction, before any write; its error leaves this function as thrown,
    // and Riass recognises it by its number.
    VerificaDomandaNonStampata(db(), gNumDoma);
    QVariantList valori;
    const QString condizione = chiavi.sql(valori);
    // An UPDATE that matches no row is not an error in SQL, so a course already moved or deleted
    // has to be detected by counting first.
    if (db().scalar(QStringLiteral("SELECT COUNT(*) FROM CorsiProp WHERE ") + condizione, valori).toLongLong() == 0)
        throw Errore(Errore::NessunRecordCorrente, QStringLiteral("il corso non è più nella sede di partenza."));
    // Computed afresh for each course: when several move in a row, each one sees the codes just
    // given. With 0012 as the highest, the first gets 0013 and the next 0014.
    const QString nuovo = NuovoCodiceCorso(a);

    QString assegna = QStringLiteral("SedeInteressata = ?, Corso = ?");
    QVariantList nuoviValori{a, nuovo};
    // The SET clause grows together with its values: only Componente adds a placeholder, and with
    // it a value. Invariato leaves the column out, so the stored component stays.
    switch (responsabile.modo) {
    case Responsabile::Modo::Invariato:
        break;
    case Responsabile::Modo::Vuoto:
        assegna += QStringLiteral(", CompoResp = NULL");
        break;
    case Responsabile::Modo::Componente:
        assegna += QStringLiteral(", CompoResp = ?");
        nuoviValori << responsabile.componente;
        break;
    }
    // SET values first, then the WHERE values. Only CorsiProp changes here, so the partner and
    // expense rows are still found below by the old keys.
    db().exec(QStringLiteral("UPDATE CorsiProp SET ") + assegna + QStringLiteral(" WHERE ") + condizione,
              nuoviValori + valori);
    try {
        SpostaPartner(chiavi, a, nuovo);
    } catch (const Errore& e) {
        throw nelPasso(QStringLiteral("SpostaPartner"), e);
    }
    try {
        SpostaSottoVociSpesa(chiavi, a, nuovo);
    } catch (const Errore& e) {
        throw nelPasso(QStringLiteral("SpostaSottoVociSpesa"), e);
    }
    // Reached only when all three tables have been updated; an exception before this point leaves
    // the transaction uncommitted.
    transazione.commit();
    return nuovo;
}

} // namespace DatiRiass
