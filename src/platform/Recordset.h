#pragma once

#include "platform/Database.h"
#include "platform/Filter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace platform {

// The rows of a table, a view or a SELECT held in memory with a current row (a client-side static
// cursor): exact record count, BOF/EOF, fields by name (without regard to case) or position,
// a filter and a sort given as values, find, add, update, delete.
//
// Only the rows that can pass the filter are read: the conditions that SQL decides exactly as the
// in-memory test does (equality on whole numbers, text compared without regard to case, Null)
// and a table's sort go into the SELECT, so a filter or sort set before the open costs what the
// rows it gives cost, not what the table holds. The result is the same as filtering and sorting
// every row in memory: rows that sort equal, and rows without a sort, come in the source's order
// (a table's stored order, a view's own order). A filter set after the open works on the rows in
// memory when they include every row it can pass; otherwise the rows are read again, with it,
// when they are next needed.
//
// An update writes only the columns whose value differs from the row as read (compared as the
// table stores them) and addresses the row by its key and by the values read of those columns:
// a change that another workstation made meanwhile to other columns stays, and when no row
// matches (one of the same columns changed, or the row deleted, by another workstation)
// Errore(RecordModificato) is thrown and nothing is written. A view is updatable only once its
// base table and key are named with setUpdateTarget(). A bookmark is the row's key.
//
// Errors are thrown as Errore: ConnessioneChiusa when there is no open connection or the
// recordset is not open, NessunRecordCorrente when BOF or EOF is true and a field is used.
class Recordset {
public:
    // Further numbers of the original cursor, for the callers that test them.
    static constexpr qint64 NonAggiornabile = 3251;     // no update target (a query or a view)
    static constexpr qint64 ElementoNonTrovato = 3265;  // no field of that name or position
    static constexpr qint64 OggettoAperto = 3705;       // open on a recordset that is already open

    // The connection must outlive the recordset, which keeps statements prepared on it.
    explicit Recordset(Database* connection = nullptr);
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    void setConnection(Database* connection);
    Database* connection() const;

    // Opening a recordset that is open throws Errore(OggettoAperto): close it first.
    // Filter and sort outlive close(); the update target does not.
    // Opens every row and column of a table or view (name matched without regard to case).
    void openTable(const QString& name);
    // Opens the rows of a SELECT with bound values (read-only unless setUpdateTarget is called).
    void openSql(const QString& select, const QVariantList& values = {});
    // Re-reads the rows with the same source; keeps filter and sort, goes to the first row.
    void requery();
    void close();
    bool isOpen() const;
    QString source() const;   // the table or view name, or the SQL text

    // Fields that the next open of a table or view reads, for a list that shows a few fields of a
    // wide one; the filter and sort must name fields among them. A table's key is read as well, so
    // that its rows can still be stored and bookmarked (a table without a key is read whole).
    // Empty, as after close(): every field.
    void setColumns(const QStringList& fields);
    // Rows that the next open of a table or view reads with their key alone (the update target's,
    // named before the open, or a table's own primary key): each row's other fields are read, by
    // its key, when they are first asked for, so that an open costs what the keys cost whatever
    // the rows hold. A row so read is the row as stored when it is used, not as it was at the
    // open; one deleted meanwhile throws Errore(RecordModificato) where its fields are asked for,
    // and passes no filter or find. A filter or sort on other fields reads every row whole. Without
    // a key among the fields every field is read at the open. Cleared by close().
    void setKeysFirst(bool keysFirst);

    void setUpdateTarget(const QString& table, const QStringList& keyColumns);

    // Setting the filter or the sort goes to the first row. Set on a closed recordset, they apply
    // from the next open (and shape its SELECT). Moving off a row (move, find, bookmark, filter,
    // sort, addNew) stores its pending change first; close() and requery() drop it.
    void setFilter(const Filter& filter);
    void clearFilter();
    const Filter& filter() const;
    void setSort(const QList<SortKey>& keys);

    int recordCount() const;   // rows that pass the filter
    bool bof() const;
    bool eof() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    int absolutePosition() const;   // 1-based; 0 when BOF/EOF
    // Goes to the first row from the current one (or from the first, when fromStart) that passes
    // the condition; EOF when none does.
    bool find(const Filter& condition, bool fromStart = true);

    int fieldCount() const;
    QStringList fieldNames() const;
    int fieldIndex(const QString& name) const;   // -1 when absent
    QVariant value(const QString& field) const;
    QVariant value(int index) const;
    void setValue(const QString& field, const QVariant& value);
    void setValue(int index, const QVariant& value);
    // setValue and addNew on a recordset without an update target throw NonAggiornabile. A null
    // QString stores NULL (what the driver binds for it).
    bool editing() const;   // a pending change or a pending new row
    bool addingNew() const;   // a pending new row

    void addNew();
    // Stores the pending change (or the new row) and stays on the row. The columns not written
    // keep the values read.
    void update();
    void cancelUpdate();
    // Deletes the current row from the database and from memory; the cursor stays where it was
    // (on the next row, or EOF).
    void remove();
    // Reads the current row again from its source, found by its key (the update target's key, or
    // a table's primary key), and drops its pending change: the row as stored now, also by another
    // workstation, without reading the other rows again. False when the row is no longer stored:
    // it then leaves the rows, and the cursor stays where it was (on the next row, or EOF).
    bool resync();

    QVariantList bookmark() const;
    bool goToBookmark(const QVariantList& bookmark);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
