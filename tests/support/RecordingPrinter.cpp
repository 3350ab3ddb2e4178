#include "RecordingPrinter.h"

#include <QDir>
#include <QFile>

namespace {

void writeFlag(const QString& path, const QByteArray& text)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
}

void script(const QString& path, const QByteArray& text)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

RecordingPrinter::RecordingPrinter(const QStringList& printers, const QString& defaultPrinter)
    : m_oldPath(qgetenv("PATH"))
{
    const QString dir = m_dir.path();
    // One line per job in lp.log: the arguments separated by the unit separator; the last argument
    // is the file, copied to jobN.pdf. As CUPS's lp in the C locale, it refuses a destination that
    // is not there (also every one while the scheduler is down), a missing default and a printer
    // that rejects jobs; a stopped printer keeps its jobs waiting. The shell's own words only, but
    // for the copy: a run prints dozens of jobs, and each program started costs a loaded machine
    // dearly.
    script(dir + QStringLiteral("/lp"),
           "#!/bin/sh\n"
           "dir=${0%/*}\n"
           "if [ -f \"$dir/fail\" ]; then echo 'lp: The printer or class does not exist.' >&2; exit 1; fi\n"
           "dest=''; prev=''\n"
           "for a in \"$@\"; do [ \"$prev\" = -d ] && dest=$a; prev=$a; done\n"
           "if [ -z \"$dest\" ]; then\n"
           "  [ -f \"$dir/noscheduler\" ] || { [ -f \"$dir/default\" ] && read dest < \"$dir/default\"; }\n"
           "  if [ -z \"$dest\" ]; then echo 'lp: Error - No default destination.' >&2; exit 1; fi\n"
           "fi\n"
           "known=''\n"
           "if [ ! -f \"$dir/noscheduler\" ] && [ -f \"$dir/printers\" ]; then\n"
           "  while read p; do [ \"$p\" = \"$dest\" ] && known=1; done < \"$dir/printers\"; fi\n"
           "if [ -z \"$known\" ]; then echo 'lp: Error - The printer or class does not exist.' >&2; exit 1; fi\n"
           "if [ -f \"$dir/reject-$dest\" ]; then\n"
           "  echo \"lp: Destination \\\"$dest\\\" is not accepting jobs.\" >&2; exit 1; fi\n"
           "n=0; [ -f \"$dir/count\" ] && read n < \"$dir/count\"; n=$((n + 1))\n"
           "if [ -f \"$dir/failafter\" ]; then read most < \"$dir/failafter\"\n"
           "  if [ $n -gt $most ]; then echo 'lp: Unable to print file: client-error-not-possible' >&2; exit 1; fi; fi\n"
           "echo $n > \"$dir/count\"\n"
           "line=''\n"
           "for a in \"$@\"; do line=\"$line$a\037\"; last=$a; done\n"
           "printf '%s\\n' \"$line\" >> \"$dir/lp.log\"\n"
           "cp \"$last\" \"$dir/job$n.pdf\"\n"
           "echo \"request id is printer-$n (1 file(s))\"\n");
    QByteArray list;
    for (const QString& p : printers)
        list += p.toUtf8() + '\n';
    writeFlag(dir + QStringLiteral("/printers"), list);
    writeFlag(dir + QStringLiteral("/default"), defaultPrinter.toUtf8());
    // As CUPS's lpstat in the C locale: -r the scheduler, -a NAME whether it accepts jobs, -p NAME
    // whether it is enabled, each state's reason on an indented line after it.
    script(dir + QStringLiteral("/lpstat"),
           "#!/bin/sh\n"
           "dir=${0%/*}\n"
           "if [ -f \"$dir/noscheduler\" ]; then\n"
           "  case \"$1\" in -r) echo 'scheduler is not running'; exit 0 ;; -d) echo 'no system default destination'; exit 0 ;; esac\n"
           "  echo 'lpstat: Scheduler is not running.' >&2; exit 1\n"
           "fi\n"
           "case \"$1\" in\n"
           "  -r) echo 'scheduler is running' ;;\n"
           "  -e) cat \"$dir/printers\" ;;\n"
           "  -d) " + (defaultPrinter.isEmpty() ? QByteArray("echo 'no system default destination'")
                                                 : "echo 'system default destination: " + defaultPrinter.toUtf8() + "'")
               + " ;;\n"
                 "  -a|-p)\n"
                 "    if ! grep -qxF \"$2\" \"$dir/printers\"; then\n"
                 "      echo \"lpstat: Invalid destination name in list \\\"$2\\\".\" >&2; exit 1; fi\n"
                 "    if [ \"$1\" = -a ] && [ -f \"$dir/reject-$2\" ]; then\n"
                 "      echo \"$2 not accepting requests since Mon 01 Jan 2024 09:00:00 AM UTC -\"; printf '\\t%s\\n' \"$(cat \"$dir/reject-$2\")\"\n"
                 "    elif [ \"$1\" = -a ]; then echo \"$2 accepting requests since Mon 01 Jan 2024 09:00:00 AM UTC\"\n"
                 "    elif [ -f \"$dir/stop-$2\" ]; then\n"
                 "      echo \"printer $2 disabled since Mon 01 Jan 2024 09:00:00 AM UTC -\"; printf '\\t%s\\n' \"$(cat \"$dir/stop-$2\")\"\n"
                 "    else echo \"printer $2 is idle.  enabled since Mon 01 Jan 2024 09:00:00 AM UTC\"; fi ;;\n"
                 "esac\n");
    qputenv("PATH", dir.toUtf8() + ':' + m_oldPath);
}

RecordingPrinter::~RecordingPrinter()
{
    qputenv("PATH", m_oldPath);
}

void RecordingPrinter::fail(bool on)
{
    const QString flag = m_dir.filePath(QStringLiteral("fail"));
    if (on) {
        QFile f(flag);
        f.open(QIODevice::WriteOnly);
    } else {
        QFile::remove(flag);
    }
}

void RecordingPrinter::failAfter(int jobs)
{
    writeFlag(m_dir.filePath(QStringLiteral("failafter")), QByteArray::number(jobs));
}

void RecordingPrinter::reject(const QString& printer, const QString& reason)
{
    writeFlag(m_dir.filePath(QStringLiteral("reject-") + printer), reason.toUtf8());
}

void RecordingPrinter::stop(const QString& printer, const QString& reason)
{
    writeFlag(m_dir.filePath(QStringLiteral("stop-") + printer), reason.toUtf8());
}

void RecordingPrinter::stopScheduler()
{
    writeFlag(m_dir.filePath(QStringLiteral("noscheduler")), {});
}

QList<RecordingPrinter::Job> RecordingPrinter::jobs() const
{
    QList<Job> out;
    QFile log(m_dir.filePath(QStringLiteral("lp.log")));
    if (!log.open(QIODevice::ReadOnly))
        return out;
    int n = 0;
    for (const QString& line : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        Job job;
        job.arguments = line.split(QChar(0x1f), Qt::SkipEmptyParts);
        for (int i = 0; i + 1 < job.arguments.size(); ++i) {
            if (job.arguments[i] == QLatin1String("-d"))
                job.printer = job.arguments[i + 1];
            if (job.arguments[i] == QLatin1String("-t"))
                job.title = job.arguments[i + 1];
        }
        job.file = m_dir.filePath(QStringLiteral("job%1.pdf").arg(++n));
        out << job;
    }
    return out;
}
