#include "platform/Process.h"

#include "platform/EndProgram.h"
#include "platform/Errore.h"

#include <QEventLoop>
#include <QList>
#include <QProcess>
#include <QTimer>

#include <csignal>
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
                 QStringLiteral("Impossibile avviare %1: %2").arg(program, p.errorString()));
}
} // namespace

void Process::start(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!p.startDetached(&pid))
        cannotStart(program, p);
}

int Process::runAndWait(const QString& program, const QStringList& arguments)
{
    const Result r = run(program, arguments, Options{});
    return r.crashed || r.cancelled || r.timedOut ? -1 : r.exitCode;
}

Process::Result Process::run(const QString& program, const QStringList& arguments, const Options& options)
{
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setStandardInputFile(QProcess::nullDevice());
    if (!options.environment.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : options.environment) {
            const qsizetype eq = entry.indexOf(QLatin1Char('='));
            if (eq > 0)
                env.insert(entry.left(eq), entry.mid(eq + 1));
        }
        p.setProcessEnvironment(env);
    }
    if (options.ownGroup)
        p.setChildProcessModifier([] { ::setsid(); });
    Result result;
    if (options.captureOutput) {
        p.setProcessChannelMode(QProcess::MergedChannels);
        // Read as it comes, keeping the tail only: a chatty program must neither stall on a full
        // pipe nor fill our memory.
        QObject::connect(&p, &QProcess::readyReadStandardOutput, [&] {
            result.output += p.readAllStandardOutput();
            if (result.output.size() > options.maxOutput)
                result.output.remove(0, result.output.size() - options.maxOutput);
        });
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

    if (options.captureOutput) {
        result.output += p.readAllStandardOutput();
        if (result.output.size() > options.maxOutput)
            result.output.remove(0, result.output.size() - options.maxOutput);
    }
    result.cancelled = wait.cancelled;
    result.crashed = p.exitStatus() == QProcess::CrashExit && !result.timedOut && !result.cancelled;
    result.exitCode = p.exitStatus() == QProcess::CrashExit ? -1 : p.exitCode();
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
