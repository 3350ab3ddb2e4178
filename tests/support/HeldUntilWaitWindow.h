#pragma once

#include "support/DatabaseWaitWindow.h"
#include "support/HeldDatabase.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Another workstation holding the database file at path (HeldDatabase) through a wait for it that
// only the window telling the wait (frmAttesaBaseDati) ends: as soon as the window shows, its
// Annulla is pressed (Ending::GiveUp), the other workstation lets go (Ending::Release), or both, the
// other workstation first, so that the file is free when the wait is given up
// (Ending::GiveUpAsReleased). While the
// object lives the checks and copies of a database file wait longer than a test may run
// (ShortCheckWait), so that nothing else ends the wait. A look, when given, sees the window as it
// shows, before it is ended (what stands beside it, where it stands).
//
//     HeldUntilWaitWindow altra(gDatabase, HeldUntilWaitWindow::Ending::GiveUp);
//     ASSERT_TRUE(altra.held()) << altra.output().constData();
//     ...the command that waits...
//     altra.expectTold();
class HeldUntilWaitWindow {
public:
    enum class Ending { GiveUp, Release, GiveUpAsReleased };
    // Each ending, named for the test's trace: the cases a test of a wait goes through.
    struct Case {
        const char* name;
        Ending ending;
        // Annulla ends the wait (the work refuses as for a database in use).
        bool givenUp() const { return ending != Ending::Release; }
    };
    static constexpr Case cases[] = {{"Annulla", Ending::GiveUp},
                                     {"Annulla as the other lets go", Ending::GiveUpAsReleased},
                                     {"released", Ending::Release}};
    // mode: how the other program holds the file (HeldDatabase::Mode): alone, or in the middle of
    // a write that others may read past.
    HeldUntilWaitWindow(const QString& path, Ending ending, std::function<void(frmAttesaBaseDati&)> look = {},
                        HeldDatabase::Mode mode = HeldDatabase::Mode::Locked);
    HeldUntilWaitWindow(const HeldUntilWaitWindow&) = delete;
    HeldUntilWaitWindow& operator=(const HeldUntilWaitWindow&) = delete;

    bool held() const { return m_held.held(); }
    QByteArray output() const { return m_held.output(); }
    // The other workstation lets go later, once the wait is over (from a box that follows it).
    void release() { m_held.release(); }
    // Fails the test unless the window showed, saying that the database is in use at another
    // workstation, with the normal pointer over it, and went with the wait, leaving the normal
    // pointer, or the busy one where the caller had set it before the wait (busyBefore).
    void expectTold(bool busyBefore = false) const;

private:
    ShortCheckWait m_wait{10 * 60 * 1000};
    HeldDatabase m_held;
    WhenDatabaseWaitShown m_window;
};
