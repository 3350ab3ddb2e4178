#pragma once

// Runs the real QUORVA executable on a program folder, on the offscreen platform, with the test
// driver plugin acting on its windows from a script (see tests/driver/ProgramDriver.cpp).
//
//     ProgramRun run = ProgramRun::start(folder.path(), "Errore di inizializzazione|click|Ok\n");
//     EXPECT_EQ(run.exitCode, 0);

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

struct ProgramRun {
    bool finished = false;    // ended by itself within the time allowed
    bool crashed = false;     // ended by a signal (a segmentation fault, an abort)
    int exitCode = -1;
    QString output;           // standard error and output, for the failure message
    bool scriptDone = false;  // the driver carried out every step

    // Each step of the script may take a third of the time allowed: a start, or the web engine's,
    // takes seconds on a loaded machine. Hang guards, not measures of speed.
    static ProgramRun start(const QString& folder, const QString& script, int timeoutSeconds = 90);
};

// The same executable left running while the test acts from outside (on its folder, its files):
// the script's last step ("#Main|wait") holds it at a window. The program is killed when the
// object goes.
//
//     RunningProgram program(folder.path(), "#Main|wait\n");
//     ASSERT_TRUE(program.waitForDriver()) << program.output().toStdString();
class RunningProgram {
public:
    RunningProgram(const QString& folder, const QString& script, int stepTimeoutSeconds = 30);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Waits until the driver has begun the script's last step ("driver: done"); false when the
    // program ended or the step did not come within the step time.
    bool waitForDriver();
    // What the program wrote so far (standard error and output).
    QString output();
    // Kills the program and waits for its end.
    void stop();

private:
    QTemporaryDir m_work;
    QProcess m_process;
    QString m_output;
    int m_stepTimeout;
};
