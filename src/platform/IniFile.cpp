#include "platform/IniFile.h"

#include "platform/Cp1252.h"
#include "platform/ReplacementFile.h"

#include <QFile>
#include <QList>

namespace platform {

namespace {

constexpr int kMaxValue = 254;

// The mark an editor puts at the start of a file it saves as UTF-8. It is no part of the first
// line (which would then never read as a section), and such a file stays UTF-8 when a line is
// written into it.
const QByteArray kUtf8Mark("\xEF\xBB\xBF");

struct Text {
    QByteArray mark;   // the byte-order mark the file starts with, or empty
    QByteArray body;   // the rest
    bool utf8() const { return !mark.isEmpty(); }
};

Text split(const QByteArray& bytes)
{
    if (bytes.startsWith(kUtf8Mark))
        return {kUtf8Mark, bytes.mid(kUtf8Mark.size())};
    return {{}, bytes};
}

// One line of the file as it is on disk (with its line end, if any), so that a write can put every
// untouched line back byte for byte.
QList<QByteArray> rawLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype nl = bytes.indexOf('\n', start);
        qsizetype end = nl < 0 ? bytes.size() : nl + 1;
        lines.append(bytes.mid(start, end - start));
        start = end;
    }
    return lines;
}

QString lineText(const QByteArray& raw, bool utf8)
{
    QByteArray b = raw;
    while (b.endsWith('\n') || b.endsWith('\r'))
        b.chop(1);
    return utf8 ? QString::fromUtf8(b) : Cp1252::decode(b);
}

// The section name of a "[name]" line, or a null string when the line is not a section line.
QString sectionOf(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return {};
    qsizetype close = t.indexOf(QLatin1Char(']'));
    QString name = close < 0 ? t.mid(1) : t.mid(1, close - 1);
    name = name.trimmed();
    return name.isNull() ? QString(QLatin1String("")) : name;
}

bool isComment(const QString& line)
{
    return line.trimmed().startsWith(QLatin1Char(';'));
}

// Key and value of a "key=value" line; false for lines that are not key lines.
bool splitKey(const QString& line, QString& key, QString& value)
{
    if (isComment(line))
        return false;
    qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    key = line.left(eq).trimmed();
    value = line.mid(eq + 1).trimmed();
    return true;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool readAll(const QString& file, QByteArray& bytes)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bytes = f.readAll();
    return true;
}

// A name that holds a line break, a bracket or '=' would not read back as the same name: such
// names are refused.
bool badName(const QString& n, bool isKey)
{
    return n.trimmed().isEmpty() || n.contains(QLatin1Char('\n')) || n.contains(QLatin1Char('\r'))
        || n.contains(QLatin1Char(']')) || (isKey && n.contains(QLatin1Char('=')))
        || (isKey && n.trimmed().startsWith(QLatin1Char(';')))
        || (isKey && n.trimmed().startsWith(QLatin1Char('[')));
}

// A value with a line break would add lines (keys, even sections) of its own: breaks become blanks.
QString oneLine(const QString& value)
{
    QString clean = value;
    clean.replace(QLatin1String("\r\n"), QLatin1String(" "));
    clean.replace(QLatin1Char('\r'), QLatin1Char(' '));
    clean.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return clean;
}

// Sets key of section to value among the file's lines: its own line changes in place (the key
// keeps its spelling), a missing key goes after the section's last line, a missing section at
// the end; every other line stays byte for byte.
void setKey(QList<QByteArray>& lines, bool utf8, const QString& section, const QString& key, const QString& value)
{
    int sectionLine = -1;
    int keyLine = -1;
    int lastContent = -1;   // last non-blank line of the section: a new key goes after it
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lineText(lines[i], utf8);
        const QString sec = sectionOf(line);
        if (!sec.isNull()) {
            if (sectionLine >= 0)
                break;
            if (sameName(sec, section)) {
                sectionLine = i;
                lastContent = i;
            }
            continue;
        }
        if (sectionLine < 0)
            continue;
        if (!line.trimmed().isEmpty())
            lastContent = i;
        QString k, v;
        if (splitKey(line, k, v) && sameName(k, key)) {
            keyLine = i;
            break;
        }
    }

    auto newLine = [utf8](const QString& line) {
        return (utf8 ? line.toUtf8() : Cp1252::encode(line)) + "\r\n";
    };
    auto endLine = [&](int i) {
        if (i >= 0 && i < lines.size() && !lines[i].endsWith('\n'))
            lines[i].append("\r\n");
    };

    if (keyLine >= 0) {
        const QString original = lineText(lines[keyLine], utf8);
        const QString k = original.left(original.indexOf(QLatin1Char('='))).trimmed();
        QByteArray replacement = newLine(k + QLatin1Char('=') + value);
        if (!lines[keyLine].endsWith('\n'))
            replacement.chop(2);
        lines[keyLine] = replacement;
    } else if (sectionLine >= 0) {
        endLine(lastContent);
        lines.insert(lastContent + 1, newLine(key + QLatin1Char('=') + value));
    } else {
        endLine(lines.size() - 1);
        lines.append(newLine(QLatin1Char('[') + section + QLatin1Char(']')));
        lines.append(newLine(key + QLatin1Char('=') + value));
    }
}

} // namespace

QString IniFile::read(const QString& file, const QString& section, const QString& key,
                      const QString& defaultValue)
{
    QByteArray bytes;
    QString result = defaultValue;
    if (readAll(file, bytes)) {
        const Text text = split(bytes);
        bool inSection = false;
        bool sectionSeen = false;
        for (const QByteArray& raw : rawLines(text.body)) {
            const QString line = lineText(raw, text.utf8());
            const QString sec = sectionOf(line);
            if (!sec.isNull()) {
                // Only the first section of a name counts, as with the platform's own reader.
                if (inSection)
                    break;
                inSection = !sectionSeen && sameName(sec, section);
                sectionSeen = sectionSeen || inSection;
                continue;
            }
            QString k, v;
            if (inSection && splitKey(line, k, v) && sameName(k, key)) {
                result = v;
                break;
            }
        }
    }
    return result.left(kMaxValue);
}

bool IniFile::write(const QString& file, const QString& section, const QString& key,
                    const QString& value, QString* why)
{
    return write(file, {{section, key, value}}, why);
}

bool IniFile::write(const QString& file, const QList<Entry>& entries, QString* why)
{
    const auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    for (const Entry& e : entries) {
        if (badName(e.section, false) || badName(e.key, true))
            return fail(QStringLiteral("nome di sezione o di chiave non valido"));
    }

    QByteArray bytes;
    if (QFile::exists(file) && !readAll(file, bytes))
        return fail(QStringLiteral("il file non si può leggere"));
    const Text text = split(bytes);
    QList<QByteArray> lines = rawLines(text.body);
    for (const Entry& e : entries)
        setKey(lines, text.utf8(), e.section, e.key, oneLine(e.value));

    // The program's configuration holds its credential: readable by its owner alone, also while
    // it is being written.
    QByteArray whole = text.mark;
    for (const QByteArray& l : lines)
        whole += l;
    // A value written again as it stands (the current application's number at every start) leaves
    // a file already owner-only as it is: no second copy, no flush to the disk.
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (whole == bytes && QFile::exists(file) && !(QFile::permissions(file) & others))
        return true;
    const WriteResult written = writeFileWhole(file, whole);
    return written ? true : fail(written.error);
}

} // namespace platform
