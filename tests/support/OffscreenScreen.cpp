/*
 * Repeats one disabled test in a helper process for each screen size, since Qt chooses its
 * platform when an application starts. A size becomes a name such as 1024x768, used for the
 * screen, for its JSON description and for the value the helper reads.
 */
#include "support/OffscreenScreen.h"

#include "support/HelperProcess.h"
#include "support/ProcessTempDir.h"
#include "support/ScreenSizes.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

QString nameOf(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

QString offscreenPlatform(const QSize& size)
{
    const QString name = nameOf(size);
    const QString path = processTempDir() + QStringLiteral("/schermo-") + name + QStringLiteral(".json");
    const QJsonObject screen{{QStringLiteral("name"), name},
                             {QStringLiteral("x"), 0},
                             {QStringLiteral("y"), 0},
                             {QStringLiteral("width"), size.width()},
                             {QStringLiteral("height"), size.height()},
                             {QStringLiteral("logicalDpi"), 96},
                             {QStringLiteral("logicalBaseDpi"), 96},
                             {QStringLiteral("dpr"), 1}};
    // QFile buffers what it writes, so a full disk may show only at the flush.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QJsonDocument(QJsonObject{{QStringLiteral("screens"), QJsonArray{screen}}}).toJson()) < 0
        || !file.flush())
        return {};
    return QStringLiteral("offscreen:configfile=") + path;
}

void expectPassesOnEveryScreen(const QString& test)
{
    for (const QSize& size : kScreenSizes) {
        const QString name = nameOf(size);
        SCOPED_TRACE(name.toStdString());
        const QString platform = offscreenPlatform(size);
        // An ASSERT returns from the function, so a failure here or a timeout leaves the remaining
        // sizes untried; a failed EXPECT lets the loop go on.
        ASSERT_FALSE(platform.isEmpty());
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        startHelperProcess(p, test, {{QStringLiteral("QT_QPA_PLATFORM"), platform}, {QStringLiteral("QUORVA_SCHERMO"), name}});
        ASSERT_TRUE(p.waitForFinished(90000));
        const QString output = QString::fromLocal8Bit(p.readAll());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << output.toStdString();
        // GoogleTest can end with 0 when its filter matches nothing, so a misspelt test name would
        // pass on the exit code alone.
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    }
}
