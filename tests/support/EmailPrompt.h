#pragma once

#include "support/ModalScript.h"

#include <QString>

// A scripted answer to the e-mail prompt (frmMailAggInst): types the address and confirms it,
// as a user would; the prompt's own check then runs.
//
//     modals.expect("frmMailAggInst", answerEmailPrompt("utente@esempio.it"));
ModalScript::Action answerEmailPrompt(const QString& address);
