#pragma once

#include <QString>

namespace platform {

// Text that comes from outside the program (a server's reply, message, fault or address, a value
// read from a file) as a message quotes it: its head, at most OutsideHeadChars characters and
// OutsideHeadLines lines, followed by " [...]" when the text goes on. Every message that quotes
// such a text quotes it through here, so that no server or file can make a box too large to show
// or to read. Boxes show it as plain text (MsgBox).
inline constexpr qsizetype OutsideHeadChars = 400;
inline constexpr qsizetype OutsideHeadLines = 12;

QString outsideHead(const QString& text);
// Whether outsideHead leaves part of the text out.
bool outsideHeadCuts(const QString& text);

// The text an HTML page from outside shows, as plain text: markup, scripts and styles dropped,
// entities read, a link's words kept without its address, blank lines left out. Nothing of the
// page is fetched or run. The page is read in one pass and no further than its first mebibyte
// (past that the text ends with " [...]"), so that a page of any size or depth of nesting shows
// at once.
QString outsideHtmlText(const QString& html);

// Whether a text from outside is an HTML page rather than words to read as they stand: it holds
// "<h" or "<H" (the page's <html>, <head> or a heading).
bool outsideIsHtml(const QString& text);

// A text from outside as the user reads it: the text of an HTML page (outsideHtmlText), never
// its markup; any other text as it stands. Every box and viewer that shows what a server sent
// shows it through here (MsgBoxQuoting, TextViewer::showOutside), cut to its head (outsideHead)
// where a box quotes it.
QString outsideReadable(const QString& text);

} // namespace platform
