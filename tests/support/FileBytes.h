#pragma once

#include <QByteArray>
#include <QString>

// A file's whole contents, written or read in one call. writeBytes replaces the file and
// returns its path; readBytes gives "" for a file that cannot be read.
QString writeBytes(const QString& path, const QByteArray& bytes);
QByteArray readBytes(const QString& path);
