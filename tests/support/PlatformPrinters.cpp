/*
 * Writes a fault's symbolic name for test failure messages.
 */
#include "support/PlatformPrinters.h"

namespace platform::DatabaseFile {

void PrintTo(Verdict::Fault fault, std::ostream* os)
{
    using Fault = Verdict::Fault;
    // The switch has no default: a value that matches no case drops out of it and is printed as
    // its number, so 99 gives Fault(99).
    switch (fault) {
    case Fault::None: *os << "Fault::None"; return;
    case Fault::Unreadable: *os << "Fault::Unreadable"; return;
    case Fault::InUse: *os << "Fault::InUse"; return;
    case Fault::NotADatabase: *os << "Fault::NotADatabase"; return;
    case Fault::Damaged: *os << "Fault::Damaged"; return;
    case Fault::MissingTables: *os << "Fault::MissingTables"; return;
    case Fault::NotRolledBack: *os << "Fault::NotRolledBack"; return;
    case Fault::NotWritable: *os << "Fault::NotWritable"; return;
    }
    *os << "Fault(" << static_cast<int>(fault) << ')';
}

} // namespace platform::DatabaseFile
