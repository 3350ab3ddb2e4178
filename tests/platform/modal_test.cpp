#include "support/ModalScript.h"

#include "platform/Modal.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using platform::Modal;

namespace {
// A small dialog whose button accepts it only when its field holds text.
class AskName : public QDialog {
public:
    explicit AskName(QWidget* parent = nullptr) : QDialog(parent)
    {
        setObjectName(QStringLiteral("AskName"));
        txtNome = new QLineEdit(this);
        txtNome->setObjectName(QStringLiteral("txtNome"));
        cmdOk = new QPushButton(QStringLiteral("OK"), this);
        cmdOk->setObjectName(QStringLiteral("cmdOk"));
        connect(cmdOk, &QPushButton::clicked, this, [this] {
            if (!txtNome->text().isEmpty())
                accept();
        });
    }
    QLineEdit* txtNome;
    QPushButton* cmdOk;
};
} // namespace

// Catches Modal::exec bypassing the hook (the test would block) or losing the action's result, and
// the script not acting on the real dialog.
TEST(ModalTest, HookDrivesTheDialogAndGivesItsResult)
{
    ModalScript modals;
    modals.expect(QStringLiteral("AskName"), [](QDialog& d) {
        EXPECT_TRUE(d.isVisible());
        QTest::keyClicks(d.findChild<QLineEdit*>(QStringLiteral("txtNome")), QStringLiteral("Anna"));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
        return d.result();
    });
    AskName dialog;
    EXPECT_EQ(Modal::exec(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.txtNome->text(), QStringLiteral("Anna"));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(modals.shown(), QStringList{QStringLiteral("AskName")});
}

// Catches a dialog opened from inside an action not reaching the next expectation (nesting).
TEST(ModalTest, NestedDialogTakesNextExpectation)
{
    ModalScript modals;
    QStringList order;
    modals.expect(QStringLiteral("AskName"), [&](QDialog& d) {
        order << QStringLiteral("outer");
        QDialog inner(&d);
        inner.setObjectName(QStringLiteral("Inner"));
        EXPECT_EQ(Modal::exec(inner), 7);
        return int(QDialog::Accepted);
    });
    modals.expect(QStringLiteral("Inner"), [&](QDialog&) {
        order << QStringLiteral("inner");
        return 7;
    });
    AskName dialog;
    EXPECT_EQ(Modal::exec(dialog), QDialog::Accepted);
    EXPECT_EQ(order, (QStringList{QStringLiteral("outer"), QStringLiteral("inner")}));
}

// The fixture itself: an unexpected or wrong dialog fails the test and is rejected at once (never
// blocks); an expected dialog that never comes fails too.
TEST(ModalScriptTest, ReportsUnexpectedWrongAndMissingDialogs)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ModalScript modals;
            AskName dialog;
            EXPECT_EQ(Modal::exec(dialog), QDialog::Rejected);
        },
        "Unexpected modal window: AskName");
    EXPECT_NONFATAL_FAILURE(
        {
            ModalScript modals;
            modals.expect(QStringLiteral("Other"), [](QDialog&) { return 1; });
            AskName dialog;
            EXPECT_EQ(Modal::exec(dialog), QDialog::Rejected);
        },
        "where Other was expected");
    EXPECT_NONFATAL_FAILURE(
        {
            ModalScript modals;
            modals.expect(QStringLiteral("AskName"), &ModalScript::reject);
        },
        "never shown: AskName");
}

// Catches a nested script that leaves the outer one uninstalled when it ends.
TEST(ModalScriptTest, NestedScriptRestoresOuter)
{
    ModalScript outer;
    outer.expect(QStringLiteral("AskName"), [](QDialog&) { return 5; });
    {
        ModalScript inner;
        inner.expect(QStringLiteral("AskName"), [](QDialog&) { return 4; });
        AskName first;
        EXPECT_EQ(Modal::exec(first), 4);
    }
    AskName second;
    EXPECT_EQ(Modal::exec(second), 5);
}

// The test main's guard: a modal window shown with no script in force fails instead of blocking.
TEST(ModalScriptTest, WindowWithoutScriptFailsAndIsClosed)
{
    AskName dialog;
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(Modal::exec(dialog), QDialog::Rejected), "no ModalScript in force");
}
