#pragma once

namespace platform {

class Database;

// While it lives, a statement of the connection that waits for a file another connection holds
// leaves the pointer as it is (DatabaseWait::setQuiet): for a read the user did not ask for (a
// window's own look at what is stored when it comes to the front, a timer's), over which the busy
// pointer would blink while the user works on. Pair it with WaitAtMost: nothing tells a quiet wait.
//
//     const WaitQuietly quieta(DE().CorsiDB);
class WaitQuietly {
public:
    explicit WaitQuietly(Database& db);
    ~WaitQuietly();
    WaitQuietly(const WaitQuietly&) = delete;
    WaitQuietly& operator=(const WaitQuietly&) = delete;

private:
    Database& m_db;
    bool m_before;
};

} // namespace platform
