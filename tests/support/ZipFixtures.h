#pragma once

#include <QByteArray>
#include <QString>

// Archives no honest zip writer makes, for the tests of what extraction refuses.
namespace ZipFixtures {

// A deflate stream that expands to size zero bytes (a multiple of 16 MiB) in about a
// thousandth of that, made in a fraction of a second: one compressed block repeated.
struct Bomb {
    QByteArray deflated;
    quint32 crc = 0;
    qint64 size = 0;
};
Bomb zeros(qint64 size);

// Writes a one-entry archive by hand: the entry name, its raw deflate data and CRC, and whatever
// uncompressed size it is made to declare (zip64 fields, so any size can be declared).
void write(const QString& path, const QByteArray& name, const QByteArray& deflated, quint32 crc,
           quint64 declaredSize);

} // namespace ZipFixtures
