#pragma once

#include <QString>

// The temporary folder of this test process (its per-user settings live there), removed when the
// process ends. A test process that a test starts as a second process keeps its own folder inside
// the first one's, so that it goes too when the second one is killed and removes nothing itself.
QString processTempDir();
