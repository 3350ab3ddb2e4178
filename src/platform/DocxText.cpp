#include "platform/Docx.h"

#include "platform/Errore.h"
#include "platform/ReplacementFile.h"

#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace platform {

namespace {

const char* const WordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const RelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const PackageRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
const char* const ContentTypesNs = "http://schemas.openxmlformats.org/package/2006/content-types";
const char* const OfficeDocumentRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
const char* const ContentTypesPart = "[Content_Types].xml";

std::string utf8(const QString& s)
{
    return s.toStdString();
}

QString qstr(const char* s)
{
    return QString::fromUtf8(s);
}

[[noreturn]] void invalid(const QString& why)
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

// One line of a header or footer: no control characters at all.
QString lineSafe(const QString& text)
{
    QString out = xmlSafe(text);
    out.removeIf([](QChar c) { return c.unicode() < 0x20; });
    return out;
}

// Qualified names in the prefix that one part gives the WordprocessingML namespace.
struct Names {
    std::string prefix;
    std::string p, r, t, tab, br, cr, pPr, rPr, tc, tr, tbl, tcPr, trPr, body, sectPr, bookmarkStart,
        bookmarkEnd, name, rFonts, b, bCs, jc, val, fldChar, fldCharType, instrText, del, txbxContent,
        drawing, pict, object, sym, pgNumType, start, type, space, rStyle, ascii, hAnsi, cs, eastAsia;

    explicit Names(std::string pre = "w")
        : prefix(std::move(pre))
    {
        const auto q = [this](const char* local) { return prefix.empty() ? std::string(local) : prefix + ':' + local; };
        p = q("p"); r = q("r"); t = q("t"); tab = q("tab"); br = q("br"); cr = q("cr"); pPr = q("pPr");
        rPr = q("rPr"); tc = q("tc"); tr = q("tr"); tbl = q("tbl"); tcPr = q("tcPr"); trPr = q("trPr");
        body = q("body"); sectPr = q("sectPr"); bookmarkStart = q("bookmarkStart"); bookmarkEnd = q("bookmarkEnd");
        name = q("name"); rFonts = q("rFonts"); b = q("b"); bCs = q("bCs"); jc = q("jc"); val = q("val");
        fldChar = q("fldChar"); fldCharType = q("fldCharType"); instrText = q("instrText"); del = q("del");
        txbxContent = q("txbxContent"); drawing = q("drawing"); pict = q("pict"); object = q("object");
        sym = q("sym"); pgNumType = q("pgNumType"); start = q("start"); type = q("type"); space = "xml:space";
        rStyle = q("rStyle"); ascii = q("ascii"); hAnsi = q("hAnsi"); cs = q("cs"); eastAsia = q("eastAsia");
    }
    std::string q(const char* local) const { return prefix.empty() ? std::string(local) : prefix + ':' + local; }

    // The prefix that an element (usually a part's root) declares for a namespace; empty text for
    // the default namespace; nullopt-like "?" when undeclared.
    static std::string prefixOf(pugi::xml_node root, const char* ns, bool* found)
    {
        *found = true;
        for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute()) {
            const std::string n = a.name();
            if (std::string(a.value()) != ns)
                continue;
            if (n == "xmlns")
                return {};
            if (n.rfind("xmlns:", 0) == 0)
                return n.substr(6);
        }
        *found = false;
        return {};
    }
};

bool sameName(const pugi::xml_node& n, const std::string& name)
{
    return n.type() == pugi::node_element && name == n.name();
}

// One piece of a paragraph's text: a text element (its characters) or an element that counts as one
// character (tab, line break, symbol, picture). Field codes and deleted text count for nothing.
struct Atom {
    pugi::xml_node run;
    pugi::xml_node content;
    int start = 0;
    int length = 0;
    bool text = false;
};

struct Position {
    pugi::xml_node paragraph;
    int offset = 0;
    bool operator==(const Position& o) const { return paragraph == o.paragraph && offset == o.offset; }
};

struct Part {
    QByteArray raw;
    std::unique_ptr<pugi::xml_document> xml;   // parsed on first use; serialised again at save
};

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

QString folderOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

// A relationship target resolved against the folder of its source part ("../x", "/word/x").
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

} // namespace

struct Docx::Impl {
    std::vector<std::pair<QString, Part>> parts;   // in package order
    QString mainName;
    Names w;

    // The selection: start <= end, both in the main text.
    Position selStart;
    Position selEnd;
    // Formatting of text typed next: one run-properties element (possibly empty).
    pugi::xml_document format;

    Impl() { format.append_child("rPr"); }

    Impl(const Impl& o)
        : mainName(o.mainName)
        , w(o.w)
    {
        for (const auto& [name, part] : o.parts) {
            Part copy;
            copy.raw = part.raw;
            if (part.xml) {
                copy.xml = std::make_unique<pugi::xml_document>();
                copy.xml->reset(*part.xml);
            }
            parts.emplace_back(name, std::move(copy));
        }
        format.reset(o.format);
        // Positions refer to nodes of the other copy: start again at the top of the text.
        if (!mainName.isEmpty())
            selStart = selEnd = Position{firstParagraph(), 0};
    }

    // ----- package -----------------------------------------------------------------------------

    Part* findPart(const QString& name)
    {
        for (auto& [n, part] : parts)
            if (n == name)
                return &part;
        for (auto& [n, part] : parts)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return &part;
        return nullptr;
    }

    pugi::xml_document* xml(const QString& name)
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

    pugi::xml_document& addXmlPart(const QString& name)
    {
        Part part;
        part.xml = std::make_unique<pugi::xml_document>();
        parts.emplace_back(name, std::move(part));
        return *parts.back().second.xml;
    }

    pugi::xml_node documentRoot() { return xml(mainName)->document_element(); }
    pugi::xml_node body() { return documentRoot().child(w.body.c_str()); }

    void load(const QByteArray& bytes)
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
        if (count > MaxParts)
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
            if (st.size > static_cast<zip_uint64_t>(MaxPartSize) || (total += static_cast<qint64>(st.size)) > MaxPackageSize)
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

        mainName = QStringLiteral("word/document.xml");
        if (pugi::xml_document* rels = xml(QStringLiteral("_rels/.rels"))) {
            for (pugi::xml_node rel : rels->document_element().children()) {
                if (rel.type() == pugi::node_element && std::string(rel.attribute("Type").value()) == OfficeDocumentRel) {
                    mainName = resolveTarget(QString(), qstr(rel.attribute("Target").value()));
                    break;
                }
            }
        }
        pugi::xml_document* doc = findPart(mainName) ? xml(mainName) : nullptr;
        if (!doc)
            invalid(QStringLiteral("manca il testo principale"));
        bool found = false;
        w = Names(Names::prefixOf(doc->document_element(), WordNs, &found));
        if (!found || !body())
            invalid(QStringLiteral("il testo principale non è WordprocessingML"));
        selStart = selEnd = Position{firstParagraph(), 0};
        resetFormat(formatAt(selStart));
    }

    QByteArray pack() const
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

    // ----- the text model ----------------------------------------------------------------------

    bool isMainTextParagraph(pugi::xml_node p) const
    {
        for (pugi::xml_node a = p.parent(); a; a = a.parent()) {
            if (sameName(a, w.txbxContent) || sameName(a, w.del))
                return false;
            if (sameName(a, w.body))
                return true;
        }
        return false;
    }

    std::vector<pugi::xml_node> paragraphs()
    {
        std::vector<pugi::xml_node> out;
        struct Walker : pugi::xml_tree_walker {
            Impl* self;
            std::vector<pugi::xml_node>* out;
            bool for_each(pugi::xml_node& n) override
            {
                if (sameName(n, self->w.p) && self->isMainTextParagraph(n))
                    out->push_back(n);
                return true;
            }
        } walker;
        walker.self = this;
        walker.out = &out;
        body().traverse(walker);
        return out;
    }

    pugi::xml_node firstParagraph()
    {
        const auto ps = paragraphs();
        if (!ps.empty())
            return ps.front();
        // A body without paragraphs gets one, so that the selection always has a place.
        pugi::xml_node b = body();
        pugi::xml_node sect = b.child(w.sectPr.c_str());
        return sect ? b.insert_child_before(w.p.c_str(), sect) : b.append_child(w.p.c_str());
    }

    void collectAtoms(pugi::xml_node node, std::vector<Atom>& atoms, int& pos) const
    {
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element)
                continue;
            if (sameName(c, w.pPr) || sameName(c, w.del) || sameName(c, w.p))
                continue;
            if (sameName(c, w.r)) {
                for (pugi::xml_node k = c.first_child(); k; k = k.next_sibling()) {
                    if (k.type() != pugi::node_element || sameName(k, w.rPr))
                        continue;
                    Atom a{c, k, pos, 0, false};
                    if (sameName(k, w.t)) {
                        a.text = true;
                        a.length = static_cast<int>(QString::fromUtf8(k.text().get()).size());
                    } else if (invisible(localName(k))) {
                        continue;   // no character of the text
                    } else {
                        a.length = 1;
                    }
                    pos += a.length;
                    atoms.push_back(a);
                }
                continue;
            }
            collectAtoms(c, atoms, pos);   // hyperlinks, inserted text, content controls
        }
    }

    static bool invisible(const std::string& local)
    {
        static const char* const names[] = {"fldChar", "instrText", "delText", "delInstrText", "lastRenderedPageBreak",
                                            "commentReference", "annotationRef", "footnoteRef", "endnoteRef",
                                            "separator", "continuationSeparator"};
        for (const char* n : names)
            if (local == n)
                return true;
        return false;
    }

    std::vector<Atom> atoms(pugi::xml_node p) const
    {
        std::vector<Atom> out;
        int pos = 0;
        collectAtoms(p, out, pos);
        return out;
    }

    static QString atomText(const Atom& a, const Names& w)
    {
        if (a.text)
            return QString::fromUtf8(a.content.text().get());
        if (sameName(a.content, w.tab))
            return QStringLiteral("\t");
        if (sameName(a.content, w.br) || sameName(a.content, w.cr))
            return QStringLiteral("\v");
        return QString(QChar(0xFFFC));   // an object
    }

    QString paragraphText(pugi::xml_node p) const
    {
        QString s;
        for (const Atom& a : atoms(p))
            s += atomText(a, w);
        return s;
    }

    int paragraphLength(pugi::xml_node p) const
    {
        const auto as = atoms(p);
        return as.empty() ? 0 : as.back().start + as.back().length;
    }

    // ----- formatting ------------------------------------------------------------------------

    pugi::xml_node formatNode() { return format.first_child(); }

    void resetFormat(pugi::xml_node rPr)
    {
        format.reset();
        pugi::xml_node f = format.append_child(w.rPr.c_str());
        if (rPr)
            for (pugi::xml_node c = rPr.first_child(); c; c = c.next_sibling())
                f.append_copy(c);
    }

    // The run properties in force at a position: those of the character there (or before it at the
    // end of the paragraph), else those of the paragraph mark.
    pugi::xml_node formatAt(const Position& pos) const
    {
        const auto as = atoms(pos.paragraph);
        const Atom* chosen = nullptr;
        for (const Atom& a : as) {
            if (a.length == 0)
                continue;
            if (!chosen || a.start <= pos.offset)
                chosen = &a;
            if (a.start + a.length > pos.offset)
                break;
        }
        if (chosen)
            return chosen->run.child(w.rPr.c_str());
        return pos.paragraph.child(w.pPr.c_str()).child(w.rPr.c_str());
    }

    pugi::xml_node ensureRPr(pugi::xml_node run)
    {
        pugi::xml_node rPr = run.child(w.rPr.c_str());
        if (!rPr)
            rPr = run.prepend_child(w.rPr.c_str());
        return rPr;
    }

    // Run-property children in the schema's order, as strict readers want them.
    static int rPrRank(const std::string& local)
    {
        static const char* const order[] = {"rStyle", "rFonts", "b", "bCs", "i", "iCs", "caps", "smallCaps", "strike",
                                            "dstrike", "outline", "shadow", "emboss", "imprint", "noProof",
                                            "snapToGrid", "vanish", "webHidden", "color", "spacing", "w", "kern",
                                            "position", "sz", "szCs", "highlight", "u", "effect", "bdr", "shd",
                                            "fitText", "vertAlign", "rtl", "cs", "em", "lang", "eastAsianLayout",
                                            "specVanish", "oMath"};
        for (int i = 0; i < static_cast<int>(std::size(order)); ++i)
            if (local == order[i])
                return i;
        return 1000;
    }

    std::string localName(const pugi::xml_node& n) const
    {
        const std::string full = n.name();
        const size_t colon = full.find(':');
        return colon == std::string::npos ? full : full.substr(colon + 1);
    }

    pugi::xml_node setRPrChild(pugi::xml_node rPr, const char* local)
    {
        const std::string name = w.q(local);
        if (pugi::xml_node existing = rPr.child(name.c_str()))
            return existing;
        const int rank = rPrRank(local);
        for (pugi::xml_node c = rPr.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element && rPrRank(localName(c)) > rank)
                return rPr.insert_child_before(name.c_str(), c);
        return rPr.append_child(name.c_str());
    }

    void applyFont(pugi::xml_node rPr, const QString& font)
    {
        pugi::xml_node f = setRPrChild(rPr, "rFonts");
        while (f.first_attribute())
            f.remove_attribute(f.first_attribute());   // theme fonts would win over the name
        const std::string name = utf8(font);
        for (const std::string* a : {&w.ascii, &w.hAnsi, &w.cs, &w.eastAsia})
            f.append_attribute(a->c_str()).set_value(name.c_str());
    }

    void applyBold(pugi::xml_node rPr, bool on)
    {
        for (const char* local : {"b", "bCs"}) {
            pugi::xml_node b = setRPrChild(rPr, local);
            b.remove_attribute(w.val.c_str());
            if (!on)
                b.append_attribute(w.val.c_str()).set_value("0");
        }
    }

    bool isBold(pugi::xml_node rPr) const
    {
        pugi::xml_node b = rPr.child(w.b.c_str());
        if (!b)
            return false;
        const std::string v = b.attribute(w.val.c_str()).value();
        return v.empty() || v == "1" || v == "true" || v == "on";
    }

    // Paragraph-property children in the schema's order.
    static int pPrRank(const std::string& local)
    {
        static const char* const order[] = {"pStyle", "keepNext", "keepLines", "pageBreakBefore", "framePr",
                                            "widowControl", "numPr", "suppressLineNumbers", "pBdr", "shd", "tabs",
                                            "suppressAutoHyphens", "kinsoku", "wordWrap", "overflowPunct",
                                            "topLinePunct", "autoSpaceDE", "autoSpaceDN", "bidi", "adjustRightInd",
                                            "snapToGrid", "spacing", "ind", "contextualSpacing", "mirrorIndents",
                                            "suppressOverlap", "jc", "textDirection", "textAlignment",
                                            "textboxTightWrap", "outlineLvl", "divId", "cnfStyle", "rPr", "sectPr",
                                            "pPrChange"};
        for (int i = 0; i < static_cast<int>(std::size(order)); ++i)
            if (local == order[i])
                return i;
        return 1000;
    }

    // A paragraph flag (keepNext, keepLines) set on, or written off.
    void setParagraphFlag(pugi::xml_node p, const char* local, bool on)
    {
        pugi::xml_node pPr = p.child(w.pPr.c_str());
        if (!pPr)
            pPr = p.prepend_child(w.pPr.c_str());
        const std::string name = w.q(local);
        pugi::xml_node flag = pPr.child(name.c_str());
        if (!flag) {
            const int rank = pPrRank(local);
            pugi::xml_node later;
            for (pugi::xml_node c = pPr.first_child(); c && !later; c = c.next_sibling())
                if (c.type() == pugi::node_element && pPrRank(localName(c)) > rank)
                    later = c;
            flag = later ? pPr.insert_child_before(name.c_str(), later) : pPr.append_child(name.c_str());
        }
        flag.remove_attribute(w.val.c_str());
        if (!on)
            flag.append_attribute(w.val.c_str()).set_value("0");
    }

    bool paragraphFlag(pugi::xml_node p, const char* local) const
    {
        pugi::xml_node flag = p.child(w.pPr.c_str()).child(w.q(local).c_str());
        if (!flag)
            return false;
        const std::string v = flag.attribute(w.val.c_str()).value();
        return v.empty() || v == "1" || v == "true" || v == "on";
    }

    // The main-text paragraphs from the selection's start to its end.
    std::vector<pugi::xml_node> selectedParagraphs()
    {
        std::vector<pugi::xml_node> out;
        bool in = false;
        for (pugi::xml_node p : paragraphs()) {
            in = in || p == selStart.paragraph;
            if (in)
                out.push_back(p);
            if (p == selEnd.paragraph)
                break;
        }
        return out;
    }

    // ----- editing -----------------------------------------------------------------------------

    static void setText(pugi::xml_node t, const QString& text, const Names& w)
    {
        t.text().set(utf8(text).c_str());
        if (!t.attribute(w.space.c_str()))
            t.append_attribute(w.space.c_str()).set_value("preserve");
    }

    // Moves content and every content after it in its run into a new run right after that run,
    // with the same properties. Returns the run that now starts with content.
    pugi::xml_node splitRunBefore(pugi::xml_node run, pugi::xml_node content)
    {
        bool first = true;
        for (pugi::xml_node c = run.first_child(); c && c != content; c = c.next_sibling())
            if (c.type() == pugi::node_element && !sameName(c, w.rPr))
                first = false;
        if (first)
            return run;
        pugi::xml_node r2 = run.parent().insert_child_after(w.r.c_str(), run);
        if (pugi::xml_node rPr = run.child(w.rPr.c_str()))
            r2.append_copy(rPr);
        for (pugi::xml_node c = content; c;) {
            pugi::xml_node next = c.next_sibling();
            r2.append_move(c);
            c = next;
        }
        return r2;
    }

    // Makes a run boundary at the offset. Returns the run that starts there (null at the end of
    // the paragraph).
    pugi::xml_node boundary(const Position& pos)
    {
        for (const Atom& a : atoms(pos.paragraph)) {
            if (a.start == pos.offset)
                return splitRunBefore(a.run, a.content);
            if (a.text && a.start < pos.offset && pos.offset < a.start + a.length) {
                const QString all = QString::fromUtf8(a.content.text().get());
                const int cut = pos.offset - a.start;
                pugi::xml_node t2 = a.content.parent().insert_copy_after(a.content, a.content);
                setText(a.content, all.left(cut), w);
                setText(t2, all.mid(cut), w);
                return splitRunBefore(a.run, t2);
            }
        }
        return {};
    }

    // Inserts a new run at the position; it takes the given properties.
    pugi::xml_node insertRun(const Position& pos, pugi::xml_node rPr)
    {
        pugi::xml_node before = boundary(pos);
        pugi::xml_node run;
        if (before) {
            run = before.parent().insert_child_before(w.r.c_str(), before);
        } else {
            const auto as = atoms(pos.paragraph);
            if (!as.empty())
                run = as.back().run.parent().insert_child_after(w.r.c_str(), as.back().run);
            else
                run = pugi::xml_node(pos.paragraph).append_child(w.r.c_str());
        }
        if (rPr && rPr.first_child())
            run.append_copy(rPr);
        return run;
    }

    void removeEmptyRuns(pugi::xml_node p)
    {
        std::vector<pugi::xml_node> empty;
        struct Walker : pugi::xml_tree_walker {
            Impl* self;
            std::vector<pugi::xml_node>* out;
            bool for_each(pugi::xml_node& n) override
            {
                if (!sameName(n, self->w.r))
                    return true;
                for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
                    if (c.type() == pugi::node_element && !sameName(c, self->w.rPr))
                        return true;
                out->push_back(n);
                return true;
            }
        } walker;
        walker.self = this;
        walker.out = &empty;
        p.traverse(walker);
        for (pugi::xml_node n : empty)
            n.parent().remove_child(n);
    }

    // Removes the characters of [from, to) of one paragraph.
    void removeRange(pugi::xml_node p, int from, int to)
    {
        if (to <= from)
            return;
        boundary(Position{p, to});
        boundary(Position{p, from});
        for (Atom a : atoms(p))
            if (a.start >= from && a.start + a.length <= to)
                a.run.remove_child(a.content);
        removeEmptyRuns(p);
    }

    void deleteSelection()
    {
        if (selStart == selEnd)
            return;
        if (selStart.paragraph == selEnd.paragraph) {
            removeRange(selStart.paragraph, selStart.offset, selEnd.offset);
        } else {
            // Paragraphs of one container (a cell): the first keeps its head, the last gives its
            // tail to the first, those between go.
            pugi::xml_node first = selStart.paragraph;
            pugi::xml_node last = selEnd.paragraph;
            removeRange(first, selStart.offset, paragraphLength(first));
            removeRange(last, 0, selEnd.offset);
            for (pugi::xml_node n = first.next_sibling(); n && n != last;) {
                pugi::xml_node next = n.next_sibling();
                n.parent().remove_child(n);
                n = next;
            }
            if (first.next_sibling() == last) {
                for (pugi::xml_node c = last.first_child(); c;) {
                    pugi::xml_node next = c.next_sibling();
                    if (!sameName(c, w.pPr))
                        first.append_move(c);
                    c = next;
                }
                // A section break held by the last paragraph stays with what ends the section.
                if (pugi::xml_node sect = last.child(w.pPr.c_str()).child(w.sectPr.c_str())) {
                    pugi::xml_node pPr = first.child(w.pPr.c_str());
                    if (!pPr)
                        pPr = first.prepend_child(w.pPr.c_str());
                    pPr.append_move(sect);
                }
                last.parent().remove_child(last);
            }
        }
        selEnd = selStart;
    }

    void insertPlain(const QString& piece)
    {
        if (piece.isEmpty())
            return;
        pugi::xml_node run = insertRun(selStart, formatNode());
        QString text;
        const auto flush = [&] {
            if (!text.isEmpty())
                setText(run.append_child(w.t.c_str()), text, w);
            text.clear();
        };
        for (const QChar c : piece) {
            if (c == QLatin1Char('\t')) {
                flush();
                run.append_child(w.tab.c_str());
            } else if (c == QLatin1Char('\v')) {
                flush();
                run.append_child(w.br.c_str());
            } else {
                text += c;
            }
        }
        flush();
        selStart.offset += static_cast<int>(piece.size());
        selEnd = selStart;
    }

    void breakParagraph()
    {
        deleteSelection();
        pugi::xml_node p = selStart.paragraph;
        pugi::xml_node from = boundary(selStart);
        pugi::xml_node p2 = p.parent().insert_child_after(w.p.c_str(), p);
        if (pugi::xml_node pPr = p.child(w.pPr.c_str())) {
            pugi::xml_node copy = p2.append_copy(pPr);
            // The section break belongs to the paragraph that now ends the section.
            if (pugi::xml_node sect = pPr.child(w.sectPr.c_str()))
                pPr.remove_child(sect);
            (void)copy;
        }
        if (from) {
            // The piece of the paragraph from the boundary on; a boundary inside a hyperlink or
            // similar moves the whole of it.
            pugi::xml_node top = from;
            while (top.parent() != p)
                top = top.parent();
            for (pugi::xml_node c = top; c;) {
                pugi::xml_node next = c.next_sibling();
                p2.append_move(c);
                c = next;
            }
        }
        selStart = selEnd = Position{p2, 0};
    }

    // Applies a change to the run properties of every run of the selection (split at its ends).
    template <typename Change>
    void changeSelection(Change change)
    {
        if (selStart == selEnd)
            return;
        std::vector<pugi::xml_node> ps;
        for (pugi::xml_node p = selStart.paragraph; p; p = p.next_sibling()) {
            if (sameName(p, w.p))
                ps.push_back(p);
            if (p == selEnd.paragraph)
                break;
        }
        for (pugi::xml_node p : ps) {
            const int from = p == selStart.paragraph ? selStart.offset : 0;
            const int to = p == selEnd.paragraph ? selEnd.offset : paragraphLength(p);
            boundary(Position{p, to});
            boundary(Position{p, from});
            for (const Atom& a : atoms(p))
                if (a.start >= from && a.start + a.length <= to)
                    change(ensureRPr(a.run));
        }
    }

    void select(const Position& a, const Position& b)
    {
        selStart = a;
        selEnd = b;
        resetFormat(formatAt(a));
    }

    // ----- tables ------------------------------------------------------------------------------

    pugi::xml_node ancestor(pugi::xml_node n, const std::string& name) const
    {
        for (pugi::xml_node a = n.parent(); a; a = a.parent())
            if (sameName(a, name))
                return a;
        return {};
    }

    std::vector<pugi::xml_node> cellParagraphs(pugi::xml_node tc) const
    {
        std::vector<pugi::xml_node> out;
        for (pugi::xml_node c = tc.first_child(); c; c = c.next_sibling())
            if (sameName(c, w.p))
                out.push_back(c);
        return out;
    }

    void selectCell(pugi::xml_node tc)
    {
        auto ps = cellParagraphs(tc);
        if (ps.empty())
            ps.push_back(tc.append_child(w.p.c_str()));
        select(Position{ps.front(), 0}, Position{ps.back(), paragraphLength(ps.back())});
    }

    // An empty copy of a row: every cell keeps its properties and one paragraph with its
    // properties, and remembers the formatting of its first text for what is typed there.
    pugi::xml_node emptyRowAfter(pugi::xml_node shape, pugi::xml_node after)
    {
        pugi::xml_node row = after.parent().insert_copy_after(shape, after);
        // Row-level marks (bookmarks, comments) would be doubled: only the row's properties and
        // cells are copied.
        for (pugi::xml_node c = row.first_child(); c;) {
            pugi::xml_node next = c.next_sibling();
            const std::string local = localName(c);
            if (local != "trPr" && local != "tblPrEx" && local != "tc")
                row.remove_child(c);
            c = next;
        }
        for (pugi::xml_node tc = row.child(w.tc.c_str()); tc; tc = tc.next_sibling(w.tc.c_str())) {
            pugi::xml_node keep = tc.child(w.p.c_str());
            pugi::xml_node firstRPr;
            if (keep) {
                const auto as = atoms(keep);
                if (!as.empty())
                    firstRPr = as.front().run.child(w.rPr.c_str());
            }
            pugi::xml_node para = keep ? tc.insert_child_after(w.p.c_str(), keep) : tc.append_child(w.p.c_str());
            if (keep) {
                if (pugi::xml_node pPr = keep.child(w.pPr.c_str())) {
                    pugi::xml_node copy = para.append_copy(pPr);
                    if (firstRPr && !copy.child(w.rPr.c_str()))
                        copy.append_copy(firstRPr);
                } else if (firstRPr) {
                    para.append_child(w.pPr.c_str()).append_copy(firstRPr);
                }
            }
            for (pugi::xml_node c = tc.first_child(); c;) {
                pugi::xml_node next = c.next_sibling();
                if (c != para && !sameName(c, w.tcPr))
                    tc.remove_child(c);
                c = next;
            }
        }
        return row;
    }

    // ----- headers and footers -------------------------------------------------------------------

    std::vector<pugi::xml_node> sections()
    {
        std::vector<pugi::xml_node> out;
        for (pugi::xml_node p : paragraphs())
            if (pugi::xml_node s = p.child(w.pPr.c_str()).child(w.sectPr.c_str()))
                out.push_back(s);
        pugi::xml_node last = body().child(w.sectPr.c_str());
        if (!last)
            last = body().append_child(w.sectPr.c_str());
        out.push_back(last);
        return out;
    }

    QString relsName() const
    {
        const QString folder = folderOf(mainName);
        const QString file = mainName.mid(folder.isEmpty() ? 0 : folder.size() + 1);
        return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") + file
               + QStringLiteral(".rels");
    }

    pugi::xml_document& rels()
    {
        if (pugi::xml_document* doc = xml(relsName()))
            return *doc;
        pugi::xml_document& doc = addXmlPart(relsName());
        doc.append_child("Relationships").append_attribute("xmlns").set_value(PackageRelNs);
        return doc;
    }

    QString partOfRel(const QString& id)
    {
        for (pugi::xml_node rel : rels().document_element().children())
            if (rel.type() == pugi::node_element && qstr(rel.attribute("Id").value()) == id)
                return resolveTarget(folderOf(mainName), qstr(rel.attribute("Target").value()));
        return {};
    }

    std::string relPrefix()
    {
        bool found = false;
        std::string pre = Names::prefixOf(documentRoot(), RelNs, &found);
        if (!found) {
            pre = "r";
            for (int i = 0; documentRoot().attribute(("xmlns:" + pre).c_str()); ++i)
                pre = "r" + std::to_string(i);
            documentRoot().append_attribute(("xmlns:" + pre).c_str()).set_value(RelNs);
        }
        return pre;
    }

    // A new header or footer part with its relationship and content type; returns the id.
    QString newHeaderFooterPart(Area area)
    {
        const bool footer = area == Area::Footer;
        const QString stem = footer ? QStringLiteral("footer") : QStringLiteral("header");
        const QString folder = folderOf(mainName);
        QString name;
        QString file;
        for (int i = 1;; ++i) {
            file = stem + QString::number(i) + QStringLiteral(".xml");
            name = (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + file;
            if (!findPart(name))
                break;
        }
        pugi::xml_document& doc = addXmlPart(name);
        pugi::xml_node root = doc.append_child(w.q(footer ? "ftr" : "hdr").c_str());
        root.append_attribute(w.prefix.empty() ? "xmlns" : ("xmlns:" + w.prefix).c_str()).set_value(WordNs);
        root.append_child(w.p.c_str());

        pugi::xml_node relsRoot = rels().document_element();
        QString id;
        for (int i = 1;; ++i) {
            id = QStringLiteral("rIdQ%1").arg(i);
            bool used = false;
            for (pugi::xml_node rel : relsRoot.children())
                used = used || qstr(rel.attribute("Id").value()) == id;
            if (!used)
                break;
        }
        pugi::xml_node rel = relsRoot.append_child("Relationship");
        rel.append_attribute("Id").set_value(utf8(id).c_str());
        rel.append_attribute("Type").set_value(
            (std::string("http://schemas.openxmlformats.org/officeDocument/2006/relationships/") + (footer ? "footer" : "header")).c_str());
        rel.append_attribute("Target").set_value(utf8(file).c_str());

        if (pugi::xml_document* types = xml(QString::fromLatin1(ContentTypesPart))) {
            pugi::xml_node o = types->document_element().append_child("Override");
            o.append_attribute("PartName").set_value(("/" + utf8(name)).c_str());
            o.append_attribute("ContentType").set_value(
                footer ? "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml"
                       : "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml");
        }
        return id;
    }

    // The header or footer parts that the sections show (made where a section has none), first
    // section first.
    std::vector<QString> headerFooterParts(Area area, bool create)
    {
        const std::string refName = w.q(area == Area::Footer ? "footerReference" : "headerReference");
        std::vector<QString> out;
        for (pugi::xml_node sect : sections()) {
            bool any = false;
            for (pugi::xml_node ref = sect.child(refName.c_str()); ref; ref = ref.next_sibling(refName.c_str())) {
                any = true;
                std::string idAttr;
                for (pugi::xml_attribute a = ref.first_attribute(); a; a = a.next_attribute())
                    if (std::string(a.name()).size() > 3 && std::string(a.name()).ends_with(":id"))
                        idAttr = a.value();
                const QString part = partOfRel(qstr(idAttr.c_str()));
                if (!part.isEmpty() && findPart(part) && std::find(out.begin(), out.end(), part) == out.end())
                    out.push_back(part);
            }
            if (any || !create)
                continue;
            const QString id = newHeaderFooterPart(area);
            // References come first in a section's properties, headers before footers.
            pugi::xml_node ref;
            pugi::xml_node after;
            for (pugi::xml_node c = sect.first_child(); c; c = c.next_sibling()) {
                const std::string local = localName(c);
                if (local == "headerReference" || (area == Area::Footer && local == "footerReference"))
                    after = c;
            }
            ref = after ? sect.insert_child_after(refName.c_str(), after) : sect.prepend_child(refName.c_str());
            ref.append_attribute(w.type.c_str()).set_value("default");
            ref.append_attribute((relPrefix() + ":id").c_str()).set_value(utf8(id).c_str());
            out.push_back(partOfRel(id));
        }
        return out;
    }

    // The first paragraph of a header or footer part, emptied but for its properties, aligned.
    // Returns it and the run properties its first text had.
    std::pair<pugi::xml_node, pugi::xml_document*> resetFirstParagraph(const QString& partName, Alignment alignment,
                                                                      pugi::xml_document& rPrHolder, Names& pw)
    {
        pugi::xml_document* doc = xml(partName);
        pugi::xml_node root = doc->document_element();
        bool found = false;
        pw = Names(Names::prefixOf(root, WordNs, &found));
        pugi::xml_node p = root.child(pw.p.c_str());
        if (!p)
            p = root.append_child(pw.p.c_str());
        rPrHolder.reset();
        if (pugi::xml_node r = p.select_node((".//" + pw.r).c_str()).node())
            if (pugi::xml_node rPr = r.child(pw.rPr.c_str()))
                rPrHolder.append_copy(rPr);
        for (pugi::xml_node c = p.first_child(); c;) {
            pugi::xml_node next = c.next_sibling();
            if (!sameName(c, pw.pPr))
                p.remove_child(c);
            c = next;
        }
        pugi::xml_node pPr = p.child(pw.pPr.c_str());
        if (!pPr)
            pPr = p.prepend_child(pw.pPr.c_str());
        pugi::xml_node jc = pPr.child(pw.jc.c_str());
        if (!jc) {
            // After the paragraph properties that the schema puts before alignment.
            jc = pPr.append_child(pw.jc.c_str());
            for (const char* later : {"textDirection", "textAlignment", "textboxTightWrap", "outlineLvl", "divId",
                                      "cnfStyle", "rPr", "sectPr", "pPrChange"}) {
                if (pugi::xml_node l = pPr.child(pw.q(later).c_str())) {
                    pPr.remove_child(jc);
                    jc = pPr.insert_child_before(pw.jc.c_str(), l);
                    break;
                }
            }
        }
        jc.remove_attribute(pw.val.c_str());
        jc.append_attribute(pw.val.c_str())
            .set_value(alignment == Alignment::Center ? "center" : alignment == Alignment::Right ? "right" : "left");
        return {p, doc};
    }
};

// ----- Docx ----------------------------------------------------------------------------------------

Docx::Docx()
    : d(std::make_unique<Impl>())
{
}

Docx::~Docx() = default;

Docx::Docx(const Docx& other)
    : d(std::make_unique<Impl>(*other.d))
{
}

Docx& Docx::operator=(const Docx& other)
{
    if (this != &other)
        d = std::make_unique<Impl>(*other.d);
    return *this;
}

Docx::Docx(Docx&& other) noexcept = default;
Docx& Docx::operator=(Docx&& other) noexcept = default;

Docx Docx::open(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Errore(Errore::FileNonTrovato, QStringLiteral("File non trovato: ") + path);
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
    return d->pack();
}

void Docx::save(const QString& path) const
{
    const WriteResult written = writeFileWhole(path, toBytes());
    if (!written)
        throw Errore(Errore::FileNonTrovato, written.error);
}

bool Docx::find(const QString& text)
{
    if (text.isEmpty())
        return false;
    const auto ps = d->paragraphs();
    const auto here = std::find(ps.begin(), ps.end(), d->selStart.paragraph);
    const size_t first = here == ps.end() ? 0 : static_cast<size_t>(here - ps.begin());
    const int from = here == ps.end() ? 0 : d->selStart.offset;
    const size_t n = ps.size();
    if (n == 0)
        return false;
    // From the selection to the end, then from the beginning back to where it started.
    for (size_t k = 0; k <= n; ++k) {
        const size_t i = (first + k) % n;
        const QString s = d->paragraphText(ps[i]);
        qsizetype at = -1;
        if (k == 0)
            at = s.indexOf(text, from, Qt::CaseInsensitive);
        else if (k < n)
            at = s.indexOf(text, 0, Qt::CaseInsensitive);
        else {
            at = s.indexOf(text, 0, Qt::CaseInsensitive);
            if (at >= from)
                at = -1;
        }
        if (at >= 0) {
            d->select(Position{ps[i], static_cast<int>(at)}, Position{ps[i], static_cast<int>(at + text.size())});
            return true;
        }
    }
    return false;
}

void Docx::collapse(bool toEnd)
{
    if (toEnd)
        d->selStart = d->selEnd;
    else
        d->selEnd = d->selStart;
}

QString Docx::selectedText() const
{
    const Position a = d->selStart;
    const Position b = d->selEnd;
    if (a.paragraph == b.paragraph)
        return d->paragraphText(a.paragraph).mid(a.offset, b.offset - a.offset);
    QString s = d->paragraphText(a.paragraph).mid(a.offset);
    for (pugi::xml_node p = a.paragraph.next_sibling(); p && p != b.paragraph; p = p.next_sibling())
        if (sameName(p, d->w.p))
            s += QLatin1Char('\n') + d->paragraphText(p);
    return s + QLatin1Char('\n') + d->paragraphText(b.paragraph).left(b.offset);
}

void Docx::typeText(const QString& text)
{
    d->deleteSelection();
    QString piece;
    const QString safe = xmlSafe(text);
    for (qsizetype i = 0; i < safe.size(); ++i) {
        const QChar c = safe.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            d->insertPlain(piece);
            piece.clear();
            if (c == QLatin1Char('\r') && i + 1 < safe.size() && safe.at(i + 1) == QLatin1Char('\n'))
                ++i;
            d->breakParagraph();
        } else {
            piece += c;
        }
    }
    d->insertPlain(piece);
}

void Docx::typeParagraph()
{
    d->breakParagraph();
}

void Docx::insertPageBreak()
{
    d->deleteSelection();
    pugi::xml_node run = d->insertRun(d->selStart, d->formatNode());
    run.append_child(d->w.br.c_str()).append_attribute(d->w.type.c_str()).set_value("page");
    d->selStart.offset += 1;
    d->selEnd = d->selStart;
}

void Docx::setFont(const QString& name)
{
    d->applyFont(d->formatNode(), name);
    d->changeSelection([&](pugi::xml_node rPr) { d->applyFont(rPr, name); });
}

void Docx::setBold(bool on)
{
    d->applyBold(d->formatNode(), on);
    d->changeSelection([&](pugi::xml_node rPr) { d->applyBold(rPr, on); });
}

void Docx::setKeepWithNext(bool on)
{
    for (pugi::xml_node p : d->selectedParagraphs())
        d->setParagraphFlag(p, "keepNext", on);
}

void Docx::setKeepTogether(bool on)
{
    for (pugi::xml_node p : d->selectedParagraphs())
        d->setParagraphFlag(p, "keepLines", on);
}

bool Docx::goToBookmark(const QString& name)
{
    // The mark, and the first paragraph of the main text that holds it or follows it.
    struct Walker : pugi::xml_tree_walker {
        Docx::Impl* d;
        QString name;
        pugi::xml_node mark;
        pugi::xml_node paragraph;
        bool for_each(pugi::xml_node& n) override
        {
            if (!mark) {
                if (sameName(n, d->w.bookmarkStart)
                    && qstr(n.attribute(d->w.name.c_str()).value()).compare(name, Qt::CaseInsensitive) == 0) {
                    mark = n;
                    paragraph = d->ancestor(n, d->w.p);
                    return !paragraph;
                }
                return true;
            }
            if (sameName(n, d->w.p) && d->isMainTextParagraph(n)) {
                paragraph = n;
                return false;
            }
            return true;
        }
    } walker;
    walker.d = d.get();
    walker.name = name;
    d->body().traverse(walker);
    if (!walker.paragraph)
        return false;
    int offset = 0;
    if (walker.mark.parent() && d->ancestor(walker.mark, d->w.p) == walker.paragraph) {
        // The characters that come before the mark in its paragraph.
        std::map<pugi::xml_node_struct*, int> lengths;
        for (const Atom& a : d->atoms(walker.paragraph))
            lengths[a.content.internal_object()] = a.length;
        struct Counter : pugi::xml_tree_walker {
            pugi::xml_node mark;
            const std::map<pugi::xml_node_struct*, int>* lengths;
            int count = 0;
            bool for_each(pugi::xml_node& n) override
            {
                if (n == mark)
                    return false;
                const auto it = lengths->find(n.internal_object());
                if (it != lengths->end())
                    count += it->second;
                return true;
            }
        } counter;
        counter.mark = walker.mark;
        counter.lengths = &lengths;
        walker.paragraph.traverse(counter);
        offset = counter.count;
    }
    d->select(Position{walker.paragraph, offset}, Position{walker.paragraph, offset});
    return true;
}

bool Docx::moveRightCell(int count)
{
    pugi::xml_node tc = d->ancestor(d->selStart.paragraph, d->w.tc);
    if (!tc)
        return false;
    for (int i = 0; i < count; ++i) {
        pugi::xml_node next = tc.next_sibling(d->w.tc.c_str());
        if (!next) {
            pugi::xml_node tr = d->ancestor(tc, d->w.tr);
            pugi::xml_node nextRow = tr.next_sibling(d->w.tr.c_str());
            if (!nextRow)
                nextRow = d->emptyRowAfter(tr, tr);
            next = nextRow.child(d->w.tc.c_str());
            if (!next)
                return false;
        }
        tc = next;
    }
    d->selectCell(tc);
    return true;
}

bool Docx::insertRowBelow()
{
    pugi::xml_node tc = d->ancestor(d->selStart.paragraph, d->w.tc);
    if (!tc)
        return false;
    pugi::xml_node tr = d->ancestor(tc, d->w.tr);
    pugi::xml_node shape = tr.next_sibling(d->w.tr.c_str());
    pugi::xml_node row = d->emptyRowAfter(shape ? shape : tr, tr);
    pugi::xml_node first = row.child(d->w.tc.c_str());
    if (!first)
        return false;
    const auto ps = d->cellParagraphs(first);
    d->select(Position{ps.front(), 0}, Position{ps.front(), 0});
    return true;
}

void Docx::setHeaderFooterText(Area area, const QString& text, Alignment alignment)
{
    for (const QString& part : d->headerFooterParts(area, true)) {
        pugi::xml_document rPr;
        Names pw;
        auto [p, doc] = d->resetFirstParagraph(part, alignment, rPr, pw);
        pugi::xml_node r = p.append_child(pw.r.c_str());
        if (rPr.first_child())
            r.append_copy(rPr.first_child());
        Impl::setText(r.append_child(pw.t.c_str()), lineSafe(text), pw);
    }
}

void Docx::setPageNumberField(Area area, const QString& before, const QString& after, Alignment alignment, int start)
{
    for (const QString& part : d->headerFooterParts(area, true)) {
        pugi::xml_document rPr;
        Names pw;
        auto [p, doc] = d->resetFirstParagraph(part, alignment, rPr, pw);
        const auto run = [&] {
            pugi::xml_node r = p.append_child(pw.r.c_str());
            if (rPr.first_child())
                r.append_copy(rPr.first_child());
            return r;
        };
        const auto field = [&](const char* kind) {
            run().append_child(pw.fldChar.c_str()).append_attribute(pw.fldCharType.c_str()).set_value(kind);
        };
        if (!before.isEmpty())
            Impl::setText(run().append_child(pw.t.c_str()), lineSafe(before), pw);
        field("begin");
        Impl::setText(run().append_child(pw.instrText.c_str()), QStringLiteral(" PAGE "), pw);
        field("separate");
        Impl::setText(run().append_child(pw.t.c_str()), QString::number(start), pw);
        field("end");
        if (!after.isEmpty())
            Impl::setText(run().append_child(pw.t.c_str()), lineSafe(after), pw);
    }
    // Every section restarts its numbering at start; the element sits where the schema wants it.
    static const char* const laterInSectPr[] = {"cols", "formProt", "vAlign", "noEndnote", "titlePg",
                                                "textDirection", "bidi", "rtlGutter", "docGrid",
                                                "printerSettings", "sectPrChange"};
    for (pugi::xml_node sect : d->sections()) {
        pugi::xml_node num = sect.child(d->w.pgNumType.c_str());
        if (!num) {
            pugi::xml_node later;
            for (const char* l : laterInSectPr)
                if ((later = sect.child(d->w.q(l).c_str())))
                    break;
            num = later ? sect.insert_child_before(d->w.pgNumType.c_str(), later) : sect.append_child(d->w.pgNumType.c_str());
        }
        num.remove_attribute(d->w.start.c_str());
        num.append_attribute(d->w.start.c_str()).set_value(start);
    }
}

QList<QList<Docx::Run>> Docx::paragraphs() const
{
    QList<QList<Run>> out;
    for (pugi::xml_node p : d->paragraphs()) {
        QList<Run> runs;
        for (const Atom& a : d->atoms(p)) {
            const pugi::xml_node rPr = a.run.child(d->w.rPr.c_str());
            const Run run{Impl::atomText(a, d->w), d->isBold(rPr),
                          qstr(rPr.child(d->w.rFonts.c_str()).attribute(d->w.ascii.c_str()).value())};
            // Neighbours that look the same read as one run.
            if (!runs.isEmpty() && runs.last().bold == run.bold && runs.last().font == run.font)
                runs.last().text += run.text;
            else
                runs.append(run);
        }
        out.append(runs);
    }
    return out;
}

QString Docx::text() const
{
    QStringList lines;
    for (pugi::xml_node p : d->paragraphs())
        lines << d->paragraphText(p);
    return lines.join(QLatin1Char('\n'));
}

QString Docx::headerFooterText(Area area) const
{
    const auto parts = d->headerFooterParts(area, false);
    if (parts.empty())
        return {};
    pugi::xml_node root = d->xml(parts.front())->document_element();
    bool found = false;
    const Names pw(Names::prefixOf(root, WordNs, &found));
    QStringList lines;
    for (pugi::xml_node p = root.child(pw.p.c_str()); p; p = p.next_sibling(pw.p.c_str())) {
        QString line;
        bool inResult = false;
        struct Walker : pugi::xml_tree_walker {
            const Names* pw;
            QString* line;
            bool* inResult;
            bool for_each(pugi::xml_node& n) override
            {
                if (sameName(n, pw->fldChar)) {
                    const std::string kind = n.attribute(pw->fldCharType.c_str()).value();
                    *inResult = kind == "separate";
                } else if (sameName(n, pw->instrText)) {
                    *line += QLatin1Char('{') + qstr(n.text().get()).trimmed() + QLatin1Char('}');
                } else if (sameName(n, pw->t) && !*inResult) {
                    *line += qstr(n.text().get());
                } else if (sameName(n, pw->tab)) {
                    *line += QLatin1Char('\t');
                }
                return true;
            }
        } walker;
        walker.pw = &pw;
        walker.line = &line;
        walker.inResult = &inResult;
        p.traverse(walker);
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

Docx::Alignment Docx::headerFooterAlignment(Area area) const
{
    const auto parts = d->headerFooterParts(area, false);
    if (parts.empty())
        return Alignment::Left;
    pugi::xml_node root = d->xml(parts.front())->document_element();
    bool found = false;
    const Names pw(Names::prefixOf(root, WordNs, &found));
    const std::string v = root.child(pw.p.c_str()).child(pw.pPr.c_str()).child(pw.jc.c_str()).attribute(pw.val.c_str()).value();
    if (v == "center")
        return Alignment::Center;
    if (v == "right" || v == "end")
        return Alignment::Right;
    return Alignment::Left;
}

bool Docx::keepsWithNext(int paragraph) const
{
    const auto ps = d->paragraphs();
    return paragraph >= 0 && paragraph < static_cast<int>(ps.size()) && d->paragraphFlag(ps[paragraph], "keepNext");
}

bool Docx::keepsTogether(int paragraph) const
{
    const auto ps = d->paragraphs();
    return paragraph >= 0 && paragraph < static_cast<int>(ps.size()) && d->paragraphFlag(ps[paragraph], "keepLines");
}

int Docx::pageNumberStart() const
{
    return d->body().child(d->w.sectPr.c_str()).child(d->w.pgNumType.c_str()).attribute(d->w.start.c_str()).as_int(0);
}

} // namespace platform
