/*
 * Builds an HTML page and, in the same loop, the plain text expected from it, so that the two stay
 * in step. Two paragraphs give three lines of text, with no line end after the last.
 */
#include "ServerPage.h"

#include <QStringList>

ServerPage serverPage(int paragraphs)
{
    ServerPage page;
    page.html = QStringLiteral("<html><head><title>Errore</title><style>p { color: red }</style></head>"
                               "<body><h1>Errore del server</h1>\r\n");
    QStringList lines{QStringLiteral("Errore del server")};
    for (int i = 1; i <= paragraphs; ++i) {
        page.html += QStringLiteral("<p>Riga %1 del dettaglio &amp; altro</p>\r\n").arg(i);
        lines << QStringLiteral("Riga %1 del dettaglio & altro").arg(i);
    }
    page.html += QStringLiteral("<script>document.location = 'http://altro.example/';</script></body></html>");
    page.text = lines.join(u'\n');
    return page;
}
