// The main text: its paragraphs read as runs of characters, the selection, find, typing, fonts
// and the paragraphs' pagination flags.

#include "platform/Docx.h"
#include "platform/DocxImpl.h"

#include <QStringList>

#include <algorithm>

namespace platform {

using namespace docx;

// ----- the text model ------------------------------------------------------------------------------

bool Docx::Impl::isMainTextParagraph(pugi::xml_node p) const
{
    // The nearest deciding ancestor wins: a text box inside the body is met before the body and
    // rules the paragraph out. Paragraphs in table cells count, since the climb passes through the
    // table to the body.
    for (pugi::xml_node a = p.parent(); a; a = a.parent()) {
        if (sameName(a, w.txbxContent) || sameName(a, w.del))
            return false;
        if (sameName(a, w.body))
            return true;
    }
    return false;
}

// Collects in document order, table cells included. The index in this list is the paragraph number
// that keepsWithNext() and keepsTogether() take.
std::vector<pugi::xml_node> Docx::Impl::paragraphs()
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

pugi::xml_node Docx::Impl::firstParagraph()
{
    const auto ps = paragraphs();
    if (!ps.empty())
        return ps.front();
    // A body without paragraphs gets one, so that the selection always has a place.
    pugi::xml_node b = body();
    // The section properties have to stay the last child of the body, so the new paragraph goes
    // before them.
    pugi::xml_node sect = b.child(w.sectPr.c_str());
    return sect ? b.insert_child_before(w.p.c_str(), sect) : b.append_child(w.p.c_str());
}

// Turns the runs below a node into atoms, one for each run child that counts as text. The position
// is passed by reference through the recursion, so offsets run on across hyperlinks and the like.
// Runs "ab", tab, "c" give starts 0, 2, 3 and a paragraph length of 4.
void Docx::Impl::collectAtoms(pugi::xml_node node, std::vector<Atom>& atoms, int& pos) const
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        // Deleted text takes up no offsets, and a nested paragraph has atoms of its own when it is
        // asked for itself.
        if (sameName(c, w.pPr) || sameName(c, w.del) || sameName(c, w.p))
            continue;
        if (sameName(c, w.r)) {
            for (pugi::xml_node k = c.first_child(); k; k = k.next_sibling()) {
                if (k.type() != pugi::node_element || sameName(k, w.rPr))
                    continue;
                Atom a{c, k, pos, 0, false};
                if (sameName(k, w.t)) {
                    a.text = true;
                    // Counted in UTF-16 units, as QString counts, so that atom offsets can be used
                    // as indexes into paragraphText(). A character outside the basic plane counts
                    // as 2.
                    a.length = static_cast<int>(QString::fromUtf8(k.text().get()).size());
                } else if (invisible(localName(k))) {
                    continue;   // no character of the text
                } else {
                    // Whatever else a run holds, such as a tab, a break or a picture, is one
                    // character wide and cannot be split.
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

// Run children that take up no offset and give no atom. As removeRange() removes only atoms, such
// a field mark stays in its run when the text around it is deleted.
bool Docx::Impl::invisible(const std::string& local)
{
    static const char* const names[] = {"fldChar", "instrText", "delText", "delInstrText", "lastRenderedPageBreak",
                                        "commentReference", "annotationRef", "footnoteRef", "endnoteRef",
                                        "separator", "continuationSeparator"};
    for (const char* n : names)
        if (local == n)
            return true;
    return false;
}

std::vector<Atom> Docx::Impl::atoms(pugi::xml_node p) const
{
    std::vector<Atom> out;
    int pos = 0;
    collectAtoms(p, out, pos);
    return out;
}

// Must give exactly as many characters as the atom's length, or the offsets found in
// paragraphText() would point to the wrong place in the runs. Hence one character for each tab,
// break or object.
QString Docx::Impl::atomText(const Atom& a, const Names& w)
{
    if (a.text)
        return QString::fromUtf8(a.content.text().get());
    if (sameName(a.content, w.tab))
        return QStringLiteral("\t");
    if (sameName(a.content, w.br) || sameName(a.content, w.cr))
        return QStringLiteral("\v");
    return QString(QChar(0xFFFC));   // an object
}

QString Docx::Impl::paragraphText(pugi::xml_node p) const
{
    QString s;
    for (const Atom& a : atoms(p))
        s += atomText(a, w);
    return s;
}

// The end of the last atom, which is also the highest offset a position in the paragraph can have.
int Docx::Impl::paragraphLength(pugi::xml_node p) const
{
    const auto as = atoms(p);
    return as.empty() ? 0 : as.back().start + as.back().length;
}

// ----- formatting ----------------------------------------------------------------------------------

void Docx::Impl::resetFormat(pugi::xml_node rPr)
{
    // The format lives in a document of its own and gets copies, so setFont() and setBold() can
    // change what will be typed next without touching the run it was read from.
    format.reset();
    pugi::xml_node f = format.append_child(w.rPr.c_str());
    if (rPr)
        for (pugi::xml_node c = rPr.first_child(); c; c = c.next_sibling())
            f.append_copy(c);
}

// The run properties in force at a position: those of the character there (or before it at the
// end of the paragraph), else those of the paragraph mark.
pugi::xml_node Docx::Impl::formatAt(const Position& pos) const
{
    // With runs "ab" and "cd", offset 1 gives the first run, offset 2 the second, as its character
    // starts there, and offset 4 still the second. Empty text elements are passed over. A chosen
    // run without properties gives null and does not fall back to the paragraph mark.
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

pugi::xml_node Docx::Impl::ensureRPr(pugi::xml_node run)
{
    pugi::xml_node rPr = run.child(w.rPr.c_str());
    // Run properties have to come first in a run, hence the prepend.
    if (!rPr)
        rPr = run.prepend_child(w.rPr.c_str());
    return rPr;
}

// Run-property children in the schema's order, as strict readers want them.
int Docx::Impl::rPrRank(const std::string& local)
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
    // Unknown names rank last, so known properties are inserted before them.
    return 1000;
}

std::string Docx::Impl::localName(const pugi::xml_node& n) const
{
    const std::string full = n.name();
    const size_t colon = full.find(':');
    return colon == std::string::npos ? full : full.substr(colon + 1);
}

// Returns the existing child wherever it stands, else creates it before the first child of higher
// rank. Adding "b" (2) to rFonts (1) and sz (23) puts it between the two.
pugi::xml_node Docx::Impl::setRPrChild(pugi::xml_node rPr, const char* local)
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

void Docx::Impl::applyFont(pugi::xml_node rPr, const QString& font)
{
    pugi::xml_node f = setRPrChild(rPr, "rFonts");
    while (f.first_attribute())
        f.remove_attribute(f.first_attribute());   // theme fonts would win over the name
    const std::string name = utf8(font);
    // One name for all four script slots, so that the font holds whichever kind of character the
    // run contains.
    for (const std::string* a : {&w.ascii, &w.hAnsi, &w.cs, &w.eastAsia})
        f.append_attribute(a->c_str()).set_value(name.c_str());
}

void Docx::Impl::applyBold(pugi::xml_node rPr, bool on)
{
    // Both the plain and the complex-script flag are set. Off is written as "0" and not by
    // removing the element, because without it a bold style would still apply.
    for (const char* local : {"b", "bCs"}) {
        pugi::xml_node b = setRPrChild(rPr, local);
        b.remove_attribute(w.val.c_str());
        if (!on)
            b.append_attribute(w.val.c_str()).set_value("0");
    }
}

bool Docx::Impl::isBold(pugi::xml_node rPr) const
{
    pugi::xml_node b = rPr.child(w.b.c_str());
    if (!b)
        return false;
    // An element without a value means on, and pugixml gives an empty string for a missing
    // attribute. Only the given properties are read, so bold that comes from a style is not seen.
    const std::string v = b.attribute(w.val.c_str()).value();
    return v.empty() || v == "1" || v == "true" || v == "on";
}

// Paragraph-property children in the schema's order.
int Docx::Impl::pPrRank(const std::string& local)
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
void Docx::Impl::setParagraphFlag(pugi::xml_node p, const char* local, bool on)
{
    pugi::xml_node pPr = p.child(w.pPr.c_str());
    if (!pPr)
        pPr = p.prepend_child(w.pPr.c_str());
    const std::string name = w.q(local);
    pugi::xml_node flag = pPr.child(name.c_str());
    if (!flag) {
        const int rank = pPrRank(local);
        pugi::xml_node later;
        // Finds the first child that the schema puts after the flag. With pStyle (0) and jc (26)
        // present, keepLines (2) goes between them; with no later child it is appended.
        for (pugi::xml_node c = pPr.first_child(); c && !later; c = c.next_sibling())
            if (c.type() == pugi::node_element && pPrRank(localName(c)) > rank)
                later = c;
        flag = later ? pPr.insert_child_before(name.c_str(), later) : pPr.append_child(name.c_str());
    }
    // A bare element means on, so an old value has to go before "0" is written for off.
    flag.remove_attribute(w.val.c_str());
    if (!on)
        flag.append_attribute(w.val.c_str()).set_value("0");
}

bool Docx::Impl::paragraphFlag(pugi::xml_node p, const char* local) const
{
    pugi::xml_node flag = p.child(w.pPr.c_str()).child(w.q(local).c_str());
    if (!flag)
        return false;
    const std::string v = flag.attribute(w.val.c_str()).value();
    return v.empty() || v == "1" || v == "true" || v == "on";
}

// The main-text paragraphs from the selection's start to its end.
std::vector<pugi::xml_node> Docx::Impl::selectedParagraphs()
{
    // Walks the main-text list and not the siblings, so paragraphs of a table between the two ends
    // are included. A collapsed selection gives its one paragraph; the list is empty when the
    // start is not in the main text.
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

// ----- editing -------------------------------------------------------------------------------------

void Docx::Impl::setText(pugi::xml_node t, const QString& text, const Names& w)
{
    t.text().set(utf8(text).c_str());
    // Without this mark, readers may drop blanks at the ends of the text, as when a cut leaves
    // "Hello " in one element and "world" in the next.
    if (!t.attribute(w.space.c_str()))
        t.append_attribute(w.space.c_str()).set_value("preserve");
}

// Moves content and every content after it in its run into a new run right after that run,
// with the same properties. Returns the run that now starts with content.
pugi::xml_node Docx::Impl::splitRunBefore(pugi::xml_node run, pugi::xml_node content)
{
    // When nothing but the properties stands before the content, the run already starts there and
    // no split is needed; a split would leave an empty run behind.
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
        // Read before the move, after which the node's next sibling belongs to the new run.
        pugi::xml_node next = c.next_sibling();
        r2.append_move(c);
        c = next;
    }
    return r2;
}

// Makes a run boundary at the offset. Returns the run that starts there (null at the end of
// the paragraph).
pugi::xml_node Docx::Impl::boundary(const Position& pos)
{
    // Atoms are taken afresh, since an earlier split may have moved content to other runs. The
    // node handles in such a list are good only until the next split.
    for (const Atom& a : atoms(pos.paragraph)) {
        if (a.start == pos.offset)
            return splitRunBefore(a.run, a.content);
        if (a.text && a.start < pos.offset && pos.offset < a.start + a.length) {
            // Taken before the first setText(), which overwrites the element. Cutting "Hello" at 2
            // leaves "He" in place and puts "llo" in a copy right after it, from which the new run
            // starts.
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
pugi::xml_node Docx::Impl::insertRun(const Position& pos, pugi::xml_node rPr)
{
    pugi::xml_node before = boundary(pos);
    pugi::xml_node run;
    // The new run goes beside an existing one, under the same parent, so text typed within a
    // hyperlink stays within it. At the end of the paragraph it follows the run of the last atom.
    if (before) {
        run = before.parent().insert_child_before(w.r.c_str(), before);
    } else {
        const auto as = atoms(pos.paragraph);
        // A paragraph without atoms gets the run as its last child, after its properties.
        if (!as.empty())
            run = as.back().run.parent().insert_child_after(w.r.c_str(), as.back().run);
        else
            run = pugi::xml_node(pos.paragraph).append_child(w.r.c_str());
    }
    if (rPr && rPr.first_child())
        run.append_copy(rPr);
    return run;
}

void Docx::Impl::removeEmptyRuns(pugi::xml_node p)
{
    // Collected first and removed afterwards, because removing a node during the traversal would
    // cut the walk off from its place.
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
void Docx::Impl::removeRange(pugi::xml_node p, int from, int to)
{
    if (to <= from)
        return;
    // After both cuts no text element reaches over an end of the range, so each atom lies either
    // wholly inside or wholly outside it and can be kept or removed as a unit.
    boundary(Position{p, to});
    boundary(Position{p, from});
    for (Atom a : atoms(p))
        if (a.start >= from && a.start + a.length <= to)
            a.run.remove_child(a.content);
    removeEmptyRuns(p);
}

void Docx::Impl::deleteSelection()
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
        // Example: "abcd" selected from offset 2 to offset 1 of a following "efgh" leaves "ab" and
        // "fgh", joined below into "abfgh".
        removeRange(first, selStart.offset, paragraphLength(first));
        removeRange(last, 0, selEnd.offset);
        // Everything between goes, tables as well as paragraphs.
        for (pugi::xml_node n = first.next_sibling(); n && n != last;) {
            pugi::xml_node next = n.next_sibling();
            n.parent().remove_child(n);
            n = next;
        }
        // The join takes place only when the two are now neighbours. The first paragraph keeps its
        // own properties; those of the last are dropped with it, except for a section break.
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
    // The start is still valid, as its paragraph was kept and nothing before the offset changed.
    selEnd = selStart;
}

void Docx::Impl::insertPlain(const QString& piece)
{
    if (piece.isEmpty())
        return;
    // Everything goes into one run with the current format, as text elements with tab and break
    // elements between them: "a\tb" becomes text, tab, text.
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
    // Each character of the piece is one unit of offset, tabs and breaks included, which matches
    // how collectAtoms() counts them. The position ends up behind the inserted text.
    selStart.offset += static_cast<int>(piece.size());
    selEnd = selStart;
}

void Docx::Impl::breakParagraph()
{
    deleteSelection();
    pugi::xml_node p = selStart.paragraph;
    // Null when the position is at the end of the paragraph; then nothing moves and the new
    // paragraph holds only the properties.
    pugi::xml_node from = boundary(selStart);
    pugi::xml_node p2 = p.parent().insert_child_after(w.p.c_str(), p);
    if (pugi::xml_node pPr = p.child(w.pPr.c_str())) {
        // Copied before the section break is taken off the original, so the copy still has it.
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
    // Set directly and not through select(), which would read the format anew: what is typed next
    // keeps the current format, also in an empty paragraph.
    selStart = selEnd = Position{p2, 0};
}

// Applies a change to the run properties of every run of the selection (split at its ends).
template <typename Change>
void Docx::Impl::changeSelection(Change change)
{
    // With nothing selected no run changes; setFont() and setBold() then affect only the format of
    // text typed next.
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
        // Cut at both ends first, so that the change does not spill over to the unselected part of
        // a run. A run with several atoms gets the change more than once, so a change must give
        // the same result when repeated.
        boundary(Position{p, to});
        boundary(Position{p, from});
        for (const Atom& a : atoms(p))
            if (a.start >= from && a.start + a.length <= to)
                change(ensureRPr(a.run));
    }
}

// Also takes over the format at the start, so that typed text looks like the text it replaces or
// joins.
void Docx::Impl::select(const Position& a, const Position& b)
{
    selStart = a;
    selEnd = b;
    resetFormat(formatAt(a));
}

// ----- Docx ----------------------------------------------------------------------------------------

bool Docx::find(const QString& text)
{
    if (text.isEmpty())
        return false;
    const auto ps = d->paragraphs();
    const auto here = std::find(ps.begin(), ps.end(), d->selStart.paragraph);
    const size_t first = here == ps.end() ? 0 : static_cast<size_t>(here - ps.begin());
    // The search begins at the start of the selection, so a match that is still selected is found
    // again; collapse(true) moves past it first.
    const int from = here == ps.end() ? 0 : d->selStart.offset;
    const size_t n = ps.size();
    if (n == 0)
        return false;
    // From the selection to the end, then from the beginning back to where it started.
    for (size_t k = 0; k <= n; ++k) {
        // Runs to n inclusive, so the starting paragraph is visited twice. With 4 paragraphs and a
        // start in 2 the order is 2, 3, 0, 1, 2, and the last visit accepts only a match before
        // the starting offset.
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
    // The tail of the first paragraph, the whole of those between and the head of the last, joined
    // by line feeds. Only sibling paragraphs are read between the ends, so the text of a table
    // there is left out.
    QString s = d->paragraphText(a.paragraph).mid(a.offset);
    for (pugi::xml_node p = a.paragraph.next_sibling(); p && p != b.paragraph; p = p.next_sibling())
        if (sameName(p, d->w.p))
            s += QLatin1Char('\n') + d->paragraphText(p);
    return s + QLatin1Char('\n') + d->paragraphText(b.paragraph).left(b.offset);
}

void Docx::typeText(const QString& text)
{
    // Done here because insertPlain() does not delete, and with an empty text nothing else would
    // remove the selection.
    d->deleteSelection();
    QString piece;
    const QString safe = xmlSafe(text);
    for (qsizetype i = 0; i < safe.size(); ++i) {
        const QChar c = safe.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            d->insertPlain(piece);
            piece.clear();
            // A carriage return followed by a line feed is one paragraph break, so the line feed
            // is skipped.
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
    // The break is one atom of length 1, so the position moves on by one to stand behind it.
    d->selStart.offset += 1;
    d->selEnd = d->selStart;
}

void Docx::setFont(const QString& name)
{
    // The current format is changed along with the selected runs, so text typed next has the font
    // too.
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

QList<QList<Docx::Run>> Docx::paragraphs() const
{
    // A paragraph without atoms gives an empty list and not a missing entry, so indexes match
    // those of text() and keepsWithNext(). Font and bold are those set on the run itself; a font
    // that comes from a style reads as empty.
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

bool Docx::keepsWithNext(int paragraph) const
{
    const auto ps = d->paragraphs();
    // A number out of range gives false. Only the paragraph's own flag is looked at, not one that
    // its style sets.
    return paragraph >= 0 && paragraph < static_cast<int>(ps.size()) && d->paragraphFlag(ps[paragraph], "keepNext");
}

bool Docx::keepsTogether(int paragraph) const
{
    const auto ps = d->paragraphs();
    return paragraph >= 0 && paragraph < static_cast<int>(ps.size()) && d->paragraphFlag(ps[paragraph], "keepLines");
}

} // namespace platform
