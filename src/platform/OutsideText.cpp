#include "platform/OutsideText.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <optional>

namespace platform {

namespace {

// What follows a head that leaves part of its text out.
constexpr QLatin1String Cut(" [...]");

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

// The characters of HTML's named entities that a server's page is likely to hold: the Latin-1
// ones, from U+00A0 on, in the order of their code points; then the markup's own and a few
// typographic ones.
constexpr std::array<const char16_t*, 96> Latin1Entities = {
    u"nbsp",   u"iexcl",  u"cent",   u"pound",  u"curren", u"yen",    u"brvbar", u"sect",   u"uml",    u"copy",
    u"ordf",   u"laquo",  u"not",    u"shy",    u"reg",    u"macr",   u"deg",    u"plusmn", u"sup2",   u"sup3",
    u"acute",  u"micro",  u"para",   u"middot", u"cedil",  u"sup1",   u"ordm",   u"raquo",  u"frac14", u"frac12",
    u"frac34", u"iquest", u"Agrave", u"Aacute", u"Acirc",  u"Atilde", u"Auml",   u"Aring",  u"AElig",  u"Ccedil",
    u"Egrave", u"Eacute", u"Ecirc",  u"Euml",   u"Igrave", u"Iacute", u"Icirc",  u"Iuml",   u"ETH",    u"Ntilde",
    u"Ograve", u"Oacute", u"Ocirc",  u"Otilde", u"Ouml",   u"times",  u"Oslash", u"Ugrave", u"Uacute", u"Ucirc",
    u"Uuml",   u"Yacute", u"THORN",  u"szlig",  u"agrave", u"aacute", u"acirc",  u"atilde", u"auml",   u"aring",
    u"aelig",  u"ccedil", u"egrave", u"eacute", u"ecirc",  u"euml",   u"igrave", u"iacute", u"icirc",  u"iuml",
    u"eth",    u"ntilde", u"ograve", u"oacute", u"ocirc",  u"otilde", u"ouml",   u"divide", u"oslash", u"ugrave",
    u"uacute", u"ucirc",  u"uuml",   u"yacute", u"thorn",  u"yuml",
};

struct Entity {
    const char16_t* name;
    char16_t character;
};
constexpr Entity OtherEntities[] = {
    {u"amp", u'&'},        {u"lt", u'<'},         {u"gt", u'>'},         {u"quot", u'"'},       {u"apos", u'\''},
    {u"euro", u'\u20AC'},  {u"ndash", u'\u2013'}, {u"mdash", u'\u2014'}, {u"lsquo", u'\u2018'}, {u"rsquo", u'\u2019'},
    {u"ldquo", u'\u201C'}, {u"rdquo", u'\u201D'}, {u"bull", u'\u2022'},  {u"hellip", u'\u2026'}, {u"trade", u'\u2122'},
};

// The character an entity's name stands for; none for a name not known here, which then shows
// as it stands.
std::optional<QChar> namedEntity(QStringView name)
{
    for (std::size_t i = 0; i < Latin1Entities.size(); ++i) {
        if (name == QStringView(Latin1Entities[i]))
            return QChar(char16_t(0xA0 + i));
    }
    for (const Entity& e : OtherEntities) {
        if (name == QStringView(e.name))
            return QChar(e.character);
    }
    return std::nullopt;
}

// What an element does to the text: nothing (inline: a link, bold ...), start or end a line,
// keep its blanks and line ends, or hide its content.
enum class Element { Inline, Block, Preformatted, Hidden };

struct KnownElement {
    const char* name;
    Element kind;
};
// In the order of their names, for the binary search.
constexpr KnownElement KnownElements[] = {
    {"address", Element::Block}, {"article", Element::Block},    {"aside", Element::Block},
    {"blockquote", Element::Block}, {"body", Element::Block},    {"br", Element::Block},
    {"caption", Element::Block}, {"center", Element::Block},     {"dd", Element::Block},
    {"div", Element::Block},     {"dl", Element::Block},         {"dt", Element::Block},
    {"fieldset", Element::Block}, {"figcaption", Element::Block}, {"figure", Element::Block},
    {"footer", Element::Block},  {"form", Element::Block},       {"h1", Element::Block},
    {"h2", Element::Block},      {"h3", Element::Block},         {"h4", Element::Block},
    {"h5", Element::Block},      {"h6", Element::Block},         {"header", Element::Block},
    {"hr", Element::Block},      {"html", Element::Block},       {"li", Element::Block},
    {"main", Element::Block},    {"nav", Element::Block},        {"ol", Element::Block},
    {"p", Element::Block},       {"pre", Element::Preformatted}, {"script", Element::Hidden},
    {"section", Element::Block}, {"style", Element::Hidden},     {"table", Element::Block},
    {"tbody", Element::Block},   {"td", Element::Block},         {"textarea", Element::Hidden},
    {"tfoot", Element::Block},   {"th", Element::Block},         {"thead", Element::Block},
    {"title", Element::Hidden},  {"tr", Element::Block},         {"ul", Element::Block},
};

Element elementOf(QStringView tag)
{
    // Every known name is short ASCII: the tag's name in lower case, or none.
    char name[12] = {};
    if (tag.size() >= qsizetype(sizeof name))
        return Element::Inline;
    for (qsizetype i = 0; i < tag.size(); ++i) {
        const char16_t c = tag.at(i).unicode();
        if (c >= 0x80)
            return Element::Inline;
        name[i] = char(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c);
    }
    const auto* end = std::end(KnownElements);
    const auto* found = std::lower_bound(std::begin(KnownElements), end, name, [](const KnownElement& e, const char* n) {
        return std::strcmp(e.name, n) < 0;
    });
    return found != end && std::strcmp(found->name, name) == 0 ? found->kind : Element::Inline;
}

bool htmlBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// The most of a page read. A page whose text starts further in is markup for machines, not a
// message for a person: its text says that the page goes on.
constexpr qsizetype HtmlReadChars = 1024 * 1024;

// The text of an HTML page: one pass over the markup, each character looked at once, and never
// further than HtmlReadChars, so that a page of any size or nesting shows at once. Lines are the
// page's blocks, each trimmed; blank ones are left out.
class PageText {
public:
    explicit PageText(const QString& html) : m_html(QStringView(html).left(HtmlReadChars)), m_pageSize(html.size()) {}

    QString text()
    {
        const qsizetype end = m_html.size();
        qsizetype i = 0;
        while (i < end) {
            const QChar c = m_html.at(i);
            if (c == u'<' && i + 1 == end && end < m_pageSize)
                break;   // markup that goes on past what is read
            if (c == u'<' && i + 1 < end) {
                const qsizetype next = markup(i);
                if (next > i) {
                    i = next;
                    continue;
                }
            }
            if (c == u'&') {
                i = entity(i);
                continue;
            }
            if (c == u'\n' && m_preformatted > 0)
                endLine();
            else if (htmlBlank(c))
                blank(m_preformatted > 0 && c == u'\t' ? c : u' ', m_preformatted == 0);
            else
                character(c);
            ++i;
        }
        endLine();
        const QString text = m_lines.join(u'\n');
        return i < m_pageSize ? QString(text + Cut).trimmed() : text;
    }

private:
    // Blanks wait for the next character: none starts or ends a line. HTML's own blanks outside
    // preformatted text count once however many follow one another.
    void blank(QChar c, bool collapses)
    {
        if (collapses && m_collapsed)
            return;
        m_blanks += c;
        m_collapsed = collapses;
    }

    void character(QChar c)
    {
        if (c.isSpace()) {
            blank(c, false);
            return;
        }
        if (!m_line.isEmpty())
            m_line += m_blanks;
        m_blanks.clear();
        m_collapsed = false;
        m_line += c;
    }

    void endLine()
    {
        m_blanks.clear();
        m_collapsed = false;
        if (m_line.isEmpty())
            return;
        m_lines << m_line;
        m_line.clear();
    }

    // The markup that starts at from ("<"): a tag, a comment or a declaration, with the content
    // of an element that shows none. Returns where the text goes on, or from when the "<" is
    // text ("a < b").
    qsizetype markup(qsizetype from)
    {
        const QStringView html = m_html;
        const qsizetype end = html.size();
        const QChar first = html.at(from + 1);
        if (first == u'!' && html.mid(from + 2, 2) == u"--") {
            const qsizetype close = html.indexOf(QLatin1String("-->"), from + 4);
            return close < 0 ? end : close + 3;
        }
        if (first == u'!' || first == u'?') {
            const qsizetype close = html.indexOf(u'>', from + 2);
            return close < 0 ? end : close + 1;
        }
        const bool closing = first == u'/';
        qsizetype i = from + (closing ? 2 : 1);
        const qsizetype nameStart = i;
        while (i < end && (html.at(i).isLetterOrNumber()))
            ++i;
        if (i == nameStart || !html.at(nameStart).isLetter())
            return from;
        const QStringView name = html.mid(nameStart, i - nameStart);
        // The attributes, up to the ">" that is in no quoted value.
        QChar quote;
        for (; i < end; ++i) {
            const QChar c = html.at(i);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'>') {
                break;
            }
        }
        i = qMin(i + 1, end);

        const Element kind = elementOf(name);
        if (kind == Element::Block || kind == Element::Preformatted)
            endLine();
        if (kind == Element::Preformatted)
            m_preformatted = qMax(0, m_preformatted + (closing ? -1 : 1));
        if (!closing && kind == Element::Hidden) {
            const QString close = QStringLiteral("</") + name.toString();
            const qsizetype at = html.indexOf(close, i, Qt::CaseInsensitive);
            if (at < 0)
                return end;
            const qsizetype after = html.indexOf(u'>', at);
            return after < 0 ? end : after + 1;
        }
        return i;
    }

    // The entity that starts at from ("&"), or the "&" itself when none does. Returns where the
    // text goes on.
    qsizetype entity(qsizetype from)
    {
        const QStringView html = m_html;
        const qsizetype semicolon = html.mid(from, 12).indexOf(u';');
        std::optional<QChar> c;
        if (semicolon > 1) {
            const QStringView name = html.mid(from + 1, semicolon - 1);
            if (name.startsWith(u'#')) {
                bool ok = false;
                const bool hex = name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X');
                const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
                if (ok && code > 0 && code <= 0x10FFFF) {
                    codePoint(char32_t(code));
                    return from + semicolon + 1;
                }
            } else {
                c = namedEntity(name);
            }
        }
        if (!c) {
            character(u'&');
            return from + 1;
        }
        if (*c == QChar(QChar::Nbsp))
            blank(u' ', false);
        else
            character(*c);
        return from + semicolon + 1;
    }

    void codePoint(char32_t code)
    {
        if (code == QChar::Nbsp) {
            blank(u' ', false);
            return;
        }
        for (const QChar c : QString::fromUcs4(&code, 1))
            character(c);
    }

    const QStringView m_html;   // the part read
    const qsizetype m_pageSize;
    QStringList m_lines;
    QString m_line;
    QString m_blanks;
    bool m_collapsed = false;
    int m_preformatted = 0;
};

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
    return head + Cut;
}

QString outsideHtmlText(const QString& html)
{
    return PageText(html).text();
}

bool outsideIsHtml(const QString& text)
{
    return text.contains(QLatin1String("<h")) || text.contains(QLatin1String("<H"));
}

QString outsideReadable(const QString& text)
{
    return outsideIsHtml(text) ? outsideHtmlText(text) : text;
}

} // namespace platform
