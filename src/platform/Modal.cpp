#include "platform/Modal.h"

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
    if (hookStore()) {
        // Copy: the hook may replace itself (a fixture going out of scope inside the action).
        Hook hook = hookStore();
        return hook(dialog);
    }
    return dialog.exec();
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
