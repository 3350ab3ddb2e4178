#pragma once

#include <QString>

// Leaves the SQLite database at path as another program leaves it when its writer in write-ahead
// mode is killed: a second process (this test program again, running KilledWalWriter.DISABLED_Write)
// makes the table Clienti, folds it into the file, then commits more rows that stay in the -wal
// file only (no checkpoint), and is killed with SIGKILL while its connection is open. The file
// then holds fewer rows than the database: the last transactions are frames of the -wal, which
// the next connection reads and the last one to close folds into the file.
//
// Returns the rows the writer committed (the file alone holds fewer), or -1, with a failure of
// the test that tells why, when the writer did not get that far.
int leaveInWriteAheadLog(const QString& path);
