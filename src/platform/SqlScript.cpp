/*
 * Gathers the script line by line and cuts a statement at a line-ending semicolon, unless a
 * counter shows that a BEGIN block is still open.
 */
#include "platform/SqlScript.h"

namespace platform {

QStringList sqlStatements(const QString& script)
{
    QStringList out;
    QString current;
    int depth = 0;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("--")) || trimmed.isEmpty())
            continue;
        current += line + QLatin1Char('\n');
        const QString upper = trimmed.toUpper();
        // A line "BEGIN;" does not match because of its semicolon, so it opens no block and stands
        // as a statement.
        if (upper.endsWith(QLatin1String("BEGIN")))
            ++depth;
        if (depth > 0 && (upper == QLatin1String("END;") || upper.startsWith(QLatin1String("END;"))))
            --depth;
        if (depth == 0 && trimmed.endsWith(QLatin1Char(';'))) {
            out << current.trimmed();
            current.clear();
        }
    }
    // A last statement without its semicolon is still returned.
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

} // namespace platform
