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
    Registro r;
    platform::ProgressThrottle t(&r, 20);
    t.item(QStringLiteral("f"), QStringLiteral("T"));
    for (int i = 1; i <= 100000; ++i)
        t.count(i);   // far faster than the interval: no report
    QThread::msleep(25);
    t.count(100001);
    t.finish(100002);
    EXPECT_EQ(r.eventi, (QStringList{QStringLiteral("item f T"), QStringLiteral("100001"), QStringLiteral("100002")}));
}

} // namespace
