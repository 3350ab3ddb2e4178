/*
 * Wraps the POSIX symlink and readlink calls, with paths converted to the file system's encoding.
 */
#include "support/SymbolicLinks.h"

#include <QFile>

#include <unistd.h>

bool makeLink(const QByteArray& target, const QString& name)
{
    return ::symlink(target.constData(), QFile::encodeName(name).constData()) == 0;
}

QByteArray linkText(const QString& path)
{
    char text[4096];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), text, sizeof text);
    // readlink adds no terminating zero, so the length must be passed on. Errors give -1 and end
    // up as the empty array.
    return length > 0 ? QByteArray(text, int(length)) : QByteArray();
}

std::array<LinkTarget, 2> absoluteAndRelative(const QString& file, const QByteArray& relative)
{
    return {LinkTarget{"absolute", QFile::encodeName(file)}, LinkTarget{"relative", relative}};
}
