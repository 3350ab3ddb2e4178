/*
 * Runs the Word fill functions on small documents built in memory and compares the text, runs,
 * header, footer and page start they leave with literal expectations. A test makes a Docx from a
 * WordPackage, hands it by reference to the functions, which edit it in place, and then reads it
 * back. Calls on the same document build on each other, so their order is part of what is tested.
 * Failure paths differ: a missing placeholder must pass without a trace, a missing bookmark must
 * throw.
 */
#include "printing/ViewStam.h"
#include "printing/mdStampa_Word.h"

#include "platform/Errore.h"

#include "support/WordPackage.h"

#include <gtest/gtest.h>

#include <functional>

using platform::Docx;

namespace {

Docx documento(const QString& testo)
{
    // Escaping turns "<n1>" into "&lt;n1&gt;", so the placeholder reaches the document as text and
    // not as an XML tag. The preserve attribute keeps blanks at either end of the text.
    return Docx::fromBytes(WordPackage::make(QStringLiteral(R"(<w:p><w:r><w:t xml:space="preserve">%1</w:t></w:r></w:p>)")
                                                 .arg(testo.toHtmlEscaped())));
}

struct Caso {
    const char* nome;
    // A null string, not merely an empty one, selects the table with the VociSpesa bookmark
    // instead of a one-paragraph document.
    QString modello;
    std::function<void(Docx&)> azione;
    QString atteso;
};

} // namespace

// Each row catches one way a fill goes wrong: "^" left in, a placeholder in small letters missed,
// a missing placeholder that changes something, equal placeholders filled out of order, a check box
// typed where its placeholder is missing.
TEST(MdStampaWord, FillsAsTheTemplatesExpect)
{
    const QList<Caso> casi = {
        {"every ^ removed", QStringLiteral("[<n1>]"),
         [](Docx& d) { SostituisciSegnaposto(d, QStringLiteral("A^B^"), QStringLiteral("<n1>"), {}, 0, false, false); },
         QStringLiteral("[AB]")},
        {"placeholder written in small letters", QStringLiteral("N. <numdoma>"),
         [](Docx& d) { SostituisciSegnaposto(d, QStringLiteral("1234"), QStringLiteral("<NumDoma>"), QStringLiteral("Arial"), 10, true, false); },
         QStringLiteral("N. 1234")},
        {"missing placeholder changes nothing", QStringLiteral("testo <n1>"),
         [](Docx& d) {
             // Neither <n2> nor <ck1> is in the text. Both calls must also return normally, since
             // an exception would fail the test.
             SostituisciSegnaposto(d, QStringLiteral("X"), QStringLiteral("<n2>"), {}, 0, false, false);
             SegnaCasella(d, QStringLiteral("<ck1>"), true);
         },
         QStringLiteral("testo <n1>")},
        {"the second of two equal placeholders waits for a second fill", QStringLiteral("<n6> e <n5> e <n6>"),
         [](Docx& d) {
             // Filling the middle placeholder first moves the place from which the next search
             // goes on: the <n6> after it is filled before the one at the start.
             SostituisciSegnaposto(d, QStringLiteral("5"), QStringLiteral("<n5>"), {}, 0, false, false);
             SostituisciSegnaposto(d, QStringLiteral("corsi"), QStringLiteral("<n6>"), {}, 0, false, false);
             // Checked between the two fills to show that one call fills a single placeholder and
             // leaves its equal alone.
             EXPECT_EQ(d.text(), QStringLiteral("<n6> e 5 e corsi"));
             SostituisciSegnaposto(d, QStringLiteral("totale"), QStringLiteral("<n6>"), {}, 0, false, false);
         },
         QStringLiteral("totale e 5 e corsi")},
        {"check boxes ticked and not", QStringLiteral("<ck1> si <ck2> no"),
         [](Docx& d) {
             SegnaCasella(d, QStringLiteral("<ck1>"), true);
             SegnaCasella(d, QStringLiteral("<ck2>"), false);
         },
         QStringLiteral("\u2612 si \u2610 no")},
        {"a row at the bookmark's row, typed cell by cell",
         QString(),
         [](Docx& d) {
             // The bookmark stands in the second cell of the "Voce" row, yet typing starts in the
             // first cell of a new row below it. The expected text lists the cells in order, then
             // the empty paragraph after the table.
             InserisciRigaTabella(d, QStringLiteral("VociSpesa"));
             d.typeText(QStringLiteral("B2 1"));
             d.moveRightCell();
             d.typeText(QStringLiteral("Docenza"));
         },
         QStringLiteral("Voce\n\nB2 1\nDocenza\n")},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        Docx d = caso.modello.isNull()
                     ? Docx::fromBytes(WordPackage::make(QStringLiteral(
                           R"(<w:tbl><w:tr><w:tc><w:p><w:r><w:t>Voce</w:t></w:r></w:p></w:tc>)"
                           R"(<w:tc><w:p><w:bookmarkStart w:id="0" w:name="VociSpesa"/><w:bookmarkEnd w:id="0"/></w:p></w:tc></w:tr></w:tbl><w:p/>)")))
                     : documento(caso.modello);
        caso.azione(d);
        EXPECT_EQ(d.text(), caso.atteso);
    }
}

// Catches a value filled without bold where asked, and a check box in a font the system lacks.
TEST(MdStampaWord, BoldWhereAskedAndCheckBoxFont)
{
    Docx d = documento(QStringLiteral("<NumDoma> <Data> <ck1>"));
    SostituisciSegnaposto(d, QStringLiteral("1234"), QStringLiteral("<NumDoma>"), QStringLiteral("Arial"), 10, true, false);
    SostituisciSegnaposto(d, QStringLiteral("01/02/2024"), QStringLiteral("<Data>"), QStringLiteral("Arial"), 10, false, false);
    SegnaCasella(d, QStringLiteral("<ck1>"), true);
    const auto runs = d.paragraphs().value(0);
    // An assertion that stops the test, because the indexing below needs three runs: the bold
    // number, the date with the blanks around it, and the box.
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[0].text, QStringLiteral("1234"));
    EXPECT_TRUE(runs[0].bold);
    EXPECT_EQ(runs[1].text, QStringLiteral(" 01/02/2024 "));
    EXPECT_FALSE(runs[1].bold);
    EXPECT_EQ(runs[2].text, QStringLiteral("\u2612"));
    EXPECT_EQ(runs[2].font, FontCaselle);
}

// Catches the footer number typed without its blank or brackets, a header or footer written for an
// area that is neither, and pages not numbered from the start number.
TEST(MdStampaWord, HeaderFooterAndPageNumbers)
{
    Docx d = documento(QStringLiteral("testo"));
    // TestoContatore(7) gives " 7" and the brackets are added here, hence "( 7)". The empty last
    // argument adds nothing, while "B" below follows the brackets after a dot.
    ScriviIntestazione(d, AreaPiePagina, TestoContatore(7), AllineamentoCentro, QString());
    EXPECT_EQ(d.headerFooterText(Docx::Area::Footer), QStringLiteral("( 7)"));
    EXPECT_EQ(d.headerFooterAlignment(Docx::Area::Footer), Docx::Alignment::Center);
    ScriviIntestazione(d, AreaIntestazione, QStringLiteral("A"), AllineamentoDestra, QStringLiteral("B"));
    EXPECT_EQ(d.headerFooterText(Docx::Area::Header), QStringLiteral("(A).B"));

    // A fresh document, because the footer of the first is already filled and could not show that
    // areas 0 and 3 write nothing.
    Docx altro = documento(QStringLiteral("testo"));
    ScriviIntestazione(altro, 0, QStringLiteral("x"), AllineamentoCentro, QString());
    NumeraPagine(altro, 3, 5, AllineamentoCentro, QString());
    EXPECT_EQ(altro.headerFooterText(Docx::Area::Footer), QString());
    EXPECT_EQ(altro.pageNumberStart(), 0);

    // Replaces the "( 7)" written earlier instead of adding to it. The footer now holds a page
    // field, read back as {PAGE}, and the 12 is kept apart as the start number.
    NumeraPagine(d, AreaPiePagina, 12, AllineamentoCentro, QString());
    EXPECT_EQ(d.headerFooterText(Docx::Area::Footer), QStringLiteral("( {PAGE})"));
    EXPECT_EQ(d.pageNumberStart(), 12);

    EXPECT_EQ(TestoContatore(5), QStringLiteral(" 5"));
    EXPECT_EQ(TestoContatore(-1), QStringLiteral("-1"));
}

// Catches a missing bookmark that passes silently: the section must hear of it.
TEST(MdStampaWord, MissingBookmarkIsAnError)
{
    Docx d = documento(QStringLiteral("testo"));
    try {
        InserisciRigaTabella(d, QStringLiteral("VociSpesa"));
        // Reached only if the call returns without throwing.
        FAIL() << "no error";
    } catch (const Errore& e) {
        EXPECT_EQ(e.numero(), SegnalibroAssente);
    }
}

// Catches values printed with the regional decimal comma, without the blank of non-negative
// numbers, or Null printed as something.
TEST(MdStampaWord, ValoreTestoAndVersion)
{
    // The type decides, not the content: the string " 12 " stays as it is, while the number 12
    // gains a blank in the sign's place. 1234567.25 must keep its digits, which a six-digit
    // default format would turn into 1.23457e+06.
    const std::pair<QVariant, QString> casi[] = {
        {QVariant(), QString()},
        {QVariant(QMetaType(QMetaType::QString)), QString()},
        {QStringLiteral("ABC"), QStringLiteral("ABC")},
        {QStringLiteral(" 12 "), QStringLiteral(" 12 ")},
        {0, QStringLiteral(" 0")},
        {12, QStringLiteral(" 12")},
        {-1, QStringLiteral("-1")},
        {qlonglong(-3), QStringLiteral("-3")},
        {2.5, QStringLiteral(" 2.5")},
        {1234567.25, QStringLiteral(" 1234567.25")},
    };
    for (const auto& [valore, atteso] : casi)
        EXPECT_EQ(ValoreTesto(valore), atteso) << valore.toString().toStdString();
    EXPECT_EQ(ViewStam::TestoVersione(QStringLiteral("1.0.2")), QStringLiteral("(ver. 1.0.2)"));
}
