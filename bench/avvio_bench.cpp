// The program's start, from its process to its main window drawn, against the floor of a bare Qt
// window holding one line of text (which loads the fonts, as every window with text does), as whole
// processes: offscreen and on an X server of its own (Xvfb), each start of the program
// alternated with one of the bare window so that the machine's load falls on both alike.
// Each process ends as its window is first painted (a plugin of the benchmark's, PrimoDisegno);
// its peak memory is that of its start. The program starts on a folder with its database, one
// application current and nothing to install, as a user's does every day. The short run starts each
// once, offscreen only: the test run has no X server to count on.

#include "BenchMain.h"
#include "platform/Database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

struct Esito {
    double secondi = 0;
    double memoriaMB = 0;
    bool riuscito = false;
};

double adesso()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs a program with these environment variables added to ours, to its end.
Esito esegui(const QString& programma, const QStringList& argomenti, const QStringList& ambiente)
{
    std::vector<std::string> testi;
    testi.push_back(programma.toStdString());
    for (const QString& a : argomenti)
        testi.push_back(a.toStdString());
    std::vector<char*> argv;
    for (std::string& t : testi)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    // Ours, with the given variables in place of ours of the same name (the first of a name wins).
    std::vector<std::string> env;
    for (const QString& e : ambiente)
        env.push_back(e.toStdString());
    for (char** e = environ; *e; ++e) {
        const std::string voce(*e);
        const std::string nome = voce.substr(0, voce.find('=') + 1);
        if (std::none_of(env.begin(), env.begin() + ambiente.size(),
                         [&](const std::string& a) { return a.compare(0, nome.size(), nome) == 0; }))
            env.push_back(voce);
    }
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    Esito esito;
    const double inizio = adesso();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return esito;
    int stato = 0;
    rusage uso{};
    if (wait4(pid, &stato, 0, &uso) != pid)
        return esito;
    esito.secondi = adesso() - inizio;
    esito.memoriaMB = static_cast<double>(uso.ru_maxrss) / 1024.0;
    esito.riuscito = WIFEXITED(stato) && WEXITSTATUS(stato) == 0;
    return esito;
}

// An X server of its own, on the first free display number; none when Xvfb is not installed.
class Xvfb {
public:
    Xvfb()
    {
        int tubo[2];
        if (pipe(tubo) != 0)
            return;
        std::string fd = std::to_string(tubo[1]);
        std::vector<std::string> testi = {"/usr/bin/Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten",
                                          "tcp"};
        std::vector<char*> argv;
        for (std::string& t : testi)
            argv.push_back(t.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t azioni;
        posix_spawn_file_actions_init(&azioni);
        posix_spawn_file_actions_addclose(&azioni, tubo[0]);
        posix_spawn_file_actions_addopen(&azioni, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&m_pid, argv[0], &azioni, nullptr, argv.data(), environ) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&azioni);
        close(tubo[1]);
        char numero[16] = {};
        const ssize_t letti = m_pid ? read(tubo[0], numero, sizeof numero - 1) : 0;
        close(tubo[0]);
        if (letti > 0)
            m_display = QStringLiteral(":") + QString::fromLatin1(numero).trimmed();
    }
    ~Xvfb()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    QString display() const { return m_display; }

private:
    pid_t m_pid = 0;
    QString m_display;
};

struct Ambiente {
    QTemporaryDir cartella;
    QTemporaryDir impostazioni;
    std::unique_ptr<Xvfb> x;

    Ambiente()
    {
        const QString db = cartella.filePath(QStringLiteral("QUORVA.mdb"));
        QFile::copy(QStringLiteral(QUORVA_EMPTY_DB), db);
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
        {
            platform::Database d;
            d.open(db, platform::Database::Mode::Exclusive);
            d.exec(QStringLiteral("INSERT INTO CorsiOper (GrupOpe, Operatore, Denominazione) VALUES ('A', 12, 'Ente Alfa')"));
            d.exec(QStringLiteral("INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, TipoCompo) VALUES ('A', 12, 1, 'SL')"));
            d.exec(QStringLiteral("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, DenominazioneOp) VALUES (10, 'A', 12, 'Ente Alfa')"));
            d.close();
        }
        QFile ini(cartella.filePath(QStringLiteral("QUORVA.INI")));
        ini.open(QIODevice::WriteOnly);
        ini.write(QStringLiteral("[Installazione]\r\nTipo=StandAlone\r\nVersione=CLIENT\r\nPROVIDER=QSQLITE\r\n"
                                 "[BaseDati]\r\nDatabase=%1\r\nNFileDB=QUORVA.mdb\r\nNumDoma=10\r\n"
                                 "[CONNESSIONE]\r\nNREG=https://127.0.0.1:1/servizi/nreg\r\n"
                                 "[Help]\r\nFILEHELP=aiuto.txt\r\n")
                      .arg(db)
                      .toUtf8());
        ini.close();
        QFile aiuto(cartella.filePath(QStringLiteral("aiuto.txt")));
        aiuto.open(QIODevice::WriteOnly);
        aiuto.close();
        if (!esecuzioneBreve())
            x = std::make_unique<Xvfb>();
    }

    QStringList comune(const QString& finestra, bool suX) const
    {
        QStringList env = {QStringLiteral("QT_PLUGIN_PATH=") + QStringLiteral(QUORVA_BENCH_PLUGINS),
                           QStringLiteral("QT_QPA_GENERIC_PLUGINS=quorvaprimodisegno"),
                           QStringLiteral("QUORVA_FINESTRA_ATTESA=") + finestra,
                           QStringLiteral("XDG_CONFIG_HOME=") + impostazioni.path(),
                           QStringLiteral("XDG_RUNTIME_DIR=") + impostazioni.path()};
        if (suX)
            env << QStringLiteral("QT_QPA_PLATFORM=xcb") << QStringLiteral("DISPLAY=") + x->display();
        else
            env << QStringLiteral("QT_QPA_PLATFORM=offscreen");
        return env;
    }
};

Ambiente& ambiente()
{
    static Ambiente a;
    return a;
}

// Argument: offscreen (0) or on the X server (1).
void BM_Avvio(benchmark::State& state)
{
    Ambiente& a = ambiente();
    const bool suX = state.range(0) != 0;
    if (suX && (!a.x || a.x->display().isEmpty())) {
        state.SkipWithError("Xvfb is not there");
        return;
    }
    QStringList programma = a.comune(QStringLiteral("Main"), suX);
    programma << QStringLiteral("QUORVA_HOME=") + a.cartella.path();
    const QStringList nuda = a.comune(QStringLiteral("FinestraNuda"), suX);
    std::vector<double> tempi, tempiNuda;
    double memoria = 0, memoriaNuda = 0;
    int giro = 0;
    for (auto _ : state) {
        Esito p, n;
        // Alternated, and in turn first: neither always meets a machine the other has just warmed.
        if (giro++ % 2 == 0) {
            p = esegui(QStringLiteral(QUORVA_EXECUTABLE), {}, programma);
            n = esegui(QStringLiteral(QUORVA_FINESTRA_NUDA), {}, nuda);
        } else {
            n = esegui(QStringLiteral(QUORVA_FINESTRA_NUDA), {}, nuda);
            p = esegui(QStringLiteral(QUORVA_EXECUTABLE), {}, programma);
        }
        if (!p.riuscito || !n.riuscito) {
            state.SkipWithError(p.riuscito ? "the bare window did not show" : "the program did not show its main window");
            return;
        }
        state.SetIterationTime(p.secondi);
        tempi.push_back(p.secondi);
        tempiNuda.push_back(n.secondi);
        memoria = std::max(memoria, p.memoriaMB);
        memoriaNuda = std::max(memoriaNuda, n.memoriaMB);
    }
    const auto mediana = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["mediana_ms"] = mediana(tempi) * 1000.0;
    state.counters["nuda_mediana_ms"] = mediana(tempiNuda) * 1000.0;
    state.counters["rapporto"] = mediana(tempi) / mediana(tempiNuda);
    state.counters["memoria_MB"] = memoria;
    state.counters["memoria_nuda_MB"] = memoriaNuda;
    state.counters["rapporto_memoria"] = memoria / memoriaNuda;
}

BENCHMARK(BM_Avvio)
    ->Apply([](benchmark::internal::Benchmark* b) {
        b->Arg(0);
        if (!esecuzioneBreve())
            b->Arg(1);
    })
    ->ArgName("x11")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(perVolte<40>);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
