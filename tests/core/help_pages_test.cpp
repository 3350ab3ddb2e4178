// The help pages that ship in resources/help: every help context the windows open has its own page
// in the index, every page the index names is there, readable and self-contained, and the help
// window shows each of them with a title.

#include "application/FrmSedeLeg.h"
#include "application/FrmnReg.h"
#include "application/Operator.h"
#include "application/Seldoma.h"
#include "application/frmComposizioneATS.h"
#include "application/frmRiepDomanda.h"
#include "core/Frm_Impostazioni.h"
#include "main/Main.h"
#include "core/frmMailAggInst.h"
#include "core/frmOpzioni.h"
#include "core/frmServerClient.h"
#include "maintenance/FrmScaricoAziende.h"
#include "maintenance/frmBackup.h"
#include "maintenance/frmFlagAgg.h"
#include "maintenance/frmConferma.h"
#include "sites/CompoRes.h"
#include "sites/Componen.h"
#include "sites/FrmEleSedi.h"
#include "sites/Riass.h"
#include "platform/Help.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTextBrowser>

namespace {

const QString SourceDir = QStringLiteral(QUORVA_SOURCE_DIR);
const QString HelpDir = SourceDir + QStringLiteral("/resources/help");
const QString IndexName = QStringLiteral("indice.txt");

QString indexPath()
{
    return HelpDir + QLatin1Char('/') + IndexName;
}

// Explicit lines of the index, read by the rules of the help window (number=page, ';' comments).
QMap<int, QString> indexEntries()
{
    QMap<int, QString> entries;
    QFile f(indexPath());
    if (!f.open(QIODevice::ReadOnly))
        return entries;
    const QStringList lines = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        bool ok = false;
        const int number = line.left(eq).trimmed().toInt(&ok);
        if (ok && !entries.contains(number))
            entries.insert(number, line.mid(eq + 1).trimmed());
    }
    return entries;
}

// Help context numbers that the sources give windows: literal numbers on the right of an
// assignment to a name holding "contesto", "aiuto" or "help" (ContestoAiuto, mContestoAiuto,
// m_contesto, ...), and
// literal numbers passed straight to MostraAiuto or Help::showTopic. 0 means "no topic".
QMap<int, QStringList> contextsInSources()
{
    static const QRegularExpression assignment(QStringLiteral(R"((?:contesto|aiuto|help)\w*\s*=(?!=)(.*))"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression direct(QStringLiteral(R"((?:MostraAiuto|showTopic)\s*\(\s*(\d+))"));
    static const QRegularExpression number(QStringLiteral(R"(\b(\d+)\b)"));
    QMap<int, QStringList> found;
    QDirIterator it(SourceDir + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString where = QDir(SourceDir).relativeFilePath(path);
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            QString line = lines[i];
            const qsizetype comment = line.indexOf(QStringLiteral("//"));
            if (comment >= 0)
                line.truncate(comment);
            QStringList numbers;
            const QRegularExpressionMatch a = assignment.match(line);
            if (a.hasMatch()) {
                auto n = number.globalMatch(a.captured(1));
                while (n.hasNext())
                    numbers << n.next().captured(1);
            }
            auto d = direct.globalMatch(line);
            while (d.hasNext())
                numbers << d.next().captured(1);
            for (const QString& text : numbers) {
                const int value = text.toInt();
                if (value != 0)
                    found[value] << where + QLatin1Char(':') + QString::number(i + 1);
            }
        }
    }
    return found;
}

// The scan above must see the topics the windows declare; if a way of writing them escapes it,
// this fails instead of the page check passing on an empty list.
TEST(HelpPages, SourceScanFindsTheDeclaredContexts)
{
    const QMap<int, QStringList> found = contextsInSources();
    const int declared[] = {
        Main::ContestoAiuto,         Frm_Impostazioni::ContestoAiuto, frmServerClient::ContestoAiuto,
        frmOpzioni::ContestoAiuto,   frmMailAggInst::ContestoAiuto,   frmBackup::ContestoAiuto,
        frmConferma::ContestoAiuto,  FrmnReg::ContestoAiuto,          Seldoma::ContestoAiuto,
        Componen::ContestoAiuto,     FrmEleSedi::ContestoAiuto,       Riass::ContestoAiuto,
        CompoRes::ContestoAiuto,
        Operator::ContestoAiuto,     FrmSedeLeg::ContestoAiuto,       frmComposizioneATS::ContestoAiuto,
        frmRiepDomanda::ContestoAiuto, FrmScaricoAziende::ContestoAiuto, frmFlagAgg::ContestoAiuto,
    };
    for (int context : declared)
        EXPECT_TRUE(found.contains(context)) << "context " << context << " not found by the source scan";
    // Topics set at load rather than declared: the proxy window outside the first installation,
    // the site card, the operator selection outside the first installation.
    for (int context : {12000, 22000, 18000})
        EXPECT_TRUE(found.contains(context)) << "context " << context << " not found by the source scan";
}

// A window whose help topic has no page of its own would open the index's first page instead.
TEST(HelpPages, EveryContextInTheSourcesHasItsOwnPage)
{
    const QMap<int, QString> entries = indexEntries();
    ASSERT_FALSE(entries.isEmpty()) << "index unreadable or empty: " << indexPath().toStdString();
    const QMap<int, QStringList> found = contextsInSources();
    ASSERT_FALSE(found.isEmpty());
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        EXPECT_TRUE(entries.contains(it.key()))
            << "help context " << it.key() << " (" << it.value().join(QStringLiteral(", ")).toStdString()
            << ") has no line in " << IndexName.toStdString();
    }
}

// The main window's topic (also opened after the first loading of the registry) leads the index,
// so that an unknown context falls back to it.
TEST(HelpPages, MainTopicIsTheFirstPage)
{
    platform::Help::setIndexFile(indexPath());
    const QMap<int, QString> entries = indexEntries();
    ASSERT_TRUE(entries.contains(Main::ContestoAiuto));
    const QString main = QDir(HelpDir).filePath(entries.value(Main::ContestoAiuto));
    EXPECT_EQ(QFileInfo(platform::Help::pageFor(Main::ContestoAiuto)).absoluteFilePath(),
              QFileInfo(main).absoluteFilePath());
    EXPECT_EQ(QFileInfo(platform::Help::pageFor(-12345)).absoluteFilePath(), QFileInfo(main).absoluteFilePath());
}

// A page named in the index but missing, empty, untitled, scripted, reaching outside the help
// folder, or linking to a page that is not there.
TEST(HelpPages, EveryIndexedPageIsPresentAndSelfContained)
{
    const QMap<int, QString> entries = indexEntries();
    ASSERT_FALSE(entries.isEmpty());
    static const QRegularExpression bareName(QStringLiteral(R"(^[A-Za-z0-9_]+\.html$)"));
    static const QRegularExpression reference(QStringLiteral(R"re((?:href|src)\s*=\s*"([^"]*)")re"),
                                              QRegularExpression::CaseInsensitiveOption);
    QSet<QString> pages;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        SCOPED_TRACE("context " + std::to_string(it.key()) + " -> " + it.value().toStdString());
        EXPECT_TRUE(bareName.match(it.value()).hasMatch());
        pages.insert(it.value());
    }
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        QFile f(QDir(HelpDir).filePath(page));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        EXPECT_GT(html.trimmed().size(), 0);
        EXPECT_TRUE(html.contains(QStringLiteral("<title>"), Qt::CaseInsensitive));
        EXPECT_FALSE(html.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
        auto refs = reference.globalMatch(html);
        while (refs.hasNext()) {
            const QString target = refs.next().captured(1);
            EXPECT_FALSE(target.contains(QStringLiteral(":"))) << "outside reference " << target.toStdString();
            EXPECT_FALSE(target.contains(QStringLiteral(".."))) << "outside reference " << target.toStdString();
            if (target.startsWith(QLatin1Char('#')))
                continue;
            const QString file = target.section(QLatin1Char('#'), 0, 0);
            if (file.startsWith(QStringLiteral("/")) || file.contains(QStringLiteral("images/")))
                EXPECT_TRUE(QFile::exists(SourceDir + QStringLiteral("/resources/")
                                          + file.mid(file.indexOf(QStringLiteral("images/")))))
                    << "missing picture " << target.toStdString();
            else
                EXPECT_TRUE(QFile::exists(QDir(HelpDir).filePath(file))) << "missing page " << target.toStdString();
        }
    }
}

// The run script takes as help file the first *.idx, else the first *.txt, of the copied folder:
// that must be this index and not some other file.
TEST(HelpPages, RunScriptPicksThisIndex)
{
    QStringList candidates = QDir(HelpDir).entryList({QStringLiteral("*.idx")}, QDir::Files, QDir::Name);
    candidates += QDir(HelpDir).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(candidates.isEmpty());
    EXPECT_EQ(candidates.first(), IndexName);
}

// Each page opens in the help window and gives it a title (a page Qt cannot read shows nothing).
TEST(HelpPages, EachTopicOpensInTheHelpWindowWithATitle)
{
    platform::Help::setIndexFile(indexPath());
    const QMap<int, QString> entries = indexEntries();
    ASSERT_FALSE(entries.isEmpty());
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        SCOPED_TRACE("context " + std::to_string(it.key()));
        EXPECT_TRUE(platform::Help::showTopic(it.key()));
        QTextBrowser* browser = platform::Help::browser();
        ASSERT_NE(browser, nullptr);
        EXPECT_FALSE(browser->documentTitle().trimmed().isEmpty());
        const QString text = browser->toPlainText();
        EXPECT_GT(text.trimmed().size(), 40);
        // Accented letters read in the wrong encoding show up as these.
        EXPECT_FALSE(text.contains(QChar(0xFFFD)) || text.contains(QChar(0x00C3)));
    }
    platform::Help::closeWindow();
}

} // namespace
