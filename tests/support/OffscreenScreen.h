#pragma once

#include <QSize>
#include <QString>

// The platform for a helper process whose one offscreen screen has the given size, at 96 dpi:
// the value of QT_QPA_PLATFORM ("offscreen:configfile=..."), its description written in this
// process's temporary folder. Empty when that file cannot be written.
QString offscreenPlatform(const QSize& size);

// Runs the disabled test named ("Suite.DISABLED_Name") in a helper process on each screen the
// program serves (kScreenSizes), one process a screen, and expects it to pass on each. The helper
// finds the size its screen should have in QUORVA_SCHERMO ("1024x768").
void expectPassesOnEveryScreen(const QString& test);
