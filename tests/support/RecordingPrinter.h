#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A recording print system in front of the real one for the life of the object: its own "lp" and
// "lpstat" come first in PATH. lp keeps a copy of every file it is handed and its arguments;
// lpstat lists the given printers and default (by default one printer, "Predefinita", the
// default) and tells their states as CUPS does. lp refuses a job as CUPS does: to a destination
// that is not listed, without a default, to a printer that rejects jobs, and to any destination
// while the scheduler is down. With fail(true) lp refuses every job as CUPS does for an unknown
// printer, with failAfter(n) every job after the first n; reject() and stop() put a printer in
// CUPS's states that refuse or hold jobs, stopScheduler() makes the print system answer as when
// it does not run.
//
//     RecordingPrinter printer({"Ufficio", "Sala"}, "Ufficio");
//     ... print ...
//     EXPECT_EQ(printer.jobs().size(), 3);
//     EXPECT_EQ(printer.jobs()[0].printer, "Sala");
class RecordingPrinter {
public:
    struct Job {
        QStringList arguments;
        QString printer;   // after -d; empty for the default destination
        QString title;     // after -t
        QString file;      // the copy of the file handed over
    };

    explicit RecordingPrinter(const QStringList& printers = {QStringLiteral("Predefinita")},
                              const QString& defaultPrinter = QStringLiteral("Predefinita"));
    ~RecordingPrinter();
    RecordingPrinter(const RecordingPrinter&) = delete;
    RecordingPrinter& operator=(const RecordingPrinter&) = delete;

    void fail(bool on);
    void failAfter(int jobs);
    void reject(const QString& printer, const QString& reason);
    void stop(const QString& printer, const QString& reason);
    void stopScheduler();
    QList<Job> jobs() const;
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};
