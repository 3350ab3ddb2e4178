#pragma once

// What the plugin that holds Qt Pdf offers the program (see Office::pageCount). Header only: the
// plugin knows nothing else of the program, and the program nothing of Qt Pdf.

#include <QString>
#include <QtPlugin>

namespace platform {

// The plugin's file, beside the executable (see Plugins.h).
inline constexpr char PdfPagesPluginFile[] = "quorva-pdf.so";

class PdfPages {
public:
    virtual ~PdfPages() = default;
    // Pages of a PDF file; -1 when it cannot be read.
    virtual int pageCount(const QString& pdf) const = 0;
};

} // namespace platform

#define QUORVA_PDFPAGES_IID "kr.quorva.PdfPages/1"
Q_DECLARE_INTERFACE(platform::PdfPages, QUORVA_PDFPAGES_IID)
