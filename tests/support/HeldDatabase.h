#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// Another workstation that holds the database file alone, as a long update or a table reload holds
// it: a second process (this test program again, running HeldDatabase.DISABLED_Hold) that opens
// the file and takes its lock with BEGIN EXCLUSIVE, until release() or the end of the object. No
// other connection can read the file meanwhile. Writing, it is in the middle of an update larger
// than its page cache: part of it is in the file already (the file has grown past the pages its
// header counts), and it is rolled back at the end, or left as a writer that dies leaves it
// (kill()). Storing, it is in the middle of a write that others read past (BEGIN IMMEDIATE and one
// change in its cache), its journal beside the file. Reading, it is in the middle of a read (a read
// transaction): others may read, and a writer's commit waits for it. WriteAheadReading and
// WriteAheadStoring put the database in write-ahead mode first and then read or store so: others
// read and write meanwhile, and no lock on the file tells a writer from a reader.
//
//     HeldDatabase altra(folder.databasePath());
//     ASSERT_TRUE(altra.held()) << altra.output().constData();
class HeldDatabase {
public:
    enum class Mode { Locked, Writing, Storing, Reading, WriteAheadReading, WriteAheadStoring };
    // Returns once the file is held (or the helper failed to hold it). With releaseAfterMs, the
    // other workstation lets the file go by itself that long after it took it, as a write that
    // ends, unless release() came first.
    explicit HeldDatabase(const QString& path, Mode mode = Mode::Locked, int releaseAfterMs = 0);
    ~HeldDatabase();
    HeldDatabase(const HeldDatabase&) = delete;
    HeldDatabase& operator=(const HeldDatabase&) = delete;

    bool held() const { return m_output.contains("DATABASE-HELD"); }
    QByteArray output() const { return m_output; }
    // Ends the transaction and the process: the file is free again.
    void release();
    // Ends the process in the middle of its transaction, as a power cut or a killed program ends
    // it: the file is free, and a Writing one leaves it half updated with its journal beside it,
    // hot, for the next connection that may write the file to roll back.
    void kill();

private:
    QProcess m_process;
    QByteArray m_output;
};

// Leaves the database at path as a writer that dies in the middle of an update larger than its
// page cache leaves it (a power cut, a killed program): part of the update in the file, and its
// journal beside it, hot. False, with a failure of the test that tells why, when the writer did
// not get that far.
bool leaveMidUpdate(const QString& path);

// What a write that another program began at one moment met: the row stored (Committed), the file
// held by another connection (Busy), or another refusal (Failed); output holds the helper's words.
struct WriteTry {
    enum class Outcome { Committed, Busy, Failed };
    Outcome outcome = Outcome::Failed;
    QByteArray output;
};

// Another program's write, begun now: a second process (this test program again, running
// HeldDatabase.DISABLED_WriteOnce) opens the database at path and runs statement in one write
// transaction (BEGIN IMMEDIATE ... COMMIT), trying each lock once, without waiting, and ends.
WriteTry writeOnceElsewhere(const QString& path, const QString& statement);

// Whether a connection that does not wait finds the database at path held by another connection
// (a write under way, an exclusive hold): it could not read it now.
bool heldByAnother(const QString& path);

// Whether this process holds a POSIX lock on the file, as the kernel lists it (the locks SQLite
// takes for a read or write transaction), or a descriptor of it holds a lock of its open file
// description (DatabaseFile::Hold).
bool lockedByThisProcess(const QString& path);

// The wait of the checks and copies of a database file (DatabaseFile) for a file that another
// connection holds, short while the object lives (the program waits 30 s): a held file is told at
// once.
class ShortCheckWait {
public:
    explicit ShortCheckWait(int milliseconds = 200);
    ~ShortCheckWait();
    ShortCheckWait(const ShortCheckWait&) = delete;
    ShortCheckWait& operator=(const ShortCheckWait&) = delete;

private:
    int m_before;
};
