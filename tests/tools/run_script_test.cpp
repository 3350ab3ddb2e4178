#include "platform/DatabaseLock.h"
#include "support/FileBytes.h"
#include "support/OtherUser.h"
#include "support/ProgramRun.h"
#include "support/SampleRegistry.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Esito {
    bool finito = false;
    int codice = -1;
    QString errori;
    QString uscita;   // standard output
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

const QString CheckFolder = QStringLiteral(QUORVA_SOURCE_DIR "/scripts/check-folder");

// scripts/check-folder with these arguments, started by the command given (by default bash on
// the script), from the working folder dove when one is given.
Esito controllaCartella(const QStringList& argomenti, QStringList comando = {QStringLiteral("bash"), CheckFolder},
                        const QString& dove = {})
{
    QProcess check;
    check.setStandardInputFile(QProcess::nullDevice());
    if (!dove.isEmpty())
        check.setWorkingDirectory(dove);
    comando << argomenti;
    check.start(comando.takeFirst(), comando);
    Esito esito;
    if (!check.waitForStarted(10000))
        return esito;
    esito.finito = check.waitForFinished(30000);
    esito.codice = check.exitCode();
    esito.errori = QString::fromLocal8Bit(check.readAllStandardError());
    esito.uscita = QString::fromLocal8Bit(check.readAllStandardOutput());
    return esito;
}

// The same on one folder.
Esito controllaCartella(const QString& cartella, const QStringList& comando = {QStringLiteral("bash"), CheckFolder},
                        const QString& dove = {})
{
    return controllaCartella(QStringList{cartella}, comando, dove);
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
    EXPECT_TRUE(esito.errori.contains(QStringLiteral("scripts/run: close that program first, or set QUORVA_HOME to another folder")))
        << esito.errori.toStdString();
    EXPECT_EQ(readBytes(cartella.filePath(QStringLiteral("QUORVA.INI"))), ini);
    EXPECT_TRUE(QDir(costruzione.path()).isEmpty());
}

// Catches scripts/run on a program folder that is a symbolic link to nothing: the folder check
// took it for a folder not laid out yet, and the run stopped later at mkdir on "File exists". It
// stops before it builds or lays out anything, and says why.
TEST(RunScriptTest, StopsWhenItsFolderIsALinkToNothing)
{
    QTemporaryDir base;
    QTemporaryDir costruzione;
    const QString cartella = base.filePath(QStringLiteral("run"));
    ASSERT_TRUE(QFile::link(base.filePath(QStringLiteral("spostata")), cartella));
    QProcessEnvironment env;
    env.insert(QStringLiteral("QUORVA_HOME"), cartella);
    env.insert(QStringLiteral("BUILD_DIR"), costruzione.path());
    const Esito esito = esegui(env);
    ASSERT_TRUE(esito.finito) << "scripts/run went on with its folder a link to nothing";
    EXPECT_EQ(esito.codice, 2) << esito.errori.toStdString();
    EXPECT_TRUE(esito.errori.contains(QStringLiteral("is a symbolic link to ") + base.filePath(QStringLiteral("spostata"))
                                      + QStringLiteral(", which does not exist")))
        << esito.errori.toStdString();
    EXPECT_TRUE(esito.errori.contains(QStringLiteral("scripts/run: set QUORVA_HOME to a folder that can be used")))
        << esito.errori.toStdString();
    EXPECT_FALSE(esito.errori.contains(QStringLiteral("File exists"))) << esito.errori.toStdString();
    EXPECT_TRUE(QDir(costruzione.path()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(base.filePath(QStringLiteral("spostata"))));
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

struct CasoNonVisibile {
    const char* nome;
    QString cartella;
    QStringList comando;
    QString dove;
    int codice;
    const char* motivo;
};

// Catches a folder check that says "free" when it could not look: every failure to take the lock
// but "in use" (a folder it may not open, a path under a file) was taken for a free folder, and so
// was a path that is a file. It refuses with the reason instead. A folder whose name reads as an
// option was handed to flock as one, which failed, and was then told free while a program held it.
// A symbolic link to nothing (the folder or one above it) was told free, and scripts/run then
// stopped at mkdir on "File exists". Run on its own, the check names itself, not scripts/run.
TEST(RunScriptTest, FolderCheckRefusesWhatItCannotSee)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    // Searchable by everyone: the unprivileged run below must reach the folders inside.
    QFile::setPermissions(base.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                           | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    writeBytes(base.filePath(QStringLiteral("file")), "not a folder");
    ASSERT_TRUE(QDir(base.path()).mkpath(QStringLiteral("chiusa")));
    ASSERT_TRUE(QFile::setPermissions(base.filePath(QStringLiteral("chiusa")), {}));
    ASSERT_TRUE(QDir(base.path()).mkpath(QStringLiteral("-n")));
    const platform::FolderInUse programma(base.filePath(QStringLiteral("-n")));
    ASSERT_TRUE(programma.held());
    ASSERT_TRUE(QFile::link(base.filePath(QStringLiteral("spostata")), base.filePath(QStringLiteral("collegamento"))));
    // Permission bits do not stop root: the closed folder is looked at as an unprivileged user,
    // through a copy of the script that such a user may read wherever the sources lie.
    const QString copia = base.filePath(QStringLiteral("check-folder"));
    ASSERT_TRUE(QFile::copy(CheckFolder, copia));
    QFile::setPermissions(copia, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QStringList senzaPrivilegi{QStringLiteral("bash"), copia};
    if (::geteuid() == 0) {
        senzaPrivilegi = QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                                     QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")}
                         + senzaPrivilegi;
    }
    const QStringList normale{QStringLiteral("bash"), CheckFolder};

    const CasoNonVisibile casi[] = {
        {"a folder it may not open", base.filePath(QStringLiteral("chiusa")), senzaPrivilegi, {}, 2,
         "Permission denied"},
        {"a path under a file", base.filePath(QStringLiteral("file/run")), normale, {}, 2, "Not a directory"},
        {"a file", base.filePath(QStringLiteral("file")), normale, {}, 2, "it is not a folder"},
        {"a folder in use named like an option", QStringLiteral("./-n"), normale, base.path(), 1,
         "is in use by a running program"},
        {"a symbolic link to nothing", base.filePath(QStringLiteral("collegamento")), normale, {}, 2,
         "collegamento is a symbolic link to "},
        {"a symbolic link to nothing, with a slash", base.filePath(QStringLiteral("collegamento/")), normale, {}, 2,
         "collegamento is a symbolic link to "},
        {"a folder under a symbolic link to nothing", base.filePath(QStringLiteral("collegamento/run")), normale, {}, 2,
         "collegamento is a symbolic link to "},
    };
    for (const CasoNonVisibile& caso : casi) {
        SCOPED_TRACE(caso.nome);
        const Esito esito = controllaCartella(caso.cartella, caso.comando, caso.dove);
        ASSERT_TRUE(esito.finito);
        EXPECT_EQ(esito.codice, caso.codice) << esito.errori.toStdString();
        EXPECT_TRUE(esito.errori.contains(QString::fromUtf8(caso.motivo))) << esito.errori.toStdString();
        EXPECT_TRUE(esito.errori.startsWith(QStringLiteral("scripts/check-folder: "))) << esito.errori.toStdString();
        EXPECT_FALSE(esito.errori.contains(QStringLiteral("scripts/run"))) << esito.errori.toStdString();
    }
    QFile::setPermissions(base.filePath(QStringLiteral("chiusa")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

struct CasoUso {
    const char* nome;
    QStringList argomenti;
    int codice;
    bool sullUscita;   // the usage on standard output (asked for); otherwise its first line on the errors
};

// Catches a folder check called without a folder answering 1, the code of "a program runs
// there", to a caller that then told the user so, and "--help" taken for a folder (and told free).
// A second folder was ignored, and "--" or another option was taken for a folder and told free
// (none of these folders is there). Anything but one folder is a mistake of the caller: 2 with the
// usage; --help and -h alone print the usage and end well.
TEST(RunScriptTest, FolderCheckNotGivenOneFolderShowsTheUsage)
{
    QTemporaryDir base;
    const QString a = base.filePath(QStringLiteral("a"));
    const QString b = base.filePath(QStringLiteral("b"));
    const QString uso = QStringLiteral("usage: scripts/check-folder FOLDER");
    const CasoUso casi[] = {
        {"no argument", {}, 2, false},
        {"an empty folder", {QString()}, 2, false},
        {"two folders", {a, b}, 2, false},
        {"--", {QStringLiteral("--")}, 2, false},
        {"-- before a folder", {QStringLiteral("--"), a}, 2, false},
        {"a short option", {QStringLiteral("-n")}, 2, false},
        {"a long option", {QStringLiteral("--verbose")}, 2, false},
        {"an option after a folder", {a, QStringLiteral("-x")}, 2, false},
        {"--help and a folder", {QStringLiteral("--help"), a}, 2, false},
        {"--help", {QStringLiteral("--help")}, 0, true},
        {"-h", {QStringLiteral("-h")}, 0, true},
    };
    for (const CasoUso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        const Esito esito = controllaCartella(caso.argomenti);
        ASSERT_TRUE(esito.finito);
        EXPECT_EQ(esito.codice, caso.codice) << esito.errori.toStdString();
        if (caso.sullUscita) {
            EXPECT_TRUE(esito.uscita.startsWith(uso)) << esito.uscita.toStdString();
            EXPECT_TRUE(esito.uscita.contains(QStringLiteral("Exits 0"))) << esito.uscita.toStdString();
            EXPECT_TRUE(esito.errori.isEmpty()) << esito.errori.toStdString();
        } else {
            EXPECT_EQ(esito.errori, uso + QLatin1Char('\n'));
            EXPECT_TRUE(esito.uscita.isEmpty()) << esito.uscita.toStdString();
        }
    }
}

} // namespace

namespace {

// A build folder as the checkout's owner leaves it, that other users may read but not write: a
// program that marks the program folder it was started on, and a stand-in that says it listens.
// Nothing else of a build is read by scripts/run but the empty database and the print templates.
bool fingiCostruzione(const QString& cartella, bool conProgramma)
{
    if (!QDir().mkpath(cartella + QStringLiteral("/templates")))
        return false;
    writeBytes(cartella + QStringLiteral("/QUORVA.mdb"), "base dati vuota");
    writeBytes(cartella + QStringLiteral("/templates/_LENTIX-prova.dat"), "modello");
    if (conProgramma) {
        writeBytes(cartella + QStringLiteral("/QUORVA"), "#!/bin/sh\nid -u > \"$QUORVA_HOME/avviato\"\n");
        writeBytes(cartella + QStringLiteral("/servizi"), "#!/bin/sh\necho \"servizi listening on 127.0.0.1\"\nexec sleep 60\n");
        for (const char* f : {"/QUORVA", "/servizi"}) {
            if (::chmod(QFile::encodeName(cartella + QLatin1String(f)).constData(), 0755) != 0)
                return false;
        }
    }
    return ::chmod(QFile::encodeName(cartella).constData(), 0755) == 0
        && ::chmod(QFile::encodeName(cartella + QStringLiteral("/templates")).constData(), 0755) == 0;
}

// The names of the files under folder, at any depth.
QStringList contenuto(const QString& cartella)
{
    QStringList nomi;
    for (const QFileInfo& f : QDir(cartella).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        nomi << f.fileName();
        if (f.isDir())
            for (const QString& n : contenuto(f.filePath()))
                nomi << f.fileName() + QLatin1Char('/') + n;
    }
    return nomi;
}

} // namespace

// Another user's side of the test below: scripts/run with the variables given, its exit code and
// what it said checked, and the program folder as it leaves it.
TEST(RunScriptAsAnotherUser, DISABLED_Run)
{
    const QString casa = qEnvironmentVariable("HOME") + QStringLiteral("/quorva");
    QProcessEnvironment env;
    env.insert(QStringLiteral("BUILD_DIR"), qEnvironmentVariable("BUILD"));
    env.insert(QStringLiteral("QUORVA_PORT"), qEnvironmentVariable("PORT"));
    env.insert(QStringLiteral("QUORVA_HOME"), qEnvironmentVariable("FOLDER", casa));
    // A fresh start over a folder of this user's that holds a database.
    const bool daCapo = qEnvironmentVariableIsSet("FRESH");
    const QByteArray dati = "la base dati dell'utente";
    if (daCapo) {
        env.insert(QStringLiteral("QUORVA_FRESH"), QStringLiteral("1"));
        ASSERT_TRUE(QDir().mkpath(casa));
        writeBytes(casa + QStringLiteral("/QUORVA.mdb"), dati);
    }
    const Esito esito = esegui(env);
    ASSERT_TRUE(esito.finito);
    if (daCapo) {
        const QStringList tenute =
            QDir(qEnvironmentVariable("HOME")).entryList({QStringLiteral("quorva.prima-*")}, QDir::Dirs);
        ASSERT_EQ(tenute.size(), 1) << esito.errori.toStdString();
        const QString tenuta = qEnvironmentVariable("HOME") + QLatin1Char('/') + tenute.first();
        EXPECT_EQ(readBytes(tenuta + QStringLiteral("/QUORVA.mdb")), dati);
        EXPECT_TRUE(esito.errori.contains(QStringLiteral("the earlier program folder is kept as ") + tenuta))
            << esito.errori.toStdString();
        EXPECT_NE(readBytes(casa + QStringLiteral("/QUORVA.mdb")), dati);
        QDir(tenuta).removeRecursively();
    }
    EXPECT_EQ(esito.codice, qEnvironmentVariableIntValue("EXPECT_CODE")) << esito.errori.toStdString();
    EXPECT_TRUE(esito.errori.contains(qEnvironmentVariable("EXPECT_SAID"))) << esito.errori.toStdString();
    if (esito.codice == 0) {
        EXPECT_EQ(readBytes(casa + QStringLiteral("/avviato")).trimmed(), QByteArray::number(::getuid()));
        EXPECT_TRUE(QFileInfo(casa + QStringLiteral("/QUORVA.INI")).isFile());
    } else {
        EXPECT_FALSE(QFileInfo::exists(casa));
    }
}

// Catches scripts/run that a second user of the machine could not use on a checkout of another
// user's: it installed and built into the checkout's build folder, which that user may not write,
// and ended on cmake's refusal before the program. Where this user may not write the build folder
// it runs the build there as it is, on a program folder of this user's own, and writes nothing
// into the build; with no build there, and on a program folder this user may not write, it stops
// at once and says what to do.
TEST(RunScriptTest, AnotherUserRunsTheBuildThatIsThere)
{
    QString why;
    if (!canActAsOtherUsers(&why))
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir radice;
    ASSERT_EQ(::chmod(QFile::encodeName(radice.path()).constData(), 0755), 0);
    const QString costruzione = radice.filePath(QStringLiteral("build"));
    const QString vuota = radice.filePath(QStringLiteral("vuota"));
    const QString altrui = radice.filePath(QStringLiteral("run"));
    ASSERT_TRUE(fingiCostruzione(costruzione, true));
    ASSERT_TRUE(fingiCostruzione(vuota, false));
    ASSERT_TRUE(QDir().mkpath(altrui));
    ASSERT_EQ(::chmod(QFile::encodeName(altrui).constData(), 0755), 0);
    const QStringList prima = contenuto(radice.path());
    QTcpServer libera;
    ASSERT_TRUE(libera.listen(QHostAddress::LocalHost, 0));
    const QString porta = QString::number(libera.serverPort());
    libera.close();
    const struct {
        const char* caso;
        QString build;
        QString cartella;   // "": a folder of that user's own
        int codice;
        QString detto;
        bool daCapo = false;   // QUORVA_FRESH=1 over a folder that holds a database
    } casi[] = {
        {"the build that is there", costruzione, QString(), 0,
         QStringLiteral("this user may not write %1: running the build that is there").arg(costruzione)},
        {"no build there", vuota, QString(), 1,
         QStringLiteral("this user may not build into %1, and no build of the program is there").arg(vuota)},
        {"another user's program folder", costruzione, altrui, 1,
         QStringLiteral("this user may not write the program folder %1: set QUORVA_HOME").arg(altrui)},
        // Catches QUORVA_FRESH removing the program folder, its database with it: the folder is
        // kept beside, under a dated name, and the run says where.
        {"a fresh start over a folder with a database", costruzione, QString(), 0,
         QStringLiteral("running the build that is there"), true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        QList<std::pair<QString, QString>> variabili = {{QStringLiteral("BUILD"), c.build},
                                                        {QStringLiteral("PORT"), porta},
                                                        {QStringLiteral("EXPECT_CODE"), QString::number(c.codice)},
                                                        {QStringLiteral("EXPECT_SAID"), c.detto}};
        if (!c.cartella.isEmpty())
            variabili.append({QStringLiteral("FOLDER"), c.cartella});
        if (c.daCapo)
            variabili.append({QStringLiteral("FRESH"), QStringLiteral("1")});
        EXPECT_EQ(runAsOtherUser(OtherUser::colleague(), QStringLiteral("RunScriptAsAnotherUser.DISABLED_Run"), variabili, 60000),
                  0);
        EXPECT_EQ(contenuto(radice.path()), prima);
    }
}

