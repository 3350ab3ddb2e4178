/*
 * Shows message boxes from numeric flags and turns the button pressed back into a numeric answer.
 * MsgBox settles the title, then passes the call to an installed handler or builds a QMessageBox,
 * runs it through Modal and looks up the clicked button. MsgBoxQuoting goes through MsgBox too, so
 * a handler sees its boxes as well. The title, handler and parent are shared by the whole process
 * and are read at each call, so a change takes effect from the next box.
 */
#include "platform/MessageBox.h"

#include "platform/Modal.h"
#include "platform/OutsideText.h"
#include "platform/TextViewer.h"
#include "platform/TitleBar.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace platform {

namespace {

QString& titleStore()
{
    static QString title;
    return title;
}

MessageBox::Handler& handlerStore()
{
    static MessageBox::Handler handler;
    return handler;
}

// QPointer turns null when the widget is destroyed, so a later box simply has no parent instead of
// a dangling one.
QPointer<QWidget>& parentStore()
{
    static QPointer<QWidget> parent;
    return parent;
}

struct ButtonDef {
    QMessageBox::StandardButton button;
    Msg::Answer answer;
};

QList<ButtonDef> buttonsOf(int flags)
{
    // The low three bits pick the button set and bits 4 to 6 the icon. For example, 5 + 48 = 53
    // gives 53 & 0x7 = 5, RetryCancel, and 53 & 0x70 = 48, Exclamation. The order of each list
    // matters, because the default-button flags count positions in it.
    switch (flags & 0x7) {
    case Msg::OkCancel:
        return {{QMessageBox::Ok, Msg::Ok}, {QMessageBox::Cancel, Msg::Cancel}};
    case Msg::AbortRetryIgnore:
        return {{QMessageBox::Abort, Msg::Abort}, {QMessageBox::Retry, Msg::Retry},
                {QMessageBox::Ignore, Msg::Ignore}};
    case Msg::YesNoCancel:
        return {{QMessageBox::Yes, Msg::Yes}, {QMessageBox::No, Msg::No},
                {QMessageBox::Cancel, Msg::Cancel}};
    case Msg::YesNo:
        return {{QMessageBox::Yes, Msg::Yes}, {QMessageBox::No, Msg::No}};
    case Msg::RetryCancel:
        return {{QMessageBox::Retry, Msg::Retry}, {QMessageBox::Cancel, Msg::Cancel}};
    default:
        return {{QMessageBox::Ok, Msg::Ok}};
    }
}

QMessageBox::Icon iconOf(int flags)
{
    switch (flags & 0x70) {
    case Msg::Critical: return QMessageBox::Critical;
    case Msg::Question: return QMessageBox::Question;
    case Msg::Exclamation: return QMessageBox::Warning;
    case Msg::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

} // namespace

// The answer of a box closed without a button (window manager, Escape, a test that rejects it):
// Cancel where there is one, else the choice that does not go on with the operation.
int closedAnswer(int flags)
{
    switch (flags & 0x7) {
    case Msg::OkCancel:
    case Msg::YesNoCancel:
    case Msg::RetryCancel:
        return Msg::Cancel;
    case Msg::AbortRetryIgnore:
        return Msg::Abort;
    case Msg::YesNo:
        return Msg::No;
    // Covers the lone Ok and the values 6 and 7, which buttonsOf also shows with a single Ok; the
    // two switches must agree, or a closed box could answer with a button it never had.
    default:
        return Msg::Ok;
    }
}

int MsgBox(const QString& text, int flags, const QString& title)
{
    const QString shownTitle = title.isEmpty() ? MessageBox::programTitle() : title;
    // Runs ahead of the handler test, so it happens for handled boxes as well as real ones.
    Modal::beforeShow();
    if (handlerStore())
        return handlerStore()(text, flags, shownTitle);

    QMessageBox box(iconOf(flags), shownTitle, QString(), QMessageBox::NoButton, parentStore().data());
    // Set before the text: Qt's automatic format would read a text that looks like markup (a
    // server's message, say) as rich text, with live links.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    // The label is found by the object name Qt gives it internally; if no such label exists, the
    // box is shown without this step.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        label->setOpenExternalLinks(false);
        label->setTextInteractionFlags(label->textInteractionFlags()
                                       & ~(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard));
    }
    const QList<ButtonDef> defs = buttonsOf(flags);
    QList<QAbstractButton*> buttons;
    for (const ButtonDef& d : defs)
        buttons.append(box.addButton(d.button));
    // DefaultButton3 wins if both flags are set. With YesNo, 256 gives index 1, No, while 512
    // gives index 2, which is past the two buttons and falls back to 0, Yes.
    int defaultIndex = (flags & Msg::DefaultButton3) ? 2 : (flags & Msg::DefaultButton2) ? 1 : 0;
    if (defaultIndex >= buttons.size())
        defaultIndex = 0;
    box.setDefaultButton(static_cast<QPushButton*>(buttons[defaultIndex]));
    if (QAbstractButton* escape = box.button(QMessageBox::Cancel))
        box.setEscapeButton(escape);
    // A short text would make the box narrower than its title: a spacer across the box's grid
    // keeps it wide enough (the box sizes itself from its layout).
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // The spacer sits inside the grid's margins, so they are taken off the title's width; the
        // left margin counts for both sides. It goes in a new row below the others, spans all
        // columns and has no height of its own.
        const int width = titleBarWidth(box) - 2 * grid->contentsMargins().left();
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }

    Modal::exec(box);
    const QAbstractButton* clicked = box.clickedButton();
    // buttons and defs were filled in the same order, so one index serves both. No match means the
    // box was closed without one of its buttons.
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons[i] == clicked)
            return defs[i].answer;
    }
    return closedAnswer(flags);
}

int MsgBoxQuoting(const QString& before, const QString& quoted, const QString& after, int flags, const QString& title)
{
    // The cut test, the head and the viewer all work on this one converted text, so what the box
    // leaves out is judged against what the viewer will show.
    const QString readable = outsideReadable(quoted);
    const bool cut = outsideHeadCuts(readable);
    QString text = before + outsideHead(readable) + after;
    if (cut)
        text += QStringLiteral("\r\n\r\n(Il testo completo è mostrato nella finestra che segue.)");
    const int answer = MsgBox(text, flags, title);
    // The viewer opens after the answer is taken and cannot change it. An empty title is resolved
    // here again because MsgBox keeps its resolved title to itself.
    if (cut)
        TextViewer::showText(readable, title.isEmpty() ? MessageBox::programTitle() : title, parentStore().data());
    return answer;
}

void MessageBox::setProgramTitle(const QString& title)
{
    titleStore() = title;
}

QString MessageBox::programTitle()
{
    if (titleStore().isEmpty() && QCoreApplication::instance())
        return QCoreApplication::applicationName();
    return titleStore();
}

void MessageBox::setHandler(Handler handler)
{
    handlerStore() = std::move(handler);
}

MessageBox::Handler MessageBox::handler()
{
    return handlerStore();
}

void MessageBox::setParent(QWidget* parent)
{
    parentStore() = parent;
}

void Beep()
{
    QApplication::beep();
}

} // namespace platform
