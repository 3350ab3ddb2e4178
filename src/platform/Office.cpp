#include "platform/Office.h"

#include "platform/Errore.h"
#include "platform/OutsideText.h"
#include "platform/PrivateTempFolder.h"
#include "platform/Process.h"
#include "platform/StagingFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

namespace platform {

namespace {

const QString DefaultInterpreter = QStringLiteral("/usr/bin/python3");

struct State {
    QString converter = QStringLiteral("soffice");
    QString interpreter = DefaultInterpreter;
    int baseTimeoutMs = 120000;
    int perDocumentTimeoutMs = 2000;
    QString sessionPrinter;
    bool cancelled = false;
    // The converter's profile folder and the driver script, kept for the process.
    std::unique_ptr<StagingFolder> work;
};

State& state()
{
    static State s;
    return s;
}

// The print system's programs answer in English whatever the user's language, so that their
// replies can be read.
const QStringList CLocale = {QStringLiteral("LC_ALL=C"), QStringLiteral("LANG=C")};

// The converter lays out the same pages whatever the desktop's language: its locale (the default
// language and number forms of what a document leaves unset) is fixed, in UTF-8 so that the paths
// of the documents pass whole. Nothing it says in its own language reaches the user: the driver
// speaks for it.
const QStringList ConverterLocale = {QStringLiteral("LC_ALL=C.UTF-8"), QStringLiteral("LANG=C.UTF-8")};

QString lastLine(const QByteArray& output)
{
    const QStringList lines = QString::fromLocal8Bit(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

// What happened, in Italian, with the print system's own words on the line below as a detail:
// plain text cut to a readable head.
QString withReason(const QString& sentence, const QString& reason)
{
    const QString head = outsideHead(reason.trimmed());
    return head.isEmpty() ? sentence : sentence + QStringLiteral("\r\nIl sistema di stampa risponde: ") + head;
}

// lpstat with the given arguments; false when it cannot be started.
bool lpstat(const QStringList& args, Process::Result& result)
{
    Process::Options options;
    options.captureOutput = true;
    options.timeoutMs = 15000;
    options.environment = CLocale;
    try {
        result = Process::run(QStringLiteral("lpstat"), args, options);
    } catch (const Errore&) {
        return false;
    }
    return true;
}

// The reason CUPS gives for a state, on the indented line after the state's line.
QString stateReason(const QByteArray& output)
{
    const QStringList lines = QString::fromLocal8Bit(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(QLatin1Char('\t')) || lines.at(i).startsWith(QLatin1Char(' ')))
            return lines.at(i).trimmed();
    }
    return {};
}

// The folder of the converter's profile and the driver script, made (again) when it is not there,
// in this user's own temporary folder. It is held while this process lives, and by each driver
// while it runs.
QDir workFolder()
{
    State& s = state();
    if (!s.work || !s.work->isValid() || !QFileInfo(s.work->path()).isDir()) {
        QString why;
        const QString folder = PrivateTempFolder::path(&why);
        if (folder.isEmpty())
            throw Errore(Errore::PermessoNegato, QStringLiteral("Impossibile creare una cartella temporanea per il "
                                                                "convertitore di documenti: %1.")
                                                     .arg(why));
        s.work = std::make_unique<StagingFolder>(folder, Office::workFolderPrefix());
    }
    if (!s.work->isValid())
        throw Errore(Errore::PermessoNegato, QStringLiteral("Impossibile creare una cartella temporanea per il convertitore "
                                                            "di documenti."));
    return QDir(s.work->path());
}

// The driver script, laid out of the program's resources into the work folder.
QString driverScript(const QDir& work)
{
    const QString path = work.filePath(QStringLiteral("office-convert.py"));
    if (!QFileInfo(path).isFile()) {
        QFile resource(QStringLiteral(":/platform/office-convert.py"));
        QFile out(path);
        if (!resource.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)
            || out.write(resource.readAll()) != resource.size() || !out.flush()) {
            out.remove();
            throw Errore(Errore::PermessoNegato, QStringLiteral("Impossibile preparare il convertitore di documenti."));
        }
    }
    return path;
}

// The program's path, found on the search path when it is a bare name; empty when there is none.
QString findProgram(const QString& program)
{
    const QString found = QStandardPaths::findExecutable(program);
    if (!found.isEmpty())
        return found;
    return QFileInfo(program).isExecutable() ? QFileInfo(program).absoluteFilePath() : QString();
}

// The driver's exit statuses (office-convert.py).
enum DriverExit { AllConverted = 0, SomeNotConverted = 1, BridgeMissing = 3, ConverterNotStarted = 4 };

[[noreturn]] void bridgeMissing()
{
    throw Errore(Office::ConverterMissing, QStringLiteral("Per comporre i documenti da stampare serve il collegamento tra "
                                                          "LibreOffice e Python 3, che non è installato. Installare il "
                                                          "pacchetto python3-uno."));
}

[[noreturn]] void cannotStart(const QString& program)
{
    throw Errore(Office::ConverterMissing,
                 QStringLiteral("Impossibile avviare il convertitore di documenti \"%1\".").arg(program));
}

} // namespace

struct Office::Conversion::Impl {
    QString outputFolder;
    int outputLock = -1;
    std::unique_ptr<Process::Session> session;
    QString program;           // the converter, for the messages
    QStringList documents;     // in the order given (full paths), and the PDF of each
    QStringList pdfs;
    QSet<QString> names;
    // Each PDF the driver told as done, with the pages it told for it (0: none, or not a number).
    QHash<QString, int> done;
    // The driver's last line that waitFor read and was not about a document: its reason, should it
    // end there (the end's own output holds only what nobody has read).
    QString lastRead;

    void start()
    {
        State& s = state();
        program = findProgram(s.converter);
        if (program.isEmpty()) {
            throw Errore(ConverterMissing, QStringLiteral("Per comporre i documenti da stampare serve LibreOffice Writer "
                                                          "(il programma \"%1\"), che non è installato. Installare il "
                                                          "pacchetto libreoffice-writer-nogui.")
                                               .arg(s.converter));
        }
        const QString interpreter = findProgram(s.interpreter);
        if (interpreter.isEmpty())
            bridgeMissing();
        const QDir work = workFolder();
        const QStringList args = {QStringLiteral("-I"), driverScript(work), program,
                                  QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(QUrl::FullyEncoded)};
        Process::Options options;
        options.ownGroup = true;
        options.timeoutMs = s.baseTimeoutMs;
        options.environment = ConverterLocale;
        // The driver holds the folders it works in as this process does, so that they stay theirs
        // should this process be killed while the converter still works (it ends once its input
        // has ended and the document in hand is done).
        options.inherited = {s.work->lockDescriptor()};
        if (outputLock >= 0)
            options.inherited << outputLock;
        try {
            session = std::make_unique<Process::Session>(interpreter, args, options);
        } catch (const Errore&) {
            cannotStart(interpreter);
        }
    }

    // A PDF not written when the driver says it is done, or when it has ended.
    [[noreturn]] void notComposed(int i) const
    {
        throw Errore(ConverterFailed, QStringLiteral("Il convertitore di documenti (LibreOffice) non ha composto ")
                                          + QFileInfo(documents.at(i)).fileName()
                                          + QStringLiteral(": il documento è forse danneggiato."));
    }

    // A PDF told as done without its pages: its page numbers cannot be known.
    [[noreturn]] void notCounted(int i) const
    {
        throw Errore(ConverterFailed, QStringLiteral("Il convertitore di documenti (LibreOffice) non ha detto quante "
                                                     "pagine ha composto per ")
                                          + QFileInfo(documents.at(i)).fileName() + QLatin1Char('.'));
    }

    // Ends the conversion: waits for the driver's end and tells how it went; throws unless every
    // PDF is there.
    void end()
    {
        State& s = state();
        const Process::Result result = session->finish();
        session.reset();
        if (result.cancelled) {
            s.cancelled = true;
            throw Errore(ConverterFailed, QStringLiteral("Conversione dei documenti annullata."));
        }
        if (result.timedOut)
            throw Errore(ConverterFailed, QStringLiteral("Il convertitore di documenti (LibreOffice) non ha finito entro "
                                                         "il tempo previsto."));
        if (!result.crashed && result.exitCode == BridgeMissing)
            bridgeMissing();
        if (!result.crashed && result.exitCode == ConverterNotStarted)
            cannotStart(program);
        if (!result.crashed && (result.exitCode == AllConverted || result.exitCode == SomeNotConverted)) {
            // Every PDF is checked, whatever the driver said: a document is never left out in silence.
            for (int i = 0; i < pdfs.size(); ++i) {
                if (!QFileInfo(pdfs.at(i)).isFile())
                    notComposed(i);
            }
            if (result.exitCode == AllConverted)
                return;
        }
        // Only the driver's own last line is shown (Italian, after "Errore: "): whatever else the
        // office printed is its own, English text.
        QString why = lastLine(result.output);
        if (why.isEmpty())
            why = lastRead;
        why = why.startsWith(QLatin1String("Errore: ")) ? why.mid(8).left(300) : QString();
        throw Errore(ConverterFailed, QStringLiteral("Il convertitore di documenti (LibreOffice) si è interrotto")
                                          + (why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + why + QLatin1Char('.')));
    }
};

Office::Conversion::Conversion(const QString& outputFolder, const StagingFolder* holder) : d(std::make_unique<Impl>())
{
    d->outputFolder = outputFolder;
    d->outputLock = holder ? holder->lockDescriptor() : -1;
    state().cancelled = false;
}

Office::Conversion::~Conversion() = default;

QString Office::Conversion::add(const QString& document)
{
    const QString base = QFileInfo(document).completeBaseName();
    if (d->names.contains(base))
        throw Errore(Errore::Fallimento, QStringLiteral("Due documenti con lo stesso nome: ") + base);
    const QString pdf = QDir(d->outputFolder).absoluteFilePath(base + QStringLiteral(".pdf"));
    const QString source = QFileInfo(document).absoluteFilePath();
    // A line break inside a name would shift every pair after it.
    if (source.contains(QLatin1Char('\n')) || pdf.contains(QLatin1Char('\n')))
        throw Errore(Errore::Fallimento, QStringLiteral("Nome di documento non valido: ") + source);
    if (!d->session)
        d->start();
    d->names.insert(base);
    QFile::remove(pdf);   // a stale PDF must not pass for a new one
    d->documents << source;
    d->pdfs << pdf;
    d->session->extendTimeout(state().perDocumentTimeoutMs);
    d->session->write((source + QLatin1Char('\n') + pdf + QLatin1Char('\n')).toUtf8());
    return pdf;
}

int Office::Conversion::waitFor(const QString& pdf)
{
    const int i = static_cast<int>(d->pdfs.indexOf(pdf));
    if (i < 0 || !d->session)
        throw Errore(Errore::Fallimento, QStringLiteral("Documento non dato alla conversione: ") + pdf);
    QByteArray line;
    while (!d->done.contains(pdf)) {
        if (!d->session->readLine(line)) {
            d->end();   // ended before it: says why
            d->notCounted(i);   // or ended well, never telling it
        }
        // "Fatto: PAGES: PDF"; without a number of pages, the PDF is noted with none.
        static const QRegularExpression fatto(QStringLiteral("^Fatto: (?:(\\d{1,9}): )?(.+)\\z"),
                                              QRegularExpression::DotMatchesEverythingOption);
        const QString text = QString::fromUtf8(line);
        const QRegularExpressionMatch m = fatto.match(text);
        if (m.hasMatch()) {
            d->done.insert(m.captured(2), m.captured(1).toInt());
        } else if (text.startsWith(QLatin1String("Errore: ") + d->documents.at(i) + QLatin1Char(':'))) {
            d->notComposed(i);
        } else if (!text.trimmed().isEmpty()) {
            d->lastRead = text.trimmed();
        }
    }
    if (!QFileInfo(pdf).isFile())
        d->notComposed(i);
    const int pages = d->done.value(pdf);
    if (pages < 1)
        d->notCounted(i);
    return pages;
}

int Office::Conversion::finish()
{
    if (!d->session)
        return 0;
    d->end();
    return 1;
}

int Office::convertToPdf(const QStringList& documents, const QString& outputFolder)
{
    Conversion conversion(outputFolder);
    for (const QString& document : documents)
        conversion.add(document);
    return conversion.finish();
}

QString Office::workFolderPrefix()
{
    return QStringLiteral("office-");
}

bool Office::cancelled()
{
    return state().cancelled;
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
    if (!result.ok()) {
        // lp's words often hide what happened (with the scheduler down it says that the printer
        // does not exist): the print system is asked, as before a run, and what it finds is told.
        checkPrinter(printer);
        throw Errore(PrinterError, withReason(QStringLiteral("Il documento non è stato accettato per la stampa."),
                                              lastLine(result.output)));
    }
}

void Office::checkPrinter(const QString& printer)
{
    if (!printer.isEmpty() && !isPrinterName(printer))
        throw Errore(PrinterError, QStringLiteral("Nome di stampante non valido: ") + printer);
    Process::Result r;
    if (!lpstat({QStringLiteral("-r")}, r))
        throw Errore(PrinterError, QStringLiteral("Il sistema di stampa (il programma \"lpstat\") non è installato."));
    if (!r.ok() || !QString::fromLocal8Bit(r.output).contains(QLatin1String("scheduler is running"))) {
        throw Errore(PrinterError, withReason(QStringLiteral("Il servizio di stampa (CUPS) non è attivo."),
                                              lastLine(r.output)));
    }
    QString name = printer;
    if (name.isEmpty()) {
        name = defaultPrinter();
        if (name.isEmpty()) {
            throw Errore(PrinterError, QStringLiteral("Non è stata scelta una stampante e il sistema non ne ha una "
                                                      "predefinita: sceglierla con il pulsante \"Imposta la stampante "
                                                      "predefinita\"."));
        }
    }
    if (!lpstat({QStringLiteral("-a"), name}, r) || !r.ok())
        throw Errore(PrinterError, withReason(QStringLiteral("La stampante %1 non esiste.").arg(name), lastLine(r.output)));
    if (QString::fromLocal8Bit(r.output).contains(QLatin1String("not accepting"))) {
        throw Errore(PrinterError, withReason(QStringLiteral("La stampante %1 non accetta documenti da stampare.").arg(name),
                                              stateReason(r.output)));
    }
    // A class of printers has no state of its own to ask (-p knows printers only).
    if (lpstat({QStringLiteral("-p"), name}, r) && r.ok()
        && QString::fromLocal8Bit(r.output).contains(QLatin1String(" disabled since"))) {
        throw Errore(PrinterError, withReason(QStringLiteral("La stampante %1 è ferma.").arg(name), stateReason(r.output)));
    }
}

QStringList Office::printers()
{
    Process::Result r;
    if (!lpstat({QStringLiteral("-e")}, r) || !r.ok())
        return {};
    QStringList out;
    for (const QString& line : QString::fromLocal8Bit(r.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString name = line.trimmed();
        if (isPrinterName(name) && !out.contains(name))
            out << name;
    }
    return out;
}

QString Office::defaultPrinter()
{
    // "system default destination: NAME", or "no system default destination".
    static const QRegularExpression line(QStringLiteral("default destination:\\s*(\\S+)"));
    Process::Result r;
    if (!lpstat({QStringLiteral("-d")}, r) || !r.ok())
        return {};
    const QRegularExpressionMatch m = line.match(QString::fromLocal8Bit(r.output));
    return m.hasMatch() && isPrinterName(m.captured(1)) ? m.captured(1) : QString();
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

void Office::setDriverInterpreter(const QString& interpreter)
{
    state().interpreter = interpreter.isEmpty() ? DefaultInterpreter : interpreter;
}

void Office::setConversionTimeout(int baseMs, int perDocumentMs)
{
    state().baseTimeoutMs = baseMs;
    state().perDocumentTimeoutMs = perDocumentMs;
}

} // namespace platform
