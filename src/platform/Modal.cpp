#include "platform/Modal.h"

#include "platform/EndProgram.h"

#include <QDialog>

namespace platform {

namespace {
Modal::Hook& hookStore()
{
    static Modal::Hook hook;
    return hook;
}
} // namespace

int Modal::exec(QDialog& dialog)
{
    // Once the program is ending nothing more is shown, and a window whose loop the end stopped
    // does not hand its caller an answer the user never gave.
    EndProgram::throwIfEnding();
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

bool Modal::hooked()
{
    return static_cast<bool>(hookStore());
}

} // namespace platform
