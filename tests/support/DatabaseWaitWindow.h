#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class frmAttesaBaseDati;

// Acts on the window that tells a wait for the held database (frmAttesaBaseDati) as soon as it
// shows, on the windows' thread, once: what it said and whether the busy pointer stood over it
// are kept for the test's checks. Lives around the call that waits.
//
//     WhenDatabaseWaitShown rinuncia([](frmAttesaBaseDati& w) { w.cmdAnnulla->click(); });
//     Main::CopiaDiRiserva();
//     EXPECT_TRUE(rinuncia.shown());
class WhenDatabaseWaitShown {
public:
    explicit WhenDatabaseWaitShown(std::function<void(frmAttesaBaseDati&)> action);
    WhenDatabaseWaitShown(const WhenDatabaseWaitShown&) = delete;
    WhenDatabaseWaitShown& operator=(const WhenDatabaseWaitShown&) = delete;

    bool shown() const { return m_shown; }
    QString text() const { return m_text; }
    bool busyPointerOver() const { return m_busy; }
    // Whether the window still stood after the call that waited returned.
    bool stillShown() const;

private:
    std::function<void(frmAttesaBaseDati&)> m_action;
    QTimer m_look;
    QPointer<frmAttesaBaseDati> m_window;
    bool m_shown = false;
    bool m_busy = false;
    QString m_text;
};

// Gives up every wait for the held database that is told while it lives: Annulla is pressed as
// soon as its window shows, each time one shows. For a test where a wait given up must not be
// followed by another: count() tells how many were told.
class GiveUpEveryDatabaseWait {
public:
    GiveUpEveryDatabaseWait();
    GiveUpEveryDatabaseWait(const GiveUpEveryDatabaseWait&) = delete;
    GiveUpEveryDatabaseWait& operator=(const GiveUpEveryDatabaseWait&) = delete;

    int count() const { return m_count; }

private:
    QTimer m_look;
    int m_count = 0;
};

// Annulla pressed just after the other holder lets the database at path go, while the window still
// stands: release() lets it go; then, running nothing of the event loop, this waits until a
// connection of this process has taken the file (the work's wait is over) or wentOn() tells that
// the work went past that moment unseen, and clicks Annulla. Called from the action of a
// WhenDatabaseWaitShown. False, with a failure of the test, when neither came (a hang guard).
bool annullaOnceTaken(frmAttesaBaseDati& window, const QString& path, const std::function<void()>& release,
                      const std::function<bool()>& wentOn);
