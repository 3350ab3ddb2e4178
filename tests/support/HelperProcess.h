#pragma once

#include <QList>
#include <QProcess>
#include <QString>

#include <utility>

// Starts this test program again as a helper process that runs only the disabled test named (a
// body written to be the other workstation, the killed run, the writer: "Suite.DISABLED_Name"),
// with the variables added to its environment. The caller sets the channel mode before.
//
//     QProcess p;
//     startHelperProcess(p, "LockHolder.DISABLED_Hold", {{"DB_HOLD_PATH", path}});
void startHelperProcess(QProcess& process, const QString& test, const QList<std::pair<QString, QString>>& variables);
