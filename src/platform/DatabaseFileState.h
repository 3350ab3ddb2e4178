#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace platform {

// What a database file and the files beside it that hold part of it (its rollback journal, its
// write-ahead log) are at one moment, read from the file system without the engine and without a
// lock: two readings compare equal only where nobody has written, replaced or removed any of
// them in between. Every commit changes one of them: in rollback-journal mode the header's change
// counter (the 4 bytes from 24), which every commit raises; in write-ahead mode the log, which a
// commit lengthens and a checkpoint that starts it again stamps with a new salt in its header. The
// file's size and time of last write, and its inode (a file put in its place), tell the rest,
// a damaged file whose header no longer says anything included. For an answer that is to apply
// only to the state it was asked about: read when the question is asked, and again under the hold
// that applies the answer.
class DatabaseFileState {
public:
    // Never fails: a file that is missing or cannot be read is a state too (and another one once it
    // appears or opens). It opens and closes the file to read its header: not while a connection
    // of this process holds the engine's locks on it (a close drops every POSIX lock the process
    // holds on a file); under a DatabaseFile::Hold, whose locks are its own descriptor's, it may.
    static DatabaseFileState of(const QString& path);

    bool operator==(const DatabaseFileState& other) const = default;

private:
    struct File {
        bool present = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        qint64 writtenSeconds = 0;
        qint64 writtenNanoseconds = 0;
        QByteArray head;   // the header's bytes, as far as they can be read
        bool operator==(const File& other) const = default;
    };
    static File read(const QString& path, qsizetype headBytes);

    File m_database;
    File m_journal;
    File m_log;
};

} // namespace platform
