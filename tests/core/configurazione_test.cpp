#include "core/Impostazioni.h"
#include "core/Inizializza.h"
#include "core/Switch.h"
#include "core/clsFileINI.h"
#include "platform/Cp1252.h"
#include "support/TempProgramFolder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

struct CasoNome {
    const char* caso;
    QString valore;
    QString atteso;   // "<dir>" stands for the program folder
};
void PrintTo(const CasoNome& c, std::ostream* os) { *os << c.caso; }

class NomeFileTest : public ::testing::TestWithParam<CasoNome> {};

// Catches a wrong normalisation of NomeFile: a missing ".ini", a folder put in front of a path,
// or ".ini" added because a folder (not the file name) holds a dot.
TEST_P(NomeFileTest, Normalises)
{
    TempProgramFolder folder(std::nullopt, false);
    clsFileINI ini;
    ini.setNomeFile(GetParam().valore);
    QString atteso = GetParam().atteso;
    atteso.replace(QStringLiteral("<dir>"), folder.path());
    EXPECT_EQ(ini.NomeFile(), atteso);
}

INSTANTIATE_TEST_SUITE_P(
    Casi, NomeFileTest,
    ::testing::Values(
        CasoNome{"bare_without_dot", QStringLiteral("QUORVA"), QStringLiteral("<dir>/QUORVA.ini")},
        CasoNome{"bare_with_dot", QStringLiteral("QUORVA.INI"), QStringLiteral("<dir>/QUORVA.INI")},
        CasoNome{"full_path_without_dot", QStringLiteral("/etc/conf/quorva"), QStringLiteral("/etc/conf/quorva.ini")},
        CasoNome{"dotted_folder_file_without_dot", QStringLiteral("/opt/v1.2/quorva"), QStringLiteral("/opt/v1.2/quorva")},
        CasoNome{"backslash_is_a_separator", QStringLiteral("C:\\Prog\\QUORVA"), QStringLiteral("C:\\Prog\\QUORVA.ini")}),
    [](const auto& info) { return std::string(info.param.caso); });

// Catches reads that ignore the private-profile rules the callers rely on: missing key -> default,
// key written empty -> "", names without regard to case, a write that keeps the other lines.
TEST(clsFileINI, ReadAndWriteFollowTheProfileRules)
{
    TempProgramFolder folder(QStringLiteral("; installazione\n[BaseDati]\nDatabase=x.mdb\nNumDoma=7\n[Installazione]\nTipo=StandAlone\n"));
    clsFileINI ini;
    ini.setNomeFile(QStringLiteral("QUORVA.INI"));

    ini.setSezione(QStringLiteral("basedati"));
    EXPECT_EQ(ini.Leggi(QStringLiteral("numDoma"), QStringLiteral("0")), QStringLiteral("7"));
    EXPECT_EQ(ini.Leggi(QStringLiteral("FileBackup"), QStringLiteral("def")), QStringLiteral("def"));

    EXPECT_NE(ini.ScriviInsieme({{QStringLiteral("basedati"), QStringLiteral("Database"), QString()}}), 0);
    EXPECT_EQ(ini.Leggi(QStringLiteral("Database"), QStringLiteral("def")), QString());

    ini.setSezione(QStringLiteral("Installazione"));
    EXPECT_EQ(ini.Leggi(QStringLiteral("TIPO"), QString()), QStringLiteral("StandAlone"));

    const QByteArray testo = folder.readFile(QStringLiteral("QUORVA.INI"));
    EXPECT_TRUE(testo.contains("; installazione\r\n[BaseDati]\r\nDatabase=\r\nNumDoma=7\r\n")) << testo.constData();
}

// Catches a second, empty configuration file beside one whose name differs only in case.
TEST(clsFileINI, BareNameMeetsTheFileInAnyCase)
{
    TempProgramFolder folder(std::nullopt, false);
    folder.writeFile(QStringLiteral("quorva.ini"), "[Installazione]\r\nTipo=Multiutenza\r\n");
    clsFileINI ini;
    ini.setNomeFile(QStringLiteral("QUORVA.INI"));
    EXPECT_EQ(ini.NomeFile(), folder.file(QStringLiteral("quorva.ini")));
    ini.setSezione(QStringLiteral("Installazione"));
    EXPECT_EQ(ini.Leggi(QStringLiteral("Tipo"), QString()), QStringLiteral("Multiutenza"));
}

// Catches a value that comes back longer than the 254 characters the callers were written for.
TEST(clsFileINI, LongValueIsCutAt254)
{
    TempProgramFolder folder(QStringLiteral("[Help]\nFILEHELP=") + QString(300, QLatin1Char('a')) + QStringLiteral("\n"));
    clsFileINI ini;
    ini.setNomeFile(QStringLiteral("QUORVA.INI"));
    ini.setSezione(QStringLiteral("Help"));
    EXPECT_EQ(ini.Leggi(QStringLiteral("FILEHELP"), QString()), QString(254, QLatin1Char('a')));
}

// Catches AzzeraImpostazioni deleting keys or touching others: the three keys stay, empty, and
// Versione keeps its value.
TEST(Impostazioni, AzzeraImpostazioniEmptiesTheThreeKeys)
{
    TempProgramFolder folder(QStringLiteral(
        "[Installazione]\nTipo=Multiutenza\nVersione=SERVER\n[BaseDati]\nDatabase=/x/QUORVA.mdb\nNFileDB=QUORVA.mdb\n"));
    gFileINI().setNomeFile(QStringLiteral("QUORVA.INI"));
    AzzeraImpostazioni();
    EXPECT_EQ(Impostazioni::Tipo.leggi(QStringLiteral("missing")), QString());
    EXPECT_EQ(Impostazioni::Database.leggi(QStringLiteral("missing")), QString());
    EXPECT_EQ(Impostazioni::NFileDB.leggi(QStringLiteral("missing")), QString());
    EXPECT_EQ(Impostazioni::Versione.leggi(), QStringLiteral("SERVER"));
    const QByteArray testo = folder.readFile(QStringLiteral("QUORVA.INI"));
    EXPECT_TRUE(testo.contains("Tipo=\r\n") && testo.contains("Database=\r\n") && testo.contains("NFileDB=\r\n"))
        << testo.constData();
    RilasciaFileINI();
}

// Catches typed settings that read the wrong section or ignore the declared default.
TEST(Impostazioni, TypedKeysUseTheirSectionAndDefault)
{
    TempProgramFolder folder(QStringLiteral("[Installazione]\nPROVIDER=QSQLITE\n[BaseDati]\nNumDoma=\n"));
    gFileINI().setNomeFile(QStringLiteral("QUORVA.INI"));
    gFileINI().setSezione(QStringLiteral("Help"));   // another routine's section must not matter
    EXPECT_EQ(Impostazioni::PROVIDER.leggi(), QStringLiteral("QSQLITE"));
    EXPECT_EQ(Impostazioni::NumDoma.leggi(), QString());   // present but empty
    Impostazioni::NumDoma.scrivi(QStringLiteral("12"));
    EXPECT_EQ(Impostazioni::NumDoma.leggi(), QStringLiteral("12"));
    EXPECT_EQ(Impostazioni::NREG.leggi(QStringLiteral("x")), QStringLiteral("x"));
    RilasciaFileINI();
}

// Catches per-user defaults that do not match what a new user must see (colour change on,
// underline and bold off, the placeholder date) and flags read other than as numbers.
TEST(Impostazioni, PerUserValuesOfANewUser)
{
    TempProgramFolder folder;
    EXPECT_TRUE(Impostazioni::OptCambia.attiva());
    EXPECT_FALSE(Impostazioni::OptSottolinea.attiva());
    EXPECT_FALSE(Impostazioni::OptAumenta.attiva());
    EXPECT_EQ(Impostazioni::LastUpdate.leggi(), QStringLiteral("__/__/____"));
    EXPECT_EQ(Impostazioni::EMail.leggi(QStringLiteral("Indirizzo e-mail...")), QStringLiteral("Indirizzo e-mail..."));

    Impostazioni::OptCambia.scrivi(QStringLiteral("0"));
    Impostazioni::OptSottolinea.scrivi(QStringLiteral("1"));
    Impostazioni::OptAumenta.scrivi(QStringLiteral("abc"));
    EXPECT_FALSE(Impostazioni::OptCambia.attiva());
    EXPECT_TRUE(Impostazioni::OptSottolinea.attiva());
    EXPECT_FALSE(Impostazioni::OptAumenta.attiva());
}

struct CasoSwitch {
    const char* caso;
    QString argomenti;
    bool debug;
    bool stampa;
};
void PrintTo(const CasoSwitch& c, std::ostream* os) { *os << c.caso; }

class SwitchTest : public ::testing::TestWithParam<CasoSwitch> {};

// Catches switches recognised by a looser comparison than the whole argument text, exactly.
TEST_P(SwitchTest, WholeArgumentTextOnly)
{
    Switch::impostaTestoArgomenti(GetParam().argomenti);
    EXPECT_EQ(Switch::Debug(), GetParam().debug);
    EXPECT_EQ(Switch::StampaSuFile(), GetParam().stampa);
    Switch::ripristina();
}

INSTANTIATE_TEST_SUITE_P(
    Casi, SwitchTest,
    ::testing::Values(CasoSwitch{"debug", QStringLiteral("DEBUG"), true, false},
                      CasoSwitch{"stampa", QStringLiteral("STAMPA_SU_FILE"), false, true},
                      CasoSwitch{"none", QString(), false, false},
                      CasoSwitch{"lower_case", QStringLiteral("debug"), false, false},
                      CasoSwitch{"trailing_blank", QStringLiteral("DEBUG "), false, false},
                      CasoSwitch{"both_words", QStringLiteral("DEBUG STAMPA_SU_FILE"), false, false},
                      CasoSwitch{"other_word", QStringLiteral("DEBUGGER"), false, false}),
    [](const auto& info) { return std::string(info.param.caso); });

// Catches a scrambling that is not its own inverse, changes the length, or breaks on bytes of the
// code page above 127.
TEST(Decripta, RoundTripsWithTheSameKey)
{
    const QString chiaro = QStringLiteral("utente:Pàss-123");
    const QString stored = Impostazioni::scrambleCredential(chiaro, 31);
    EXPECT_NE(stored, chiaro);
    EXPECT_EQ(stored.size(), chiaro.size());
    EXPECT_EQ(Decripta(stored, 31), chiaro);
    // Each byte is XORed: 'A' (0x41) ^ 0x1F = '^' (0x5E).
    EXPECT_EQ(Decripta(QStringLiteral("A"), 0x1F), QStringLiteral("^"));
}

} // namespace
