#pragma once

// The main of every benchmark program: a QApplication on the offscreen platform, the benchmarks
// given on the command line, then the data environment's connection closed.

#include "core/DataEnvironment.h"

#include <QApplication>

#include <benchmark/benchmark.h>

inline int runBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DE().chiudiTutti();
    DE().CorsiDB.close();
    return 0;
}
