#include "platform/Docx.h"
#include "platform/Errore.h"

#include "support/ErrorNumber.h"
#include "support/WordPackage.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using platform::Docx;

namespace {

QString p(const QString& runs)
{
    return QStringLiteral("<w:p>") + runs + QStringLiteral("</w:p>");
}

QString r(const QString& text, const QString& props = {})
{
    return QStringLiteral("<w:r>") + (props.isEmpty() ? QString() : QStringLiteral("<w:rPr>") + props + QStringLiteral("</w:rPr>"))
           + QStringLiteral(R"(<w:t xml:space="preserve">)") + text.toHtmlEscaped() + QStringLiteral("</w:t></w:r>");
}

// A table of rows of cells; a cell's text "#name" holds only the bookmark name.
QString table(const QList<QStringList>& rows)
{
    QString out = QStringLiteral("<w:tbl><w:tblPr/><w:tblGrid/>");
    int id = 0;
    for (const QStringList& row : rows) {
        out += QStringLiteral("<w:tr>");
        for (const QString& cell : row) {
            out += QStringLiteral("<w:tc><w:tcPr/>");
            if (cell.startsWith(QLatin1Char('#')))
                out += p(QStringLiteral(R"(<w:bookmarkStart w:id="%1" w:name="%2"/><w:bookmarkEnd w:id="%1"/>)")
                             .arg(id++)
                             .arg(cell.mid(1)));
            else
                out += p(cell.isEmpty() ? QString() : r(cell, QStringLiteral("<w:sz w:val=\"18\"/>")));
            out += QStringLiteral("</w:tc>");
        }
        out += QStringLiteral("</w:tr>");
    }
    return out + QStringLiteral("</w:tbl><w:p/>");
}

struct Case {
    const char* name;
    QString body;
    std::function<void(Docx&)> action;
    QString expectedText;
};

void fill(Docx& d, const QString& placeholder, const QString& value)
{
    if (d.find(placeholder))
        d.typeText(value);
}

} // namespace

// Each case catches one way the operations of the print templates go wrong: a placeholder split by
// formatting not found, a search that does not go on from the beginning, equal placeholders filled
// out of order, a typed value in the wrong place, a row added in the wrong place or not at all.
TEST(Docx, OperationsOnSmallPackages)
{
    const QList<Case> cases = {
        {"placeholder split across runs, found without regard to case",
         p(r(QStringLiteral("N. <Num")) + r(QStringLiteral("Do"), QStringLiteral("<w:i/>")) + r(QStringLiteral("ma> fine"))),
         [](Docx& d) { fill(d, QStringLiteral("<NUMDOMA>"), QStringLiteral("1234")); },
         QStringLiteral("N. 1234 fine")},
        {"search goes on from the beginning after the end",
         p(r(QStringLiteral("<a> e <b>"))),
         [](Docx& d) {
             fill(d, QStringLiteral("<b>"), QStringLiteral("B"));
             fill(d, QStringLiteral("<a>"), QStringLiteral("A"));
         },
         QStringLiteral("A e B")},
        {"two equal placeholders are filled in document order from the selection",
         p(r(QStringLiteral("<x> <n6> <y> <n6>"))),
         [](Docx& d) {
             fill(d, QStringLiteral("<y>"), QStringLiteral("Y"));
             fill(d, QStringLiteral("<n6>"), QStringLiteral("second"));
             fill(d, QStringLiteral("<n6>"), QStringLiteral("first"));
         },
         QStringLiteral("<x> first Y second")},
        {"a placeholder not in the document changes nothing",
         p(r(QStringLiteral("testo"))),
         [](Docx& d) { EXPECT_FALSE(d.find(QStringLiteral("<nessuno>"))); d.collapse(true); },
         QStringLiteral("testo")},
        {"an empty value leaves the selection where the placeholder stood",
         p(r(QStringLiteral("prima <n3> dopo"))),
         [](Docx& d) {
             fill(d, QStringLiteral("<n3>"), QString());
             d.typeText(QStringLiteral("Uno"));
             d.typeParagraph();
             d.typeText(QStringLiteral("Due"));
         },
         QStringLiteral("prima Uno\nDue dopo")},
        {"typed text keeps tabs, turns line ends into paragraphs and drops control characters",
         p(r(QStringLiteral("<t>"))),
         [](Docx& d) { fill(d, QStringLiteral("<t>"), QStringLiteral("a\tb\r\nc\nd\x01\x1f")); },
         QStringLiteral("a\tb\nc\nd")},
        {"values typed cell by cell from a bookmark, with a row added past the last cell",
         table({{QStringLiteral("#SezATS"), QString()}}),
         [](Docx& d) {
             ASSERT_TRUE(d.goToBookmark(QStringLiteral("sezats")));
             d.typeText(QStringLiteral("A"));
             ASSERT_TRUE(d.moveRightCell());
             d.typeText(QStringLiteral("B"));
             ASSERT_TRUE(d.moveRightCell());
             d.typeText(QStringLiteral("C"));
             ASSERT_TRUE(d.moveRightCell());
             d.typeText(QStringLiteral("D"));
         },
         QStringLiteral("A\nB\nC\nD\n")},
        {"a cell reached by moving right is typed over; the cells between keep their text",
         table({{QStringLiteral("#Par1"), QStringLiteral("fisso"), QStringLiteral("vecchio")}}),
         [](Docx& d) {
             ASSERT_TRUE(d.goToBookmark(QStringLiteral("Par1")));
             d.typeText(QStringLiteral("1,00"));
             ASSERT_TRUE(d.moveRightCell(2));
             d.typeText(QStringLiteral("2,00"));
         },
         QStringLiteral("1,00\nfisso\n2,00\n")},
        {"a row inserted below the bookmark's row, before the row that follows",
         table({{QStringLiteral("Voce"), QStringLiteral("#VociSpesa")}, {QStringLiteral("coda"), QStringLiteral("fine")}}),
         [](Docx& d) {
             for (const char* v : {"B 1", "A 2"}) {
                 ASSERT_TRUE(d.goToBookmark(QStringLiteral("VociSpesa")));
                 ASSERT_TRUE(d.insertRowBelow());
                 d.typeText(QString::fromLatin1(v));
                 ASSERT_TRUE(d.moveRightCell());
                 d.typeText(QStringLiteral("descr ") + QString::fromLatin1(v));
             }
         },
         QStringLiteral("Voce\n\nA 2\ndescr A 2\nB 1\ndescr B 1\ncoda\nfine\n")},
        {"moving right outside a table and a missing bookmark do nothing",
         p(r(QStringLiteral("testo"))),
         [](Docx& d) {
             EXPECT_FALSE(d.moveRightCell());
             EXPECT_FALSE(d.goToBookmark(QStringLiteral("assente")));
             EXPECT_FALSE(d.insertRowBelow());
         },
         QStringLiteral("testo")},
        {"a page break splits nothing off the text",
         p(r(QStringLiteral("<n3>"))),
         [](Docx& d) {
             fill(d, QStringLiteral("<n3>"), QStringLiteral("uno"));
             d.insertPageBreak();
             d.typeText(QStringLiteral("due"));
         },
         QStringLiteral("uno\vdue")},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Docx doc = Docx::fromBytes(WordPackage::make(c.body));
        c.action(doc);
        EXPECT_EQ(doc.text(), c.expectedText);
        // What was done survives saving and reading the package again.
        EXPECT_EQ(Docx::fromBytes(doc.toBytes()).text(), c.expectedText);
    }
}

// Catches a fill that loses the placeholder's formatting or cannot make the value bold, and a check
// box in a font the system does not have.
TEST(Docx, BoldAndFontOfTypedText)
{
    Docx doc = Docx::fromBytes(WordPackage::make(
        p(r(QStringLiteral("<n1>"), QStringLiteral("<w:i/>")) + r(QStringLiteral(" <n2> ")) + r(QStringLiteral("<ck1>"), QStringLiteral("<w:b/>")))));
    ASSERT_TRUE(doc.find(QStringLiteral("<n1>")));
    doc.setBold(true);
    doc.typeText(QStringLiteral("grassetto"));
    fill(doc, QStringLiteral("<n2>"), QStringLiteral("normale"));
    ASSERT_TRUE(doc.find(QStringLiteral("<ck1>")));
    doc.setFont(QStringLiteral("DejaVu Sans"));
    doc.typeText(QStringLiteral("\u2612"));

    const auto runs = Docx::fromBytes(doc.toBytes()).paragraphs().value(0);
    QStringList seen;
    for (const Docx::Run& run : runs)
        seen << run.text + (run.bold ? QStringLiteral("[b]") : QString()) + (run.font.isEmpty() ? QString() : QLatin1Char('@') + run.font);
    EXPECT_EQ(seen.join(QLatin1Char('|')), QStringLiteral("grassetto[b]| normale |\u2612[b]@DejaVu Sans"));
    // The italic of the placeholder stays with its value.
    EXPECT_TRUE(WordPackage::part(doc.toBytes(), QStringLiteral("word/document.xml")).contains("<w:b/><w:bCs/><w:i/>"));
}

// Catches a footer number typed into the text, a page-number field without its start number, and a
// document without a footer left without one.
TEST(Docx, FooterTextAndPageNumberField)
{
    const QString body = p(r(QStringLiteral("pagina")));
    Docx withFooter = Docx::fromBytes(WordPackage::make(body, p(r(QStringLiteral("vecchio"), QStringLiteral("<w:sz w:val=\"16\"/>")))));
    withFooter.setHeaderFooterText(Docx::Area::Footer, QStringLiteral("( 5)"), Docx::Alignment::Center);
    Docx reread = Docx::fromBytes(withFooter.toBytes());
    EXPECT_EQ(reread.headerFooterText(Docx::Area::Footer), QStringLiteral("( 5)"));
    EXPECT_EQ(reread.headerFooterAlignment(Docx::Area::Footer), Docx::Alignment::Center);
    EXPECT_EQ(reread.text(), QStringLiteral("pagina"));
    EXPECT_TRUE(WordPackage::part(withFooter.toBytes(), QStringLiteral("word/footer1.xml")).contains("<w:sz w:val=\"16\"/>"))
        << "the footer's own formatting is kept";

    Docx without = Docx::fromBytes(WordPackage::make(body));
    EXPECT_EQ(without.headerFooterText(Docx::Area::Footer), QString());
    without.setPageNumberField(Docx::Area::Footer, QStringLiteral("( "), QStringLiteral(")"), Docx::Alignment::Center, 9);
    const QByteArray bytes = without.toBytes();
    Docx numbered = Docx::fromBytes(bytes);
    EXPECT_EQ(numbered.headerFooterText(Docx::Area::Footer), QStringLiteral("( {PAGE})"));
    EXPECT_EQ(numbered.pageNumberStart(), 9);
    EXPECT_TRUE(WordPackage::part(bytes, QStringLiteral("[Content_Types].xml")).contains("footer"));
    EXPECT_TRUE(WordPackage::part(bytes, QStringLiteral("word/_rels/document.xml.rels")).contains("footer"));

    // Numbering again replaces the field, it does not add a second one.
    numbered.setPageNumberField(Docx::Area::Footer, QStringLiteral("( "), QStringLiteral(")"), Docx::Alignment::Center, 12);
    EXPECT_EQ(numbered.headerFooterText(Docx::Area::Footer), QStringLiteral("( {PAGE})"));
    EXPECT_EQ(numbered.pageNumberStart(), 12);
}

// Catches a block of typed paragraphs that the layout may split: the keep flags must reach the
// paragraphs made from the flagged one, be written off against a style that sets them, and keep
// the schema's order of paragraph properties (a strict reader drops them otherwise).
TEST(Docx, KeepFlagsOfTypedParagraphs)
{
    Docx doc = Docx::fromBytes(WordPackage::make(
        QStringLiteral(R"(<w:p><w:pPr><w:pStyle w:val="Testo"/><w:jc w:val="left"/></w:pPr>)") + r(QStringLiteral("<n3>"))
        + QStringLiteral("</w:p>") + p(r(QStringLiteral("dopo")))));
    ASSERT_TRUE(doc.find(QStringLiteral("<n3>")));
    doc.typeText(QString());
    doc.setKeepWithNext(true);
    doc.setKeepTogether(true);
    doc.typeText(QStringLiteral("nome"));
    doc.typeParagraph();
    doc.typeText(QStringLiteral("attivit\u00e0\vsu due righe"));
    doc.setKeepWithNext(false);
    doc.typeParagraph();

    const Docx reread = Docx::fromBytes(doc.toBytes());
    EXPECT_EQ(reread.text(), QStringLiteral("nome\nattivit\u00e0\vsu due righe\n\ndopo"));
    const QList<bool> next = {reread.keepsWithNext(0), reread.keepsWithNext(1), reread.keepsWithNext(2), reread.keepsWithNext(3)};
    const QList<bool> together = {reread.keepsTogether(0), reread.keepsTogether(1), reread.keepsTogether(2), reread.keepsTogether(3)};
    EXPECT_EQ(next, (QList<bool>{true, false, false, false}));
    EXPECT_EQ(together, (QList<bool>{true, true, true, false}));
    const QByteArray xml = WordPackage::part(doc.toBytes(), QStringLiteral("word/document.xml"));
    EXPECT_TRUE(xml.contains(R"(<w:pPr><w:pStyle w:val="Testo"/><w:keepNext/><w:keepLines/><w:jc w:val="left"/></w:pPr>)"))
        << xml.constData();
    EXPECT_TRUE(xml.contains(R"(<w:keepNext w:val="0")")) << "off is written out";
}

// Catches a copy that shares its nodes with the original: a template read once must serve every
// document of a run unchanged.
TEST(Docx, CopiesAreIndependent)
{
    const Docx model = Docx::fromBytes(WordPackage::make(p(r(QStringLiteral("<n1>")))));
    Docx a = model;
    Docx b = model;
    fill(a, QStringLiteral("<n1>"), QStringLiteral("A"));
    fill(b, QStringLiteral("<n1>"), QStringLiteral("B"));
    EXPECT_EQ(a.text(), QStringLiteral("A"));
    EXPECT_EQ(b.text(), QStringLiteral("B"));
    EXPECT_EQ(model.text(), QStringLiteral("<n1>"));
}

// Catches a bad file read as a document (or a crash on it) and a missing file not reported as such.
TEST(Docx, BadPackagesAreRefused)
{
    EXPECT_EQ(errorNumberOf([] { Docx::open(QStringLiteral("/no/such/_LENTIX-01.dat")); }), Errore::FileNonTrovato);
    EXPECT_EQ(errorNumberOf([] { Docx::fromBytes("not a zip at all"); }), Errore::FormatoNonValido);
    QByteArray broken = WordPackage::make(p(r(QStringLiteral("x"))));
    broken.chop(40);
    EXPECT_EQ(errorNumberOf([&] { Docx::fromBytes(broken); }), Errore::FormatoNonValido);

    QTemporaryDir dir;
    Docx doc = Docx::fromBytes(WordPackage::make(p(r(QStringLiteral("x")))));
    EXPECT_EQ(errorNumberOf([&] { doc.save(dir.filePath(QStringLiteral("no/folder/x.doc"))); }), Errore::FileNonTrovato);
    doc.save(dir.filePath(QStringLiteral("x.doc")));
    EXPECT_EQ(Docx::open(dir.filePath(QStringLiteral("x.doc"))).text(), QStringLiteral("x"));
}
