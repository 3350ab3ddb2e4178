#pragma once

namespace platform {

class Database;

// While it lives, a statement of the connection waits at most milliseconds for a file that
// another connection holds (less where the connection already waits less): for a read that the
// user did not ask for and whose failure the caller passes over, so that a file another
// workstation holds for long never holds the windows up. Such a wait leaves the pointer as it is
// (DatabaseWait::setQuiet): a busy pointer over it would blink each time the window comes to the
// front, and each second after, while the user works on. A command that set the pointer itself
// keeps it.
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
    bool m_quietBefore;
};

} // namespace platform
