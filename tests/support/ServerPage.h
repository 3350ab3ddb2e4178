#pragma once

#include <QString>

// A server's HTML error page of a heading and the given number of paragraphs, with a style, an
// entity and a script, and the text it shows read as plain text: the heading and one line a
// paragraph ("Riga N del dettaglio & altro"), nothing of the markup, the style or the script.
struct ServerPage {
    QString html;
    QString text;
};

ServerPage serverPage(int paragraphs);
