#include "platform/Process.h"

#include "platform/EndProgram.h"
#include "platform/Errore.h"

#include <QEventLoop>
#include <QList>
#include <QPointer>
#include <QProcess>

namespace platform {

namespace {
// The waits in progress, innermost last: a handler that runs during one wait may start another.
QList<QPointer<QProcess>>& waits()
{
    static QList<QPointer<QProcess>> list;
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
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setStandardInputFile(QProcess::nullDevice());
    // Forwarded, not captured: a program that writes a lot must not stall on a full pipe.
    p.setProcessChannelMode(QProcess::ForwardedChannels);

    QEventLoop loop;
    bool failedToStart = false;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            failedToStart = true;
            loop.quit();
        }
    });

    p.start();
    if (!p.waitForStarted(-1) || failedToStart)
        cannotStart(program, p);

    waits().append(&p);
    if (p.state() != QProcess::NotRunning)
        loop.exec();
    waits().removeAll(&p);
    // The end of the program stopped the wait: the program is killed as p goes.
    EndProgram::throwIfEnding();

    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(-1);
    }
    if (p.exitStatus() == QProcess::CrashExit)
        return -1;
    return p.exitCode();
}

void Process::cancel()
{
    auto& list = waits();
    while (!list.isEmpty() && list.last().isNull())
        list.removeLast();
    if (!list.isEmpty())
        list.last()->kill();
}

bool Process::waiting()
{
    return !waits().isEmpty();
}

} // namespace platform
