#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace platform {

// Windows-1252, the encoding of every file and network body of the system. Characters that it
// cannot hold are written as '?'.
namespace Cp1252 {
QByteArray encode(const QString& text);
// The same, appended to out (whose memory is reused when it can).
void encodeAppend(QStringView text, QByteArray& out);
// True when the code page has a byte for the character (the five bytes that it leaves undefined
// count as the C1 controls they decode to).
bool encodable(char32_t character);
QString decode(const QByteArray& bytes);
QString decode(const char* data, qsizetype size);
// Decodes into out, reusing its memory when it can.
void decodeInto(const char* data, qsizetype size, QString& out);
} // namespace Cp1252

} // namespace platform
