// The start's pass over what killed runs left (EliminaRestiInterrotti over the start's table), on a
// workstation's program folder, with the system's temporary folder holding 0 or 2,000 entries of
// other programs. Every day's start ("Passaggio") finds nothing to remove: its cost must not grow
// with the temporary folder's entries. The first start of a user ("PrimaVolta") also looks there,
// once, for what an earlier version left.

#include "BenchMain.h"
#include "core/clsFileINI.h"
#include "main/TabellaResti.h"
#include "platform/PrivateTempFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

struct Postazione {
    QTemporaryDir programma;
    QTemporaryDir temporanea;

    explicit Postazione(int altre)
    {
        for (int i = 0; i < altre; ++i) {
            QFile f(temporanea.filePath(QStringLiteral("altro-programma-%1").arg(i)));
            f.open(QIODevice::WriteOnly);
        }
        const QString dati = programma.filePath(QStringLiteral("dati"));
        QDir().mkpath(dati);
        QFile::copy(QStringLiteral(QUORVA_EMPTY_DB), dati + QStringLiteral("/QUORVA.mdb"));
        QFile ini(programma.filePath(QStringLiteral("QUORVA.INI")));
        ini.open(QIODevice::WriteOnly);
        ini.write(QStringLiteral("[Installazione]\r\nTipo=Multiutenza\r\nVersione=SERVER\r\nPROVIDER=QSQLITE\r\n"
                                 "[BaseDati]\r\nDatabase=%1/QUORVA.mdb\r\nNFileDB=QUORVA.mdb\r\nNumDoma=10\r\n")
                      .arg(dati)
                      .toUtf8());
    }

    // This workstation is the one the pass works on.
    void inUso()
    {
        qputenv("TMPDIR", QFile::encodeName(temporanea.path()));
        platform::ProgramFolder::setPath(programma.path());
        QDir::setCurrent(programma.path());
        gFileINI().setNomeFile(QStringLiteral("QUORVA.INI"));
    }
};

Postazione& postazione(int altre)
{
    static std::map<int, std::unique_ptr<Postazione>> tutte;
    auto& p = tutte[altre];
    if (!p)
        p = std::make_unique<Postazione>(altre);
    p->inUso();
    return *p;
}

// Argument: the temporary folder's other entries.
void BM_Passaggio(benchmark::State& state)
{
    postazione(int(state.range(0)));
    const QList<TipoResto> tabella = TabellaResti();
    EliminaRestiInterrotti(tabella);   // the first start of the user, not measured
    for (auto _ : state)
        EliminaRestiInterrotti(tabella);
}

void BM_PrimaVolta(benchmark::State& state)
{
    postazione(int(state.range(0)));
    const QList<TipoResto> tabella = TabellaResti();
    for (auto _ : state) {
        state.PauseTiming();
        QDir(platform::PrivateTempFolder::path()).removeRecursively();
        state.ResumeTiming();
        EliminaRestiInterrotti(tabella);
    }
}

BENCHMARK(BM_Passaggio)->Arg(0)->Arg(2000)->ArgName("altre")->Unit(benchmark::kMicrosecond)->Apply(unaVoltaSeBreve);
BENCHMARK(BM_PrimaVolta)->Arg(0)->Arg(2000)->ArgName("altre")->Unit(benchmark::kMicrosecond)->Apply(unaVoltaSeBreve);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
