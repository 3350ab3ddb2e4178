#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>

#include <utility>

// Another workstation that works in a loop while a test reads: this test program again, running
// the disabled test named (see HelperProcess), until the test ends it through a stop file beside
// the database. The helper prints `ready` once its loop has started, and at its end `count` with
// the number of rounds it finished ("RELOADS 12").
class LoopingHelper {
public:
    // variables: what the helper reads; the stop file's path is added under stopVariable.
    LoopingHelper(const QString& test, const QString& databasePath, QList<std::pair<QString, QString>> variables,
                  const QString& stopVariable, QByteArray ready, QString count);
    ~LoopingHelper();
    LoopingHelper(const LoopingHelper&) = delete;
    LoopingHelper& operator=(const LoopingHelper&) = delete;

    bool running() const { return m_output.contains(m_ready); }
    // Ends the process; returns its count (-1 when it did not end cleanly).
    int stop();
    QByteArray output() const { return m_output; }

private:
    QProcess m_process;
    QString m_stopFile;
    QByteArray m_ready;
    QString m_count;
    QByteArray m_output;
    int m_rounds = -1;
};
