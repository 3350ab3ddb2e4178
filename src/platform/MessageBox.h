#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace platform {

// Message boxes with the original platform's button sets, icons and answers, so that callers keep
// the system's flag arithmetic (vbRetryCancel + vbExclamation, ...).
namespace Msg {
enum : int {
    OkOnly = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5,
    Critical = 16, Question = 32, Exclamation = 48, Information = 64,
    DefaultButton2 = 256, DefaultButton3 = 512,
};
enum Answer : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
} // namespace Msg

// Shows a box and returns the answer. An empty title shows the program's title (setProgramTitle).
// The text is plain text, whatever it holds: no markup is read and no link can be opened.
int MsgBox(const QString& text, int flags = Msg::OkOnly, const QString& title = {});

// A box that quotes a text from outside the program (a server's message or reply, a fault)
// between the program's own words: the quoted text as it reads (outsideReadable: an HTML page by
// its text), cut to its head (outsideHead). When that leaves part of it out, the box says so and,
// once it is answered, the whole text follows in the program's text viewer (TextViewer) under the
// same title: a long text never goes into a box.
int MsgBoxQuoting(const QString& before, const QString& quoted, const QString& after, int flags = Msg::OkOnly,
                  const QString& title = {});

class MessageBox {
public:
    using Handler = std::function<int(const QString& text, int flags, const QString& title)>;
    static void setProgramTitle(const QString& title);
    static QString programTitle();
    // Tests replace the boxes with a handler that checks them and gives the answer; an empty
    // handler restores the real boxes. The title the handler sees is the one shown.
    static void setHandler(Handler handler);
    static Handler handler();   // the handler in force (empty: real boxes), for nesting fixtures
    static void setParent(QWidget* parent);
};

// The answer MsgBox gives for a box closed without a button: Cancel where the set has one, No for
// Yes/No, Abort for Abort/Retry/Ignore, Ok for a lone Ok.
int closedAnswer(int flags);

// A short sound for refused keys.
void Beep();

} // namespace platform
