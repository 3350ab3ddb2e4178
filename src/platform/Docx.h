#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace platform {

// A word-processing document (an OOXML package, whatever its file name) held in memory, with the
// editing operations of a word processor driven through its selection:
//
//   - the selection is a range of the main text; find() searches from its start forward in
//     document order, not case-sensitive, and goes on from the beginning when it reaches the end
//     (a match may run across differently formatted pieces of text); the match becomes the
//     selection;
//   - typeText() replaces the selection with the text (in the formatting that the selection's
//     first character has, changed by setFont()/setBold()) and leaves the selection collapsed
//     after it; typeParagraph() and insertPageBreak() break at the selection;
//   - tables: goToBookmark(), moveRightCell() (the next cell's content becomes the selection;
//     moving right from the last cell of a table adds a row), insertRowBelow();
//   - headers and footers: one centred (or left, right) line of text, or text around a page-number
//     field with the number the section's pages start from.
//
// Text that a document cannot hold (control characters) is left out; tab, line feed and carriage
// return become a tab, a paragraph break and a paragraph break.
// Errors are thrown as Errore: FileNonTrovato when the file cannot be read or written,
// FormatoNonValido when it is not a word-processing package (or one that exceeds the size limits).
class Docx {
public:
    enum class Alignment { Left, Center, Right };
    enum class Area { Header, Footer };

    // Limits of what open() accepts, so that a bad file cannot exhaust memory.
    static constexpr qint64 MaxPartSize = 64LL * 1024 * 1024;
    static constexpr qint64 MaxPackageSize = 256LL * 1024 * 1024;
    static constexpr int MaxParts = 10000;

    Docx();
    ~Docx();
    // A deep copy: a template read once serves any number of documents.
    Docx(const Docx& other);
    Docx& operator=(const Docx& other);
    Docx(Docx&& other) noexcept;
    Docx& operator=(Docx&& other) noexcept;

    static Docx open(const QString& path);
    static Docx fromBytes(const QByteArray& package);
    // Writes the package whole in place of path, readable by its owner alone (writeFileWhole).
    // Throws Errore (FileNonTrovato) with the reason in Italian; path is then as it was.
    void save(const QString& path) const;
    QByteArray toBytes() const;

    // Selection and typing.
    bool find(const QString& text);
    void collapse(bool toEnd);
    QString selectedText() const;
    void typeText(const QString& text);
    void typeParagraph();
    void insertPageBreak();
    // The font and weight of the selected text and of text typed next.
    void setFont(const QString& name);
    void setBold(bool on);
    // Pagination of the selection's paragraphs (and of the paragraphs typeParagraph() makes from
    // them): kept on one page with the paragraph that follows, and not split across pages. Off
    // is written out, so that it holds also against a paragraph style that turns it on.
    void setKeepWithNext(bool on);
    void setKeepTogether(bool on);

    // Tables. Each returns false (and changes nothing) when there is no such bookmark or the
    // selection is not in a table.
    bool goToBookmark(const QString& name);
    bool moveRightCell(int count = 1);
    // An empty row below the selection's row, shaped like the row that follows it (or like the
    // selection's row when it is the last); the selection goes to its first cell.
    bool insertRowBelow();

    // Header or footer of every section of the document (made when the document has none).
    void setHeaderFooterText(Area area, const QString& text, Alignment alignment);
    // before, the page number and after; the pages of the document are numbered from start on.
    void setPageNumberField(Area area, const QString& before, const QString& after, Alignment alignment, int start);

    // Reading, for checks and tests.
    struct Run {
        QString text;
        bool bold = false;
        QString font;
    };
    // The main text's paragraphs in document order, each as its runs (a tab reads "\t").
    QList<QList<Run>> paragraphs() const;
    // The main text, paragraphs joined with "\n".
    QString text() const;
    // The first header or footer of the first section: its text, a page-number field as "{PAGE}".
    QString headerFooterText(Area area) const;
    Alignment headerFooterAlignment(Area area) const;
    // The number the pages start from (0 when the document does not set one).
    int pageNumberStart() const;
    // Whether the n-th paragraph of paragraphs() says, itself, that it is kept with the next one
    // or kept together (a style's setting is not looked at).
    bool keepsWithNext(int paragraph) const;
    bool keepsTogether(int paragraph) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
