// The plugin that holds Qt Pdf (see platform/PdfPages.h): the print run loads it the first time it
// counts the pages of a document, so that a start of the program never maps the PDF library.

#include "platform/PdfPages.h"

#include <QObject>
#include <QPdfDocument>

namespace {

class Pagine : public QObject, public platform::PdfPages {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QUORVA_PDFPAGES_IID)
    Q_INTERFACES(platform::PdfPages)

public:
    int pageCount(const QString& pdf) const override
    {
        QPdfDocument doc;
        if (doc.load(pdf) != QPdfDocument::Error::None)
            return -1;
        return doc.pageCount();
    }
};

} // namespace

#include "PdfPlugin.moc"
