#pragma once

#include <QFileDevice>
#include <QProcess>
#include <QString>

namespace platform {

// Italian texts of the system's failures, for the callers' messages. Qt tells a failure of a file
// or a program in English (errorString()); what the user reads is said here instead.

// The text of a system error number ("spazio esaurito sul disco").
QString systemErrorText(int error);

// The system error number behind a text that Qt made of it (the whole text, or its end after
// ": "), as QFile, QTemporaryDir and QProcess make theirs; 0 when the text names none.
int systemErrorIn(const QString& qtText);

// Why a file operation failed: the system's reason when Qt's text carries one, else what failed.
QString fileErrorText(QFileDevice::FileError error, const QString& qtText);
QString fileErrorText(const QFileDevice& file);

// Why a program could not be started or run, the same way.
QString processErrorText(QProcess::ProcessError error, const QString& qtText);
QString processErrorText(const QProcess& process);

} // namespace platform
