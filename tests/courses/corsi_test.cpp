// The course card: load states, lists, cost sheet, check, store, navigation, deletion, read-only.

#include "courses/AmbienteCorsi.h"

#include "core/DataEnvironment.h"
#include "platform/MessageBox.h"
#include "platform/Recordset.h"
#include "support/ModalScript.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

namespace Msg = platform::Msg;

namespace {

class CorsiTest : public AmbienteCorsi {};

QString navigazione(const Corsi& c)
{
    QString s;
    for (const QPushButton* b : {c.cmdFirst, c.cmdPrevious, c.cmdNext, c.cmdLast, c.cmdVai})
        s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

QString barra(const Corsi& c)
{
    QString s;
    for (const QPushButton* b : {c.cmdInserisci, c.cmdDuplica, c.cmdStampa, c.cmdElimina, c.cmdSalva})
        s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// Catches a card that does not show the site's first course with its lists, totals and buttons.
TEST_F(CorsiTest, LoadsTheFirstCourseOfTheSite)
{
    corsoValido(QStringLiteral("0001"), 1, QStringLiteral("PRIMO"));
    corsoValido(QStringLiteral("0002"), 1, QStringLiteral("SECONDO"));
    Corsi& c = apri();
    EXPECT_EQ(c.lblCorso->text(), "0001");
    EXPECT_EQ(c.lblQuali->text(), "PRIMO");
    EXPECT_EQ(c.cmbAsse->currentText(), "A  ASSE A");
    EXPECT_EQ(c.cmbAzione->currentText(), "01  AZIONE A101");
    EXPECT_EQ(c.mChiaveAzione, "A.1.01");
    EXPECT_EQ(c.cmbDest->currentText(), "3  OCCUPATI");
    EXPECT_EQ(c.cmbCompa->currentText(), "2  ALLEVAMENTO");
    EXPECT_EQ(c.lbla11Tot->text(), "65.250,00");
    EXPECT_EQ(c.lblTot->text(), "67.650,00");
    EXPECT_EQ(c.lblTotAnno->text(), "67.650,00");
    EXPECT_EQ(c.txtnOre->text(), "300");
    EXPECT_EQ(barra(c), "11111");
    EXPECT_EQ(navigazione(c), "00111");
    EXPECT_TRUE(c.CorsoNonModificato());
    EXPECT_FALSE(c.mCaricamentoCorso);
}

} // namespace
