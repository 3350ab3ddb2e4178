#include "platform/Cp1252.h"

#include <gtest/gtest.h>

namespace Cp1252 = platform::Cp1252;

// Catches a wrong or missing entry of the 0x80-0x9F block (the Euro sign, quotes, dashes, the
// letters with caron) and a Latin-1 reading of it.
TEST(Cp1252Test, HighBlockDecodesToItsCharacters)
{
    const struct { unsigned char byte; char16_t ch; } cases[] = {
        {0x80, 0x20AC}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026},
        {0x86, 0x2020}, {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030}, {0x8A, 0x0160},
        {0x8B, 0x2039}, {0x8C, 0x0152}, {0x8E, 0x017D}, {0x91, 0x2018}, {0x92, 0x2019},
        {0x93, 0x201C}, {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014},
        {0x98, 0x02DC}, {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A}, {0x9C, 0x0153},
        {0x9E, 0x017E}, {0x9F, 0x0178},
        // Undefined positions keep their number, so that no byte is lost.
        {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D},
        // Either side of the block.
        {0x7F, 0x007F}, {0xA0, 0x00A0}, {0xE0, 0x00E0}, {0xFF, 0x00FF},
    };
    for (const auto& c : cases) {
        const QByteArray bytes(1, static_cast<char>(c.byte));
        EXPECT_EQ(Cp1252::decode(bytes), QString(QChar(c.ch))) << "byte " << int(c.byte);
        EXPECT_EQ(Cp1252::encode(QString(QChar(c.ch))), bytes) << "byte " << int(c.byte);
    }
}

// Catches a byte that does not survive decode then encode (a file rewritten by the INI writer
// must keep every byte of its other lines).
TEST(Cp1252Test, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(Cp1252::encode(Cp1252::decode(all)), all);
}

// Catches characters outside the code page written as something other than one '?' each (a
// character beyond the BMP is one character, not two).
TEST(Cp1252Test, UnmappableBecomesQuestionMark)
{
    EXPECT_EQ(Cp1252::encode(QStringLiteral("a\u4E2Db\u0080c")), QByteArray("a?b?c"));
    EXPECT_EQ(Cp1252::encode(QString::fromUcs4(U"x\U0001F600y")), QByteArray("x?y"));
    EXPECT_EQ(Cp1252::encode(QStringLiteral("Citt\u00E0 \u20AC")), QByteArray("Citt\xE0 \x80"));
}

// Catches a test of encodability that disagrees with what encode writes: every character it
// accepts is written as its own byte, every one it refuses as '?'.
TEST(Cp1252Test, EncodableAgreesWithEncode)
{
    const char32_t casi[] = {U'a', U'\0', U'\u00E0', U'\u20AC', U'\u0178', U'\u0081', U'\u0080', U'\u0141',
                             U'\u2192', U'\u200B', U'\U0001F600', U'\u00FF', U'\u0100'};
    for (const char32_t c : casi) {
        SCOPED_TRACE(::testing::Message() << "U+" << std::hex << static_cast<unsigned>(c));
        const QByteArray scritto = Cp1252::encode(QString::fromUcs4(&c, 1));
        ASSERT_EQ(scritto.size(), 1);
        EXPECT_EQ(Cp1252::encodable(c), scritto != "?") << std::hex << static_cast<unsigned>(c);
    }
    EXPECT_TRUE(Cp1252::encodable(U'?'));
}

// Catches an append that writes over what the buffer held before, or leaves bytes of a '?'
// character's second half behind it.
TEST(Cp1252Test, EncodeAppendKeepsWhatWasThere)
{
    QByteArray buffer("#A#,");
    Cp1252::encodeAppend(QString::fromUcs4(U"\u0141\u00F3d\u017A \U0001F600\u20AC"), buffer);
    buffer += "\r\n";
    Cp1252::encodeAppend(u"#Z#", buffer);
    EXPECT_EQ(buffer, QByteArray("#A#,?\xF3" "d? ?\x80\r\n#Z#"));
}
