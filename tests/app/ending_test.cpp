#include "platform/Database.h"
#include "platform/IniFile.h"

#include "support/ProgramRun.h"
#include "support/SampleRegistry.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

namespace {

QString ini(const QString& tipo, const QString& versione, const QString& database, int numDoma = 0)
{
    return QStringLiteral("[Installazione]\nTipo=%1\nVersione=%2\nPROVIDER=QSQLITE\n"
                          "[BaseDati]\nDatabase=%3\nNFileDB=QUORVA.mdb\nNumDoma=%4\n"
                          "[CONNESSIONE]\nNREG=https://127.0.0.1:1/servizi/nreg\n"
                          "[Help]\nFILEHELP=aiuto.txt\n")
        .arg(tipo, versione, database)
        .arg(numDoma);
}

struct Strada {
    const char* nome;
    // Lays out the program folder; may return an object that must live while the program runs.
    std::function<std::shared_ptr<void>(TempProgramFolder&)> prepara;
    const char* copione;
    int codice;
    std::function<void(TempProgramFolder&)> verifica;
};

void PrintTo(const Strada& s, std::ostream* os)
{
    *os << s.nome;
}

const QString kMain = QStringLiteral("#Main");

// The exits of the main window, with its one application current.
std::shared_ptr<void> conDomanda(TempProgramFolder& f)
{
    f.writeIni(ini(QStringLiteral("StandAlone"), QStringLiteral("SERVER"), f.databasePath(), 10));
    writeSampleRegistry(f.databasePath(), {10});
    return nullptr;
}

// After an end that an error forced: no program holds the folder (scripts/check-folder finds it
// free) and the database opens exclusively (no connection of the program left on it).
void finitoPulito(TempProgramFolder& f)
{
    QProcess check;
    check.setStandardInputFile(QProcess::nullDevice());
    check.start(QStringLiteral("bash"), {QStringLiteral(QUORVA_SOURCE_DIR "/scripts/check-folder"), f.path()});
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    platform::Database db;
    EXPECT_NO_THROW(db.open(f.databasePath(), platform::Database::Mode::Exclusive));
}

// The error that a command let out, as the database reports a file that another workstation holds.
#define ERRORE_IN_USO "-2147467259|Il database è in uso da un'altra postazione: riprovare tra qualche istante."

const Strada strade[] = {
    {"NoConfigurationFile",
     [](TempProgramFolder& f) {
         QFile::remove(f.iniPath());
         return std::shared_ptr<void>();
     },
     "Errore di inizializzazione|text|Impossibile trovare il file QUORVA.INI\n"
     "Errore di inizializzazione|click|Ok\n",
     0, nullptr},

    {"LeaveTheInstallation",
     [](TempProgramFolder& f) {
         f.writeIni(ini(QString(), QStringLiteral("SERVER"), QString()));
         return std::shared_ptr<void>();
     },
     "#Frm_Impostazioni|click|cmdEsci\n"
     "Installazione|text|interrompere l'installazione\n"
     // By its text: the real program shows Qt's buttons in Italian.
     "Installazione|click|Sì\n",
     0,
     [](TempProgramFolder& f) { EXPECT_TRUE(QFile::exists(f.iniPath())); }},

    {"DatabaseMissingNotReset",
     [](TempProgramFolder& f) {
         f.writeIni(ini(QStringLiteral("StandAlone"), QStringLiteral("SERVER"), f.file(QStringLiteral("manca.mdb"))));
         return std::shared_ptr<void>();
     },
     "Imposta base dati|click|No\n", 0, nullptr},

    {"SecondInstance",
     [](TempProgramFolder& f) {
         f.writeIni(ini(QStringLiteral("StandAlone"), QStringLiteral("SERVER"), f.databasePath(), 10));
         writeSampleRegistry(f.databasePath(), {10});
         // Another workstation (this test) holds the database exclusively.
         auto altra = std::make_shared<platform::Database>();
         altra->open(f.databasePath(), platform::Database::Mode::Exclusive);
         return std::shared_ptr<void>(altra);
     },
     "Imposta base dati|click|Ok\n", 0, nullptr},

    {"InvalidVersion",
     [](TempProgramFolder& f) {
         f.writeIni(ini(QStringLiteral("StandAlone"), QStringLiteral("XYZ"), f.databasePath(), 10));
         writeSampleRegistry(f.databasePath(), {10});
         return std::shared_ptr<void>();
     },
     "Errore nel file ini|click|Ok\n", 0, nullptr},

    // The window manager's close box on the first-start dialog does what its exit button does: it
    // asks, and Sì ends the program.
    {"InstallationCloseBox",
     [](TempProgramFolder& f) {
         f.writeIni(ini(QString(), QStringLiteral("SERVER"), QString()));
         return std::shared_ptr<void>();
     },
     "#Frm_Impostazioni|close\n"
     "Installazione|text|interrompere l'installazione\n"
     "Installazione|click|Sì\n",
     0, nullptr},

    {"IncompleteDatabase",
     [](TempProgramFolder& f) {
         f.writeIni(ini(QStringLiteral("StandAlone"), QStringLiteral("SERVER"), f.databasePath()));
         return std::shared_ptr<void>();
     },
     "#frmInstOper|click|cmdAnnulla\n"
     "Installazione Base Dati|text|la base dati è incompleta\n"
     "Installazione Base Dati|click|Ok\n",
     0, nullptr},

    {"ChooserCancelled",
     [](TempProgramFolder& f) {
         f.writeIni(ini(QStringLiteral("StandAlone"), QStringLiteral("SERVER"), f.databasePath()));
         writeSampleRegistry(f.databasePath(), {});
         return std::shared_ptr<void>();
     },
     "#Seldoma|click|cmdAnnul\n"
     "Selezione Domanda|click|No\n",
     0, nullptr},

    // Escape on the chooser does what its cancel button does: with no application current it asks,
    // and No ends the program.
    {"ChooserEscape",
     [](TempProgramFolder& f) {
         f.writeIni(ini(QStringLiteral("StandAlone"), QStringLiteral("SERVER"), f.databasePath()));
         writeSampleRegistry(f.databasePath(), {});
         return std::shared_ptr<void>();
     },
     "#Seldoma|key|Escape\n"
     "Selezione Domanda|click|No\n",
     0, nullptr},

    // The new number cannot be had and Annulla ends the program: the next start finds the
    // application that was current before.
    {"NewNumberNotHadAndAnnulla",
     [](TempProgramFolder& f) {
         // Two applications: the start opens the chooser, and the next one could not fall back on
         // the only application.
         f.writeIni(ini(QStringLiteral("StandAlone"), QStringLiteral("SERVER"), f.databasePath(), 10));
         writeSampleRegistry(f.databasePath(), {10, 11});
         return std::shared_ptr<void>();
     },
     "#Seldoma|click|cmdInserisci\n"
     "#FrmnReg|click|CmdnReg\n"
     "#frmMailAggInst|key|a\n"
     "#frmMailAggInst|key|@\n"
     "#frmMailAggInst|key|b\n"
     "#frmMailAggInst|key|.\n"
     "#frmMailAggInst|key|i\n"
     "#frmMailAggInst|key|t\n"
     "#frmMailAggInst|key|Return\n"
     "Errore|text|Si è verificato un errore: \n"
     "Errore|click|Ok\n"
     "ERRORE|text|errore temporaneo\n"
     "ERRORE|click|Cancel\n"
     "ERRORE|text|mancanza di autorizzazione\n"
     "ERRORE|click|Ok\n",
     0,
     [](TempProgramFolder& f) {
         EXPECT_EQ(platform::IniFile::read(f.iniPath(), QStringLiteral("BaseDati"), QStringLiteral("NumDoma"), QString()),
                   QStringLiteral("10"));
     }},

    {"MainWindowExit", conDomanda,
     "#Main|text|Dom.\n"
     "#Main|click|cmdEsci\n",
     0,
     // A SERVER installation keeps its rotating copy on the way out.
     [](TempProgramFolder& f) { EXPECT_TRUE(QFile::exists(f.file(QStringLiteral("backup.001")))); }},

    {"MainWindowCloseBox", conDomanda,
     "#Main|text|Dom.\n"
     "#Main|close\n",
     0,
     [](TempProgramFolder& f) { EXPECT_TRUE(QFile::exists(f.file(QStringLiteral("backup.001")))); }},

    // The web engine is mapped only once the assistance window opens, and goes with the program;
    // a start maps neither the network library nor libzip, nor what they stand on (the first
    // request and the first archive or document load them), nor a library for pugixml.
    {"AssistanceWindow", conDomanda,
     "#Main|text|Dom.\n"
     "#Main|unmapped|libQt6WebEngine\n"
     "#Main|unmapped|libQt6Network\n"
     "#Main|unmapped|libzip\n"
     "#Main|unmapped|libcrypto\n"
     "#Main|unmapped|libpugixml\n"
     "#Main|click|cmdMailHelp\n"
     "Velmora|text|E' opportuno indicare il numero di telefono\n"
     "Velmora|click|Ok\n"
     "#Browser|wait\n"
     "#Browser|mapped|libQt6WebEngineCore\n"
     "#Browser|click|Command1\n"
     "#Main|click|cmdEsci\n",
     0, nullptr},
};

// Errors that no command trapped, thrown from an event that a window's loop delivers (the main
// window's, a modal window's above it), with a description that a server or the engine may make
// long, and an exception of another kind.
const Strada erroriNonIntrappolati[] = {
    {"ErrorInTheMainWindow", conDomanda,
     "#Main|text|Dom.\n"
     "#Main|throw|" ERRORE_IN_USO "\n"
     "Velmora|text|Errore -2147467259\n"
     "Velmora|text|Il database è in uso da un'altra postazione: riprovare tra qualche istante.\n"
     "Velmora|text|Si è verificato un errore imprevisto: il programma viene chiuso.\n"
     "Velmora|click|Ok\n",
     1, finitoPulito},
    {"ErrorInAModalWindow", conDomanda,
     "#Main|text|Dom.\n"
     "#Main|click|cmdSelDoma\n"
     "#Seldoma|throw|" ERRORE_IN_USO "\n"
     "Velmora|text|Errore -2147467259\n"
     "Velmora|click|Ok\n",
     1, finitoPulito},
    {"LongDescriptionCutToItsHead", conDomanda,
     "#Main|text|Dom.\n"
     "#Main|throw|3709|<html><head><title>x</title></head><body><h1>Servizio non disponibile</h1>"
     "<p>" "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
     "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
     "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
     "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
     "CODA</p></body></html>\n"
     "Velmora|text|Errore 3709 Servizio non disponibile\n"
     "Velmora|text|[...]\n"
     "Velmora|click|Ok\n",
     1, finitoPulito},
    {"ExceptionOfAnotherKind", conDomanda,
     "#Main|text|Dom.\n"
     "#Main|throw||vector::_M_range_check\n"
     "Velmora|text|Errore 51 Errore interno\n"
     "Velmora|click|Ok\n",
     1, finitoPulito},
};

class EndingTest : public ::testing::TestWithParam<Strada> {};

// Catches an ending road on which the real program crashes (a window destroyed after Qt has begun
// shutting down), hangs, or ends with another status than its own.
TEST_P(EndingTest, EndsWithItsStatus)
{
    const Strada& strada = GetParam();
    TempProgramFolder folder(std::nullopt);
    folder.writeFile(QStringLiteral("aiuto.txt"), "20000=aiuto.html\r\n");
    folder.writeFile(QStringLiteral("aiuto.html"), "<html><body>Aiuto</body></html>");
    const std::shared_ptr<void> tieni = strada.prepara(folder);

    const ProgramRun run = ProgramRun::start(folder.path(), QString::fromUtf8(strada.copione));

    const std::string uscita = run.output.toStdString();
    EXPECT_TRUE(run.finished) << "the program did not end:\n" << uscita;
    EXPECT_FALSE(run.crashed) << uscita;
    EXPECT_TRUE(run.scriptDone) << uscita;
    EXPECT_EQ(run.exitCode, strada.codice) << uscita;
    if (strada.verifica)
        strada.verifica(folder);
}

INSTANTIATE_TEST_SUITE_P(Strade, EndingTest, ::testing::ValuesIn(strade),
                         [](const auto& info) { return std::string(info.param.nome); });

// Catches an error that leaves a command and aborts the program (std::terminate: status 134, no
// box, the database left open), and a box that shows a library's English text or a whole page.
INSTANTIATE_TEST_SUITE_P(ErroriNonIntrappolati, EndingTest, ::testing::ValuesIn(erroriNonIntrappolati),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
