// The course card's change test on the exit and move paths: stored rows that the card cannot show
// exactly as stored, and the read-only card of an application printed in final form.

#include "courses/AmbienteCorsi.h"

#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "platform/MessageBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Msg = platform::Msg;

namespace {

// A course row as a person or another program may have written it: valid for the card's load,
// yet not in the form in which the card shows it back.
struct FormaRiga {
    const char* nome;
    const char* imposta;   // the SET list applied to course 0001
    bool valida;           // the course still passes the check (it can be left in a draft too)
};

const FormaRiga kForme[] = {
    {"split amounts that differ from the split of the percentages", "Param71 = 1", true},
    {"an amount with more decimals than the cent", "Param70 = 13530.006", true},
    {"total hours that are not the sum of the hours", "TotOreIter = 1000", true},
    {"axis code in lower case", "CodAsse = 'a'", true},
    {"action code with a trailing blank", "CodAzione = '01 '", true},
    {"delegation text with CR LF line ends", "DelegaDescrizione = 'PRIMA' || char(13, 10) || 'SECONDA'", true},
    {"partner choice in lower case", "Partner = 's'", false},
    {"delegation choice that is neither S nor N", "Delega = 'X'", false},
};

class CorsiModificheTest : public AmbienteCorsi {
protected:
    void guardaELascia(const FormaRiga& forma, bool stampata, bool muovi);
};

// Shows course 0001 after shaping its row, then leaves it through the exit, or through a move to
// course 0002 before the exit; no box but the expected ones may come and nothing may be written.
void CorsiModificheTest::guardaELascia(const FormaRiga& forma, bool stampata, bool muovi)
{
    esegui(QStringLiteral("DELETE FROM CorsiProp"));
    corsoValido(QStringLiteral("0001"));
    corsoValido(QStringLiteral("0002"));
    esegui(QStringLiteral("UPDATE CorsiProp SET ") + QLatin1String(forma.imposta) + QStringLiteral(" WHERE Corso = '0001'"));
    gDomandaStampata = stampata;
    const QString prima = istantanea();
    if (stampata)
        boxes->expect(QStringLiteral("Domanda già inviata alla Regione\r\nNon sarà possibile modificare i dati dei corsi"),
                      Msg::Ok, QStringLiteral("Corsi proposti"), Msg::Exclamation);
    Corsi& c = apri();
    ASSERT_EQ(c.lblCorso->text(), "0001");
    EXPECT_TRUE(c.CorsoNonModificato());
    if (muovi) {
        c.cmdNext_Click();
        EXPECT_EQ(c.lblCorso->text(), "0002");
    }
    c.cmdEsci_Click();
    EXPECT_EQ(c.result(), QDialog::Accepted);
    EXPECT_EQ(istantanea().toStdString(), prima.toStdString());
    scheda.reset();
}

// Catches the read-only card of a printed application asking "Salvare le modifiche ?" on its exit,
// or storing silently on a move, because a stored row is not in the form in which the card shows it.
TEST_F(CorsiModificheTest, PrintedApplicationNeverAsksWhateverTheStoredForm)
{
    for (const FormaRiga& forma : kForme) {
        for (const bool muovi : {false, true}) {
            SCOPED_TRACE(std::string(forma.nome) + (muovi ? ", left by a move" : ", left by the exit"));
            guardaELascia(forma, true, muovi);
        }
    }
}

// Catches an untouched course of a draft application counted as changed (the exit's question, a
// silent store on a move) because its row is not in the form in which the card shows it.
TEST_F(CorsiModificheTest, UntouchedCourseOfADraftNeverAsksWhateverTheStoredForm)
{
    for (const FormaRiga& forma : kForme) {
        if (!forma.valida)
            continue;
        for (const bool muovi : {false, true}) {
            SCOPED_TRACE(std::string(forma.nome) + (muovi ? ", left by a move" : ", left by the exit"));
            guardaELascia(forma, false, muovi);
        }
    }
}

// Catches the read-only card of a printed application asking or storing once a box differs from
// what it showed (a handler set it), and a store reaching a printed application.
TEST_F(CorsiModificheTest, ReadOnlyCardNeverAsksNorStores)
{
    corsoValido(QStringLiteral("0001"));
    corsoValido(QStringLiteral("0002"));
    gDomandaStampata = true;
    const QString prima = istantanea();
    boxes->expect(QStringLiteral("Domanda già inviata alla Regione"), Msg::Ok, QStringLiteral("Corsi proposti"));
    Corsi& c = apri();
    c.txtDesQualif->setText(QStringLiteral("CAMBIATO"));
    EXPECT_TRUE(c.CorsoNonModificato());
    EXPECT_FALSE(c.AggQuery());
    c.cmdNext_Click();
    EXPECT_EQ(c.lblCorso->text(), "0002");
    c.txtDesQualif->setText(QStringLiteral("CAMBIATO"));
    c.cmdEsci_Click();
    EXPECT_EQ(c.result(), QDialog::Accepted);
    EXPECT_EQ(istantanea().toStdString(), prima.toStdString());
}

// Catches the reference of the change test hiding a real change of a course whose row the card
// cannot show exactly: the edit must still be stored on a move.
TEST_F(CorsiModificheTest, EditOfAShapedRowIsStillStoredOnAMove)
{
    corsoValido(QStringLiteral("0001"));
    corsoValido(QStringLiteral("0002"));
    esegui(QStringLiteral("UPDATE CorsiProp SET CodAsse = 'a', Param71 = 1 WHERE Corso = '0001'"));
    Corsi& c = apri();
    c.txtDesQualif->setText(QStringLiteral("CAMBIATO"));
    EXPECT_FALSE(c.CorsoNonModificato());
    c.cmdNext_Click();
    EXPECT_EQ(c.lblCorso->text(), "0002");
    EXPECT_EQ(valore(QStringLiteral("SELECT DesQualif FROM CorsiProp WHERE Corso = '0001'")).toString(), "CAMBIATO");
    EXPECT_TRUE(c.CorsoNonModificato());
}

} // namespace
