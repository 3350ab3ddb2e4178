#pragma once

namespace platform {

// Keeps the program's dialogs from being minimised. A window manager that minimises a dialog also
// minimises the windows it belongs to, and with no task bar the whole program is then gone from
// the screen; Qt's hints cannot take the minimise button away from every window manager (openbox
// keeps it). Once installed on the application, a dialog that the window manager minimises is
// shown again at once. Installing it again does nothing.
void keepDialogsShown();

} // namespace platform
