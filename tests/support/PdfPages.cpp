/*
 * Runs the poppler-utils programs and parses what they print. A program that fails yields empty
 * output, which the callers turn into -1 or an empty list.
 */
#include "PdfPages.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A poppler-utils program's standard output; empty, with the test failed, when it cannot be run.
QByteArray output(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        ADD_FAILURE() << program.toStdString() << " (poppler-utils) cannot be started: " << p.errorString().toStdString();
        return {};
    }
    p.waitForFinished(60000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

} // namespace

int pdfPages(const QString& pdf)
{
    // The multiline option lets ^ and $ match at each line of the report, so a line "Pages:   3"
    // gives 3.
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = pages.match(QString::fromUtf8(output(QStringLiteral("pdfinfo"), {pdf})));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QStringList pdfPageTexts(const QString& pdf)
{
    // Each page's text ends with a form feed.
    QStringList pages = QString::fromUtf8(output(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                                                                QStringLiteral("-")}))
                            .split(QLatin1Char('\f'));
    // Two pages arrive as "a\fb\f" and split into "a", "b" and an empty rest, dropped here. Empty
    // output splits into one empty string, so there is always an element to remove.
    pages.removeLast();
    return pages;
}

QStringList joinedPdfPageTexts(const QStringList& pdfs)
{
    // The folder goes when the function returns, after the joined file has been read.
    QTemporaryDir dir;
    const QString joined = dir.filePath(QStringLiteral("joined.pdf"));
    // pdfunite takes its output file last; whether that file exists tells if the join worked.
    output(QStringLiteral("pdfunite"), pdfs + QStringList{joined});
    return QFileInfo::exists(joined) ? pdfPageTexts(joined) : QStringList();
}
