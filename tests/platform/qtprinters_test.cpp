// GoogleTest's printers for Qt's values and the platform's (support/QtPrinters.h and
// support/PlatformPrinters.h, in front of every test source) and the case types of the tables of
// tests, checked on the text they print.

#include "support/OtherWorkstation.h"
#include "support/PlatformPrinters.h"
#include "support/QtPrinters.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QRect>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace {

using ::testing::PrintToString;

// A row of a table: a value and the text it must print as.
template <typename Value>
struct Printed {
    const char* name;
    Value value;
    std::string printed;
};

template <typename Value, std::size_t N>
void expectPrinted(const Printed<Value> (&cases)[N])
{
    for (const Printed<Value>& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrintToString(c.value), c.printed);
    }
}

// Catches a text printed as its bytes or code units, and a character one cannot see printed as
// itself, so that two texts that differ only there look equal in a failure.
TEST(QtPrinters, TextPrintsQuotedWithWhatCannotBeSeenEscaped)
{
    const Printed<QString> cases[] = {
        {"line ends", QStringLiteral("a\r\nb\tc"), R"("a\r\nb\tc")"},
        {"Italian letters as they are", QStringLiteral("città è"), "\"città è\""},
        {"quote and backslash", QStringLiteral("a \"b\" c\\d"), R"("a \"b\" c\\d")"},
        {"control characters", QString(QChar(0)) + QChar(0x1B) + QChar(0x7F) + QChar(0x85), R"("\x00\x1B\x7F\u0085")"},
        {"blanks that look like a space or nothing", QString(QChar(0xA0)) + QChar(0x2007) + QChar(0xFEFF) + u' ',
         R"("\u00A0\u2007\uFEFF ")"},
        {"a character beyond 16 bits", QString::fromUcs4(U"x\U0001F600"), "\"x\xF0\x9F\x98\x80\""},
        {"half a surrogate pair", QString(QChar(0xD800)) + u'x', R"("\uD800x")"},
        {"empty", QString(), R"("")"},
    };
    expectPrinted(cases);
}

// Catches bytes printed as a list of numbers, or outside printable ASCII taken for text of some
// encoding (a Windows-1252 file would print as garbage).
TEST(QtPrinters, BytesPrintQuotedWithTheOthersAsHex)
{
    const Printed<QByteArray> cases[] = {
        {"line ends", QByteArray("a\r\nb"), R"("a\r\nb")"},
        {"outside printable ASCII", QByteArray("\x00\x1B\x7F\xE8", 4), R"("\x00\x1B\x7F\xE8")"},
        {"quote and backslash", QByteArray("\"\\"), R"("\"\\")"},
        {"empty", QByteArray(), R"("")"},
    };
    expectPrinted(cases);
}

// Catches a value printed as the bytes of the object, a text and a number of the same digits
// printed alike, and a Null printed as an empty text.
TEST(QtPrinters, VariantPrintsItsTypeAndValue)
{
    const Printed<QVariant> cases[] = {
        {"number", QVariant(5), "QVariant(int, 5)"},
        {"text of digits", QVariant(QStringLiteral("5")), R"(QVariant(QString, "5"))"},
        {"empty text", QVariant(QStringLiteral("")), R"(QVariant(QString, ""))"},
        {"null of a type", QVariant(QMetaType::fromType<QString>()), "QVariant(QString, null)"},
        {"no type", QVariant(), "QVariant()"},
        {"bytes", QVariant(QByteArray("a\n")), R"(QVariant(QByteArray, "a\n"))"},
        {"date", QVariant(QDate(2024, 3, 5)), "QVariant(QDate, 2024-03-05)"},
        {"texts", QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")}), R"(QVariant(QStringList, { "a", "b" }))"},
        {"list", QVariant(QVariantList{1, QStringLiteral("b")}), R"(QVariant(QVariantList, { QVariant(int, 1), QVariant(QString, "b") }))"},
        {"without a text, as Qt's debug stream", QVariant(QRect(1, 2, 3, 4)), "QVariant(QRect, QRect(1,2 3x4))"},
    };
    expectPrinted(cases);
}

// Catches dates and times printed as the bytes of the object.
TEST(QtPrinters, DatesAndTimesPrintInIsoForm)
{
    const QDate day(2026, 3, 9);
    EXPECT_EQ(PrintToString(day), "QDate(2026-03-09)");
    EXPECT_EQ(PrintToString(QTime(14, 5, 7, 250)), "QTime(14:05:07.250)");
    EXPECT_EQ(PrintToString(QDateTime(day, QTime(14, 5, 7, 250))), "QDateTime(2026-03-09T14:05:07.250)");
    EXPECT_EQ(PrintToString(QDate()), "QDate(invalid)");
}

// Catches containers of Qt texts that print their elements as bytes, and a map printed as its
// values without their keys.
TEST(QtPrinters, ContainersPrintTheirElementsAsText)
{
    EXPECT_EQ(PrintToString(QStringList{QStringLiteral("a"), QStringLiteral("b\r\n")}), R"({ "a", "b\r\n" })");
    EXPECT_EQ(PrintToString(std::pair{QStringLiteral("a"), QByteArray("b")}), R"(("a", "b"))");
    EXPECT_EQ(PrintToString(std::optional<QString>(QStringLiteral("a"))), R"(("a"))");
    EXPECT_EQ(PrintToString(QList<std::pair<QString, int>>{{QStringLiteral("a"), 1}}), R"({ ("a", 1) })");
    EXPECT_EQ(PrintToString(QMap<QString, int>{{QStringLiteral("b"), 2}, {QStringLiteral("a"), 1}}), R"({ "a": 1, "b": 2 })");
    EXPECT_EQ(PrintToString(QHash<QString, QVariant>{{QStringLiteral("a"), QVariant()}}), R"({ "a": QVariant() })");
    EXPECT_EQ(PrintToString(QMap<QString, int>()), "{}");
}

// Catches a failed comparison whose message still shows the bytes: what a reader meets is the
// message of EXPECT_EQ, not PrintToString.
TEST(QtPrinters, FailedComparisonShowsBothTexts)
{
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QStringLiteral("città\r\n"), QStringLiteral("città")), R"(Which is: "città\r\n")");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QVariant(5), QVariant(QStringLiteral("6"))), R"(Which is: QVariant(QString, "6"))");
}

// Catches a database check's fault printed as the bytes of the object ("4-byte object <04-00
// 00-00>") where a test compares verdicts: which fault the check found could not be read from the
// failure.
TEST(QtPrinters, DatabaseCheckFaultPrintsItsName)
{
    using Fault = platform::DatabaseFile::Verdict::Fault;
    const Printed<Fault> cases[] = {
        {"none", Fault::None, "Fault::None"},
        {"unreadable", Fault::Unreadable, "Fault::Unreadable"},
        {"in use", Fault::InUse, "Fault::InUse"},
        {"not a database", Fault::NotADatabase, "Fault::NotADatabase"},
        {"damaged", Fault::Damaged, "Fault::Damaged"},
        {"missing tables", Fault::MissingTables, "Fault::MissingTables"},
        {"not rolled back", Fault::NotRolledBack, "Fault::NotRolledBack"},
        {"a value without a name", static_cast<Fault>(42), "Fault(42)"},
    };
    expectPrinted(cases);
    const Fault found = Fault::Damaged;
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(found, Fault::InUse), "Which is: Fault::Damaged");
}

struct CasoAltrove : OtherWorkstationCase {
    int atteso;
};

// Catches a case of a table of two workstations printed as its bytes where the test says which
// parameter failed ("where GetParam() = ...").
TEST(QtPrinters, CaseOfTwoWorkstationsPrintsItsName)
{
    EXPECT_EQ(PrintToString(CasoAltrove{{"OtherColumns", {"UPDATE Domande SET Mod2 = 4"}, {}}, 1}), "OtherColumns");
}

} // namespace
