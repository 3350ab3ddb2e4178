#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/MessageBox.h"
#include "platform/Modal.h"

class QDialog;
class QEventLoop;
class QLineEdit;
class QWidget;

// Plays a user at the keyboard and the mouse, on the windows as they are shown. Each key goes to
// the widget that has the focus at the moment it is pressed (the focus widget, else the popup or
// the modal window in front), one key at a time with the event loop running between two keys, so
// that a box that comes up between two keys takes the keys after it, as it would under a user's
// hands.
//
//     KeyboardUser user;
//     user.click(c.txtProgettazione).type("9 000,50").press(Qt::Key_Tab).click(c.cmdSalva);
//     user.go();
//     EXPECT_EQ(user.words(), QStringList{"Carattere non numerico"});
//     EXPECT_TRUE(user.boxes().isEmpty());
//
// For the object's life the program's message boxes and modal windows are shown for real (the
// handler and the modal hook in force, a ScriptedMessages's or a ModalScript's, are put aside, and
// given back by the destructor), each recorded in boxes(). When one closes, the window under it
// gets the activation back once the code that showed the box has gone on, as a desktop gives it
// back (the offscreen platform gives it to no window): whatever that code did to the focus meanwhile
// meets the window's focus rules as it does on the user's desktop.
//
// go() performs the steps queued so far; a box still standing once they are done is answered as a
// user answers it, with Enter on its focused button, and is recorded like the others. A click on a
// widget that a box stands in front of, a key when no window has the focus, or steps that do not
// end within a minute fail the test.
class KeyboardUser {
public:
    // A message box's title and text; another modal window's objectName (or class) as its title.
    struct Box {
        QString title;
        QString text;
    };

    KeyboardUser();
    ~KeyboardUser();
    KeyboardUser(const KeyboardUser&) = delete;
    KeyboardUser& operator=(const KeyboardUser&) = delete;

    // One key per character, each with the modifiers held (Alt, Ctrl+Alt as some desktops report
    // AltGr): its text is the character, as the window system gives it.
    KeyboardUser& type(const QString& keys, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    KeyboardUser& press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // A left click, at the widget's centre unless at is given (in the widget's coordinates).
    KeyboardUser& click(QWidget* widget, QPoint at = {});
    // A click on the standard button of the message box in front.
    KeyboardUser& answer(QMessageBox::StandardButton button);
    // Runs between two steps: a look at the windows as they are then.
    KeyboardUser& look(std::function<void()> check);
    // A correction after a refusal: Enter on the box in front, the keys typed at once, then a look
    // that they all went into box: it has the focus and holds exactly keys (what it held before
    // was selected, and replaced).
    KeyboardUser& retypeAfterBox(QLineEdit* box, const QString& keys);

    void go();

    const QList<Box>& boxes() const { return m_boxes; }
    // The texts of the message boxes shown so far.
    QStringList boxTexts() const;
    // The words told beside a box (a refused key's), each time one came up, in order. The words are
    // left standing between the steps, as the user sees them: a look() reads the one standing
    // (wordShown()).
    const QStringList& words() const { return m_words; }

private:
    struct Step {
        enum class Kind { Key, Click, Answer, Look };
        Kind kind = Kind::Key;
        int key = 0;
        QString text;
        Qt::KeyboardModifiers modifiers;
        QPointer<QWidget> widget;
        QPoint at;
        QMessageBox::StandardButton button = QMessageBox::NoButton;
        std::function<void()> check;
    };

    Step& add(Step::Kind kind);
    int showForReal(QDialog& dialog);
    // Asks the window system to give the activation to the window under the box that closed last;
    // false once a window has it (or the window is gone), so that nothing is left to give.
    bool giveBack();
    void schedule();
    void tick();
    void perform(const Step& step);
    bool answerStandingBox();

    // The timers' context: none fires once the object is gone.
    QObject m_context;
    QList<Step> m_steps;
    // What stood in front of the windows as each step being performed began, innermost last.
    QList<QPointer<QWidget>> m_inFrontAtStep;
    qsizetype m_next = 0;
    QList<Box> m_boxes;
    QStringList m_words;
    QPointer<QWidget> m_givenBack;
    int m_generation = 0;
    int m_idleTicks = 0;
    int m_answers = 0;
    QEventLoop* m_loop = nullptr;
    platform::MessageBox::Handler m_previousHandler;
    platform::Modal::Hook m_previousHook;
};

// The words told beside a box while it lives, each time one came up, in order. A word comes up
// once the event that was refused is over: one for a key refused while keys are sent at a stretch,
// with no event loop between them, never comes up if a key after it was taken.
class WordsTold {
public:
    WordsTold();
    const QStringList& words() const { return m_words; }

private:
    QObject m_context;
    QStringList m_words;
};

// The word standing beside a box at this moment: its text (empty when none stands), its box, and
// where it stands on the screen.
struct WordShown {
    QString text;
    QPointer<QWidget> box;
    QRect place;
};
WordShown wordShown();

// The word standing beside a box at this moment, or "" when none is; the word is taken away, so
// that the next one shown is seen as another.
QString takeWordShown();
