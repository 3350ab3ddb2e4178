#pragma once

// The check of "Sezione 1 - Operatore" (Operator::VerificaOperatore): its rules in their order,
// each with the columns of the application row that it reads through the boxes that show them,
// and the groups of the section's store made from these declarations, so that a merge with
// another workstation's change takes whole, from one side, whatever a rule reads together.

#include "core/RegoleVerifica.h"
#include "core/SalvaRighe.h"

#include <QList>

class Operator;

namespace RegoleOperatore {

using Regola = RegolaVerifica<Operator>;

// The rules in the order the check runs them; the first that refuses tells the user, brings its
// tab to the front and gives its box the focus (Operator::rifiuta, Operator::richiedi).
const QList<Regola>& Regole();

// The groups of the store (GruppiDelleRegole), under the application row's names.
const ColonneLegate& Gruppi();

} // namespace RegoleOperatore
