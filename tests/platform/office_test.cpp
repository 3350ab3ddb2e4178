#include "platform/Docx.h"
#include "platform/Errore.h"
#include "platform/Office.h"
#include "platform/PrinterDialog.h"
#include "platform/Process.h"

#include "support/ModalScript.h"
#include "support/RecordingPrinter.h"
#include "support/WordPackage.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QListWidget>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using platform::Docx;
using platform::Office;

namespace {

QString pageText(const QString& pdf, int page)
{
    QPdfDocument doc;
    doc.load(pdf);
    return doc.getAllText(page).text();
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
        Office::setConversionTimeout(120000, 2000);
    }
};

QString fakeConverter(const QTemporaryDir& dir, const QByteArray& body)
{
    const QString path = dir.filePath(QStringLiteral("fake-soffice"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\n" + body + "\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

} // namespace

// One start of the real converter for three documents. Catches page counts read wrongly, a footer
// number that does not run from its start number page by page, a check box the fonts cannot show,
// and a package saved under a ".doc" name that the converter does not take.
TEST(Office, ConvertsABatchAndCountsPages)
{
    QTemporaryDir dir;
    const QString para = QStringLiteral(R"(<w:p><w:r><w:t xml:space="preserve">%1</w:t></w:r></w:p>)");

    Docx one = Docx::fromBytes(WordPackage::make(para.arg(QStringLiteral("Pagina uno &lt;ck1&gt;"))));
    ASSERT_TRUE(one.find(QStringLiteral("<ck1>")));
    one.setFont(QStringLiteral("DejaVu Sans"));
    one.typeText(QStringLiteral("\u2612"));
    one.setHeaderFooterText(Docx::Area::Footer, QStringLiteral("( 12)"), Docx::Alignment::Center);
    one.save(dir.filePath(QStringLiteral("uno.dat")));

    Docx three = Docx::fromBytes(WordPackage::make(para.arg(QStringLiteral("&lt;x&gt;"))));
    ASSERT_TRUE(three.find(QStringLiteral("<x>")));
    three.typeText(QStringLiteral("prima"));
    three.insertPageBreak();
    three.typeText(QStringLiteral("seconda"));
    three.insertPageBreak();
    three.typeText(QStringLiteral("terza"));
    three.setPageNumberField(Docx::Area::Footer, QStringLiteral("( "), QStringLiteral(")"), Docx::Alignment::Center, 5);
    three.save(dir.filePath(QStringLiteral("tre.doc")));

    const QString out = dir.filePath(QStringLiteral("pdf"));
    ASSERT_TRUE(QDir().mkpath(out));
    Office::convertToPdf({dir.filePath(QStringLiteral("uno.dat")), dir.filePath(QStringLiteral("tre.doc"))}, out);

    const QString pdfOne = out + QStringLiteral("/uno.pdf");
    const QString pdfThree = out + QStringLiteral("/tre.pdf");
    EXPECT_EQ(Office::pageCount(pdfOne), 1);
    EXPECT_EQ(Office::pageCount(pdfThree), 3);
    EXPECT_TRUE(pageText(pdfOne, 0).contains(QStringLiteral("( 12)"))) << pageText(pdfOne, 0).toStdString();
    EXPECT_TRUE(pageText(pdfOne, 0).contains(QStringLiteral("\u2612"))) << pageText(pdfOne, 0).toStdString();
    for (int page = 0; page < 3; ++page)
        EXPECT_TRUE(pageText(pdfThree, page).contains(QStringLiteral("( %1)").arg(5 + page)))
            << page << ": " << pageText(pdfThree, page).toStdString();
    EXPECT_EQ(Office::pageCount(dir.filePath(QStringLiteral("missing.pdf"))), -1);
}

// Catches a converter that is missing, fails, hangs or leaves a PDF out being taken for a
// successful conversion, and a failure that does not say what is wrong.
TEST(Office, ConverterFailuresAreReportedByNumber)
{
    ConverterGuard guard;
    QTemporaryDir dir;
    const QString doc = WordPackage::write(dir.filePath(QStringLiteral("doc.dat")), QStringLiteral("<w:p/>"));

    Office::setConverterProgram(QStringLiteral("/no/such/soffice"));
    const Failure missing = failureOf([&] { Office::convertToPdf({doc}, dir.path()); });
    EXPECT_EQ(missing.number, Office::ConverterMissing);
    EXPECT_TRUE(missing.text.contains(QStringLiteral("libreoffice-writer-nogui"))) << missing.text.toStdString();

    struct Case {
        const char* name;
        QByteArray script;
        const char* says;
    };
    const Case cases[] = {
        {"ends with an error", "echo 'Error: source file could not be loaded' >&2; exit 1", "could not be loaded"},
        {"ends well but writes nothing", "exit 0", "non ha composto doc.dat"},
        {"never ends", "sleep 30", "tempo previsto"},
    };
    Office::setConversionTimeout(300, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Office::setConverterProgram(fakeConverter(dir, c.script));
        const Failure f = failureOf([&] { Office::convertToPdf({doc}, dir.path()); });
        EXPECT_EQ(f.number, Office::ConverterFailed);
        EXPECT_TRUE(f.text.contains(QString::fromLatin1(c.says))) << f.text.toStdString();
        EXPECT_FALSE(Office::cancelled());
    }

    // A cancel from an event handler ends the wait at once and says so.
    Office::setConversionTimeout(60000, 0);
    Office::setConverterProgram(fakeConverter(dir, "sleep 30"));
    QTimer::singleShot(50, [] { platform::Process::cancel(); });
    EXPECT_EQ(failureOf([&] { Office::convertToPdf({doc}, dir.path()); }).number, Office::ConverterFailed);
    EXPECT_TRUE(Office::cancelled());
}

// Catches a batch handed to the converter in one start beyond the number of documents its command
// line takes (the converter then leaves the rest out without an error).
TEST(Office, LargeBatchesTakeSeveralStarts)
{
    ConverterGuard guard;
    QTemporaryDir dir;
    QStringList documenti;
    for (int i = 0; i < 2 * Office::MaxDocumentsPerStart + 50; ++i)
        documenti << WordPackage::write(dir.filePath(QStringLiteral("d%1.dat").arg(i)), QStringLiteral("<w:p/>"));
    // Notes how many documents each start is given and writes a PDF for each.
    Office::setConverterProgram(fakeConverter(dir, "out=''; prev=''; n=0\n"
                                                   "for a in \"$@\"; do [ \"$prev\" = --outdir ] && out=$a; prev=$a; done\n"
                                                   "for a in \"$@\"; do case \"$a\" in *.dat) n=$((n+1)); "
                                                   ": > \"$out/$(basename \"$a\" .dat).pdf\";; esac; done\n"
                                                   "echo $n >> \"$(dirname \"$0\")/starts.log\""));
    const QString out = dir.filePath(QStringLiteral("pdf"));
    QDir().mkpath(out);
    EXPECT_EQ(Office::convertToPdf(documenti, out), 3);
    QFile log(dir.filePath(QStringLiteral("starts.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("200\n200\n50\n"));
}

// Catches a job sent to the wrong destination (or with the system's default changed), a printer
// refusal taken for success, and a destination name that lp would read as an option.
TEST(Office, PrintsThroughLpToTheChosenPrinter)
{
    RecordingPrinter printer({QStringLiteral("Ufficio"), QStringLiteral("Sala")}, QStringLiteral("Ufficio"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("a.pdf"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 prova");
    f.close();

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
    EXPECT_TRUE(refused.text.contains(QStringLiteral("does not exist"))) << refused.text.toStdString();
    EXPECT_EQ(printer.jobs().size(), 2);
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
