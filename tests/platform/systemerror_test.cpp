#include "platform/SystemError.h"

#include "support/ItalianText.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

namespace {

using platform::fileErrorText;
using platform::processErrorText;
using platform::systemErrorIn;
using platform::systemErrorText;

// Catches a system error number whose Qt text is not traced back to it (the user would read
// the generic failure instead of the reason), or a number told in English.
TEST(SystemError, EveryNumberOfTheSystemIsFoundInQtsTextAndToldInItalian)
{
    for (int error = 1; error <= 133; ++error) {
        SCOPED_TRACE(error);
        const QString qt = qt_error_string(error);
        EXPECT_EQ(systemErrorIn(qt), error) << qt.toStdString();
        EXPECT_EQ(systemErrorIn(QStringLiteral("execvp: ") + qt), error);
        EXPECT_FALSE(hasEnglishWords(systemErrorText(error))) << systemErrorText(error).toStdString();
    }
    EXPECT_EQ(systemErrorIn(QString()), 0);
    EXPECT_EQ(systemErrorIn(QStringLiteral("Destination file exists")), 0);
    // Qt's text of a system error inside another sentence is not its reason.
    EXPECT_EQ(systemErrorIn(qt_error_string(ENOENT) + QStringLiteral(" in the archive")), 0);
}

// Catches what a file system without permissions, links or locks (FAT, FUSE, some network mounts)
// or a network or removable medium that went away answers, told as a bare number: a start on a FAT
// file system mounted through FUSE ended on "errore di sistema 38". Each has words of its own.
TEST(SystemError, WhatFileSystemsAndMediaAnswerHasWordsOfItsOwn)
{
    const int errori[] = {ENOSYS,   EOPNOTSUPP, EINVAL,      EXDEV,        EMLINK,     ENOLCK,       EDEADLK,
                          ENOTEMPTY, EILSEQ,    EOVERFLOW,   EUCLEAN,      EBADMSG,    ESTALE,       ENOTCONN,
                          ENOMEDIUM, EMEDIUMTYPE, EREMOTEIO, ETIMEDOUT,    ENETDOWN,   ENETUNREACH,  EHOSTDOWN,
                          EHOSTUNREACH, ECONNREFUSED, ECONNRESET, ECONNABORTED, EAGAIN, EINTR,     ECANCELED,
                          EBADF,    ESPIPE,     EPIPE,       E2BIG};
    for (const int error : errori) {
        SCOPED_TRACE(qt_error_string(error).toStdString());
        const QString text = systemErrorText(error);
        EXPECT_FALSE(text.startsWith(QLatin1String("errore di sistema"))) << text.toStdString();
        EXPECT_FALSE(hasEnglishWords(text)) << text.toStdString();
    }
    EXPECT_EQ(systemErrorText(ENOSYS), QStringLiteral("operazione non prevista dal sistema o dal file system"));
}

// Catches Qt's English text passed on, a system reason lost for the failure's kind, or a kind
// without a text of its own.
TEST(SystemError, FileAndProgramFailuresAreToldInItalian)
{
    const struct {
        const char* name;
        QFileDevice::FileError error;
        QString qt;
        QString expected;
    } files[] = {
        {"missing file", QFileDevice::OpenError, qt_error_string(ENOENT), QStringLiteral("cartella o file inesistente")},
        {"permission", QFileDevice::OpenError, qt_error_string(EACCES), QStringLiteral("permesso negato")},
        {"full disk", QFileDevice::ResourceError, qt_error_string(ENOSPC), QStringLiteral("spazio esaurito sul disco")},
        {"read", QFileDevice::ReadError, qt_error_string(EIO), QStringLiteral("errore di lettura o scrittura sul disco")},
        {"copy to a missing folder", QFileDevice::CopyError,
         QStringLiteral("Cannot create /x/y for output: ") + qt_error_string(ENOENT),
         QStringLiteral("cartella o file inesistente")},
        {"copy without a reason", QFileDevice::CopyError, QStringLiteral("Cannot open /x for input"),
         QStringLiteral("la copia del file non riesce")},
        {"write without a reason", QFileDevice::WriteError, QString(), QStringLiteral("errore di scrittura del file")},
        {"resources without a reason", QFileDevice::ResourceError, QStringLiteral("Out of resources"),
         QStringLiteral("risorse del sistema esaurite (disco pieno o troppi file aperti)")},
        {"unspecified", QFileDevice::UnspecifiedError, QStringLiteral("Unknown error"),
         QStringLiteral("errore sconosciuto del sistema")},
    };
    for (const auto& c : files) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fileErrorText(c.error, c.qt), c.expected);
        EXPECT_FALSE(hasEnglishWords(fileErrorText(c.error, c.qt)));
    }

    const struct {
        const char* name;
        QProcess::ProcessError error;
        QString qt;
        QString expected;
    } programs[] = {
        {"missing program", QProcess::FailedToStart, QStringLiteral("execvp: ") + qt_error_string(ENOENT),
         QStringLiteral("cartella o file inesistente")},
        {"not executable", QProcess::FailedToStart, QStringLiteral("execv: ") + qt_error_string(EACCES),
         QStringLiteral("permesso negato")},
        {"no reason", QProcess::FailedToStart, QStringLiteral("Process failed to start"),
         QStringLiteral("il programma non si avvia")},
        {"crash", QProcess::Crashed, QStringLiteral("Process crashed"), QStringLiteral("il programma si è interrotto")},
        {"unknown", QProcess::UnknownError, QStringLiteral("Unknown error"),
         QStringLiteral("errore sconosciuto del programma")},
    };
    for (const auto& c : programs) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(processErrorText(c.error, c.qt), c.expected);
        EXPECT_FALSE(hasEnglishWords(processErrorText(c.error, c.qt)));
    }
}

// Catches the text of a real failed open passed on as Qt wrote it: a missing file, and a folder
// (which Qt refuses with a sentence of its own).
TEST(SystemError, RealFailedOpens)
{
    QTemporaryDir dir;
    QFile missing(dir.filePath(QStringLiteral("manca.txt")));
    ASSERT_FALSE(missing.open(QIODevice::ReadOnly));
    EXPECT_EQ(fileErrorText(missing), QStringLiteral("cartella o file inesistente"));

    QFile folder(dir.path());
    ASSERT_FALSE(folder.open(QIODevice::ReadOnly));
    EXPECT_EQ(fileErrorText(folder), QStringLiteral("il percorso è una cartella"));
}

} // namespace
