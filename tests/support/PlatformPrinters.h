#pragma once

// GoogleTest's printers for the platform layer's own values, where GoogleTest would print the
// bytes of the object. Each stands in the namespace of its type, where GoogleTest looks for it;
// tests/CMakeLists.txt puts this header in front of every source of the tests, as it puts
// QtPrinters.h, so that every translation unit prints alike.

#include "platform/DatabaseFile.h"

#include <ostream>

namespace platform::DatabaseFile {

// The fault's name as the code writes it: Fault::InUse; Fault(7) for a value that has none.
void PrintTo(Verdict::Fault fault, std::ostream* os);

} // namespace platform::DatabaseFile
