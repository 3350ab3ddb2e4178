#include "platform/Errore.h"
#include "platform/Descriptor.h"
#include "platform/Process.h"

#include "support/FileBytes.h"
#include "support/HelperProcess.h"
#include "support/ItalianText.h"
#include "support/ProcessEnd.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using platform::Process;

namespace {
struct CurrentDir {
    QString old = QDir::currentPath();
    explicit CurrentDir(const QString& dir) { QDir::setCurrent(dir); }
    ~CurrentDir() { QDir::setCurrent(old); }
};
} // namespace

// Catches an exit code that is lost or replaced by the start's own result.
TEST(ProcessTest, ReturnsTheExitCode)
{
    EXPECT_EQ(Process::runAndWait(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 7")}), 7);
    EXPECT_EQ(Process::runAndWait(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 0")}), 0);
}

// Catches arguments joined into a command line and split again or read by a shell: each argument
// must reach the program whole and literally, and "$(touch x)" must not run.
TEST(ProcessTest, ArgumentsArePassedLiterallyWithoutShell)
{
    QTemporaryDir dir;
    CurrentDir here(dir.path());
    const QStringList args = {
        QStringLiteral("with space"), QStringLiteral("it's \"quoted\""), QStringLiteral("$(touch x)"),
        QStringLiteral("`touch y`; touch z"), QStringLiteral("*"), QString(), QStringLiteral("caf\u00E9"),
    };
    const QString out = dir.filePath(QStringLiteral("args.txt"));
    // The script is fixed text; the arguments arrive as its positional parameters and are printed
    // one per line exactly as received.
    QStringList call = {QStringLiteral("-c"), QStringLiteral("printf '%s\\n' \"$@\" > \"$0\""), out};
    call += args;
    ASSERT_EQ(Process::runAndWait(QStringLiteral("/bin/sh"), call), 0);

    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), args.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    for (const char* name : {"x", "y", "z"})
        EXPECT_FALSE(QFile::exists(dir.filePath(QString::fromLatin1(name)))) << name << " was created";

    // The same through a program that is not a shell at all: file names are taken as they are.
    ASSERT_EQ(Process::runAndWait(QStringLiteral("touch"), {QStringLiteral("$(touch x)"), QStringLiteral("a b")}), 0);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("$(touch x)"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("a b"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x"))));
}

// Catches a start failure that is swallowed (the caller would believe the program ran).
TEST(ProcessTest, ProgramThatCannotStartThrows)
{
    try {
        Process::runAndWait(QStringLiteral("/no/such/program"), {});
        FAIL() << "no error";
    } catch (const Errore& e) {
        EXPECT_EQ(e.numero(), Errore::FileNonTrovato);
    }
    EXPECT_FALSE(Process::waiting());
}

// Catches the system's English reason ("execvp: No such file or directory") reaching the user:
// a program that is not there and a file that is not executable, started either way, are told
// in Italian with the program's name.
TEST(ProcessTest, WhyAProgramDoesNotStartIsToldInItalian)
{
    QTemporaryDir dir;
    const QString plain = writeBytes(dir.filePath(QStringLiteral("dati.txt")), "#!/bin/sh\n");
    const struct {
        QString program;
        QString reason;
    } cases[] = {
        {QStringLiteral("/nessuna/cartella/programma"), QStringLiteral("cartella o file inesistente")},
        {plain, QStringLiteral("permesso negato")},
    };
    const std::function<void(const QString&)> starts[] = {
        [](const QString& p) { Process::runAndWait(p, {}); },
        [](const QString& p) { Process::Session s(p, {}, Process::Options{}); },
    };
    for (const auto& c : cases) {
        for (const auto& start : starts) {
            SCOPED_TRACE(c.program.toStdString());
            try {
                start(c.program);
                ADD_FAILURE() << "no error";
            } catch (const Errore& e) {
                EXPECT_EQ(e.numero(), Errore::FileNonTrovato);
                EXPECT_EQ(e.descrizione(), QStringLiteral("Impossibile avviare %1: %2").arg(c.program, c.reason));
                EXPECT_FALSE(hasEnglishWords(e.descrizione())) << e.descrizione().toStdString();
            }
        }
    }
}

// Catches a wait that blocks the event loop (windows would stop painting, and no handler could
// cancel) and a cancel that does not end the wait.
TEST(ProcessTest, EventsRunDuringTheWaitAndCancelEndsIt)
{
    bool ranDuringWait = false;
    QTimer::singleShot(0, [&] {
        ranDuringWait = Process::waiting();
        Process::cancel();
    });
    const int code = Process::runAndWait(QStringLiteral("sleep"), {QStringLiteral("600")});
    EXPECT_TRUE(ranDuringWait);
    EXPECT_EQ(code, -1);
    EXPECT_FALSE(Process::waiting());
}

// Catches a time limit that does not stop a hung program (a print run would wait for ever on a
// stuck converter) and a timed-out run that reads as a normal end.
TEST(ProcessTest, TimeLimitKillsTheProgramAndSaysSo)
{
    Process::Options options;
    options.timeoutMs = 200;
    const Process::Result r = Process::run(QStringLiteral("sleep"), {QStringLiteral("600")}, options);
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.cancelled);
    EXPECT_FALSE(Process::waiting());
}

// Catches captured output that is lost, or kept whole however much a program writes.
TEST(ProcessTest, CapturedOutputKeepsTheTail)
{
    Process::Options options;
    options.captureOutput = true;
    options.maxOutput = 10;
    const Process::Result r = Process::run(QStringLiteral("/bin/sh"),
                                           {QStringLiteral("-c"), QStringLiteral("printf 0123456789abcdef; echo err >&2; exit 3")},
                                           options);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.output.size(), 10);
    EXPECT_TRUE(r.output.endsWith("err\n")) << r.output.constData();

    options.maxOutput = 1024;
    const Process::Result whole = Process::run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf hello")}, options);
    EXPECT_TRUE(whole.ok());
    EXPECT_EQ(whole.output, QByteArray("hello"));
}

// Catches a cancelled run reported as a crash or as success.
TEST(ProcessTest, CancelIsReportedAsCancelled)
{
    QTimer::singleShot(0, [] { Process::cancel(); });
    const Process::Result r = Process::run(QStringLiteral("sleep"), {QStringLiteral("600")}, Process::Options{});
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.crashed);
    EXPECT_FALSE(r.ok());
}

// Catches a time limit or a cancel that ends a program but leaves running what it started (a
// converter's office would go on working, or listening, after the run gave up on it).
TEST(ProcessTest, OwnGroupEndsWhatTheProgramStarted)
{
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancel" : "time limit");
        QTemporaryDir dir;
        const QString pidFile = dir.filePath(QStringLiteral("child.pid"));
        Process::Options options;
        options.ownGroup = true;
        options.timeoutMs = cancel ? 60000 : 5000;
        QTimer poll;
        if (cancel) {
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (QFile(pidFile).size() > 0)
                    Process::cancel();
            });
            poll.start(10);
        }
        const Process::Result r = Process::run(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("sleep 600 & echo $! > \"$0\"; wait"), pidFile}, options);
        EXPECT_EQ(r.cancelled, cancel);
        EXPECT_EQ(r.timedOut, !cancel);
        QFile f(pidFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const qint64 child = f.readAll().trimmed().toLongLong();
        ASSERT_GT(child, 0);
        EXPECT_TRUE(processEnds(child));
    }
}

// Catches a lock that a started program does not hold with us: a converter still at work in a
// folder, after the program that started it was killed, would have the folder taken from under
// it by the next start's cleanup. A descriptor that is not named stays ours alone, and the lock
// goes once the program ends.
TEST(ProcessTest, AnInheritedDescriptorHoldsItsLockUntilTheProgramEnds)
{
    for (const bool group : {false, true}) {
        SCOPED_TRACE(group ? "own group" : "our group");
        QTemporaryDir dir;
        const QByteArray inherited = QFile::encodeName(dir.path());
        const QByteArray notNamed = QFile::encodeName(dir.filePath(QStringLiteral("altro")));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("altro"))));
        const auto lock = [](const QByteArray& path) {
            platform::Descriptor fd(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (!fd.isOpen() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
                fd.reset();
            return fd;
        };
        platform::Descriptor held = lock(inherited);
        platform::Descriptor kept = lock(notNamed);
        ASSERT_TRUE(held.isOpen() && kept.isOpen());
        Process::Options options;
        options.ownGroup = group;
        options.inherited = {held.get()};
        Process::Session program(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo pronto; read fine")},
                                 options);
        QByteArray line;
        ASSERT_TRUE(program.readLine(line));
        ASSERT_EQ(line, QByteArray("pronto"));
        held.reset();
        kept.reset();
        EXPECT_FALSE(lock(inherited).isOpen()) << "the program does not hold the lock";
        EXPECT_TRUE(lock(notNamed).isOpen()) << "a descriptor not named went to the program";
        program.write("\n");
        EXPECT_TRUE(program.finish().ok());
        EXPECT_TRUE(lock(inherited).isOpen()) << "the lock outlived the program";
    }
}

// Not a test of its own: a program that starts PROCESS_CHILD_SCRIPT under /bin/sh, through
// Process::run or a Process::Session (PROCESS_CHILD_HOW "session"), and waits for it; the test
// kills it meanwhile.
TEST(ProcessTest, DISABLED_Starter)
{
    const QString script = qEnvironmentVariable("PROCESS_CHILD_SCRIPT");
    Process::Options options;
    if (qEnvironmentVariable("PROCESS_CHILD_HOW") == QLatin1String("session")) {
        options.ownGroup = true;
        Process::Session session(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, options);
        session.finish();
    } else {
        Process::run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, options);
    }
}

// Catches a program killed while a program it started still ran: the started one went on, a child
// of nobody's, holding what it had inherited (a converter at work in the folders of a printout
// that the next start then cleans). It dies with its program, through run() as through a session.
TEST(ProcessTest, AStartedProgramDiesWithItsProgram)
{
    for (const char* how : {"run", "session"}) {
        SCOPED_TRACE(how);
        QTemporaryDir dir;
        const QString pidFile = dir.filePath(QStringLiteral("child.pid"));
        QProcess starter;
        starter.setProcessChannelMode(QProcess::ForwardedChannels);
        startHelperProcess(starter, QStringLiteral("ProcessTest.DISABLED_Starter"),
                           {{QStringLiteral("PROCESS_CHILD_SCRIPT"), QStringLiteral("echo $$ > '%1'; exec sleep 600").arg(pidFile)},
                            {QStringLiteral("PROCESS_CHILD_HOW"), QString::fromLatin1(how)}});
        // A hang guard, no measure of speed.
        const QDeadlineTimer guard(60000);
        while (QFile(pidFile).size() == 0 && !guard.hasExpired() && !starter.waitForFinished(10)) {
        }
        const qint64 child = readBytes(pidFile).trimmed().toLongLong();
        ASSERT_GT(child, 0) << "the program was not started";
        const auto noChildLeft = qScopeGuard([child] { ::kill(pid_t(child), SIGKILL); });
        ::kill(pid_t(starter.processId()), SIGKILL);
        ASSERT_TRUE(starter.waitForFinished(60000));
        EXPECT_TRUE(processEnds(child)) << "the started program outlived its program";
    }
}

// Catches a descriptor of ours that a started program inherits because it was opened without
// close-on-exec (by us or a library): the program holds the file, and any lock on it, for as long
// as it lives. Only the descriptors named (Options::inherited) and the standard ones reach it.
TEST(ProcessTest, AStartedProgramGetsNoDescriptorItWasNotGiven)
{
    QTemporaryDir dir;
    const QByteArray file = QFile::encodeName(dir.filePath(QStringLiteral("aperto")));
    const auto openHigh = [&](int at) {
        const int fd = ::open(file.constData(), O_RDWR | O_CREAT, 0600);
        const int high = fd < 0 ? -1 : ::fcntl(fd, F_DUPFD, at);
        if (fd >= 0)
            ::close(fd);
        return platform::Descriptor(high);
    };
    // Without close-on-exec, as a library may open its files.
    const platform::Descriptor notNamed = openHigh(200);
    const platform::Descriptor named = openHigh(300);
    ASSERT_TRUE(notNamed.isOpen() && named.isOpen());
    for (const bool group : {false, true}) {
        SCOPED_TRACE(group ? "own group" : "our group");
        Process::Options options;
        options.ownGroup = group;
        options.captureOutput = true;
        options.inherited = {named.get()};
        const Process::Result r =
            Process::run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("ls /proc/$$/fd")}, options);
        ASSERT_TRUE(r.ok()) << r.output.constData();
        const QList<QByteArray> listed = r.output.simplified().split(' ');
        EXPECT_FALSE(listed.contains(QByteArray::number(notNamed.get()))) << r.output.constData();
        EXPECT_TRUE(listed.contains(QByteArray::number(named.get()))) << r.output.constData();
        EXPECT_TRUE(listed.contains("0") && listed.contains("1") && listed.contains("2")) << r.output.constData();
    }
}
