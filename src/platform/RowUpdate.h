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
    // The user's change: the window showed another value for the row it read. A value that is not
    // the user's change but differs from the one read (the way the window stores what it showed:
    // 'N' for a Null shown as an unticked box, "" for a Null shown as an empty box) is written only
    // where the row still holds the value read: another workstation's change to it stays, and
    // never refuses the update.
    bool edited = true;
    // Left as read, the row is still found by its value read: a column that holds one datum with
    // a column the store changes (another workstation's change to it is a change to that datum).
    // Where the value differs from the one read it is written too, so that the datum is taken
    // whole from this store.
    bool matchUnchanged = false;
};

enum class UpdateOutcome {
    Stored,             // the changed columns were written
    Unchanged,          // no column differs from the value read; the row is there
    ChangedElsewhere,   // another workstation changed one of the same columns: nothing written
    Missing,            // no row has the key (deleted at another workstation): nothing written
};

// Writes into the row of the table whose key columns hold the key values the columns whose value
// differs from the value read, finding the row by its key and by the values read of the columns
// the user changed (and of the columns to match unchanged): a change that another workstation
// made meanwhile to other columns stays, one made to the same columns is never overwritten
// (ChangedElsewhere). A column the user changed that holds the very value this store writes is
// no conflict (both meant the same): only a third value is. A column that is not the user's
// change is written only where it still holds its value read (ColumnEdit::edited). With overwrite
// the row is found by its key alone, for a user who chose to keep their own values over the other
// workstation's.
UpdateOutcome updateRow(Database& db, const QString& table, const QStringList& keyColumns, const QVariantList& keyValues,
                        const QList<ColumnEdit>& columns, bool overwrite = false);

// Inserts one row into the table: the columns named (without regard to case: each must be one of
// the table's), each with its value, bound.
void insertRow(Database& db, const QString& table, const QStringList& columns, const QVariantList& values);

// Whether the table holds a row whose key columns hold the key values.
bool rowExists(Database& db, const QString& table, const QStringList& keyColumns, const QVariantList& keyValues);

// That row, read forward-only with the columns named (all of them when none): next() is false
// when there is no such row.
QSqlQuery selectRow(Database& db, const QString& table, const QStringList& keyColumns, const QVariantList& keyValues,
                    const QStringList& columns = {});

} // namespace platform
