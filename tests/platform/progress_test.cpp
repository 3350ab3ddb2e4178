#include "platform/Progress.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

struct Registro : platform::Progress {
    QStringList eventi;
    void begin(const QString& t, const QString& n) override { eventi << QStringLiteral("begin ") + t + QLatin1Char(' ') + n; }
    void item(const QString& f, const QString& t) override { eventi << QStringLiteral("item ") + f + QLatin1Char(' ') + t; }
    void count(qint64 n) override { eventi << QString::number(n); }
};

// Catches a throttle that paints every record (the cost this exists to avoid), one that never
// paints while the load runs, and one that ends on a count other than the exact one.
TEST(ProgressThrottle, FewReportsAndTheExactEnd)
{
    Registro lento;
    platform::ProgressThrottle t(&lento, 60000);   // an interval no loop below reaches
    t.item(QStringLiteral("f"), QStringLiteral("T"));
    for (int i = 1; i <= 100000; ++i)
        t.count(i);
    t.finish(100000);
    EXPECT_EQ(lento.eventi, (QStringList{QStringLiteral("item f T"), QStringLiteral("100000")}));

    // An interval that no pause of a loaded machine between two calls reaches.
    Registro rapido;
    platform::ProgressThrottle u(&rapido, 1000);
    u.item(QStringLiteral("f"), QStringLiteral("T"));
    QThread::msleep(1050);
    u.count(7);   // the interval has passed: reported
    u.count(8);   // right after: not yet
    u.finish(9);
    EXPECT_EQ(rapido.eventi, (QStringList{QStringLiteral("item f T"), QStringLiteral("7"), QStringLiteral("9")}));
}

} // namespace
