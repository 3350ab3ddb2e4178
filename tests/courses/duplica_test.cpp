// The duplication of a course: an equal copy with its partners and sub-items under the site's
// next code, in one transaction; changes stored into the source first; the check's refusals.

#include "courses/AmbienteCorsi.h"

#include "platform/MessageBox.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>

#include <string>
#include <utility>
#include <vector>

namespace Msg = platform::Msg;

namespace {

class DuplicaTest : public AmbienteCorsi {
protected:
    void SetUp() override
    {
        AmbienteCorsi::SetUp();
        esegui(QStringLiteral("INSERT INTO SottoVociSpesa VALUES ('a', '2', 'MATERIALI', 'S')"));
        esegui(QStringLiteral("INSERT INTO SottoVociSpesa VALUES ('b', '1', 'DOCENZA', 'N')"));
    }

    void TearDown() override
    {
        esegui(QStringLiteral("DROP TRIGGER IF EXISTS temp.guasto"));
        AmbienteCorsi::TearDown();
    }

    // Course 0001 with partners and delegation "S": two of the three catalogue sub-items, one of
    // them selected (the third is what a fresh copy of the catalogue would add).
    static void corsoConRighe()
    {
        corsoValido(QStringLiteral("0001"));
        esegui(QStringLiteral("UPDATE CorsiProp SET Partner = 'S', Delega = 'S', DelegaDescrizione = ?, "
                              "DelegaMotivazioni = 'MOTIVI', Delega1 = 1 WHERE Corso = '0001'"),
               {QStringLiteral("PRIMA RIGA\r\nSECONDA RIGA")});
        esegui(QStringLiteral("INSERT INTO CorsiPartner VALUES (5, 'A', 12, 1, '0001', 'O''NEIL%_01', 'L''ALBERO', "
                              "'DOCENZA\r\nTUTORAGGIO')"));
        esegui(QStringLiteral("INSERT INTO CorsiPartner VALUES (5, 'A', 12, 1, '0001', 'ZT1', 'ZETA', 'STAGE')"));
        esegui(QStringLiteral("INSERT INTO CorsiSottoVociSpesa VALUES (5, 'A', 12, 1, '0001', 'a', '1', 1)"));
        esegui(QStringLiteral("INSERT INTO CorsiSottoVociSpesa VALUES (5, 'A', 12, 1, '0001', 'b', '1', 0)"));
    }

    // Every row of a course's table as text, the course code left out.
    QStringList righe(const QString& tabella, const QString& corso, const QStringList& fuori = {})
    {
        QStringList tutte;
        QSqlQuery q = DE().CorsiDB.exec(QStringLiteral("SELECT * FROM ") + tabella
                                            + QStringLiteral(" WHERE NumDoma = 5 AND SedeInteressata = 1 AND Corso = ? "
                                                             "ORDER BY 6, 7"),
                                        {corso});
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < q.record().count(); ++i) {
                const QString nome = q.record().fieldName(i);
                if (nome != QLatin1String("Corso") && !fuori.contains(nome))
                    v << nome + QLatin1Char('=') + q.value(i).toString();
            }
            tutte << v.join(QLatin1Char('|'));
        }
        return tutte;
    }

    int corsi() { return valore(QStringLiteral("SELECT COUNT(*) FROM CorsiProp")).toInt(); }
};

// Catches a copy that differs from its source (a column, a partner, a sub-item or its selection),
// that is made under the source's code plus one instead of the site's next code, that gets the
// catalogue's default sub-items or rows left under the new code beside its own, or that touches
// the staging rows another workstation may be using.
TEST_F(DuplicaTest, EqualCopyUnderTheNextCode)
{
    corsoConRighe();
    corsoValido(QStringLiteral("0003"));
    esegui(QStringLiteral("INSERT INTO CorsiPartner VALUES (5, 'A', 12, 1, '0004', 'ORFANO', 'DI UN CORSO CANCELLATO', '')"));
    esegui(QStringLiteral("INSERT INTO CorsiSottoVociSpesa VALUES (5, 'A', 12, 1, '0004', 'a', '2', 1)"));
    esegui(QStringLiteral("INSERT INTO CorsiPartner_App VALUES (9, 'A', 12, 1, '0001', 'ALTRA', 'POSTAZIONE', '')"));
    esegui(QStringLiteral("INSERT INTO CorsiSottoVociSpesa_App VALUES (9, 'A', 12, 1, '0001', 'a', '1', 1)"));
    Corsi& c = apri();
    ASSERT_EQ(c.lblCorso->text(), "0001");
    ASSERT_TRUE(c.CorsoNonModificato());

    boxes->expect(QStringLiteral("Verifiche OK.\r\nCorso duplicato"), Msg::Ok, QStringLiteral("Duplica Corso"), Msg::Information);
    c.cmdDuplica_Click();
    EXPECT_EQ(c.lblCorso->text(), "0004");
    EXPECT_FALSE(c.mNuovoCorso);
    EXPECT_EQ(barra(c), "11111");
    EXPECT_EQ(c.GrdPartner->rowCount(), 2);
    EXPECT_EQ(c.GrdSottoVociSpesa->rowCount(), 2);
    EXPECT_TRUE(c.CorsoNonModificato());

    EXPECT_EQ(righe(QStringLiteral("CorsiProp"), QStringLiteral("0004"), {QStringLiteral("Guid")}),
              righe(QStringLiteral("CorsiProp"), QStringLiteral("0001"), {QStringLiteral("Guid")}));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$"))
                    .match(valore(QStringLiteral("SELECT Guid FROM CorsiProp WHERE Corso = '0004'")).toString())
                    .hasMatch());
    EXPECT_EQ(righe(QStringLiteral("CorsiPartner"), QStringLiteral("0004")),
              righe(QStringLiteral("CorsiPartner"), QStringLiteral("0001")));
    EXPECT_EQ(righe(QStringLiteral("CorsiSottoVociSpesa"), QStringLiteral("0004")),
              righe(QStringLiteral("CorsiSottoVociSpesa"), QStringLiteral("0001")));
    EXPECT_EQ(righe(QStringLiteral("CorsiPartner"), QStringLiteral("0001")).size(), 2);
    EXPECT_EQ(righe(QStringLiteral("CorsiSottoVociSpesa"), QStringLiteral("0001")).size(), 2);
    EXPECT_EQ(riga(QStringLiteral("SELECT COUNT(*) AS p, (SELECT COUNT(*) FROM CorsiSottoVociSpesa_App) AS v "
                                  "FROM CorsiPartner_App WHERE NumDoma = 9")),
              "p=1|v=1");
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiPartner_App")).toInt(), 1);
}

// Catches a failure in the middle of the copy leaving a course without its rows (or some of its
// rows) behind, or still being reported as a duplicated course.
TEST_F(DuplicaTest, FailureInTheMiddleLeavesNothing)
{
    corsoConRighe();
    esegui(QStringLiteral("CREATE TEMP TRIGGER guasto BEFORE INSERT ON CorsiSottoVociSpesa BEGIN "
                          "SELECT RAISE(ABORT, 'disco pieno'); END"));
    Corsi& c = apri();
    QSignalSpy chiusa(&c, &QDialog::finished);
    boxes->expect(QStringLiteral("\r\n\r\ndurante la duplicazione del corso\r\n\r\nCorso non duplicato!"), Msg::Ok,
                  QStringLiteral("cmdDuplica_Click - Duplicazione Corso"), Msg::Critical);
    c.cmdDuplica_Click();
    ASSERT_FALSE(boxes->shown().isEmpty());
    EXPECT_TRUE(boxes->shown().last().text.startsWith(QStringLiteral("Errore -2147467259\r\ndisco pieno")));
    EXPECT_EQ(chiusa.count(), 1);
    EXPECT_EQ(corsi(), 1);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiPartner WHERE Corso <> '0001'")).toInt(), 0);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiSottoVociSpesa")).toInt(), 2);
}

// Catches unsaved changes lost instead of going into the source first (with every rule), a
// changed card that fails those rules being stored or duplicated, and a card that fails the check
// of the new course not being left as a new course to correct.
TEST_F(DuplicaTest, ChangesAndCheckBeforeTheCopy)
{
    corsoConRighe();
    {
        Corsi& c = apri();
        c.txtDesQualif->setText(QStringLiteral("MODIFICATO"));
        boxes->expect(QStringLiteral("Corso duplicato"), Msg::Ok);
        c.cmdDuplica_Click();
        EXPECT_EQ(valore(QStringLiteral("SELECT group_concat(Corso || '=' || DesQualif, ',') FROM "
                                        "(SELECT Corso, DesQualif FROM CorsiProp ORDER BY Corso)"))
                      .toString(),
                  "0001=MODIFICATO,0002=MODIFICATO");
    }
    scheda.reset();

    // Partners declared but none entered: the complete check refuses the changed source.
    esegui(QStringLiteral("DELETE FROM CorsiPartner"));
    {
        Corsi& c = apri();
        c.txtDesQualif->setText(QStringLiteral("ANCORA"));
        boxes->expect(QStringLiteral("Indicare almeno un soggetto partner nella apposita tabella (Sez. 3.2)"), Msg::Ok,
                      QStringLiteral("Verifica dati"));
        c.cmdDuplica_Click();
        EXPECT_EQ(c.lblCorso->text(), "0001");
        EXPECT_FALSE(c.mNuovoCorso);
        EXPECT_EQ(c.txtDesQualif->text(), "ANCORA");
        EXPECT_EQ(corsi(), 2);
        EXPECT_EQ(valore(QStringLiteral("SELECT DesQualif FROM CorsiProp WHERE Corso = '0001'")).toString(), "MODIFICATO");
    }
    scheda.reset();

    // An unchanged course that fails the check of a new course.
    esegui(QStringLiteral("UPDATE CorsiProp SET OreFI = 150, TotOreIter = 1250"));
    Corsi& c = apri();
    ASSERT_TRUE(c.CorsoNonModificato());
    boxes->expect(QStringLiteral("E' possibile specificare un minimo di 1300"), Msg::Ok, QStringLiteral("Verifica dati"));
    boxes->expect(QStringLiteral("Corso non duplicato!"), Msg::Ok, QStringLiteral("Duplicazione Corso"), Msg::Critical);
    c.cmdDuplica_Click();
    EXPECT_TRUE(c.mNuovoCorso);
    EXPECT_EQ(c.lblCorso->text(), " ---- ");
    EXPECT_TRUE(gCorso.isEmpty());
    EXPECT_EQ(barra(c), "00001");
    EXPECT_EQ(c.GrdPartner->rowCount(), 0);
    EXPECT_EQ(c.GrdSottoVociSpesa->rowCount(), 0);
    EXPECT_EQ(c.txtDesQualif->text(), "MODIFICATO");
    EXPECT_EQ(corsi(), 2);
}

// Catches a printed application whose courses can still be duplicated.
TEST_F(DuplicaTest, PrintedApplication)
{
    corsoConRighe();
    gDomandaStampata = true;
    boxes->expect(QStringLiteral("Domanda già inviata alla Regione"), Msg::Ok);
    Corsi& c = apri();
    EXPECT_FALSE(c.cmdDuplica->isEnabled());
    c.cmdDuplica_Click();
    EXPECT_EQ(corsi(), 1);
}

// A copy that cannot go in: the site holds the last code, or its site or application went at
// another workstation after the card read the source course. Catches such a copy told as an
// unexpected failure of the database (a copy takes a road of its own beside a new course's): the
// box of the new course's store comes, nothing is stored, and the card stays on the copy to
// correct or closes as the box says.
struct CasoCopiaRifiutata {
    const char* nome;
    std::vector<const char*> sql;                     // what stands stored as the copy is made
    std::vector<std::pair<const char*, const char*>> finestre;   // the boxes: text, title
    bool chiusa;
};

void PrintTo(const CasoCopiaRifiutata& c, std::ostream* os)
{
    *os << c.nome;
}

class CopiaRifiutata : public DuplicaTest, public ::testing::WithParamInterface<CasoCopiaRifiutata> {};

TEST_P(CopiaRifiutata, TheNewCoursesBoxAndNothingStored)
{
    const CasoCopiaRifiutata& caso = GetParam();
    corsoConRighe();
    Corsi& c = apri();
    for (const char* sql : caso.sql)
        esegui(QString::fromUtf8(sql));
    const QString prima = contenuto();
    for (const auto& [testo, titolo] : caso.finestre)
        boxes->expect(QString::fromUtf8(testo), Msg::Ok, QString::fromUtf8(titolo));
    QSignalSpy chiusa(&c, &QDialog::finished);
    c.cmdDuplica_Click();
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(contenuto(), prima);
    EXPECT_EQ(chiusa.count(), caso.chiusa ? 1 : 0);
    if (!caso.chiusa) {
        EXPECT_TRUE(c.mNuovoCorso);
        EXPECT_EQ(c.lblCorso->text(), " ---- ");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casi, CopiaRifiutata,
    ::testing::Values(
        CasoCopiaRifiutata{"NoCodeLeft",
                           {"INSERT INTO CorsiProp (GrupOpe, Operatore, SedeInteressata, Corso, NumDoma) "
                            "VALUES ('A', 12, 1, '9999', 5)"},
                           {{"La sede ha già un corso con il codice 9999", "Inserimento Corso"},
                            {"Corso non duplicato!", "Duplicazione Corso"}},
                           false},
        CasoCopiaRifiutata{"SiteDeleted",
                           {"DELETE FROM CorsiSediInteressate WHERE NumDoma = 5 AND SedeInteressata = 1"},
                           {{"La sede è stata cancellata da un'altra postazione.", "Accesso concorrente"}},
                           true},
        CasoCopiaRifiutata{"ApplicationDeleted",
                           {"DELETE FROM Domande WHERE NumDoma = 5"},
                           {{"La domanda è stata cancellata da un'altra postazione.", "Accesso concorrente"}},
                           true}),
    [](const ::testing::TestParamInfo<CasoCopiaRifiutata>& info) { return std::string(info.param.nome); });

} // namespace
