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

// The head (as outsideHead) of the text an HTML page from outside shows, as plain text: markup,
// scripts and styles dropped, entities read, a link's words kept without its address, blank lines
// left out. Nothing of the page is fetched or run. The page is read from its start only as far as
// the head goes, in one pass, so that a page of any size or depth of nesting shows at once.
QString outsideHtmlHead(const QString& html);

} // namespace platform
