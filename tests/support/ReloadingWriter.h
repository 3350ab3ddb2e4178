#pragma once

#include "support/LoopingHelper.h"

#include <QString>

// Another workstation that reloads a table of the database over and over while a test copies it:
// a second process (this test program again, running ReloadingWriter.DISABLED_Run) that holds a
// shared connection and, in a loop, empties the table "Ricarico" and fills it again with rows
// in one transaction, until the test ends it.
//
//     ReloadingWriter writer(folder.databasePath());
//     ASSERT_TRUE(writer.running()) << writer.output().constData();
//     ... copies ...
//     EXPECT_GT(writer.stop(), 1);   // reloads committed meanwhile
class ReloadingWriter : public LoopingHelper {
public:
    // rows: rows of about 200 bytes per reload (the default makes a table of a few megabytes).
    explicit ReloadingWriter(const QString& databasePath, int rows = 20000);
};
