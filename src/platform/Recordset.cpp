#include "platform/Recordset.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

QString quoted(const QString& identifier)
{
    QString q = identifier;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString folded(const QString& name)
{
    return name.toCaseFolded();
}

// SQL NULL is an invalid QVariant throughout; the driver hands it over as a typed null, and a
// null QString is bound as NULL too.
QVariant clean(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QString && v.toString().isNull())
        return {};
    if (v.typeId() == QMetaType::QByteArray && v.toByteArray().isNull())
        return {};
    return v;
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    return Filter::compare(a, b) == 0;
}

Errore closedRecordset()
{
    return Errore(Errore::ConnessioneChiusa, QStringLiteral("Operation is not allowed when the object is closed."));
}

Errore noConnection()
{
    return Errore(Errore::ConnessioneChiusa,
                  QStringLiteral("The connection cannot be used to perform this operation. "
                                 "It is either closed or invalid in this context."));
}

Errore noCurrentRecord()
{
    return Errore(Errore::NessunRecordCorrente,
                  QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                 "Requested operation requires a current record."));
}

Errore noSuchField(const QString& name)
{
    return Errore(Recordset::ElementoNonTrovato,
                  QStringLiteral("Item cannot be found in the collection corresponding to the requested name or "
                                 "ordinal. (%1)")
                      .arg(name));
}

Errore changedElsewhere()
{
    return Errore(Errore::RecordModificato,
                  QStringLiteral("Row cannot be located for updating: it was changed or deleted by another user "
                                 "since it was read."));
}

} // namespace

struct Recordset::Impl {
    struct Row {
        QVariantList values;
        bool alive = true;
    };
    enum class Kind { Table, View, Sql };
    enum class Edit { None, Change, New };

    Database* connection = nullptr;
    bool open = false;
    Kind kind = Kind::Table;
    QString source;
    QVariantList sourceValues;

    QStringList fields;
    QHash<QString, int> index;   // folded name -> first position
    std::vector<Row> rows;
    std::vector<int> view;       // rows that pass the filter, in sort order
    int pos = -1;                // -1 BOF, view.size() EOF

    QString target;
    QStringList keys;
    bool allColumnsKey = false;  // a table without a primary key: the row is all its values
    bool keyOnly = false;

    Filter filter;
    QList<SortKey> sort;

    Edit edit = Edit::None;
    QVariantList pending;
    std::vector<bool> changed;
    int posBeforeAdd = -1;

    int size() const { return static_cast<int>(view.size()); }
    bool atBof() const { return view.empty() || pos < 0; }
    bool atEof() const { return view.empty() || pos >= size(); }

    void requireOpen() const
    {
        if (!open)
            throw closedRecordset();
    }

    void requireConnection() const
    {
        if (!connection || !connection->isOpen())
            throw noConnection();
    }

    void requireCurrent() const
    {
        if (atBof() || atEof())
            throw noCurrentRecord();
    }

    int fieldIndex(const QString& name) const { return index.value(folded(name), -1); }

    int requireField(const QString& name) const
    {
        const int i = fieldIndex(name);
        if (i < 0)
            throw noSuchField(name);
        return i;
    }

    void requireFieldIndex(int i) const
    {
        if (i < 0 || i >= fields.size())
            throw noSuchField(QString::number(i));
    }

    // The target table's column behind field i: a saved query names a column of a joined table
    // "Table.Column", which is the table's own "Column".
    QString targetColumn(int i) const
    {
        const QString& name = fields[i];
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot > 0 && name.left(dot).compare(target, Qt::CaseInsensitive) == 0)
            return name.mid(dot + 1);
        return name;
    }

    // The field that shows the target table's column, or -1.
    int fieldForColumn(const QString& column) const
    {
        const int i = fieldIndex(column);
        return i >= 0 ? i : fieldIndex(target + QLatin1Char('.') + column);
    }

    Row& current() { return rows[static_cast<size_t>(view[static_cast<size_t>(pos)])]; }

    void clearData()
    {
        fields.clear();
        index.clear();
        rows.clear();
        view.clear();
        pos = -1;
        edit = Edit::None;
        pending.clear();
        changed.clear();
    }

    void load()
    {
        requireConnection();
        QString sql = source;
        if (kind != Kind::Sql)
            sql = QStringLiteral("SELECT * FROM ") + quoted(source);
        // One statement for every row; values are copied once into memory.
        QSqlQuery q = connection->execForward(sql, kind == Kind::Sql ? sourceValues : QVariantList());
        const QSqlRecord rec = q.record();
        QStringList names;
        QHash<QString, int> idx;
        for (int i = 0; i < rec.count(); ++i)
            names << rec.fieldName(i);
        // The first of two equal names wins, as a lookup by name found the first.
        for (int i = rec.count() - 1; i >= 0; --i)
            idx.insert(folded(names[i]), i);
        std::vector<Row> loaded;
        const int n = rec.count();
        while (q.next()) {
            Row r;
            r.values.reserve(n);
            for (int i = 0; i < n; ++i)
                r.values.append(clean(q.value(i)));
            loaded.push_back(std::move(r));
        }
        fields = names;
        index = idx;
        rows = std::move(loaded);
    }

    struct ResolvedCondition {
        int field;
        const Filter::Condition* condition;
    };

    std::vector<ResolvedCondition> resolve(const Filter& f) const
    {
        std::vector<ResolvedCondition> out;
        for (const Filter::Condition& c : f.conditions())
            out.push_back({requireField(c.column), &c});
        return out;
    }

    static bool passes(const std::vector<ResolvedCondition>& conds, const Row& row)
    {
        for (const ResolvedCondition& rc : conds) {
            if (!Filter::test(*rc.condition, row.values[rc.field]))
                return false;
        }
        return true;
    }

    // Rebuilds the index vector from the filter and sort; the rows themselves are not copied.
    void applyView()
    {
        const auto conds = resolve(filter);
        std::vector<std::pair<int, bool>> order;
        for (const SortKey& k : sort)
            order.emplace_back(requireField(k.column), k.descending);
        std::vector<int> v;
        v.reserve(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].alive && passes(conds, rows[i]))
                v.push_back(static_cast<int>(i));
        }
        if (!order.empty()) {
            std::stable_sort(v.begin(), v.end(), [&](int a, int b) {
                for (const auto& [field, descending] : order) {
                    const int c = Filter::compare(rows[static_cast<size_t>(a)].values[field],
                                                  rows[static_cast<size_t>(b)].values[field]);
                    if (c != 0)
                        return descending ? c > 0 : c < 0;
                }
                return false;
            });
        }
        view = std::move(v);
        pos = 0;
    }

    // The columns that name a row: the update target's key, else every column.
    QList<int> bookmarkFields() const
    {
        QList<int> out;
        if (!allColumnsKey && keys.isEmpty() && !target.isEmpty() && connection && connection->isOpen()) {
            try {
                for (const QString& k : connection->primaryKey(target)) {
                    const int i = fieldForColumn(k);
                    if (i < 0)
                        return allFields();
                    out << i;
                }
            } catch (const Errore&) {
                return allFields();
            }
        }
        if (!allColumnsKey) {
            for (const QString& k : keys) {
                const int i = fieldIndex(k);
                if (i < 0)
                    return allFields();
                out << i;
            }
        }
        return out.isEmpty() ? allFields() : out;
    }

    QList<int> allFields() const
    {
        QList<int> out;
        for (int i = 0; i < fields.size(); ++i)
            out << i;
        return out;
    }

    void requireUpdatable() const
    {
        if (target.isEmpty()) {
            throw Errore(NonAggiornabile,
                         QStringLiteral("Current Recordset does not support updating. This may be a limitation of "
                                        "the provider, or of the selected locktype."));
        }
    }

    // The table and key columns an update or delete addresses; throws when there are none.
    QList<int> requireTarget()
    {
        requireUpdatable();
        if (allColumnsKey)
            return allFields();
        QList<int> out;
        if (!keys.isEmpty()) {
            for (const QString& name : keys)
                out << requireField(name);
            return out;
        }
        // No key named: the target table's own primary key, shown among the fields.
        const QStringList k = connection->primaryKey(target);
        for (const QString& name : k) {
            const int i = fieldForColumn(name);
            if (i < 0)
                break;
            out << i;
        }
        if (k.isEmpty() || out.size() != k.size()) {
            throw Errore(Errore::Fallimento,
                         QStringLiteral("Insufficient key column information for updating or refreshing."));
        }
        return out;
    }

    // "WHERE ..." that finds the row whose key columns hold the given values. For a table without
    // a key only one of several equal rows is touched.
    QString whereKey(const QList<int>& keyFields, const QVariantList& values, QVariantList& bound) const
    {
        QStringList parts;
        for (int i : keyFields) {
            parts << quoted(targetColumn(i)) + QLatin1String(" IS ?");
            bound << values[i];
        }
        const QString cond = parts.join(QLatin1String(" AND "));
        if (allColumnsKey) {
            return QStringLiteral(" WHERE rowid = (SELECT rowid FROM ") + quoted(target) + QLatin1String(" WHERE ")
                + cond + QLatin1String(" LIMIT 1)");
        }
        return QStringLiteral(" WHERE ") + cond;
    }

    // Reads the stored row back (defaults, autoincrement numbers, the engine's own types) into
    // the fields of the recordset that are columns of the target table.
    void readBack(QVariantList& values, const QString& where, const QVariantList& bound)
    {
        try {
            QSqlQuery q = connection->execForward(
                QStringLiteral("SELECT * FROM ") + quoted(target) + where + QLatin1String(" LIMIT 1"), bound);
            if (!q.next())
                return;
            const QSqlRecord rec = q.record();
            for (int c = 0; c < rec.count(); ++c) {
                const int f = fieldForColumn(rec.fieldName(c));
                if (f >= 0)
                    values[f] = clean(q.value(c));
            }
        } catch (const Errore&) {
            // The change is stored; the row keeps the values that were sent.
        }
    }

    void storeChange()
    {
        const QList<int> keyFields = requireTarget();
        Row& row = current();
        QStringList sets;
        QVariantList bound;
        QList<int> changedFields;
        for (int i = 0; i < fields.size(); ++i) {
            if (changed[static_cast<size_t>(i)]) {
                sets << quoted(targetColumn(i)) + QLatin1String(" = ?");
                bound << pending[i];
                changedFields << i;
            }
        }
        if (changedFields.isEmpty()) {
            edit = Edit::None;
            pending.clear();
            return;
        }
        QString where = whereKey(keyFields, row.values, bound);
        if (!keyOnly && !allColumnsKey) {
            for (int i : changedFields) {
                if (keyFields.contains(i))
                    continue;
                where += QLatin1String(" AND ") + quoted(targetColumn(i)) + QLatin1String(" IS ?");
                bound << row.values[i];
            }
        }
        QSqlQuery q = connection->exec(QStringLiteral("UPDATE ") + quoted(target) + QLatin1String(" SET ")
                                           + sets.join(QLatin1String(", ")) + where,
                                       bound);
        if (q.numRowsAffected() == 0)
            throw changedElsewhere();
        QVariantList stored = pending;
        QVariantList keyBound;
        const QString keyWhere = whereKey(keyFields, stored, keyBound);
        readBack(stored, keyWhere, keyBound);
        row.values = stored;
        edit = Edit::None;
        pending.clear();
    }

    void storeNew()
    {
        requireTarget();
        QStringList cols;
        QStringList marks;
        QVariantList bound;
        for (int i = 0; i < fields.size(); ++i) {
            if (changed[static_cast<size_t>(i)]) {
                cols << quoted(targetColumn(i));
                marks << QStringLiteral("?");
                bound << pending[i];
            }
        }
        const QString sql = cols.isEmpty()
            ? QStringLiteral("INSERT INTO ") + quoted(target) + QLatin1String(" DEFAULT VALUES")
            : QStringLiteral("INSERT INTO ") + quoted(target) + QLatin1String(" (") + cols.join(QLatin1String(", "))
                + QLatin1String(") VALUES (") + marks.join(QLatin1String(", ")) + QLatin1Char(')');
        QSqlQuery q = connection->exec(sql, bound);
        const QVariant rowid = q.lastInsertId();
        QVariantList stored = pending;
        // The row is found again by its key when the caller gave the whole key, else by the
        // rowid the engine assigned (autoincrement keys).
        QList<int> keyFields;
        if (!allColumnsKey) {
            const bool tableKey = keys.isEmpty();
            const QStringList k = tableKey ? connection->primaryKey(target) : keys;
            for (const QString& name : k) {
                const int i = tableKey ? fieldForColumn(name) : fieldIndex(name);
                if (i < 0 || !stored[i].isValid()) {
                    keyFields.clear();
                    break;
                }
                keyFields << i;
            }
        }
        if (!keyFields.isEmpty()) {
            QVariantList keyBound;
            const QString where = whereKey(keyFields, stored, keyBound);
            readBack(stored, where, keyBound);
        } else if (rowid.isValid()) {
            readBack(stored, QStringLiteral(" WHERE rowid = ?"), {rowid});
        }
        rows.push_back({stored, true});
        // The new row stays visible where it was added, whether or not it passes the filter,
        // until the filter or sort is set again.
        view.push_back(static_cast<int>(rows.size() - 1));
        pos = size() - 1;
        edit = Edit::None;
        pending.clear();
    }

    void storePending()
    {
        if (edit == Edit::None)
            return;
        requireConnection();
        if (edit == Edit::Change)
            storeChange();
        else
            storeNew();
    }

    void cancelPending()
    {
        if (edit == Edit::New)
            pos = posBeforeAdd;
        edit = Edit::None;
        pending.clear();
        changed.clear();
    }
};

Recordset::Recordset(Database* connection) : d(std::make_unique<Impl>())
{
    d->connection = connection;
}

Recordset::~Recordset() = default;

void Recordset::setConnection(Database* connection)
{
    d->connection = connection;
}

Database* Recordset::connection() const
{
    return d->connection;
}

void Recordset::openTable(const QString& name)
{
    if (d->open)
        throw Errore(OggettoAperto, QStringLiteral("Operation is not allowed when the object is open."));
    d->requireConnection();
    const QString stored = d->connection->objectName(name);
    if (stored.isEmpty()) {
        throw Errore(Errore::ErroreSql,
                     QStringLiteral("The database engine cannot find the input table or query '%1'. Make sure it "
                                    "exists and that its name is spelled correctly.")
                         .arg(name));
    }
    const bool view = d->connection->isView(stored);
    d->kind = view ? Impl::Kind::View : Impl::Kind::Table;
    d->source = stored;
    d->sourceValues.clear();
    try {
        d->load();
        if (!view) {
            d->target = stored;
            d->keys = d->connection->primaryKey(stored);
            d->allColumnsKey = d->keys.isEmpty();
        }
        d->applyView();
    } catch (...) {
        d->clearData();
        throw;
    }
    d->open = true;
}

void Recordset::openSql(const QString& select, const QVariantList& values)
{
    if (d->open)
        throw Errore(OggettoAperto, QStringLiteral("Operation is not allowed when the object is open."));
    d->requireConnection();
    d->kind = Impl::Kind::Sql;
    d->source = select;
    d->sourceValues = values;
    try {
        d->load();
        d->applyView();
    } catch (...) {
        d->clearData();
        throw;
    }
    d->open = true;
}

void Recordset::requery()
{
    d->requireOpen();
    d->cancelPending();
    d->load();
    d->applyView();
}

void Recordset::close()
{
    d->cancelPending();
    d->clearData();
    d->open = false;
    d->target.clear();
    d->keys.clear();
    d->allColumnsKey = false;
}

bool Recordset::isOpen() const
{
    return d->open;
}

QString Recordset::source() const
{
    return d->source;
}

void Recordset::setUpdateTarget(const QString& table, const QStringList& keyColumns)
{
    d->target = table;
    d->keys = keyColumns;
    d->allColumnsKey = false;
}

void Recordset::setKeyOnlyUpdates(bool on)
{
    d->keyOnly = on;
}

bool Recordset::keyOnlyUpdates() const
{
    return d->keyOnly;
}

void Recordset::setFilter(const Filter& filter)
{
    if (!d->open) {
        d->filter = filter;
        return;
    }
    d->storePending();
    const Filter previous = d->filter;
    d->filter = filter;
    try {
        d->applyView();
    } catch (...) {
        d->filter = previous;
        d->applyView();
        throw;
    }
}

void Recordset::clearFilter()
{
    setFilter(Filter());
}

const Filter& Recordset::filter() const
{
    return d->filter;
}

void Recordset::setSort(const QList<SortKey>& keys)
{
    if (!d->open) {
        d->sort = keys;
        return;
    }
    d->storePending();
    const QList<SortKey> previous = d->sort;
    d->sort = keys;
    try {
        d->applyView();
    } catch (...) {
        d->sort = previous;
        d->applyView();
        throw;
    }
}

int Recordset::recordCount() const
{
    d->requireOpen();
    return d->size();
}

bool Recordset::bof() const
{
    d->requireOpen();
    return d->edit != Impl::Edit::New && d->atBof();
}

bool Recordset::eof() const
{
    d->requireOpen();
    return d->edit != Impl::Edit::New && d->atEof();
}

// Moving off a row with a pending change stores it first, as the original cursor did.
void Recordset::moveFirst()
{
    d->requireOpen();
    d->storePending();
    d->pos = 0;
}

void Recordset::moveLast()
{
    d->requireOpen();
    d->storePending();
    d->pos = d->size() - 1;
}

void Recordset::moveNext()
{
    d->requireOpen();
    d->storePending();
    if (d->atEof())
        throw noCurrentRecord();
    ++d->pos;
}

void Recordset::movePrevious()
{
    d->requireOpen();
    d->storePending();
    if (d->atBof())
        throw noCurrentRecord();
    --d->pos;
}

int Recordset::absolutePosition() const
{
    d->requireOpen();
    if (d->edit == Impl::Edit::New || d->atBof() || d->atEof())
        return 0;
    return d->pos + 1;
}

bool Recordset::find(const Filter& condition, bool fromStart)
{
    d->requireOpen();
    d->storePending();
    const auto conds = d->resolve(condition);
    int i = fromStart ? 0 : std::max(d->pos, 0);
    for (; i < d->size(); ++i) {
        if (Impl::passes(conds, d->rows[static_cast<size_t>(d->view[static_cast<size_t>(i)])])) {
            d->pos = i;
            return true;
        }
    }
    d->pos = d->size();
    return false;
}

int Recordset::fieldCount() const
{
    return static_cast<int>(d->fields.size());
}

QStringList Recordset::fieldNames() const
{
    return d->fields;
}

int Recordset::fieldIndex(const QString& name) const
{
    return d->fieldIndex(name);
}

QVariant Recordset::value(const QString& field) const
{
    d->requireOpen();
    return value(d->requireField(field));
}

QVariant Recordset::value(int index) const
{
    d->requireOpen();
    d->requireFieldIndex(index);
    if (d->edit != Impl::Edit::None)
        return d->pending[index];
    d->requireCurrent();
    return d->current().values[index];
}

void Recordset::setValue(const QString& field, const QVariant& value)
{
    d->requireOpen();
    setValue(d->requireField(field), value);
}

void Recordset::setValue(int index, const QVariant& value)
{
    d->requireOpen();
    d->requireFieldIndex(index);
    // A change that could never be stored is refused at once rather than left pending.
    d->requireUpdatable();
    if (d->edit == Impl::Edit::None) {
        d->requireCurrent();
        d->pending = d->current().values;
        d->changed.assign(static_cast<size_t>(d->fields.size()), false);
        d->edit = Impl::Edit::Change;
    }
    d->pending[index] = clean(value);
    d->changed[static_cast<size_t>(index)] = true;
}

bool Recordset::editing() const
{
    return d->edit != Impl::Edit::None;
}

void Recordset::addNew()
{
    d->requireOpen();
    d->requireUpdatable();
    d->storePending();
    d->posBeforeAdd = d->pos;
    d->pending = QVariantList(d->fields.size());
    d->changed.assign(static_cast<size_t>(d->fields.size()), false);
    d->edit = Impl::Edit::New;
}

void Recordset::update()
{
    d->requireOpen();
    d->storePending();
}

void Recordset::cancelUpdate()
{
    d->cancelPending();
}

void Recordset::remove()
{
    d->requireOpen();
    if (d->edit == Impl::Edit::New) {
        // The new row was never stored: dropping it is all there is to delete.
        d->cancelPending();
        return;
    }
    d->cancelPending();
    d->requireCurrent();
    d->requireConnection();
    const QList<int> keyFields = d->requireTarget();
    QVariantList bound;
    const QString where = d->whereKey(keyFields, d->current().values, bound);
    QSqlQuery q = d->connection->exec(QStringLiteral("DELETE FROM ") + quoted(d->target) + where, bound);
    if (q.numRowsAffected() == 0)
        throw changedElsewhere();
    d->current().alive = false;
    d->view.erase(d->view.begin() + d->pos);
}

QVariantList Recordset::bookmark() const
{
    d->requireOpen();
    d->requireCurrent();
    QVariantList out;
    for (int i : d->bookmarkFields())
        out << d->current().values[i];
    return out;
}

bool Recordset::goToBookmark(const QVariantList& bookmark)
{
    d->requireOpen();
    d->storePending();
    const QList<int> fields = d->bookmarkFields();
    if (fields.size() != bookmark.size())
        return false;
    for (int i = 0; i < d->size(); ++i) {
        const auto& values = d->rows[static_cast<size_t>(d->view[static_cast<size_t>(i)])].values;
        bool same = true;
        for (int k = 0; k < fields.size() && same; ++k)
            same = sameValue(values[fields[k]], bookmark[k]);
        if (same) {
            d->pos = i;
            return true;
        }
    }
    return false;
}

} // namespace platform
