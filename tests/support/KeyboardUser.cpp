#include "support/KeyboardUser.h"

#include "core/ParolaCampo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Between two steps: long enough for what a step started with a zero timer (a refusal once the
// focus has moved, a window given the activation back) to come first, as it does under a user,
// who is far slower than that.
constexpr int kPause = 10;
constexpr int kLongest = 60000;
// Boxes answered with Enter at the end before the steps are taken for looping.
constexpr int kMostAnswers = 20;

QString nameOf(const QWidget* w)
{
    if (!w)
        return QStringLiteral("<none>");
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// What a user's key reaches now.
QWidget* keyTarget()
{
    if (QWidget* f = QApplication::focusWidget())
        return f;
    if (QWidget* p = QApplication::activePopupWidget())
        return p;
    if (QWidget* m = QApplication::activeModalWidget())
        return m;
    return QApplication::activeWindow();
}

// The box, menu or list in front of the windows, if any.
QWidget* inFront()
{
    if (QWidget* p = QApplication::activePopupWidget())
        return p;
    return QApplication::activeModalWidget();
}

void pressKey(QWidget* target, int key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    QTest::sendKeyEvent(QTest::Press, target, Qt::Key(key), text, modifiers);
    // The press may have closed the window that had the focus: the release goes where the focus is
    // now, as the user's does.
    if (QWidget* now = keyTarget())
        QTest::sendKeyEvent(QTest::Release, now, Qt::Key(key), text, modifiers);
}

} // namespace

WordShown wordShown()
{
    const ParolaCampo& parola = ParolaCampo::unica();
    if (!parola.campo())
        return {};
    return {parola.text(), parola.campo(), parola.frameGeometry()};
}

WordsTold::WordsTold()
{
    QObject::connect(&ParolaCampo::unica(), &ParolaCampo::detta, &m_context,
                     [this](const QString& word) { m_words << word; });
}

QString takeWordShown()
{
    const QString word = wordShown().text;
    ParolaCampo::togli();
    return word;
}

KeyboardUser::KeyboardUser()
    : m_previousHandler(platform::MessageBox::handler()), m_previousHook(platform::Modal::hook())
{
    platform::MessageBox::setHandler({});
    platform::Modal::setHook([this](QDialog& dialog) { return showForReal(dialog); });
    QObject::connect(&ParolaCampo::unica(), &ParolaCampo::detta, &m_context,
                     [this](const QString& word) { m_words << word; });
}

KeyboardUser::~KeyboardUser()
{
    platform::Modal::setHook(m_previousHook);
    platform::MessageBox::setHandler(m_previousHandler);
}

KeyboardUser::Step& KeyboardUser::add(Step::Kind kind)
{
    m_steps.append(Step{});
    m_steps.last().kind = kind;
    return m_steps.last();
}

KeyboardUser& KeyboardUser::type(const QString& keys, Qt::KeyboardModifiers modifiers)
{
    for (const QChar c : keys) {
        const char16_t u = c.unicode();
        // The keys of a keyboard: a letter's key is its capital's, the others their own code.
        press(u < 128 ? int(c.isLetter() ? c.toUpper().unicode() : u) : int(Qt::Key_unknown), modifiers);
        m_steps.last().text = QString(c);
    }
    return *this;
}

KeyboardUser& KeyboardUser::press(int key, Qt::KeyboardModifiers modifiers)
{
    Step& s = add(Step::Kind::Key);
    s.key = key;
    s.modifiers = modifiers;
    return *this;
}

KeyboardUser& KeyboardUser::click(QWidget* widget, QPoint at)
{
    Step& s = add(Step::Kind::Click);
    s.widget = widget;
    s.at = at;
    return *this;
}

KeyboardUser& KeyboardUser::answer(QMessageBox::StandardButton button)
{
    add(Step::Kind::Answer).button = button;
    return *this;
}

KeyboardUser& KeyboardUser::look(std::function<void()> check)
{
    add(Step::Kind::Look).check = std::move(check);
    return *this;
}

KeyboardUser& KeyboardUser::retypeAfterBox(QLineEdit* box, const QString& keys)
{
    press(Qt::Key_Return).type(keys);
    return look([box = QPointer<QLineEdit>(box), keys] {
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->hasFocus()) << box->objectName().toStdString();
        EXPECT_EQ(box->text(), keys) << box->objectName().toStdString();
    });
}

QStringList KeyboardUser::boxTexts() const
{
    QStringList texts;
    for (const Box& b : m_boxes)
        texts << b.text;
    return texts;
}

int KeyboardUser::showForReal(QDialog& dialog)
{
    if (auto* box = qobject_cast<QMessageBox*>(&dialog))
        m_boxes.append({box->windowTitle(), box->text()});
    else
        m_boxes.append({nameOf(&dialog), QString()});
    // A box that follows another at once stands over the window the first one covered, which has
    // not had the activation back yet.
    QPointer<QWidget> under = QApplication::activeWindow() ? QApplication::activeWindow() : m_givenBack.data();
    const int result = dialog.exec();
    // Given back by the desktop after the box has gone, not within the code that showed it; at
    // the latest before the user's next step.
    if (under) {
        m_givenBack = under;
        QTimer::singleShot(0, &m_context, [this] { giveBack(); });
    }
    return result;
}

bool KeyboardUser::giveBack()
{
    QWidget* const active = QApplication::activeWindow();
    if (!m_givenBack || !m_givenBack->isVisible() || QApplication::activeModalWidget() || active) {
        m_givenBack = nullptr;
        return false;
    }
    // Asked again until the window system has given it.
    m_givenBack->activateWindow();
    return true;
}

void KeyboardUser::go()
{
    QEventLoop loop;
    m_loop = &loop;
    m_idleTicks = 0;
    m_answers = 0;
    QTimer longest;
    longest.setSingleShot(true);
    QObject::connect(&longest, &QTimer::timeout, &loop, [this, &loop] {
        ADD_FAILURE() << "the keys did not end within " << kLongest / 1000 << " s: step " << m_next << " of "
                      << m_steps.size() << ", in front " << nameOf(QApplication::activeModalWidget()).toStdString();
        m_next = m_steps.size();
        ++m_generation;
        // Every box closed, so that the loops under them end.
        while (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            modal->reject();
        loop.quit();
    });
    longest.start(kLongest);
    schedule();
    loop.exec();
    m_loop = nullptr;
}

void KeyboardUser::schedule()
{
    const int generation = ++m_generation;
    QTimer::singleShot(kPause, &m_context, [this, generation] {
        if (generation == m_generation)
            tick();
    });
}

void KeyboardUser::tick()
{
    // Inside a step that is still at work (its own events let through to paint a busy pointer,
    // say): the user waits for it, or for a box it brings up.
    QWidget* const front = inFront();
    if (!m_inFrontAtStep.isEmpty() && (!front || m_inFrontAtStep.contains(front))) {
        schedule();
        return;
    }
    // A box just shown that has not got the activation yet, or a window under a box just closed
    // that has not got it back: the user's next key waits for the desktop.
    QWidget* const modal = QApplication::activeModalWidget();
    if (giveBack() || (modal && QApplication::activeWindow() != modal)) {
        schedule();
        return;
    }
    if (m_next < m_steps.size()) {
        m_idleTicks = 0;
        const Step step = m_steps[m_next++];
        // Goes on inside a box that the step brings up: the next step is that box's.
        schedule();
        const int generation = m_generation;
        m_inFrontAtStep.append(inFront());
        perform(step);
        m_inFrontAtStep.removeLast();
        // Back with no box met: the next step after the events that this one started.
        if (generation == m_generation)
            schedule();
        return;
    }
    if (answerStandingBox()) {
        m_idleTicks = 0;
        schedule();
        return;
    }
    // Once more, for what the last step left to the event loop.
    if (++m_idleTicks < 2) {
        schedule();
        return;
    }
    if (m_loop)
        m_loop->quit();
}

void KeyboardUser::perform(const Step& step)
{
    switch (step.kind) {
    case Step::Kind::Key: {
        QWidget* target = keyTarget();
        if (!target) {
            ADD_FAILURE() << "no window has the focus for key " << step.key << " (step " << m_next << ")";
            return;
        }
        pressKey(target, step.key, step.text, step.modifiers);
        return;
    }
    case Step::Kind::Click: {
        QWidget* w = step.widget;
        if (!w) {
            ADD_FAILURE() << "the widget to click is gone (step " << m_next << ")";
            return;
        }
        QWidget* front = QApplication::activeModalWidget();
        if (front && front != w->window() && !front->isAncestorOf(w)) {
            ADD_FAILURE() << "a box (" << nameOf(front).toStdString() << ") stands in front of "
                          << nameOf(w).toStdString() << ": the user cannot click it (step " << m_next << ")";
            return;
        }
        // A click on a window that is not active activates it first.
        if (QApplication::activeWindow() != w->window()) {
            w->window()->activateWindow();
            QApplication::processEvents();
        }
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, step.at.isNull() ? w->rect().center() : step.at);
        return;
    }
    case Step::Kind::Answer: {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QAbstractButton* button = box ? box->button(step.button) : nullptr;
        if (!button) {
            ADD_FAILURE() << "no message box with that button stands in front (step " << m_next << ", in front "
                          << nameOf(QApplication::activeModalWidget()).toStdString() << ")";
            return;
        }
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    case Step::Kind::Look:
        step.check();
        return;
    }
}

bool KeyboardUser::answerStandingBox()
{
    QWidget* front = inFront();
    if (!front)
        return false;
    if (++m_answers > kMostAnswers) {
        ADD_FAILURE() << "boxes keep coming after the last step: " << nameOf(front).toStdString();
        if (auto* dialog = qobject_cast<QDialog*>(front))
            dialog->reject();
        else
            front->close();
        return true;
    }
    QWidget* target = front->focusWidget() ? front->focusWidget() : front;
    pressKey(target, Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier);
    return true;
}
