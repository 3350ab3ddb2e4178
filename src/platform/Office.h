#pragma once

#include "platform/StagingFolder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

// Laying out and printing word-processing documents: LibreOffice in headless mode converts them to
// PDF and tells the pages it laid out for each, CUPS "lp" prints the PDF.
//
// A conversion starts LibreOffice once, whatever the number of documents: a driver of ours
// (office-convert.py, run by Debian's Python 3 with LibreOffice's UNO bridge python3-uno) starts it
// headless, has it load each document hidden and store it as PDF through its UNO API, and ends it.
// LibreOffice's own command-line conversion is not used: it leaves out, without an error, every
// document beyond about 250 arguments. The converter runs with a profile folder of its own (made
// once per process, in a work folder of this user's own temporary folder that the process and each
// driver hold while they live: workFolderPrefix), so that it neither disturbs nor joins
// a LibreOffice the user has open, and under a time limit; the driver and LibreOffice form a process group of their own, which the time
// limit and a cancel end whole.
//
// Failures are thrown as Errore, numbered as the word processor's automation failures were:
//   ConverterMissing (429)  the converter program or its UNO bridge is not installed;
//   ConverterFailed (462)   it ended with an error, crashed, overran its time, left a PDF out or
//                           did not tell the pages of one waited for;
//   PrinterError (482)      printing could not be handed to the print system;
// and Process's cancel() (from an event handler during a conversion) ends with ConverterFailed
// and cancelled() true.
class Office {
public:
    static constexpr qint64 ConverterMissing = 429;
    static constexpr qint64 ConverterFailed = 462;
    static constexpr qint64 PrinterError = 482;

    // Converts each document to outputFolder/<its base name>.pdf in one start of the converter. The
    // base names must differ. Returns once every PDF is there, with the number of starts it took
    // (1; 0 for no documents).
    static int convertToPdf(const QStringList& documents, const QString& outputFolder);

    // A conversion given its documents one by one, in one start of the converter: each document is
    // laid out as soon as it is given, in the order given, and the caller may wait for the PDF of one
    // (and learn its pages) before it gives the next. Failures are thrown as convertToPdf throws
    // them; the converter ends with the conversion, whatever ends it.
    class Conversion {
    public:
        // holder, when given, is the work folder that holds outputFolder: the converter holds it
        // too while it runs.
        explicit Conversion(const QString& outputFolder, const StagingFolder* holder = nullptr);
        ~Conversion();
        Conversion(const Conversion&) = delete;
        Conversion& operator=(const Conversion&) = delete;

        // Gives a document; returns the PDF it becomes, outputFolder/<its base name>.pdf. The base
        // names must differ. The first document starts the converter.
        QString add(const QString& document);
        // Waits until the PDF of a document given (as add returned it) is written; returns its pages,
        // as the converter laid them out (those of the PDF). A converter that does not tell them, or
        // tells no page, has failed (ConverterFailed).
        int waitFor(const QString& pdf);
        // Waits for every PDF and ends the converter; the number of starts it took (0 or 1).
        int finish();

    private:
        struct Impl;
        std::unique_ptr<Impl> d;
    };
    // Whether the last conversion ended because of Process::cancel().
    static bool cancelled();

    // The converter's work folders lie in this user's own temporary folder (PrivateTempFolder),
    // each named this prefix and six letters or digits (a StagingFolder): one that no process or
    // driver holds is what a process killed half-way left.
    static QString workFolderPrefix();

    // Hands one PDF to the print system as one job: to printer, or to the system's default
    // destination when printer is empty. The system's default is never changed. A refusal is
    // thrown as PrinterError saying, in Italian, what happened: what checkPrinter finds wrong,
    // else that the document was not accepted, with lp's own words below it.
    static void print(const QString& pdf, const QString& printer, const QString& title);

    // Whether printer (the system's default when empty) can take jobs now: the print system runs,
    // the destination exists, accepts jobs and is not stopped. Throws PrinterError saying, in
    // Italian, what is wrong, with the print system's own reason, when it gives one, on the line
    // below ("Il sistema di stampa risponde: ", its head as plain text).
    static void checkPrinter(const QString& printer);

    // The print system's destinations and its default one (empty when there is none or the print
    // system cannot be asked).
    static QStringList printers();
    static QString defaultPrinter();
    // Whether a name can be a print destination (no blanks, "/" or "#", not starting with "-").
    static bool isPrinterName(const QString& name);

    // The destination chosen in this session (empty: the default); kept until the program ends.
    static void setSessionPrinter(const QString& printer);
    static QString sessionPrinter();

    // The programs and the time limit (tests, and systems where they live elsewhere). The limit of
    // one conversion is base + perDocument times the number of documents. The driver's interpreter
    // is started as
    //     <interpreter> -I <driver script> <converter program> <profile URL>
    // and given on its standard input, one a line in UTF-8, each document followed by its PDF; it
    // answers each one on its standard output with "Fatto: <pages>: <PDF>" or "Errore: <document>: <why>"
    // (see office-convert.py). An empty interpreter puts the default back.
    static void setConverterProgram(const QString& program);   // default "soffice"
    static void setDriverInterpreter(const QString& interpreter);   // default "/usr/bin/python3"
    static void setConversionTimeout(int baseMs, int perDocumentMs);
};

} // namespace platform
