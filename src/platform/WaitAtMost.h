#pragma once

namespace platform {

class Database;

// While it lives, a statement of the connection waits at most milliseconds for a file that
// another connection holds (less where the connection already waits less): for a read that the
// user did not ask for and whose failure the caller passes over, so that a file another
// workstation holds for long never holds the windows up.
//
//     const WaitAtMost breve(DE().CorsiDB, 100);
class WaitAtMost {
public:
    WaitAtMost(Database& db, int milliseconds);
    ~WaitAtMost();
    WaitAtMost(const WaitAtMost&) = delete;
    WaitAtMost& operator=(const WaitAtMost&) = delete;

private:
    Database& m_db;
    int m_before;
};

} // namespace platform
