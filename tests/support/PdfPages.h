#pragma once

// What the tests read of a PDF, through poppler-utils' programs (the program itself reads no PDF):
// its pages as pdfinfo counts them, and the text of each page as pdftotext extracts it.

#include <QString>
#include <QStringList>

// The pages of a PDF; -1 when pdfinfo cannot read it.
int pdfPages(const QString& pdf);
// The text of each page of a PDF, in order; empty when pdftotext cannot read it.
QStringList pdfPageTexts(const QString& pdf);
