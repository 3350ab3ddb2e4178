#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>

#include <functional>
#include <utility>

namespace platform {
class Database;
}

// Another workstation that works in a loop while a test reads: this test program again, running
// the disabled test named (see HelperProcess), until the test ends it through a stop file beside
// the database. Both sides are here: the test's object, and loop() for the helper's body.
class LoopingHelper {
public:
    // variables: what the helper reads besides the database's path (databasePath()).
    LoopingHelper(const QString& test, const QString& databasePath, QList<std::pair<QString, QString>> variables);
    ~LoopingHelper();
    LoopingHelper(const LoopingHelper&) = delete;
    LoopingHelper& operator=(const LoopingHelper&) = delete;

    // True once the helper has committed its first round.
    bool running() const;
    // Ends the process; returns the rounds it committed (-1 when it did not end cleanly).
    int stop();
    QByteArray output() const { return m_output; }

    // The helper's side. The database the test named.
    static QString databasePath();
    // Runs round (given the rounds committed so far) in a transaction of its own on db, pausing
    // after each commit, until the test asks the helper to stop. A round that fails (a reader
    // holding its read longer than the busy timeout) is counted apart, and the rounds go on.
    static void loop(platform::Database& db, int pauseMs, const std::function<void(int rounds)>& round);
    // The same for a helper that opens and closes its own connection in each round: round runs as
    // it is, and one that throws Errore is counted apart.
    static void loop(int pauseMs, const std::function<void(int rounds)>& round);

private:
    QProcess m_process;
    QString m_stopFile;
    QByteArray m_output;
    int m_rounds = -1;
};
