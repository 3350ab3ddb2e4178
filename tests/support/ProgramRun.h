#pragma once

// Runs the real QUORVA executable on a program folder, on the offscreen platform, with the test
// driver plugin acting on its windows from a script (see tests/driver/ProgramDriver.cpp).
//
//     ProgramRun run = ProgramRun::start(folder.path(), "Errore di inizializzazione|click|Ok\n");
//     EXPECT_EQ(run.exitCode, 0);

#include <QString>

struct ProgramRun {
    bool finished = false;    // ended by itself within the time allowed
    bool crashed = false;     // ended by a signal (a segmentation fault, an abort)
    int exitCode = -1;
    QString output;           // standard error and output, for the failure message
    bool scriptDone = false;  // the driver carried out every step

    static ProgramRun start(const QString& folder, const QString& script, int timeoutSeconds = 60);
};
