#include "ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

ProgramRun ProgramRun::start(const QString& folder, const QString& script, int timeoutSeconds)
{
    ProgramRun run;
    QTemporaryDir work;
    const QString scriptFile = work.filePath(QStringLiteral("driver.txt"));
    {
        QFile f(scriptFile);
        if (!f.open(QIODevice::WriteOnly)) {
            run.output = QStringLiteral("cannot write the driver script");
            return run;
        }
        f.write(script.toUtf8());
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(QUORVA_PLUGIN_DIR));
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("quorvadriver"));
    env.insert(QStringLiteral("QUORVA_DRIVER"), scriptFile);
    env.insert(QStringLiteral("QUORVA_DRIVER_TIMEOUT"), QString::number(qMax(5, timeoutSeconds / 3)));
    env.insert(QStringLiteral("QUORVA_HOME"), folder);
    // Per-user settings of the run stay inside the throw-away folder.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), work.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("HOME"), work.path());

    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(QStringLiteral(QUORVA_EXECUTABLE), {});
    if (!p.waitForStarted(10000)) {
        run.output = QStringLiteral("the program did not start: ") + p.errorString();
        return run;
    }
    run.finished = p.waitForFinished(timeoutSeconds * 1000);
    if (!run.finished) {
        p.kill();
        p.waitForFinished(5000);
    }
    run.crashed = p.exitStatus() == QProcess::CrashExit;
    run.exitCode = p.exitCode();
    run.output = QString::fromLocal8Bit(p.readAll());
    run.scriptDone = run.output.contains(QStringLiteral("driver: done"));
    return run;
}
