#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// Another workstation that holds the database file alone, as a long update or a table reload holds
// it: a second process (this test program again, running HeldDatabase.DISABLED_Hold) that opens
// the file and takes its lock with BEGIN EXCLUSIVE, until release() or the end of the object. No
// other connection can read the file meanwhile. Writing, it is in the middle of an update larger
// than its page cache: part of it is in the file already (the file has grown past the pages its
// header counts), and it is rolled back at the end.
//
//     HeldDatabase altra(folder.databasePath());
//     ASSERT_TRUE(altra.held()) << altra.output().constData();
class HeldDatabase {
public:
    enum class Mode { Locked, Writing };
    // Returns once the file is held (or the helper failed to hold it).
    explicit HeldDatabase(const QString& path, Mode mode = Mode::Locked);
    ~HeldDatabase();
    HeldDatabase(const HeldDatabase&) = delete;
    HeldDatabase& operator=(const HeldDatabase&) = delete;

    bool held() const { return m_output.contains("DATABASE-HELD"); }
    QByteArray output() const { return m_output; }
    // Ends the transaction and the process: the file is free again.
    void release();

private:
    QProcess m_process;
    QByteArray m_output;
};

// The database check's wait for a file that another connection holds, short while the object
// lives (the program waits 30 s): a held file is told at once.
class ShortCheckWait {
public:
    explicit ShortCheckWait(int milliseconds = 200);
    ~ShortCheckWait();
    ShortCheckWait(const ShortCheckWait&) = delete;
    ShortCheckWait& operator=(const ShortCheckWait&) = delete;

private:
    int m_before;
};
