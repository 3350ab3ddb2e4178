#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Windows-1252, the encoding of every file and network body of the system. Characters that it
// cannot hold are written as '?'.
namespace Cp1252 {
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
QString decode(const char* data, qsizetype size);
// Decodes into out, reusing its memory when it can.
void decodeInto(const char* data, qsizetype size, QString& out);
} // namespace Cp1252

} // namespace platform
