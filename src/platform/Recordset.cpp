#include "platform/Recordset.h"

#include "platform/DatabaseError.h"
#include "platform/RowUpdate.h"
#include "platform/Statement.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <optional>
#include <utility>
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
QVariant clean(QVariant v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QString && static_cast<const QString*>(v.constData())->isNull())
        return {};
    if (v.typeId() == QMetaType::QByteArray && static_cast<const QByteArray*>(v.constData())->isNull())
        return {};
    return v;
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    return Filter::compare(a, b) == 0;
}

Errore closedRecordset()
{
    return Errore(Errore::ConnessioneChiusa, QStringLiteral("Operazione non consentita se l'oggetto è chiuso."));
}

Errore noCurrentRecord()
{
    return Errore(Errore::NessunRecordCorrente, Errore::testoStandard(Errore::NessunRecordCorrente));
}

Errore changedElsewhere()
{
    return Errore(Errore::RecordModificato, Errore::testoStandard(Errore::RecordModificato));
}

} // namespace

struct Recordset::Impl {
    struct Row {
        QVariantList values;
        qint64 order = 0;   // the source's own order: a table's rowid, else the position read
        bool alive = true;
        bool filled = true;   // false: only the key fields hold their values yet (setKeysFirst)
    };
    enum class Kind { Table, View, Sql };
    enum class Edit { None, Change, New };

    Database* connection = nullptr;
    bool open = false;
    Kind kind = Kind::Table;
    QString source;
    QVariantList sourceValues;
    bool rowid = false;          // a table read with its rowid
    QStringList columnsToRead;   // setColumns(): the fields the next open reads, empty for all
    bool keysFirst = false;      // setKeysFirst(): the next open reads the rows' keys alone
    QList<int> keyFields;        // the fields of the key the rows were read by, when they were
    QString selectList = QStringLiteral("*");

    QStringList fields;
    QStringList types;           // declared types of a table's or view's columns
    QStringList indexed;         // the names index and spelt were made for
    QHash<QString, int> index;   // folded name -> first position
    mutable QHash<QString, int> spelt;   // a name as callers spell it -> its position, or -1
    mutable QHash<quintptr, int> byAddress;   // where a name's characters lie -> its position
    std::vector<Row> rows;
    std::vector<int> view;       // rows that pass the filter, in sort order
    int pos = -1;                // -1 BOF, view.size() EOF
    bool read = false;           // rows are in memory for the conditions in readWith
    Filter readWith;             // the filter's conditions that the SELECT applied
    qint64 nextOrder = 0;

    QString target;
    QStringList keys;
    // Made once per fields and target (the target they were made for in sqlFor): each field's
    // target column, quoted, and the list of target columns that a store returns.
    mutable QString sqlFor;
    mutable QStringList targetSql;
    mutable QStringList targetTypes;   // each field's declared type in the target ("" when it has none)
    QString readBackSql;
    QList<int> readBackInto;
    bool allColumnsKey = false;  // a table without a primary key: the row is all its values

    Filter filter;
    QList<SortKey> sort;

    Edit edit = Edit::None;
    QVariantList pending;
    std::vector<bool> changed;
    int posBeforeAdd = -1;

    // The statements this recordset ran lately, kept prepared: a routine that opens, filters and
    // stores row after row runs the same few texts again and again.
    std::vector<std::pair<QString, std::unique_ptr<Statement>>> statements;
    static constexpr size_t MaxStatements = 8;

    Statement& prepared(const QString& sql)
    {
        for (size_t i = 0; i < statements.size(); ++i) {
            if (statements[i].first == sql) {
                // The most recent first, so that the least used one goes when there are too many.
                std::rotate(statements.begin(), statements.begin() + static_cast<std::ptrdiff_t>(i),
                            statements.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                return *statements.front().second;
            }
        }
        if (statements.size() == MaxStatements)
            statements.pop_back();
        statements.insert(statements.begin(), {sql, std::make_unique<Statement>(*connection, sql)});
        return *statements.front().second;
    }

    // Runs a statement without rows; gives the rows it changed.
    qint64 run(const QString& sql, const QVariantList& values)
    {
        prepared(sql).exec(values);
        return sqlite3_changes64(static_cast<sqlite3*>(connection->nativeHandle()));
    }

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
            throw closedConnection();
    }

    void requireCurrent() const
    {
        if (atBof() || atEof())
            throw noCurrentRecord();
    }

    // Callers name fields in loops, always spelt the same way: each spelling is looked up once
    // without regard to case, then found again as it stands.
    int fieldIndex(const QString& name) const
    {
        if (fields.isEmpty())
            return -1;
        // Names written in the code keep their characters at one address: found there, a name
        // only has to be compared with the field it found last time.
        const auto at = reinterpret_cast<quintptr>(name.constData());
        const auto seen = byAddress.constFind(at);
        if (seen != byAddress.constEnd() && fields[*seen].compare(name, Qt::CaseInsensitive) == 0)
            return *seen;
        const auto known = spelt.constFind(name);
        const int i = known != spelt.constEnd() ? *known : index.value(folded(name), -1);
        if (known == spelt.constEnd())
            spelt.insert(name, i);
        if (i >= 0) {
            if (byAddress.size() > 256)
                byAddress.clear();
            byAddress.insert(at, i);
        }
        return i;
    }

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
    // The target column of field i as SQL names it.
    const QString& targetSqlColumn(int i) const
    {
        checkTargetSql();
        if (targetSql.isEmpty()) {
            for (int f = 0; f < fields.size(); ++f)
                targetSql << quoted(targetColumn(f));
        }
        return targetSql[i];
    }

    // The declared type of field i's column in the target, which decides how a value is stored.
    const QString& targetType(int i) const
    {
        checkTargetSql();
        if (targetTypes.isEmpty()) {
            const Database::ObjectInfo info = connection->describe(target);
            for (int f = 0; f < fields.size(); ++f) {
                const QString column = targetColumn(f);
                QString type;
                for (qsizetype c = 0; c < info.columns.size(); ++c) {
                    if (info.columns[c].compare(column, Qt::CaseInsensitive) == 0) {
                        type = info.types.value(c);
                        break;
                    }
                }
                targetTypes << type;
            }
        }
        return targetTypes[i];
    }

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
        types.clear();
        dropRows();
        edit = Edit::None;
        pending.clear();
        changed.clear();
    }

    void dropRows()
    {
        rows.clear();
        view.clear();
        pos = -1;
        read = false;
        readWith = Filter();
    }

    void forgetTargetSql() const
    {
        sqlFor.clear();
        targetSql.clear();
        targetTypes.clear();
        const_cast<Impl*>(this)->readBackSql.clear();
        const_cast<Impl*>(this)->readBackInto.clear();
    }

    // The cached SQL pieces belong to the fields and target they were made for.
    void checkTargetSql() const
    {
        if (sqlFor != target) {
            forgetTargetSql();
            sqlFor = target;
        }
    }

    void setFields(const QStringList& names)
    {
        fields = names;
        // Opened again on the same object, the recordset keeps its look-ups.
        if (names == indexed)
            return;
        forgetTargetSql();
        indexed = names;
        index.clear();
        spelt.clear();
        byAddress.clear();
        // The first of two equal names wins, as a lookup by name found the first.
        for (qsizetype i = names.size() - 1; i >= 0; --i)
            index.insert(folded(names[i]), static_cast<int>(i));
    }

    bool textColumn(int field) const
    {
        const QString t = types.value(field).toUpper();
        return t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT"));
    }

    // The rows of the source that can pass the filter. The conditions that SQL decides exactly as
    // the in-memory test does go into the WHERE with their values bound; a table's rows come in
    // the sort's order, ties and an unsorted table in rowid order, which is the order of the
    // whole table; a view keeps its own order. The in-memory filter and sort still run over the
    // result (applyView), so a condition left out or an order that SQL gives differently only
    // costs time.
    void load()
    {
        requireConnection();
        QString sql = source;
        QVariantList bound = sourceValues;
        Filter pushed;
        keyFields = keysFirst && kind != Kind::Sql ? keyFieldsFor(filter, sort) : QList<int>();
        if (kind != Kind::Sql) {
            bound.clear();
            QStringList where;
            for (const Filter::Condition& c : filter.conditions()) {
                QVariantList values;
                const QString part = Filter::exactSql(c, types.value(requireField(c.column)), values);
                if (part.isEmpty())
                    continue;
                where << part;
                bound << values;
                pushed.and_(c.column, c.op, c.value);
            }
            QString list = selectList;
            if (!keyFields.isEmpty()) {
                QStringList keyList;
                for (const int k : std::as_const(keyFields))
                    keyList << quoted(fields[k]);
                list = keyList.join(QLatin1String(", "));
            }
            sql = QStringLiteral("SELECT ") + (rowid ? QStringLiteral("rowid, ") : QString()) + list
                + QStringLiteral(" FROM ") + quoted(source);
            if (!where.isEmpty())
                sql += QStringLiteral(" WHERE ") + where.join(QLatin1String(" AND "));
            // A key given whole finds one row at most, which needs no order.
            const bool oneRow = sort.isEmpty() && !keys.isEmpty() && !allColumnsKey
                && std::all_of(keys.begin(), keys.end(), [&](const QString& k) {
                       const auto& pc = pushed.conditions();
                       return std::any_of(pc.begin(), pc.end(), [&](const Filter::Condition& c) {
                           return c.op == Filter::Op::Eq && c.value.isValid() && !c.value.isNull()
                               && c.column.compare(k, Qt::CaseInsensitive) == 0;
                       });
                   });
            if (rowid && !oneRow) {
                QStringList order;
                for (const SortKey& k : sort) {
                    const int f = requireField(k.column);
                    order << quoted(fields[f]) + (textColumn(f) ? QStringLiteral(" COLLATE NOCASE") : QString())
                            + (k.descending ? QStringLiteral(" DESC") : QString());
                }
                order << QStringLiteral("rowid");
                sql += QStringLiteral(" ORDER BY ") + order.join(QLatin1String(", "));
            }
        }
        // One statement for every row; values are copied once into memory.
        std::vector<Row> loaded;
        qint64 position = 0;
        const auto take = [&](auto& q, int count) {
            const int first = rowid ? 1 : 0;
            const int n = count - first;
            if (n != (keyFields.isEmpty() ? fields.size() : keyFields.size())) {
                throw Errore(Errore::ErroreSql,
                             QStringLiteral("Le colonne di '%1' sono cambiate mentre era aperta.").arg(source));
            }
            while (q.next()) {
                Row r;
                if (keyFields.isEmpty()) {
                    r.values.reserve(n);
                    for (int i = 0; i < n; ++i)
                        r.values.append(clean(q.value(first + i)));
                } else {
                    r.values = QVariantList(fields.size());
                    for (int i = 0; i < n; ++i)
                        r.values[keyFields[i]] = clean(q.value(first + i));
                    r.filled = false;
                }
                r.order = rowid ? q.value(0).toLongLong() : position++;
                loaded.push_back(std::move(r));
            }
        };
        if (kind == Kind::Sql) {
            // The caller's SELECT names its own columns, which only Qt's layer reports.
            QSqlQuery q = connection->execForward(sql, bound);
            const QSqlRecord rec = q.record();
            QStringList names;
            for (int i = 0; i < rec.count(); ++i)
                names << rec.fieldName(i);
            setFields(names);
            take(q, rec.count());
        } else {
            // A table or view goes through the engine's own interface, with its statement kept.
            Statement& q = prepared(sql);
            q.exec(bound);
            take(q, q.columnCount());
        }
        rows = std::move(loaded);
        nextOrder = 0;
        for (const Row& r : rows)
            nextOrder = std::max(nextOrder, r.order + 1);
        read = true;
        readWith = pushed;
    }

    // Reads the rows when the open or the last filter left them unread.
    void ensureRows()
    {
        if (open && !read) {
            load();
            applyView();
        }
    }

    // The fields of the key by which rows read keys first are read whole when used (the update
    // target's key, or a table's own); none when there is no such key among the fields, or when
    // the filter or the sort reads other fields, which every row would then be read for.
    QList<int> keyFieldsFor(const Filter& f, const QList<SortKey>& order) const
    {
        if (target.isEmpty() || allColumnsKey)
            return {};
        QList<int> out;
        if (keys.isEmpty()) {
            for (const QString& column : connection->primaryKey(target))
                out << fieldForColumn(column);
        } else {
            for (const QString& name : keys)
                out << fieldIndex(name);
        }
        if (out.isEmpty() || out.contains(-1))
            return {};
        for (const Filter::Condition& c : f.conditions()) {
            if (!out.contains(fieldIndex(c.column)))
                return {};
        }
        for (const SortKey& k : order) {
            if (!out.contains(fieldIndex(k.column)))
                return {};
        }
        return out;
    }

    // Whether each of these fields holds its value in a row read keys first.
    bool amongKeys(const QList<int>& used) const
    {
        return std::all_of(used.begin(), used.end(), [this](int f) { return keyFields.contains(f); });
    }

    // The row whose key fields hold these values, every field read as stored now; none when it is
    // no longer stored. The key is looked for in the source as the source names it: a saved
    // query's "Table.Column".
    std::optional<QVariantList> readByKey(const QList<int>& byFields, const QVariantList& values)
    {
        QStringList where;
        QVariantList bound;
        for (int k : byFields) {
            where << quoted(fields[k]) + QStringLiteral(" IS ?");
            bound << values[k];
        }
        const QString condition
            = QStringLiteral(" WHERE ") + where.join(QLatin1String(" AND ")) + QStringLiteral(" LIMIT 1");
        std::optional<QVariantList> found;
        const auto take = [&](auto& q, int count) {
            if (count != fields.size()) {
                throw Errore(Errore::ErroreSql,
                             QStringLiteral("Le colonne di '%1' sono cambiate mentre era aperta.").arg(source));
            }
            if (!q.next())
                return;
            QVariantList read;
            read.reserve(count);
            for (int i = 0; i < count; ++i)
                read.append(clean(q.value(i)));
            found = std::move(read);
            while (q.next()) {
            }
        };
        if (kind == Kind::Sql) {
            QVariantList all = sourceValues;
            all << bound;
            QSqlQuery q = connection->execForward(QStringLiteral("SELECT * FROM (") + source + QLatin1Char(')') + condition,
                                                  all);
            take(q, q.record().count());
        } else {
            Statement& q = prepared(QStringLiteral("SELECT ") + selectList + QStringLiteral(" FROM ") + quoted(source)
                                    + condition);
            q.exec(bound);
            take(q, q.columnCount());
        }
        return found;
    }

    // A row read keys first, with every field read now; false when it is no longer stored.
    bool fill(Row& row)
    {
        if (row.filled)
            return true;
        requireConnection();
        std::optional<QVariantList> found = readByKey(keyFields, row.values);
        if (!found)
            return false;
        row.values = std::move(*found);
        row.filled = true;
        return true;
    }

    // The current row with every field, for a caller that reads or changes its other fields.
    Row& filledCurrent()
    {
        Row& row = current();
        if (!fill(row))
            throw changedElsewhere();
        return row;
    }

    // Every row that the filter and sort may read, read whole where they read other fields than
    // the key; a row no longer stored leaves the rows.
    void fillFor(const QList<int>& used)
    {
        if (keyFields.isEmpty() || amongKeys(used))
            return;
        for (Row& row : rows) {
            if (row.alive && !fill(row))
                row.alive = false;
        }
    }

    static bool sameCondition(const Filter::Condition& a, const Filter::Condition& b)
    {
        if (a.op != b.op || a.column.compare(b.column, Qt::CaseInsensitive) != 0)
            return false;
        const bool an = !a.value.isValid() || a.value.isNull();
        const bool bn = !b.value.isValid() || b.value.isNull();
        if (an || bn)
            return an == bn;
        return a.value.typeId() == b.value.typeId() && a.value == b.value;
    }

    // Whether every row that can pass the filter is among the rows read: true when each
    // condition the SELECT applied is also one of the filter's.
    bool rowsCover(const Filter& f) const
    {
        for (const Filter::Condition& c : readWith.conditions()) {
            const auto& others = f.conditions();
            if (std::none_of(others.begin(), others.end(), [&](const Filter::Condition& o) { return sameCondition(c, o); }))
                return false;
        }
        return true;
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

    void validate(const Filter& f, const QList<SortKey>& keys) const
    {
        resolve(f);
        for (const SortKey& k : keys)
            requireField(k.column);
    }

    // Rebuilds the index vector from the filter and sort; the rows themselves are not copied.
    // Rows that sort equal keep the source's order. Rows that SQL already gave in order are only
    // checked, in one pass.
    void applyView()
    {
        const auto conds = resolve(filter);
        std::vector<std::pair<int, bool>> order;
        for (const SortKey& k : sort)
            order.emplace_back(requireField(k.column), k.descending);
        QList<int> used;
        for (const ResolvedCondition& c : conds)
            used << c.field;
        for (const auto& o : order)
            used << o.first;
        fillFor(used);
        std::vector<int> v;
        v.reserve(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].alive && passes(conds, rows[i]))
                v.push_back(static_cast<int>(i));
        }
        if (!order.empty()) {
            // The sort's values are converted once, not at each of the sort's comparisons; the
            // sort moves positions into that table.
            const size_t nKeys = order.size();
            std::vector<Filter::Comparable> keyValues;
            keyValues.reserve(v.size() * nKeys);
            for (const int r : v) {
                for (const auto& [field, descending] : order)
                    keyValues.emplace_back(rows[static_cast<size_t>(r)].values[field]);
            }
            std::vector<int> at(v.size());
            std::iota(at.begin(), at.end(), 0);
            const auto before = [&](int a, int b) {
                const Filter::Comparable* ka = &keyValues[static_cast<size_t>(a) * nKeys];
                const Filter::Comparable* kb = &keyValues[static_cast<size_t>(b) * nKeys];
                for (size_t k = 0; k < nKeys; ++k) {
                    const int c = Filter::compare(ka[k], kb[k]);
                    if (c != 0)
                        return order[k].second ? c > 0 : c < 0;
                }
                return rows[static_cast<size_t>(v[static_cast<size_t>(a)])].order
                    < rows[static_cast<size_t>(v[static_cast<size_t>(b)])].order;
            };
            if (!std::is_sorted(at.begin(), at.end(), before)) {
                std::stable_sort(at.begin(), at.end(), before);
                std::vector<int> sorted;
                sorted.reserve(v.size());
                for (const int i : at)
                    sorted.push_back(v[static_cast<size_t>(i)]);
                v = std::move(sorted);
            }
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
                         QStringLiteral("Il Recordset corrente non supporta l'aggiornamento: i dati di una query "
                                        "non possono essere modificati."));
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
            throw missingKey();
        }
        return out;
    }

    // "WHERE ..." that finds the row whose key columns hold the given values. For a table without
    // a key only one of several equal rows is touched.
    QString whereKey(const QList<int>& keyFields, const QVariantList& values, QVariantList& bound) const
    {
        QString where;
        where.reserve(256);
        if (allColumnsKey)
            where += QLatin1String(" WHERE rowid = (SELECT rowid FROM ") + quoted(target);
        where += QLatin1String(" WHERE ");
        for (qsizetype k = 0; k < keyFields.size(); ++k) {
            if (k > 0)
                where += QLatin1String(" AND ");
            where += targetSqlColumn(keyFields[k]);
            where += QLatin1String(" IS ?");
            bound << values[keyFields[k]];
        }
        if (allColumnsKey)
            where += QLatin1String(" LIMIT 1)");
        return where;
    }

    // The target's columns that the recordset shows, as a list for the RETURNING clause that
    // gives a stored row back (defaults, autoincrement numbers, the engine's own types).
    const QString& returning()
    {
        checkTargetSql();
        if (readBackSql.isEmpty()) {
            QStringList columns;
            for (const QString& column : connection->describe(target).columns) {
                const int f = fieldForColumn(column);
                if (f >= 0) {
                    columns << quoted(column);
                    readBackInto << f;
                }
            }
            readBackSql = columns.isEmpty() ? QStringLiteral("1") : columns.join(QLatin1String(", "));
        }
        return readBackSql;
    }

    // Runs an INSERT or UPDATE that returns the stored row (after the columns in first, when
    // given) into values; false when no row was touched.
    bool store(const QString& sql, const QVariantList& bound, QVariantList& values, qint64* first = nullptr)
    {
        Statement& q = prepared(sql);
        q.exec(bound);
        if (!q.next())
            return false;
        const int skip = first ? 1 : 0;
        if (first)
            *first = q.value(0).toLongLong();
        for (int c = 0; c < readBackInto.size(); ++c)
            values[readBackInto[c]] = clean(q.value(skip + c));
        while (q.next()) {
        }
        return true;
    }

    // Stores the pending change through the one optimistic update (updateClauses): every field the
    // program set is matched on its value read (or the value it writes: both meant the same) and
    // written where it differs, so that another workstation's change to other columns stays and
    // one to the same columns is refused (RecordModificato). The columns not written keep the
    // values read: the row stays what the window read, where the window did not change it.
    void storeChange()
    {
        const QList<int> keyFields = requireTarget();
        Row& row = current();
        QList<UpdateColumn> columns;
        QList<int> setFields;
        for (int i = 0; i < fields.size(); ++i) {
            if (!changed[static_cast<size_t>(i)])
                continue;
            // A field set to the value it holds is no change: the program sets every field of a
            // row it writes. A table without a key finds its row by every value read, and a key
            // field by its own: no column to match besides.
            if (sameStoredValue(targetType(i), pending[i], row.values[i]))
                continue;
            ColumnEdit edit{fields[i], row.values[i], pending[i]};
            if (allColumnsKey || keyFields.contains(i))
                edit.edited = false;
            columns.append({targetSqlColumn(i), targetType(i), edit});
            setFields << i;
        }
        const UpdateClauses clauses = updateClauses(columns);
        QVariantList bound = clauses.setValues;
        const QString where = whereKey(keyFields, row.values, bound) + clauses.matches;
        bound << clauses.matchValues;
        if (clauses.sets.isEmpty()) {
            if (!stored(where, bound))
                throw changedElsewhere();
            edit = Edit::None;
            pending.clear();
            return;
        }
        QString sql;
        sql.reserve(1024);
        sql += QLatin1String("UPDATE ") + quoted(target) + QLatin1String(" SET ") + clauses.sets.join(QLatin1String(", "))
               + where + QLatin1String(" RETURNING ") + returning();
        QVariantList back = row.values;
        if (!store(sql, bound, back))
            throw changedElsewhere();
        for (int i : setFields)
            row.values[i] = back[i];
        edit = Edit::None;
        pending.clear();
    }

    // Whether the target holds a row found by the WHERE clause given.
    bool stored(const QString& where, const QVariantList& bound)
    {
        QString sql = QStringLiteral("SELECT 1 FROM ") + quoted(target) + where;
        if (!allColumnsKey)
            sql += QStringLiteral(" LIMIT 1");
        Statement& q = prepared(sql);
        q.exec(bound);
        const bool found = q.next();
        q.finish();
        return found;
    }

    void storeNew()
    {
        requireTarget();
        QStringList cols;
        QStringList marks;
        QVariantList bound;
        for (int i = 0; i < fields.size(); ++i) {
            if (changed[static_cast<size_t>(i)]) {
                cols << targetSqlColumn(i);
                marks << QStringLiteral("?");
                bound << pending[i];
            }
        }
        // The rowid comes back with the row where the target has one: a new row of the table the
        // recordset shows takes its place in rowid order.
        const bool targetRowid = connection->describe(target).rowid;
        const QString sql = (cols.isEmpty()
                                 ? QStringLiteral("INSERT INTO ") + quoted(target) + QLatin1String(" DEFAULT VALUES")
                                 : QStringLiteral("INSERT INTO ") + quoted(target) + QLatin1String(" (")
                                     + cols.join(QLatin1String(", ")) + QLatin1String(") VALUES (")
                                     + marks.join(QLatin1String(", ")) + QLatin1Char(')'))
            + QLatin1String(" RETURNING ") + (targetRowid ? QStringLiteral("rowid, ") : QString()) + returning();
        QVariantList stored = pending;
        qint64 insertedRowid = 0;
        store(sql, bound, stored, targetRowid ? &insertedRowid : nullptr);
        const bool ownRowid = rowid && targetRowid && target.compare(source, Qt::CaseInsensitive) == 0;
        rows.push_back({stored, ownRowid ? insertedRowid : nextOrder, true});
        nextOrder = std::max(nextOrder, rows.back().order) + 1;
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
    if (connection != d->connection)
        d->statements.clear();
    d->connection = connection;
}

Database* Recordset::connection() const
{
    return d->connection;
}

void Recordset::openTable(const QString& name)
{
    if (d->open)
        throw Errore(OggettoAperto, QStringLiteral("Operazione non consentita se l'oggetto è aperto."));
    d->requireConnection();
    const Database::ObjectInfo info = d->connection->describe(name);
    if (info.name.isEmpty()) {
        throw Errore(Errore::ErroreSql,
                     QStringLiteral("Il motore di database non trova la tabella o la query di input '%1'. "
                                    "Verificare che esista e che il nome sia scritto correttamente.")
                         .arg(name));
    }
    d->kind = info.view ? Impl::Kind::View : Impl::Kind::Table;
    d->source = info.name;
    d->sourceValues.clear();
    d->rowid = info.rowid;
    try {
        if (d->columnsToRead.isEmpty() || (!info.view && info.primaryKey.isEmpty())) {
            d->setFields(info.columns);
            d->types = info.types;
            d->selectList = QStringLiteral("*");
        } else {
            QStringList names;
            QStringList types;
            QStringList select;
            const auto add = [&](const QString& wanted) {
                for (qsizetype c = 0; c < info.columns.size(); ++c) {
                    if (info.columns[c].compare(wanted, Qt::CaseInsensitive) != 0)
                        continue;
                    if (!names.contains(info.columns[c])) {
                        names << info.columns[c];
                        types << info.types[c];
                        select << quoted(info.columns[c]);
                    }
                    return;
                }
                throw noSuchField(wanted);
            };
            for (const QString& f : d->columnsToRead)
                add(f);
            for (const QString& k : info.primaryKey)
                add(k);
            d->setFields(names);
            d->types = types;
            d->selectList = select.join(QLatin1String(", "));
        }
        d->validate(d->filter, d->sort);
        if (!info.view) {
            d->target = info.name;
            d->keys = info.primaryKey;
            d->allColumnsKey = d->keys.isEmpty();
        }
        d->load();
        d->applyView();
    } catch (...) {
        d->clearData();
        d->target.clear();
        d->keys.clear();
        d->allColumnsKey = false;
        throw;
    }
    d->open = true;
}

void Recordset::openSql(const QString& select, const QVariantList& values)
{
    if (d->open)
        throw Errore(OggettoAperto, QStringLiteral("Operazione non consentita se l'oggetto è aperto."));
    d->requireConnection();
    d->kind = Impl::Kind::Sql;
    d->source = select;
    d->sourceValues = values;
    d->rowid = false;
    d->types.clear();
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
    d->rowid = false;
    d->columnsToRead.clear();
    d->keysFirst = false;
    d->keyFields.clear();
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

void Recordset::setColumns(const QStringList& fields)
{
    d->columnsToRead = fields;
}

void Recordset::setKeysFirst(bool keysFirst)
{
    d->keysFirst = keysFirst;
}

void Recordset::setUpdateTarget(const QString& table, const QStringList& keyColumns)
{
    d->target = table;
    d->keys = keyColumns;
    d->allColumnsKey = false;
}


// A filter that may need rows the last read left out drops the rows; they are read again, with
// the new filter, when they are next needed, so a filter set and cleared again costs nothing.
void Recordset::setFilter(const Filter& filter)
{
    if (!d->open) {
        d->filter = filter;
        return;
    }
    d->storePending();
    d->resolve(filter);
    d->filter = filter;
    if (!d->read)
        return;
    if (d->rowsCover(filter))
        d->applyView();
    else
        d->dropRows();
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
    d->validate(Filter(), keys);
    d->sort = keys;
    if (d->read)
        d->applyView();
}

int Recordset::recordCount() const
{
    d->requireOpen();
    d->ensureRows();
    return d->size();
}

bool Recordset::bof() const
{
    d->requireOpen();
    d->ensureRows();
    return d->edit != Impl::Edit::New && d->atBof();
}

bool Recordset::eof() const
{
    d->requireOpen();
    d->ensureRows();
    return d->edit != Impl::Edit::New && d->atEof();
}

// Moving off a row with a pending change stores it first, as the original cursor did.
void Recordset::moveFirst()
{
    d->requireOpen();
    d->storePending();
    d->ensureRows();
    d->pos = 0;
}

void Recordset::moveLast()
{
    d->requireOpen();
    d->storePending();
    d->ensureRows();
    d->pos = d->size() - 1;
}

void Recordset::moveNext()
{
    d->requireOpen();
    d->storePending();
    d->ensureRows();
    if (d->atEof())
        throw noCurrentRecord();
    ++d->pos;
}

void Recordset::movePrevious()
{
    d->requireOpen();
    d->storePending();
    d->ensureRows();
    if (d->atBof())
        throw noCurrentRecord();
    --d->pos;
}

int Recordset::absolutePosition() const
{
    d->requireOpen();
    d->ensureRows();
    if (d->edit == Impl::Edit::New || d->atBof() || d->atEof())
        return 0;
    return d->pos + 1;
}

bool Recordset::find(const Filter& condition, bool fromStart)
{
    d->requireOpen();
    d->storePending();
    d->ensureRows();
    const auto conds = d->resolve(condition);
    QList<int> used;
    for (const Impl::ResolvedCondition& c : conds)
        used << c.field;
    const bool fill = !d->keyFields.isEmpty() && !d->amongKeys(used);
    int i = fromStart ? 0 : std::max(d->pos, 0);
    for (; i < d->size(); ++i) {
        Impl::Row& row = d->rows[static_cast<size_t>(d->view[static_cast<size_t>(i)])];
        // A row no longer stored passes no condition.
        if (fill && !d->fill(row))
            continue;
        if (Impl::passes(conds, row)) {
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
    d->ensureRows();
    d->requireFieldIndex(index);
    if (d->edit != Impl::Edit::None)
        return d->pending[index];
    d->requireCurrent();
    if (d->keyFields.contains(index))
        return d->current().values[index];
    return d->filledCurrent().values[index];
}

void Recordset::setValue(const QString& field, const QVariant& value)
{
    d->requireOpen();
    setValue(d->requireField(field), value);
}

void Recordset::setValue(int index, const QVariant& value)
{
    d->requireOpen();
    d->ensureRows();
    d->requireFieldIndex(index);
    // A change that could never be stored is refused at once rather than left pending.
    d->requireUpdatable();
    if (d->edit == Impl::Edit::None) {
        d->requireCurrent();
        d->pending = d->filledCurrent().values;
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

bool Recordset::addingNew() const
{
    return d->edit == Impl::Edit::New;
}

void Recordset::addNew()
{
    d->requireOpen();
    d->requireUpdatable();
    d->storePending();
    d->ensureRows();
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
    d->ensureRows();
    d->requireCurrent();
    d->requireConnection();
    const QList<int> keyFields = d->requireTarget();
    QVariantList bound;
    const QString where = d->whereKey(keyFields, d->current().values, bound);
    if (d->run(QStringLiteral("DELETE FROM ") + quoted(d->target) + where, bound) == 0)
        throw changedElsewhere();
    d->current().alive = false;
    d->view.erase(d->view.begin() + d->pos);
}

bool Recordset::resync()
{
    d->requireOpen();
    d->cancelPending();
    d->ensureRows();
    d->requireCurrent();
    d->requireConnection();
    const QList<int> keyFields = d->requireTarget();
    Impl::Row& row = d->current();
    std::optional<QVariantList> found = d->readByKey(keyFields, row.values);
    if (!found) {
        row.alive = false;
        d->view.erase(d->view.begin() + d->pos);
        return false;
    }
    row.values = std::move(*found);
    row.filled = true;
    return true;
}

QVariantList Recordset::bookmark() const
{
    d->requireOpen();
    d->ensureRows();
    d->requireCurrent();
    QVariantList out;
    const QList<int> fields = d->bookmarkFields();
    const Impl::Row& row = d->amongKeys(fields) ? d->current() : d->filledCurrent();
    for (int i : fields)
        out << row.values[i];
    return out;
}

bool Recordset::goToBookmark(const QVariantList& bookmark)
{
    d->requireOpen();
    d->storePending();
    d->ensureRows();
    const QList<int> fields = d->bookmarkFields();
    if (fields.size() != bookmark.size())
        return false;
    d->fillFor(fields);
    for (int i = 0; i < d->size(); ++i) {
        const Impl::Row& row = d->rows[static_cast<size_t>(d->view[static_cast<size_t>(i)])];
        if (!row.alive)
            continue;
        const auto& values = row.values;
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
