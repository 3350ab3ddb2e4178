/*
 * Launches the executable with a driver script and gathers what it prints. Both ways of running it
 * share startProgram, which writes the script into a temporary folder and passes its path through
 * the environment. ProgramRun::start then blocks until the program ends or is killed, while
 * RunningProgram leaves it running and looks for "driver: done" in its accumulated output.
 */
#include "ProgramRun.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

namespace {

// Starts the executable on folder with the driver running script; false (and why, in *error)
// when it could not start.
bool startProgram(QProcess& p, const QTemporaryDir& work, const QString& folder, const QString& script,
                  int stepTimeoutSeconds, QString* error)
{
    const QString scriptFile = work.filePath(QStringLiteral("driver.txt"));
    {
        QFile f(scriptFile);
        if (!f.open(QIODevice::WriteOnly)) {
            *error = QStringLiteral("cannot write the driver script");
            return false;
        }
        // The file closes at the end of this block, which flushes the script to disk before the
        // program starts.
        f.write(script.toUtf8());
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(QUORVA_PLUGIN_DIR));
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("quorvadriver"));
    env.insert(QStringLiteral("QUORVA_DRIVER"), scriptFile);
    env.insert(QStringLiteral("QUORVA_DRIVER_TIMEOUT"), QString::number(stepTimeoutSeconds));
    env.insert(QStringLiteral("QUORVA_HOME"), folder);
    // Per-user settings of the run stay inside the throw-away folder.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), work.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("HOME"), work.path());

    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(QStringLiteral(QUORVA_EXECUTABLE), {});
    if (!p.waitForStarted(10000)) {
        *error = QStringLiteral("the program did not start: ") + p.errorString();
        return false;
    }
    return true;
}

} // namespace

ProgramRun ProgramRun::start(const QString& folder, const QString& script, int timeoutSeconds)
{
    ProgramRun run;
    QTemporaryDir work;
    QProcess p;
    // A third of the time goes to each step, but at least 5 seconds: 90 gives 30, 9 gives 5. On a
    // failed start the reason is in output and the other fields keep their defaults.
    if (!startProgram(p, work, folder, script, qMax(5, timeoutSeconds / 3), &run.output))
        return run;
    run.finished = p.waitForFinished(timeoutSeconds * 1000);
    if (!run.finished) {
        p.kill();
        p.waitForFinished(5000);
    }
    // A run killed above for its timeout also reports CrashExit, so crashed tells of a crash by
    // itself only when finished is true.
    run.crashed = p.exitStatus() == QProcess::CrashExit;
    run.exitCode = p.exitCode();
    run.output = QString::fromLocal8Bit(p.readAll());
    run.scriptDone = run.output.contains(QStringLiteral("driver: done"));
    return run;
}

RunningProgram::RunningProgram(const QString& folder, const QString& script, int stepTimeoutSeconds)
    : m_stepTimeout(stepTimeoutSeconds)
{
    QString error;
    // After a failed start the process is NotRunning, so waitForDriver returns false at once and
    // output gives the reason.
    if (!startProgram(m_process, m_work, folder, script, stepTimeoutSeconds, &error))
        m_output = error;
}

RunningProgram::~RunningProgram()
{
    stop();
}

QString RunningProgram::output()
{
    // readAll empties the process's buffer, so each call appends only the new text and m_output
    // keeps the whole.
    m_output += QString::fromLocal8Bit(m_process.readAll());
    return m_output;
}

bool RunningProgram::waitForDriver()
{
    // Every step of the script waits at most the step time; the start-up comes on top.
    QDeadlineTimer deadline(qint64(m_stepTimeout) * 2000);
    while (!output().contains(QStringLiteral("driver: done"))) {
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
            return false;
        // The wait is at least 1 ms and never negative, since a negative time would mean waiting
        // without limit.
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    return m_process.state() == QProcess::Running;
}

void RunningProgram::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
    // Takes over what the program wrote before it was killed.
    output();
}
