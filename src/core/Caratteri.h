#pragma once

// The faces the windows were drawn with, Arial and Tahoma, as families this desktop has: Liberation
// Sans (the same widths as Arial) and DejaVu Sans (the face the desktop gives for Tahoma). A family
// the font database does not hold sends every font asked for it through the desktop's
// substitutions and Qt's fallback search; one it holds is found at once. The names the windows
// were drawn with follow, for a desktop that has them instead.

#include <QFont>

QFont CarattereArial(int punti, bool grassetto = false);
QFont CarattereTahoma(int punti, bool grassetto = false);
