#pragma once

// GoogleTest's printers for Qt's values, so that a failed check shows a text as text: left to
// itself GoogleTest prints a QString as a list of bytes per character, a QVariant or a QDate as the
// bytes of the object, and a QMap as its values without their keys.
//
// GoogleTest finds a PrintTo by argument-dependent lookup, in the namespace of the printed type:
// Qt's classes stand in the global namespace, and so do these. tests/CMakeLists.txt puts this
// header in front of every source of the tests (-include), so that every translation unit prints
// alike, and QList, std::pair and std::optional print their Qt elements through these too.

#include <QtCore/qcontainerfwd.h>

#include <gtest/gtest-printers.h>

#include <ostream>

QT_BEGIN_NAMESPACE
class QDate;
class QDateTime;
class QString;
class QTime;
QT_END_NAMESPACE

// "text" in UTF-8. A quote or a backslash in it is escaped, and so is every character one cannot
// see, as C++ writes it: \r, \n, \t, \x00 for another control character below 0x80, \u00A0 above.
void PrintTo(const QString& text, std::ostream* os);

// "bytes": printable ASCII as it is (a quote and a backslash escaped), \r, \n and \t, every other
// byte as \xNN; the bytes are not taken for any encoding.
void PrintTo(const QByteArray& bytes, std::ostream* os);

// QVariant(type, value), a text value quoted as above, "null" as the value of a null one of a type:
// QVariant(int, 5), QVariant(QString, "5"), QVariant(QString, null). One without a type (the
// database's Null as platform::Database gives it) prints as QVariant().
void PrintTo(const QVariant& value, std::ostream* os);

// QDate(2024-03-05), QTime(14:05:07.250), QDateTime(2024-03-05T14:05:07.250), or (invalid).
void PrintTo(const QDate& date, std::ostream* os);
void PrintTo(const QTime& time, std::ostream* os);
void PrintTo(const QDateTime& moment, std::ostream* os);

namespace qtprinters {

// { key: value, ... } in the container's order.
template <typename Map>
void printKeyed(const Map& map, std::ostream* os)
{
    *os << '{';
    const char* separator = " ";
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        *os << separator << ::testing::PrintToString(it.key()) << ": " << ::testing::PrintToString(it.value());
        separator = ", ";
    }
    *os << (map.isEmpty() ? "}" : " }");
}

} // namespace qtprinters

template <typename Key, typename Value>
void PrintTo(const QMap<Key, Value>& map, std::ostream* os)
{
    qtprinters::printKeyed(map, os);
}

template <typename Key, typename Value>
void PrintTo(const QHash<Key, Value>& hash, std::ostream* os)
{
    qtprinters::printKeyed(hash, os);
}
