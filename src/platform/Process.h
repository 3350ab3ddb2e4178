#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

// Starting other programs. A program is named with its arguments as a list and started directly,
// never through a shell, so no argument can run anything of its own. It dies with this program,
// killed or not (ChildProcess), and gets no descriptor of ours but its standard ones and those named
// (Options::inherited).
class Process {
public:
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
        // Descriptors of ours that the program inherits, open on the same files: a lock held
        // through one (StagingFolder::lockDescriptor) lasts until the program has ended too, also
        // where ours has ended first (killed, ours takes it along a moment after). Every other
        // descriptor of ours stays ours alone.
        QList<int> inherited;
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

    // A program given its work as it goes: text written to its standard input while it runs, its
    // standard output read line by line, its standard error dropped. Waits run the event loop as
    // run() does; the time limit (counted from the start, moved on by extendTimeout), cancel() and
    // the end of our program end the program (with its group, when ownGroup). The options' output
    // settings do not apply.
    class Session {
    public:
        // Starts the program; throws Errore(FileNonTrovato) when it cannot start.
        Session(const QString& program, const QStringList& arguments, const Options& options);
        // A program still running is killed.
        ~Session();
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;

        void write(const QByteArray& data);
        void extendTimeout(int ms);
        // The next line of its output, without its line end; false once the program has ended and
        // every line has been read.
        bool readLine(QByteArray& line);
        // Closes its input and waits for its end; output holds the tail of what it wrote and was
        // not read.
        Result finish();

    private:
        struct Impl;
        std::unique_ptr<Impl> d;
    };

    // Ends the innermost runAndWait in progress: its program is killed. Nothing when none waits.
    static void cancel();
    static bool waiting();
};

} // namespace platform
