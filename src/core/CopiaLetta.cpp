/*
 * Turns what a window read and what its boxes now give into the column edits of a save. LeggiCopia
 * reads the row into a snapshot, Mostrati indexes the values first shown, and ModificaUtente
 * compares a current value with them. FinestraModificata and RigaDallaCopia both rest on that
 * comparison, so the two agree on what was edited. Nothing is kept between calls, and lookups by
 * column ignore case: hash keys are lower-cased, lists are searched case-insensitively.
 */
#include "core/CopiaLetta.h"

#include "core/SalvaRighe.h"
#include "platform/Database.h"
#include "platform/Errore.h"

#include <QSqlQuery>
#include <QSqlRecord>

ValoriMostrati Mostrati(const ValoriFinestra& valori)
{
    ValoriMostrati mostrati;
    // A column named twice keeps its last value, since insert replaces the earlier one.
    for (const auto& [colonna, valore] : valori)
        mostrati.insert(colonna.toLower(), valore);
    return mostrati;
}

bool ModificaUtente(const ValoriMostrati& mostrati, const QString& colonna, const QVariant& valore)
{
    // The end test comes first because the iterator may not be dereferenced there. Nullness is
    // compared apart, as QVariant equality can hold between a Null text and an empty one.
    const auto mostrato = mostrati.constFind(colonna.toLower());
    // Both from the window's one mapping of its boxes: the same boxes give the same value, of the
    // same type, so that any difference is the user's.
    return mostrato == mostrati.constEnd() || !(*mostrato == valore) || mostrato->isNull() != valore.isNull();
}

bool FinestraModificata(const ValoriMostrati& mostrati, const ValoriFinestra& valori, const QStringList& calcolate)
{
    for (const auto& [colonna, valore] : valori) {
        if (!calcolate.contains(colonna, Qt::CaseInsensitive) && ModificaUtente(mostrati, colonna, valore))
            return true;
    }
    // Every column stored now was shown (none is the user's change): one shown and no longer
    // stored makes the counts differ. A column named twice counts once, as in the shown values.
    return Mostrati(valori).size() != mostrati.size();
}

bool LegataA(const ColonneLegate& legate, const QString& colonna, const QStringList& altre)
{
    // A column in no group gives false, even when altre names it.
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

RigaDaAggiornare RigaDallaCopia(const QString& tabella, const QStringList& chiavi, const QVariantList& valoriChiave,
                                const CopiaLetta& letta, const ValoriMostrati& mostrati, const ValoriFinestra& valori,
                                const ColonneLegate& legate, const QStringList& calcolate)
{
    RigaDaAggiornare riga;
    riga.tabella = tabella;
    riga.chiavi = chiavi;
    riga.valoriChiave = valoriChiave;
    for (const auto& [colonna, valore] : valori) {
        const bool modificata
            = !calcolate.contains(colonna, Qt::CaseInsensitive) && ModificaUtente(mostrati, colonna, valore);
        // A column the snapshot lacks gets an invalid QVariant as its read value.
        riga.colonne.append({colonna, letta.value(colonna.toLower()), valore, modificata});
    }
    riga.legate = legate;
    riga.letta = letta;
    return riga;
}

CopiaLetta LeggiCopia(platform::Database& db, const QString& tabella, const QStringList& chiavi, const QVariantList& valoriChiave)
{
    const QString nome = db.objectName(tabella);
    // Throwing here keeps a table not found distinct from a row not found, which returns an empty
    // snapshot.
    if (nome.isEmpty())
        throw Errore(Errore::ErroreSql, QStringLiteral("Il motore di database non trova la tabella '%1'.").arg(tabella));
    platform::Database::Query q = platform::selectRow(db, nome, chiavi, valoriChiave);
    CopiaLetta letta;
    if (!q->next())
        return letta;
    const QSqlRecord campi = q->record();
    for (int i = 0; i < campi.count(); ++i)
        letta.insert(campi.fieldName(i).toLower(), q->value(i));
    return letta;
}

QList<platform::ColumnEdit> ColonneCopia(const QList<platform::ColumnEdit>& colonne, const CopiaLetta& letta)
{
    QList<platform::ColumnEdit> copia;
    // Only the read value is replaced: row read A, now B, copy read C gives C as read and B to
    // write.
    for (const platform::ColumnEdit& c : colonne)
        copia.append({c.column, letta.value(c.column.toLower()), c.value, c.edited});
    return copia;
}
