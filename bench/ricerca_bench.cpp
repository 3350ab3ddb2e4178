// The municipality lookup over 8,000 municipalities, from its opening to its grid drawn on screen
// and closed, beside its floor: a plain grid in a plain window, filled by the same SQL and shown the
// same way.

#include "BenchMain.h"
#include "application/TabComu.h"
#include "core/DataEnvironment.h"
#include "platform/ShowPainted.h"

#include <QDialog>
#include <QHeaderView>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kComuni = 8000;
constexpr int kProvince = 110;

struct Ambiente {
    QTemporaryDir dir;

    Ambiente()
    {
        apriBaseDatiVuota(dir, platform::Database::Mode::Shared);
        platform::Database::Transaction tx(DE().CorsiDB);
        for (int p = 0; p < kProvince; ++p)
            esegui(QStringLiteral("INSERT INTO Province (Prov, SigProv, DesProv, REGIONE) VALUES (?, ?, ?, '01')"),
                   {QStringLiteral("%1").arg(p, 3, 10, QLatin1Char('0')), QStringLiteral("P%1").arg(p % 100, 2, 10, QLatin1Char('0')),
                    QStringLiteral("PROVINCIA %1").arg(p)});
        // Names of every length, as the real ones are ("RO" to "SAN GIOVANNI ...").
        const QString parole = QStringLiteral("SAN GIOVANNI IN PERSICETO DI SOPRA CON FRAZIONI DEL MONTE");
        for (int c = 0; c < kComuni; ++c)
            esegui(QStringLiteral("INSERT INTO Comuni (CodComune, Denominazione, Prov, Cap, CodBacino) VALUES (?, ?, ?, ?, 1)"),
                   {QStringLiteral("%1").arg(c, 6, 10, QLatin1Char('0')),
                    parole.left(2 + (c * 7) % (parole.size() - 2)) + QStringLiteral(" %1").arg(c),
                    QStringLiteral("%1").arg(c % kProvince, 3, 10, QLatin1Char('0')), QStringLiteral("%1").arg(10000 + c)});
        tx.commit();
    }
};

Ambiente& ambiente()
{
    static Ambiente a;
    return a;
}

void BM_TabComu(benchmark::State& state)
{
    ambiente();
    for (auto _ : state) {
        TabComu finestra(nullptr);
        platform::showPainted(finestra);
        if (finestra.GrdComu->rowCount() != kComuni)
            state.SkipWithError("the lookup does not show every municipality");
        finestra.cmdEsci2_Click();
    }
}

// The floor: the lookup's columns of the same saved query in the same order, one statement, the
// cells of a plain grid, the columns fitted by the grid's own measure of the rows in view.
void BM_GrigliaSemplice(benchmark::State& state)
{
    ambiente();
    for (auto _ : state) {
        QDialog finestra;
        auto* griglia = new QTableWidget(0, 4, &finestra);
        griglia->setHorizontalHeaderLabels({QStringLiteral("Cod. Istat"), QStringLiteral("Denominazione"),
                                            QStringLiteral("CAP"), QStringLiteral("Prov")});
        griglia->horizontalHeader()->setResizeContentsPrecision(0);
        griglia->horizontalHeader()->setStretchLastSection(true);
        auto* v = new QVBoxLayout(&finestra);
        v->addWidget(griglia);
        finestra.resize(560, 420);
        QSqlQuery q(DE().CorsiDB.handle());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT CodComune, Denominazione, Cap, SigProv FROM QryComuniProv "
                              "ORDER BY Denominazione COLLATE NOCASE"));
        std::vector<QStringList> righe;
        while (q.next())
            righe.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
        griglia->setRowCount(static_cast<int>(righe.size()));
        for (int r = 0; r < static_cast<int>(righe.size()); ++r)
            for (int c = 0; c < 4; ++c)
                griglia->setItem(r, c, new QTableWidgetItem(righe[static_cast<size_t>(r)][c]));
        platform::showPainted(finestra);
        griglia->resizeColumnsToContents();
        if (griglia->rowCount() != kComuni)
            state.SkipWithError("the grid does not show every municipality");
        finestra.close();
    }
}

BENCHMARK(BM_TabComu)->Unit(benchmark::kMillisecond)->Apply(perAlmeno<3>);
BENCHMARK(BM_GrigliaSemplice)->Unit(benchmark::kMillisecond)->Apply(perAlmeno<3>);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
