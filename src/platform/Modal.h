#pragma once

#include <functional>

class QDialog;

namespace platform {

// Every modal show goes through here, so that a test can take the shown window, act on it and
// close it. Without a hook the dialog runs its own event loop (QDialog::exec).
class Modal {
public:
    using Hook = std::function<int(QDialog& dialog)>;
    static int exec(QDialog& dialog);
    static void setHook(Hook hook);   // empty restores the real show
    static bool hooked();
    static Hook hook();               // the hook in force, for fixtures that nest

    // An action run before any modal window or message box is shown, hooked or not: the program
    // closes its splash window there, which would otherwise stand in front of the window and
    // hide it. Empty removes it.
    static void setBeforeShow(std::function<void()> action);
    static void beforeShow();
};

} // namespace platform
