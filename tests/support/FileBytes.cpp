/*
 * Moves whole files in one call; the result of opening is not checked, so writeBytes returns the
 * path even when nothing was written.
 */
#include "support/FileBytes.h"

#include <QFile>

QString writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
