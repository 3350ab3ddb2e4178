#include "platform/OutsideText.h"

#include <QStringList>
#include <QTextDocumentFragment>

namespace platform {

namespace {

// The length of the head: the characters before the cut, by size and then by lines.
qsizetype headLength(const QString& text)
{
    qsizetype length = qMin(text.size(), OutsideHeadChars);
    qsizetype lines = 1;
    for (qsizetype i = 0; i < length; ++i) {
        if (text.at(i) == u'\n' && ++lines > OutsideHeadLines)
            return i;
    }
    return length;
}

} // namespace

bool outsideHeadCuts(const QString& text)
{
    return headLength(text) < text.size();
}

QString outsideHead(const QString& text)
{
    const qsizetype length = headLength(text);
    if (length == text.size())
        return text;
    QString head = text.left(length);
    // A cut inside a word reads as a typing error: the head ends at the last blank, when there is
    // one near the end.
    const qsizetype blank = head.lastIndexOf(u' ');
    if (blank > 0 && length - blank < 40)
        head.truncate(blank);
    while (head.endsWith(u'\r') || head.endsWith(u'\n') || head.endsWith(u' '))
        head.chop(1);
    return head + QStringLiteral(" [...]");
}

QString outsideHtmlHead(const QString& html)
{
    const QString plain = QTextDocumentFragment::fromHtml(html).toPlainText();
    QStringList lines;
    for (QStringView line : QStringView(plain).split(u'\n')) {
        line = line.trimmed();
        if (!line.isEmpty())
            lines << line.toString();
    }
    return outsideHead(lines.join(u'\n'));
}

} // namespace platform
