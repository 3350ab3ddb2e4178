#include <QDir>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Catches scripts/run going on when its port is taken: the program then talked to whatever
// listened there (another run's stand-in server, with other data). It must stop at once, before
// it builds or lays out anything, and say why.
TEST(RunScriptTest, StopsWhenItsPortIsTaken)
{
    QTcpServer altro;
    ASSERT_TRUE(altro.listen(QHostAddress::LocalHost, 0));
    const QString porta = QString::number(altro.serverPort());
    QTemporaryDir cartella;
    QTemporaryDir costruzione;   // never built into: the run stops before

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORVA_PORT"), porta);
    env.insert(QStringLiteral("QUORVA_HOME"), cartella.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("BUILD_DIR"), costruzione.path());
    QProcess run;
    run.setProcessEnvironment(env);
    run.setStandardInputFile(QProcess::nullDevice());
    run.start(QStringLiteral("bash"), {QStringLiteral(QUORVA_SOURCE_DIR "/scripts/run")});
    ASSERT_TRUE(run.waitForStarted(10000));
    const bool finito = run.waitForFinished(30000);
    if (!finito) {
        run.kill();
        run.waitForFinished(5000);
    }
    const QString errori = QString::fromLocal8Bit(run.readAllStandardError());
    ASSERT_TRUE(finito) << "scripts/run went on with its port taken";
    EXPECT_NE(run.exitCode(), 0);
    EXPECT_TRUE(errori.contains(QStringLiteral("port ") + porta + QStringLiteral(" on 127.0.0.1 is already in use")))
        << errori.toStdString();
    EXPECT_TRUE(errori.contains(QStringLiteral("QUORVA_PORT"))) << errori.toStdString();
    EXPECT_FALSE(QDir(cartella.filePath(QStringLiteral("run"))).exists());
    EXPECT_TRUE(QDir(costruzione.path()).isEmpty());
}

} // namespace
