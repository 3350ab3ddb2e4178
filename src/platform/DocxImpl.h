#pragma once

// For the pieces of Docx alone: what Docx holds behind its interface, and the names and positions in
// which its pieces speak of the main text. Each part of Docx::Impl is defined in the file of its
// concern: the package and the document's life in Docx.cpp and DocxPackage.cpp, the main text, its
// selection and formatting in DocxText.cpp, tables and bookmarks in DocxTables.cpp, headers, footers
// and their page-number fields in DocxHeadersFooters.cpp.

#include "platform/Docx.h"
#include "platform/DocxPackage.h"

#include <pugixml.hpp>

#include <string>
#include <utility>
#include <vector>

namespace platform::docx {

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

inline bool sameName(const pugi::xml_node& n, const std::string& name)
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

} // namespace platform::docx

namespace platform {

struct Docx::Impl {
    using Names = docx::Names;
    using Atom = docx::Atom;
    using Position = docx::Position;

    docx::Package package;
    QString mainName;
    Names w;

    // The selection: start <= end, both in the main text.
    Position selStart;
    Position selEnd;
    // Formatting of text typed next: one run-properties element (possibly empty).
    pugi::xml_document format;

    Impl() { format.append_child("rPr"); }
    Impl(const Impl& o);

    // Docx.cpp: the package as a document.
    void load(const QByteArray& bytes);
    pugi::xml_node documentRoot() { return package.xml(mainName)->document_element(); }
    pugi::xml_node body() { return documentRoot().child(w.body.c_str()); }

    // DocxText.cpp: the text model.
    bool isMainTextParagraph(pugi::xml_node p) const;
    std::vector<pugi::xml_node> paragraphs();
    pugi::xml_node firstParagraph();
    void collectAtoms(pugi::xml_node node, std::vector<Atom>& atoms, int& pos) const;
    static bool invisible(const std::string& local);
    std::vector<Atom> atoms(pugi::xml_node p) const;
    static QString atomText(const Atom& a, const Names& w);
    QString paragraphText(pugi::xml_node p) const;
    int paragraphLength(pugi::xml_node p) const;

    // Formatting.
    pugi::xml_node formatNode() { return format.first_child(); }
    void resetFormat(pugi::xml_node rPr);
    pugi::xml_node formatAt(const Position& pos) const;
    pugi::xml_node ensureRPr(pugi::xml_node run);
    static int rPrRank(const std::string& local);
    std::string localName(const pugi::xml_node& n) const;
    pugi::xml_node setRPrChild(pugi::xml_node rPr, const char* local);
    void applyFont(pugi::xml_node rPr, const QString& font);
    void applyBold(pugi::xml_node rPr, bool on);
    bool isBold(pugi::xml_node rPr) const;
    static int pPrRank(const std::string& local);
    void setParagraphFlag(pugi::xml_node p, const char* local, bool on);
    bool paragraphFlag(pugi::xml_node p, const char* local) const;
    std::vector<pugi::xml_node> selectedParagraphs();

    // Editing.
    static void setText(pugi::xml_node t, const QString& text, const Names& w);
    pugi::xml_node splitRunBefore(pugi::xml_node run, pugi::xml_node content);
    pugi::xml_node boundary(const Position& pos);
    pugi::xml_node insertRun(const Position& pos, pugi::xml_node rPr);
    void removeEmptyRuns(pugi::xml_node p);
    void removeRange(pugi::xml_node p, int from, int to);
    void deleteSelection();
    void insertPlain(const QString& piece);
    void breakParagraph();
    template <typename Change>
    void changeSelection(Change change);
    void select(const Position& a, const Position& b);

    // DocxTables.cpp.
    pugi::xml_node ancestor(pugi::xml_node n, const std::string& name) const;
    std::vector<pugi::xml_node> cellParagraphs(pugi::xml_node tc) const;
    void selectCell(pugi::xml_node tc);
    pugi::xml_node emptyRowAfter(pugi::xml_node shape, pugi::xml_node after);

    // DocxHeadersFooters.cpp.
    std::vector<pugi::xml_node> sections();
    QString relsName() const;
    pugi::xml_document& rels();
    QString partOfRel(const QString& id);
    std::string relPrefix();
    QString newHeaderFooterPart(Area area);
    std::vector<QString> headerFooterParts(Area area, bool create);
    std::pair<pugi::xml_node, pugi::xml_document*> resetFirstParagraph(const QString& partName, Alignment alignment,
                                                                      pugi::xml_document& rPrHolder, Names& pw);
};

} // namespace platform
