#pragma once

// Every kind of leftover that the program's runs may leave when killed half-way, gathered from
// the parts that make them, for the start's one pass over them (EliminaRestiInterrotti).

#include "core/RestiInterrotti.h"

#include <QList>

QList<TipoResto> TabellaResti();
