#include "platform/DatabaseLock.h"
#include "support/FileBytes.h"
#include "support/ProgramRun.h"
#include "support/SampleRegistry.h"
#include "support/TempProgramFolder.h"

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

// scripts/check-folder on a folder.
Esito controllaCartella(const QString& cartella)
{
    QProcess check;
    check.setStandardInputFile(QProcess::nullDevice());
    check.start(QStringLiteral("bash"), {QStringLiteral(QUORVA_SOURCE_DIR "/scripts/check-folder"), cartella});
    Esito esito;
    if (!check.waitForStarted(10000))
        return esito;
    esito.finito = check.waitForFinished(30000);
    esito.codice = check.exitCode();
    esito.errori = QString::fromLocal8Bit(check.readAllStandardError());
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
// mark (held here as the program holds it) stops it before it builds or changes anything, with a
// message that says why.
TEST(RunScriptTest, StopsWhenItsFolderIsInUse)
{
    QTemporaryDir cartella;
    QTemporaryDir costruzione;
    const QByteArray ini = "[Installazione]\r\nTipo=Multiutenza\r\nVersione=SERVER\r\n[BaseDati]\r\nDatabase="
                           + cartella.filePath(QStringLiteral("QUORVA.mdb")).toLocal8Bit()
                           + "\r\nNumDoma=0\r\n[CONNESSIONE]\r\nNREG=https://127.0.0.1:8443/servizi/nreg\r\n";
    writeBytes(cartella.filePath(QStringLiteral("QUORVA.INI")), ini);
    const platform::FolderInUse programma(cartella.path());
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

// Catches the check that refused the second workstation: with the real program running on folder A
// (shared, so that it holds A's database lock shared, as every running program does), folder B,
// installed as a CLIENT on A's database, was refused for that lock on their one database. A folder
// is refused only while a program runs on that folder, whichever way the program was started (here
// not by scripts/run); and once the program has ended its folder is free again.
TEST(RunScriptTest, FolderCheckRefusesOnlyTheFolderAProgramRunsOn)
{
    TempProgramFolder a;
    TempProgramFolder b(std::nullopt, false);
    QTemporaryDir nuova;
    const QString ini = QStringLiteral("[Installazione]\nTipo=Multiutenza\nVersione=%1\nPROVIDER=QSQLITE\n"
                                       "[BaseDati]\nDatabase=%2\nNFileDB=QUORVA.mdb\nNumDoma=10\n"
                                       "[CONNESSIONE]\nNREG=https://127.0.0.1:1/servizi/nreg\n"
                                       "[Help]\nFILEHELP=aiuto.txt\n");
    a.writeIni(ini.arg(QStringLiteral("SERVER"), a.databasePath()));
    b.writeIni(ini.arg(QStringLiteral("CLIENT"), a.databasePath()));
    a.writeFile(QStringLiteral("aiuto.txt"), "aiuto");
    b.writeFile(QStringLiteral("aiuto.txt"), "aiuto");
    writeSampleRegistry(a.databasePath(), {10});

    struct Caso {
        const char* nome;
        QString cartella;
        bool inUso;
    };
    const Caso casi[] = {
        {"the folder the program runs on (a second run on it)", a.path(), true},
        {"another folder on the same database (the second workstation)", b.path(), false},
        {"a folder not laid out yet", nuova.filePath(QStringLiteral("run")), false},
    };
    {
        RunningProgram programma(a.path(), QStringLiteral("#Main|wait\n"));
        ASSERT_TRUE(programma.waitForDriver()) << programma.output().toStdString();
        // The program holds the database shared: a second workstation may open it, none may hold
        // it alone.
        EXPECT_TRUE(platform::DatabaseLock(a.databasePath(), platform::DatabaseLock::Mode::Shared).held());
        EXPECT_FALSE(platform::DatabaseLock(a.databasePath(), platform::DatabaseLock::Mode::Exclusive).held());
        for (const Caso& caso : casi) {
            SCOPED_TRACE(caso.nome);
            const Esito esito = controllaCartella(caso.cartella);
            ASSERT_TRUE(esito.finito);
            EXPECT_EQ(esito.codice, caso.inUso ? 1 : 0) << esito.errori.toStdString();
            EXPECT_EQ(esito.errori.contains(QStringLiteral("the program folder ") + caso.cartella
                                            + QStringLiteral(" is in use by a running program")),
                      caso.inUso)
                << esito.errori.toStdString();
        }
    }
    const Esito dopo = controllaCartella(a.path());
    EXPECT_EQ(dopo.codice, 0) << dopo.errori.toStdString();
}

} // namespace
