#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace platform {

// A row condition given as values, never as SQL text: the columns come from the program, the
// values are bound. Conditions are joined with AND. text() is for display and messages only.
class Filter {
public:
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge, Like, IsNull, NotNull };
    struct Condition {
        QString column;
        Op op = Op::Eq;
        QVariant value;
    };

    Filter() = default;
    static Filter eq(const QString& column, const QVariant& value);

    Filter& and_(const QString& column, Op op, const QVariant& value = {});
    Filter& andEq(const QString& column, const QVariant& value) { return and_(column, Op::Eq, value); }
    Filter& and_(const Filter& other);

    bool isEmpty() const { return m_conditions.isEmpty(); }
    const QList<Condition>& conditions() const { return m_conditions; }

    // "col1 = ? AND col2 LIKE ? ESCAPE '\'" with its values in order; empty text for an empty
    // filter. Columns are quoted. Text comparisons ignore case, as the original engine did.
    QString sql(QVariantList& values) const;
    // The SQL form of one condition when it selects exactly the rows that test() passes on a
    // column of that declared type (an INTEGER or TEXT affinity column), appending its bound value;
    // empty text when only the in-memory test can decide (a LIKE pattern, text beyond ASCII, a
    // number against text, an order on a whole-number column that may hold text).
    static QString exactSql(const Condition& condition, const QString& declaredType, QVariantList& values);
    // Whether a row (column name -> value, names without regard to case) passes.
    bool matches(const std::function<QVariant(const QString&)>& field) const;
    // "GrupOpe='A' AND Operatore=12": for display only.
    QString text() const;

    // Whether one field value passes one condition (what matches() does for each condition);
    // lets a caller that has resolved the columns once test rows without name look-ups.
    static bool test(const Condition& condition, const QVariant& field);
    // Three-way comparison in the engine's order: Null first, numbers by value, text without
    // regard to case. Used for sorting rows in memory.
    static int compare(const QVariant& a, const QVariant& b);

    // A value converted once for many comparisons, as a sort of many rows needs: compare() of two
    // of them gives what compare() of the values they were made from gives.
    class Comparable {
    public:
        struct Number {
            bool integral = false;
            qlonglong i = 0;
            double d = 0;
        };

        Comparable() = default;   // Null
        explicit Comparable(const QVariant& value);

    private:
        friend class Filter;
        const std::optional<Number>& number() const;

        bool m_null = true;
        bool m_numberType = false;             // held as a number
        bool m_textType = false;               // held as text, which may hold a number
        mutable bool m_numberRead = false;
        mutable std::optional<Number> m_number;   // its value as a number, where it reads as one
        QString m_text;                        // its text, compared without regard to case
    };
    static int compare(const Comparable& a, const Comparable& b);

    // Escapes the LIKE wildcards of user text so that they are taken literally (escape char '\').
    static QString likeLiteral(const QString& userText);

private:
    QList<Condition> m_conditions;
};

struct SortKey {
    QString column;
    bool descending = false;
};

} // namespace platform
