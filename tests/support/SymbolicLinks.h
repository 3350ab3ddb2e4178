#pragma once

#include <QByteArray>
#include <QString>

#include <array>

// Makes a symbolic link at name whose text is target, as given (a relative target is read from the
// link's own folder); false where it could not be made.
bool makeLink(const QByteArray& target, const QString& name);

// The text of the symbolic link at path as it stands, "" where none stands there.
QByteArray linkText(const QString& path);

// The two ways a workstation's settings name a shared file through a link: the file's absolute
// path, or relative, a path from the link's folder.
struct LinkTarget {
    const char* name;
    QByteArray target;
};
std::array<LinkTarget, 2> absoluteAndRelative(const QString& file, const QByteArray& relative);
