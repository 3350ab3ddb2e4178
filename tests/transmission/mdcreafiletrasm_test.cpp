#include "transmission/mdCreaFileTrasm.h"

#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Switch.h"
#include "platform/Clock.h"
#include "platform/Cp1252.h"
#include "platform/Errore.h"
#include "platform/Filter.h"
#include "platform/MessageBox.h"

#include "support/DesktopLocale.h"
#include "support/FileBytes.h"
#include "support/FileLimits.h"
#include "support/ReadRefusedAfterCommit.h"
#include "support/ScriptedMessages.h"
#include "transmission/DomandaCampione.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace Msg = platform::Msg;

namespace {

const QString NomeAtteso = DomandaCampione::NomeFileAtteso();
const QString TitoloBox = QStringLiteral("Creazione file di trasmissione - ");
const QString CodaErrore = QStringLiteral("\n\rdurante la creazione del file di trasmissione con i dati della domanda");

QByteArray golden()
{
    const QByteArray atteso = DomandaCampione::FileAtteso();
    EXPECT_FALSE(atteso.isEmpty());
    return atteso;
}

class TrasmissioneTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Clock::setTodayForTests(QDate(2024, 3, 5)); }
    void TearDown() override
    {
        platform::Clock::setTodayForTests(QDate());
        Switch::ripristina();
        QLocale::setDefault(QLocale::c());
    }

    // The transmission files in the program folder, temporary ones included.
    QStringList fileTrasmissione() const
    {
        QStringList nomi;
        for (const QString& nome : QDir(ambiente.folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
            if (nome.startsWith(QLatin1String("QUORVA_")) || nome.startsWith(QLatin1String("DEBUG_")))
                nomi << nome;
        return nomi;
    }

    DomandaCampione ambiente;
};

// Catches any position, form, order, encoding or line end of the file that differs from the record
// layouts: the expected file was written by hand from them.
TEST_F(TrasmissioneTest, WritesTheSampleApplicationExactlyAsTheExpectedFile)
{
    ASSERT_TRUE(CreaFile(812));
    EXPECT_EQ(gNomeFileTrasm, NomeAtteso);
    EXPECT_EQ(fileTrasmissione(), QStringList{NomeAtteso});
    const QByteArray scritto = ambiente.folder.readFile(NomeAtteso);
    EXPECT_EQ(scritto, golden());

    // Read back as Windows-1252 text, the records come in their order.
    const QStringList righe = platform::Cp1252::decode(scritto).split(QStringLiteral("\r\n"));
    QString tipi;
    for (const QString& riga : righe)
        if (!riga.isEmpty())
            tipi += riga.at(1);
    EXPECT_EQ(tipi, QStringLiteral("ZABCCEEEGPPPQQQTTTZ"));
    EXPECT_TRUE(righe.last().isEmpty()) << "the last line ends with CR LF";
}

// Catches partner or sub-item records written for a course that answers "No" (course 1/0002)
// because rows of it are still stored: the file stays the one of the sample.
TEST_F(TrasmissioneTest, ACourseThatAnswersNoSendsNoneOfItsRows)
{
    DomandaCampione::esegui(QStringLiteral("INSERT INTO CorsiPartner (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, "
                                           "CodFiscale, Denominazione, AttivitaSvolta) VALUES (812, 'A', 57, 1, '0002', "
                                           "'RSSMRA70A01H501Z', 'Partner rimasto', 'Docenza')"));
    DomandaCampione::esegui(
        QStringLiteral("UPDATE CorsiSottoVociSpesa SET Selezionato = 1 WHERE NumDoma = 812 AND Corso = '0002'"));
    ASSERT_TRUE(CreaFile(812));
    EXPECT_EQ(ambiente.folder.readFile(NomeAtteso), golden());
}

// Catches a second run that appends to, or keeps, the first file instead of replacing it, and a
// machine locale with another decimal separator leaking into the file: Qt's default locale, or the
// C library's locale of an Italian, German or French desktop (decimal comma: "12,50" for "12.50").
TEST_F(TrasmissioneTest, ASecondRunUnderAnotherLocaleReplacesTheFileWithTheSameBytes)
{
    ASSERT_TRUE(CreaFile(812));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(CreaFile(812));
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    ASSERT_TRUE(CreaFile(812));
    EXPECT_EQ(ambiente.folder.readFile(NomeAtteso), golden());
    EXPECT_EQ(fileTrasmissione(), QStringList{NomeAtteso});
    for (const char* desktop : DesktopLocale::Desktops) {
        SCOPED_TRACE(desktop);
        const DesktopLocale locale(desktop);
        ASSERT_TRUE(locale.ok()) << desktop << " is not generated (scripts/setup)";
        ASSERT_TRUE(CreaFile(812));
        EXPECT_EQ(ambiente.folder.readFile(NomeAtteso), golden());
    }
}

// Catches the shared commands left open or filtered, which the course window would then misread.
TEST_F(TrasmissioneTest, LeavesTheSharedCommandsClosedWithoutFilter)
{
    platform::Recordset& corsi = DE().rs(QStringLiteral("QryCorsi"));
    corsi.openTable(QStringLiteral("QryCorsi"));
    corsi.setFilter(platform::Filter::eq(QStringLiteral("NumDoma"), 900));
    ASSERT_TRUE(CreaFile(812));
    for (const char* comando : {"Domande", "QrySediInteressate", "QrySediIntCorsi", "QryCorsi"}) {
        const platform::Recordset& rs = DE().rs(QLatin1String(comando));
        EXPECT_FALSE(rs.isOpen()) << comando;
        EXPECT_TRUE(rs.filter().isEmpty()) << comando;
    }
}

// Catches a DEBUG run that writes under the real name (the server would take a test file in) or
// without its notice.
TEST_F(TrasmissioneTest, UnderDebugTheNameStartsWithDebugAfterTheNotice)
{
    Switch::impostaTestoArgomenti(QStringLiteral("DEBUG"));
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Il nome dell'allegato è modificato in modo che non venga acquisito"), Msg::Ok,
                 platform::MessageBox::programTitle(), Msg::OkOnly);
    ASSERT_TRUE(CreaFile(812));
    EXPECT_EQ(gNomeFileTrasm, QStringLiteral("DEBUG_") + NomeAtteso);
    EXPECT_EQ(fileTrasmissione(), QStringList{QStringLiteral("DEBUG_") + NomeAtteso});
    EXPECT_EQ(ambiente.folder.readFile(QStringLiteral("DEBUG_") + NomeAtteso), golden());
}

// Catches a failed run that leaves a partial file, a temporary file or an older file under the real
// name, or a name in gNomeFileTrasm; and a run after it that still finds something open.
TEST_F(TrasmissioneTest, AFailureMidwayLeavesNoFileAndTheNextRunWritesNormally)
{
    ASSERT_TRUE(CreaFile(812));   // an earlier complete file of the same name
    gNomeFileTrasm = QStringLiteral("stale");
    DomandaCampione::esegui(QStringLiteral("UPDATE CorsiProp SET Param71 = 9e999 WHERE NumDoma = 812 AND Corso = '0002'"));
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Errore  6 --> Overflow") + CodaErrore, Msg::Ok,
                     TitoloBox + QStringLiteral("ScriviRec_E"), Msg::Critical);
        EXPECT_FALSE(CreaFile(812));
        EXPECT_EQ(boxes.shown().size(), 1) << "one box: the writer's; the caller shows its own";
    }
    EXPECT_TRUE(gNomeFileTrasm.isEmpty());
    EXPECT_TRUE(fileTrasmissione().isEmpty()) << fileTrasmissione().join(QLatin1Char(' ')).toStdString();

    DomandaCampione::esegui(QStringLiteral("UPDATE CorsiProp SET Param71 = 0.01 WHERE NumDoma = 812 AND Corso = '0002'"));
    ASSERT_TRUE(CreaFile(812));
    EXPECT_EQ(ambiente.folder.readFile(NomeAtteso), golden());
}

// Catches a full disk (here a limit on the size of files) passed in silence, with a cut file left
// under the transmission file's name or beside it; and a file readable by others once written.
TEST_F(TrasmissioneTest, AFullDiskIsReportedAndLeavesNoCutFile)
{
    ScopedUmask umask(022);
    const QStringList nascosti = hiddenFiles(ambiente.folder.path());
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("file troppo grande"), Msg::Ok);
        FileSizeLimit limite(1024);
        EXPECT_FALSE(CreaFile(812));
        EXPECT_EQ(boxes.shown().size(), 1);
    }
    EXPECT_TRUE(gNomeFileTrasm.isEmpty());
    EXPECT_TRUE(fileTrasmissione().isEmpty());
    EXPECT_EQ(hiddenFiles(ambiente.folder.path()), nascosti);

    ASSERT_TRUE(CreaFile(812));
    EXPECT_EQ(ambiente.folder.readFile(NomeAtteso), golden());
    EXPECT_EQ(fileMode(ambiente.folder.file(NomeAtteso)), 0600);
}

// Catches a write that follows a link planted under the file's name and so replaces a file
// outside the program folder, or creates one there: the name in the folder becomes the
// transmission file, and what the link named is as it was.
TEST_F(TrasmissioneTest, ALinkUnderTheFilesNameIsReplacedNotFollowed)
{
    for (const bool esiste : {true, false}) {
        SCOPED_TRACE(esiste ? "link to a file outside the folder" : "link to a name not yet there");
        QTemporaryDir fuori;
        const QString bersaglio = fuori.filePath(QStringLiteral("altro.txt"));
        if (esiste)
            writeBytes(bersaglio, "un file di un altro programma");
        const QString nome = ambiente.folder.file(NomeAtteso);
        QFile::remove(nome);
        ASSERT_TRUE(QFile::link(bersaglio, nome));

        ASSERT_TRUE(CreaFile(812));
        EXPECT_FALSE(QFileInfo(nome).isSymLink());
        EXPECT_EQ(ambiente.folder.readFile(NomeAtteso), golden());
        if (esiste)
            EXPECT_EQ(readBytes(bersaglio), QByteArray("un file di un altro programma"));
        else
            EXPECT_FALSE(QFileInfo::exists(bersaglio));
    }
}

// Catches a DEBUG run that asks forever about a course line that cannot be written, or that gives
// up without the module's box.
TEST_F(TrasmissioneTest, UnderDebugAFailingCourseLineIsTriedAgainAndThenGivenUp)
{
    Switch::impostaTestoArgomenti(QStringLiteral("DEBUG"));
    DomandaCampione::esegui(QStringLiteral("UPDATE CorsiProp SET Param74 = 9e999 WHERE NumDoma = 812 AND Corso = '0002'"));
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Il nome dell'allegato"), Msg::Ok);
    boxes.expect(QStringLiteral("Overflow"), Msg::Ok, platform::MessageBox::programTitle(), Msg::OkOnly);
    boxes.expect(QStringLiteral("Overflow"), Msg::Ok, platform::MessageBox::programTitle(), Msg::OkOnly);
    boxes.expect(QStringLiteral("Errore  6 --> Overflow") + CodaErrore, Msg::Ok,
                 TitoloBox + QStringLiteral("ScriviRec_E"), Msg::Critical);
    EXPECT_FALSE(CreaFile(812));
    EXPECT_TRUE(fileTrasmissione().isEmpty());
}

// Catches a file that cannot be created reported as written, or reported without the module's box.
TEST_F(TrasmissioneTest, AFileThatCannotBeCreatedIsReported)
{
    ASSERT_TRUE(QDir(ambiente.folder.path()).mkdir(NomeAtteso));   // a folder stands where the file goes
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Errore  75 --> "), Msg::Ok, TitoloBox + QStringLiteral("Nomina_e_Crea"), Msg::Critical);
    EXPECT_FALSE(CreaFile(812));
    EXPECT_TRUE(gNomeFileTrasm.isEmpty());
    EXPECT_TRUE(QFileInfo(ambiente.folder.file(NomeAtteso)).isDir());
}

// The province's abbreviation cannot be read (the engine refuses the read once) as the file is
// named. Catches a file named without it and written as if whole ("QUORVA__812.A57"), and a
// second box for the one failure: the run's own box tells it and no file is written.
TEST_F(TrasmissioneTest, AProvinceThatCannotBeReadNamesNoFile)
{
    ReadRefusedAfterCommit rifiuto(DE().CorsiDB, QStringLiteral("Province"));
    DE().CorsiDB.beginRead();
    DE().CorsiDB.commit();
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("durante la creazione del file di trasmissione"), Msg::Ok,
                 TitoloBox + QStringLiteral("NomeFile"), Msg::Critical);
    EXPECT_FALSE(CreaFile(812));
    EXPECT_TRUE(rifiuto.refused());
    EXPECT_EQ(boxes.pending(), 0);
    EXPECT_TRUE(gNomeFileTrasm.isEmpty());
    EXPECT_TRUE(fileTrasmissione().isEmpty());
}

// Catches a province abbreviation or group from the data that leads the file out of the program
// folder or into a sub-folder.
TEST_F(TrasmissioneTest, NamePartsFromDataCannotNameAFolder)
{
    struct Caso {
        const char* nome;
        const char* sql;
    };
    const Caso casi[] = {
        {"province with a slash", "UPDATE Province SET SigProv = '../../tmp/x' WHERE Prov = '001'"},
        {"province with a backslash", "UPDATE Province SET SigProv = 'X\\Y' WHERE Prov = '001'"},
        {"province with two dots", "UPDATE Province SET SigProv = '..' WHERE Prov = '001'"},
        {"group with a slash", "UPDATE Domande SET GrupOpe = 'A/' WHERE NumDoma = 812"},
        {"group with two dots", "UPDATE Domande SET GrupOpe = '..' WHERE NumDoma = 812"},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        DomandaCampione::esegui(QString::fromLatin1(caso.sql));
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Errore  52 --> Nome o numero di file non valido") + CodaErrore, Msg::Ok,
                     TitoloBox + QStringLiteral("NomeFile"), Msg::Critical);
        EXPECT_FALSE(CreaFile(812));
        EXPECT_TRUE(gNomeFileTrasm.isEmpty());
        EXPECT_TRUE(fileTrasmissione().isEmpty());
        DomandaCampione::esegui(QStringLiteral("UPDATE Province SET SigProv = 'XY' WHERE Prov = '001'"));
        DomandaCampione::esegui(QStringLiteral("UPDATE Domande SET GrupOpe = 'A' WHERE NumDoma = 812"));
    }
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/x_812.A57")));
}

// Catches each missing-row path reported in other words, under another title, or followed by a file.
TEST(TrasmissioneAnomalie, MissingRowsStopTheRunWithTheirAnomaly)
{
    platform::Clock::setTodayForTests(QDate(2024, 3, 5));
    struct Caso {
        const char* nome;
        const char* sql;                        // what the data lack
        std::function<bool()> esegui;
        const char* testo;
        const char* routine;
    };
    const Caso casi[] = {
        {"no application row", "", [] { return CreaFile(999); },
         "ANOMALIA: domanda non trovata nella tavola delle domande. Impossibile continuare", "NomeFile"},
        {"no presenting operator", "", [] { return ScriviRec_A(999); },
         "ANOMALIA: Operatore Presentatore della Domanda non trovato. Impossibile continuare", "ScriviRec_A"},
        {"no legal seat", "DELETE FROM CorsiSediInteressate WHERE NumDoma = 812 AND TipoCompo = 'SL'",
         [] { return CreaFile(812); },
         "ANOMALIA: Sede Legale dell'Operatore Presentatore non trovata. Impossibile continuare", "ScriviRec_B"},
        {"no site with courses", "DELETE FROM CorsiProp WHERE NumDoma = 812", [] { return CreaFile(812); },
         "ANOMALIA: nessuna sede interessata trovata. Impossibile continuare", "ScriviRec_C"},
        {"no course", "", [] { return ScriviRec_E(999); },
         "ANOMALIA: nessun corso trovato. Impossibile continuare", "ScriviRec_E"},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        DomandaCampione ambienteCaso;
        if (*caso.sql)
            DomandaCampione::esegui(QString::fromLatin1(caso.sql));
        ScriptedMessages boxes;
        boxes.expect(QString::fromUtf8(caso.testo), Msg::Ok, TitoloBox + QLatin1String(caso.routine), Msg::Critical);
        EXPECT_FALSE(caso.esegui());
        EXPECT_TRUE(gNomeFileTrasm.isEmpty());
        QStringList restanti;
        for (const QString& nome : QDir(ambienteCaso.folder.path()).entryList(QDir::Files))
            if (nome.startsWith(QLatin1String("QUORVA_")))
                restanti << nome;
        EXPECT_TRUE(restanti.isEmpty());
    }
    platform::Clock::setTodayForTests(QDate());
}

// Catches a Null amount that stops the writer (after the print the application can no longer be
// corrected, so it could never be sent) instead of being written empty as every Null value is; a
// Null split amount that changes the sum by more than its absence; any other byte changed.
TEST_F(TrasmissioneTest, NullAmountsAreWrittenEmpty)
{
    DomandaCampione::esegui(QStringLiteral("UPDATE CorsiProp SET ParamA1 = NULL, ParamProgettazione = NULL, "
                                           "Param71 = NULL WHERE NumDoma = 812 AND SedeInteressata = 1 AND Corso = '0002'"));
    ScriptedMessages nessuno;
    ASSERT_TRUE(CreaFile(812));
    const QByteArray prima = "#0#,#300#,##,##,#7.25#,#15#,#0.10#,#300#,#15#,#-3.00#,#999.99#,#90#,#0.01#,#0#,#100.00#,"
                             "#10#,#0.00#,#0#,#0.00#,#0#,#1100.00#,#NO#";
    const QByteArray dopo = "#0#,#300#,##,##,##,#15#,#0.10#,#300#,#15#,##,#999.99#,#90#,##,#0#,#100.00#,"
                            "#10#,#0.00#,#0#,#0.00#,#0#,#1099.99#,#NO#";
    QByteArray atteso = golden();
    ASSERT_EQ(atteso.count(prima), 1);
    atteso.replace(prima, dopo);
    EXPECT_EQ(ambiente.folder.readFile(NomeAtteso), atteso);
}

// Catches values the writer cannot convert being written anyway, or failing under the wrong routine:
// a correspondence component must be chosen; a Null activity is "none" and written as 0.
TEST_F(TrasmissioneTest, NullCorrespondenceFailsRecordA)
{
    DomandaCampione::esegui(QStringLiteral("UPDATE Domande SET Corrispondenza = NULL WHERE NumDoma = 812"));
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Errore  13 --> Tipo non corrispondente") + CodaErrore, Msg::Ok,
                 TitoloBox + QStringLiteral("ScriviRec_A"), Msg::Critical);
    EXPECT_FALSE(CreaFile(812));
    EXPECT_TRUE(fileTrasmissione().isEmpty());
}

// Catches a wrong value form: amounts with two decimals and ".", numbers as stored with "," whatever
// the locale, the date, the flags, Null; rounding of amounts as the original's format did it.
TEST(FormeTrasmissione, ValueForms)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Caso {
        const char* nome;
        std::function<QString()> forma;
        const char* atteso;
    };
    const Caso casi[] = {
        {"amount with one decimal", [] { return FormaImporto(12.5); }, "12.50"},
        {"amount zero", [] { return FormaImporto(0.0); }, "0.00"},
        {"amount negative whole", [] { return FormaImporto(-3); }, "-3.00"},
        {"amount from a whole-number column", [] { return FormaImporto(qlonglong(1000)); }, "1000.00"},
        {"amount Null", [] { return FormaImporto(QVariant()); }, ""},
        {"amount held just below a half cent", [] { return FormaImporto(0.285); }, "0.29"},
        {"amount half cent away from zero", [] { return FormaImporto(0.125); }, "0.13"},
        {"negative amount half cent away from zero", [] { return FormaImporto(-0.125); }, "-0.13"},
        {"negative amount below one", [] { return FormaImporto(-0.05); }, "-0.05"},
        {"negative amount with whole part", [] { return FormaImporto(-1234.5); }, "-1234.50"},
        {"amount below half a cent", [] { return FormaImporto(-0.004); }, "0.00"},
        {"large amount", [] { return FormaImporto(123456789012.34); }, "123456789012.34"},
        {"number as stored, whole", [] { return FormaComeMemorizzato(qlonglong(600)); }, "600"},
        {"number as stored, negative", [] { return FormaComeMemorizzato(qlonglong(-12)); }, "-12"},
        {"number as stored, fractional", [] { return FormaComeMemorizzato(12.5); }, "12,5"},
        {"number as stored, negative fractional", [] { return FormaComeMemorizzato(-0.5); }, "-0,5"},
        {"number as stored, fractional held whole", [] { return FormaComeMemorizzato(8.0); }, "8"},
        {"number as stored, very large", [] { return FormaComeMemorizzato(1e20); }, "1E+20"},
        {"text as stored, unchanged", [] { return FormaComeMemorizzato(QStringLiteral(" a#b, \r\nc ")); }, " a#b, \r\nc "},
        {"Null as stored", [] { return FormaComeMemorizzato(QVariant()); }, ""},
        {"date", [] { return FormaData(QDate(2024, 3, 5)); }, "20240305"},
        {"date at year end", [] { return FormaData(QDate(2010, 12, 31)); }, "20101231"},
        {"flag true", [] { return BoolSN(-1); }, "S"},
        {"flag one", [] { return BoolSN(1); }, "S"},
        {"flag false", [] { return BoolSN(0); }, "N"},
        {"decimal point from a comma", [] { return PuntoDecimale(QStringLiteral("12,50")); }, "12.50"},
        {"decimal point already", [] { return PuntoDecimale(QStringLiteral("12.50")); }, "12.50"},
        {"decimal point of empty", [] { return PuntoDecimale(QString()); }, ""},
        {"decimal point, first comma only", [] { return PuntoDecimale(QStringLiteral("1,2,3")); }, "1.2,3"},
        {"decimal point, last character aside", [] { return PuntoDecimale(QStringLiteral("12,")); }, "12,"},
    };
    for (const Caso& caso : casi)
        EXPECT_EQ(caso.forma(), QString::fromUtf8(caso.atteso)) << caso.nome;
    QLocale::setDefault(QLocale::c());
}

// Catches an amount that is no number written as something instead of failing its writer.
TEST(FormeTrasmissione, AmountsThatAreNoNumberThrow)
{
    const std::pair<QVariant, qint64> casi[] = {
        {QVariant(QStringLiteral("abc")), 13},
        {QVariant(std::numeric_limits<double>::infinity()), 6},
    };
    for (const auto& [valore, numero] : casi) {
        SCOPED_TRACE(::testing::PrintToString(valore));
        try {
            FormaImporto(valore);
            ADD_FAILURE() << "no error for " << valore.toString().toStdString();
        } catch (const Errore& e) {
            EXPECT_EQ(e.numero(), numero);
        }
    }
}

} // namespace
