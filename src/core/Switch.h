#pragma once

#include <QString>

// The command-line switches. A switch is on only when the whole argument text (every argument
// after the program's name, joined by single blanks) equals its word exactly, case included.
namespace Switch {

inline constexpr const char* DEBUG = "DEBUG";
inline constexpr const char* STAMPA_SU_FILE = "STAMPA_SU_FILE";

// The argument text of this run (QCoreApplication::arguments()), or the one a test set.
QString testoArgomenti();
// Tests: replaces the argument text; ripristina() goes back to the real one.
void impostaTestoArgomenti(const QString& testo);
void ripristina();

bool Debug();
bool StampaSuFile();

} // namespace Switch
