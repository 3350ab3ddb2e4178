#pragma once

// The small steps every window takes around its work: the program's Retry/Cancel trap around a
// step that reads the database, the busy pointer, and the test whether a filtered table holds rows.

#include <QString>

#include <functional>
#include <utility>

namespace platform {
class Filter;
}

class Errore;

// The box that a failed step shows: true runs the step again (Retry), false gives it up.
using BoxErrore = std::function<bool(const Errore&)>;
// The one retry loop of the program: runs passo until it goes through, each Errore of it put to
// box; true when it went through, false when the box gave it up (nothing more is run).
bool ConRiprova(const std::function<void()>& passo, const BoxErrore& box);

// The program's Retry/Cancel box for a step that reads the database: Retry runs the step again,
// Cancel ends the program. An empty title shows the program's title.
BoxErrore TrappolaProgramma(const QString& titolo = {});
// A step under that box.
void conTrappola(const std::function<void()>& passo, const QString& titolo = {});

// The busy pointer over the whole program, painted before the work that follows starts.
void clessidra();
// The normal pointer again.
void puntatoreNormale();

// Runs passo under the busy pointer.
template <typename Passo>
void conClessidra(Passo&& passo)
{
    clessidra();
    std::forward<Passo>(passo)();
    puntatoreNormale();
}

// Whether a recordset of the data environment, opened afresh over its own table or query and
// filtered, holds rows. The recordset is closed and its filter cleared afterwards.
bool haRighe(const QString& comando, const platform::Filter& filtro);
