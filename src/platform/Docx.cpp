// The document's life: made empty, copied whole, read from a package and written back as one.

#include "platform/Docx.h"

#include "platform/DocxImpl.h"
#include "platform/Errore.h"
#include "platform/ReplacementFile.h"

#include <QFile>

namespace platform {

using namespace docx;

Docx::Impl::Impl(const Impl& o)
    : package(o.package)
    , mainName(o.mainName)
    , w(o.w)
{
    format.reset(o.format);
    // Positions refer to nodes of the other copy: start again at the top of the text.
    if (!mainName.isEmpty())
        selStart = selEnd = Position{firstParagraph(), 0};
}

void Docx::Impl::load(const QByteArray& bytes)
{
    package.read(bytes);
    mainName = package.mainPartName();
    // findPart() is asked first, so that a package without its main part ends in the error below.
    pugi::xml_document* doc = package.findPart(mainName) ? package.xml(mainName) : nullptr;
    if (!doc)
        invalid(QStringLiteral("manca il testo principale"));
    bool found = false;
    // The prefix comes from the root element, since a document may bind the namespace to one other
    // than "w".
    w = Names(Names::prefixOf(doc->document_element(), WordNs, &found));
    if (!found || !body())
        invalid(QStringLiteral("il testo principale non è WordprocessingML"));
    selStart = selEnd = Position{firstParagraph(), 0};
    // Reads the format at selStart, so the selection must be set first.
    resetFormat(formatAt(selStart));
}

// ----- Docx ----------------------------------------------------------------------------------------

Docx::Docx()
    : d(std::make_unique<Impl>())
{
}

// Defined here, where Impl is a complete type, as unique_ptr needs to delete it.
Docx::~Docx() = default;

Docx::Docx(const Docx& other)
    : d(std::make_unique<Impl>(*other.d))
{
}

Docx& Docx::operator=(const Docx& other)
{
    // The new Impl is built before d lets the old one go: a copy that throws leaves this document
    // as it was.
    if (this != &other)
        d = std::make_unique<Impl>(*other.d);
    return *this;
}

// The source is left without an Impl: it may only be destroyed or assigned to.
Docx::Docx(Docx&& other) noexcept = default;
Docx& Docx::operator=(Docx&& other) noexcept = default;

Docx Docx::open(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Errore(Errore::FileNonTrovato, QStringLiteral("File non trovato: ") + path);
    // Checked before readAll(), so that an oversized file is not brought into memory.
    if (f.size() > MaxPackageSize)
        invalid(QStringLiteral("file troppo grande: ") + path);
    return fromBytes(f.readAll());
}

Docx Docx::fromBytes(const QByteArray& package)
{
    Docx doc;
    doc.d->load(package);
    return doc;
}

QByteArray Docx::toBytes() const
{
    return d->package.pack();
}

void Docx::save(const QString& path) const
{
    // The package is complete in memory before writing starts, so a failure in toBytes() leaves
    // the file at path untouched.
    const WriteResult written = writeFileWhole(path, toBytes());
    if (!written)
        throw Errore(Errore::FileNonTrovato, written.error);
}

} // namespace platform
