#include "platform/Background.h"

#include "platform/Errore.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QTimer>

// Catches work run on the caller's thread (windows would not paint), progress lost at the end,
// and a failure of the work swallowed instead of reaching the caller.
TEST(Background, RunsOffTheCallersThreadAndBringsBackItsEnd)
{
    const QThread* chiamante = QThread::currentThread();
    const QThread* lavoro = nullptr;
    bool eventiDurante = false;
    QTimer::singleShot(0, [&] { eventiDurante = true; });
    QList<double> visti;
    platform::runInBackground(
        [&](const platform::ReportProgress& report) {
            lavoro = QThread::currentThread();
            for (int i = 1; i <= 4; ++i) {
                report(i / 4.0);
                QThread::msleep(40);
            }
        },
        [&](double f) {
            EXPECT_EQ(QThread::currentThread(), chiamante);
            visti << f;
        });
    EXPECT_NE(lavoro, chiamante);
    EXPECT_TRUE(eventiDurante);
    ASSERT_FALSE(visti.isEmpty());
    EXPECT_DOUBLE_EQ(visti.last(), 1.0);

    try {
        platform::runInBackground([](const platform::ReportProgress&) { throw Errore(Errore::PermessoNegato, "no"); });
        ADD_FAILURE() << "the work's error did not reach the caller";
    } catch (const Errore& e) {
        EXPECT_EQ(e.numero(), Errore::PermessoNegato);
    }
}
