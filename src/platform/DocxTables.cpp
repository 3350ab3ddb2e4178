// Tables and bookmarks: the selection goes to a bookmark or from cell to cell, and rows are added
// in the shape of their neighbours.

#include "platform/Docx.h"
#include "platform/DocxImpl.h"

#include <map>

namespace platform {

using namespace docx;

// Climbs from the parent, so the node itself is never the answer, and stops at the nearest match:
// inside a nested table this gives the inner cell or row, not the outer one. Null when no ancestor
// matches.
pugi::xml_node Docx::Impl::ancestor(pugi::xml_node n, const std::string& name) const
{
    for (pugi::xml_node a = n.parent(); a; a = a.parent())
        if (sameName(a, name))
            return a;
    return {};
}

// Direct children only, so the paragraphs of a table nested in the cell are left out.
std::vector<pugi::xml_node> Docx::Impl::cellParagraphs(pugi::xml_node tc) const
{
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node c = tc.first_child(); c; c = c.next_sibling())
        if (sameName(c, w.p))
            out.push_back(c);
    return out;
}

void Docx::Impl::selectCell(pugi::xml_node tc)
{
    auto ps = cellParagraphs(tc);
    // The selection needs a paragraph at each end, so a cell without one gets an empty paragraph
    // first.
    if (ps.empty())
        ps.push_back(tc.append_child(w.p.c_str()));
    select(Position{ps.front(), 0}, Position{ps.back(), paragraphLength(ps.back())});
}

// An empty copy of a row: every cell keeps its properties and one paragraph with its
// properties, and remembers the formatting of its first text for what is typed there.
pugi::xml_node Docx::Impl::emptyRowAfter(pugi::xml_node shape, pugi::xml_node after)
{
    // The whole row is copied and the copy is then stripped, which leaves the shape row as it was.
    pugi::xml_node row = after.parent().insert_copy_after(shape, after);
    // Row-level marks (bookmarks, comments) would be doubled: only the row's properties and
    // cells are copied.
    for (pugi::xml_node c = row.first_child(); c;) {
        // Read before the removal, since a removed node no longer leads to its sibling.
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
        // The new paragraph stands beside the old one while the properties are taken over; the
        // loop below then removes the old one.
        pugi::xml_node para = keep ? tc.insert_child_after(w.p.c_str(), keep) : tc.append_child(w.p.c_str());
        if (keep) {
            if (pugi::xml_node pPr = keep.child(w.pPr.c_str())) {
                pugi::xml_node copy = para.append_copy(pPr);
                // An empty paragraph has no run to carry formatting, so it goes on the paragraph
                // mark, where formatAt() looks when there are no characters. A mark with run
                // properties of its own keeps those.
                if (firstRPr && !copy.child(w.rPr.c_str()))
                    copy.append_copy(firstRPr);
            } else if (firstRPr) {
                para.append_child(w.pPr.c_str()).append_copy(firstRPr);
            }
        }
        // Leaves the cell with its properties and the new paragraph; text, further paragraphs and
        // nested tables go.
        for (pugi::xml_node c = tc.first_child(); c;) {
            pugi::xml_node next = c.next_sibling();
            if (c != para && !sameName(c, w.tcPr))
                tc.remove_child(c);
            c = next;
        }
    }
    return row;
}

// ----- Docx ----------------------------------------------------------------------------------------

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
                    // A mark inside a paragraph ends the walk. One that stands between paragraphs
                    // lets it go on, now looking for the next main-text paragraph.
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
    // When the paragraph merely follows the mark, the offset stays 0, its beginning.
    if (walker.mark.parent() && d->ancestor(walker.mark, d->w.p) == walker.paragraph) {
        // The characters that come before the mark in its paragraph.
        std::map<pugi::xml_node_struct*, int> lengths;
        // Keyed by node pointer, so that the walk below can tell which elements count as
        // characters and how many each is worth.
        for (const Atom& a : d->atoms(walker.paragraph))
            lengths[a.content.internal_object()] = a.length;
        struct Counter : pugi::xml_tree_walker {
            pugi::xml_node mark;
            const std::map<pugi::xml_node_struct*, int>* lengths;
            int count = 0;
            bool for_each(pugi::xml_node& n) override
            {
                // The walk is in document order, so the count is complete here: with a run "Dear "
                // before the mark, the offset is 5.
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

// Steps cell by cell, going on to the first cell of the next row and adding a row after the last
// one. From the second of three cells, a count of 2 ends in the first cell of the next row. A
// count of 0 selects the current cell.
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
    // The row below, where there is one, gives the shape: under a heading row the new row looks
    // like the rows that follow it. The last row is its own model.
    pugi::xml_node shape = tr.next_sibling(d->w.tr.c_str());
    pugi::xml_node row = d->emptyRowAfter(shape ? shape : tr, tr);
    pugi::xml_node first = row.child(d->w.tc.c_str());
    if (!first)
        return false;
    // Not empty, because emptyRowAfter() leaves a paragraph in every cell of the new row.
    const auto ps = d->cellParagraphs(first);
    d->select(Position{ps.front(), 0}, Position{ps.front(), 0});
    return true;
}

} // namespace platform
