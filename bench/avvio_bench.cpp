// The program's start, from its process to its main window drawn, against the floor of a bare Qt
// window holding one line of text (which loads the fonts, as every window with text does), as whole
// processes: offscreen and on an X server of its own (Xvfb), each start of the program
// alternated with one of the bare window so that the machine's load falls on both alike.
// Each process ends as its window is first painted (a plugin of the benchmark's, PrimoDisegno);
// its peak memory is that of its start. The program starts on a folder with its database, one
// application current and nothing to install, as a user's does every day. The short run starts each
// once, offscreen only: the test run has no X server to count on.
//
// The X server runs as a desktop's does: one for the whole run, never reset when a program ends
// (-noreset; a server that resets reloads its drivers and keymap after every start, and that work
// lands on the next start's clock). A start that could not connect to the display is started
// again (the server too, when it died): the display's faults are not the program's.
//
// Times are noisy on a shared machine: the counters give the median and the 10th percentile of
// each, and their ratios. QUORVA_AVVIO_PRIMA may name the executable of an earlier build: it is
// started in the same rounds, on the same folder, and measured beside (its counters "prima_"). With QUORVA_AVVIO_ISTRUZIONI=1 the run also counts the instructions of
// each start under valgrind's callgrind (BM_AvvioIstruzioni, a few starts each: the counts repeat
// to a fraction of a percent, where the times do not); the normal run stays fast without it.

#include "BenchMain.h"
#include "platform/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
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
    QString errori;   // what the process wrote on its standard error
};

double adesso()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::vector<std::string> testiDi(const QString& programma, const QStringList& argomenti)
{
    std::vector<std::string> testi;
    testi.push_back(programma.toStdString());
    for (const QString& a : argomenti)
        testi.push_back(a.toStdString());
    return testi;
}

std::vector<char*> puntatori(std::vector<std::string>& testi)
{
    std::vector<char*> p;
    for (std::string& t : testi)
        p.push_back(t.data());
    p.push_back(nullptr);
    return p;
}

// Runs a program with these environment variables added to ours, to its end; its standard error
// goes to the file errori and is read back.
Esito esegui(const QString& programma, const QStringList& argomenti, const QStringList& ambiente,
             const QString& errori)
{
    std::vector<std::string> testi = testiDi(programma, argomenti);
    std::vector<char*> argv = puntatori(testi);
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
    std::vector<char*> envp = puntatori(env);

    Esito esito;
    const std::string fileErrori = errori.toStdString();
    posix_spawn_file_actions_t azioni;
    posix_spawn_file_actions_init(&azioni);
    posix_spawn_file_actions_addopen(&azioni, 2, fileErrori.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const double inizio = adesso();
    pid_t pid = 0;
    const int avviato = posix_spawn(&pid, argv[0], &azioni, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&azioni);
    if (avviato != 0)
        return esito;
    int stato = 0;
    rusage uso{};
    if (wait4(pid, &stato, 0, &uso) != pid)
        return esito;
    esito.secondi = adesso() - inizio;
    esito.memoriaMB = static_cast<double>(uso.ru_maxrss) / 1024.0;
    esito.riuscito = WIFEXITED(stato) && WEXITSTATUS(stato) == 0;
    QFile f(errori);
    if (f.open(QIODevice::ReadOnly))
        esito.errori = QString::fromLocal8Bit(f.readAll());
    return esito;
}

// The last lines of what a failed start wrote, for the run's log.
QString coda(const QString& testo)
{
    const QStringList righe = testo.trimmed().split(QLatin1Char('\n'));
    return righe.mid(std::max<qsizetype>(0, righe.size() - 6)).join(QLatin1Char('\n'));
}

// An X server of its own, on the first free display number, started without reset; none when
// Xvfb is not installed.
class Xvfb {
public:
    Xvfb() { avvia(); }
    ~Xvfb() { ferma(); }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    QString display() const { return m_display; }

    // The server runs and takes connections.
    bool vivo()
    {
        if (m_pid <= 0 || waitpid(m_pid, nullptr, WNOHANG) != 0)
            return false;
        return accetta();
    }

    void riavvia()
    {
        ferma();
        avvia();
    }

private:
    void avvia()
    {
        m_display.clear();
        m_pid = 0;
        int tubo[2];
        if (pipe(tubo) != 0)
            return;
        // -displayfd: the server writes its display number there once it takes connections.
        std::vector<std::string> testi = {"/usr/bin/Xvfb", "-displayfd", std::to_string(tubo[1]), "-noreset",
                                          "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> argv = puntatori(testi);
        posix_spawn_file_actions_t azioni;
        posix_spawn_file_actions_init(&azioni);
        posix_spawn_file_actions_addclose(&azioni, tubo[0]);
        posix_spawn_file_actions_addopen(&azioni, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&m_pid, argv[0], &azioni, nullptr, argv.data(), environ) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&azioni);
        close(tubo[1]);
        std::string numero;
        char c = 0;
        while (m_pid > 0 && read(tubo[0], &c, 1) == 1 && c != '\n')
            numero += c;
        close(tubo[0]);
        if (numero.empty()) {
            ferma();
            return;
        }
        m_numero = std::stoi(numero);
        m_display = QStringLiteral(":") + QString::number(m_numero);
        // The number comes once the server listens; a connection proves it, within seconds.
        for (int i = 0; i < 100 && !accetta(); ++i)
            QThread::msleep(50);
    }

    void ferma()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        m_pid = 0;
    }

    bool accetta() const
    {
        const int s = socket(AF_UNIX, SOCK_STREAM, 0);
        if (s < 0)
            return false;
        sockaddr_un indirizzo{};
        indirizzo.sun_family = AF_UNIX;
        std::snprintf(indirizzo.sun_path, sizeof indirizzo.sun_path, "/tmp/.X11-unix/X%d", m_numero);
        const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&indirizzo), sizeof indirizzo) == 0;
        close(s);
        return ok;
    }

    pid_t m_pid = 0;
    int m_numero = -1;
    QString m_display;
};

bool valgrindInstallato()
{
    return QFile::exists(QStringLiteral("/usr/bin/valgrind"));
}

// The executable of an earlier build to measure beside this one; empty for none.
QString programmaPrima()
{
    return qEnvironmentVariable("QUORVA_AVVIO_PRIMA");
}

bool contaIstruzioni()
{
    return !qEnvironmentVariableIsEmpty("QUORVA_AVVIO_ISTRUZIONI");
}

struct Ambiente {
    QTemporaryDir cartella;
    QTemporaryDir impostazioni;
    QTemporaryDir lavoro;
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
        if (!esecuzioneBreve() && QFile::exists(QStringLiteral("/usr/bin/Xvfb")))
            x = std::make_unique<Xvfb>();
    }

    bool suXPossibile() const { return x && !x->display().isEmpty(); }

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

    QStringList programma(bool suX) const
    {
        return comune(QStringLiteral("Main"), suX) << QStringLiteral("QUORVA_HOME=") + cartella.path();
    }
    QStringList nuda(bool suX) const { return comune(QStringLiteral("FinestraNuda"), suX); }

    // One start, started again while the display is at fault: the process could not connect to
    // it, or the server died (which also restarts the server). A start that fails otherwise is
    // the program's failure and is returned as it is; so is one whose display failed every time.
    Esito avvia(const QString& eseguibile, const QStringList& argomenti, QStringList env, bool suX)
    {
        const QString errori = lavoro.filePath(QStringLiteral("errori.txt"));
        constexpr int Tentativi = 8;
        Esito esito;
        for (int tentativo = 1; tentativo <= Tentativi; ++tentativo) {
            esito = esegui(eseguibile, argomenti, env, errori);
            if (esito.riuscito || !suX)
                return esito;
            const bool serverVivo = x->vivo();
            if (serverVivo && !esito.errori.contains(QLatin1String("could not connect to display")))
                return esito;
            std::fprintf(stderr, "display %s: start %d of %s failed on the display, started again\n",
                         qPrintable(x->display()), tentativo, qPrintable(QFileInfo(eseguibile).fileName()));
            if (!serverVivo) {
                // The new server takes the first free number, which the next try must name.
                x->riavvia();
                if (x->display().isEmpty())
                    return esito;
                env.replaceInStrings(QRegularExpression(QStringLiteral("^DISPLAY=.*")),
                                     QStringLiteral("DISPLAY=") + x->display());
            }
        }
        return esito;
    }
};

Ambiente& ambiente()
{
    static Ambiente a;
    return a;
}

double quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

// The X case without a usable server is skipped, not failed: the benchmark measures the program,
// and a machine without Xvfb, or whose server will not take connections, says nothing of it.
bool senzaX(benchmark::State& state, Ambiente& a, bool suX)
{
    if (suX && !a.suXPossibile()) {
        state.SkipWithError(qPrintable(QString::fromLatin1(SaltatoSenzaErrore) + QStringLiteral("Xvfb is not there")));
        return true;
    }
    return false;
}

// Argument: offscreen (0) or on the X server (1).
void BM_Avvio(benchmark::State& state)
{
    Ambiente& a = ambiente();
    const bool suX = state.range(0) != 0;
    if (senzaX(state, a, suX))
        return;
    const QString prima = programmaPrima();
    std::vector<double> tempi, tempiNuda, tempiPrima;
    double memoria = 0, memoriaNuda = 0, memoriaPrima = 0;
    int giro = 0;
    for (auto _ : state) {
        // Each in turn first: none always meets a machine another has just warmed. The
        // environment is read at each start: a server started again has another display.
        Esito p, n, v;
        const std::vector<std::function<void()>> avvii = {
            [&] { p = a.avvia(QStringLiteral(QUORVA_EXECUTABLE), {}, a.programma(suX), suX); },
            [&] { n = a.avvia(QStringLiteral(QUORVA_FINESTRA_NUDA), {}, a.nuda(suX), suX); },
            [&] { v = prima.isEmpty() ? Esito{0, 0, true, {}} : a.avvia(prima, {}, a.programma(suX), suX); },
        };
        const size_t primo = static_cast<size_t>(giro++) % avvii.size();
        for (size_t i = 0; i < avvii.size(); ++i)
            avvii[(primo + i) % avvii.size()]();
        if (!p.riuscito || !n.riuscito || !v.riuscito) {
            const Esito& fallito = !p.riuscito ? p : !n.riuscito ? n : v;
            std::fprintf(stderr, "%s\n", qPrintable(coda(fallito.errori)));
            state.SkipWithError(!p.riuscito   ? "the program did not show its main window"
                                : !n.riuscito ? "the bare window did not show"
                                              : "the earlier build did not show its main window");
            return;
        }
        state.SetIterationTime(p.secondi);
        tempi.push_back(p.secondi);
        tempiNuda.push_back(n.secondi);
        memoria = std::max(memoria, p.memoriaMB);
        memoriaNuda = std::max(memoriaNuda, n.memoriaMB);
        if (!prima.isEmpty()) {
            tempiPrima.push_back(v.secondi);
            memoriaPrima = std::max(memoriaPrima, v.memoriaMB);
        }
    }
    const double mediana = quantile(tempi, 0.5), medianaNuda = quantile(tempiNuda, 0.5);
    const double p10 = quantile(tempi, 0.1), p10Nuda = quantile(tempiNuda, 0.1);
    state.counters["mediana_ms"] = mediana * 1000.0;
    state.counters["nuda_mediana_ms"] = medianaNuda * 1000.0;
    state.counters["rapporto"] = mediana / medianaNuda;
    state.counters["p10_ms"] = p10 * 1000.0;
    state.counters["nuda_p10_ms"] = p10Nuda * 1000.0;
    state.counters["rapporto_p10"] = p10 / p10Nuda;
    state.counters["memoria_MB"] = memoria;
    state.counters["memoria_nuda_MB"] = memoriaNuda;
    state.counters["rapporto_memoria"] = memoria / memoriaNuda;
    if (!tempiPrima.empty()) {
        state.counters["prima_mediana_ms"] = quantile(tempiPrima, 0.5) * 1000.0;
        state.counters["prima_rapporto"] = quantile(tempiPrima, 0.5) / medianaNuda;
        state.counters["prima_p10_ms"] = quantile(tempiPrima, 0.1) * 1000.0;
        state.counters["prima_rapporto_p10"] = quantile(tempiPrima, 0.1) / p10Nuda;
        state.counters["prima_memoria_MB"] = memoriaPrima;
    }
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

// The instructions of one start under callgrind (the whole process: the loader, Qt, the program),
// read from the summary of its output file; 0 when the start failed.
double istruzioni(Ambiente& a, const QString& eseguibile, const QStringList& env, bool suX, QString* errori)
{
    const QString uscita = a.lavoro.filePath(QStringLiteral("callgrind.out"));
    QFile::remove(uscita);
    const Esito e = a.avvia(QStringLiteral("/usr/bin/valgrind"),
                            {QStringLiteral("--tool=callgrind"), QStringLiteral("--callgrind-out-file=") + uscita,
                             eseguibile},
                            env, suX);
    *errori = e.errori;
    QFile f(uscita);
    if (!e.riuscito || !f.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression somma(QStringLiteral("^(?:summary|totals):\\s*(\\d+)"),
                                          QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = somma.match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() : 0;
}

// Argument: offscreen (0) or on the X server (1). Its time is that of the starts under valgrind,
// which means nothing; the counters are the instructions, in millions.
void BM_AvvioIstruzioni(benchmark::State& state)
{
    Ambiente& a = ambiente();
    const bool suX = state.range(0) != 0;
    if (senzaX(state, a, suX))
        return;
    if (!valgrindInstallato()) {
        state.SkipWithError(qPrintable(QString::fromLatin1(SaltatoSenzaErrore) + QStringLiteral("valgrind is not there")));
        return;
    }
    const QString prima = programmaPrima();
    std::vector<double> conti, contiNuda, contiPrima;
    for (auto _ : state) {
        QString errori;
        const double p = istruzioni(a, QStringLiteral(QUORVA_EXECUTABLE), a.programma(suX), suX, &errori);
        const double n = p > 0 ? istruzioni(a, QStringLiteral(QUORVA_FINESTRA_NUDA), a.nuda(suX), suX, &errori) : 0;
        const double v = n > 0 && !prima.isEmpty() ? istruzioni(a, prima, a.programma(suX), suX, &errori) : 1;
        if (p <= 0 || n <= 0 || v <= 0) {
            std::fprintf(stderr, "%s\n", qPrintable(coda(errori)));
            state.SkipWithError(p <= 0   ? "the program did not show its main window under valgrind"
                                : n <= 0 ? "the bare window did not show under valgrind"
                                         : "the earlier build did not show its main window under valgrind");
            return;
        }
        conti.push_back(p / 1e6);
        contiNuda.push_back(n / 1e6);
        contiPrima.push_back(v / 1e6);
    }
    const double p = quantile(conti, 0.5), n = quantile(contiNuda, 0.5);
    state.counters["istruzioni_M"] = p;
    state.counters["nuda_istruzioni_M"] = n;
    state.counters["rapporto_istruzioni"] = p / n;
    if (!prima.isEmpty()) {
        state.counters["prima_istruzioni_M"] = quantile(contiPrima, 0.5);
        state.counters["prima_rapporto_istruzioni"] = quantile(contiPrima, 0.5) / n;
    }
}

const bool registrata = [] {
    if (contaIstruzioni() && !esecuzioneBreve())
        benchmark::RegisterBenchmark("BM_AvvioIstruzioni", BM_AvvioIstruzioni)
            ->Arg(0)
            ->Arg(1)
            ->ArgName("x11")
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
