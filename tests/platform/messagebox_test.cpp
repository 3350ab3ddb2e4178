#include "support/ModalScript.h"
#include "support/ScriptedMessages.h"
#include "support/ServerPage.h"

#include "platform/MessageBox.h"
#include "platform/OutsideText.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace platform;

namespace {

struct ProgramTitle {
    explicit ProgramTitle(const QString& t) : old(MessageBox::programTitle()) { MessageBox::setProgramTitle(t); }
    ~ProgramTitle() { MessageBox::setProgramTitle(old); }
    QString old;
};

struct BoxCase {
    const char* name;
    int flags;
    QList<QMessageBox::StandardButton> buttons;   // in the order shown
    QMessageBox::Icon icon;
    QMessageBox::StandardButton defaultButton;
    QMessageBox::StandardButton click;
    int answer;
};

// The real boxes are built only when no handler is in force (the test main installs one that fails
// every box); these tests remove it for their duration.
struct RealBoxes {
    MessageBox::Handler old = MessageBox::handler();
    RealBoxes() { MessageBox::setHandler({}); }
    ~RealBoxes() { MessageBox::setHandler(old); }
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class RealBox : public ::testing::TestWithParam<BoxCase> {};

} // namespace

// Catches a box built with the wrong buttons, icon or default, or an answer mapped to the wrong value.
TEST_P(RealBox, ButtonsIconDefaultAndAnswer)
{
    const BoxCase& c = GetParam();
    ProgramTitle title(QStringLiteral("Titolo del programma"));
    RealBoxes real;
    ModalScript modals;
    modals.expect(QStringLiteral("QMessageBox"), [&](QDialog& d) {
        auto& box = static_cast<QMessageBox&>(d);
        EXPECT_EQ(box.text(), QStringLiteral("Testo"));
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Titolo del programma"));
        EXPECT_EQ(box.icon(), c.icon);
        QList<QMessageBox::StandardButton> shown;
        for (QAbstractButton* b : box.buttons())
            shown.append(box.standardButton(b));
        std::sort(shown.begin(), shown.end());
        QList<QMessageBox::StandardButton> want = c.buttons;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(shown, want);
        EXPECT_EQ(box.defaultButton(), box.button(c.defaultButton));
        QTest::mouseClick(box.button(c.click), Qt::LeftButton);
        return box.result();
    });
    EXPECT_EQ(MsgBox(QStringLiteral("Testo"), c.flags), c.answer);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, RealBox,
    ::testing::Values(
        BoxCase{"OkOnly", Msg::OkOnly, {QMessageBox::Ok}, QMessageBox::NoIcon, QMessageBox::Ok,
                QMessageBox::Ok, Msg::Ok},
        BoxCase{"RetryCancelExclamation", Msg::RetryCancel + Msg::Exclamation,
                {QMessageBox::Retry, QMessageBox::Cancel}, QMessageBox::Warning, QMessageBox::Retry,
                QMessageBox::Cancel, Msg::Cancel},
        BoxCase{"YesNoQuestionDefault2", Msg::YesNo + Msg::Question + Msg::DefaultButton2,
                {QMessageBox::Yes, QMessageBox::No}, QMessageBox::Question, QMessageBox::No,
                QMessageBox::Yes, Msg::Yes},
        BoxCase{"YesNoCancelDefault3", Msg::YesNoCancel + Msg::Critical + Msg::DefaultButton3,
                {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}, QMessageBox::Critical,
                QMessageBox::Cancel, QMessageBox::No, Msg::No},
        BoxCase{"AbortRetryIgnoreInfo", Msg::AbortRetryIgnore + Msg::Information,
                {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore}, QMessageBox::Information,
                QMessageBox::Abort, QMessageBox::Ignore, Msg::Ignore},
        BoxCase{"OkCancel", Msg::OkCancel, {QMessageBox::Ok, QMessageBox::Cancel}, QMessageBox::NoIcon,
                QMessageBox::Ok, QMessageBox::Ok, Msg::Ok}),
    [](const auto& info) { return std::string(info.param.name); });

// Catches a box closed without a button being answered as if its first button had been pressed
// (a Retry/Cancel box closed must not retry).
TEST(MessageBoxTest, ClosedBoxAnswersTheNeutralChoice)
{
    const struct { int flags; int answer; } cases[] = {
        {Msg::OkOnly, Msg::Ok}, {Msg::OkCancel, Msg::Cancel}, {Msg::RetryCancel, Msg::Cancel},
        {Msg::YesNoCancel, Msg::Cancel}, {Msg::YesNo, Msg::No}, {Msg::AbortRetryIgnore, Msg::Abort},
    };
    RealBoxes real;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flags " << c.flags);
        ModalScript modals;
        modals.expect(QStringLiteral("QMessageBox"), &ModalScript::reject);
        EXPECT_EQ(MsgBox(QStringLiteral("x"), c.flags), c.answer) << "flags " << c.flags;
    }
}

// Catches an untitled box that shows no title instead of the program's, and a given title that is
// replaced by it.
TEST(MessageBoxTest, UntitledBoxShowsProgramTitle)
{
    ProgramTitle title(QStringLiteral("Programma 2010"));
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("uno"), Msg::Ok, QStringLiteral("Programma 2010"), Msg::Information);
    boxes.expect(QStringLiteral("due"), Msg::No, QStringLiteral("Aiuto"), Msg::YesNo);
    EXPECT_EQ(MsgBox(QStringLiteral("messaggio uno"), Msg::Information), Msg::Ok);
    EXPECT_EQ(MsgBox(QStringLiteral("messaggio due"), Msg::YesNo, QStringLiteral("Aiuto")), Msg::No);
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[1].title, QStringLiteral("Aiuto"));
    EXPECT_EQ(boxes.pending(), 0);
}

// The fixture itself: a box the test did not expect, a box that does not match, and an expected
// box that never comes must each fail the test, or tests would pass over wrong behaviour.
TEST(ScriptedMessagesTest, ReportsUnexpectedMismatchedAndMissingBoxes)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMessages boxes;
            EXPECT_EQ(MsgBox(QStringLiteral("sorpresa"), Msg::RetryCancel), Msg::Cancel);
        },
        "Unexpected message box: \"sorpresa\"");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMessages boxes;
            boxes.expect(QStringLiteral("atteso"), Msg::Retry);
            EXPECT_EQ(MsgBox(QStringLiteral("altro"), Msg::RetryCancel), Msg::Cancel);
        },
        "does not match");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMessages boxes;
            boxes.expect(QStringLiteral("atteso"), Msg::Ok, QStringLiteral("Titolo"));
            MsgBox(QStringLiteral("atteso"), Msg::OkOnly, QStringLiteral("Altro titolo"));
        },
        "does not match");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMessages boxes;
            boxes.expect(QStringLiteral("mai mostrato"), Msg::Ok);
        },
        "never shown");
}

// Catches a nested script that leaves the outer one uninstalled when it ends.
TEST(ScriptedMessagesTest, NestedScriptRestoresOuter)
{
    ScriptedMessages outer;
    outer.expect(QStringLiteral("esterno"), Msg::Yes);
    {
        ScriptedMessages inner;
        inner.expect(QStringLiteral("interno"), Msg::No);
        EXPECT_EQ(MsgBox(QStringLiteral("interno"), Msg::YesNo), Msg::No);
    }
    EXPECT_EQ(MsgBox(QStringLiteral("esterno"), Msg::YesNo), Msg::Yes);
}

// Catches a box that reads a text as markup: a server's message holding a link or tags was shown as
// rich text with a live link. Every box shows its text as the characters it holds.
TEST(MessageBoxTest, TextIsPlainWhateverItHolds)
{
    const QString ostile = QStringLiteral("<a href=\"http://truffa.example/\">Clicca qui</a> <b>grassetto</b>");
    RealBoxes real;
    ModalScript modals;
    modals.expect(QStringLiteral("QMessageBox"), [&](QDialog& d) {
        auto& box = static_cast<QMessageBox&>(d);
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        EXPECT_NE(label, nullptr);
        if (label) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_EQ(label->text(), ostile);
            EXPECT_FALSE(label->openExternalLinks());
            EXPECT_FALSE(label->textInteractionFlags() & (Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard));
        }
        return int(QMessageBox::Ok);
    });
    MsgBox(ostile, Msg::Critical);
}

namespace {
struct CasoTesta {
    const char* name;
    QString text;
    QString head;   // empty: the head is the text's first part followed by " [...]" (checked by size)
    bool cut;
};
void PrintTo(const CasoTesta& c, std::ostream* os) { *os << c.name; }
class OutsideHeadTest : public ::testing::TestWithParam<CasoTesta> {};
} // namespace

// Catches a quoted outside text that makes a box too large to show or to read: by characters
// (a reply of megabytes) or by lines (thousands of short lines), while a short text stands whole.
TEST_P(OutsideHeadTest, CutsToAReadableHead)
{
    const CasoTesta& c = GetParam();
    const QString head = outsideHead(c.text);
    EXPECT_EQ(outsideHeadCuts(c.text), c.cut);
    if (!c.head.isEmpty()) {
        EXPECT_EQ(head, c.head);
    }
    EXPECT_LE(head.size(), OutsideHeadChars + 6);
    EXPECT_LE(head.count(u'\n'), OutsideHeadLines - 1);
    if (c.cut) {
        EXPECT_TRUE(head.endsWith(QStringLiteral(" [...]")));
        EXPECT_TRUE(c.text.startsWith(head.chopped(6)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Testi, OutsideHeadTest,
    ::testing::Values(
        CasoTesta{"short", QStringLiteral("ERRORE: operatore sconosciuto"), QStringLiteral("ERRORE: operatore sconosciuto"),
                  false},
        CasoTesta{"exactly the limit", QString(OutsideHeadChars, u'x'), QString(OutsideHeadChars, u'x'), false},
        CasoTesta{"one past the limit", QString(OutsideHeadChars + 1, u'x'),
                  QString(OutsideHeadChars, u'x') + QStringLiteral(" [...]"), true},
        CasoTesta{"megabytes", QStringLiteral("ERRORE ") + QString(4 * 1024 * 1024, u'x'), {}, true},
        CasoTesta{"many short lines", QStringLiteral("riga\r\n").repeated(5000),
                  QStringLiteral("riga\r\n").repeated(OutsideHeadLines - 1) + QStringLiteral("riga [...]"), true},
        CasoTesta{"twelve lines stand whole", QStringLiteral("riga\n").repeated(OutsideHeadLines - 1) + QStringLiteral("fine"),
                  QStringLiteral("riga\n").repeated(OutsideHeadLines - 1) + QStringLiteral("fine"), false},
        CasoTesta{"empty", QString(), QString(), false}),
    [](const auto& info) {
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

// Catches a long outside text put whole into a box, or lost: the box quotes its head and says that
// the rest follows; the viewer then shows it whole under the box's title. A short one needs no viewer.
TEST(MessageBoxTest, QuotedLongTextGoesToTheViewer)
{
    const QString lungo = QStringLiteral("Le trasmissioni sono sospese. ").repeated(3000);
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Prima: Le trasmissioni sono sospese."), Msg::Ok, QStringLiteral("Trasmissione"),
                 Msg::Critical);
    QString mostrato, titolo;
    ModalScript modals;
    modals.expect(QStringLiteral("TextViewer"), ModalScript::keepViewerText(mostrato, &titolo));
    EXPECT_EQ(MsgBoxQuoting(QStringLiteral("Prima: "), lungo, QStringLiteral(" Dopo."), Msg::Critical,
                            QStringLiteral("Trasmissione")),
              Msg::Ok);
    ASSERT_EQ(boxes.shown().size(), 1);
    const QString box = boxes.shown().first().text;
    EXPECT_LE(box.size(), 600);
    EXPECT_TRUE(box.contains(QStringLiteral(" [...] Dopo.")));
    EXPECT_TRUE(box.contains(QStringLiteral("Il testo completo è mostrato nella finestra che segue.")));
    EXPECT_EQ(mostrato.remove(u'\n'), lungo);
    EXPECT_EQ(titolo, QStringLiteral("Trasmissione"));

    ScriptedMessages corto;
    corto.expect(QStringLiteral("Prima: breve Dopo."), Msg::Ok);
    MsgBoxQuoting(QStringLiteral("Prima: "), QStringLiteral("breve"), QStringLiteral(" Dopo."));
    EXPECT_EQ(corto.shown().first().text, QStringLiteral("Prima: breve Dopo."));
}

// Catches a box that quotes a server's HTML page by its markup (a version service's message, a
// SOAP fault, an error reply): the box quotes the head of the page's text and the viewer then
// shows that text whole, never the markup or the script; a short page needs no viewer.
TEST(MessageBoxTest, QuotedPageShowsItsText)
{
    const ServerPage pagina = serverPage(40);
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Prima: Errore del server\nRiga 1 del dettaglio & altro\n"), Msg::Ok,
                 QStringLiteral("Trasmissione"));
    QString mostrato;
    ModalScript modals;
    modals.expect(QStringLiteral("TextViewer"), ModalScript::keepViewerText(mostrato));
    MsgBoxQuoting(QStringLiteral("Prima: "), pagina.html, QStringLiteral(" Dopo."), Msg::Critical,
                  QStringLiteral("Trasmissione"));
    ASSERT_EQ(boxes.shown().size(), 1);
    const QString box = boxes.shown().first().text;
    EXPECT_FALSE(box.contains(u'<')) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral(" [...] Dopo."))) << box.toStdString();
    EXPECT_EQ(mostrato.toStdString(), pagina.text.toStdString());

    ScriptedMessages corta;
    corta.expect(QStringLiteral("Prima: Servizio sospeso\nRiprovare domani Dopo."), Msg::Ok);
    MsgBoxQuoting(QStringLiteral("Prima: "),
                  QStringLiteral("<html><body><h1>Servizio sospeso</h1><p>Riprovare domani</p></body></html>"),
                  QStringLiteral(" Dopo."));
    EXPECT_EQ(corta.shown().first().text, QStringLiteral("Prima: Servizio sospeso\nRiprovare domani Dopo."));
}

// Catches a server's HTML page shown as its markup, with a script's code or a link's address:
// what shows is the page's text, whole.
TEST(OutsideHtmlText, ShowsThePagesTextOnly)
{
    const struct {
        const char* name;
        QString html;
        QString text;
    } table[] = {
        {"link and script",
         QStringLiteral("<html><head><title>Errore</title><style>p { color: red }</style></head><body>\r\n"
                        "<h1>Errore di runtime</h1>\r\n<p>Vedere <a href=\"http://altro.example/x\">la pagina</a> "
                        "&amp; riprovare</p>\r\n<script>document.location = 'http://altro.example/';</script>\r\n"
                        "</body></html>"),
         QStringLiteral("Errore di runtime\nVedere la pagina & riprovare")},
        {"entities and blank lines", QStringLiteral("<p>perch&eacute;&nbsp;&lt;no&gt;</p>\n\n<p></p><br><br><p>fine</p>"),
         QStringLiteral("perché <no>\nfine")},
        {"plain text", QStringLiteral("solo testo"), QStringLiteral("solo testo")},
        {"preformatted", QStringLiteral("<pre>riga uno\n  riga   due\n\nriga tre</pre><p>dopo   il   pre</p>"),
         QStringLiteral("riga uno\nriga   due\nriga tre\ndopo il pre")},
        {"character references", QStringLiteral("<p>&#232; &#xE8; &euro; &foo; a &amp b &#160;x</p>"),
         QStringLiteral("è è € &foo; a &amp b  x")},
        {"comment and quoted attribute", QStringLiteral("<div>a<!-- <p>x</p> -->b</div><p title=\"a > b\">c</p>"),
         QStringLiteral("ab\nc")},
        {"table cells",
         QStringLiteral("<table><tr><th>Codice</th><th>Esito</th></tr><tr><td>12</td><td>Operatore <b>sconosciuto</b>"
                        "</td></tr></table>"),
         QStringLiteral("Codice\nEsito\n12\nOperatore sconosciuto")},
        {"a long paragraph", QStringLiteral("<p>") + QStringLiteral("parola ").repeated(2000) + QStringLiteral("</p>"),
         QStringLiteral("parola ").repeated(2000).trimmed()},
    };
    for (const auto& row : table)
        EXPECT_EQ(outsideHtmlText(row.html), row.text) << row.name;
}

// Catches a page whose text loses its end past a box's head, shows its markup, or is read as a
// page when it is words: the page's text goes on to its end; words stand as they are, "<" and
// "&" included.
TEST(OutsideHtmlText, GivesThePagesWholeText)
{
    const ServerPage lunga = serverPage(500);
    EXPECT_EQ(outsideHtmlText(lunga.html), lunga.text);
    EXPECT_EQ(outsideReadable(lunga.html), lunga.text);
    EXPECT_EQ(outsideReadable(QStringLiteral("ERRORE: operatore <sconosciuto> & altro")),
              QStringLiteral("ERRORE: operatore <sconosciuto> & altro"));
}

// Catches a page read to its end whatever its length, when its text starts further in than a
// message can mean to be read: what shows is the text before, and that the page goes on.
TEST(OutsideHtmlText, ReadsAPageOnlyAsFarAsItsFirstMebibyte)
{
    const QString pagina = QStringLiteral("<h1>Errore</h1>") + QStringLiteral("<b></b>").repeated(2 * 1024 * 1024 / 7)
        + QStringLiteral("<p>oltre</p>");
    EXPECT_EQ(outsideHtmlText(pagina), QStringLiteral("Errore [...]"));
    EXPECT_EQ(outsideHtmlText(pagina.mid(15)), QStringLiteral("[...]"));
}

// Catches a page read at a cost that grows with the square of its nesting: a server's page of
// about 600 KB of tables nested one in the other froze the program for minutes. Its text shows
// whatever the depth: from the bottom of the nesting and after it, and at every level.
TEST(OutsideHtmlText, ShowsADeeplyNestedPage)
{
    const int livelli = 600 * 1024 / 33;
    const QString apre = QStringLiteral("<table><tr><td>");
    const QString chiude = QStringLiteral("</td></tr></table>");
    const QString pagina = QStringLiteral("<html><body><h1>Errore del server</h1>") + apre.repeated(livelli)
        + QStringLiteral("<p>Dettaglio</p>") + chiude.repeated(livelli) + QStringLiteral("<p>Fine</p></body></html>");
    ASSERT_GE(pagina.size(), 600 * 1024);
    EXPECT_EQ(outsideHtmlText(pagina), QStringLiteral("Errore del server\nDettaglio\nFine"));

    const QString cella = QStringLiteral("<table><tr><td>Livello&nbsp;");
    QString scritta;
    int celle = 0;
    for (; scritta.size() < 600 * 1024; ++celle)
        scritta += cella + QString::number(celle);
    const QStringList testo = outsideHtmlText(scritta).split(u'\n');
    ASSERT_EQ(testo.size(), celle);
    EXPECT_EQ(testo.first(), QStringLiteral("Livello 0"));
    EXPECT_EQ(testo.last(), QStringLiteral("Livello %1").arg(celle - 1));
}
