#pragma once

// The check of the legal seat (FrmSedeLeg::VerificaSedeLegale): its rules in their order, each
// with the columns of the site row it reads through the boxes that show them, and the groups of
// the store made from those declarations, so that a merge with another workstation's change takes
// whole, from one side, whatever a rule reads together.

#include "core/RegoleVerifica.h"
#include "core/SalvaRighe.h"

#include <QList>

class FrmSedeLeg;

namespace RegoleSedeLegale {

using Regola = RegolaVerifica<FrmSedeLeg>;

const QList<Regola>& Regole();
// The columns of the site row that the rules read together (GruppiDelleRegole).
const ColonneLegate& Gruppi();

} // namespace RegoleSedeLegale
