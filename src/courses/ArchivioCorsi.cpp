#include "courses/ArchivioCorsi.h"

#include "core/CalcoloPreventivo.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace ArchivioCorsi {

namespace {

bool esiste(platform::Database& db, const QString& sql, const QVariantList& valori)
{
    return db.scalar(sql, valori).isValid();
}

// The year of the first row ("0" without one); no value for a Null year.
std::optional<QString> anno(platform::Database& db, const QString& sql, const QVariantList& valori)
{
    platform::Database::Query q = db.query(sql, valori);
    if (!q->next())
        return QStringLiteral("0");
    if (q->value(0).isNull())
        return std::nullopt;
    return q->value(0).toString();
}

} // namespace

const QStringList& ColonneChiave()
{
    static const QStringList colonne{QStringLiteral("NumDoma"), QStringLiteral("GrupOpe"), QStringLiteral("Operatore"),
                                     QStringLiteral("SedeInteressata"), QStringLiteral("Corso")};
    return colonne;
}

QString CondizioneCorso()
{
    return QStringLiteral("NumDoma = ? AND GrupOpe = ? AND Operatore = ? AND SedeInteressata = ? AND Corso = ?");
}

QVariantList ChiaveCorso(const Sede& sede, const QString& corso)
{
    return {sede.numDoma, sede.grupOpe, sede.operatore, sede.sedeInteressata, corso};
}

platform::Filter FiltroCorso(const Sede& sede, const QString& corso)
{
    platform::Filter filtro = platform::Filter::eq(QStringLiteral("NumDoma"), sede.numDoma);
    filtro.andEq(QStringLiteral("GrupOpe"), sede.grupOpe)
        .andEq(QStringLiteral("Operatore"), sede.operatore)
        .andEq(QStringLiteral("SedeInteressata"), sede.sedeInteressata)
        .andEq(QStringLiteral("Corso"), corso);
    return filtro;
}

std::optional<QString> ProgrCorso(platform::Database& db, const Sede& sede)
{
    // The highest code by value: a code stored without its leading zeros ("9") must not pass for
    // a higher one than "0010", or the next code would be taken twice.
    const QVariant piuAlto = db.scalar(QStringLiteral("SELECT MAX(CAST(Corso AS INTEGER)) FROM CorsiProp WHERE NumDoma = ? "
                                                      "AND SedeInteressata = ?"),
                                       {sede.numDoma, sede.sedeInteressata});
    const qint64 prossimo = piuAlto.isNull() ? 1 : piuAlto.toLongLong() + 1;
    if (prossimo > 9999)
        return std::nullopt;
    return QString::number(static_cast<int>(prossimo)).rightJustified(4, QLatin1Char('0'));
}

bool SedePresente(platform::Database& db, const Sede& sede)
{
    return esiste(db, QStringLiteral("SELECT 1 FROM Domande WHERE NumDoma = ?"), {sede.numDoma})
           && esiste(db, QStringLiteral("SELECT 1 FROM CorsiSediInteressate WHERE NumDoma = ? AND SedeInteressata = ?"),
                     {sede.numDoma, sede.sedeInteressata});
}

RigaDaAggiornare RigaNuova(const Sede& sede, const QString& guid, const ValoriFinestra& valori, CorsoInserito& inserito)
{
    RigaDaAggiornare riga = RigaDallaCopia(QStringLiteral("CorsiProp"), ColonneChiave(), {}, {}, {},
                                           ValoriFinestra{{QStringLiteral("Guid"), guid}} + valori);
    riga.nuova = true;
    riga.chiaveNuova = [sede, &inserito](platform::Database& db) -> std::optional<QVariantList> {
        const std::optional<QString> corso = ProgrCorso(db, sede);
        if (!corso)
            return std::nullopt;
        inserito.corso = *corso;
        return ChiaveCorso(sede, *corso);
    };
    riga.completa = [sede, &inserito](platform::Database& db) { inserito.anniNulli = CompletaAnni(db, sede, inserito.corso); };
    riga.appartieneA = ChiaveRiga{QStringLiteral("CorsiSediInteressate"),
                                  {QStringLiteral("NumDoma"), QStringLiteral("SedeInteressata")},
                                  {sede.numDoma, sede.sedeInteressata}};
    return riga;
}

RigaDaAggiornare RigaDaSalvare(const Sede& sede, const QString& corso, const CopiaLetta& letta,
                               const ValoriMostrati& mostrati, const ValoriFinestra& valori, AnniNulli& anniNulli,
                               const QStringList& proposte)
{
    // Each code chosen in a list that its parent's choice fills: one classification, never half of
    // two.
    const ColonneLegate classificazione{
        {QStringLiteral("CodAsse"), QStringLiteral("CodMisura"), QStringLiteral("CodAzione"), QStringLiteral("CodDest")},
        {QStringLiteral("CodSetto"), QStringLiteral("CodComp")}};
    // The figures the card works out from what the user typed are no change of the user's: two
    // workstations that change different inputs would otherwise both change the split and the
    // hour totals, and meet as if they had changed one figure. Each pass works them out again
    // from the inputs the row holds once it is written (CompletaPreventivo). A ceiling the card
    // proposed in a box the user left alone is no change of the user's either: a figure another
    // workstation stored there meanwhile stays, without a question.
    RigaDaAggiornare riga
        = RigaDallaCopia(QStringLiteral("CorsiProp"), ColonneChiave(), ChiaveCorso(sede, corso), letta, mostrati, valori,
                         classificazione, Preventivo::ColonneDerivate() + proposte);
    riga.completa = [sede, corso, &anniNulli](platform::Database& db) {
        CompletaPreventivo(db, sede, corso);
        anniNulli = CompletaAnni(db, sede, corso);
    };
    // A course of a site deleted elsewhere is never stored again; one deleted itself takes the
    // card's own road.
    riga.appartieneA = ChiaveRiga{QStringLiteral("CorsiSediInteressate"),
                                  {QStringLiteral("NumDoma"), QStringLiteral("SedeInteressata")},
                                  {sede.numDoma, sede.sedeInteressata}};
    riga.seCancellata = SeCancellata::Fine;
    return riga;
}

void CompletaPreventivo(platform::Database& db, const Sede& sede, const QString& corso)
{
    const QStringList colonne = Preventivo::ColonneIngressi() + Preventivo::ColonneDerivate();
    platform::Database::Query q
        = platform::selectRow(db, QStringLiteral("CorsiProp"), ColonneChiave(), ChiaveCorso(sede, corso), colonne);
    if (!q->next())
        return;
    const Preventivo::RigaMemorizzata riga = Preventivo::RigaDi(*q);
    QList<platform::ColumnEdit> scritte;
    for (const Preventivo::Discordanza& d : Preventivo::Discordanze(Preventivo::Calcola(Preventivo::IngressiMemorizzati(riga)), riga))
        scritte.append({d.colonna, d.memorizzato, d.atteso});
    // Matched on what was just read, in the same write transaction: nothing can have changed it.
    if (!scritte.isEmpty())
        platform::updateRow(db, QStringLiteral("CorsiProp"), ColonneChiave(), ChiaveCorso(sede, corso), scritte);
}

AnniNulli CompletaAnni(platform::Database& db, const Sede& sede, const QString& corso)
{
    platform::Database::Query q
        = platform::selectRow(db, QStringLiteral("CorsiProp"), ColonneChiave(), ChiaveCorso(sede, corso),
                              {QStringLiteral("CodSetto"), QStringLiteral("CodComp"), QStringLiteral("AnnoInizioValSett"),
                               QStringLiteral("AnnoInizioValComp")});
    if (!q->next())
        return {};
    // A Null code is looked up as 0, which no reference row has.
    const int settore = q->value(0).toInt();
    const int comparto = q->value(1).toInt();
    const std::optional<QString> annoSettore = AnnoSettore(db, settore);
    const std::optional<QString> annoComparto = AnnoComparto(db, settore, comparto);
    // Matched on what was just read, in the same write transaction: nothing can have changed it.
    platform::updateRow(db, QStringLiteral("CorsiProp"), ColonneChiave(), ChiaveCorso(sede, corso),
                        {{QStringLiteral("AnnoInizioValSett"), q->value(2), annoSettore.value_or(QStringLiteral(""))},
                         {QStringLiteral("AnnoInizioValComp"), q->value(3), annoComparto.value_or(QStringLiteral(""))}});
    return {!annoSettore, !annoComparto};
}

void Elimina(platform::Database& db, const Sede& sede, const QString& corso)
{
    platform::Database::Transaction transazione(db);
    VerificaDomandaNonStampata(db, sede.numDoma);
    for (const char* tabella : {"CorsiPartner", "CorsiSottoVociSpesa", "CorsiProp"})
        db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(tabella) + QStringLiteral(" WHERE ") + CondizioneCorso(),
                ChiaveCorso(sede, corso));
    db.exec(QStringLiteral("DELETE FROM CorsiPropSpese WHERE NumDoma = ? AND SedeInteressata = ? AND Corso = ?"),
            {sede.numDoma, sede.sedeInteressata, corso});
    transazione.commit();
}

bool CorsoPresente(platform::Database& db, const Sede& sede, const QString& corso)
{
    return esiste(db, QStringLiteral("SELECT 1 FROM CorsiProp WHERE ") + CondizioneCorso(), ChiaveCorso(sede, corso));
}

void EliminaVoci(platform::Database& db, const Sede& sede, const QString& corso)
{
    platform::Database::Transaction transazione(db);
    VerificaDomandaNonStampata(db, sede.numDoma);
    db.exec(QStringLiteral("DELETE FROM CorsiSottoVociSpesa WHERE ") + CondizioneCorso(), ChiaveCorso(sede, corso));
    transazione.commit();
}

bool EsistonoPartner(platform::Database& db, const Sede& sede, const QString& corso)
{
    return esiste(db, QStringLiteral("SELECT 1 FROM CorsiPartner WHERE ") + CondizioneCorso() + QStringLiteral(" LIMIT 1"),
                  ChiaveCorso(sede, corso));
}

bool EsistonoVoci(platform::Database& db, const Sede& sede, const QString& corso)
{
    return esiste(db, QStringLiteral("SELECT 1 FROM CorsiSottoVociSpesa WHERE ") + CondizioneCorso() + QStringLiteral(" LIMIT 1"),
                  ChiaveCorso(sede, corso));
}

bool EsistonoVociDelegate(platform::Database& db, const Sede& sede, const QString& corso)
{
    return esiste(db, QStringLiteral("SELECT 1 FROM CorsiSottoVociSpesa WHERE ") + CondizioneCorso()
                          + QStringLiteral(" AND Selezionato <> 0 LIMIT 1"),
                  ChiaveCorso(sede, corso));
}

// Counted and looked up in CorsiProp itself: QryCorsi joins each course's row to reference rows
// by their whole keys, with outer joins, so it gives each course once, whatever those rows hold,
// and in the order of the course's key.
int ContaCorsi(platform::Database& db, const Sede& sede)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM CorsiProp WHERE NumDoma = ? AND SedeInteressata = ?"),
                     {sede.numDoma, sede.sedeInteressata})
        .toInt();
}

QString PrimoCorso(platform::Database& db, const Sede& sede)
{
    return db.scalar(QStringLiteral("SELECT Corso FROM CorsiProp WHERE NumDoma = ? AND GrupOpe = ? AND Operatore = ? "
                                    "AND SedeInteressata = ? ORDER BY Corso LIMIT 1"),
                     {sede.numDoma, sede.grupOpe, sede.operatore, sede.sedeInteressata})
        .toString();
}

QString UltimoCorso(platform::Database& db, const Sede& sede)
{
    return db.scalar(QStringLiteral("SELECT Corso FROM CorsiProp WHERE NumDoma = ? AND GrupOpe = ? AND Operatore = ? "
                                    "AND SedeInteressata = ? ORDER BY Corso DESC LIMIT 1"),
                     {sede.numDoma, sede.grupOpe, sede.operatore, sede.sedeInteressata})
        .toString();
}

std::optional<QString> AnnoSettore(platform::Database& db, int codSetto)
{
    return anno(db, QStringLiteral("SELECT AnnoInizioValSett FROM Settore WHERE CodSetto = ?"), {codSetto});
}

std::optional<QString> AnnoComparto(platform::Database& db, int codSetto, int codComp)
{
    return anno(db, QStringLiteral("SELECT AnnoInizioValComp FROM Comparto WHERE CodSetto = ? AND CodComp = ?"),
                {codSetto, codComp});
}

} // namespace ArchivioCorsi
