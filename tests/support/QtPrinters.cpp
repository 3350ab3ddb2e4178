#include "support/QtPrinters.h"

#include <QByteArray>
#include <QDateTime>
#include <QDebug>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

void printHex(std::ostream* os, const char* prefix, char32_t code, int digits)
{
    static const char kDigits[] = "0123456789ABCDEF";
    *os << prefix;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        *os << kDigits[(code >> shift) & 0xF];
}

// The escapes both printers share; false for a character that is not one of them.
bool printCommonEscape(std::ostream* os, char32_t code)
{
    switch (code) {
    case '"': *os << "\\\""; return true;
    case '\\': *os << "\\\\"; return true;
    case '\r': *os << "\\r"; return true;
    case '\n': *os << "\\n"; return true;
    case '\t': *os << "\\t"; return true;
    default: return false;
    }
}

// A blank other than the space (U+00A0 looks like one) is escaped too: a failure between two texts
// that differ only there would show two equal lines.
bool visible(char32_t code)
{
    return code == ' ' || (QChar::isPrint(code) && QChar::category(code) != QChar::Separator_Space);
}

} // namespace

void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text.at(i).unicode();
        // A lone half of a surrogate pair stays a number: decoded, it would become U+FFFD.
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (printCommonEscape(os, code))
            continue;
        if (code < 0x80 && visible(code))
            *os << static_cast<char>(code);
        else if (code < 0x80)
            printHex(os, "\\x", code, 2);
        else if (visible(code))
            *os << QString::fromUcs4(&code, 1).toStdString();
        else if (code <= 0xFFFF)
            printHex(os, "\\u", code, 4);
        else
            printHex(os, "\\U", code, 8);
    }
    *os << '"';
}

void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"';
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (printCommonEscape(os, code))
            continue;
        if (code >= 0x20 && code < 0x7F)
            *os << byte;
        else
            printHex(os, "\\x", code, 2);
    }
    *os << '"';
}

void PrintTo(const QVariant& value, std::ostream* os)
{
    if (!value.isValid()) {
        *os << "QVariant()";
        return;
    }
    const int type = value.metaType().id();
    const bool ownForm = type == QMetaType::QString || type == QMetaType::QByteArray || type == QMetaType::QStringList
        || type == QMetaType::QVariantList || type == QMetaType::QVariantMap || type == QMetaType::QVariantHash;
    // Numbers, truths, dates and the like have a text of their own; anything else prints as Qt's
    // debug stream prints it, in the same form.
    if (!value.isNull() && !ownForm && !value.canConvert<QString>()) {
        QString text;
        QDebug(&text).nospace().noquote() << value;
        *os << text.toStdString();
        return;
    }
    *os << "QVariant(" << value.metaType().name() << ", ";
    if (value.isNull())
        *os << "null";
    else if (type == QMetaType::QString)
        PrintTo(value.toString(), os);
    else if (type == QMetaType::QByteArray)
        PrintTo(value.toByteArray(), os);
    else if (type == QMetaType::QStringList)
        *os << ::testing::PrintToString(value.toStringList());
    else if (type == QMetaType::QVariantList)
        *os << ::testing::PrintToString(value.toList());
    else if (type == QMetaType::QVariantMap)
        *os << ::testing::PrintToString(value.toMap());
    else if (type == QMetaType::QVariantHash)
        *os << ::testing::PrintToString(value.toHash());
    else
        *os << value.toString().toStdString();
    *os << ')';
}

void PrintTo(const QDate& date, std::ostream* os)
{
    *os << "QDate(" << (date.isValid() ? date.toString(Qt::ISODate).toStdString() : "invalid") << ')';
}

void PrintTo(const QTime& time, std::ostream* os)
{
    *os << "QTime(" << (time.isValid() ? time.toString(Qt::ISODateWithMs).toStdString() : "invalid") << ')';
}

void PrintTo(const QDateTime& moment, std::ostream* os)
{
    *os << "QDateTime(" << (moment.isValid() ? moment.toString(Qt::ISODateWithMs).toStdString() : "invalid") << ')';
}
