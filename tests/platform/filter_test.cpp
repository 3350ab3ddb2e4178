#include "platform/Database.h"
#include "platform/Filter.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

using platform::Database;
using platform::Filter;
using Op = platform::Filter::Op;

namespace {

// The rows every case is tried on: text with mixed case and wildcard characters, numbers kept as
// numbers, and empty values.
struct Item {
    qlonglong id;
    QVariant code;
    QVariant amount;
};

const QList<Item>& items()
{
    static const QList<Item> rows = {
        {1, QStringLiteral("Alfa"), 10},
        {2, QStringLiteral("ALFA"), 2.5},
        {3, QStringLiteral("50% off"), 100},
        {4, QStringLiteral("500 off"), QVariant()},
        {5, QStringLiteral("a_b"), -3},
        {6, QStringLiteral("axb"), 0},
        {7, QVariant(), 7},
        {8, QStringLiteral("b\\c"), 8},
        {9, QStringLiteral(""), 9},
    };
    return rows;
}

QVariant fieldOf(const Item& it, const QString& column)
{
    if (column.compare(QLatin1String("code"), Qt::CaseInsensitive) == 0)
        return it.code;
    if (column.compare(QLatin1String("amount"), Qt::CaseInsensitive) == 0)
        return it.amount;
    return it.id;
}

QList<qlonglong> matchingInMemory(const Filter& f)
{
    QList<qlonglong> out;
    for (const Item& it : items()) {
        if (f.matches([&](const QString& c) { return fieldOf(it, c); }))
            out << it.id;
    }
    return out;
}

struct FilterCase {
    const char* name;
    Filter filter;
    QList<qlonglong> expected;
};

std::ostream& operator<<(std::ostream& os, const FilterCase& c)
{
    return os << c.name;
}

Filter one(const char* column, Op op, const QVariant& value = {})
{
    Filter f;
    f.and_(QString::fromLatin1(column), op, value);
    return f;
}

} // namespace

class FilterCases : public ::testing::TestWithParam<FilterCase> {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        const QString path = s_dir->filePath(QStringLiteral("filter.db"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.close();
        s_db = new Database;
        s_db->open(path, Database::Mode::Shared);
        s_db->exec(QStringLiteral("CREATE TABLE Items (Id INTEGER PRIMARY KEY, Code TEXT COLLATE NOCASE, Amount NUMERIC)"));
        for (const Item& it : items())
            s_db->exec(QStringLiteral("INSERT INTO Items VALUES (?, ?, ?)"), {it.id, it.code, it.amount});
    }
    static void TearDownTestSuite()
    {
        delete s_db;
        delete s_dir;
    }
    static QTemporaryDir* s_dir;
    static Database* s_db;
};
QTemporaryDir* FilterCases::s_dir = nullptr;
Database* FilterCases::s_db = nullptr;

// Catches a condition that filters rows differently in memory than the engine does in SQL (case
// of text, wildcards taken literally, Null, numbers against numbers): a recordset's filter and a
// count by statement must agree on the same rows.
TEST_P(FilterCases, MemoryAndSqlAgree)
{
    const FilterCase& c = GetParam();
    EXPECT_EQ(matchingInMemory(c.filter), c.expected) << "in memory";

    QVariantList values;
    const QString where = c.filter.sql(values);
    QList<qlonglong> bySql;
    QSqlQuery q = s_db->exec(QStringLiteral("SELECT Id FROM Items WHERE ") + where + QStringLiteral(" ORDER BY Id"), values);
    while (q.next())
        bySql << q.value(0).toLongLong();
    EXPECT_EQ(bySql, c.expected) << "in SQL: " << where.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilterCases,
    ::testing::Values(
        FilterCase{"EqTextIgnoresCase", one("Code", Op::Eq, QStringLiteral("alfa")), {1, 2}},
        FilterCase{"NeTextIgnoresCaseAndSkipsNull", one("code", Op::Ne, QStringLiteral("ALFA")), {3, 4, 5, 6, 8, 9}},
        FilterCase{"EqNullMeansEmpty", one("Code", Op::Eq, QVariant()), {7}},
        FilterCase{"IsNull", one("Amount", Op::IsNull), {4}},
        FilterCase{"NotNull", one("Code", Op::NotNull), {1, 2, 3, 4, 5, 6, 8, 9}},
        FilterCase{"NumberGreater", one("Amount", Op::Gt, 7), {1, 3, 8, 9}},
        FilterCase{"NumberLessOrEqualWithDecimals", one("Amount", Op::Le, 2.5), {2, 5, 6}},
        FilterCase{"NumberGivenAsText", one("Amount", Op::Eq, QStringLiteral("100")), {3}},
        FilterCase{"LikePercentIsWildcard", one("Code", Op::Like, QStringLiteral("50%")), {3, 4}},
        FilterCase{"LikeLiteralPercent", one("Code", Op::Like, Filter::likeLiteral(QStringLiteral("50%")) + QStringLiteral("%")), {3}},
        FilterCase{"LikeUnderscoreIsWildcard", one("Code", Op::Like, QStringLiteral("a_b")), {5, 6}},
        FilterCase{"LikeLiteralUnderscore", one("Code", Op::Like, Filter::likeLiteral(QStringLiteral("a_b"))), {5}},
        FilterCase{"LikeLiteralBackslash", one("Code", Op::Like, Filter::likeLiteral(QStringLiteral("b\\c"))), {8}},
        FilterCase{"LikeIgnoresCase", one("Code", Op::Like, QStringLiteral("al%")), {1, 2}},
        FilterCase{"LikeInsideText", one("Code", Op::Like, QStringLiteral("%off")), {3, 4}},
        FilterCase{"TextOrderIgnoresCase", one("Code", Op::Lt, QStringLiteral("alfb")), {1, 2, 3, 4, 5, 9}},
        FilterCase{"AndOfTwo", Filter::eq(QStringLiteral("Code"), QStringLiteral("ALFA")).and_(QStringLiteral("Amount"), Op::Ge, 10), {1}},
        FilterCase{"NullStringIsEmptyText", one("Code", Op::Eq, QString()), {9}},
        FilterCase{"ComparisonWithNullNeverHolds", one("Amount", Op::Gt, QVariant()), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty filter gives empty SQL text (callers then add no WHERE) and lets every row pass.
TEST(Filter, EmptyFilter)
{
    Filter f;
    QVariantList values;
    EXPECT_TRUE(f.isEmpty());
    EXPECT_TRUE(f.sql(values).isEmpty());
    EXPECT_TRUE(values.isEmpty());
    EXPECT_EQ(matchingInMemory(f).size(), items().size());
}

// Catches values pasted into SQL: every value goes to the bound list in order, even hostile text.
TEST(Filter, SqlBindsEveryValue)
{
    const QString hostile = QStringLiteral("A' OR '1'='1");
    Filter f = Filter::eq(QStringLiteral("GrupOpe"), hostile);
    f.and_(QStringLiteral("Operatore"), Op::Eq, 12).and_(QStringLiteral("Nome"), Op::Like, QStringLiteral("x%"));
    QVariantList values;
    const QString sql = f.sql(values);
    EXPECT_FALSE(sql.contains(hostile));
    EXPECT_EQ(sql.count(QLatin1Char('?')), 3);
    EXPECT_EQ(values, (QVariantList{hostile, 12, QStringLiteral("x%")}));
    EXPECT_TRUE(sql.startsWith(QLatin1String("\"GrupOpe\" = ?")));

    // The form a recordset puts into its SELECT binds the value as well.
    values.clear();
    const QString pushed = Filter::exactSql(f.conditions().first(), QStringLiteral("TEXT"), values);
    EXPECT_FALSE(pushed.contains(hostile));
    EXPECT_EQ(values, QVariantList{hostile});
}

// The display text reads like the original filter expressions; quotes inside text are doubled.
TEST(Filter, DisplayText)
{
    Filter f = Filter::eq(QStringLiteral("GrupOpe"), QStringLiteral("A"));
    f.andEq(QStringLiteral("Operatore"), 12).andEq(QStringLiteral("Nome"), QStringLiteral("D'Annunzio"));
    f.and_(QStringLiteral("Note"), Op::IsNull);
    EXPECT_EQ(f.text(), QStringLiteral("GrupOpe='A' AND Operatore=12 AND Nome='D''Annunzio' AND Note IS NULL"));
}

// Sorting order used by recordsets: Null first, numbers by value (not as text), text without case.
// Each pair is compared as values and as converted values both ways round, so that the sort's
// converted keys cannot order rows otherwise than the values do.
TEST(Filter, CompareOrder)
{
    struct Caso {
        const char* caso;
        QVariant a;
        QVariant b;
        int atteso;
    };
    const Caso casi[] = {
        {"Null first", QVariant(), 0, -1},
        {"two Nulls", QVariant(), QVariant(), 0},
        {"Null before empty text", QVariant(), QString(), -1},
        {"numbers by value", 9, 10, -1},
        {"whole numbers beyond a double's precision", qlonglong(9007199254740993LL), qlonglong(9007199254740992LL), 1},
        {"text holding a number against a number", QStringLiteral("9"), 10, -1},
        {"text with spaces holding a number", QStringLiteral(" 12 "), 11.5, 1},
        {"texts holding numbers compare as text", QStringLiteral("9"), QStringLiteral("10"), 1},
        {"text that is no number against a number", QStringLiteral("abc"), 3, 1},
        {"text without case", QStringLiteral("abc"), QStringLiteral("ABC"), 0},
        {"text beyond ASCII without case", QStringLiteral("èlite"), QStringLiteral("ÈLITE"), 0},
        {"text order", QStringLiteral("b"), QStringLiteral("A"), 1},
        {"yes/no as 1 and 0", true, 1, 0},
        {"a date as its stored text", QDate(2026, 3, 9), QStringLiteral("2026-03-09"), 0},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(Filter::compare(c.a, c.b), c.atteso);
        EXPECT_EQ(Filter::compare(c.b, c.a), -c.atteso);
        const Filter::Comparable a(c.a);
        const Filter::Comparable b(c.b);
        EXPECT_EQ(Filter::compare(a, b), c.atteso);
        EXPECT_EQ(Filter::compare(b, a), -c.atteso);
    }
}

// A converted text first met by another text, then by a number, is still read as the number it
// holds: a sort meets the same key many times, against values of either kind.
TEST(Filter, ConvertedTextMeetsTextThenNumber)
{
    const Filter::Comparable nove(QStringLiteral("9"));
    EXPECT_GT(Filter::compare(nove, Filter::Comparable(QStringLiteral("10"))), 0);
    EXPECT_LT(Filter::compare(nove, Filter::Comparable(10)), 0);
    EXPECT_GT(Filter::compare(nove, Filter::Comparable(QStringLiteral("10"))), 0);
    EXPECT_LT(Filter::compare(Filter::Comparable(), nove), 0);
}

// Dates and times given as values compare as the driver stores them, so a filter on a date finds
// the row both in SQL and in memory.
TEST(Filter, DatesCompareAsStored)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dates.db"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    Database db;
    db.open(path, Database::Mode::Shared);
    db.exec(QStringLiteral("CREATE TABLE Giorni (Giorno TEXT, Momento TEXT)"));
    const QDate day(2026, 3, 9);
    const QDateTime moment(day, QTime(14, 5, 7, 250));
    db.exec(QStringLiteral("INSERT INTO Giorni VALUES (?, ?)"), {day, moment});
    db.exec(QStringLiteral("INSERT INTO Giorni VALUES (?, ?)"), {day.addDays(1), moment.addSecs(1)});

    for (const Filter& filter : {Filter::eq(QStringLiteral("Giorno"), day), Filter::eq(QStringLiteral("Momento"), moment)}) {
        QVariantList values;
        const QString where = filter.sql(values);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Giorni WHERE ") + where, values).toInt(), 1) << where.toStdString();
        QSqlQuery q = db.exec(QStringLiteral("SELECT Giorno, Momento FROM Giorni"));
        int inMemory = 0;
        while (q.next()) {
            const QVariant g = q.value(0), m = q.value(1);
            if (filter.matches([&](const QString& c) { return c == QLatin1String("Giorno") ? g : m; }))
                ++inMemory;
        }
        EXPECT_EQ(inMemory, 1) << filter.text().toStdString();
    }
    Filter later;
    later.and_(QStringLiteral("Giorno"), Op::Gt, day);
    EXPECT_TRUE(later.matches([&](const QString&) { return QVariant(QStringLiteral("2026-03-10")); }));
}
