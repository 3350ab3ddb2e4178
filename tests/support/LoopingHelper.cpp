#include "support/LoopingHelper.h"

#include "support/HelperProcess.h"

#include <QFile>
#include <QRegularExpression>

LoopingHelper::LoopingHelper(const QString& test, const QString& databasePath, QList<std::pair<QString, QString>> variables,
                             const QString& stopVariable, QByteArray ready, QString count)
    : m_stopFile(databasePath + QStringLiteral(".stop-") + stopVariable.toLower())
    , m_ready(std::move(ready))
    , m_count(std::move(count))
{
    QFile::remove(m_stopFile);
    variables.append({stopVariable, m_stopFile});
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    startHelperProcess(m_process, test, variables);
    // Generous wait: a hang guard only, not a measure of speed.
    while (!running() && m_process.waitForReadyRead(60000))
        m_output += m_process.readAll();
}

LoopingHelper::~LoopingHelper()
{
    stop();
}

int LoopingHelper::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return m_rounds;
    QFile(m_stopFile).open(QIODevice::WriteOnly);
    m_process.waitForFinished(60000);
    m_output += m_process.readAll();
    QFile::remove(m_stopFile);
    const QRegularExpressionMatch m = QRegularExpression(m_count + QStringLiteral(" (\\d+)")).match(QString::fromLatin1(m_output));
    if (m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0 && m.hasMatch())
        m_rounds = m.captured(1).toInt();
    return m_rounds;
}
