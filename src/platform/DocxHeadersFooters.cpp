// Headers and footers of the sections: one aligned line of text, or text around a page-number
// field with the number the pages start from; the header and footer parts made where a section has
// none.

#include "platform/Docx.h"
#include "platform/DocxImpl.h"

#include <QStringList>

#include <algorithm>

namespace platform {

using namespace docx;

namespace {

// One line of a header or footer: no control characters at all.
QString lineSafe(const QString& text)
{
    QString out = xmlSafe(text);
    // xmlSafe() lets tab, line feed, carriage return and vertical tab through. They go here with
    // nothing in their place, so "Page\t1" becomes "Page1".
    out.removeIf([](QChar c) { return c.unicode() < 0x20; });
    return out;
}

} // namespace

// A section keeps its properties in its last paragraph, except the last section, whose properties
// stand directly in the body. The paragraphs are taken first, so the list is in document order,
// and it has at least one entry even for a document without sections.
std::vector<pugi::xml_node> Docx::Impl::sections()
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

QString Docx::Impl::relsName() const
{
    const QString folder = folderOf(mainName);
    const QString file = mainName.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") + file
           + QStringLiteral(".rels");
}

pugi::xml_document& Docx::Impl::rels()
{
    if (pugi::xml_document* doc = package.xml(relsName()))
        return *doc;
    // A main part without relationships gets an empty list, so that callers can search it or add
    // to it without a test. The root declares the namespace as the default one, and so the
    // children appended later need no prefix.
    pugi::xml_document& doc = package.addXmlPart(relsName());
    doc.append_child("Relationships").append_attribute("xmlns").set_value(PackageRelNs);
    return doc;
}

QString Docx::Impl::partOfRel(const QString& id)
{
    for (pugi::xml_node rel : rels().document_element().children())
        if (rel.type() == pugi::node_element && qstr(rel.attribute("Id").value()) == id)
            return resolveTarget(folderOf(mainName), qstr(rel.attribute("Target").value()));
    return {};
}

// GCC 12 warns (-Wrestrict) inside std::string's own copy for a literal joined to a string, a false
// positive of its optimiser (GCC bug 105329); the code is plain std::string.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
std::string Docx::Impl::relPrefix()
{
    bool found = false;
    std::string pre = Names::prefixOf(documentRoot(), RelNs, &found);
    if (!found) {
        pre = "r";
        // Since prefixOf() found no prefix for this namespace, a declared "xmlns:r" stands for
        // another one and must not be redeclared. The loop then tries r0, r1 and so on until a
        // name is free.
        for (int i = 0; documentRoot().attribute(("xmlns:" + pre).c_str()); ++i)
            pre = "r" + std::to_string(i);
        documentRoot().append_attribute(("xmlns:" + pre).c_str()).set_value(RelNs);
    }
    return pre;
}
#pragma GCC diagnostic pop

// A new header or footer part with its relationship and content type; returns the id.
QString Docx::Impl::newHeaderFooterPart(Area area)
{
    const bool footer = area == Area::Footer;
    const QString stem = footer ? QStringLiteral("footer") : QStringLiteral("header");
    const QString folder = folderOf(mainName);
    QString name;
    QString file;
    // The first free number is taken: with header1.xml and header2.xml present, the new part is
    // header3.xml. findPart() also matches names that differ in case, so a Header1.xml counts as
    // taken.
    for (int i = 1;; ++i) {
        file = stem + QString::number(i) + QStringLiteral(".xml");
        name = (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + file;
        if (!package.findPart(name))
            break;
    }
    pugi::xml_document& doc = package.addXmlPart(name);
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

    // Without an entry of its own the part would have the content type of its extension, plain XML
    // at best, and a reader would not take it as a header or footer. Part names here begin with a
    // slash: "/word/footer1.xml".
    if (pugi::xml_document* types = package.xml(QString::fromLatin1(ContentTypesPart))) {
        pugi::xml_node o = types->document_element().append_child("Override");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"   // see relPrefix
        o.append_attribute("PartName").set_value(("/" + utf8(name)).c_str());
#pragma GCC diagnostic pop
        o.append_attribute("ContentType").set_value(
            footer ? "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml"
                   : "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml");
    }
    return id;
}

// The header or footer parts that the sections show (made where a section has none), first
// section first.
std::vector<QString> Docx::Impl::headerFooterParts(Area area, bool create)
{
    const std::string refName = w.q(area == Area::Footer ? "footerReference" : "headerReference");
    std::vector<QString> out;
    for (pugi::xml_node sect : sections()) {
        bool any = false;
        // A section can have several references, for default, first and even pages. The type is
        // not looked at, so the parts of all of them are gathered and receive the same text.
        for (pugi::xml_node ref = sect.child(refName.c_str()); ref; ref = ref.next_sibling(refName.c_str())) {
            any = true;
            std::string idAttr;
            for (pugi::xml_attribute a = ref.first_attribute(); a; a = a.next_attribute())
                if (std::string(a.name()).size() > 3 && std::string(a.name()).ends_with(":id"))
                    idAttr = a.value();
            const QString part = partOfRel(qstr(idAttr.c_str()));
            // Sections may share a part, which is listed once so that it is not rewritten for each
            // of them. A part missing from the package is left out, because callers use the result
            // of package.xml() without a null test.
            if (!part.isEmpty() && package.findPart(part) && std::find(out.begin(), out.end(), part) == out.end())
                out.push_back(part);
        }
        // Readers pass create as false and get an empty list when no section has a reference. When
        // writing, two sections without a reference get a part each, such as footer1.xml and
        // footer2.xml.
        if (any || !create)
            continue;
        const QString id = newHeaderFooterPart(area);
        // References come first in a section's properties, headers before footers.
        pugi::xml_node ref;
        // For a header this ends as the last header reference, for a footer as the last reference
        // of either kind. If it stays null the new reference becomes the first child, so a new
        // header goes before existing footer references.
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
std::pair<pugi::xml_node, pugi::xml_document*> Docx::Impl::resetFirstParagraph(const QString& partName, Alignment alignment,
                                                                  pugi::xml_document& rPrHolder, Names& pw)
{
    pugi::xml_document* doc = package.xml(partName);
    pugi::xml_node root = doc->document_element();
    bool found = false;
    // The part may use another prefix than the main document, so the names are built from its own
    // root and handed back for the runs that the caller adds.
    pw = Names(Names::prefixOf(root, WordNs, &found));
    pugi::xml_node p = root.child(pw.p.c_str());
    if (!p)
        p = root.append_child(pw.p.c_str());
    // The formatting is copied to a separate document before the loop below removes the runs,
    // since a node handle is of no use once its node is gone. The holder stays empty when the
    // first run has no properties.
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
                // The new element was put last, so it is taken out and made again before the first
                // of these found. With only run properties (rPr) present, the alignment ends up in
                // front of them.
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

// ----- Docx ----------------------------------------------------------------------------------------

void Docx::setHeaderFooterText(Area area, const QString& text, Alignment alignment)
{
    // Just the first paragraph of a part is replaced; further paragraphs keep their content. Empty
    // text still gives a run with an empty text element.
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
        // The order is fixed by the format: begin, instruction, separate, last known result, end.
        // The number written as the result is what shows until a word processor works out the
        // field.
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
            // The first later element found marks the place: with cols and docGrid present, the
            // number goes before cols. Without any of them it can go last.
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

QString Docx::headerFooterText(Area area) const
{
    const auto parts = d->headerFooterParts(area, false);
    if (parts.empty())
        return {};
    pugi::xml_node root = d->package.xml(parts.front())->document_element();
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
                    // Text between "separate" and "end" is the stored result and is skipped, since
                    // the instruction already stands for it. With "Page " before and a start of 5,
                    // the line reads "Page {PAGE}" and not "Page {PAGE}5".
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
    pugi::xml_node root = d->package.xml(parts.front())->document_element();
    bool found = false;
    const Names pw(Names::prefixOf(root, WordNs, &found));
    // pugixml answers a missing node or attribute with an empty one, so a break anywhere in this
    // chain gives empty text and the result is Left, as it is for other values such as "both".
    const std::string v = root.child(pw.p.c_str()).child(pw.pPr.c_str()).child(pw.jc.c_str()).attribute(pw.val.c_str()).value();
    if (v == "center")
        return Alignment::Center;
    if (v == "right" || v == "end")
        return Alignment::Right;
    return Alignment::Left;
}

int Docx::pageNumberStart() const
{
    // This is the last section's number, read without sections() so that nothing is added to the
    // document. setPageNumberField() gives all sections the same start, so one is enough after it.
    return d->body().child(d->w.sectPr.c_str()).child(d->w.pgNumType.c_str()).attribute(d->w.start.c_str()).as_int(0);
}

} // namespace platform
