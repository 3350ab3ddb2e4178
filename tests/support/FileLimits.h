#pragma once

#include <QString>
#include <QStringList>

#include <sys/resource.h>
#include <sys/types.h>

#include <csignal>

// The process's file-creation mask for the life of the object: the modes a program's files get
// "under the usual umask" are checked under 022 whatever the machine's.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask);
    ~ScopedUmask();
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_old;
};

// A limit on the size of the files this process writes (RLIMIT_FSIZE), for the life of the object:
// a write beyond it fails with EFBIG (SIGXFSZ is ignored meanwhile), as a write fails on a full
// disk. Keep it around the writer under test alone: the test's database is a file too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    struct sigaction m_oldAction {};
};

// The permission bits of a file (0600), or -1 when it is not there.
int fileMode(const QString& path);
// The names of the hidden files a folder holds (what a failed whole-file write could leave).
QStringList hiddenFiles(const QString& folder);
