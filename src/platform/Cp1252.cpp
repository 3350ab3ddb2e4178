#include "platform/Cp1252.h"

#include <array>

namespace platform::Cp1252 {

namespace {

// Bytes 0x80-0x9F. The five positions that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the C1 control of the same number, so that any byte sequence survives a round trip.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte of a character, or -1 when the code page has none.
int byteOf(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    for (size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == c)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

char encodeOne(char32_t c)
{
    const int b = byteOf(c);
    return b < 0 ? '?' : static_cast<char>(b);
}

} // namespace

bool encodable(char32_t character)
{
    return byteOf(character) >= 0;
}

QByteArray encode(const QString& text)
{
    QByteArray out;
    encodeAppend(text, out);
    return out;
}

void encodeAppend(QStringView text, QByteArray& out)
{
    // Straight into the bytes, without a copy of the text in 32-bit characters: replies and files
    // of many megabytes go through here.
    const qsizetype before = out.size();
    out.resize(before + text.size());
    char* o = out.data() + before;
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (c < 0x80) {
            o[n++] = static_cast<char>(c);
            continue;
        }
        // By code point, so that a character outside the BMP becomes one '?', not two.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text.at(++i).unicode());
        o[n++] = encodeOne(c);
    }
    out.truncate(before + n);
}

QString decode(const QByteArray& bytes)
{
    return decode(bytes.constData(), bytes.size());
}

QString decode(const char* data, qsizetype size)
{
    QString out;
    decodeInto(data, size, out);
    return out;
}

void decodeInto(const char* data, qsizetype size, QString& out)
{
    out.resize(size);
    QChar* o = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto u = static_cast<unsigned char>(data[i]);
        o[i] = (u >= 0x80 && u <= 0x9F) ? QChar(kHigh[u - 0x80]) : QChar(u);
    }
}

} // namespace platform::Cp1252
