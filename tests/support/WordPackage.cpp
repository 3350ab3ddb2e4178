/*
 * Builds a minimal word-processing package in memory and reads single parts back out of one, both
 * through libzip. make assembles the XML of each part as text and hands the list to zipOf, which
 * archives it in a memory buffer; write puts the same bytes in a file, and part goes the other
 * way, from package bytes to one entry. The parts refer to each other by name and relationship id,
 * so a change to either in one string has to be made in the others too.
 */
#include "WordPackage.h"

#include <QFile>

#include <zip.h>

#include <memory>
#include <vector>

namespace WordPackage {

namespace {

QByteArray zipOf(const std::vector<std::pair<QByteArray, QByteArray>>& entries)
{
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &err);
    zip_t* za = zip_open_from_source(out, ZIP_TRUNCATE, &err);
    // zip_close gives up the archive's own hold on the source; this extra one keeps the buffer
    // alive so that the finished bytes can be read afterwards.
    zip_source_keep(out);
    for (const auto& [name, data] : entries) {
        // The last argument 0 leaves the bytes with the caller: libzip reads them only in
        // zip_close, so entries must stay unchanged until then.
        zip_source_t* s = zip_source_buffer(za, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
        zip_file_add(za, name.constData(), s, ZIP_FL_ENC_UTF_8);
    }
    zip_close(za);
    zip_stat_t st;
    zip_stat_init(&st);
    zip_source_stat(out, &st);
    QByteArray bytes(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    zip_source_open(out);
    zip_source_read(out, bytes.data(), st.size);
    zip_source_close(out);
    zip_source_free(out);
    zip_error_fini(&err);
    return bytes;
}

const char* const Ns = R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
                       R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";

} // namespace

QByteArray make(const QString& bodyXml, const QString& footerXml, const QString& sectionXml)
{
    // An empty footer drops its content type, relationship, reference and part together; a
    // reference kept without the part would point at nothing.
    const bool footer = !footerXml.isEmpty();
    QByteArray types =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)";
    if (footer)
        types += R"(<Override PartName="/word/footer1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml"/>)";
    types += "</Types>";
    const QByteArray rels =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
        R"(</Relationships>)";
    QByteArray docRels =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    if (footer)
        docRels += R"(<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer" Target="footer1.xml"/>)";
    docRels += "</Relationships>";
    // Page measures count in twentieths of a point: 11906 by 16838 is A4, and 1134 is a margin of
    // 2 cm. A sectionXml given replaces both elements, while the footer reference stays in front
    // of it.
    const QString sect = QStringLiteral("<w:sectPr>")
                         + (footer ? QStringLiteral(R"(<w:footerReference w:type="default" r:id="rId7"/>)") : QString())
                         + (sectionXml.isEmpty()
                                ? QStringLiteral(R"(<w:pgSz w:w="11906" w:h="16838"/>)"
                                                 R"(<w:pgMar w:top="1134" w:right="1134" w:bottom="1134" w:left="1134" w:header="567" w:footer="567" w:gutter="0"/>)")
                                : sectionXml)
                         + QStringLiteral("</w:sectPr>");
    // bodyXml goes in as it stands, so its text must already be escaped; w:sectPr has to be the
    // last child of w:body.
    const QByteArray document = QByteArray(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document )") + Ns
                                + "><w:body>" + bodyXml.toUtf8() + sect.toUtf8() + "</w:body></w:document>";
    std::vector<std::pair<QByteArray, QByteArray>> entries = {
        {"[Content_Types].xml", types}, {"_rels/.rels", rels}, {"word/_rels/document.xml.rels", docRels},
        {"word/document.xml", document}};
    if (footer) {
        entries.emplace_back("word/footer1.xml", QByteArray(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:ftr )")
                                                     + Ns + ">" + footerXml.toUtf8() + "</w:ftr>");
    }
    return zipOf(entries);
}

QString write(const QString& path, const QString& bodyXml, const QString& footerXml)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(make(bodyXml, footerXml));
    return path;
}

QByteArray part(const QByteArray& package, const QString& name)
{
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(package.constData(), static_cast<zip_uint64_t>(package.size()), 0, &err);
    zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
    zip_error_fini(&err);
    if (!za) {
        // A failed open does not take the source over, so it is freed here; after a successful one
        // zip_discard frees it with the archive.
        if (src)
            zip_source_free(src);
        return {};
    }
    QByteArray out;
    zip_stat_t st;
    zip_stat_init(&st);
    // A missing part leaves out empty, the same answer as for bytes that are no archive.
    if (zip_stat(za, name.toUtf8().constData(), 0, &st) == 0) {
        out.resize(static_cast<qsizetype>(st.size));
        zip_file_t* f = zip_fopen(za, name.toUtf8().constData(), 0);
        if (f) {
            zip_fread(f, out.data(), st.size);
            zip_fclose(f);
        }
    }
    zip_discard(za);
    return out;
}

} // namespace WordPackage
