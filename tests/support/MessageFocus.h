#pragma once

#include <functional>

// What a real message box does to the focus of the window under it, for a box that a script
// answers (ScriptedMessages shows no window): while it is up it holds the activation, so the
// window's focused control gets FocusOut with Qt::ActiveWindowFocusReason, and once answered it
// gives the activation back to that window (FocusIn, same reason). The window's entering and
// leaving rules meet what the user's desktop gives them.
//
//     boxes->expect(QStringLiteral("Carattere non numerico"), Msg::Ok).whenShown(takesTheFocus());
std::function<void()> takesTheFocus();
