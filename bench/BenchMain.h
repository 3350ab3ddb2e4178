#pragma once

// The main of every benchmark program: a QApplication on the offscreen platform, the benchmarks
// given on the command line, then the data environment's connection closed. And the database the
// benchmarks fill.

#include "core/DataEnvironment.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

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

// A copy of the empty database in a temporary folder, which becomes the program folder, opened
// through the data environment.
inline void apriBaseDatiVuota(const QTemporaryDir& dir, platform::Database::Mode modo)
{
    const QString db = dir.filePath(QStringLiteral("QUORVA.mdb"));
    QFile::copy(QStringLiteral(QUORVA_EMPTY_DB), db);
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
    platform::ProgramFolder::setPath(dir.path());
    DE().CorsiDB.open(db, modo);
    DE().reimposta();
}
