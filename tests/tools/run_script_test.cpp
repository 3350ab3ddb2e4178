#include "platform/DatabaseLock.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Esito {
    bool finito = false;
    int codice = -1;
    QString errori;
};

// scripts/run with this environment, its standard input empty; killed when it goes on for 30 s.
Esito esegui(const QProcessEnvironment& aggiunte)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(aggiunte);
    QProcess run;
    run.setProcessEnvironment(env);
    run.setStandardInputFile(QProcess::nullDevice());
    run.start(QStringLiteral("bash"), {QStringLiteral(QUORVA_SOURCE_DIR "/scripts/run")});
    Esito esito;
    if (!run.waitForStarted(10000))
        return esito;
    esito.finito = run.waitForFinished(30000);
    if (!esito.finito) {
        run.kill();
        run.waitForFinished(5000);
    }
    esito.codice = run.exitCode();
    esito.errori = QString::fromLocal8Bit(run.readAllStandardError());
    return esito;
}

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

    QProcessEnvironment env;
    env.insert(QStringLiteral("QUORVA_PORT"), porta);
    env.insert(QStringLiteral("QUORVA_HOME"), cartella.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("BUILD_DIR"), costruzione.path());
    const Esito esito = esegui(env);
    const QString& errori = esito.errori;
    ASSERT_TRUE(esito.finito) << "scripts/run went on with its port taken";
    EXPECT_NE(esito.codice, 0);
    EXPECT_TRUE(errori.contains(QStringLiteral("port ") + porta + QStringLiteral(" on 127.0.0.1 is already in use")))
        << errori.toStdString();
    EXPECT_TRUE(errori.contains(QStringLiteral("QUORVA_PORT"))) << errori.toStdString();
    EXPECT_FALSE(QDir(cartella.filePath(QStringLiteral("run"))).exists());
    EXPECT_TRUE(QDir(costruzione.path()).isEmpty());
}

// Catches a second scripts/run on a folder whose program is running: it rewrote that program's
// QUORVA.INI to its own port, and the running program then failed every server call. The folder's
// database lock (shared or exclusive, the database named absolutely or relative to the folder)
// stops it before it builds or changes anything, with a message that says why.
TEST(RunScriptTest, StopsWhenItsFolderIsInUse)
{
    struct Caso {
        const char* nome;
        bool relativo;
        platform::DatabaseLock::Mode modo;
    } casi[] = {
        {"shared, absolute path", false, platform::DatabaseLock::Mode::Shared},
        {"exclusive, relative path", true, platform::DatabaseLock::Mode::Exclusive},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        QTemporaryDir cartella;
        QTemporaryDir costruzione;
        const QString database = cartella.filePath(QStringLiteral("QUORVA.mdb"));
        const QByteArray ini = "[Installazione]\r\nTipo=StandAlone\r\nVersione=SERVER\r\n[BaseDati]\r\nDatabase="
                               + (caso.relativo ? QByteArray("QUORVA.mdb") : database.toLocal8Bit())
                               + "\r\nNumDoma=0\r\n[CONNESSIONE]\r\nNREG=https://127.0.0.1:8443/servizi/nreg\r\n";
        writeBytes(cartella.filePath(QStringLiteral("QUORVA.INI")), ini);
        const platform::DatabaseLock programma(database, caso.modo);
        ASSERT_TRUE(programma.held());

        QTcpServer libera;   // a port nobody listens on once it is closed
        ASSERT_TRUE(libera.listen(QHostAddress::LocalHost, 0));
        const QString porta = QString::number(libera.serverPort());
        libera.close();
        QProcessEnvironment env;
        env.insert(QStringLiteral("QUORVA_PORT"), porta);
        env.insert(QStringLiteral("QUORVA_HOME"), cartella.path());
        env.insert(QStringLiteral("BUILD_DIR"), costruzione.path());
        const Esito esito = esegui(env);
        ASSERT_TRUE(esito.finito) << "scripts/run went on with its folder in use";
        EXPECT_NE(esito.codice, 0);
        EXPECT_TRUE(esito.errori.contains(QStringLiteral("in use by a running program"))) << esito.errori.toStdString();
        EXPECT_TRUE(esito.errori.contains(QStringLiteral("QUORVA_HOME"))) << esito.errori.toStdString();
        EXPECT_EQ(readBytes(cartella.filePath(QStringLiteral("QUORVA.INI"))), ini);
        EXPECT_TRUE(QDir(costruzione.path()).isEmpty());
    }
}

} // namespace
