/*
 * Converts a QImage to one flat block of bytes and back: a 16-byte header with little-endian
 * numbers, then the rows without padding. The decoder checks mark, sides, format and exact length
 * before it allocates the image, and answers a mismatch with a null image.
 */
#include "platform/RawImage.h"

#include <QtEndian>

#include <cstring>

namespace platform::RawImage {

namespace {

constexpr char kMark[4] = {'Q', 'R', 'I', '1'};
constexpr qsizetype kHeader = 16;
constexpr qsizetype kBytesPerPixel = 4;
// Larger than any picture of a window: a header that claims more is not one of ours.
constexpr quint32 kMaxSide = 16384;

bool paintedAsItIs(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

QByteArray encode(const QImage& image)
{
    if (image.isNull())
        return {};
    // Both formats take four bytes a pixel and are the two that paintedAsItIs() lets decode()
    // accept.
    const QImage pixels = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                        : QImage::Format_RGB32);
    const qsizetype row = qsizetype(pixels.width()) * kBytesPerPixel;
    // Left uninitialised because the header and rows below fill every byte: 3 x 2 pixels give 16 +
    // 2 * 12 = 40.
    QByteArray bytes(kHeader + row * pixels.height(), Qt::Uninitialized);
    char* out = bytes.data();
    std::memcpy(out, kMark, sizeof kMark);
    qToLittleEndian<quint32>(quint32(pixels.width()), out + 4);
    qToLittleEndian<quint32>(quint32(pixels.height()), out + 8);
    qToLittleEndian<quint32>(quint32(pixels.format()), out + 12);
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(out + kHeader + y * row, pixels.constScanLine(y), size_t(row));
    return bytes;
}

QImage decode(QByteArrayView bytes)
{
    // The length is tested first, so the mark and the header fields are read within the bytes.
    if (bytes.size() < kHeader || std::memcmp(bytes.data(), kMark, sizeof kMark) != 0)
        return {};
    const char* in = bytes.data();
    const quint32 width = qFromLittleEndian<quint32>(in + 4);
    const quint32 height = qFromLittleEndian<quint32>(in + 8);
    const auto format = QImage::Format(qFromLittleEndian<quint32>(in + 12));
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || !paintedAsItIs(format))
        return {};
    const qsizetype row = qsizetype(width) * kBytesPerPixel;
    // With both sides at most 16384, the rows come to at most 65536 * 16384 = 2^30 bytes, so the
    // product cannot overflow.
    if (bytes.size() != kHeader + row * qsizetype(height))
        return {};
    // A copy in the image's own memory: the resource's bytes carry no alignment that a painter may
    // rely on.
    QImage image(int(width), int(height), format);
    if (image.isNull())
        return {};
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), in + kHeader + y * row, size_t(row));
    return image;
}

} // namespace platform::RawImage
