#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "platform/MessageBox.h"

// Replaces the program's message boxes for the life of the object with a script of expected boxes.
//
//     ScriptedMessages boxes;
//     boxes.expect("Reinserire il record?", platform::Msg::Yes, "Accesso concorrente");
//     ...code under test...
//     EXPECT_EQ(boxes.shown().size(), 1);
//
// Each box shown is checked against the next expectation, in order: its text must contain
// textContains and, when given, its title (as shown: an untitled box shows the program's title)
// and its flags must be equal. The expectation's answer is returned to the code.
// A box that does not match, or one that comes when no expectation is left, fails the test
// (ADD_FAILURE with its text) and is answered as if it were closed without a button
// (platform::closedAnswer: Cancel, No, Abort or Ok), so that retry loops end.
// The destructor fails the test when expected boxes were never shown, and puts back the handler
// that was in force before (fixtures nest).
class ScriptedMessages {
public:
    struct Box {
        QString text;
        int flags = 0;
        QString title;
    };

    ScriptedMessages();
    ~ScriptedMessages();
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    ScriptedMessages& expect(const QString& textContains, int answer,
                             std::optional<QString> titleEquals = std::nullopt,
                             std::optional<int> flagsEquals = std::nullopt);

    // Runs action when the box of the last expectation is shown, before it is answered: what
    // another workstation does while the user reads the box.
    ScriptedMessages& whenShown(std::function<void()> action);

    // Every box shown so far, expected or not.
    const QList<Box>& shown() const { return m_shown; }
    // Expectations not yet met.
    int pending() const { return static_cast<int>(m_expected.size()); }

private:
    struct Expectation {
        QString textContains;
        int answer;
        std::optional<QString> title;
        std::optional<int> flags;
        std::function<void()> action = {};
    };
    int onBox(const QString& text, int flags, const QString& title);

    QList<Expectation> m_expected;
    QList<Box> m_shown;
    platform::MessageBox::Handler m_previous;
};
