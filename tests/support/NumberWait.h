#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class FrmnReg;

// Acts on the new-number window (FrmnReg) as soon as it waits in words for a database that another
// workstation holds (its wait label shown, Annulla enabled), on the windows' thread, once: what the
// window showed then is kept for the test's checks. Lives around the call that waits.
//
//     WhenNumberWaitShown rinuncia(f, [](FrmnReg& w) { QTest::mouseClick(w.Command2, Qt::LeftButton); });
//     f.CmdnReg_Click();
//     EXPECT_TRUE(rinuncia.shown());
class WhenNumberWaitShown {
public:
    WhenNumberWaitShown(FrmnReg& window, std::function<void(FrmnReg&)> action);
    WhenNumberWaitShown(const WhenNumberWaitShown&) = delete;
    WhenNumberWaitShown& operator=(const WhenNumberWaitShown&) = delete;

    bool shown() const { return m_shown; }
    // The wait label's words.
    QString text() const { return m_text; }
    bool busyPointerOver() const { return m_busy; }
    bool okEnabled() const { return m_ok; }
    // Other words of the window shown beside the wait's (its labels, the progress bar).
    bool otherWordsShown() const { return m_other; }

private:
    std::function<void(FrmnReg&)> m_action;
    QPointer<FrmnReg> m_window;
    QTimer m_look;
    bool m_shown = false;
    bool m_busy = false;
    bool m_ok = false;
    bool m_other = false;
    QString m_text;
};
