#pragma once

#include <QtGlobal>

// Whether the process of that id ends (or is already gone), waiting for it a while: a killed process
// needs a moment to go. A process left a zombie counts as ended.
bool processEnds(qint64 pid);
