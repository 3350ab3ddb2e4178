#pragma once

#include "support/LoopingHelper.h"

#include <QString>
#include <QStringList>

// Another workstation that stores two changes in turn, over and over, while a test reads: a
// second process (this test program again, running AlternatingWorkstation.DISABLED_Run) that
// holds a shared connection and runs the first list of statements in one transaction, then the
// second in another, and again, until the test ends it.
//
//     AlternatingWorkstation other(folder.databasePath(), {"INSERT ..."}, {"DELETE ..."});
//     ASSERT_TRUE(other.running()) << other.output().constData();
//     ... reads ...
//     EXPECT_GT(other.stop(), 1);   // transactions committed meanwhile
class AlternatingWorkstation : public LoopingHelper {
public:
    AlternatingWorkstation(const QString& databasePath, const QStringList& first, const QStringList& second);
};
