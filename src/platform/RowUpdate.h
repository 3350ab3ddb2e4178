#pragma once

#include "platform/Database.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace platform {

// Whether two values are one value once stored in a column of that declared type: the engine
// turns a number-like text into a number in a numeric column and a number into text in a text
// column, so 12 and "12" are one value in an INTEGER column and two in a BLOB one. Texts are
// compared exactly (letter case counts: a change of case is a change); Null is only Null.
bool sameStoredValue(const QString& declaredType, const QVariant& a, const QVariant& b);

// One column of a row that a window stores: the value it read with the row and the value it
// stores now.
struct ColumnEdit {
    QString column;
    QVariant read;
    QVariant value;
    // The user's change: the row is found only where the column still holds the value read, or
    // already holds the value written (both meant the same), also where the two are one value
    // (a box set back to what the row held). Not the user's change (the way a window stores what
    // it showed: 'N' for a Null shown as an unticked box, "" for a Null shown as an empty box, a
    // copy taking what the window shows): written only where the row still holds the value read;
    // another workstation's change to it stays, and never refuses the update.
    bool edited = true;
    // Left as read, the row is still found by its value read: a column that holds one datum with
    // a column the store changes (another workstation's change to it is a change to that datum).
    // Where the value differs from the one read it is written too, so that the datum is taken
    // whole from this store.
    bool matchUnchanged = false;
    // Columns of one datum (the same number, not -1) that are not the user's change are written
    // together: each only where every one of them still holds its value read, so that the row
    // never holds part of the datum from this store beside part from another workstation.
    int group = -1;
};

enum class UpdateOutcome {
    Stored,             // the row was found as read and the columns that differ were written
    Unchanged,          // found as read; no column differs from the value read
    ChangedElsewhere,   // another workstation changed one of the matched columns: nothing written
    Missing,            // no row has the key (deleted at another workstation): nothing written
};

// One column of an optimistic update as a statement names it, with its declared type.
struct UpdateColumn {
    QString sqlName;        // quoted
    QString declaredType;
    ColumnEdit edit;
};

// The parts of the one optimistic update of a row (ColumnEdit): "SET" assignments, and the
// conditions, each starting with " AND ", that find the row as read; values bound in order.
struct UpdateClauses {
    QStringList sets;
    QVariantList setValues;
    QString matches;
    QVariantList matchValues;
};
UpdateClauses updateClauses(const QList<UpdateColumn>& columns);

// Writes into the row of the table whose key columns hold the key values the columns whose value
// differs from the value read, the row found by its key and as read (updateClauses): a change that
// another workstation made meanwhile to other columns stays, one made to the columns the store
// matches is never overwritten (ChangedElsewhere).
UpdateOutcome updateRow(Database& db, const QString& table, const QStringList& keyColumns, const QVariantList& keyValues,
                        const QList<ColumnEdit>& columns);

// Inserts one row into the table: the columns named (without regard to case: each must be one of
// the table's), each with its value, bound.
void insertRow(Database& db, const QString& table, const QStringList& columns, const QVariantList& values);

// Whether the table holds a row whose key columns hold the key values.
bool rowExists(Database& db, const QString& table, const QStringList& keyColumns, const QVariantList& keyValues);

// That row, read forward-only with the columns named (all of them when none): next() is false
// when there is no such row. The statement is the connection's own, kept for the next row read so.
Database::Query selectRow(Database& db, const QString& table, const QStringList& keyColumns, const QVariantList& keyValues,
                    const QStringList& columns = {});

} // namespace platform
