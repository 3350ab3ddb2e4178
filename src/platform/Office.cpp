#include "platform/Office.h"

#include "platform/Errore.h"
#include "platform/Process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace platform {

namespace {

struct State {
    QString converter = QStringLiteral("soffice");
    int baseTimeoutMs = 120000;
    int perDocumentTimeoutMs = 2000;
    QString sessionPrinter;
    bool cancelled = false;
    std::unique_ptr<QTemporaryDir> profile;
};

State& state()
{
    static State s;
    return s;
}

// The print system's programs answer in English whatever the user's language, so that their
// replies can be read.
const QStringList CLocale = {QStringLiteral("LC_ALL=C"), QStringLiteral("LANG=C")};

QString lastLine(const QByteArray& output)
{
    const QStringList lines = QString::fromLocal8Bit(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

QString profileUrl()
{
    State& s = state();
    if (!s.profile || !s.profile->isValid())
        s.profile = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/office-profile-XXXXXX"));
    return QUrl::fromLocalFile(s.profile->path()).toString(QUrl::FullyEncoded);
}

} // namespace

int Office::convertToPdf(const QStringList& documents, const QString& outputFolder)
{
    State& s = state();
    s.cancelled = false;
    if (documents.isEmpty())
        return 0;
    const QString program = QStandardPaths::findExecutable(s.converter).isEmpty() && !QFileInfo(s.converter).isExecutable()
                                ? QString()
                                : s.converter;
    if (program.isEmpty()) {
        throw Errore(ConverterMissing, QStringLiteral("Per comporre i documenti da stampare serve LibreOffice Writer "
                                                      "(il programma \"%1\"), che non è installato. Installare il "
                                                      "pacchetto libreoffice-writer-nogui.")
                                           .arg(s.converter));
    }
    QSet<QString> names;
    QStringList pdfs;
    for (const QString& doc : documents) {
        const QString base = QFileInfo(doc).completeBaseName();
        if (names.contains(base))
            throw Errore(Errore::Fallimento, QStringLiteral("Due documenti con lo stesso nome: ") + base);
        names.insert(base);
        pdfs << QDir(outputFolder).filePath(base + QStringLiteral(".pdf"));
        QFile::remove(pdfs.last());   // a stale PDF must not pass for a new one
    }

    int starts = 0;
    for (qsizetype first = 0; first < documents.size(); first += MaxDocumentsPerStart) {
        const QStringList batch = documents.mid(first, MaxDocumentsPerStart);
        QStringList args = {QStringLiteral("--headless"),  QStringLiteral("--norestore"),  QStringLiteral("--nologo"),
                            QStringLiteral("--nodefault"), QStringLiteral("--nolockcheck"),
                            QStringLiteral("-env:UserInstallation=") + profileUrl(),
                            QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                            QStringLiteral("--outdir"),     QDir(outputFolder).absolutePath()};
        for (const QString& doc : batch)
            args << QFileInfo(doc).absoluteFilePath();

        Process::Options options;
        options.captureOutput = true;
        options.timeoutMs = s.baseTimeoutMs + s.perDocumentTimeoutMs * static_cast<int>(batch.size());
        Process::Result result;
        try {
            result = Process::run(program, args, options);
        } catch (const Errore&) {
            throw Errore(ConverterMissing,
                         QStringLiteral("Impossibile avviare il convertitore di documenti \"%1\".").arg(program));
        }
        ++starts;
        if (result.cancelled) {
            s.cancelled = true;
            throw Errore(ConverterFailed, QStringLiteral("Conversione dei documenti annullata."));
        }
        if (result.timedOut)
            throw Errore(ConverterFailed, QStringLiteral("Il convertitore di documenti (LibreOffice) non ha finito entro "
                                                         "il tempo previsto."));
        if (!result.ok()) {
            const QString why = lastLine(result.output);
            throw Errore(ConverterFailed, QStringLiteral("Il convertitore di documenti (LibreOffice) si è interrotto")
                                              + (why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + why));
        }
    }
    for (int i = 0; i < pdfs.size(); ++i) {
        if (!QFileInfo(pdfs.at(i)).isFile())
            throw Errore(ConverterFailed, QStringLiteral("Il convertitore di documenti (LibreOffice) non ha composto ")
                                              + QFileInfo(documents.at(i)).fileName()
                                              + QStringLiteral(": il documento è forse danneggiato."));
    }
    return starts;
}

bool Office::cancelled()
{
    return state().cancelled;
}

int Office::pageCount(const QString& pdf)
{
    QPdfDocument doc;
    if (doc.load(pdf) != QPdfDocument::Error::None)
        return -1;
    return doc.pageCount();
}

void Office::print(const QString& pdf, const QString& printer, const QString& title)
{
    if (!printer.isEmpty() && !isPrinterName(printer))
        throw Errore(PrinterError, QStringLiteral("Nome di stampante non valido: ") + printer);
    QStringList args;
    if (!printer.isEmpty())
        args << QStringLiteral("-d") << printer;
    args << QStringLiteral("-t") << title << QFileInfo(pdf).absoluteFilePath();
    Process::Options options;
    options.captureOutput = true;
    options.timeoutMs = 60000;
    options.environment = CLocale;
    Process::Result result;
    try {
        result = Process::run(QStringLiteral("lp"), args, options);
    } catch (const Errore&) {
        throw Errore(PrinterError, QStringLiteral("Il sistema di stampa (il programma \"lp\") non è installato."));
    }
    if (!result.ok())
        throw Errore(PrinterError, lastLine(result.output));
}

QStringList Office::printers()
{
    Process::Options options;
    options.captureOutput = true;
    options.timeoutMs = 15000;
    options.environment = CLocale;
    QStringList out;
    try {
        const Process::Result r = Process::run(QStringLiteral("lpstat"), {QStringLiteral("-e")}, options);
        if (!r.ok())
            return {};
        for (const QString& line : QString::fromLocal8Bit(r.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString name = line.trimmed();
            if (isPrinterName(name) && !out.contains(name))
                out << name;
        }
    } catch (const Errore&) {
        return {};
    }
    return out;
}

QString Office::defaultPrinter()
{
    Process::Options options;
    options.captureOutput = true;
    options.timeoutMs = 15000;
    options.environment = CLocale;
    try {
        const Process::Result r = Process::run(QStringLiteral("lpstat"), {QStringLiteral("-d")}, options);
        // "system default destination: NAME", or "no system default destination".
        static const QRegularExpression line(QStringLiteral("default destination:\\s*(\\S+)"));
        const QRegularExpressionMatch m = line.match(QString::fromLocal8Bit(r.output));
        if (r.ok() && m.hasMatch() && isPrinterName(m.captured(1)))
            return m.captured(1);
    } catch (const Errore&) {
    }
    return {};
}

bool Office::isPrinterName(const QString& name)
{
    static const QRegularExpression valid(QStringLiteral("^[^-\\s/#][^\\s/#]*$"));
    return name.size() <= 127 && valid.match(name).hasMatch();
}

void Office::setSessionPrinter(const QString& printer)
{
    state().sessionPrinter = printer;
}

QString Office::sessionPrinter()
{
    return state().sessionPrinter;
}

void Office::setConverterProgram(const QString& program)
{
    state().converter = program;
}

QString Office::converterProgram()
{
    return state().converter;
}

void Office::setConversionTimeout(int baseMs, int perDocumentMs)
{
    state().baseTimeoutMs = baseMs;
    state().perDocumentTimeoutMs = perDocumentMs;
}

} // namespace platform
