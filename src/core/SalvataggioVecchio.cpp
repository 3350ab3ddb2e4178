// Transitional: the stores of the windows not yet moved to SalvaRighe. Removed once they are.
#include "core/AccessoConcorrente.h"

#include "core/Globali.h"
#include "platform/Database.h"
#include "platform/Errore.h"
#include "platform/Recordset.h"

#include <QSqlQuery>

using platform::UpdateOutcome;

namespace {
Errore rigaCancellata()
{
    return Errore(Errore::RecordModificato,
                  QStringLiteral("Il record è stato cancellato da un'altra postazione dopo che è stato letto."));
}

// Whether the column shares a group with one of the columns given.
bool legataA(const ColonneLegate& legate, const QString& colonna, const QStringList& altre)
{
    for (const QStringList& gruppo : legate) {
        if (!gruppo.contains(colonna, Qt::CaseInsensitive))
            continue;
        for (const QString& altra : altre) {
            if (gruppo.contains(altra, Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}


qsizetype indiceColonna(const platform::Database::ObjectInfo& info, const QString& colonna)
{
    qsizetype n = 0;
    while (n < info.columns.size() && info.columns[n].compare(colonna, Qt::CaseInsensitive) != 0)
        ++n;
    return n;
}

// The columns whose value the store changes, as the table's types compare them.
QStringList colonneCambiate(const platform::Database::ObjectInfo& info, const RigaDaAggiornare& riga)
{
    QStringList cambiati;
    for (const platform::ColumnEdit& c : riga.colonne) {
        const qsizetype n = indiceColonna(info, c.column);
        if (n < info.columns.size() && !platform::sameStoredValue(info.types[n], c.read, c.value))
            cambiati << c.column;
    }
    return cambiati;
}

// The values that the row holds now in the columns that the store changes, as their values read:
// what the user is asked about when the row was changed elsewhere. False when the row is gone.
bool leggiOra(platform::Database& db, RigaDaAggiornare& riga)
{
    const platform::Database::ObjectInfo info = db.describe(riga.tabella);
    const QStringList cambiati = colonneCambiate(info, riga);
    // With the changed columns, the others of their groups: a yes stores them as the window holds them.
    QStringList colonne;
    QList<qsizetype> cambiate;
    for (qsizetype i = 0; i < riga.colonne.size(); ++i) {
        const platform::ColumnEdit& c = riga.colonne[i];
        const qsizetype n = indiceColonna(info, c.column);
        if (n < info.columns.size() && (cambiati.contains(c.column) || legataA(riga.legate, c.column, cambiati))) {
            colonne << info.columns[n];
            cambiate << i;
        }
    }
    QSqlQuery ora = platform::selectRow(db, info.name, riga.chiavi, riga.valoriChiave, colonne);
    if (!ora.next())
        return false;
    for (qsizetype j = 0; j < cambiate.size(); ++j)
        riga.colonne[cambiate[j]].read = ora.value(static_cast<int>(j));
    return true;
}

// Whether the row holds, in a column the window shows, another value than the window read: a
// store now lands beside another workstation's change. False when the row is gone.
bool cambiataAltrove(platform::Database& db, const RigaDaAggiornare& riga)
{
    const platform::Database::ObjectInfo info = db.describe(riga.tabella);
    QStringList colonne;
    QList<qsizetype> tipi;
    QVariantList lette;
    for (const platform::ColumnEdit& c : riga.lette) {
        const qsizetype n = indiceColonna(info, c.column);
        if (n < info.columns.size()) {
            colonne << info.columns[n];
            tipi << n;
            lette << c.read;
        }
    }
    if (colonne.isEmpty())
        return false;
    QSqlQuery ora = platform::selectRow(db, info.name, riga.chiavi, riga.valoriChiave, colonne);
    if (!ora.next())
        return false;
    for (qsizetype j = 0; j < colonne.size(); ++j) {
        if (!platform::sameStoredValue(info.types[tipi[j]], ora.value(static_cast<int>(j)), lette[j]))
            return true;
    }
    return false;
}

} // namespace

namespace {

// A row of the Salva that another workstation deleted: the window's own road (RecordModificato),
// or the error a copy names for itself.
Errore assente(const RigaDaAggiornare& riga)
{
    if (riga.assente.isEmpty())
        return rigaCancellata();
    return Errore(Errore::NessunRecordCorrente, riga.assente);
}

// A group is matched whole: another workstation's change to a column of it that this store
// leaves as read is a change to the same datum, put to the user, never kept silently beside
// this store's change to another column of the group.
void abbinaGruppi(platform::Database& db, QList<RigaDaAggiornare>& righe)
{
    for (RigaDaAggiornare& riga : righe) {
        if (riga.legate.isEmpty())
            continue;
        const QStringList cambiati = colonneCambiate(db.describe(riga.tabella), riga);
        for (platform::ColumnEdit& c : riga.colonne)
            c.matchUnchanged = legataA(riga.legate, c.column, cambiati);
    }
}

enum class Passo { Scritto, Conflitto, Rifiutato };

// The rows written by statement inside the Salva's transaction: Conflitto as soon as one of them
// was changed elsewhere in the same data (the caller then commits nothing), Rifiutato when a
// row's judgement refuses it.
Passo scriviRighe(platform::Database& db, const QList<RigaDaAggiornare>& righe)
{
    for (const RigaDaAggiornare& riga : righe) {
        const bool unione = riga.accettaUnione && cambiataAltrove(db, riga);
        const UpdateOutcome esito
            = platform::updateRow(db, riga.tabella, riga.chiavi, riga.valoriChiave, riga.colonne, riga.sovrascrivi);
        if (esito == UpdateOutcome::Missing)
            throw assente(riga);
        if (esito == UpdateOutcome::ChangedElsewhere)
            return Passo::Conflitto;
        if (riga.completa)
            riga.completa(db);
        if (unione && esito == UpdateOutcome::Stored && !riga.accettaUnione(db))
            return Passo::Rifiutato;
    }
    return Passo::Scritto;
}

// The start of a Salva's writes, inside its transaction: the printed check, the window's own
// writes, the rows written by statement.
Passo scriviInsieme(platform::Database& db, const Insieme& insieme, const QList<RigaDaAggiornare>& righe)
{
    VerificaDomandaNonStampata(db, gNumDoma);
    if (insieme.scrivi)
        insieme.scrivi(db);
    return scriviRighe(db, righe);
}

// Before the question: what the rows hold now in the data the user is asked about, as their
// values read, so that a yes stores where they still hold it.
void rileggiRighe(platform::Database& db, QList<RigaDaAggiornare>& righe)
{
    for (RigaDaAggiornare& riga : righe) {
        if (!leggiOra(db, riga))
            throw assente(riga);
    }
}

} // namespace
EsitoAggiornamento AggiornaRiga(platform::Recordset& rs, const MostraSalvato& mostra, const Insieme& insieme,
                                const ColonneLegate& legate)
{
    platform::Database& db = *rs.connection();
    QList<RigaDaAggiornare> copie = insieme.copie;
    abbinaGruppi(db, copie);
    // The fields whose value the window changed since it read the row.
    const auto campiCambiati = [&rs] {
        QStringList cambiati;
        if (!rs.editing() || rs.addingNew())
            return cambiati;
        const QStringList campi = rs.fieldNames();
        for (int i = 0; i < campi.size(); ++i) {
            if (rs.value(i) != rs.originalValue(campi[i]))
                cambiati << campi[i];
        }
        return cambiati;
    };
    // The other fields of the groups that the change touches.
    const auto altriDelGruppo = [&rs, &legate](const QStringList& cambiati) {
        QStringList altri;
        if (legate.isEmpty() || cambiati.isEmpty())
            return altri;
        for (const QString& campo : rs.fieldNames()) {
            if (!cambiati.contains(campo) && legataA(legate, campo, cambiati))
                altri << campo;
        }
        return altri;
    };
    for (;;) {
        Passo passo = Passo::Scritto;
        {
            platform::Database::Transaction transazione(db);
            passo = scriviInsieme(db, insieme, copie);
            if (passo == Passo::Rifiutato)
                return EsitoAggiornamento::Rifiutato;
            if (passo == Passo::Scritto) {
                // The row last: a refused row leaves the recordset as it was, and the rest rolls
                // back. A group is matched whole, as by statement.
                try {
                    rs.update(altriDelGruppo(campiCambiati()));
                } catch (const Errore& e) {
                    if (e.numero() != Errore::RecordModificato || !rs.isOpen() || !rs.editing()
                        || !rs.currentRowStored())
                        throw;
                    passo = Passo::Conflitto;
                }
            }
            if (passo == Passo::Scritto)
                transazione.commit();
        }
        if (passo == Passo::Scritto) {
            // The row as stored now, with what another workstation stored beside this store.
            if (!rs.resync())
                throw rigaCancellata();
            mostra();
            return EsitoAggiornamento::Salvato;
        }
        // The question is put against the rows as stored now: the window's changes are kept
        // aside, and a yes puts them back over them, so that the store is matched on what the
        // user was asked about and a change made after the question is not overwritten without a
        // word. With the changed fields, the others of their groups: a yes stores them as the
        // window holds them.
        QList<std::pair<int, QVariant>> modifiche;
        const QStringList cambiati = campiCambiati();
        for (const QString& campo : cambiati + altriDelGruppo(cambiati))
            modifiche.append({rs.fieldIndex(campo), rs.value(campo)});
        if (!rs.resync())
            throw rigaCancellata();
        rileggiRighe(db, copie);
        if (!ChiediConflitto(insieme.righe)) {
            mostra();
            return EsitoAggiornamento::Ricaricato;
        }
        for (const auto& [i, valore] : modifiche)
            rs.setValue(i, valore);
    }
}

EsitoAggiornamento AggiornaRiga(platform::Database& db, RigaDaAggiornare riga, const MostraSalvato& mostra,
                                const Insieme& insieme)
{
    QList<RigaDaAggiornare> righe{std::move(riga)};
    righe += insieme.copie;
    abbinaGruppi(db, righe);
    for (;;) {
        Passo passo = Passo::Scritto;
        {
            platform::Database::Transaction transazione(db);
            passo = scriviInsieme(db, insieme, righe);
            // Refused, the transaction ends without its commit: nothing of the store stays.
            if (passo == Passo::Rifiutato)
                return EsitoAggiornamento::Rifiutato;
            if (passo == Passo::Scritto)
                transazione.commit();
        }
        if (passo == Passo::Scritto) {
            mostra();
            return EsitoAggiornamento::Salvato;
        }
        // Asked against the rows as stored now; a yes stores where they still hold that.
        rileggiRighe(db, righe);
        if (!ChiediConflitto(insieme.righe)) {
            mostra();
            return EsitoAggiornamento::Ricaricato;
        }
    }
}

void ScriviValori(platform::Recordset& rs, const QList<std::pair<QString, QVariant>>& valori)
{
    // A new row has nothing read: it takes every value.
    const bool nuova = rs.addingNew();
    for (const auto& [colonna, valore] : valori) {
        if (nuova || !VuotoPerNull(rs.originalValue(colonna), valore))
            rs.setValue(colonna, valore);
    }
}

