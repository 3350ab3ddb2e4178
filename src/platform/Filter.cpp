#include "platform/Filter.h"

#include "platform/Affinity.h"
#include "platform/NumberKind.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <optional>

namespace platform {

namespace {

bool isNullValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// Dates travel as ISO text, the way the SQLite driver binds them, so that a value compares the
// same in memory and in SQL.
QVariant normalised(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    case QMetaType::Bool:
        return v.toBool() ? 1LL : 0LL;
    case QMetaType::QString:
        // A null QString would be bound as SQL NULL; as a value to compare with it is the empty text.
        if (v.toString().isNull())
            return QString(QLatin1String(""));
        return v;
    default:
        return v;
    }
}

using Number = Filter::Comparable::Number;

// A value as the engine would take it for a numeric comparison: a number, or a text holding one.
std::optional<Number> asNumber(const QVariant& v)
{
    Number n;
    if (isWholeNumber(v)) {
        n.integral = true;
        n.i = v.toLongLong();
        n.d = static_cast<double>(n.i);
        return n;
    }
    if (isNumber(v)) {
        n.d = v.toDouble();
        return n;
    }
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return std::nullopt;
        bool ok = false;
        const qlonglong i = t.toLongLong(&ok);
        if (ok) {
            n.integral = true;
            n.i = i;
            n.d = static_cast<double>(i);
            return n;
        }
        const double d = t.toDouble(&ok);
        if (ok) {
            n.d = d;
            return n;
        }
    }
    return std::nullopt;
}

int compareNumbers(const Number& a, const Number& b)
{
    if (a.integral && b.integral)
        return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
    return a.d < b.d ? -1 : (a.d > b.d ? 1 : 0);
}

// SQL LIKE with '%' (any run) and '_' (one character), '\' taking the next character literally,
// without regard to case.
bool likeMatch(const QString& text, const QString& pattern)
{
    enum Kind { Literal, One, Any };
    struct Token {
        Kind kind;
        QString ch;
    };
    QList<Token> tokens;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            tokens.append(Token{Literal, QString(pattern.at(++i)).toCaseFolded()});
        } else if (c == QLatin1Char('%')) {
            if (tokens.isEmpty() || tokens.last().kind != Any)
                tokens.append(Token{Any, QString()});
        } else if (c == QLatin1Char('_')) {
            tokens.append(Token{One, QString()});
        } else {
            tokens.append(Token{Literal, QString(c).toCaseFolded()});
        }
    }
    const QString folded = text.toCaseFolded();
    // Greedy match with one backtrack point per '%': linear in practice, never exponential.
    qsizetype t = 0, p = 0;
    qsizetype starToken = -1, starText = 0;
    while (t < folded.size()) {
        if (p < tokens.size() && tokens[p].kind == One) {
            ++t;
            ++p;
        } else if (p < tokens.size() && tokens[p].kind == Literal
                   && QStringView(folded).mid(t, tokens[p].ch.size()) == tokens[p].ch) {
            t += tokens[p].ch.size();
            ++p;
        } else if (p < tokens.size() && tokens[p].kind == Any) {
            starToken = p++;
            starText = t;
        } else if (starToken >= 0) {
            p = starToken + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < tokens.size() && tokens[p].kind == Any)
        ++p;
    return p == tokens.size();
}

QString quoted(const QString& identifier)
{
    QString q = identifier;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

bool isText(const QVariant& v)
{
    const int t = normalised(v).typeId();
    return t == QMetaType::QString || t == QMetaType::QChar;
}

const char* opText(Filter::Op op)
{
    switch (op) {
    case Filter::Op::Eq: return "=";
    case Filter::Op::Ne: return "<>";
    case Filter::Op::Lt: return "<";
    case Filter::Op::Le: return "<=";
    case Filter::Op::Gt: return ">";
    case Filter::Op::Ge: return ">=";
    case Filter::Op::Like: return " LIKE ";
    case Filter::Op::IsNull: return " IS NULL";
    case Filter::Op::NotNull: return " IS NOT NULL";
    }
    return "=";
}

bool isAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return false;
    }
    return true;
}

} // namespace

Filter Filter::eq(const QString& column, const QVariant& value)
{
    Filter f;
    f.andEq(column, value);
    return f;
}

Filter& Filter::and_(const QString& column, Op op, const QVariant& value)
{
    m_conditions.append(Condition{column, op, value});
    return *this;
}

Filter& Filter::and_(const Filter& other)
{
    m_conditions.append(other.m_conditions);
    return *this;
}

bool Filter::test(const Condition& c, const QVariant& field)
{
    const bool fieldNull = isNullValue(field);
    switch (c.op) {
    case Op::IsNull:
        return fieldNull;
    case Op::NotNull:
        return !fieldNull;
    default:
        break;
    }
    // "= Null" and "<> Null" ask whether the field is empty, as the original filters did; any
    // other comparison with a missing value fails.
    if (isNullValue(c.value)) {
        if (c.op == Op::Eq)
            return fieldNull;
        if (c.op == Op::Ne)
            return !fieldNull;
        return false;
    }
    if (fieldNull)
        return false;
    if (c.op == Op::Like)
        return likeMatch(normalised(field).toString(), normalised(c.value).toString());
    const int cmp = compare(field, c.value);
    switch (c.op) {
    case Op::Eq: return cmp == 0;
    case Op::Ne: return cmp != 0;
    case Op::Lt: return cmp < 0;
    case Op::Le: return cmp <= 0;
    case Op::Gt: return cmp > 0;
    case Op::Ge: return cmp >= 0;
    default: return false;
    }
}

int Filter::compare(const QVariant& a, const QVariant& b)
{
    return compare(Comparable(a), Comparable(b));
}

Filter::Comparable::Comparable(const QVariant& value)
{
    if (isNullValue(value))
        return;
    m_null = false;
    const QVariant v = normalised(value);
    m_numberType = isNumber(v);
    m_textType = v.typeId() == QMetaType::QString;
    if (m_numberType) {
        m_number = asNumber(v);
        m_numberRead = true;
    }
    m_text = v.toString();
}

const std::optional<Filter::Comparable::Number>& Filter::Comparable::number() const
{
    // A text is read as a number only when it meets one: most sorts and tests compare texts alone.
    if (!m_numberRead) {
        m_numberRead = true;
        if (m_textType)
            m_number = asNumber(QVariant(m_text));
    }
    return m_number;
}

// Null first; numerically when both are numbers (or one is a number and the other a text holding
// one); otherwise as text without regard to case.
int Filter::compare(const Comparable& a, const Comparable& b)
{
    if (a.m_null || b.m_null)
        return a.m_null == b.m_null ? 0 : (a.m_null ? -1 : 1);
    if (a.m_numberType || b.m_numberType) {
        const auto& na = a.number();
        const auto& nb = b.number();
        if (na && nb)
            return compareNumbers(*na, *nb);
    }
    const int c = QString::compare(a.m_text, b.m_text, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QString Filter::sql(QVariantList& values) const
{
    QStringList parts;
    for (const Condition& c : m_conditions) {
        const QString col = quoted(c.column);
        switch (c.op) {
        case Op::IsNull:
            parts << col + QLatin1String(" IS NULL");
            continue;
        case Op::NotNull:
            parts << col + QLatin1String(" IS NOT NULL");
            continue;
        default:
            break;
        }
        if (isNullValue(c.value)) {
            if (c.op == Op::Eq)
                parts << col + QLatin1String(" IS NULL");
            else if (c.op == Op::Ne)
                parts << col + QLatin1String(" IS NOT NULL");
            else
                parts << QStringLiteral("0");   // a comparison with Null never holds
            continue;
        }
        const QVariant v = normalised(c.value);
        if (c.op == Op::Like) {
            parts << col + QLatin1String(" LIKE ? ESCAPE '\\'");
            values << v.toString();
            continue;
        }
        QString part = col + QLatin1Char(' ') + QString::fromLatin1(opText(c.op)) + QLatin1String(" ?");
        if (isText(v))
            part += QLatin1String(" COLLATE NOCASE");
        parts << part;
        values << v;
    }
    return parts.join(QLatin1String(" AND "));
}

QString Filter::exactSql(const Condition& c, const QString& declaredType, QVariantList& values)
{
    const QString col = quoted(c.column);
    switch (c.op) {
    case Op::IsNull:
        return col + QLatin1String(" IS NULL");
    case Op::NotNull:
        return col + QLatin1String(" IS NOT NULL");
    case Op::Like:
        // '_' takes one UTF-16 unit in memory and one character in SQL, and the engine folds
        // only ASCII letters: the pattern is left to the in-memory test.
        return {};
    default:
        break;
    }
    if (isNullValue(c.value)) {
        if (c.op == Op::Eq)
            return col + QLatin1String(" IS NULL");
        if (c.op == Op::Ne)
            return col + QLatin1String(" IS NOT NULL");
        return QStringLiteral("0");
    }
    const bool ordering = c.op != Op::Eq && c.op != Op::Ne;
    const QString op = QString::fromLatin1(opText(c.op));
    const QVariant v = normalised(c.value);
    switch (affinityOf(declaredType)) {
    case Affinity::Integer: {
        // A whole-number column holds numbers, and text only where the engine could not read a
        // number in it. Against a number both sides compare by value; text never equals a number
        // in either. An order between number and text differs (the engine puts text after every
        // number), so only equality is pushed.
        if (ordering)
            return {};
        if (isWholeNumber(v)) {
            values << v.toLongLong();
            return col + QLatin1Char(' ') + op + QLatin1String(" ?");
        }
        if (isNumber(v)) {
            const double d = v.toDouble();
            if (!std::isfinite(d))
                return {};
            values << d;
            return col + QLatin1Char(' ') + op + QLatin1String(" ?");
        }
        if (v.typeId() != QMetaType::QString)
            return {};
        if (const auto n = asNumber(v)) {
            if (n->integral) {
                values << n->i;
                return col + QLatin1Char(' ') + op + QLatin1String(" ?");
            }
            if (!std::isfinite(n->d))
                return {};
            values << n->d;
            return col + QLatin1Char(' ') + op + QLatin1String(" ?");
        }
        const QString t = v.toString();
        if (!isAscii(t))
            return {};
        values << t;
        return col + QLatin1Char(' ') + op + QLatin1String(" ? COLLATE NOCASE");
    }
    case Affinity::Text: {
        // Text against text ignores case: NOCASE folds only ASCII, which is exact as long as
        // the value is ASCII (a non-ASCII field character then differs from it both ways and
        // orders after it both ways). A number is compared by value with a text holding one
        // in memory, never in SQL.
        if (v.typeId() != QMetaType::QString)
            return {};
        const QString t = v.toString();
        if (!isAscii(t))
            return {};
        values << t;
        return col + QLatin1Char(' ') + op + QLatin1String(" ? COLLATE NOCASE");
    }
    case Affinity::Blob:
    case Affinity::Real:
    case Affinity::Numeric:
        break;
    }
    return {};
}

bool Filter::matches(const std::function<QVariant(const QString&)>& field) const
{
    for (const Condition& c : m_conditions) {
        if (!test(c, field(c.column)))
            return false;
    }
    return true;
}

QString Filter::text() const
{
    QStringList parts;
    for (const Condition& c : m_conditions) {
        QString part = c.column + QString::fromLatin1(opText(c.op));
        if (c.op == Op::IsNull || c.op == Op::NotNull) {
            parts << part;
            continue;
        }
        const QVariant v = normalised(c.value);
        if (isNullValue(v)) {
            part += QLatin1String("Null");
        } else if (isNumber(v)) {
            part += v.toString();
        } else {
            QString t = v.toString();
            t.replace(QLatin1Char('\''), QLatin1String("''"));
            part += QLatin1Char('\'') + t + QLatin1Char('\'');
        }
        parts << part;
    }
    return parts.join(QLatin1String(" AND "));
}

QString Filter::likeLiteral(const QString& userText)
{
    QString out;
    out.reserve(userText.size());
    for (const QChar c : userText) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace platform
