/*
 * Process-wide settings changed for a scope, and two looks at what a write left on disk. Each
 * constructor saves the setting that its destructor puts back, so nested objects must end in
 * reverse order.
 */
#include "FileLimits.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <sys/stat.h>

ScopedUmask::ScopedUmask(mode_t mask) : m_old(::umask(mask)) {}

ScopedUmask::~ScopedUmask()
{
    ::umask(m_old);
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    // Ignored before the limit drops, since the signal's default action would end the process.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &m_oldAction);
    ::getrlimit(RLIMIT_FSIZE, &m_old);
    rlimit lowered = m_old;
    // Only the soft limit changes: an unprivileged process could not raise a lowered hard limit
    // again.
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &m_old);
    ::sigaction(SIGXFSZ, &m_oldAction, nullptr);
}

int fileMode(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // Drops the file type bits: 0100600 gives 0600.
    return static_cast<int>(st.st_mode & 07777);
}

QStringList hiddenFiles(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QRegularExpression(QStringLiteral("^\\.")));
}
