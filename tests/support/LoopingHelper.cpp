/*
 * Runs a second process that repeats a round of work until a stop file appears, and reports back
 * through its printed output. The constructor passes the database and stop file paths as
 * environment variables, then waits for the ready line. In the helper, loop() polls for the stop
 * file between rounds and prints its totals at the end, from which stop() takes the count.
 */
#include "support/LoopingHelper.h"

#include "platform/Database.h"
#include "platform/Errore.h"
#include "support/HelperProcess.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <iostream>

namespace {

// What the two sides tell each other: the variables the helper reads, and the lines it prints.
const QString DatabaseVariable = QStringLiteral("LOOP_DB");
const char* const StopVariable = "LOOP_STOP";
const QByteArray Ready = "LOOPING";
const char* const Rounds = "ROUNDS";

} // namespace

LoopingHelper::LoopingHelper(const QString& test, const QString& databasePath, QList<std::pair<QString, QString>> variables)
    : m_stopFile(databasePath + QStringLiteral(".stop-") + test)
{
    // A stop file left by an earlier run would end the loop before its first round.
    QFile::remove(m_stopFile);
    variables.append({DatabaseVariable, databasePath});
    variables.append({QString::fromLatin1(StopVariable), m_stopFile});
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

bool LoopingHelper::running() const
{
    return m_output.contains(Ready);
}

int LoopingHelper::stop()
{
    // Once the process has ended, a further call, such as the destructor's, gives the count
    // already kept.
    if (m_process.state() == QProcess::NotRunning)
        return m_rounds;
    QFile(m_stopFile).open(QIODevice::WriteOnly);
    m_process.waitForFinished(60000);
    m_output += m_process.readAll();
    // Removed after the wait, since the helper looks for it only between rounds.
    QFile::remove(m_stopFile);
    const QRegularExpressionMatch m =
        QRegularExpression(QString::fromLatin1(Rounds) + QStringLiteral(" (\\d+)")).match(QString::fromLatin1(m_output));
    // A crash, a non-zero exit code or a missing totals line leaves m_rounds at -1.
    if (m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0 && m.hasMatch())
        m_rounds = m.captured(1).toInt();
    return m_rounds;
}

QString LoopingHelper::databasePath()
{
    return qEnvironmentVariable(qPrintable(DatabaseVariable));
}

void LoopingHelper::loop(platform::Database& db, int pauseMs, const std::function<void(int rounds)>& round)
{
    loop(pauseMs, [&](int rounds) {
        platform::Database::Transaction t(db);
        round(rounds);
        t.commit();
    });
}

void LoopingHelper::loop(int pauseMs, const std::function<void(int rounds)>& round)
{
    const QString stopFile = qEnvironmentVariable(StopVariable);
    int rounds = 0;
    int failures = 0;
    while (!QFileInfo::exists(stopFile)) {
        try {
            round(rounds);
            // Printed after the first round that succeeds, and flushed by endl so that the waiting
            // constructor receives it.
            if (++rounds == 1)
                std::cout << Ready.constData() << std::endl;
            QThread::msleep(pauseMs);
        } catch (const Errore& e) {
            // The count stays as it was, so the next attempt gets the same number: if round 3
            // throws, 3 is passed again, with no pause between.
            ++failures;
            std::cout << "FAILED " << e.what() << std::endl;
        }
    }
    std::cout << Rounds << ' ' << rounds << " FAILURES " << failures << std::endl;
}
