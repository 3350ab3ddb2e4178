#pragma once

// The main of every benchmark program: a QApplication on the offscreen platform, the benchmarks
// given on the command line, then the data environment's connection closed. And the database the
// benchmarks fill, and the guards that stop a run which would wait for a person.

#include "core/DataEnvironment.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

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

// A statement on the data environment's connection, its values bound.
inline void esegui(const QString& sql, const QVariantList& valori = {})
{
    DE().CorsiDB.exec(sql, valori);
}

// A message box in a measured path means the path failed: the run stops with the box's text
// rather than timing a failure or waiting for an answer nobody gives.
inline void fermaSuMessaggio()
{
    platform::MessageBox::setHandler([](const QString& text, int, const QString&) {
        std::fprintf(stderr, "unexpected box: %s\n", qPrintable(text));
        std::abort();
        return 0;
    });
}

// The same for a modal window, where the measured path shows none.
inline void fermaSuFinestra()
{
    platform::Modal::setHook([](QDialog& d) {
        std::fprintf(stderr, "unexpected window: %s\n", qPrintable(d.objectName()));
        std::abort();
        return 0;
    });
}
