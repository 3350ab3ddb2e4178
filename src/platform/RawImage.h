#pragma once

// A picture kept as the pixels a window paints, so that showing it decodes nothing: a header (a
// mark, the width, the height and the pixel format) and the rows, four bytes a pixel, in the
// formats Qt paints without converting (RGB32 for an opaque picture, premultiplied ARGB32 for one
// with transparency). The build writes the program's artwork so; a PNG costs its decoder's work at
// every show.

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

namespace platform::RawImage {

// The picture's pixels with their header; empty for a null image.
QByteArray encode(const QImage& image);
// The picture that encode wrote; a null image when the bytes are anything else (another mark or
// format, a size that does not match the header's).
QImage decode(QByteArrayView bytes);

} // namespace platform::RawImage
