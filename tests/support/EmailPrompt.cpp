/*
 * Fills in and confirms the e-mail prompt; the cast is unchecked, so the dialog must be a
 * frmMailAggInst.
 */
#include "support/EmailPrompt.h"

#include "core/frmMailAggInst.h"

#include <QLineEdit>

ModalScript::Action answerEmailPrompt(const QString& address)
{
    return [address](QDialog& d) {
        auto& prompt = static_cast<frmMailAggInst&>(d);
        prompt.txtEMail->setText(address);
        prompt.imgConferma_Click();
        return d.result();
    };
}
