#pragma once

#include "support/LoopingHelper.h"

#include <QByteArray>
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
class AlternatingWorkstation {
public:
    AlternatingWorkstation(const QString& databasePath, const QStringList& first, const QStringList& second);
    AlternatingWorkstation(const AlternatingWorkstation&) = delete;
    AlternatingWorkstation& operator=(const AlternatingWorkstation&) = delete;

    // True once its first transaction has been committed.
    bool running() const { return m_helper.running(); }
    // Ends the process; returns the transactions it committed (-1 when it did not end cleanly).
    int stop() { return m_helper.stop(); }
    QByteArray output() const { return m_helper.output(); }

private:
    LoopingHelper m_helper;
};
