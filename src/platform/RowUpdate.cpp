#include "platform/RowUpdate.h"

#include "platform/Affinity.h"
#include "platform/DatabaseError.h"
#include "platform/Errore.h"
#include "platform/NumberKind.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace platform {

namespace {

bool isNull(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return true;
    if (v.typeId() == QMetaType::QString)
        return static_cast<const QString*>(v.constData())->isNull();
    if (v.typeId() == QMetaType::QByteArray)
        return static_cast<const QByteArray*>(v.constData())->isNull();
    return false;
}

// A double that a whole number holds without loss, as the engine keeps it in a numeric column.
QVariant wholeIfExact(double d)
{
    constexpr double limit = 9223372036854775808.0;   // 2^63
    if (std::isfinite(d) && d == std::floor(d) && d >= -limit && d < limit)
        return QVariant(static_cast<qlonglong>(d));
    return QVariant(d);
}

// The engine's blanks around a number: space, tab, line feed, vertical tab, form feed, return.
bool engineBlank(QChar c)
{
    return c == QLatin1Char(' ') || (c.unicode() >= 0x09 && c.unicode() <= 0x0d);
}

// A text that the engine reads as a number, by its own grammar: blanks around it, a sign, digits
// with at most one decimal point, an exponent. Nothing else: no group separator ("1,234" stays a
// text), no hexadecimal, no words.
QVariant numberIn(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && engineBlank(text[begin]))
        ++begin;
    while (end > begin && engineBlank(text[end - 1]))
        --end;
    const QStringView t = QStringView(text).mid(begin, end - begin);
    const auto digit = [&t](qsizetype i) { return i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'); };
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    for (; digit(i); ++i)
        ++digits;
    bool whole = true;
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        whole = false;
        for (++i; digit(i); ++i)
            ++digits;
    }
    if (digits == 0)
        return {};
    if (i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        whole = false;
        ++i;
        if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            ++i;
        if (!digit(i))
            return {};
        while (digit(i))
            ++i;
    }
    if (i != t.size())
        return {};
    if (whole) {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok, 10);
        if (ok)
            return QVariant(n);
    }
    // What overflows 64 bits, or has a point or an exponent, is a real (an infinite one too).
    // QString reads it in the C locale whatever the desktop's, and gives the infinity on an
    // overflow and 0 on an underflow, as the engine reads such a text.
    return QVariant(t.toDouble());
}

// The engine's text for a real ("%!.15g"): fifteen significant digits, always with a decimal
// point ("100.0", "1.0e+20"); "Inf" and "-Inf" for the infinite ones.
QString realText(double d)
{
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
    QString s = QString::asprintf("%.15g", d);
    if (!s.contains(QLatin1Char('.')) && std::isfinite(d)) {
        const qsizetype e = s.indexOf(QLatin1Char('e'));
        s.insert(e < 0 ? s.size() : e, QLatin1String(".0"));
    }
    return s;
}

// The value as a column of that affinity keeps it: a whole number (qlonglong), a real (double),
// a text, bytes, or invalid for Null.
QVariant stored(Affinity affinity, const QVariant& v)
{
    if (isNull(v))
        return {};
    if (v.typeId() == QMetaType::QByteArray)
        return v;
    const bool whole = isWholeNumber(v);
    const bool real = isNumber(v) && !whole;
    switch (affinity) {
    case Affinity::Text:
        if (whole)
            return QString::number(v.toLongLong());
        if (real)
            return realText(v.toDouble());
        return v.toString();
    case Affinity::Integer:
    case Affinity::Numeric:
    case Affinity::Real: {
        QVariant n = whole ? QVariant(v.toLongLong()) : real ? QVariant(v.toDouble()) : numberIn(v.toString());
        if (!n.isValid())
            return v.toString();
        if (affinity == Affinity::Real)
            return QVariant(n.toDouble());
        return n.typeId() == QMetaType::Double ? wholeIfExact(n.toDouble()) : n;
    }
    case Affinity::Blob:
        break;
    }
    if (whole)
        return QVariant(v.toLongLong());
    if (real)
        return QVariant(v.toDouble());
    return v.toString();
}

QString quoted(const QString& identifier)
{
    QString q = identifier;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString whereKey(const QStringList& keyColumns, const QVariantList& keyValues, QVariantList& bound)
{
    if (keyColumns.isEmpty() || keyColumns.size() != keyValues.size())
        throw missingKey();
    QStringList parts;
    for (qsizetype i = 0; i < keyColumns.size(); ++i) {
        parts << quoted(keyColumns[i]) + QStringLiteral(" IS ?");
        bound << keyValues[i];
    }
    return QStringLiteral(" WHERE ") + parts.join(QLatin1String(" AND "));
}

} // namespace

bool sameStoredValue(const QString& declaredType, const QVariant& a, const QVariant& b)
{
    const Affinity affinity = affinityOf(declaredType);
    const QVariant x = stored(affinity, a);
    const QVariant y = stored(affinity, b);
    if (!x.isValid() || !y.isValid())
        return x.isValid() == y.isValid();
    const bool xNumber = x.typeId() == QMetaType::LongLong || x.typeId() == QMetaType::Double;
    const bool yNumber = y.typeId() == QMetaType::LongLong || y.typeId() == QMetaType::Double;
    if (xNumber != yNumber)
        return false;
    if (xNumber) {
        // A long double holds every whole number of 64 bits exactly, and every double.
        const auto exact = [](const QVariant& n) {
            return n.typeId() == QMetaType::LongLong ? static_cast<long double>(n.toLongLong())
                                                     : static_cast<long double>(n.toDouble());
        };
        return exact(x) == exact(y);
    }
    if (x.typeId() == QMetaType::QByteArray || y.typeId() == QMetaType::QByteArray)
        return x.typeId() == y.typeId() && x.toByteArray() == y.toByteArray();
    return x.toString() == y.toString();
}

void insertRow(Database& db, const QString& table, const QStringList& columns, const QVariantList& values)
{
    const Database::ObjectInfo info = db.describe(table);
    if (info.name.isEmpty() || info.view)
        throw Errore(Errore::ErroreSql, QStringLiteral("Il motore di database non trova la tabella '%1'.").arg(table));
    QStringList names;
    for (const QString& c : columns) {
        const auto found = std::find_if(info.columns.cbegin(), info.columns.cend(),
                                        [&c](const QString& n) { return n.compare(c, Qt::CaseInsensitive) == 0; });
        if (found == info.columns.cend())
            throw noSuchField(c);
        names << quoted(*found);
    }
    // The names are the table's own; every value is bound.
    db.exec(QStringLiteral("INSERT INTO ") + quoted(info.name) + QStringLiteral(" (") + names.join(QLatin1String(", "))
                + QStringLiteral(") VALUES (") + QStringList(values.size(), QStringLiteral("?")).join(QLatin1String(", "))
                + QLatin1Char(')'),
            values);
}

bool rowExists(Database& db, const QString& table, const QStringList& keyColumns, const QVariantList& keyValues)
{
    QVariantList bound;
    const QString where = whereKey(keyColumns, keyValues, bound);
    return db.scalar(QStringLiteral("SELECT 1 FROM ") + quoted(table) + where + QStringLiteral(" LIMIT 1"), bound).isValid();
}

Database::Query selectRow(Database& db, const QString& table, const QStringList& keyColumns, const QVariantList& keyValues,
                    const QStringList& columns)
{
    QStringList names;
    for (const QString& c : columns)
        names << quoted(c);
    QVariantList bound;
    const QString where = whereKey(keyColumns, keyValues, bound);
    return db.query(QStringLiteral("SELECT ") + (names.isEmpty() ? QStringLiteral("*") : names.join(QLatin1String(", ")))
                        + QStringLiteral(" FROM ") + quoted(table) + where + QStringLiteral(" LIMIT 1"),
                    bound);
}

UpdateClauses updateClauses(const QList<UpdateColumn>& columns)
{
    UpdateClauses c;
    // Exactly as read: a column that compares without regard to case would take another
    // workstation's change of case for the value read.
    const auto holds = [](const QString& column) { return column + QStringLiteral(" IS ? COLLATE BINARY"); };
    // What a column that is not the user's change waits for: its group (or itself) as read. Every
    // assignment of an UPDATE reads the row as it was, so the columns of a group agree.
    const auto asRead = [&columns, &holds](const UpdateColumn& u, QVariantList& values) {
        if (u.edit.group < 0) {
            values << u.edit.read;
            return holds(u.sqlName);
        }
        QStringList parts;
        for (const UpdateColumn& other : columns) {
            if (other.edit.group == u.edit.group) {
                parts << holds(other.sqlName);
                values << other.edit.read;
            }
        }
        return QLatin1Char('(') + parts.join(QLatin1String(" AND ")) + QLatin1Char(')');
    };
    for (const UpdateColumn& u : columns) {
        const ColumnEdit& e = u.edit;
        const bool differs = !sameStoredValue(u.declaredType, e.read, e.value);
        if (e.edited && differs) {
            c.matches += QStringLiteral(" AND (") + holds(u.sqlName) + QStringLiteral(" OR ") + holds(u.sqlName)
                         + QLatin1Char(')');
            c.matchValues << e.read << e.value;
        } else if (e.edited || e.matchUnchanged) {
            c.matches += QStringLiteral(" AND ") + holds(u.sqlName);
            c.matchValues << e.read;
        }
        if (!differs)
            continue;
        if (e.edited || e.matchUnchanged) {
            c.sets << u.sqlName + QStringLiteral(" = ?");
            c.setValues << e.value;
        } else {
            c.sets << u.sqlName + QStringLiteral(" = CASE WHEN ") + asRead(u, c.setValues) + QStringLiteral(" THEN ? ELSE ")
                          + u.sqlName + QStringLiteral(" END");
            c.setValues << e.value;
        }
    }
    return c;
}

UpdateOutcome updateRow(Database& db, const QString& table, const QStringList& keyColumns, const QVariantList& keyValues,
                        const QList<ColumnEdit>& columns)
{
    const Database::ObjectInfo info = db.describe(table);
    if (info.name.isEmpty() || info.view)
        throw Errore(Errore::ErroreSql, QStringLiteral("Il motore di database non trova la tabella '%1'.").arg(table));
    QList<UpdateColumn> typed;
    for (const ColumnEdit& c : columns) {
        qsizetype i = 0;
        while (i < info.columns.size() && info.columns[i].compare(c.column, Qt::CaseInsensitive) != 0)
            ++i;
        if (i == info.columns.size())
            throw noSuchField(c.column);
        typed.append({quoted(info.columns[i]), info.types[i], c});
    }
    const UpdateClauses clauses = updateClauses(typed);
    QVariantList bound = clauses.setValues;
    const QString where = whereKey(keyColumns, keyValues, bound) + clauses.matches;
    bound << clauses.matchValues;
    if (clauses.sets.isEmpty()) {
        if (db.scalar(QStringLiteral("SELECT 1 FROM ") + quoted(info.name) + where + QStringLiteral(" LIMIT 1"), bound).isValid())
            return UpdateOutcome::Unchanged;
    } else {
        const QSqlQuery q = db.exec(QStringLiteral("UPDATE ") + quoted(info.name) + QStringLiteral(" SET ")
                                        + clauses.sets.join(QLatin1String(", ")) + where,
                                    bound);
        if (q.numRowsAffected() > 0)
            return UpdateOutcome::Stored;
    }
    // Not found as read: deleted, or a column the store matches holds a third value.
    return rowExists(db, info.name, keyColumns, keyValues) ? UpdateOutcome::ChangedElsewhere : UpdateOutcome::Missing;
}

} // namespace platform
