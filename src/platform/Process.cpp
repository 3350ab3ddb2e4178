#include "platform/Process.h"

#include "platform/ChildProcess.h"
#include "platform/EndProgram.h"
#include "platform/Errore.h"
#include "platform/SystemError.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace platform {

namespace {
struct Wait {
    QProcess* process;
    bool group;
    bool cancelled;
};

// Kills the program, and with group its whole process group. The group is signalled only while the
// program has not been reaped, so that its number still names that group and no other.
void killProgram(QProcess& p, bool group)
{
    if (p.state() == QProcess::NotRunning)
        return;
    if (group && p.processId() > 0)
        ::kill(-static_cast<pid_t>(p.processId()), SIGKILL);
    p.kill();
}

// The waits in progress, innermost last: a handler that runs during one wait may start another.
QList<Wait*>& waits()
{
    static QList<Wait*> list;
    return list;
}

[[noreturn]] void cannotStart(const QString& program, const QProcess& p)
{
    throw Errore(Errore::FileNonTrovato,
                 QStringLiteral("Impossibile avviare %1: %2").arg(program, processErrorText(p)));
}

// The program, its arguments, the environment and the group of the options.
void prepare(QProcess& p, const QString& program, const QStringList& arguments, const Process::Options& options)
{
    p.setProgram(program);
    p.setArguments(arguments);
    if (!options.environment.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : options.environment) {
            const qsizetype eq = entry.indexOf(QLatin1Char('='));
            if (eq > 0)
                env.insert(entry.left(eq), entry.mid(eq + 1));
        }
        p.setProcessEnvironment(env);
    }
    // In the child, between fork and exec: nothing there may allocate. Every program started dies
    // with this one and keeps no descriptor of ours it was not given: a descriptor opened without
    // close-on-exec (by a library) would otherwise reach it.
    p.setChildProcessModifier([parent = ::getpid(), group = options.ownGroup, inherited = options.inherited] {
        ChildProcess::prepare(parent, inherited.constData(), int(inherited.size()));
        if (group)
            ::setsid();
        for (const int fd : inherited)
            ::fcntl(fd, F_SETFD, 0);
    });
}

void keepTail(QByteArray& kept, const QByteArray& more, qsizetype max)
{
    kept += more;
    if (kept.size() > max)
        kept.remove(0, kept.size() - max);
}

// How the process ended, once timedOut is known: a kill of ours (time limit, cancel) is not a crash.
void ended(Process::Result& result, const QProcess& p, bool cancelled)
{
    result.cancelled = cancelled;
    result.crashed = p.exitStatus() == QProcess::CrashExit && !result.timedOut && !result.cancelled;
    result.exitCode = p.exitStatus() == QProcess::CrashExit ? -1 : p.exitCode();
}
} // namespace

int Process::runAndWait(const QString& program, const QStringList& arguments)
{
    const Result r = run(program, arguments, Options{});
    return r.crashed || r.cancelled || r.timedOut ? -1 : r.exitCode;
}

Process::Result Process::run(const QString& program, const QStringList& arguments, const Options& options)
{
    QProcess p;
    prepare(p, program, arguments, options);
    p.setStandardInputFile(QProcess::nullDevice());
    Result result;
    if (options.captureOutput) {
        p.setProcessChannelMode(QProcess::MergedChannels);
        // Read as it comes, keeping the tail only: a chatty program must neither stall on a full
        // pipe nor fill our memory.
        QObject::connect(&p, &QProcess::readyReadStandardOutput,
                         [&] { keepTail(result.output, p.readAllStandardOutput(), options.maxOutput); });
    } else {
        // Forwarded, not captured: a program that writes a lot must not stall on a full pipe.
        p.setProcessChannelMode(QProcess::ForwardedChannels);
    }

    QEventLoop loop;
    bool failedToStart = false;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            failedToStart = true;
            loop.quit();
        }
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        result.timedOut = true;
        killProgram(p, options.ownGroup);
    });

    p.start();
    if (!p.waitForStarted(-1) || failedToStart)
        cannotStart(program, p);

    Wait wait{&p, options.ownGroup, false};
    waits().append(&wait);
    if (options.timeoutMs > 0)
        limit.start(options.timeoutMs);
    if (p.state() != QProcess::NotRunning)
        loop.exec();
    limit.stop();
    waits().removeAll(&wait);
    // Still running: the end of our program stopped the wait.
    if (p.state() != QProcess::NotRunning) {
        killProgram(p, options.ownGroup);
        p.waitForFinished(-1);
    }
    EndProgram::throwIfEnding();

    if (options.captureOutput)
        keepTail(result.output, p.readAllStandardOutput(), options.maxOutput);
    ended(result, p, wait.cancelled);
    return result;
}

struct Process::Session::Impl {
    QProcess p;
    Options options;
    Wait wait{&p, false, false};
    QElapsedTimer clock;
    qint64 deadline = 0;   // ms since the start; 0: no limit
    bool timedOut = false;

    // Runs the event loop until the program has output or has ended. The end of our program ends
    // the program and unwinds.
    void waitForOutput(bool toEnd)
    {
        QEventLoop loop;
        QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        if (!toEnd)
            QObject::connect(&p, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, [this] {
            timedOut = true;
            killProgram(p, options.ownGroup);
        });
        if (deadline > 0)
            limit.start(static_cast<int>(qMax<qint64>(0, deadline - clock.elapsed())));
        if (p.state() != QProcess::NotRunning && (toEnd || !p.canReadLine()))
            loop.exec();
        if (EndProgram::ending()) {
            killProgram(p, options.ownGroup);
            p.waitForFinished(-1);
            EndProgram::throwIfEnding();
        }
    }
};

Process::Session::Session(const QString& program, const QStringList& arguments, const Options& options)
    : d(std::make_unique<Impl>())
{
    d->options = options;
    QProcess& p = d->p;
    prepare(p, program, arguments, options);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForStarted(-1))
        cannotStart(program, p);
    d->wait.group = options.ownGroup;
    waits().append(&d->wait);
    d->clock.start();
    d->deadline = options.timeoutMs;
}

Process::Session::~Session()
{
    waits().removeAll(&d->wait);
    if (d->p.state() != QProcess::NotRunning) {
        killProgram(d->p, d->options.ownGroup);
        d->p.waitForFinished(-1);
    }
}

void Process::Session::write(const QByteArray& data)
{
    d->p.write(data);
    // Handed over now, not at the next wait: the program may work on it meanwhile.
    d->p.waitForBytesWritten(0);
}

void Process::Session::extendTimeout(int ms)
{
    if (d->deadline > 0)
        d->deadline += ms;
}

bool Process::Session::readLine(QByteArray& line)
{
    QProcess& p = d->p;
    while (!p.canReadLine()) {
        if (p.state() == QProcess::NotRunning) {
            // What it wrote last without a line end is a line too.
            line = p.readAllStandardOutput();
            return !line.isEmpty();
        }
        d->waitForOutput(false);
    }
    line = p.readLine();
    if (line.endsWith('\n'))
        line.chop(1);
    return true;
}

Process::Result Process::Session::finish()
{
    QProcess& p = d->p;
    p.closeWriteChannel();
    Result result;
    // What it still writes is kept, the tail only, so that it never stalls on a full pipe.
    const QMetaObject::Connection keep = QObject::connect(&p, &QProcess::readyReadStandardOutput, [&] {
        keepTail(result.output, p.readAllStandardOutput(), d->options.maxOutput);
    });
    keepTail(result.output, p.readAllStandardOutput(), d->options.maxOutput);
    while (p.state() != QProcess::NotRunning)
        d->waitForOutput(true);
    QObject::disconnect(keep);
    keepTail(result.output, p.readAllStandardOutput(), d->options.maxOutput);
    waits().removeAll(&d->wait);
    result.timedOut = d->timedOut;
    ended(result, p, d->wait.cancelled);
    return result;
}

void Process::cancel()
{
    auto& list = waits();
    if (list.isEmpty())
        return;
    list.last()->cancelled = true;
    killProgram(*list.last()->process, list.last()->group);
}

bool Process::waiting()
{
    return !waits().isEmpty();
}

} // namespace platform
