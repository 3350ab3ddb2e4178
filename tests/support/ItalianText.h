#pragma once

#include <QString>

// Whether a text meant for the user holds words of an English message (a library's or the
// database engine's own): the words that such messages are made of and Italian never uses.
bool hasEnglishWords(const QString& text);
