// A server's HTML error page from the reply to the viewer (MostraErroreServer: the box, the page
// saved as ErrServer.html, its text shown in the viewer), for pages from 1 KB to the 64 MiB a
// reply may hold: an ordinary page of paragraphs, and a page of tables nested one in the other
// whose text, after its heading, lies at the bottom of the nesting. Beside
// them a reply of plain text, which the box quotes (MsgBoxQuoting) and the viewer then shows whole.

#include "BenchMain.h"

#include "core/ChiamataServizio.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/ProgramFolder.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

const QString Testa = QStringLiteral("<html><head><title>Errore</title></head><body><h1>Errore del server</h1>");
const QString Coda = QStringLiteral("</body></html>");

QString paginaSemplice(qsizetype dimensione)
{
    const QString paragrafo =
        QStringLiteral("<p>Si &egrave; verificato un errore durante l'elaborazione della richiesta.</p>\r\n");
    QString pagina = Testa;
    pagina.reserve(dimensione + paragrafo.size());
    while (pagina.size() + Coda.size() < dimensione)
        pagina += paragrafo;
    return pagina + Coda;
}

QString paginaAnnidata(qsizetype dimensione)
{
    const QString apre = QStringLiteral("<table><tr><td>");
    const QString chiude = QStringLiteral("</td></tr></table>");
    const QString fondo = QStringLiteral("<p>Dettaglio dell'errore</p>");
    const qsizetype livelli = (dimensione - Testa.size() - Coda.size() - fondo.size()) / (apre.size() + chiude.size());
    return Testa + apre.repeated(qMax<qsizetype>(livelli, 0)) + fondo + chiude.repeated(qMax<qsizetype>(livelli, 0)) + Coda;
}

struct Ambiente {
    QTemporaryDir dir;
    QString mostrato;

    Ambiente()
    {
        platform::ProgramFolder::setPath(dir.path());
        // The box that announces the page is answered at once; the viewer is closed once built,
        // with the text it shows kept for the check after the run.
        platform::MessageBox::setHandler([](const QString&, int, const QString&) { return int(platform::Msg::Ok); });
        platform::Modal::setHook([this](QDialog& d) {
            auto* testo = d.findChild<QPlainTextEdit*>(QStringLiteral("text"));
            if (!testo) {
                std::fprintf(stderr, "unexpected window: %s\n", qPrintable(d.objectName()));
                std::abort();
            }
            mostrato = testo->toPlainText();
            return int(QDialog::Accepted);
        });
    }
};

Ambiente& ambiente()
{
    static Ambiente a;
    return a;
}

QString testoSemplice(qsizetype dimensione)
{
    QString testo = QStringLiteral("ERRORE: operatore sconosciuto\r\n");
    const QString riga = QStringLiteral("Dettaglio della richiesta non elaborata dal server.\r\n");
    while (testo.size() < dimensione)
        testo += riga;
    return testo;
}

void mostraPagina(const QString& risposta)
{
    MostraErroreServer(risposta, nullptr);
}

void citaTesto(const QString& risposta)
{
    platform::MsgBoxQuoting(QStringLiteral("Il server ha restituito il seguente messaggio di errore: "), risposta,
                            QString(), platform::Msg::Critical, QStringLiteral("Errore restituito dal Server"));
}

void misura(benchmark::State& state, QString (*pagina)(qsizetype), void (*mostra)(const QString&), const QString& atteso)
{
    Ambiente& a = ambiente();
    const QString risposta = pagina(qsizetype(state.range(0)) * 1024);
    for (auto _ : state)
        mostra(risposta);
    if (!a.mostrato.startsWith(atteso))
        state.SkipWithError("the viewer does not show the page's text");
    state.SetBytesProcessed(state.iterations() * risposta.size());
}

void BM_PaginaSemplice(benchmark::State& state)
{
    misura(state, paginaSemplice, mostraPagina, QStringLiteral("Errore del server\nSi è verificato un errore"));
}

void BM_PaginaAnnidata(benchmark::State& state)
{
    // From the first mebibyte on, the detail lies past what is read of the page.
    misura(state, paginaAnnidata, mostraPagina,
           state.range(0) < 1024 ? QStringLiteral("Errore del server\nDettaglio dell'errore") : QStringLiteral("Errore del server [...]"));
}

void BM_RispostaTesto(benchmark::State& state)
{
    misura(state, testoSemplice, citaTesto, QStringLiteral("ERRORE: operatore sconosciuto"));
}

// Sizes in KB, up to the reply limit of the operators' download; the short run shows the smallest
// once.
void dimensioni(benchmark::internal::Benchmark* b)
{
    for (const int kb : {1, 16, 256, 600, 4096, 65536}) {
        b->Arg(kb);
        if (esecuzioneBreve())
            break;
    }
    b->Unit(benchmark::kMillisecond);
    unaVoltaSeBreve(b);
}

BENCHMARK(BM_PaginaSemplice)->Apply(dimensioni);
BENCHMARK(BM_PaginaAnnidata)->Apply(dimensioni);
BENCHMARK(BM_RispostaTesto)->Apply(dimensioni);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
