/*
 * Installs a handler bound to this object in place of the message boxes and answers each box from
 * a queue of expectations. expect appends to the queue, whenShown completes its last entry, and
 * onBox takes entries from the front as boxes come. What is left in the queue at destruction is
 * reported as a failure. Nested objects must end in reverse order of creation, since each puts
 * back the handler it found.
 */
#include "ScriptedMessages.h"

#include <gtest/gtest.h>

ScriptedMessages::ScriptedMessages() : m_previous(platform::MessageBox::handler())
{
    platform::MessageBox::setHandler(
        [this](const QString& text, int flags, const QString& title) { return onBox(text, flags, title); });
}

ScriptedMessages::~ScriptedMessages()
{
    platform::MessageBox::setHandler(m_previous);
    for (const Expectation& e : m_expected)
        ADD_FAILURE() << "Expected message box never shown: \"" << e.textContains.toStdString() << "\"";
}

ScriptedMessages& ScriptedMessages::expect(const QString& textContains, int answer,
                                           std::optional<QString> titleEquals,
                                           std::optional<int> flagsEquals)
{
    m_expected.append({textContains, answer, std::move(titleEquals), flagsEquals});
    return *this;
}

ScriptedMessages& ScriptedMessages::whenShown(std::function<void()> action)
{
    if (m_expected.isEmpty())
        ADD_FAILURE() << "whenShown without an expected box";
    else
        m_expected.last().action = std::move(action);
    return *this;
}

int ScriptedMessages::onBox(const QString& text, int flags, const QString& title)
{
    m_shown.append({text, flags, title});
// GCC 12 warns (-Wrestrict) inside std::string's own copy for a literal joined to a string, a false
// positive of its optimiser (GCC bug 105329).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    const std::string shown = "\"" + text.toStdString() + "\" (title \"" + title.toStdString()
        + "\", flags " + std::to_string(flags) + ")";
#pragma GCC diagnostic pop
    if (m_expected.isEmpty()) {
        ADD_FAILURE() << "Unexpected message box: " << shown;
        return platform::closedAnswer(flags);
    }
    // Taken off the queue before it is checked, so a mismatch uses up its expectation: with A and
    // B expected, a wrong first box is compared with A and the next box with B.
    const Expectation e = m_expected.takeFirst();
    bool ok = text.contains(e.textContains);
    if (e.title && *e.title != title)
        ok = false;
    if (e.flags && *e.flags != flags)
        ok = false;
    if (!ok) {
        std::string want = "text containing \"" + e.textContains.toStdString() + "\"";
        if (e.title)
            want += ", title \"" + e.title->toStdString() + "\"";
        if (e.flags)
            want += ", flags " + std::to_string(*e.flags);
        ADD_FAILURE() << "Message box " << shown << " does not match the expected " << want;
        return platform::closedAnswer(flags);
    }
    // The entry is a local copy already off the queue, so the action may show another box or add
    // expectations without disturbing this answer.
    if (e.action)
        e.action();
    return e.answer;
}
