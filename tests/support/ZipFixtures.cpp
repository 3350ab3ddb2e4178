/*
 * Produces zip data piece by piece, without a zip library. zeros compresses one block of zero
 * bytes with zlib, repeats the result and works out the checksum of the whole; write wraps raw
 * deflate data in a local header, a one-entry central directory and the end record. The two meet
 * in the caller, who may pass write a declared size other than the one zeros reports.
 */
#include "ZipFixtures.h"

#include <QFile>
#include <QtEndian>

#include <zlib.h>

namespace ZipFixtures {

namespace {

constexpr qint64 kBlock = 16 * 1024 * 1024;

void le16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void le32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void le64(QByteArray& out, quint64 v)
{
    char b[8];
    qToLittleEndian(v, b);
    out.append(b, 8);
}

} // namespace

Bomb zeros(qint64 size)
{
    const QByteArray block(kBlock, '\0');
    z_stream z{};
    // Negative window bits give raw deflate without zlib's header and checksum, the form a zip
    // entry holds.
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray segment(kBlock / 100, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.constData()));
    z.avail_in = static_cast<uInt>(block.size());
    z.next_out = reinterpret_cast<Bytef*>(segment.data());
    z.avail_out = static_cast<uInt>(segment.size());
    // A sync flush ends the segment on a byte border with no reference outside it, so copies of
    // it follow one another as one valid stream.
    deflate(&z, Z_SYNC_FLUSH);
    segment.truncate(segment.size() - z.avail_out);
    deflateEnd(&z);

    Bomb bomb;
    bomb.size = size;
    const uLong blockCrc = crc32(0, reinterpret_cast<const Bytef*>(block.constData()), static_cast<uInt>(block.size()));
    uLong crc = 0;
    for (qint64 done = 0; done < size; done += kBlock) {
        bomb.deflated += segment;
        // crc32_combine joins two checksums from their values and the second length alone, so the
        // zeros are not run through again: for 48 MiB, blockCrc is taken once and combined twice.
        crc = done == 0 ? blockCrc : crc32_combine(crc, blockCrc, kBlock);
    }
    bomb.deflated += QByteArray("\x03\x00", 2);   // the final, empty block
    bomb.crc = static_cast<quint32>(crc);
    return bomb;
}

void write(const QString& path, const QByteArray& name, const QByteArray& deflated, quint32 crc, quint64 declaredSize)
{
    QByteArray extra;
    le16(extra, 0x0001);   // zip64 extended information
    le16(extra, 16);
    // The uncompressed size comes first, then the compressed one: two fields of 8 bytes, the 16
    // announced above.
    le64(extra, declaredSize);
    le64(extra, static_cast<quint64>(deflated.size()));

    QByteArray out;
    le32(out, 0x04034b50);
    le16(out, 45);
    le16(out, 0);
    le16(out, 8);   // deflate
    le16(out, 0);
    le16(out, 0x21);
    le32(out, crc);
    // All ones in a 32-bit size sends the reader to the zip64 field for the value.
    le32(out, 0xFFFFFFFF);
    le32(out, 0xFFFFFFFF);
    le16(out, static_cast<quint16>(name.size()));
    le16(out, static_cast<quint16>(extra.size()));
    out += name + extra + deflated;

    // The entry starts at offset 0, so the length so far is where the directory begins; the end
    // record needs it.
    const quint32 directory = static_cast<quint32>(out.size());
    le32(out, 0x02014b50);
    le16(out, 45);
    le16(out, 45);
    le16(out, 0);
    le16(out, 8);
    le16(out, 0);
    le16(out, 0x21);
    le32(out, crc);
    le32(out, 0xFFFFFFFF);
    le32(out, 0xFFFFFFFF);
    le16(out, static_cast<quint16>(name.size()));
    le16(out, static_cast<quint16>(extra.size()));
    le16(out, 0);
    le16(out, 0);
    le16(out, 0);
    le32(out, 0);
    le32(out, 0);
    out += name + extra;
    const quint32 directorySize = static_cast<quint32>(out.size()) - directory;

    le32(out, 0x06054b50);
    le16(out, 0);
    le16(out, 0);
    le16(out, 1);
    le16(out, 1);
    le32(out, directorySize);
    le32(out, directory);
    le16(out, 0);

    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(out);
}

} // namespace ZipFixtures
