#include "platform/Docx.h"
#include "platform/Errore.h"
#include "platform/Office.h"
#include "platform/OutsideText.h"
#include "platform/PrinterDialog.h"
#include "platform/Process.h"

#include "support/FileBytes.h"
#include "support/HelperProcess.h"
#include "support/ModalScript.h"
#include "support/PdfPages.h"
#include "support/ProcessEnd.h"
#include "support/RecordingPrinter.h"
#include "support/WordPackage.h"

#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

using platform::Docx;
using platform::Office;

namespace {

QString pageText(const QString& pdf, int page)
{
    return pdfPageTexts(pdf).value(page);
}

struct Failure {
    qint64 number = 0;
    QString text;
};

Failure failureOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Errore& e) {
        return {e.numero(), e.descrizione()};
    }
    return {};
}

// Puts the real converter back whatever a test did.
struct ConverterGuard {
    ~ConverterGuard()
    {
        Office::setConverterProgram(QStringLiteral("soffice"));
        Office::setDriverInterpreter(QString());
        Office::setConversionTimeout(120000, 2000);
    }
};

// A shell script of that body in dir, under that name.
QString script(const QTemporaryDir& dir, const QByteArray& body, const QString& name = QStringLiteral("fake-soffice"))
{
    const QString path = dir.filePath(name);
    QFile::remove(path);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\n" + body + "\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

const QString Para = QStringLiteral(R"(<w:p><w:r><w:t xml:space="preserve">%1</w:t></w:r></w:p>)");

// A document of three pages: "prima", "seconda", "terza".
Docx threePages()
{
    Docx doc = Docx::fromBytes(WordPackage::make(Para.arg(QStringLiteral("&lt;x&gt;"))));
    doc.find(QStringLiteral("<x>"));
    doc.typeText(QStringLiteral("prima"));
    doc.insertPageBreak();
    doc.typeText(QStringLiteral("seconda"));
    doc.insertPageBreak();
    doc.typeText(QStringLiteral("terza"));
    return doc;
}

// The real converter behind a script that notes each start's process in starts.log of dir.
void countStarts(const QTemporaryDir& dir)
{
    Office::setConverterProgram(script(dir, "echo $$ >> \"$(dirname \"$0\")/starts.log\"\nexec soffice \"$@\"",
                                       QStringLiteral("counting-soffice")));
}

QList<QByteArray> starts(const QTemporaryDir& dir)
{
    QFile log(dir.filePath(QStringLiteral("starts.log")));
    QList<QByteArray> out = log.open(QIODevice::ReadOnly) ? log.readAll().split('\n') : QList<QByteArray>();
    out.removeAll(QByteArray());
    return out;
}

} // namespace

// One start of the real converter, counted by a script in its place, for more documents than its
// command line takes. Catches a batch split over several starts, documents left out without an
// error (the command line's own conversion drops those beyond about 250), PDFs written under another
// document's name, an office left running after the batch, a PDF that does not hold the pages of
// its document, a footer number that does not run from its start number page by page, a check box
// the fonts cannot show, and a package saved under a ".doc" name that the converter does not take.
TEST(Office, ConvertsALargeBatchInOneStart)
{
    ConverterGuard guard;
    QTemporaryDir dir;
    Docx one = Docx::fromBytes(WordPackage::make(Para.arg(QStringLiteral("Pagina uno &lt;ck1&gt;"))));
    ASSERT_TRUE(one.find(QStringLiteral("<ck1>")));
    one.setFont(QStringLiteral("DejaVu Sans"));
    one.typeText(QStringLiteral("\u2612"));
    one.setHeaderFooterText(Docx::Area::Footer, QStringLiteral("( 12)"), Docx::Alignment::Center);
    one.save(dir.filePath(QStringLiteral("uno.dat")));

    Docx three = threePages();
    three.setPageNumberField(Docx::Area::Footer, QStringLiteral("( "), QStringLiteral(")"), Docx::Alignment::Center, 5);
    three.save(dir.filePath(QStringLiteral("tre.doc")));

    QStringList documents = {dir.filePath(QStringLiteral("uno.dat")), dir.filePath(QStringLiteral("tre.doc"))};
    constexpr int Small = 258;
    for (int i = 0; i < Small; ++i)
        documents << WordPackage::write(dir.filePath(QStringLiteral("d%1.dat").arg(i)),
                                        Para.arg(QStringLiteral("documento %1 fine").arg(i)));
    // Notes each start's process (the office's launcher, once it takes the script's place).
    countStarts(dir);

    const QString out = dir.filePath(QStringLiteral("pdf"));
    ASSERT_TRUE(QDir().mkpath(out));
    EXPECT_EQ(Office::convertToPdf(documents, out), 1);

    const QList<QByteArray> avvii = starts(dir);
    ASSERT_EQ(avvii.size(), 1);
    EXPECT_TRUE(processEnds(avvii.first().toLongLong())) << "the office still runs after the batch";

    // Read as one joined PDF: a reader for each of so many PDFs took longer than the conversion.
    QStringList smallPdfs;
    for (int i = 0; i < Small; ++i) {
        smallPdfs << out + QStringLiteral("/d%1.pdf").arg(i);
        EXPECT_TRUE(QFileInfo::exists(smallPdfs.last())) << smallPdfs.last().toStdString();
    }
    const QStringList smallPages = joinedPdfPageTexts(smallPdfs);
    ASSERT_EQ(smallPages.size(), Small) << "each document on one page of its own PDF";
    for (int i = 0; i < Small; ++i)
        EXPECT_TRUE(smallPages.at(i).contains(QStringLiteral("documento %1 fine").arg(i))) << smallPdfs.at(i).toStdString();

    const QStringList pagesOne = pdfPageTexts(out + QStringLiteral("/uno.pdf"));
    const QStringList pagesThree = pdfPageTexts(out + QStringLiteral("/tre.pdf"));
    ASSERT_EQ(pagesOne.size(), 1);
    ASSERT_EQ(pagesThree.size(), 3);
    EXPECT_TRUE(pagesOne.first().contains(QStringLiteral("( 12)"))) << pagesOne.first().toStdString();
    EXPECT_TRUE(pagesOne.first().contains(QStringLiteral("\u2612"))) << pagesOne.first().toStdString();
    for (int page = 0; page < 3; ++page)
        EXPECT_TRUE(pagesThree.at(page).contains(QStringLiteral("( %1)").arg(5 + page)))
            << page << ": " << pagesThree.at(page).toStdString();
}

// A damaged package amid good ones, through the real converter. Catches a document the office
// cannot load passing in silence or under another's name, and a batch that stops at it and
// leaves the documents after it out.
TEST(Office, ADocumentThatCannotBeLoadedIsNamed)
{
    QTemporaryDir dir;
    const QString good = QStringLiteral(R"(<w:p><w:r><w:t>buono</w:t></w:r></w:p>)");
    const QString first = WordPackage::write(dir.filePath(QStringLiteral("primo.dat")), good);
    const QString last = WordPackage::write(dir.filePath(QStringLiteral("ultimo.dat")), good);
    const QString broken = dir.filePath(QStringLiteral("rotto.dat"));
    {
        // The start of a package, cut off.
        const QByteArray whole = WordPackage::make(good);
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(whole.left(whole.size() / 3));
    }
    const QString out = dir.filePath(QStringLiteral("pdf"));
    ASSERT_TRUE(QDir().mkpath(out));
    const Failure f = failureOf([&] { Office::convertToPdf({first, broken, last}, out); });
    EXPECT_EQ(f.number, Office::ConverterFailed);
    EXPECT_TRUE(f.text.contains(QStringLiteral("non ha composto rotto.dat"))) << f.text.toStdString();
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("/rotto.pdf")));
    EXPECT_EQ(pdfPages(out + QStringLiteral("/primo.pdf")), 1);
    EXPECT_EQ(pdfPages(out + QStringLiteral("/ultimo.pdf")), 1);
}

// Catches a conversion that lays out nothing until it has every document (a caller could not learn
// the pages of one before it gives the next), pages told that are not those of the PDF, one that
// starts the converter again for a later document, and a wait for a document that was never given
// passing in silence.
TEST(Office, AConversionLaysOutEachDocumentAsItIsGiven)
{
    ConverterGuard guard;
    QTemporaryDir dir;
    countStarts(dir);
    threePages().save(dir.filePath(QStringLiteral("tre.dat")));
    const QString out = dir.filePath(QStringLiteral("pdf"));
    ASSERT_TRUE(QDir().mkpath(out));

    Office::Conversion conversione(out);
    const QString primo = conversione.add(dir.filePath(QStringLiteral("tre.dat")));
    EXPECT_EQ(primo, out + QStringLiteral("/tre.pdf"));
    const int pagine = conversione.waitFor(primo);
    EXPECT_EQ(pagine, 3);
    EXPECT_EQ(pdfPages(primo), 3);
    // The next document is made from what the first one gave.
    const QString secondo = conversione.add(
        WordPackage::write(dir.filePath(QStringLiteral("dopo.dat")), Para.arg(QStringLiteral("dopo %1 pagine").arg(pagine))));
    EXPECT_EQ(failureOf([&] { conversione.waitFor(out + QStringLiteral("/mai.pdf")); }).number, Errore::Fallimento);
    EXPECT_EQ(conversione.finish(), 1);
    EXPECT_TRUE(pageText(secondo, 0).contains(QStringLiteral("dopo 3 pagine"))) << pageText(secondo, 0).toStdString();

    const QList<QByteArray> avvii = starts(dir);
    ASSERT_EQ(avvii.size(), 1);
    EXPECT_TRUE(processEnds(avvii.first().toLongLong())) << "the office still runs after the conversion";
}

// A driver that tells a document done with no pages, or pages that are no number: the run cannot
// number the pages after it. Catches such a reply taken for one page (or none), and a driver that
// ends well without telling the document awaited, which left the wait reading a driver gone.
TEST(Office, PagesNotToldAreTheConvertersFailure)
{
    ConverterGuard guard;
    QTemporaryDir dir;
    const QString doc = WordPackage::write(dir.filePath(QStringLiteral("doc.dat")), QStringLiteral("<w:p/>"));
    Office::setConverterProgram(script(dir, "exit 0"));
    Office::setConversionTimeout(8000, 0);
    struct Case {
        const char* name;
        QByteArray says;   // for the document read into "pdf", whose PDF is written
        int pages;         // 0: the converter's failure
    };
    const Case cases[] = {
        {"told with its pages", "Fatto: 2: $pdf", 2},
        {"no pages", "Fatto: $pdf", 0},
        {"no page", "Fatto: 0: $pdf", 0},
        {"not a number", "Fatto: due: $pdf", 0},
        {"beyond any number", "Fatto: 99999999999: $pdf", 0},
        {"negative", "Fatto: -2: $pdf", 0},
        {"not told", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Office::setDriverInterpreter(script(dir, "read documento; read pdf; touch \"$pdf\"\necho \"" + c.says + "\"",
                                            QStringLiteral("fake-python")));
        Office::Conversion conversione(dir.path());
        const QString pdf = conversione.add(doc);
        int pages = 0;
        const Failure f = failureOf([&] { pages = conversione.waitFor(pdf); });
        if (c.pages > 0) {
            EXPECT_EQ(f.number, 0) << f.text.toStdString();
            EXPECT_EQ(pages, c.pages);
            EXPECT_EQ(conversione.finish(), 1);
        } else {
            EXPECT_EQ(f.number, Office::ConverterFailed);
            EXPECT_EQ(f.text.toStdString(), "Il convertitore di documenti (LibreOffice) non ha detto quante pagine ha "
                                            "composto per doc.dat.");
        }
    }
}

// Catches a converter that takes the desktop's language (a German desktop's, here): its default
// language and number forms would then change what it lays out from one desktop to another. The
// driver, and the office it starts, run in the C locale in UTF-8 whatever the desktop's.
TEST(Office, TheConverterRunsInTheCLocaleWhateverTheDesktop)
{
    ConverterGuard guard;
    QTemporaryDir dir;
    const QString doc = WordPackage::write(dir.filePath(QStringLiteral("doc.dat")), QStringLiteral("<w:p/>"));
    Office::setConverterProgram(script(dir, "exit 0"));
    Office::setDriverInterpreter(script(dir,
                                        "locale > \"$(dirname \"$0\")/locale.txt\"\n"
                                        "read documento; read pdf; touch \"$pdf\"; echo \"Fatto: 1: $pdf\"",
                                        QStringLiteral("fake-python")));
    const char* const variabili[] = {"LANG", "LC_ALL", "LC_NUMERIC", "LC_MESSAGES"};
    QList<QByteArray> prima;
    for (const char* v : variabili) {
        prima << qgetenv(v);
        qputenv(v, "de_DE.UTF-8");
    }
    const Failure f = failureOf([&] {
        Office::Conversion conversione(dir.path());
        conversione.waitFor(conversione.add(doc));
        conversione.finish();
    });
    for (int i = 0; i < prima.size(); ++i) {
        if (prima.at(i).isNull())
            qunsetenv(variabili[i]);
        else
            qputenv(variabili[i], prima.at(i));
    }
    ASSERT_EQ(f.number, 0) << f.text.toStdString();
    const QByteArray locale = readBytes(dir.filePath(QStringLiteral("locale.txt")));
    for (const char* riga : {"LANG=C.UTF-8", "LC_NUMERIC=\"C.UTF-8\"", "LC_MESSAGES=\"C.UTF-8\"", "LC_ALL=C.UTF-8"})
        EXPECT_TRUE(locale.contains(QByteArray("\n") + riga + '\n') || locale.startsWith(QByteArray(riga) + '\n'))
            << riga << " in\n" << locale.toStdString();
}

// Catches a converter or its bridge that is missing, a converter that fails or hangs, or a driver
// that leaves a PDF out, being taken for a successful conversion; a failure that does not say what
// is wrong; and a time limit or a cancel that leaves the converter running.
TEST(Office, ConverterFailuresAreReportedByNumber)
{
    ConverterGuard guard;
    QTemporaryDir dir;
    const QString doc = WordPackage::write(dir.filePath(QStringLiteral("doc.dat")), QStringLiteral("<w:p/>"));
    const QString pidFile = dir.filePath(QStringLiteral("converter.pid"));
    const QByteArray notePid = "echo $$ > \"$(dirname \"$0\")/converter.pid\"\n";
    auto converterPid = [&] {
        QFile f(pidFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    };

    struct Missing {
        const char* name;
        QString converter;
        QString interpreter;
        const char* says;
    };
    const Missing missing[] = {
        {"no converter", QStringLiteral("/no/such/soffice"), QString(), "libreoffice-writer-nogui"},
        {"no interpreter", QStringLiteral("soffice"), QStringLiteral("/no/such/python3"), "python3-uno"},
        // Debian's interpreter without its system packages: the driver finds no UNO bridge.
        {"no bridge", QStringLiteral("soffice"), script(dir, "exec /usr/bin/python3 -S \"$@\"", QStringLiteral("bare-python")),
         "python3-uno"},
    };
    for (const Missing& m : missing) {
        SCOPED_TRACE(m.name);
        Office::setConverterProgram(m.converter);
        Office::setDriverInterpreter(m.interpreter);
        const Failure f = failureOf([&] { Office::convertToPdf({doc}, dir.path()); });
        EXPECT_EQ(f.number, Office::ConverterMissing);
        EXPECT_TRUE(f.text.contains(QString::fromLatin1(m.says))) << f.text.toStdString();
    }

    // The real driver alone takes seconds to start on a loaded machine: a failure that ends by
    // itself gets a limit that load does not reach, the converter that hangs a short one.
    constexpr int Wide = 60000;
    constexpr int Short = 8000;
    struct Case {
        const char* name;
        QByteArray converter;     // in place of the office
        QByteArray interpreter;   // in place of the driver's interpreter; empty: the real one
        int limitMs;
        const char* says;
    };
    const Case cases[] = {
        {"ends with an error", "echo 'cannot open the display' >&2; exit 1", "", Wide, "(codice 1) prima di accettare"},
        {"ends well but never listens", "exit 0", "", Wide, "(codice 0) prima di accettare"},
        {"never listens", notePid + "exec sleep 30", "", Short, "tempo previsto"},
        {"driver says done but writes nothing", "exit 0", "exit 0", Wide, "non ha composto doc.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Office::setConversionTimeout(c.limitMs, 0);
        QFile::remove(pidFile);
        Office::setConverterProgram(script(dir, c.converter));
        Office::setDriverInterpreter(c.interpreter.isEmpty() ? QString()
                                                             : script(dir, c.interpreter, QStringLiteral("fake-python")));
        const Failure f = failureOf([&] { Office::convertToPdf({doc}, dir.path()); });
        EXPECT_EQ(f.number, Office::ConverterFailed);
        EXPECT_TRUE(f.text.contains(QString::fromLatin1(c.says))) << f.text.toStdString();
        EXPECT_FALSE(Office::cancelled());
        if (converterPid() > 0) {
            EXPECT_TRUE(processEnds(converterPid())) << "the converter outlived the time limit";
        }
    }

    // A cancel from an event handler, once the converter runs, ends the wait and the converter at
    // once and says so.
    Office::setConversionTimeout(60000, 0);
    Office::setDriverInterpreter(QString());
    Office::setConverterProgram(script(dir, notePid + "exec sleep 30"));
    QFile::remove(pidFile);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (converterPid() > 0)
            platform::Process::cancel();
    });
    poll.start(10);
    EXPECT_EQ(failureOf([&] { Office::convertToPdf({doc}, dir.path()); }).number, Office::ConverterFailed);
    EXPECT_TRUE(Office::cancelled());
    ASSERT_GT(converterPid(), 0);
    EXPECT_TRUE(processEnds(converterPid())) << "the converter outlived the cancel";
}

// A driver that stops while the run waits for one document's pages: its own reason reaches the
// message, although the wait has read it before the end. Catches "si è interrotto." with no why.
TEST(Office, TheDriversReasonSurvivesAWaitForOneDocument)
{
    ConverterGuard guard;
    QTemporaryDir dir;
    const QString doc = WordPackage::write(dir.filePath(QStringLiteral("doc.dat")), QStringLiteral("<w:p/>"));
    Office::setConverterProgram(script(dir, "exit 0"));
    Office::setDriverInterpreter(script(dir,
                                        "read documento; read pdf\n"
                                        "echo 'Errore: LibreOffice si è chiuso (codice 9) durante la conversione'\n"
                                        "exit 2",
                                        QStringLiteral("fake-python")));
    Office::setConversionTimeout(8000, 0);
    Office::Conversion conversione(dir.path());
    const QString pdf = conversione.add(doc);
    const Failure f = failureOf([&] { conversione.waitFor(pdf); });
    EXPECT_EQ(f.number, Office::ConverterFailed);
    EXPECT_TRUE(f.text.contains(QStringLiteral("si è chiuso (codice 9)"))) << f.text.toStdString();
}

// Catches a job sent to the wrong destination (or with the system's default changed), a printer
// refusal taken for success, and a destination name that lp would read as an option.
TEST(Office, PrintsThroughLpToTheChosenPrinter)
{
    RecordingPrinter printer({QStringLiteral("Ufficio"), QStringLiteral("Sala")}, QStringLiteral("Ufficio"));
    QTemporaryDir dir;
    const QString pdf = writeBytes(dir.filePath(QStringLiteral("a.pdf")), "%PDF-1.4 prova");

    Office::print(pdf, QStringLiteral("Sala"), QStringLiteral("Domanda 12"));
    Office::print(pdf, QString(), QStringLiteral("Domanda 12"));
    const auto jobs = printer.jobs();
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(jobs[0].printer, QStringLiteral("Sala"));
    EXPECT_EQ(jobs[0].title, QStringLiteral("Domanda 12"));
    EXPECT_EQ(jobs[1].printer, QString());
    QFile copy(jobs[0].file);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("%PDF-1.4 prova"));
    for (const QString& arg : jobs[0].arguments + jobs[1].arguments)
        EXPECT_FALSE(arg.startsWith(QLatin1String("-o")) && arg.contains(QLatin1String("default"))) << arg.toStdString();

    EXPECT_EQ(failureOf([&] { Office::print(pdf, QStringLiteral("-oprinter-is-shared=true"), QStringLiteral("x")); }).number,
              Office::PrinterError);
    printer.fail(true);
    const Failure refused = failureOf([&] { Office::print(pdf, QStringLiteral("Sala"), QStringLiteral("x")); });
    EXPECT_EQ(refused.number, Office::PrinterError);
    EXPECT_TRUE(refused.text.contains(QStringLiteral("la stampante non è tra quelle del sistema"))) << refused.text.toStdString();
    EXPECT_EQ(printer.jobs().size(), 2);
}

// Catches a failed print told by the print system's English words ("scheduler is not running" in a
// box), or by a sentence that says something else than what happened: lp says that the printer
// does not exist also when the scheduler is down, and a job refused for a printer that rejects jobs
// or for a missing default was only "not accepted". Each road says in Italian what happened, with
// the print system's reason on the line below: one CUPS is known to give in Italian words, any
// other quoted whole as the print system's own text, cut to a readable head; before a run
// (checkPrinter) and when lp refuses the job (print) alike.
TEST(Office, EachPrintFailureSaysWhatHappened)
{
    QTemporaryDir dir;
    const QString pdf = writeBytes(dir.filePath(QStringLiteral("a.pdf")), "%PDF-1.4 prova");
    QTemporaryDir vuota;   // a search path without the print system's programs
    const QString lunga = QStringLiteral("Paper jam in tray 2. ").repeated(150);
    ASSERT_TRUE(platform::outsideHeadCuts(lunga.trimmed()));

    enum class Chiamata { Check, Print };
    struct Caso {
        const char* nome;
        std::function<void(RecordingPrinter&)> prepara;
        QString predefinita;   // the system's default
        Chiamata chiamata;
        QString stampante;     // asked for; empty: the default
        bool senzaProgrammi;   // lp and lpstat not installed
        QString frase;
        QString dettaglio;     // the line below it; empty: none
    };
    const QString Ufficio = QStringLiteral("Ufficio");
    const QString servizio = QStringLiteral("Il servizio di stampa (CUPS) non è attivo.");
    const QString nonInEsecuzione
        = QStringLiteral("Il sistema di stampa segnala che il programma che gestisce le stampe (cupsd) non è in esecuzione.");
    const QString inesistente = QStringLiteral("La stampante Cantina non esiste.");
    const QString nonTraQuelle
        = QStringLiteral("Il sistema di stampa segnala che la stampante \"Cantina\" non è tra quelle del sistema.");
    const QString rifiuta = QStringLiteral("La stampante Ufficio non accetta documenti da stampare.");
    const QString senzaPredefinita = QStringLiteral("Non è stata scelta una stampante e il sistema non ne ha una "
                                                    "predefinita: sceglierla con il pulsante \"Imposta la stampante "
                                                    "predefinita\".");
    const auto nonTradotta = [](const QString& testo) {
        return QStringLiteral("Risposta del sistema di stampa, non tradotta: \"") + testo + QLatin1Char('"');
    };
    const auto fermo = [](RecordingPrinter&) {};
    const auto giu = [](RecordingPrinter& p) { p.stopScheduler(); };
    const auto respinge = [](RecordingPrinter& p) { p.reject(QStringLiteral("Ufficio"), QStringLiteral("Rejecting Jobs")); };
    const Caso casi[] = {
        {"scheduler down, before the run", giu, Ufficio, Chiamata::Check, {}, false, servizio, nonInEsecuzione},
        {"scheduler down, the job", giu, Ufficio, Chiamata::Print, Ufficio, false, servizio, nonInEsecuzione},
        {"no such printer, before the run", fermo, Ufficio, Chiamata::Check, QStringLiteral("Cantina"), false,
         inesistente, nonTraQuelle},
        {"no such printer, the job", fermo, Ufficio, Chiamata::Print, QStringLiteral("Cantina"), false, inesistente,
         nonTraQuelle},
        {"not accepting jobs, before the run", respinge, Ufficio, Chiamata::Check, Ufficio, false, rifiuta,
         QStringLiteral("Il sistema di stampa segnala che la stampante rifiuta i documenti.")},
        {"not accepting jobs, the job", respinge, Ufficio, Chiamata::Print, {}, false, rifiuta,
         QStringLiteral("Il sistema di stampa segnala che la stampante rifiuta i documenti.")},
        {"disabled", [](RecordingPrinter& p) { p.stop(QStringLiteral("Ufficio"), QStringLiteral("Unplugged or turned off")); },
         Ufficio, Chiamata::Check, {}, false, QStringLiteral("La stampante Ufficio è ferma."),
         QStringLiteral("Il sistema di stampa segnala che la stampante è scollegata o spenta.")},
        {"paused, in other letter case", [](RecordingPrinter& p) { p.stop(QStringLiteral("Ufficio"), QStringLiteral("paused")); },
         Ufficio, Chiamata::Check, {}, false, QStringLiteral("La stampante Ufficio è ferma."),
         QStringLiteral("Il sistema di stampa segnala che la stampante è in pausa.")},
        {"no default, before the run", fermo, {}, Chiamata::Check, {}, false, senzaPredefinita, {}},
        {"no default, the job", fermo, {}, Chiamata::Print, {}, false, senzaPredefinita, {}},
        {"job refused for another reason", [](RecordingPrinter& p) { p.failAfter(0); }, Ufficio, Chiamata::Print,
         Ufficio, false, QStringLiteral("Il documento non è stato accettato per la stampa."),
         QStringLiteral("Il sistema di stampa segnala che la richiesta di stampa non è possibile.")},
        {"a reason not known", [](RecordingPrinter& p) { p.stop(QStringLiteral("Ufficio"), QStringLiteral("Toner low <b>now</b>")); },
         Ufficio, Chiamata::Check, {}, false, QStringLiteral("La stampante Ufficio è ferma."),
         nonTradotta(QStringLiteral("Toner low <b>now</b>"))},
        {"a long reason", [&lunga](RecordingPrinter& p) { p.reject(QStringLiteral("Ufficio"), lunga); }, Ufficio,
         Chiamata::Check, {}, false, rifiuta, nonTradotta(platform::outsideHead(lunga.trimmed()))},
        {"lpstat missing", fermo, Ufficio, Chiamata::Check, {}, true,
         QStringLiteral("Il sistema di stampa (il programma \"lpstat\") non è installato."), {}},
        {"lp missing", fermo, Ufficio, Chiamata::Print, {}, true,
         QStringLiteral("Il sistema di stampa (il programma \"lp\") non è installato."), {}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        RecordingPrinter printer({Ufficio}, caso.predefinita);
        caso.prepara(printer);
        const QByteArray percorso = qgetenv("PATH");
        if (caso.senzaProgrammi)
            qputenv("PATH", vuota.path().toUtf8());
        const Failure fallita = failureOf([&] {
            if (caso.chiamata == Chiamata::Check)
                Office::checkPrinter(caso.stampante);
            else
                Office::print(pdf, caso.stampante, QStringLiteral("Domanda 12"));
        });
        qputenv("PATH", percorso);
        EXPECT_EQ(fallita.number, Office::PrinterError);
        const QString atteso = caso.dettaglio.isEmpty() ? caso.frase : caso.frase + QStringLiteral("\r\n") + caso.dettaglio;
        EXPECT_EQ(fallita.text.toStdString(), atteso.toStdString());
        EXPECT_TRUE(printer.jobs().isEmpty());
    }
}

// Catches a print setup that lists the wrong destinations, does not start on the default one, or
// keeps a choice the user cancelled.
TEST(Office, PrintSetupChoosesThePrinterOfTheSession)
{
    RecordingPrinter printer({QStringLiteral("Ufficio"), QStringLiteral("Sala")}, QStringLiteral("Ufficio"));
    Office::setSessionPrinter(QString());
    EXPECT_EQ(Office::printers(), (QStringList{QStringLiteral("Ufficio"), QStringLiteral("Sala")}));
    EXPECT_EQ(Office::defaultPrinter(), QStringLiteral("Ufficio"));

    {
        ModalScript modals;
        modals.expect(QStringLiteral("PrinterDialog"), [](QDialog& d) {
            auto* list = d.findChild<QListWidget*>(QStringLiteral("printers"));
            EXPECT_EQ(list->count(), 2);
            EXPECT_EQ(list->currentItem()->text(), QStringLiteral("Ufficio  (predefinita)"));
            list->setCurrentRow(1);
            d.findChild<QDialogButtonBox*>(QStringLiteral("buttons"))->button(QDialogButtonBox::Ok)->click();
            return d.result();
        });
        EXPECT_TRUE(platform::PrinterDialog::choose(nullptr));
    }
    EXPECT_EQ(Office::sessionPrinter(), QStringLiteral("Sala"));

    {
        ModalScript modals;
        modals.expect(QStringLiteral("PrinterDialog"), [](QDialog& d) {
            auto* list = d.findChild<QListWidget*>(QStringLiteral("printers"));
            EXPECT_EQ(list->currentItem()->data(Qt::UserRole).toString(), QStringLiteral("Sala"));
            list->setCurrentRow(0);
            return ModalScript::reject(d);
        });
        EXPECT_FALSE(platform::PrinterDialog::choose(nullptr));
    }
    EXPECT_EQ(Office::sessionPrinter(), QStringLiteral("Sala"));
    Office::setSessionPrinter(QString());
}

// Not a test of its own: a program that converts one document with the real driver and a stand-in
// office (OFFICE_STANDIN) that never takes the work, as an office that hangs; the test kills it.
TEST(Office, DISABLED_ConvertingProgram)
{
    Office::setConverterProgram(qEnvironmentVariable("OFFICE_STANDIN"));
    const QString folder = qEnvironmentVariable("OFFICE_FOLDER");
    const QString doc = WordPackage::write(folder + QStringLiteral("/doc.dat"), QStringLiteral("<w:p/>"));
    failureOf([&] { Office::convertToPdf({doc}, folder); });
}

// Catches a program killed during a conversion whose converter lived on: its driver, and the office
// the driver runs (a process of its own that no signal to the driver reaches), went on, children of
// nobody's, with the work folders of a printout nobody waits for. Both die with the program.
TEST(Office, TheConverterDiesWithItsProgram)
{
    QTemporaryDir dir;
    const QString officePid = dir.filePath(QStringLiteral("office.pid"));
    const QString standIn = script(dir, QByteArray("echo $$ > '") + QFile::encodeName(officePid) + "'\nexec sleep 600");
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    startHelperProcess(program, QStringLiteral("Office.DISABLED_ConvertingProgram"),
                       {{QStringLiteral("OFFICE_STANDIN"), standIn}, {QStringLiteral("OFFICE_FOLDER"), dir.path()}});
    // A hang guard, no measure of speed.
    const QDeadlineTimer guard(60000);
    while (QFile(officePid).size() == 0 && !guard.hasExpired() && !program.waitForFinished(10)) {
    }
    const qint64 office = readBytes(officePid).trimmed().toLongLong();
    ASSERT_GT(office, 0) << "the office was not started";
    const QByteArray stat = readBytes(QStringLiteral("/proc/%1/stat").arg(office));
    const qint64 driver = stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
    ASSERT_GT(driver, 1);
    const auto noneLeft = qScopeGuard([&] {
        ::kill(pid_t(office), SIGKILL);
        ::kill(pid_t(driver), SIGKILL);
    });
    ::kill(pid_t(program.processId()), SIGKILL);
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_TRUE(processEnds(driver)) << "the driver outlived its program";
    EXPECT_TRUE(processEnds(office)) << "the office outlived its program";
}
