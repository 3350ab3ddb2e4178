#include "maintenance/AggiornaSediInteressate.h"

#include "Ambiente.h"

#include "platform/MessageBox.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

namespace Msg = platform::Msg;

namespace {

const char* const kSedi =
    "SELECT NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, Denominazione, CodComune, Cap, CodBacino, "
    "Indirizzo, Pref, Tel, PrefFax, Fax, StatoEstero, CittaEstero, Email, Riferimento, DataAccreditamento "
    "FROM CorsiSediInteressate ORDER BY NumDoma, SedeInteressata";

// Operator A/12 with a component in Rome (1), one in Milan (2) and an occasional site in Milan
// (1001) used by both components; application 1 (Rome, unprinted), 2 (Rome, printed).
class AggiornaSediTest : public ::testing::Test {
protected:
    AggiornaSediTest()
    {
        amb.esegui("INSERT INTO Comuni (CodComune, Prov) VALUES ('H501', 'RM'), ('F205', 'MI')");
        amb.esegui("INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, TipoCompo, Denominazione, CodComune, Cap, "
                   "Indirizzo, Pref, Tel, PrefFax, Fax, StatoEstero, CittaEstero, CodBacino, Email, Riferimento) VALUES "
                   "('A', 12, 1, 'SL', 'Sede Roma', 'H501', '00100', 'Via Nuova 1', '06', '111', '06', '112', "
                   "'Francia', 'Nizza', 3, 'reg@x', 'Registro'),"
                   "('A', 12, 2, 'UO', 'Sede Milano', 'F205', '20100', 'Via Milano', '02', '222', '02', '223', '', "
                   "'', 4, '', '')");
        amb.esegui("INSERT INTO CorsiSediOcc (SedeOcc, Denominazione, Indirizzo, CodComune, Cap, Pref, Tel, PrefFax, "
                   "Fax, CodBacino, TipoCompo) VALUES (1001, 'Aula', 'Via Aula', 'F205', '20121', '02', '333', '02', "
                   "'334', 4, 'UO')");
        amb.esegui("INSERT INTO CorsiSediOccUtil (GrupOpe, Operatore, Componente, SedeOcc, Email, Riferimento) VALUES "
                   "('A', 12, 1, 1001, 'occ@x', 'Occ'), ('A', 12, 2, 1001, 'occ@x', 'Occ')");
        amb.esegui("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, DomandaStampata) VALUES "
                   "(1, 'A', 12, 'RM', 0), (2, 'A', 12, 'RM', -1)");
        // Rows the user completed: blank and filled contacts, a changed name, accreditation data.
        amb.esegui("INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, "
                   "Denominazione, CodComune, Cap, CodBacino, Indirizzo, Pref, Tel, PrefFax, Fax, StatoEstero, "
                   "CittaEstero, Email, Riferimento, DataAccreditamento) VALUES "
                   "(1, 1, 'A', 12, 'XX', 'Nome utente', 'H501', '', 1, 'Via Vecchia', '99', NULL, '', '555', '', "
                   "'Parigi', 'u@x', 'Rossi', '2020'),"
                   "(1, 2, 'A', 12, 'UO', 'Vecchio Milano', 'F205', '', 4, 'Via Vecchia', '', '', '', '', 'S', 'C', "
                   "'', '', NULL),"
                   "(2, 1, 'A', 12, 'XX', 'Stampata', 'H501', '', 1, 'Via Vecchia', '', '', '', '', '', '', '', '', "
                   "NULL)");
    }

    AmbienteCaricamento amb;
};

} // namespace

// Catches contacts or user data overwritten, registry columns not refreshed, components of another
// province added or rewritten, occasional sites filtered by province, foreign data kept on an
// occasional site, registry e-mail copied into a new row, or a printed application touched.
TEST_F(AggiornaSediTest, RefreshesUnprintedApplications)
{
    amb.esegui("INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, Denominazione, "
               "StatoEstero, CittaEstero, Email, Riferimento) VALUES (1, 1001, 'A', 12, 'x', 'Svizzera', 'Lugano', "
               "'mia@x', 'Mio')");
    ScriptedMessages boxes;
    ASSERT_TRUE(AggiornaSediInteressate());
    EXPECT_EQ(AmbienteCaricamento::righe(kSedi).join('\n').toStdString(),
              (QStringList{
                  "1|1|A|12|SL|Sede Roma|H501|00100|3|Via Nuova 1|99|111|06|555|Francia|Parigi|u@x|Rossi|2020",
                  "1|2|A|12|UO|Vecchio Milano|F205||4|Via Vecchia|||||S|C|||<null>",
                  "1|1001|A|12|UO|Aula|F205|20121|4|Via Aula|02|333|02|334|||mia@x|Mio|<null>",
                  "2|1|A|12|XX|Stampata|H501||1|Via Vecchia|||||||||<null>",
              }.join('\n').toStdString()));
    EXPECT_FALSE(DE().rs("Domande").isOpen());
    EXPECT_FALSE(DE().rs("CorsiSediInteressate").isOpen());
}

// Catches a new site row taking the registry's e-mail and contact person, or an occasional site
// used by two components standing twice.
TEST_F(AggiornaSediTest, NewRowsStartWithEmptyContacts)
{
    ScriptedMessages boxes;
    ASSERT_TRUE(AggiornaSediInteressate());
    EXPECT_EQ(AmbienteCaricamento::righe("SELECT NumDoma, SedeInteressata, Cap, StatoEstero, Email, Riferimento "
                                         "FROM CorsiSediInteressate WHERE SedeInteressata = 1001"),
              QStringList{"1|1001|20121|||"});
}

// Catches a refresh that fails half-way and leaves rows written, or reports success: an error shows
// the routine's message, gives false and leaves every site row as it was.
TEST_F(AggiornaSediTest, FailureChangesNothing)
{
    amb.esegui("CREATE TRIGGER rifiuta BEFORE INSERT ON CorsiSediInteressate WHEN NEW.SedeInteressata = 1001 "
               "BEGIN SELECT RAISE(ABORT, 'rifiutata'); END");
    const QStringList prima = AmbienteCaricamento::righe(kSedi);
    ScriptedMessages boxes;
    boxes.expect("Errore in AggiornaSediInteressate - ", Msg::Ok, platform::MessageBox::programTitle(), Msg::Critical);
    EXPECT_FALSE(AggiornaSediInteressate());
    EXPECT_EQ(AmbienteCaricamento::righe(kSedi), prima);
    for (const char* rs : {"Domande", "CorsiSediInteressate", "QryCompo", "QrySediOccUtil"})
        EXPECT_FALSE(DE().rs(rs).isOpen()) << rs;
}
