// The package under the document: its zip read within the limits and written again, its parts
// found by name, the XML parts parsed on first use.

#include "platform/DocxPackage.h"

#include "platform/Docx.h"
#include "platform/Errore.h"

#include <QStringList>

#include <zip.h>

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
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            continue;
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
        if (part.xml) {
            copy.xml = std::make_unique<pugi::xml_document>();
            copy.xml->reset(*part.xml);
        }
        parts.emplace_back(name, std::move(copy));
    }
}

void Package::read(const QByteArray& bytes)
{
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* src = zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &zerr);
    if (!src) {
        zip_error_fini(&zerr);
        invalid(QStringLiteral("pacchetto illeggibile"));
    }
    // Packages written in streaming form (sizes after the data) fail the strict consistency test
    // though they are sound; every part is still checked against its CRC as it is read.
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &zerr);
    if (!za) {
        zip_source_free(src);
        zip_error_fini(&zerr);
        invalid(QStringLiteral("non è un pacchetto zip"));
    }
    zip_error_fini(&zerr);
    const std::unique_ptr<zip_t, decltype(&zip_discard)> archive(za, &zip_discard);
    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count > Docx::MaxParts)
        invalid(QStringLiteral("troppe parti"));
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)
            || !(st.valid & ZIP_STAT_SIZE))
            invalid(QStringLiteral("parte illeggibile"));
        const QString name = QString::fromUtf8(st.name);
        if (name.endsWith(QLatin1Char('/')))
            continue;   // a folder entry
        // The declared size decides before anything is read; the read checks it (and the CRC).
        if (st.size > static_cast<zip_uint64_t>(Docx::MaxPartSize) || (total += static_cast<qint64>(st.size)) > Docx::MaxPackageSize)
            invalid(QStringLiteral("parte troppo grande: ") + name);
        QByteArray data(static_cast<qsizetype>(st.size), Qt::Uninitialized);
        zip_file_t* zf = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
        if (!zf)
            invalid(QStringLiteral("parte illeggibile: ") + name);
        const zip_int64_t got = zip_fread(zf, data.data(), st.size);
        char extra = 0;
        const zip_int64_t more = got == static_cast<zip_int64_t>(st.size) ? zip_fread(zf, &extra, 1) : 0;
        zip_fclose(zf);
        if (got != static_cast<zip_int64_t>(st.size) || more != 0)
            invalid(QStringLiteral("parte danneggiata: ") + name);
        Part part;
        part.raw = data;
        parts.emplace_back(name, std::move(part));
    }
}

QByteArray Package::pack() const
{
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &zerr);
    zip_t* za = out ? zip_open_from_source(out, ZIP_TRUNCATE, &zerr) : nullptr;
    if (!za) {
        if (out)
            zip_source_free(out);
        zip_error_fini(&zerr);
        throw Errore(Errore::Fallimento, QStringLiteral("Impossibile comporre il documento"));
    }
    zip_error_fini(&zerr);
    zip_source_keep(out);
    // The bytes handed to libzip must live until zip_close.
    std::vector<QByteArray> data;
    data.reserve(parts.size());
    for (const auto& [name, part] : parts) {
        QByteArray bytes;
        if (part.xml)
            writeXml(*part.xml, bytes);
        else
            bytes = part.raw;
        data.push_back(bytes);
        zip_source_t* s = zip_source_buffer(za, data.back().constData(), static_cast<zip_uint64_t>(data.back().size()), 0);
        if (!s || zip_file_add(za, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) < 0) {
            if (s)
                zip_source_free(s);
            zip_discard(za);
            zip_source_free(out);
            throw Errore(Errore::Fallimento, QStringLiteral("Impossibile comporre il documento"));
        }
    }
    if (zip_close(za) != 0) {
        zip_discard(za);
        zip_source_free(out);
        throw Errore(Errore::Fallimento, QStringLiteral("Impossibile comporre il documento"));
    }
    QByteArray result;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(out, &st) == 0 && zip_source_open(out) == 0) {
        result.resize(static_cast<qsizetype>(st.size));
        const zip_int64_t got = zip_source_read(out, result.data(), st.size);
        zip_source_close(out);
        if (got != static_cast<zip_int64_t>(st.size))
            result.clear();
    }
    zip_source_free(out);
    if (result.isEmpty())
        throw Errore(Errore::Fallimento, QStringLiteral("Impossibile comporre il documento"));
    return result;
}

QString Package::mainPartName()
{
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
    if (!part->xml) {
        part->xml = std::make_unique<pugi::xml_document>();
        parseXml(*part->xml, part->raw, name);
    }
    return part->xml.get();
}

pugi::xml_document& Package::addXmlPart(const QString& name)
{
    Part part;
    part.xml = std::make_unique<pugi::xml_document>();
    parts.emplace_back(name, std::move(part));
    return *parts.back().second.xml;
}

} // namespace platform::docx
