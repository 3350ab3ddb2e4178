// The package under the document: its zip read within the limits and written again (see
// platform/ZipArchives.h), its parts found by name, the XML parts parsed on first use.

#include "platform/DocxPackage.h"

#include "platform/Docx.h"
#include "platform/Errore.h"

#include "platform/Zip.h"
#include "platform/ZipArchives.h"

#include <QStringList>

namespace platform::docx {

namespace {

const char* const OfficeDocumentRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";

void writeXml(const pugi::xml_document& doc, QByteArray& out)
{
    struct Writer : pugi::xml_writer {
        QByteArray* out;
        void write(const void* data, size_t size) override { out->append(static_cast<const char*>(data), static_cast<qsizetype>(size)); }
    } writer;
    writer.out = &out;
    out.clear();
    // The declaration is written by hand, with the standalone mark, and pugixml's own is turned
    // off below so that there are not two. The raw format adds no indentation, and the encoding
    // must agree with the one named here.
    out.append("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n");
    doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
}

void parseXml(pugi::xml_document& doc, const QByteArray& raw, const QString& partName)
{
    // Text made of blanks alone is kept where it is the only content of its element (a w:t holding
    // " "); the indentation between elements is not.
    const pugi::xml_parse_result ok = doc.load_buffer(raw.constData(), static_cast<size_t>(raw.size()),
                                                      pugi::parse_default | pugi::parse_ws_pcdata_single);
    // pugixml's description is English: the place of the fault tells enough.
    if (!ok)
        invalid(QStringLiteral("XML non valido nella parte %1 (posizione %2)").arg(partName).arg(ok.offset));
}

} // namespace

void invalid(const QString& why)
{
    throw Errore(Errore::FormatoNonValido, QStringLiteral("Documento non valido: ") + why);
}

// XML 1.0 holds no control characters but tab, line feed and carriage return, and no lone
// surrogate halves.
QString xmlSafe(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // A whole surrogate pair is one character and is copied together, for example D83D DE00;
        // the index steps over the second half. A surrogate that gets past this test stands alone
        // and is dropped.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            continue;
        // Vertical tab passes as well, so a caller that puts the text into XML has to deal with it
        // first, as lineSafe() does for headers and footers.
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\v')
            continue;
        out += c;
    }
    return out;
}

QString folderOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

// From the folder "word", "media/a.png" gives "word/media/a.png" and "../custom/x.xml" gives
// "custom/x.xml". A target with a leading slash counts from the package root, and the slash goes
// because part names are held without it.
QString resolveTarget(const QString& sourceFolder, const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QStringList parts = sourceFolder.isEmpty() ? QStringList() : sourceFolder.split(QLatin1Char('/'));
    for (const QString& piece : target.split(QLatin1Char('/'))) {
        if (piece == QLatin1String(".."))
        {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (!piece.isEmpty() && piece != QLatin1String(".")) {
            parts << piece;
        }
    }
    return parts.join(QLatin1Char('/'));
}

Package::Package(const Package& other)
{
    for (const auto& [name, part] : other.parts) {
        Part copy;
        copy.raw = part.raw;
        // A parsed part gets a tree of its own, so changes to one copy do not show in the other.
        // An unparsed one stays raw and is parsed when the copy first needs it.
        if (part.xml) {
            copy.xml = std::make_unique<pugi::xml_document>();
            copy.xml->reset(*part.xml);
        }
        parts.emplace_back(name, std::move(copy));
    }
}

void Package::read(const QByteArray& bytes)
{
    if (!ZipArchives::available())
        throw Errore(Errore::Fallimento, QStringLiteral("Impossibile leggere il documento: il componente degli "
                                                        "archivi zip non è installato o non può essere caricato."));
    // Packages written in streaming form (sizes after the data) fail the strict consistency test
    // though they are sound; every part is still checked against its CRC as it is read.
    const std::unique_ptr<ZipReader> archive = ZipArchives::openBytes(bytes, nullptr);
    if (!archive)
        invalid(QStringLiteral("non è un pacchetto zip"));
    const qint64 count = archive->entryCount();
    if (count > Docx::MaxParts)
        invalid(QStringLiteral("troppe parti"));
    // The running sum of declared sizes. A single size is checked first, as an unsigned number, so
    // the sum can pass the package limit by at most one part and cannot overflow.
    qint64 total = 0;
    for (qint64 i = 0; i < count; ++i) {
        QString name;
        quint64 size = 0;
        if (!archive->stat(i, &name, &size))
            invalid(QStringLiteral("parte illeggibile"));
        if (name.endsWith(QLatin1Char('/')))
            continue;   // a folder entry
        // The declared size decides before anything is read; the read checks it (and the CRC).
        if (size > static_cast<quint64>(Docx::MaxPartSize) || (total += static_cast<qint64>(size)) > Docx::MaxPackageSize)
            invalid(QStringLiteral("parte troppo grande: ") + name);
        QByteArray data(static_cast<qsizetype>(size), Qt::Uninitialized);
        if (!archive->open(i))
            invalid(QStringLiteral("parte illeggibile: ") + name);
        const qint64 got = archive->read(data.data(), data.size());
        char extra = 0;
        // One more byte is asked for to find data beyond the declared size: a part that declares
        // 10 bytes and holds 12 fills the buffer, then gives an 11th, and is refused.
        const qint64 more = got == data.size() ? archive->read(&extra, 1) : 0;
        if (got != data.size() || more != 0)
            invalid(QStringLiteral("parte danneggiata: ") + name);
        Part part;
        part.raw = data;
        parts.emplace_back(name, std::move(part));
    }
}

QByteArray Package::pack() const
{
    if (!ZipArchives::available())
        throw Errore(Errore::Fallimento, QStringLiteral("Impossibile comporre il documento: il componente degli "
                                                        "archivi zip non è installato o non può essere caricato."));
    std::vector<std::pair<QString, QByteArray>> data;
    data.reserve(parts.size());
    for (const auto& [name, part] : parts) {
        QByteArray bytes;
        // A parsed part is written from its tree, which holds the edits; the others, pictures for
        // example, go out byte for byte as they came.
        if (part.xml)
            writeXml(*part.xml, bytes);
        else
            bytes = part.raw;
        data.emplace_back(name, bytes);
    }
    const QByteArray result = ZipArchives::writeBytes(data);
    if (result.isEmpty())
        throw Errore(Errore::Fallimento, QStringLiteral("Impossibile comporre il documento"));
    return result;
}

QString Package::mainPartName()
{
    // The usual name serves when the package relationships are missing or name no main document.
    // Targets there count from the package root, hence the empty folder.
    QString mainName = QStringLiteral("word/document.xml");
    if (pugi::xml_document* rels = xml(QStringLiteral("_rels/.rels"))) {
        for (pugi::xml_node rel : rels->document_element().children()) {
            if (rel.type() == pugi::node_element && std::string(rel.attribute("Type").value()) == OfficeDocumentRel) {
                mainName = resolveTarget(QString(), qstr(rel.attribute("Target").value()));
                break;
            }
        }
    }
    return mainName;
}

Part* Package::findPart(const QString& name)
{
    // An exact match wins over one that differs in case, even if that one comes earlier in the
    // list, and this is why there are two passes.
    for (auto& [n, part] : parts)
        if (n == name)
            return &part;
    for (auto& [n, part] : parts)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return &part;
    return nullptr;
}

pugi::xml_document* Package::xml(const QString& name)
{
    Part* part = findPart(name);
    if (!part)
        return nullptr;
    // From here on the tree replaces the raw bytes, since pack() prefers it. It has its own
    // allocation, so a pointer returned earlier still holds after parts are added.
    if (!part->xml) {
        part->xml = std::make_unique<pugi::xml_document>();
        parseXml(*part->xml, part->raw, name);
    }
    return part->xml.get();
}

pugi::xml_document& Package::addXmlPart(const QString& name)
{
    // The name is not checked against the existing parts: findPart() would go on returning the
    // older one, so callers make sure that the name is free. The tree is set from the start, so
    // the part is not parsed from its empty raw bytes.
    Part part;
    part.xml = std::make_unique<pugi::xml_document>();
    parts.emplace_back(name, std::move(part));
    return *parts.back().second.xml;
}

} // namespace platform::docx
