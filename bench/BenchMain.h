#pragma once

// The main of every benchmark program: a QApplication on the offscreen platform, the benchmarks
// given on the command line, then the data environment's connection closed; a benchmark that fails
// its own checks makes the program end with a non-zero status. And the database the benchmarks
// fill, the guards that stop a run which would wait for a person, and the short run.

#include "core/DataEnvironment.h"
#include "core/FiltriInput.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/Plugins.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// The short run, chosen by QUORVA_BENCH_BREVE (the test run sets it): each benchmark once, on its
// smallest case and a small fixture, to show that it still runs and passes its own checks. Its
// times mean nothing. Read while the benchmarks register, before main.
inline bool esecuzioneBreve()
{
    static const bool breve = !qEnvironmentVariableIsEmpty("QUORVA_BENCH_BREVE");
    return breve;
}

// A size of the full run, or of the short run.
template <class T>
T taglia(T piena, T breve)
{
    return esecuzioneBreve() ? breve : piena;
}

// The lengths of a benchmark, for ->Apply: at least that many seconds, that many iterations, or
// Google Benchmark's own choice; one iteration in the short run.
template <int Secondi>
void perAlmeno(benchmark::internal::Benchmark* b)
{
    if (esecuzioneBreve())
        b->Iterations(1);
    else
        b->MinTime(Secondi);
}

template <int Volte>
void perVolte(benchmark::internal::Benchmark* b)
{
    b->Iterations(esecuzioneBreve() ? 1 : Volte);
}

inline void unaVoltaSeBreve(benchmark::internal::Benchmark* b)
{
    if (esecuzioneBreve())
        b->Iterations(1);
}

// The start of a SkipWithError message that skips a benchmark without failing the run: what the
// machine lacks to measure it (an X server, a tool) says nothing of the program.
constexpr const char* SaltatoSenzaErrore = "skipped: ";

// The display reporter of the command line's format, noting whether a benchmark failed
// (SkipWithError, but for the skips above).
class ReporterEsito : public benchmark::BenchmarkReporter {
public:
    explicit ReporterEsito(benchmark::BenchmarkReporter* schermo) : m_schermo(schermo) {}

    bool ReportContext(const Context& contesto) override
    {
        m_schermo->SetOutputStream(&GetOutputStream());
        m_schermo->SetErrorStream(&GetErrorStream());
        return m_schermo->ReportContext(contesto);
    }
    void ReportRuns(const std::vector<Run>& misure) override
    {
        for (const Run& m : misure) {
            if (m.error_occurred && m.error_message.rfind(SaltatoSenzaErrore, 0) != 0)
                m_falliti.push_back(m.benchmark_name() + ": " + m.error_message);
        }
        m_schermo->ReportRuns(misure);
    }
    void Finalize() override { m_schermo->Finalize(); }

    const std::vector<std::string>& falliti() const { return m_falliti; }

private:
    benchmark::BenchmarkReporter* m_schermo;
    std::vector<std::string> m_falliti;
};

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
// rather than timing a failure or waiting for an answer nobody gives. Set for every benchmark
// program; a benchmark that answers boxes sets its own handler.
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

// Non-zero when a benchmark failed its checks or none was run. A message box or a modal window
// that a benchmark does not answer itself ends the program through the guards above: it would wait
// for a person.
inline int runBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program's plugins lie beside the program, not beside the benchmarks.
    platform::Plugins::setFolder(QStringLiteral(QUORVA_BUILD_DIR));
    // The watches of every window's boxes: the focus a covered window left, the typing limits.
    SorvegliaCaselle();
    benchmark::Initialize(&argc, argv);
    fermaSuMessaggio();
    fermaSuFinestra();
    const std::unique_ptr<benchmark::BenchmarkReporter> schermo(benchmark::CreateDefaultDisplayReporter());
    ReporterEsito esito(schermo.get());
    const size_t eseguiti = benchmark::RunSpecifiedBenchmarks(&esito);
    benchmark::Shutdown();
    DE().chiudiTutti();
    DE().CorsiDB.close();
    for (const std::string& f : esito.falliti())
        std::fprintf(stderr, "failed: %s\n", f.c_str());
    return eseguiti == 0 || !esito.falliti().empty() ? 1 : 0;
}
