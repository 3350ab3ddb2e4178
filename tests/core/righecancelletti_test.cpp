#include "core/Globali.h"
#include "core/RigheCancelletti.h"
#include "platform/Errore.h"
#include "support/FileLimits.h"
#include "support/ItalianText.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

struct CasoRiga {
    const char* caso;
    QString riga;
    QStringList valori;   // slots 0.. (the rest must be empty)
};
void PrintTo(const CasoRiga& c, std::ostream* os) { *os << c.caso; }

class SeparaCampiTest : public ::testing::TestWithParam<CasoRiga> {};

// Catches a cut that shifts values, keeps stale slots from the previous line, drops inner blanks
// or depends on the separator being a comma.
TEST_P(SeparaCampiTest, FillsTheSlots)
{
    gCampiRiga.fill(QStringLiteral("vecchio"));
    SeparaCampi(GetParam().riga);
    const QStringList& attesi = GetParam().valori;
    for (int i = 0; i < static_cast<int>(gCampiRiga.size()); ++i)
        EXPECT_EQ(gCampiRiga[i], i < attesi.size() ? attesi[i] : QString()) << "slot " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Casi, SeparaCampiTest,
    ::testing::Values(
        CasoRiga{"four_values", QStringLiteral("#A1#,#Roma#,##,#via del Corso#"),
                 {QStringLiteral("A1"), QStringLiteral("Roma"), QString(), QStringLiteral("via del Corso")}},
        CasoRiga{"other_separator", QStringLiteral("#A1#;#Roma#;##;#via del Corso#"),
                 {QStringLiteral("A1"), QStringLiteral("Roma"), QString(), QStringLiteral("via del Corso")}},
        CasoRiga{"first_char_skipped", QStringLiteral("XAB#,#C#"), {QStringLiteral("AB"), QStringLiteral("C")}},
        CasoRiga{"one_value", QStringLiteral("#NULL#"), {QStringLiteral("NULL")}},
        CasoRiga{"empty_line", QString(), {}},
        CasoRiga{"one_char", QStringLiteral("#"), {}},
        CasoRiga{"last_value_unclosed", QStringLiteral("#A#,#B"), {QStringLiteral("A"), QStringLiteral("B")}},
        CasoRiga{"short_tail_ignored", QStringLiteral("#A#,"), {QStringLiteral("A")}}),
    [](const auto& info) { return std::string(info.param.caso); });

QString rigaDi(int valori, const QString& ultimo = QStringLiteral("v"))
{
    QStringList parti;
    for (int i = 0; i < valori - 1; ++i)
        parti << QStringLiteral("v%1").arg(i);
    parti << ultimo;
    return QStringLiteral("#") + parti.join(QStringLiteral("#,#")) + QStringLiteral("#");
}

// Catches a 52nd value silently dropped or written out of bounds, and empty extra values refused.
TEST(SeparaCampi, MoreThan51Values)
{
    SeparaCampi(rigaDi(51, QStringLiteral("ultimo")));
    EXPECT_EQ(gCampiRiga[50], QStringLiteral("ultimo"));

    SeparaCampi(rigaDi(51) + QStringLiteral(",##,##"));   // empty values after the 51st: no error
    EXPECT_EQ(gCampiRiga[0], QStringLiteral("v0"));

    try {
        SeparaCampi(rigaDi(52));
        FAIL() << "no error for a 52nd value";
    } catch (const Errore& e) {
        EXPECT_EQ(e.numero(), 9);
    }
    EXPECT_EQ(gCampiRiga[50], QStringLiteral("v50"));
}

struct CasoRisposta {
    const char* caso;
    QByteArray risposta;
    QStringList attesi;                  // names the caller expects
    QMap<QString, QByteArray> file;      // files that must exist afterwards, with their bytes
    QStringList assenti;                 // names that must not exist afterwards
    int problemi;
};
void PrintTo(const CasoRisposta& c, std::ostream* os) { *os << c.caso; }

class SeparaFileRispostaTest : public ::testing::TestWithParam<CasoRisposta> {};

const QStringList kRegistro{QStringLiteral("OPER.TX1"), QStringLiteral("COMPO.TX1"),
                            QStringLiteral("SEDIOCC.TX1"), QStringLiteral("SEDIUTIL.TX1")};

// Catches files written outside the program folder or outside the caller's list, records put in
// the wrong file, and cut replies left behind as complete files.
TEST_P(SeparaFileRispostaTest, WritesOnlyTheExpectedFiles)
{
    const CasoRisposta& c = GetParam();
    TempProgramFolder folder(QStringLiteral("[BaseDati]\nNumDoma=0\n"), false);
    const QByteArray iniPrima = folder.readFile(QStringLiteral("QUORVA.INI"));
    folder.writeFile(QStringLiteral("$tmpDenOp.tx1"), c.risposta);

    RispostaSeparata esito = SeparaFileRisposta(QStringLiteral("$tmpDenOp.tx1"), c.attesi);

    EXPECT_EQ(esito.problemi.size(), c.problemi) << esito.problemi.join(QLatin1Char('\n')).toStdString();
    for (auto it = c.file.begin(); it != c.file.end(); ++it) {
        QFile staged(esito.percorso(it.key()));
        ASSERT_TRUE(staged.open(QIODevice::ReadOnly)) << it.key().toStdString();
        EXPECT_EQ(staged.readAll(), it.value()) << it.key().toStdString();
    }
    // The callers take a reply whole or not at all; a refused one leaves nothing in the folder.
    const bool accettata = esito.riuscito();
    if (accettata) {
        ASSERT_TRUE(esito.colloca());
        esito.conferma();
    } else {
        esito.annulla();
    }
    for (auto it = c.file.begin(); it != c.file.end(); ++it) {
        if (accettata)
            EXPECT_EQ(folder.readFile(it.key()), it.value()) << it.key().toStdString();
        else
            EXPECT_FALSE(QFileInfo::exists(folder.file(it.key()))) << it.key().toStdString();
    }
    for (const QString& n : c.assenti)
        EXPECT_FALSE(QFileInfo::exists(folder.file(n))) << n.toStdString();
    EXPECT_EQ(folder.readFile(QStringLiteral("QUORVA.INI")), iniPrima);
    // Nothing else stays behind: no temporary file, no refused name.
    QStringList ammessi{QStringLiteral("$tmpDenOp.tx1"), QStringLiteral("QUORVA.INI"), QStringLiteral("usersettings.ini")};
    if (accettata)
        ammessi += c.file.keys();
    const QStringList tutti = QDir(folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& n : tutti)
        EXPECT_TRUE(ammessi.contains(n)) << n.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Casi, SeparaFileRispostaTest,
    ::testing::Values(
        CasoRisposta{"two_files", "OPER.TX1\r\n#A#,#1#\r\n#A#,#2#\r\nEOF\r\nCOMPO.TX1\r\n#A#,#1#,#0#\r\n\r\n", kRegistro,
                     {{QStringLiteral("OPER.TX1"), "#A#,#1#\r\n#A#,#2#\r\n"}, {QStringLiteral("COMPO.TX1"), "#A#,#1#,#0#\r\n"}},
                     {}, 0},
        CasoRisposta{"record_before_name_dropped", "#X#\r\nOPER.TX1\r\n#A#\r\nEOF\r\n", kRegistro,
                     {{QStringLiteral("OPER.TX1"), "#A#\r\n"}}, {}, 0},
        CasoRisposta{"eof_with_blanks", "OPER.TX1\r\n#A#\r\n  EOF  \r\n", kRegistro,
                     {{QStringLiteral("OPER.TX1"), "#A#\r\n"}}, {}, 0},
        CasoRisposta{"parent_folder_name", "..\\x\r\n#A#\r\nEOF\r\nOPER.TX1\r\n#B#\r\nEOF\r\n", kRegistro,
                     {{QStringLiteral("OPER.TX1"), "#B#\r\n"}}, {QStringLiteral("..\\x")}, 1},
        CasoRisposta{"relative_parent_slash", "../x\r\n#A#\r\nEOF\r\n", kRegistro, {}, {}, 1},
        CasoRisposta{"absolute_path", "/etc/x\r\n#A#\r\nEOF\r\n", kRegistro, {}, {}, 1},
        CasoRisposta{"configuration_file", "QUORVA.INI\r\n#A#\r\nEOF\r\n", kRegistro, {}, {}, 1},
        CasoRisposta{"name_not_in_list", "ALTRO.TX1\r\n#A#\r\nEOF\r\n", kRegistro, {}, {QStringLiteral("ALTRO.TX1")}, 1},
        CasoRisposta{"second_name_before_eof", "OPER.TX1\r\n#A#\r\nCOMPO.TX1\r\n#B#\r\nEOF\r\n", kRegistro,
                     {{QStringLiteral("OPER.TX1"), "#A#\r\n#B#\r\n"}}, {QStringLiteral("COMPO.TX1")}, 1},
        CasoRisposta{"cut_reply", "OPER.TX1\r\n#A#\r\nEOF\r\nCOMPO.TX1\r\n#B#\r\n", kRegistro,
                     {{QStringLiteral("OPER.TX1"), "#A#\r\n"}}, {QStringLiteral("COMPO.TX1")}, 1}),
    [](const auto& info) { return std::string(info.param.caso); });

// Catches /etc/x being written at all: the refused absolute name must not reach the file system.
TEST(SeparaFileRisposta, AbsoluteNameNeverWritten)
{
    TempProgramFolder folder(std::nullopt, false);
    const QString fuori = folder.file(QStringLiteral("fuori.tx1"));
    folder.writeFile(QStringLiteral("r.tx1"), (fuori + QStringLiteral("\r\n#A#\r\nEOF\r\n")).toUtf8());
    RispostaSeparata esito = SeparaFileRisposta(QStringLiteral("r.tx1"), {fuori, QStringLiteral("fuori.tx1")});
    EXPECT_EQ(esito.problemi.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(fuori));
}

// Catches a second copy made beside an existing file in another letter case (the loaders would
// read the stale one).
TEST(SeparaFileRisposta, ExistingFileInOtherCaseIsReplaced)
{
    TempProgramFolder folder(std::nullopt, false);
    folder.writeFile(QStringLiteral("oper.tx1"), "#VECCHIO#\r\n");
    folder.writeFile(QStringLiteral("r.tx1"), "OPER.TX1\r\n#NUOVO#\r\nEOF\r\n");
    RispostaSeparata esito = SeparaFileRisposta(QStringLiteral("r.tx1"), kRegistro);
    EXPECT_TRUE(esito.riuscito());
    ASSERT_TRUE(esito.colloca());
    esito.conferma();
    EXPECT_EQ(folder.readFile(QStringLiteral("oper.tx1")), QByteArray("#NUOVO#\r\n"));
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("oper.tx1")}, QDir::Files), QStringList{QStringLiteral("oper.tx1")});
}

// Catches a write failure that is swallowed: the file that cannot be written is reported and the
// old file stays whole.
TEST(SeparaFileRisposta, WriteErrorIsReported)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    TempProgramFolder folder(std::nullopt, false);
    folder.writeFile(QStringLiteral("r.tx1"), "OPER.TX1\r\n#A#\r\nEOF\r\n");
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
    RispostaSeparata esito = SeparaFileRisposta(QStringLiteral("r.tx1"), kRegistro);
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(esito.riuscito());
    EXPECT_TRUE(esito.creati.isEmpty());
}

// Catches the system's English reason of a file of the reply that cannot be written (the disk
// fills up while it is written): the problem names the file and says why in Italian, and the
// file is not kept.
TEST(SeparaFileRisposta, AFileThatFillsTheDiskIsToldInItalian)
{
    TempProgramFolder folder(std::nullopt, false);
    QByteArray risposta = "OPER.TX1\r\n";
    for (int i = 0; i < 2000; ++i)
        risposta += "#A#,#" + QByteArray::number(i) + "#,#un record del registro degli operatori#\r\n";
    folder.writeFile(QStringLiteral("r.tx1"), risposta + "EOF\r\n");
    RispostaSeparata esito = [] {
        FileSizeLimit limite(16 * 1024);
        return SeparaFileRisposta(QStringLiteral("r.tx1"), kRegistro);
    }();
    EXPECT_FALSE(esito.riuscito());
    EXPECT_TRUE(esito.creati.isEmpty());
    ASSERT_EQ(esito.problemi.size(), 1);
    const QString problema = esito.problemi.first();
    EXPECT_EQ(problema.toStdString(), "Errore di scrittura del file OPER.TX1: "
                                      "file troppo grande per il disco o per i limiti del sistema");
    EXPECT_FALSE(hasEnglishWords(problema)) << problema.toStdString();
}

// Catches a placement that stops half-way: a name that is a folder even root cannot replace stops
// the whole reply, and the file already placed before it is taken back.
TEST(SeparaFileRisposta, TargetThatCannotBeCreatedIsReported)
{
    TempProgramFolder folder(std::nullopt, false);
    folder.writeFile(QStringLiteral("compo.tx1"), "#PACCHETTO#\r\n");
    QDir(folder.path()).mkdir(QStringLiteral("OPER.TX1"));
    folder.writeFile(QStringLiteral("r.tx1"), "COMPO.TX1\r\n#B#\r\nEOF\r\nOPER.TX1\r\n#A#\r\nEOF\r\n");
    RispostaSeparata esito = SeparaFileRisposta(QStringLiteral("r.tx1"), kRegistro);
    EXPECT_TRUE(esito.riuscito());
    EXPECT_FALSE(esito.colloca());
    EXPECT_EQ(esito.problemi.size(), 1);
    EXPECT_EQ(folder.readFile(QStringLiteral("compo.tx1")), QByteArray("#PACCHETTO#\r\n"));
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("OPER.TX1"))).isDir());
}

// Catches a withdrawn download that deletes the files it had replaced: after annulla() the
// installation package's registry file is back as it was and the reply's other files are gone.
TEST(SeparaFileRisposta, AnnullaPutsBackWhatTheReplyReplaced)
{
    TempProgramFolder folder(std::nullopt, false);
    folder.writeFile(QStringLiteral("oper.tx1"), "#PACCHETTO#\r\n");
    folder.writeFile(QStringLiteral("r.tx1"), "OPER.TX1\r\n#NUOVO#\r\nEOF\r\nCOMPO.TX1\r\n#B#\r\nEOF\r\n");
    RispostaSeparata esito = SeparaFileRisposta(QStringLiteral("r.tx1"), kRegistro);
    ASSERT_TRUE(esito.colloca());
    EXPECT_EQ(folder.readFile(QStringLiteral("oper.tx1")), QByteArray("#NUOVO#\r\n"));
    esito.annulla();
    EXPECT_EQ(folder.readFile(QStringLiteral("oper.tx1")), QByteArray("#PACCHETTO#\r\n"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{QStringLiteral("oper.tx1"), QStringLiteral("r.tx1")}));
}

// Catches a start-up that takes away the reply another copy of the program is putting in place
// (its staging folder, with the file it has kept aside to put back, must outlive the cleanup) or
// leaves behind the staging folder of a run killed half-way.
TEST(SeparaFileRisposta, StartUpCleanupRemovesOnlyAbandonedStagingFolders)
{
    TempProgramFolder folder(std::nullopt, false);
    folder.writeFile(QStringLiteral(".risposta-AbCdEf/OPER.TX1"), "#A#\r\n");
    folder.writeFile(QStringLiteral("oper.tx1"), "#PACCHETTO#\r\n");
    folder.writeFile(QStringLiteral("r.tx1"), "OPER.TX1\r\n#NUOVO#\r\nEOF\r\nCOMPO.TX1\r\n#B#\r\nEOF\r\n");
    RispostaSeparata inCorso = SeparaFileRisposta(QStringLiteral("r.tx1"), kRegistro);
    ASSERT_TRUE(inCorso.riuscito());
    const QString staged = inCorso.percorso(QStringLiteral("COMPO.TX1"));
    ASSERT_TRUE(QFileInfo::exists(staged));

    EliminaRestiInterrotti({RestoRisposte()});
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral(".risposta-AbCdEf"))));
    EXPECT_TRUE(QFileInfo::exists(staged));
    ASSERT_TRUE(inCorso.colloca());

    EliminaRestiInterrotti({RestoRisposte()});
    inCorso.annulla();
    EXPECT_EQ(folder.readFile(QStringLiteral("oper.tx1")), QByteArray("#PACCHETTO#\r\n"));
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("COMPO.TX1"))));
}

// Catches a missing reply treated as an empty success.
TEST(SeparaFileRisposta, MissingReplyIsReported)
{
    TempProgramFolder folder(std::nullopt, false);
    EXPECT_FALSE(SeparaFileRisposta(QStringLiteral("manca.tx1"), kRegistro).riuscito());
}

// Catches counting that overlaps, ignores binario, or does not leave the caller's text upper-cased.
TEST(ContaOccorrenze, CountsWithoutOverlap)
{
    QString risposta = QStringLiteral("OPER.TX1\r\n#a#\r\nEOF\r\nCOMPO.TX1\r\nSEDIOCC.TX1\r\nSEDIUTIL.TX1\r\n");
    QString copia = risposta;
    EXPECT_EQ(ContaOccorrenze(copia, QStringLiteral(".tx1"), true), 0);
    EXPECT_EQ(copia, risposta);
    EXPECT_EQ(ContaOccorrenze(risposta, QStringLiteral(".tx1"), false), 4);
    EXPECT_TRUE(risposta.startsWith(QStringLiteral("OPER.TX1\r\n#A#")));

    QString quattro = QStringLiteral("aaaa");
    EXPECT_EQ(ContaOccorrenze(quattro, QStringLiteral("aa"), true), 2);
    EXPECT_EQ(ContaOccorrenze(quattro, QString(), true), 0);
}

// Catches a file with one empty line taken as empty, and a missing file not raising in FileConRighe.
TEST(FileVuotoFileConRighe, LinesNotBytes)
{
    TempProgramFolder folder(std::nullopt, false);
    const QString vuoto = folder.writeFile(QStringLiteral("vuoto.txt"), QByteArray());
    const QString rigaVuota = folder.writeFile(QStringLiteral("riga.txt"), "\r\n");
    const QString manca = folder.file(QStringLiteral("manca.txt"));
    EXPECT_TRUE(FileVuoto(manca));
    EXPECT_TRUE(FileVuoto(vuoto));
    EXPECT_FALSE(FileVuoto(rigaVuota));
    EXPECT_FALSE(FileConRighe(vuoto));
    EXPECT_TRUE(FileConRighe(rigaVuota));
    try {
        FileConRighe(manca);
        FAIL() << "no error for a missing file";
    } catch (const Errore& e) {
        EXPECT_EQ(e.numero(), Errore::FileNonTrovato);
    }
}

} // namespace
