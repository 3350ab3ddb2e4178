#pragma once

namespace platform {

// The busy cursor over the whole program. No stack: set() twice and clear() once leaves the normal
// cursor, as the original's single screen pointer did.
class Busy {
public:
    static void set();
    static void clear();
    static bool isSet();
};

} // namespace platform
