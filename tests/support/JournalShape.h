#pragma once

#include <QString>

// How a database may lie in its folder, as the connections that used it last left it.
enum class JournalShape {
    Rollback,            // a rollback journal (the program's connections set it): the file alone
    WriteAhead,          // write-ahead mode, closed cleanly: the file alone holds the database
    WriteAheadWithLog,   // write-ahead mode, its last commit in the -wal, the -shm beside it
};

// Puts the closed database at path, made with a rollback journal, in the shape given. A -wal with
// a commit and its -shm are left as a connection leaves them when it closes without folding the
// log into the file (another program's, another workstation's). The commit changes nothing that
// a query reads: the header's user version is written again as it was. Returns false, with a
// failure of the test that tells why, when the file could not be put so.
bool shapeJournal(const QString& path, JournalShape shape);

// The shape's name, for the tests' traces.
const char* shapeName(JournalShape shape);
