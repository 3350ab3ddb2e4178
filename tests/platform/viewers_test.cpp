#include "support/ModalScript.h"

#include "platform/Busy.h"
#include "platform/Errore.h"
#include "platform/Help.h"
#include "platform/TextViewer.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

using namespace platform;

namespace {
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

// Catches a log shown in the wrong encoding, markup in it being interpreted, the viewer not going
// through the modal hook (a test would block), and its close button not closing it.
TEST(TextViewerTest, ShowsFileAsPlainWindows1252Text)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("AggiornaDB.LOG"));
    writeBytes(path, "Citt\xE0 \x80 10\r\n<b>non grassetto</b><script>x()</script>\r\n");
    ModalScript modals;
    modals.expect(QStringLiteral("TextViewer"), [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("AggiornaDB.LOG"));
        auto* text = d.findChild<QPlainTextEdit*>(QStringLiteral("text"));
        EXPECT_TRUE(text->isReadOnly());
        EXPECT_EQ(text->toPlainText(),
                  QStringLiteral("Citt\u00E0 \u20AC 10\n<b>non grassetto</b><script>x()</script>\n"));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("close")), Qt::LeftButton);
        return d.result();
    });
    TextViewer::showFile(path);
    EXPECT_EQ(modals.pending(), 0);
}

// Catches a text that keeps the viewer from opening: a line of megabytes (a server's fault) took
// seconds to lay out, a reply of tens of megabytes minutes. Long lines go on over several lines,
// losing nothing; past MaxShown the window says how much it leaves out.
TEST(TextViewerTest, AnyTextOpensAtOnce)
{
    const QString riga = QStringLiteral("Errore del servizio. ").repeated(30000);
    TextViewer lunga(riga, QStringLiteral("Guasto"), nullptr);
    const QStringList righe = lunga.text().split(u'\n');
    EXPECT_GT(righe.size(), 1);
    for (const QString& r : righe)
        EXPECT_LE(r.size(), TextViewer::MaxLine);
    EXPECT_EQ(QString(lunga.text()).remove(u'\n'), riga);

    const QString enorme = QStringLiteral("riga di registro\n").repeated(300000);
    TextViewer tagliata(enorme, QStringLiteral("Registro"), nullptr);
    EXPECT_TRUE(tagliata.text().startsWith(enorme.left(1000)));
    EXPECT_TRUE(tagliata.text().endsWith(
        QStringLiteral("[...] Testo troncato: sono mostrati i primi %1 caratteri di %2.").arg(TextViewer::MaxShown).arg(enorme.size())));
    EXPECT_LE(tagliata.text().size(), TextViewer::MaxShown + 200);
}

// Catches a missing log shown as an empty window instead of an error the caller can report.
TEST(TextViewerTest, MissingFileThrows)
{
    try {
        TextViewer::showFile(QStringLiteral("/no/such/file.log"));
        FAIL() << "no error";
    } catch (const Errore& e) {
        EXPECT_EQ(e.numero(), Errore::FileNonTrovato);
    }
}

namespace {
class HelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        index = dir.filePath(QStringLiteral("help.map"));
        writeBytes(index, "; help map\n\n1000=main.html\r\n20000=menu.html\n3000=missing.html\n");
        writeBytes(dir.filePath(QStringLiteral("main.html")), "<html><head><title>Indice</title></head><body>Indice</body></html>");
        writeBytes(dir.filePath(QStringLiteral("menu.html")), "<html><head><title>Menu</title></head><body>Menu principale</body></html>");
        Help::setIndexFile(index);
    }
    void TearDown() override
    {
        Help::closeWindow();
        QApplication::processEvents();
        Help::setIndexFile({});
    }
    QTemporaryDir dir;
    QString index;
};
} // namespace

// Catches a context number opening the wrong page, and an unknown context showing nothing instead
// of the index's first page.
TEST_F(HelpTest, ContextOpensItsPageUnknownOpensFirst)
{
    ASSERT_TRUE(Help::showTopic(20000));
    ASSERT_NE(Help::browser(), nullptr);
    EXPECT_EQ(Help::browser()->source(), QUrl::fromLocalFile(dir.filePath(QStringLiteral("menu.html"))));
    EXPECT_TRUE(Help::browser()->toPlainText().contains(QStringLiteral("Menu principale")));
    EXPECT_EQ(Help::browser()->window()->windowTitle(), QStringLiteral("Menu"));

    ASSERT_TRUE(Help::showTopic(4242));
    EXPECT_EQ(Help::browser()->source(), QUrl::fromLocalFile(dir.filePath(QStringLiteral("main.html"))));
}

// Catches a missing index or page failing silently or showing a stale page.
TEST_F(HelpTest, MissingPageOrIndexShowsNotice)
{
    EXPECT_FALSE(Help::showTopic(3000));
    EXPECT_TRUE(Help::browser()->toPlainText().contains(QStringLiteral("missing.html")));
    Help::setIndexFile(dir.filePath(QStringLiteral("nothere.map")));
    EXPECT_FALSE(Help::showTopic(1000));
    EXPECT_TRUE(Help::browser()->toPlainText().contains(QStringLiteral("nothere.map")));
}

// Catches a busy cursor that stacks: after any number of set() one clear() gives the normal cursor.
TEST(BusyTest, SetTwiceClearOnce)
{
    Busy::set();
    Busy::set();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Busy::clear();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(Busy::isSet());
    Busy::clear();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
