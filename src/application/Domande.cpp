/*
 * Creates an application's Domande row in steps, and deletes it or adds association members to it
 * in one call each. Creation starts with InserisciChiaveDomanda, which leaves its transaction
 * open; CopiaBloccoOperatore then fills the operator's columns in the caller's recordset and
 * neither stores nor commits them. EliminaDomanda and InserisciMembroATS open and commit their own
 * transaction. The routines share the CorsiDB connection and the CorsiOper recordset of DE(), so
 * the order in which these are opened, closed and committed matters.
 */
#include "application/Domande.h"

#include "core/SalvaRighe.h"
#include "core/DataEnvironment.h"
#include "platform/Database.h"
#include "platform/Errore.h"
#include "platform/Recordset.h"

#include <QSqlQuery>

using platform::Filter;
using platform::Recordset;

namespace {

// Positions of the two blocks: CorsiOper from its third column, Domande from its sixth.
constexpr int PrimaColonnaRegistro = 2;
// Added to a CorsiOper index it gives the Domande index: 2 becomes 5. The copy and the column
// pairing both use it, so they change together.
constexpr int Scostamento = 3;

// The recordset is shared through DE() and may still be open or filtered from an earlier use; both
// are undone before the table is opened, so the caller starts from all its rows.
void apriPulito(Recordset& rs, const QString& tabella)
{
    if (rs.isOpen())
        rs.close();
    rs.clearFilter();
    rs.openTable(tabella);
}

} // namespace

// Numbers freed below the maximum are not reused: with 1, 2 and 5 stored the result is 6. The
// number is reserved only while the caller holds a write transaction.
qint16 ProssimoNumeroDomanda(const QString& grupOpe, qint32 operatore, const QString& prov)
{
    const QVariant massimo = DE().CorsiDB.scalar(
        QStringLiteral("SELECT MAX(Domanda) FROM Domande WHERE GrupOpe = ? AND Operatore = ? AND PROV = ?"),
        {grupOpe, operatore, prov});
    // MAX over no rows still returns one row, holding Null.
    if (massimo.isNull())
        return 1;
    // Added in 64 bits, so that 32767 + 1 gives 32768 and is caught below instead of wrapping in
    // the qint16.
    const qint64 prossimo = massimo.toLongLong() + 1;
    if (prossimo > 32767)
        throw Errore(6, QStringLiteral("Overflow"));
    return static_cast<qint16>(prossimo);
}

void InserisciChiaveDomanda(qint32 numDoma, const QString& grupOpe, qint32 operatore, const QString& prov)
{
    platform::Database& db = DE().CorsiDB;
    // Outside the try: if the transaction cannot begin, there is none of ours to roll back.
    db.begin();
    try {
        // Read inside the transaction: its write lock keeps another workstation from taking the
        // same sequence number meanwhile.
        const qint16 domanda = ProssimoNumeroDomanda(grupOpe, operatore, prov);
        db.exec(QStringLiteral("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda, Mod1, Mod2, Mod3, Mod4, "
                               "DomandaStampata, DomandaTrasmessa) VALUES (?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0)"),
                {numDoma, grupOpe, operatore, prov, domanda});
    } catch (...) {
        // After an exception the caller has no transaction left to end; only a normal return hands
        // one over.
        db.rollback();
        throw;
    }
}

void CopiaBloccoOperatore(Recordset& domanda, const QString& grupOpe, qint32 operatore)
{
    Recordset& oper = DE().rs(QStringLiteral("CorsiOper"));
    apriPulito(oper, QStringLiteral("CorsiOper"));
    try {
        oper.setFilter(Filter::eq(QStringLiteral("GrupOpe"), grupOpe).andEq(QStringLiteral("Operatore"), operatore));
        if (oper.eof())
            throw Errore(Errore::NessunRecordCorrente,
                         QStringLiteral("L'operatore %1 - %2 non è presente nell'anagrafe degli operatori.")
                             .arg(grupOpe)
                             .arg(operatore));
        // The block must fit: a registry with more columns than the application row has room for
        // would otherwise write past the block into the application's own columns' places.
        if (oper.fieldCount() + Scostamento > domanda.fieldCount())
            throw Errore(Recordset::ElementoNonTrovato,
                         QStringLiteral("Le colonne di Domande non corrispondono a quelle di CorsiOper."));
        // With 10 columns in CorsiOper, i runs from 2 to 9 and fills positions 5 to 12, which is
        // why the check above asks for at least 13 columns in Domande.
        for (int i = PrimaColonnaRegistro; i < oper.fieldCount(); ++i)
            domanda.setValue(i + Scostamento, oper.value(i));
    } catch (...) {
        // The shared recordset is released on failure too, so its filter on this operator does not
        // outlive the call.
        oper.clearFilter();
        oper.close();
        throw;
    }
    oper.clearFilter();
    oper.close();
}

QList<std::pair<QString, QString>> ColonneBloccoOperatore(platform::Database& db)
{
    const QStringList registro = db.describe(QStringLiteral("CorsiOper")).columns;
    const QStringList domande = db.describe(QStringLiteral("Domande")).columns;
    QList<std::pair<QString, QString>> coppie;
    // Where the copy throws on a Domande that is too short, the pairing just stops at its last
    // column.
    for (qsizetype i = PrimaColonnaRegistro; i < registro.size() && i + Scostamento < domande.size(); ++i)
        coppie.append({registro.at(i), domande.at(i + Scostamento)});
    return coppie;
}

const QStringList& TabelleDellaDomanda()
{
    static const QStringList tabelle{
        QStringLiteral("CorsiSediInteressate"), QStringLiteral("CorsiOperAtt"),
        QStringLiteral("CorsiProp"),            QStringLiteral("CorsiPropSpese"),
        QStringLiteral("CorsiPartner"),         QStringLiteral("CorsiSottoVociSpesa"),
        QStringLiteral("CorsiPartner_App"),     QStringLiteral("CorsiSottoVociSpesa_App"),
    };
    return tabelle;
}

bool EliminaDomanda(qint32 numDoma)
{
    platform::Database& db = DE().CorsiDB;
    platform::Database::Transaction transazione(db);
    // The table names are the fixed list above, never data.
    for (const QString& tabella : TabelleDellaDomanda())
        db.exec(QStringLiteral("DELETE FROM ") + tabella + QStringLiteral(" WHERE NumDoma = ?"), {numDoma});
    // Only this last delete decides the result; the commit follows whether or not it found a row.
    QSqlQuery q = db.exec(QStringLiteral("DELETE FROM Domande WHERE NumDoma = ?"), {numDoma});
    const bool trovata = q.numRowsAffected() > 0;
    transazione.commit();
    return trovata;
}

bool InserisciMembroATS(qint32 numDoma, const QString& grupOpe, qint64 operatore, bool capofila, qint64 componente)
{
    platform::Database::Transaction transazione(DE().CorsiDB);
    VerificaDomandaNonStampata(DE().CorsiDB, numDoma);
    // The first five values form the new row, the sixth is numDoma again for the EXISTS test.
    // Without a Domande row the SELECT yields nothing, so no row is affected and the result is
    // false.
    const QSqlQuery q = DE().CorsiDB.exec(
        QStringLiteral("INSERT INTO CorsiOperAtt (NumDoma, GrupOpe, Operatore, Capofila, Componente) SELECT ?, ?, ?, ?, ? "
                       "WHERE EXISTS (SELECT 1 FROM Domande WHERE NumDoma = ?)"),
        {numDoma, grupOpe, operatore, capofila ? 1 : 0, componente, numDoma});
    const bool inserito = q.numRowsAffected() > 0;
    transazione.commit();
    return inserito;
}
