#include "platform/Modal.h"

#include "platform/EndProgram.h"
#include "platform/Help.h"

#include <QDialog>

namespace platform {

namespace {
Modal::Hook& hookStore()
{
    static Modal::Hook hook;
    return hook;
}
std::function<void()>& beforeShowStore()
{
    static std::function<void()> action;
    return action;
}
} // namespace

int Modal::exec(QDialog& dialog)
{
    // Once the program is ending nothing more is shown, and a window whose loop the end stopped
    // does not hand its caller an answer the user never gave.
    EndProgram::throwIfEnding();
    beforeShow();
    // Help already open stays usable while the modal window is shown.
    Help::lendTo(dialog);
    struct GiveBack {
        QDialog& dialog;
        ~GiveBack() { Help::giveBack(dialog); }
    } giveBack{dialog};
    if (hookStore()) {
        // Copy: the hook may replace itself (a fixture going out of scope inside the action).
        Hook hook = hookStore();
        return hook(dialog);
    }
    const int result = dialog.exec();
    EndProgram::throwIfEnding();
    return result;
}

void Modal::setHook(Hook hook)
{
    hookStore() = std::move(hook);
}

Modal::Hook Modal::hook()
{
    return hookStore();
}

void Modal::setBeforeShow(std::function<void()> action)
{
    beforeShowStore() = std::move(action);
}

void Modal::beforeShow()
{
    // Copy: the action may remove itself.
    if (const std::function<void()> action = beforeShowStore())
        action();
}

bool Modal::hooked()
{
    return static_cast<bool>(hookStore());
}

} // namespace platform
