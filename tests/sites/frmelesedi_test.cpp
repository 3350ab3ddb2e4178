// The site list from which the site editor jumps to one of the application's own sites.

#include "AmbienteSedi.h"

#include "platform/MessageBox.h"
#include "sites/FrmEleSedi.h"
#include "support/KeyboardUser.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

class FrmEleSediTest : public AmbienteSedi {};

// Catches columns that do not line up: the code in five places, the name cut at twenty with its
// cut mark in the twenty-first, a name of exactly twenty shown whole.
TEST(FrmEleSediRiga, ColumnsLineUp)
{
    EXPECT_EQ(FrmEleSedi::RigaSede(7, QStringLiteral("SEDE"), QStringLiteral("UL"), QStringLiteral("VIA UNO")),
              "7     - SEDE                  - UL - VIA UNO");
    EXPECT_EQ(FrmEleSedi::RigaSede(123, QStringLiteral("ABCDEFGHIJKLMNOPQRST"), QStringLiteral("SL"), QString()),
              "123   - ABCDEFGHIJKLMNOPQRST  - SL - ");
    EXPECT_EQ(FrmEleSedi::RigaSede(12, QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"), QString(), QStringLiteral("X")),
              "12    - ABCDEFGHIJKLMNOPQRST. -  - X");
}

// Catches occasional sites or sites of another application in the list, the shown site not
// preselected, and the code read back with its blanks.
TEST_F(FrmEleSediTest, ListsTheOwnSitesAndReturnsTheChosenCode)
{
    gSedeScelta = QStringLiteral("2");
    FrmEleSedi w(nullptr);
    ASSERT_EQ(w.lstSedi->count(), 3);
    EXPECT_EQ(w.lstSedi->item(0)->text(), "1     - OPERATORE UNO SEDE L. - SL - VIA ROMA 1");
    EXPECT_EQ(w.lstSedi->item(2)->text(), "3     - SEDE TRE              - UL - VIA TRE");
    EXPECT_EQ(w.lstSedi->currentRow(), 1);
    w.lstSedi->setCurrentRow(2);
    w.cmdSele2_Click();
    EXPECT_EQ(gSedeScelta, "3");
    EXPECT_TRUE(gSedeSceltaOk);
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

// Catches a confirmation with no line selected handing back an empty code the editor would look
// for, or doing nothing without a word, and Annulla changing the editor's site.
TEST_F(FrmEleSediTest, NothingSelectedConfirmsNothingAndCancelKeepsTheSite)
{
    gSedeScelta = QStringLiteral("1001");
    gSedeSceltaOk = true;
    FrmEleSedi w(nullptr);
    EXPECT_EQ(w.lstSedi->currentItem(), nullptr);
    boxes->expect(QStringLiteral("Selezionare una sede oppure Uscire"), platform::Msg::Ok, std::nullopt,
                  platform::Msg::Exclamation);
    w.cmdSele2_Click();
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(gSedeScelta, "1001");
    EXPECT_NE(w.result(), QDialog::Accepted);
    w.lstSedi->setCurrentRow(0);
    w.cmdEsci2_Click();
    EXPECT_FALSE(gSedeSceltaOk);
    EXPECT_EQ(gSedeScelta, "1001");
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

// Catches a Seleziona refused for want of a chosen site that leaves the focus on the button: the
// key the user pressed to pick a line went to the button, and the next Seleziona met the same
// refusal. The list takes it now.
TEST_F(FrmEleSediTest, TheKeysAfterARefusedSelezionaPickInTheList)
{
    gSedeScelta = QStringLiteral("1001");
    FrmEleSedi w(nullptr);
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    KeyboardUser user;
    user.click(w.cmdSele2).press(Qt::Key_Return).press(Qt::Key_End).look([&w] {
        EXPECT_TRUE(w.lstSedi->hasFocus());
        EXPECT_EQ(w.lstSedi->currentRow(), 2);
    });
    user.click(w.cmdSele2);
    user.go();
    EXPECT_EQ(user.boxTexts(), QStringList{QStringLiteral("Selezionare una sede oppure Uscire")});
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(gSedeScelta, "3");
}

// Catches a double-click that does not confirm.
TEST_F(FrmEleSediTest, DoubleClickConfirms)
{
    FrmEleSedi w(nullptr);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QRect riga = w.lstSedi->visualItemRect(w.lstSedi->item(0));
    QTest::mouseClick(w.lstSedi->viewport(), Qt::LeftButton, {}, riga.center());
    QTest::mouseDClick(w.lstSedi->viewport(), Qt::LeftButton, {}, riga.center());
    EXPECT_EQ(gSedeScelta, "1");
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

} // namespace
