#pragma once

// What the tests read of a PDF, through poppler-utils' programs (the program itself reads no PDF):
// its pages as pdfinfo counts them, and the text of each page as pdftotext extracts it. Each call
// starts a reader, which takes a good tenth of a second and far more on a loaded machine: a test
// of many PDFs reads them joined.

#include <QString>
#include <QStringList>

// The pages of a PDF; -1 when pdfinfo cannot read it.
int pdfPages(const QString& pdf);
// The text of each page of a PDF, in order; empty when pdftotext cannot read it.
QStringList pdfPageTexts(const QString& pdf);
// The text of every page of several PDFs, in their order, read from one PDF that joins them
// (pdfunite): a PDF of two pages shifts every page after it. Empty when one cannot be read.
QStringList joinedPdfPageTexts(const QStringList& pdfs);
