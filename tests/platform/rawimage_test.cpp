/*
 * Checks that RawImage's encode and decode undo each other, and that decode answers a null image
 * for altered bytes. Two small generated pictures, one opaque and one with varying alpha, go
 * through both calls. The opaque one's encoding is then the base from which most of the malformed
 * inputs are cut or patched.
 */
#include "platform/RawImage.h"

#include <QColor>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

namespace {

QImage opaca()
{
    // Seven pixels of 3 bytes make 21 bytes, which QImage pads to 24 a line, so width times depth
    // is not the stride here.
    QImage im(7, 3, QImage::Format_RGB888);
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x)
            im.setPixelColor(x, y, QColor(x * 30, y * 80, 200 - x * 10));
    return im;
}

QImage trasparente()
{
    // Alpha runs from 0 at x = 0 to 240 at x = 4.
    QImage im(5, 4, QImage::Format_ARGB32);
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x)
            im.setPixelColor(x, y, QColor(200, x * 40, y * 50, x * 60));
    return im;
}

// A picture read back is the picture written, in the format painted without converting: opaque
// pictures lose no colour, transparent ones keep their transparency.
TEST(RawImage, PictureReadBackIsThePictureWritten)
{
    struct Caso {
        const char* nome;
        QImage figura;
        QImage::Format formato;
    };
    const Caso casi[] = {
        {"opaca", opaca(), QImage::Format_RGB32},
        {"trasparente", trasparente(), QImage::Format_ARGB32_Premultiplied},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const QImage letta = platform::RawImage::decode(platform::RawImage::encode(c.figura));
        ASSERT_FALSE(letta.isNull());
        EXPECT_EQ(letta.format(), c.formato);
        // Premultiplying loses colour at low alpha, so the expected picture goes through the same
        // conversion.
        EXPECT_EQ(letta, c.figura.convertToFormat(c.formato));
    }
    EXPECT_TRUE(platform::RawImage::encode(QImage()).isEmpty());
}

// Bytes that are not a picture written so give no picture, and read nothing past their end.
TEST(RawImage, OtherBytesGiveNoPicture)
{
    const QByteArray buona = platform::RawImage::encode(opaca());
    ASSERT_FALSE(platform::RawImage::decode(buona).isNull());
    // Takes the array by value, so patching a header field leaves buona intact for the next case.
    const auto campo = [](QByteArray b, int offset, quint32 valore) {
        qToLittleEndian<quint32>(valore, b.data() + offset);
        return b;
    };
    struct Caso {
        const char* nome;
        QByteArray byte;
    };
    // Width 8 needs 8*3*4 = 96 pixel bytes where 7 needs 84; height 1 << 30 gives 7*4*2^30, which
    // wraps to 0 in 32 bits.
    const Caso casi[] = {
        {"vuota", QByteArray()},
        {"solo intestazione", buona.left(16)},
        {"un byte in meno", buona.chopped(1)},
        {"un byte in più", buona + 'x'},
        {"altro marchio", QByteArray("PNG!") + buona.mid(4)},
        {"larghezza zero", campo(buona, 4, 0)},
        {"altezza oltre ogni finestra", campo(buona, 8, 1u << 30)},
        {"larghezza che non torna", campo(buona, 4, 8)},
        {"formato da convertire", campo(buona, 12, quint32(QImage::Format_RGB888))},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_TRUE(platform::RawImage::decode(c.byte).isNull());
    }
}

} // namespace
