/*
 * Searches the text for a fixed list of English words, whole words only and in either case: "Error
 * 5" matches, while "errore" does not, because its "error" is followed by a letter and not by a
 * word boundary.
 */
#include "support/ItalianText.h"

#include <QRegularExpression>
#include <QStringList>

bool hasEnglishWords(const QString& text)
{
    static const QRegularExpression english(
        QStringLiteral("\\b(the|is|are|was|not|no|such|cannot|could|unable|failed|constraint|attempt|error|"
                       "either|operation|allowed|found|locked|readonly|syntax|near|disk|full|busy|item|row|"
                       "connection|closed|open|write|read|transaction|active|missing|invalid|permission|denied|unknown|"
                       "directory|device|space|left|large|too|many|exists|entry|empty|than|bytes)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return english.match(text).hasMatch();
}
