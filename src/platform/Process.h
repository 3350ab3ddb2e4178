#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// Starting other programs. A program is named with its arguments as a list and started directly,
// never through a shell, so no argument can run anything of its own.
class Process {
public:
    // Starts the program and returns at once; throws Errore(FileNonTrovato) when it cannot start.
    static void start(const QString& program, const QStringList& arguments);

    // Starts the program and returns its exit code once it has ended. Meanwhile the event loop runs,
    // so windows keep painting and their handlers run. There is no time limit; cancel() from a
    // handler ends the wait (and the program). Returns -1 when the program crashed or was cancelled.
    // Throws Errore(FileNonTrovato) when the program cannot be started. Its standard output and
    // error go to ours; its standard input is empty.
    static int runAndWait(const QString& program, const QStringList& arguments);

    // The same with a time limit and, when asked, the program's standard output and error kept
    // (merged, at most the last maxOutput bytes) instead of passed on.
    struct Options {
        int timeoutMs = 0;            // 0: no limit
        bool captureOutput = false;
        qsizetype maxOutput = 256 * 1024;
        QStringList environment;      // "NAME=value" entries added to (or replacing in) ours
        // The program and every program it starts form a process group of their own, and a time
        // limit, cancel() or the end of our program ends the whole group: for a program that
        // leaves work to programs of its own, which would otherwise outlive it.
        bool ownGroup = false;
    };
    struct Result {
        int exitCode = -1;
        bool crashed = false;
        bool timedOut = false;        // killed at the time limit
        bool cancelled = false;       // killed by cancel()
        QByteArray output;
        bool ok() const { return !crashed && !timedOut && !cancelled && exitCode == 0; }
    };
    static Result run(const QString& program, const QStringList& arguments, const Options& options);

    // Ends the innermost runAndWait in progress: its program is killed. Nothing when none waits.
    static void cancel();
    static bool waiting();
};

} // namespace platform
