#include "maintenance/AggiornaDB.h"
#include "maintenance/Installazione.h"

#include "Ambiente.h"

#include "core/AttesaBaseDati.h"
#include "core/Connessione.h"
#include "core/CopieBaseDati.h"
#include "core/Impostazioni.h"
#include "platform/DatabaseLock.h"
#include "platform/EndProgram.h"
#include "platform/MessageBox.h"
#include "support/AlternatingWorkstation.h"
#include "support/BackgroundOpen.h"
#include "support/HeldDatabase.h"
#include "support/HeldUntilWaitWindow.h"
#include "support/OtherUser.h"
#include "support/OtherWorkstation.h"
#include "support/PermissionBits.h"
#include "support/ScriptedMessages.h"
#include "support/SymbolicLinks.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <utility>

#include <dlfcn.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace Msg = platform::Msg;

namespace {

const QString kServer = QStringLiteral("QUORVA ***SERVER***");

// Runs an action once, as this process lets go of its lock on the workstations' lock file of the
// database at path (a connection's change of mode, a lock released): the moment at which a colleague's
// start would find the database free. One at a time; the action runs on the thread that let go.
class AtLockRelease {
public:
    AtLockRelease(const QString& path, std::function<void()> action)
    {
        s_lockFile = platform::DatabaseLock::lockFilePath(path);
        s_action = std::move(action);
        s_ran = false;
    }
    ~AtLockRelease() { s_action = {}; }
    AtLockRelease(const AtLockRelease&) = delete;
    AtLockRelease& operator=(const AtLockRelease&) = delete;

    bool ran() const { return s_ran; }

    // Called by flock below once it has let a lock go.
    static void released(int fd)
    {
        if (!s_action)
            return;
        struct stat held {};
        struct stat lockFile {};
        if (::fstat(fd, &held) != 0 || ::stat(QFile::encodeName(s_lockFile).constData(), &lockFile) != 0
            || held.st_ino != lockFile.st_ino || held.st_dev != lockFile.st_dev)
            return;
        s_ran = true;
        std::exchange(s_action, {})();
    }

private:
    static inline QString s_lockFile;
    static inline std::function<void()> s_action;
    static inline bool s_ran = false;
};

QString ini()
{
    return QStringLiteral("[Installazione]\nTipo=Multiutenza\nVersione=SERVER\nPROVIDER=QSQLITE\n[BaseDati]\n"
                          "Database=QUORVA.mdb\nNFileDB=QUORVA.mdb\n[CONNESSIONE]\nPWD=") +
           Impostazioni::scrambleCredential(QStringLiteral("operatore:segreto"), 31) +
           QStringLiteral("\nCHIAVE=31\nNREG=https://127.0.0.1:1/nreg.asp\n[Help]\nFILEHELP=aiuto.idx\n");
}

// A SERVER installation with the sample registry files downloaded and two applications of
// operator A/12 (1 unprinted, 2 printed in final form).
class AggiornaDBTest : public ::testing::Test {
protected:
    AggiornaDBTest() : amb(ini())
    {
        amb.folder.writeFile("aiuto.idx", "18000=aggiorna.html\r\n");
        const QDir registro(QStringLiteral(QUORVA_SOURCE_DIR "/resources/data/registro"));
        for (const char* nome : {"oper.tx1", "compo.tx1", "sediocc.tx1", "sediutil.tx1"})
            QFile::copy(registro.filePath(nome), amb.folder.file(nome));
        // The municipality of A/12's legal seat lies in the applications' province.
        amb.esegui("INSERT INTO Comuni (CodComune, Prov) VALUES ('001120', 'TO')");
        amb.esegui("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, DenominazioneOp, DomandaStampata) VALUES "
                   "(1, 'A', 12, 'TO', 'Vecchio nome', 0), (2, 'A', 12, 'TO', 'Vecchio nome', -1)");
    }
    ~AggiornaDBTest() override { gFileLogAggiorna.clear(); }

    QStringList file(const QString& cartella = {}) const
    {
        return QDir(amb.folder.path() + "/" + cartella).entryList(QDir::Files, QDir::Name);
    }
    std::string nomi() const
    {
        return AmbienteCaricamento::righe("SELECT NumDoma, DenominazioneOp FROM Domande ORDER BY NumDoma").join(" / ").toStdString();
    }

    AmbienteCaricamento amb;
};

} // namespace

// This test program's flock: the system's, and then AtLockRelease's moment.
extern "C" int flock(int fd, int operation)
{
    using Flock = int (*)(int, int);
    static const auto system = reinterpret_cast<Flock>(::dlsym(RTLD_NEXT, "flock"));
    const int result = system(fd, operation);
    if (result == 0 && (operation & LOCK_UN))
        AtLockRelease::released(fd);
    return result;
}

// Catches a run that does not apply the registry, keeps the safety copy, leaves registry files in
// the program folder, does not offer the log of a printed application, or leaves the database
// open to other workstations.
TEST_F(AggiornaDBTest, SuccessfulRunAppliesAndArchives)
{
    ScriptedMessages boxes;
    boxes.expect("E' stato creato un file di log con nome: ", Msg::No, QStringLiteral("Aggiornamento Base Dati"),
                 Msg::YesNo);
    ASSERT_TRUE(AggiornaDB(kServer));
    EXPECT_EQ(nomi(), "1|ASSOCIAZIONE FORMAZIONE LAVORO PIEMONTE / 2|Vecchio nome");
    EXPECT_EQ(file("CAR"), (QStringList{"compo.car", "oper.car", "sediocc.car", "sediutil.car"}));
    EXPECT_FALSE(QFileInfo::exists(gDatabase + "_BAK"));
    EXPECT_TRUE(file().filter(".tx1").isEmpty());
    EXPECT_TRUE(amb.folder.readFile("AggiornaDB.LOG").startsWith("- Proposta N. 2 dell'Operatore A-12 "));
    EXPECT_GT(AmbienteCaricamento::conta("CorsiSediInteressate"), 0);
    EXPECT_EQ(DE().CorsiDB.mode(), platform::Database::Mode::Exclusive);
    // The offer says what Sì does on this system: the program's own viewer, no other system's editor.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.endsWith(
        "AggiornaDB.LOG, contenente alcune note all'aggiornamento. Rispondendo Sì il programma lo mostra in una "
        "propria finestra.\r\n\r\nVisualizzare subito il file di log?"))
        << boxes.shown()[0].text.toStdString();
}

// Catches a failed site refresh being reported as success with the registry kept: the safety copy
// is put back, the log deleted and the files moved to BAD.
TEST_F(AggiornaDBTest, FailedSiteRefreshRestoresTheCopy)
{
    amb.esegui("CREATE TRIGGER rifiuta BEFORE INSERT ON CorsiSediInteressate BEGIN SELECT RAISE(ABORT, 'no'); END");
    const qint64 operatori = AmbienteCaricamento::conta("CorsiOper");
    ScriptedMessages boxes;
    boxes.expect("Errore in AggiornaSediInteressate - ", Msg::Ok);
    boxes.expect("Ripristino della base dati riuscito", Msg::Ok, QStringLiteral("Aggiornamento Base Dati"),
                 Msg::Information);
    EXPECT_FALSE(AggiornaDB(kServer));
    EXPECT_EQ(nomi(), "1|Vecchio nome / 2|Vecchio nome");
    EXPECT_EQ(AmbienteCaricamento::conta("CorsiOper"), operatori);
    EXPECT_EQ(file("BAD"), (QStringList{"compo.car", "oper.car", "sediocc.car", "sediutil.car"}));
    EXPECT_FALSE(QDir(amb.folder.path()).exists("CAR"));
    EXPECT_FALSE(QFileInfo::exists(gDatabase + "_BAK"));
    EXPECT_FALSE(QFileInfo::exists(amb.folder.file("AggiornaDB.LOG")));
}

// Catches a failing loader being kept: its message, the restore, the database as before.
TEST_F(AggiornaDBTest, FailingLoaderRestoresTheCopy)
{
    amb.folder.writeFile("compo.tx1", "#A#,#x#\r\n");
    ScriptedMessages boxes;
    boxes.expect("", Msg::Ok);   // the components loader's own message
    boxes.expect("Ripristino della base dati riuscito", Msg::Ok, QStringLiteral("Aggiornamento Base Dati"));
    EXPECT_FALSE(AggiornaDB(kServer));
    EXPECT_EQ(nomi(), "1|Vecchio nome / 2|Vecchio nome");
    EXPECT_EQ(AmbienteCaricamento::conta("CorsiOper"), 0);
    EXPECT_EQ(file("BAD").size(), 4);
}

// Catches the refusals doing work: a CLIENT installation, an unknown kind, an incomplete set of files.
TEST_F(AggiornaDBTest, RefusalsTouchNothing)
{
    {
        ScriptedMessages boxes;
        boxes.expect("disponibile solo dalle installazioni di tipo SERVER.", Msg::Ok,
                     QStringLiteral("Funzione non disponibile"), Msg::Critical);
        boxes.expect("impossibile rilevare tipo di installazione in uso", Msg::Ok, QStringLiteral("Anomalia"));
        EXPECT_FALSE(AggiornaDB("QUORVA ___CLIENT___"));
        EXPECT_FALSE(AggiornaDB("QUORVA"));
        EXPECT_EQ(file().filter(".tx1").size(), 4);
    }
    QFile::remove(amb.folder.file("sediocc.tx1"));
    ScriptedMessages boxes;
    boxes.expect("ATTENZIONE: la base dati è incompleta.", Msg::Ok, QStringLiteral("Installazione Base Dati"));
    EXPECT_FALSE(AggiornaDB(kServer));
    EXPECT_EQ(file("BAD"), (QStringList{"compo.car", "oper.car", "sediutil.car"}));
    EXPECT_FALSE(QFileInfo::exists(gDatabase + "_BAK"));
    EXPECT_EQ(nomi(), "1|Vecchio nome / 2|Vecchio nome");
}

// Catches a run that goes on while another workstation holds the database: the registry files are
// deleted and the program ends.
TEST_F(AggiornaDBTest, HeldDatabaseEndsTheProgram)
{
    platform::Database altro;
    altro.open(gDatabase, platform::Database::Mode::Shared);
    ScriptedMessages boxes;
    boxes.expect("Qualche client potrebbe ancora essere connesso", Msg::Ok);
    EXPECT_THROW(AggiornaDB(kServer), platform::ProgramEnded);
    EXPECT_TRUE(file().filter(".tx1").isEmpty());
    altro.close();
}

// Catches a registry update run on a connection that another workstation shares going on, although
// the box of its refused exclusive open says that the program will exit: the program ends, the
// downloaded files go, no copy is made and the registry is untouched.
TEST_F(AggiornaDBTest, AnotherWorkstationConnectedEndsTheProgram)
{
    gTipoInstallazione = QStringLiteral("Multiutenza");
    const qint64 operatori = AmbienteCaricamento::conta("CorsiOper");
    platform::Database altro;
    altro.open(gDatabase, platform::Database::Mode::Shared);
    ScriptedMessages boxes;
    boxes.expect("Il programma uscira.", Msg::Ok);
    EXPECT_THROW(AggiornaBaseDati(), platform::ProgramEnded);
    altro.close();
    EXPECT_FALSE(QFileInfo::exists(amb.folder.databasePath() + "_BAK"));
    EXPECT_TRUE(file().filter(".tx1").isEmpty());
    if (!DE().CorsiDB.isOpen())
        DE().CorsiDB.open(amb.folder.databasePath(), platform::Database::Mode::Shared);
    EXPECT_EQ(AmbienteCaricamento::conta("CorsiOper"), operatori);
    EXPECT_EQ(nomi(), "1|Vecchio nome / 2|Vecchio nome");
}

// Catches the update that let the database go between its safety copy and its writes (the copy
// put the connection back in its configured mode, and the writes took the database alone again): a
// colleague whose start came in between kept the writes out, and the update ended the program,
// its downloads deleted. The colleague here is a second process that connects the moment this
// process lets the database's workstations' lock go; the update holds it from before its copy to
// its end, so no such moment comes, and the update lands.
TEST_F(AggiornaDBTest, NoColleagueComesInBetweenTheCopyAndTheWrites)
{
    gTipoInstallazione = QStringLiteral("Multiutenza");
    const QString database = amb.folder.databasePath();
    // As AggiornaDB leaves it after the reference tables' job.
    DE().CorsiDB.setMode(platform::Database::Mode::Exclusive);
    gFileLogAggiorna = amb.folder.file("AggiornaDB.LOG");
    std::optional<AlternatingWorkstation> collega;
    EsitoAggiornamento esito = EsitoAggiornamento::NonIniziato;
    {
        const AtLockRelease rilascio(database, [&] {
            collega.emplace(database, QStringList{"SELECT count(*) FROM Domande"}, QStringList{"SELECT 1"});
            EXPECT_TRUE(collega->running()) << collega->output().constData();
        });
        ScriptedMessages boxes;
        boxes.expect("E' stato creato un file di log con nome: ", Msg::No);
        EXPECT_NO_THROW(esito = AggiornaBaseDati());
        EXPECT_FALSE(rilascio.ran()) << "the database was let go during the update, and a colleague connected";
    }
    EXPECT_EQ(esito, EsitoAggiornamento::Applicato);
    EXPECT_EQ(DE().CorsiDB.mode(), platform::Database::Mode::Exclusive);
    EXPECT_EQ(nomi(), "1|ASSOCIAZIONE FORMAZIONE LAVORO PIEMONTE / 2|Vecchio nome");
    EXPECT_FALSE(QFileInfo::exists(database + "_BAK"));
    if (collega)
        collega->stop();
}

// Catches the safety copy that the update makes first waiting for a database that another
// workstation holds with the busy pointer alone for the copy's 30 s, without a word and without a
// way to give up: after a moment a window over the update's window says so, with the normal
// pointer, while that window takes no click. Annulla (also as the other workstation lets go) stops
// the update with the boxes of a copy that could not be made, before it starts: no copy, the
// registry and its files as they were, the connection open again alone. The other workstation
// letting go gets the copy made and the update run.
TEST_F(AggiornaDBTest, SafetyCopyWaitForAHeldDatabaseIsToldAndCanBeGivenUp)
{
    const QString database = amb.folder.databasePath();
    const QString copia = database + "_BAK";
    for (const HeldUntilWaitWindow::Case& caso : HeldUntilWaitWindow::cases) {
        SCOPED_TRACE(caso.name);
        const bool rinuncia = caso.givenUp();
        DE().chiudiTutti();
        DE().CorsiDB.close();
        DE().CorsiDB.open(database, platform::Database::Mode::Exclusive);
        const QByteArray registro = amb.folder.readFile("oper.tx1");
        // Where AggiornaDB has the update write its notes.
        gFileLogAggiorna = amb.folder.file("AggiornaDB.LOG");
        QWidget principale;
        principale.show();
        std::optional<bool> principaleAbilitata;
        HeldUntilWaitWindow altra(database, caso.ending, [&](frmAttesaBaseDati&) {
            principaleAbilitata = principale.isEnabled();
        });
        ASSERT_TRUE(altra.held()) << altra.output().constData();
        {
            ScriptedMessages boxes;
            if (rinuncia) {
                // The other workstation's write ends as the user reads why the update stopped.
                boxes.expect("Crea_DB_Backup - -2147467259 - Il database è in uso da un'altra postazione: riprovare tra "
                             "qualche istante.",
                             Msg::Ok, QStringLiteral("Installazione/Aggiornamento Base Dati"), Msg::Critical)
                    .whenShown([&altra] { altra.release(); });
                boxes.expect("Copia di sicurezza della base dati non riuscita. Impossibile continuare l'operazione di "
                             "aggiornamento.",
                             Msg::Ok, QStringLiteral("Aggiornamento Base Dati"), Msg::Critical);
            } else {
                boxes.expect("E' stato creato un file di log con nome: ", Msg::No);
            }
            EXPECT_EQ(AggiornaBaseDati(&principale),
                      rinuncia ? EsitoAggiornamento::NonIniziato : EsitoAggiornamento::Applicato);
            EXPECT_EQ(boxes.shown().size(), rinuncia ? 2 : 1);
        }
        altra.expectTold();
        ASSERT_TRUE(principaleAbilitata.has_value());
        EXPECT_FALSE(*principaleAbilitata) << "the update's window took clicks while the copy waited";
        EXPECT_TRUE(principale.isEnabled());
        EXPECT_FALSE(QFileInfo::exists(copia));
        ASSERT_TRUE(DE().CorsiDB.isOpen());
        EXPECT_EQ(DE().CorsiDB.mode(), platform::Database::Mode::Exclusive);
        if (rinuncia) {
            EXPECT_EQ(nomi(), "1|Vecchio nome / 2|Vecchio nome");
            EXPECT_EQ(AmbienteCaricamento::conta("CorsiOper"), 0);
            EXPECT_EQ(amb.folder.readFile("oper.tx1"), registro);
            EXPECT_FALSE(QFileInfo::exists(amb.folder.file("AggiornaDB.LOG")));
            continue;
        }
        EXPECT_EQ(nomi(), "1|ASSOCIAZIONE FORMAZIONE LAVORO PIEMONTE / 2|Vecchio nome");
    }
}

// Catches an update that waited for another program's write with the busy pointer alone for 5 s,
// under a panel whose Annulla did nothing, and then ended the program; and the downloaded registry
// files of an update that did not start left in the program folder, where a later download (the
// companies') applied them unasked. The exclusive open waits in words, and its Annulla, as the
// safety copy's, a wait that ran out and a copy that could not be made, stops the update before it
// starts: the program goes on, the registry and the applications are as before, no copy and no
// CAR, and the files are in BAD as they were downloaded, none left in the program folder.
TEST_F(AggiornaDBTest, UpdateThatDidNotStartSetsItsDownloadsAside)
{
    const QString database = amb.folder.databasePath();
    const QString copia = database + "_BAK";
    std::map<QString, QByteArray> scaricati;
    for (const QString& nome : file().filter(".tx1"))
        scaricati[nome] = amb.folder.readFile(nome);
    ASSERT_EQ(scaricati.size(), 4u);

    enum class Ostacolo { AnnullaAllApertura, AnnullaAllaCopia, AttesaFinita, CopiaImpossibile };
    for (const Ostacolo ostacolo :
         {Ostacolo::AnnullaAllApertura, Ostacolo::AnnullaAllaCopia, Ostacolo::AttesaFinita, Ostacolo::CopiaImpossibile}) {
        SCOPED_TRACE(static_cast<int>(ostacolo));
        for (const auto& [nome, byte] : scaricati)
            amb.folder.writeFile(nome, byte);
        QDir(amb.folder.file("BAD")).removeRecursively();
        QWidget principale;
        principale.show();
        // Another program takes the database before the update's exclusive open, or as the copy
        // opens it (after that open), and lets it go as the user reads why the update stopped.
        std::optional<HeldUntilWaitWindow> finestra;
        std::optional<ShortCheckWait> attesaBreve;
        std::optional<HeldDatabase> tenuta;
        std::optional<AtBackgroundOpen> allaCopia;
        std::function<void()> lascia = [] {};
        if (ostacolo == Ostacolo::AnnullaAllApertura) {
            finestra.emplace(database, HeldUntilWaitWindow::Ending::GiveUp);
            lascia = [&] { finestra->release(); };
        } else if (ostacolo == Ostacolo::AnnullaAllaCopia) {
            allaCopia.emplace(database, [&] { finestra.emplace(database, HeldUntilWaitWindow::Ending::GiveUp); });
            lascia = [&] { finestra->release(); };
        } else if (ostacolo == Ostacolo::AttesaFinita) {
            attesaBreve.emplace();
            allaCopia.emplace(database, [&] { tenuta.emplace(database); });
            lascia = [&] { tenuta->release(); };
        } else {
            // A folder where the copy should go: it cannot take the copy's place.
            ASSERT_TRUE(QDir().mkpath(copia + "/dentro"));
        }
        {
            ScriptedMessages boxes;
            if (ostacolo == Ostacolo::AnnullaAllApertura) {
                boxes.expect("Errore -2147467259\r\nIl database è in uso da un'altra postazione: riprovare tra qualche "
                             "istante.\r\n\r\nL'aggiornamento della base dati non è stato eseguito: la base dati non è "
                             "stata modificata. I file scaricati sono stati spostati nella cartella BAD del programma: "
                             "per aggiornare la base dati occorre scaricarli di nuovo.",
                             Msg::Ok, QStringLiteral("Aggiornamento Base Dati"), Msg::Critical)
                    .whenShown(lascia);
            } else {
                boxes.expect("Crea_DB_Backup - ", Msg::Ok, QStringLiteral("Installazione/Aggiornamento Base Dati"),
                             Msg::Critical)
                    .whenShown(lascia);
                boxes.expect("Copia di sicurezza della base dati non riuscita.", Msg::Ok,
                             QStringLiteral("Aggiornamento Base Dati"), Msg::Critical);
            }
            EXPECT_FALSE(AggiornaDB(kServer, nullptr, &principale));
        }
        if (finestra) {
            ASSERT_TRUE(finestra->held()) << finestra->output().constData();
            finestra->expectTold();
        }
        if (allaCopia) {
            EXPECT_TRUE(allaCopia->ran());
        }
        EXPECT_TRUE(file().filter(".tx1").isEmpty()) << "a later download would apply them";
        for (const auto& [nome, byte] : scaricati) {
            const QString archiviato = "BAD/" + QFileInfo(nome).completeBaseName() + ".car";
            EXPECT_TRUE(amb.folder.readFile(archiviato) == byte) << archiviato.toStdString() << " is not the download";
        }
        EXPECT_FALSE(QDir(amb.folder.path()).exists("CAR"));
        if (ostacolo != Ostacolo::CopiaImpossibile) {
            EXPECT_FALSE(QFileInfo::exists(copia));
        }
        if (!DE().CorsiDB.isOpen())
            DE().CorsiDB.open(database, platform::Database::Mode::Shared);
        EXPECT_EQ(nomi(), "1|Vecchio nome / 2|Vecchio nome");
        EXPECT_EQ(AmbienteCaricamento::conta("CorsiOper"), 0);
        QDir(copia).removeRecursively();
    }
}

// Catches a successful update that does not raise the database's update counter, which tells the
// next start whether an interrupted update had landed.
TEST_F(AggiornaDBTest, SuccessfulRunRaisesTheUpdateCounter)
{
    const qint64 prima = DE().CorsiDB.scalar("PRAGMA user_version").toLongLong();
    ScriptedMessages boxes;
    boxes.expect("E' stato creato un file di log con nome: ", Msg::No);
    ASSERT_TRUE(AggiornaDB(kServer));
    EXPECT_EQ(DE().CorsiDB.scalar("PRAGMA user_version").toLongLong(), prima + 1);
}

// The start that finds the safety copy of an interrupted update, before it opens the connection
// (the database that an interrupted update left damaged may not even open). Catches a copy ignored
// or deleted while another workstation holds the database, a damaged database replaced unasked or
// lost, and a start that goes on with both damaged.
class CopiaDiUnAggiornamentoInterrotto : public AggiornaDBTest {
protected:
    void SetUp() override
    {
        gTipoInstallazione = QStringLiteral("Multiutenza");
        ASSERT_TRUE(QFile::copy(gDatabase, gDatabase + "_BAK"));
        DE().chiudiTutti();
        DE().CorsiDB.close();
    }
    // Overwrites bytes in the middle of a database file, as a failing disk would.
    static void danneggia(const QString& file)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(f.size() / 2);
        f.write(QByteArray(8192, '\x5a'));
    }
    // The files of the program folder that the put-back keeps: the database it replaced.
    QStringList conservate() const
    {
        return QDir(amb.folder.path()).entryList({"QUORVA_prima_del_ripristino_*"}, QDir::Files);
    }
    // Runs statements on a database file as another program would, leaving nothing beside it.
    static void esegui(const QString& file, const QStringList& statements)
    {
        const QString nome = QStringLiteral("esegui-") + file;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
            db.setDatabaseName(file);
            ASSERT_TRUE(db.open()) << file.toStdString();
            for (const QString& sql : statements) {
                QSqlQuery q(db);
                EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
            }
        }
        QSqlDatabase::removeDatabase(nome);
    }
    // The applications whose number is numero in a database file, read as another program would.
    static int domande(const QString& file, int numero)
    {
        const QString nome = QStringLiteral("domande-") + file;
        int trovate = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
            db.setDatabaseName(file);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            QSqlQuery q(db);
            if (db.open() && q.exec(QStringLiteral("SELECT count(*) FROM Domande WHERE NumDoma = %1").arg(numero)) && q.next())
                trovate = q.value(0).toInt();
        }
        QSqlDatabase::removeDatabase(nome);
        return trovate;
    }
    // A database damaged far from the applications: a page of a table of its own, which fills the
    // middle of the file, overwritten as a failing disk would. The engine still stores applications.
    static void danneggiaLontanoDalleDomande(const QString& file)
    {
        esegui(file, {"CREATE TABLE Riempimento (dati BLOB)",
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                      "INSERT INTO Riempimento SELECT randomblob(600) FROM n"});
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(f.size() / 2 / 4096 * 4096));
        ASSERT_EQ(f.write(QByteArray(4096, '\x5a')), 4096);
    }
};

// Catches the update that wrote its safety copy over the copy that the start had kept, and deleted
// it at its end: a copy above the database's update counter (the database replaced since by an
// older one) held updates and work the database lacks, which were lost with no word. A copy that
// the start keeps (newer, or one it cannot judge) the update keeps too: it says so in the start's
// words, and does not run, its downloads set aside. A copy that holds nothing the database lacks
// (one the start left because a colleague was connected) is no hindrance: the update's own copy
// replaces it, and the update lands.
TEST_F(CopiaDiUnAggiornamentoInterrotto, LaCopiaCheLAvvioTieneLAggiornamentoNonLaSostituisce)
{
    const QString database = amb.folder.databasePath();
    const QString copia = database + "_BAK";
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        QString allAvvio;      // a part of the start's box, which keeps the copy
        QString tenuta;        // a part of the update's box; empty: the update lands
    };
    std::optional<platform::Database> collega;
    const Caso casi[] = {
        {"a copy newer than the database",
         [&] {
             esegui(copia, {"INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, DenominazioneOp, DomandaStampata) "
                            "VALUES (1005, 'A', 12, 'TO', 'Solo nella copia', 0)",
                            "PRAGMA user_version = 7"});
             esegui(database, {"PRAGMA user_version = 5"});
         },
         "La copia è stata fatta ", "all'aggiornamento n. 7; la base dati è all'aggiornamento n. 5: è più vecchia della copia"},
        {"a copy that is no database", [&] { amb.folder.writeFile("QUORVA.mdb_BAK", "non è una base dati"); },
         "La base dati è integra, ma la copia non è una base dati", "La copia non è una base dati"},
        {"a copy at the database's counter, left while a colleague was connected",
         [&] { collega.emplace().open(database, platform::Database::Mode::Shared); },
         "Altre postazioni stanno usando la base dati: la copia resta dov'è", {}},
    };
    const QByteArray copiaIniziale = amb.folder.readFile("QUORVA.mdb_BAK");
    const QByteArray baseIniziale = amb.folder.readFile("QUORVA.mdb");
    std::map<QString, QByteArray> scaricati;
    for (const QString& nome : file().filter(".tx1"))
        scaricati[nome] = amb.folder.readFile(nome);
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        amb.folder.writeFile("QUORVA.mdb", baseIniziale);
        amb.folder.writeFile("QUORVA.mdb_BAK", copiaIniziale);
        for (const auto& [nome, byte] : scaricati)
            amb.folder.writeFile(nome, byte);
        caso.prepara();
        const QByteArray tenuta = amb.folder.readFile("QUORVA.mdb_BAK");
        {
            ScriptedMessages boxes;
            boxes.expect(caso.allAvvio, Msg::Ok, QStringLiteral("Aggiornamento Base Dati"), Msg::Exclamation);
            ControllaAggiornamentoInterrotto();
        }
        ASSERT_TRUE(amb.folder.readFile("QUORVA.mdb_BAK") == tenuta);
        collega.reset();
        RiapriDB();
        {
            ScriptedMessages boxes;
            if (caso.tenuta.isEmpty()) {
                boxes.expect("E' stato creato un file di log con nome: ", Msg::No);
            } else {
                boxes.expect("È presente la copia di sicurezza " + copia
                                 + " di un aggiornamento della base dati che non si è concluso. ",
                             Msg::Ok, QStringLiteral("Aggiornamento Base Dati"), Msg::Exclamation);
                boxes.expect("Copia di sicurezza della base dati non riuscita. Impossibile continuare l'operazione di "
                             "aggiornamento.",
                             Msg::Ok, QStringLiteral("Aggiornamento Base Dati"), Msg::Critical);
            }
            EXPECT_EQ(AggiornaDB(kServer), caso.tenuta.isEmpty());
            if (!caso.tenuta.isEmpty() && !boxes.shown().isEmpty()) {
                for (const QString& parte : {caso.tenuta, QStringLiteral("\"Aggiorna base dati\" non viene eseguito")})
                    EXPECT_TRUE(boxes.shown()[0].text.contains(parte)) << boxes.shown()[0].text.toStdString();
            }
        }
        if (caso.tenuta.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(copia));
            EXPECT_EQ(nomi(), "1|ASSOCIAZIONE FORMAZIONE LAVORO PIEMONTE / 2|Vecchio nome");
        } else {
            EXPECT_TRUE(amb.folder.readFile("QUORVA.mdb_BAK") == tenuta) << "the kept copy was replaced or removed";
            EXPECT_EQ(nomi(), "1|Vecchio nome / 2|Vecchio nome");
            EXPECT_EQ(file("BAD").size(), 4) << "the downloads were left for a later run to apply";
        }
        QDir(amb.folder.file("BAD")).removeRecursively();
        QDir(amb.folder.file("CAR")).removeRecursively();
        DE().chiudiTutti();
        DE().CorsiDB.close();
    }
}

// Catches a put-back applied to a database that changed after its question: the start compared
// the question's words, which a write does not change (the counters, the dates), and put the copy
// over an application that a colleague's workstation stored into the damaged file meanwhile, or
// the row of another program's write, leaving them only in the kept file. The answer applies to
// the files as they were judged: a write since is told, nothing is replaced, and the files are
// judged again as they now are (answered No here).
TEST_F(CopiaDiUnAggiornamentoInterrotto, SiDopoUnaScritturaNellaBaseDanneggiataNonSostituisceNulla)
{
    const QString database = amb.folder.databasePath();
    const QString copia = database + "_BAK";
    const QString domanda = "Il file " + database + " è una base dati danneggiata o incompleta.";
    struct Caso {
        const char* nome;
        int numero;
        std::function<void(int numero)> scrive;
    };
    const auto inserisci = [](int numero) {
        return QStringLiteral("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, DenominazioneOp, DomandaStampata) "
                              "VALUES (%1, 'A', 12, 'TO', 'Scritta intanto', 0)")
            .arg(numero);
    };
    const Caso casi[] = {
        {"a colleague's workstation", 1005, [&](int n) { EXPECT_TRUE(otherWorkstation(database, {inserisci(n)})); }},
        {"another program", 1006,
         [&](int n) { EXPECT_EQ(writeOnceElsewhere(database, inserisci(n)).outcome, WriteTry::Outcome::Committed); }},
    };
    danneggiaLontanoDalleDomande(database);
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        {
            ScriptedMessages boxes;
            boxes.expect(domanda, Msg::Yes, QStringLiteral("Aggiornamento Base Dati"),
                         Msg::YesNo | Msg::Question | Msg::DefaultButton2)
                .whenShown([&] { caso.scrive(caso.numero); });
            boxes.expect("La copia di sicurezza non è stata rimessa al posto della base dati: mentre la domanda era "
                         "aperta, la base dati o la copia sono cambiate, e la risposta non vale per ciò che c'è ora.",
                         Msg::Ok, QStringLiteral("Aggiornamento Base Dati"), Msg::Exclamation);
            boxes.expect(domanda, Msg::No, QStringLiteral("Aggiornamento Base Dati"),
                         Msg::YesNo | Msg::Question | Msg::DefaultButton2);
            ControllaAggiornamentoInterrotto();
            EXPECT_EQ(boxes.shown().size(), 3);
        }
        EXPECT_EQ(domande(database, caso.numero), 1) << "what was written meanwhile is not in the database";
        EXPECT_TRUE(QFileInfo::exists(copia));
        EXPECT_TRUE(conservate().isEmpty());
    }
}

TEST_F(CopiaDiUnAggiornamentoInterrotto, AltraPostazioneLaLasciaDovE)
{
    platform::Database altro;
    altro.open(gDatabase, platform::Database::Mode::Shared);
    const QByteArray prima = amb.folder.readFile("QUORVA.mdb");
    ScriptedMessages boxes;
    boxes.expect("Altre postazioni stanno usando la base dati: la copia resta dov'è", Msg::Ok,
                 QStringLiteral("Aggiornamento Base Dati"), Msg::Exclamation);
    ControllaAggiornamentoInterrotto();
    EXPECT_TRUE(QFileInfo::exists(gDatabase + "_BAK"));
    EXPECT_TRUE(amb.folder.readFile("QUORVA.mdb") == prima);
}

// Catches a damaged database replaced by the copy of an interrupted update without a word (the
// start renamed the copy over it, and nothing kept the damaged file, whose other pages a recovery
// could still read, nor what was stored after the copy was made). With the copy at the database's
// own update counter the user is asked, told what the copy holds and from when; Sì puts it back
// and the box names the file that keeps the damaged database, byte for byte; No leaves both files
// as they were, with nothing kept.
TEST_F(CopiaDiUnAggiornamentoInterrotto, BaseDanneggiataEUnaCopiaAlloStessoAggiornamento)
{
    const QString database = amb.folder.databasePath();
    const QString copia = database + "_BAK";
    const QByteArray integra = amb.folder.readFile("QUORVA.mdb");
    danneggia(database);
    const QByteArray danneggiata = amb.folder.readFile("QUORVA.mdb");
    const QDateTime fatta = QFileInfo(copia).lastModified();
    for (const int risposta : {int(Msg::No), int(Msg::Yes)}) {
        SCOPED_TRACE(risposta == Msg::Yes ? "Sì" : "No");
        {
            ScriptedMessages boxes;
            boxes.expect("Il file " + database + " è una base dati danneggiata o incompleta.\r\n\r\nAccanto ad essa c'è la "
                             "copia di sicurezza " + copia + ", fatta il " + fatta.toString("dd/MM/yyyy") + " alle "
                             + fatta.toString("HH:mm")
                             + " all'inizio di un aggiornamento della base dati che non si è concluso: contiene la base "
                               "dati com'era in quel momento, e non ciò che è stato registrato dopo. La copia è allo "
                               "stesso aggiornamento della base dati (n. 0).\r\n\r\nRimettere la copia al posto della "
                               "base dati?",
                         risposta, QStringLiteral("Aggiornamento Base Dati"),
                         Msg::YesNo | Msg::Question | Msg::DefaultButton2);
            if (risposta == Msg::Yes) {
                boxes.expect("La copia di sicurezza è stata rimessa al posto della base dati danneggiata: la base dati è "
                             "com'era il "
                                 + fatta.toString("dd/MM/yyyy") + " alle " + fatta.toString("HH:mm")
                                 + ".\r\n\r\nLa base dati danneggiata è stata conservata nel file:\r\n" + amb.folder.path()
                                 + "/QUORVA_prima_del_ripristino_",
                             Msg::Ok, QStringLiteral("Aggiornamento Base Dati"), Msg::Information);
            }
            ControllaAggiornamentoInterrotto();
            EXPECT_EQ(boxes.shown().size(), risposta == Msg::Yes ? 2 : 1);
        }
        if (risposta == Msg::No) {
            EXPECT_TRUE(amb.folder.readFile("QUORVA.mdb") == danneggiata) << "the database was replaced";
            EXPECT_TRUE(amb.folder.readFile("QUORVA.mdb_BAK") == integra) << "the copy was changed";
            EXPECT_TRUE(conservate().isEmpty());
            continue;
        }
        ASSERT_EQ(conservate().size(), 1);
        EXPECT_TRUE(amb.folder.readFile(conservate().first()) == danneggiata) << "the damaged database was not kept";
        EXPECT_FALSE(QFileInfo::exists(copia));
        EXPECT_TRUE(amb.folder.readFile("QUORVA.mdb") == integra);
        RiapriDB();
        EXPECT_EQ(DE().CorsiDB.scalar("PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(nomi(), "1|Vecchio nome / 2|Vecchio nome");
    }
}

// Catches the start of a workstation whose settings name the database through a symbolic link
// looking for the safety copy beside the link, where no workstation makes it any more: the copy
// beside the file the link names (made by an update through the link or naming the file) was never
// judged, and the damaged database never offered it. The question names the path set and the file
// it leads to; Sì puts the copy back over that file, keeps the damaged one beside it, and leaves
// the link as it was.
TEST_F(CopiaDiUnAggiornamentoInterrotto, UnaBaseDanneggiataIndicataDaUnCollegamento)
{
    const QString collegamento = amb.folder.databasePath();
    const QString cartella = amb.folder.file("condivisa");
    const QString database = cartella + "/QUORVA.mdb";
    const QString copia = database + "_BAK";
    ASSERT_TRUE(QDir().mkpath(cartella));
    ASSERT_TRUE(QFile::rename(collegamento, database));
    ASSERT_TRUE(QFile::rename(collegamento + "_BAK", copia));
    ASSERT_TRUE(makeLink("condivisa/QUORVA.mdb", collegamento));
    const QByteArray integra = amb.folder.readFile("condivisa/QUORVA.mdb_BAK");
    danneggia(database);
    const QByteArray danneggiata = amb.folder.readFile("condivisa/QUORVA.mdb");
    ScriptedMessages boxes;
    boxes.expect("Il file " + collegamento + " (che rimanda a " + database
                     + ") è una base dati danneggiata o incompleta.\r\n\r\nAccanto ad essa c'è la copia di sicurezza "
                     + copia + ", fatta ",
                 Msg::Yes, QStringLiteral("Aggiornamento Base Dati"), Msg::YesNo | Msg::Question | Msg::DefaultButton2);
    boxes.expect("La base dati danneggiata è stata conservata nel file:\r\n" + cartella + "/QUORVA_prima_del_ripristino_",
                 Msg::Ok, QStringLiteral("Aggiornamento Base Dati"), Msg::Information);
    ControllaAggiornamentoInterrotto();
    EXPECT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(linkText(collegamento), QByteArray("condivisa/QUORVA.mdb"));
    EXPECT_TRUE(amb.folder.readFile("condivisa/QUORVA.mdb") == integra) << "the copy was not put back";
    EXPECT_FALSE(QFileInfo::exists(copia));
    const QStringList conservate = QDir(cartella).entryList({"QUORVA_prima_del_ripristino_*"}, QDir::Files);
    ASSERT_EQ(conservate.size(), 1);
    EXPECT_TRUE(amb.folder.readFile("condivisa/" + conservate.first()) == danneggiata) << "the damaged database was not kept";
    EXPECT_TRUE(this->conservate().isEmpty()) << "something was kept beside the link";
}

// Catches the boxes that named a file whose header is gone ("Il file ... non è una base dati.") a
// database: "Accanto ad essa", "quello della base dati danneggiata", "La base dati danneggiata non
// viene eliminata", "è stata conservata", and compared the copy with it as with a database ("più
// vecchia della base dati", of a file that is none). They name it the file it is, in the question
// and in the box after Sì, which names where it was kept.
TEST_F(CopiaDiUnAggiornamentoInterrotto, UnFileCheNonEUnaBaseDatiNonEChiamatoBaseDati)
{
    const QString database = amb.folder.databasePath();
    const QString copia = database + "_BAK";
    QFile f(database);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_EQ(f.write(QByteArray(100, '\0')), 100);
    f.close();
    const QDateTime fatta = QFileInfo(copia).lastModified();
    const QString quando = "il " + fatta.toString("dd/MM/yyyy") + " alle " + fatta.toString("HH:mm");
    ScriptedMessages boxes;
    boxes.expect("Il file " + database + " non è una base dati.\r\n\r\nAccanto ad esso c'è la copia di sicurezza "
                     + copia + ", fatta " + quando
                     + " all'inizio di un aggiornamento della base dati che non si è concluso: contiene la base dati "
                       "com'era in quel momento, e non ciò che è stato registrato dopo. La copia è all'aggiornamento "
                       "n. 0; il file non ha un numero di aggiornamento da confrontare, perché non è una base dati: "
                       "non si sa se la copia sia più vecchia della base dati che c'era al suo posto.\r\n\r\nRimettere la copia al posto della base dati? Il file non viene eliminato: resta "
                       "nella stessa cartella, in un file con la data e l'ora di oggi nel nome. Rispondendo No entrambi "
                       "i file restano come sono.",
                 Msg::Yes, QStringLiteral("Aggiornamento Base Dati"), Msg::YesNo | Msg::Question | Msg::DefaultButton2);
    boxes.expect("La copia di sicurezza è stata rimessa al posto del file che non era una base dati: la base dati è "
                 "com'era " + quando + ".\r\n\r\nQuel file è stato conservato con il nome:\r\n" + amb.folder.path()
                     + "/QUORVA_prima_del_ripristino_",
                 Msg::Ok, QStringLiteral("Aggiornamento Base Dati"), Msg::Information);
    ControllaAggiornamentoInterrotto();
    EXPECT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(conservate().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(copia));
}

// Catches the put-back going on under another program that writes the damaged database (a tool of
// the engine's, which the workstations' lock does not keep out): the rename took the file from
// under its write, which went on into a file no longer the database, and was lost. Sì answered, the
// other program holds the file as the question stands, or has begun a write that others still
// read past: the put-back is refused in the start's own words (no routine's name and error number
// in the box), both files stay as they were, nothing is kept beside them, and the next start asks
// again.
TEST_F(CopiaDiUnAggiornamentoInterrotto, SiMentreUnAltroProgrammaScriveLaBaseDati)
{
    const QString database = amb.folder.databasePath();
    const QString copia = database + "_BAK";
    const QByteArray integra = amb.folder.readFile("QUORVA.mdb");
    danneggia(database);
    const QByteArray danneggiata = amb.folder.readFile("QUORVA.mdb");
    // The judgement made again after Sì finds a held file at once.
    const ShortCheckWait breve(200);
    for (const HeldDatabase::Mode modo : {HeldDatabase::Mode::Locked, HeldDatabase::Mode::Storing}) {
        SCOPED_TRACE(modo == HeldDatabase::Mode::Locked ? "held alone" : "a write under way");
        std::optional<HeldDatabase> altro;
        {
            ScriptedMessages boxes;
            boxes.expect("Il file " + database + " è una base dati danneggiata o incompleta.", Msg::Yes,
                         QStringLiteral("Aggiornamento Base Dati"), Msg::YesNo | Msg::Question | Msg::DefaultButton2)
                .whenShown([&] { altro.emplace(database, modo); });
            boxes.expect("La copia di sicurezza non è stata rimessa al posto della base dati: un altro programma sta "
                         "usando la base dati. Entrambi i file restano come sono, e la domanda sarà ripetuta al prossimo "
                         "avvio del programma.",
                         Msg::Ok, QStringLiteral("Aggiornamento Base Dati"), Msg::Exclamation);
            ControllaAggiornamentoInterrotto();
            EXPECT_EQ(boxes.shown().size(), 2);
        }
        ASSERT_TRUE(altro && altro->held()) << (altro ? altro->output().constData() : "");
        altro->release();
        EXPECT_TRUE(amb.folder.readFile("QUORVA.mdb") == danneggiata) << "the database was replaced";
        EXPECT_TRUE(amb.folder.readFile("QUORVA.mdb_BAK") == integra) << "the copy was changed";
        EXPECT_TRUE(conservate().isEmpty());
    }
    // Once the other program has let go, the next start asks again, and its Sì puts the copy back.
    ScriptedMessages boxes;
    boxes.expect("Il file " + database + " è una base dati danneggiata o incompleta.", Msg::Yes,
                 QStringLiteral("Aggiornamento Base Dati"), Msg::YesNo | Msg::Question | Msg::DefaultButton2);
    boxes.expect("La copia di sicurezza è stata rimessa al posto della base dati danneggiata", Msg::Ok,
                 QStringLiteral("Aggiornamento Base Dati"), Msg::Information);
    ControllaAggiornamentoInterrotto();
    EXPECT_TRUE(amb.folder.readFile("QUORVA.mdb") == integra);
    ASSERT_EQ(conservate().size(), 1);
    EXPECT_TRUE(amb.folder.readFile(conservate().first()) == danneggiata);
}

// Catches the start that held the database alone while its put-back question stood (a colleague
// starting meanwhile was refused), and a put-back made on an answer that no longer fits the files:
// the start lets the database go while the user reads, and after Sì judges it again under a fresh
// hold. What changed meanwhile (the copy gone, the database put back whole by another workstation,
// a colleague connected) is told, and nothing is replaced on the old answer; what the files now are
// is judged as at any start.
TEST_F(CopiaDiUnAggiornamentoInterrotto, SiDopoCheLaBaseDatiELaCopiaSonoCambiate)
{
    const QString database = amb.folder.databasePath();
    const QString copia = database + "_BAK";
    const QByteArray integra = amb.folder.readFile("QUORVA.mdb");
    const QString nonRimessa = "La copia di sicurezza non è stata rimessa al posto della base dati: ";
    const QString cambiate = nonRimessa + "mentre la domanda era aperta, la base dati o la copia sono cambiate, e la "
                                          "risposta non vale per ciò che c'è ora.";
    struct Caso {
        const char* nome;
        std::function<void()> intanto;     // what happens while the question stands
        QStringList dopo;                  // the boxes after Sì: a part of each
        QByteArray base;                   // the database afterwards ("" : still the damaged one)
        bool copiaResta;
    };
    std::optional<platform::DatabaseLock> collega;
    const Caso casi[] = {
        {"the copy removed", [&] { ASSERT_TRUE(QFile::remove(copia)); }, {cambiate}, {}, false},
        {"the database put back whole", [&] { amb.folder.writeFile("QUORVA.mdb", integra); },
         {cambiate, "L'ultimo aggiornamento della base dati è stato interrotto e non è stato applicato"}, integra, false},
        {"a colleague connected",
         [&] { collega.emplace(database, platform::DatabaseLock::Mode::Shared); },
         {nonRimessa + "la base dati è in uso da un'altra postazione. Entrambi i file restano come sono, e la domanda "
                       "sarà ripetuta al prossimo avvio del programma."},
         {}, true},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        amb.folder.writeFile("QUORVA.mdb", integra);
        amb.folder.writeFile("QUORVA.mdb_BAK", integra);
        danneggia(database);
        const QByteArray danneggiata = amb.folder.readFile("QUORVA.mdb");
        {
            ScriptedMessages boxes;
            boxes.expect("Il file " + database + " è una base dati danneggiata o incompleta.", Msg::Yes,
                         QStringLiteral("Aggiornamento Base Dati"), Msg::YesNo | Msg::Question | Msg::DefaultButton2)
                .whenShown(caso.intanto);
            for (const QString& dopo : caso.dopo)
                boxes.expect(dopo, Msg::Ok, QStringLiteral("Aggiornamento Base Dati"));
            ControllaAggiornamentoInterrotto();
            EXPECT_EQ(boxes.shown().size(), 1 + caso.dopo.size());
        }
        if (collega) {
            EXPECT_TRUE(collega->held()) << "the colleague was kept out while the question stood";
            collega.reset();
        }
        EXPECT_TRUE(amb.folder.readFile("QUORVA.mdb") == (caso.base.isEmpty() ? danneggiata : caso.base))
            << "the database was replaced";
        EXPECT_EQ(QFileInfo::exists(copia), caso.copiaResta);
        EXPECT_TRUE(conservate().isEmpty());
    }
}

// Catches the copy of an interrupted update left with no database beside it (removed by hand, or
// by an earlier version that deleted the database before it renamed the copy): the start went on to
// "database not found" and the offer to reset the installation, never naming the one copy of the
// data. The user is asked, told what the copy holds and from when; No leaves the copy where it is,
// Sì puts it in the database's place with the copy's access, and the copy's name goes.
TEST_F(CopiaDiUnAggiornamentoInterrotto, NessunaBaseDatiAccantoAllaCopia)
{
    const QString database = amb.folder.databasePath();
    const QString copia = database + "_BAK";
    const QByteArray integra = amb.folder.readFile("QUORVA.mdb_BAK");
    ASSERT_TRUE(QFile::remove(database));
    ASSERT_TRUE(QFile::setPermissions(copia, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                 | QFileDevice::WriteGroup | QFileDevice::ReadOther));
    const QFileDevice::Permissions permessiCopia = QFileInfo(copia).permissions();
    const QDateTime fatta = QFileInfo(copia).lastModified();
    const QString giorno = "il " + fatta.toString("dd/MM/yyyy") + " alle " + fatta.toString("HH:mm");
    for (const int risposta : {int(Msg::No), int(Msg::Yes)}) {
        SCOPED_TRACE(risposta == Msg::Yes ? "Sì" : "No");
        {
            ScriptedMessages boxes;
            boxes.expect("Il file della base dati " + database + " non c'è.\r\n\r\nAccanto al suo nome c'è la copia di "
                             "sicurezza " + copia + ", fatta " + giorno
                             + " all'inizio di un aggiornamento della base dati che non si è concluso, all'aggiornamento "
                               "n. 0: contiene la base dati com'era in quel momento, e non ciò che è stato registrato "
                               "dopo.\r\n\r\nRimettere la copia al posto della base dati? Rispondendo No la copia resta "
                               "dov'è.",
                         risposta, QStringLiteral("Aggiornamento Base Dati"),
                         Msg::YesNo | Msg::Question | Msg::DefaultButton2);
            if (risposta == Msg::Yes) {
                boxes.expect("La copia di sicurezza è stata rimessa al posto della base dati: la base dati è com'era "
                                 + giorno + ".",
                             Msg::Ok, QStringLiteral("Aggiornamento Base Dati"), Msg::Information);
            }
            ControllaAggiornamentoInterrotto();
            EXPECT_EQ(boxes.shown().size(), risposta == Msg::Yes ? 2 : 1);
        }
        if (risposta == Msg::No) {
            EXPECT_FALSE(QFileInfo::exists(database));
            EXPECT_TRUE(amb.folder.readFile("QUORVA.mdb_BAK") == integra) << "the copy was changed";
            continue;
        }
        EXPECT_FALSE(QFileInfo::exists(copia));
        EXPECT_TRUE(amb.folder.readFile("QUORVA.mdb") == integra);
        EXPECT_EQ(QFileInfo(database).permissions(), permessiCopia) << "the database lost the copy's access";
    }
}

// A copy that is no database, with no database beside it, stays where it is, and the start goes
// on to tell the missing database as it always has.
TEST_F(CopiaDiUnAggiornamentoInterrotto, NessunaBaseDatiEUnaCopiaInutilizzabile)
{
    const QString database = amb.folder.databasePath();
    ASSERT_TRUE(QFile::remove(database));
    amb.folder.writeFile("QUORVA.mdb_BAK", "non è una base dati");
    ScriptedMessages boxes;
    boxes.expect("Il file della base dati " + database + " non c'è.\r\n\r\nAccanto al suo nome c'è la copia di "
                     "sicurezza " + database + "_BAK di un aggiornamento interrotto, che questa postazione non può usare:",
                 Msg::Ok, QStringLiteral("Aggiornamento Base Dati"), Msg::Exclamation);
    ControllaAggiornamentoInterrotto();
    EXPECT_FALSE(QFileInfo::exists(database));
    EXPECT_EQ(amb.folder.readFile("QUORVA.mdb_BAK"), QByteArray("non è una base dati"));
}

// Catches a start that ended, at every start, on a damaged database beside a copy that is damaged
// too, offering nothing: the box says what both are and where a backup archive is restored, both
// files stay, and the start goes on to the database, which offers that restore where it cannot be
// opened.
TEST_F(CopiaDiUnAggiornamentoInterrotto, EntrambeDanneggiateRestanoELAvvioProsegue)
{
    danneggia(gDatabase);
    danneggia(gDatabase + "_BAK");
    const QByteArray base = amb.folder.readFile("QUORVA.mdb");
    const QByteArray copia = amb.folder.readFile("QUORVA.mdb_BAK");
    ScriptedMessages boxes;
    boxes.expect("Il file " + gDatabase + " è una base dati danneggiata o incompleta.\r\n\r\nAccanto ad essa c'è la copia "
                     "di sicurezza " + gDatabase + "_BAK di un aggiornamento interrotto, che non è utilizzabile: il file "
                     + gDatabase + "_BAK è una base dati danneggiata o incompleta. Entrambi i file restano dove sono.\r\n"
                     "\r\nPer recuperare la base dati occorre ripristinare un archivio di salvataggio: se il programma "
                     "non riesce ad aprire la base dati, propone subito di sceglierlo; altrimenti lo si sceglie nella "
                     "finestra \"Salvataggio/Recupero Dati\", scheda \"Recupero Dati\".",
                 Msg::Ok, QStringLiteral("Aggiornamento Base Dati"), Msg::Critical);
    EXPECT_NO_THROW(ControllaAggiornamentoInterrotto());
    EXPECT_EQ(boxes.pending(), 0);
    EXPECT_TRUE(amb.folder.readFile("QUORVA.mdb") == base);
    EXPECT_TRUE(amb.folder.readFile("QUORVA.mdb_BAK") == copia);
    EXPECT_TRUE(conservate().isEmpty());
}

// Catches the start's box on a damaged database whose copy another workstation holds going on
// after a colon with a capital ("...di un aggiornamento interrotto: Il file ..."): the copy's
// reason follows in lower case, as part of the sentence.
TEST_F(CopiaDiUnAggiornamentoInterrotto, ConLaCopiaTenutaAltroveIlMotivoSegueIDuePunti)
{
    DE().chiudiTutti();
    DE().CorsiDB.close();
    danneggia(gDatabase);
    HeldDatabase altro(gDatabase + "_BAK");
    ASSERT_TRUE(altro.held()) << altro.output().constData();
    ShortCheckWait breve(200);
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral(" di un aggiornamento interrotto: il file ") + gDatabase
                     + QStringLiteral("_BAK è in uso da un'altra postazione"),
                 Msg::Ok, QStringLiteral("Aggiornamento Base Dati"), Msg::Critical);
    EXPECT_THROW(ControllaAggiornamentoInterrotto(), platform::ProgramEnded);
    EXPECT_EQ(boxes.pending(), 0);
    EXPECT_TRUE(QFileInfo::exists(gDatabase + "_BAK"));
}

// Catches the copy of an interrupted update put in place of a database that another program is in
// the middle of writing (its journal, which that workstation's user made, beside it): the check
// found the database in use, not damaged, and the restore renamed the old copy over it, losing the
// update that had landed and the other program's write. The copy stays for a later start, and the
// user is told so; the database is as it was.
TEST_F(CopiaDiUnAggiornamentoInterrotto, InUsoDaUnAltroProgrammaLaCopiaResta)
{
    QString perche;
    if (!canActAsOtherUsers(&perche))
        GTEST_SKIP() << perche.toStdString();
    const QString database = amb.folder.databasePath();
    HeldDatabase altro(database, HeldDatabase::Mode::Storing);
    ASSERT_TRUE(altro.held()) << altro.output().constData();
    ASSERT_TRUE(giveToAnotherUser(database + "-journal"));
    const QByteArray prima = amb.folder.readFile("QUORVA.mdb");
    {
        ScriptedMessages boxes;
        boxes.expect("È presente la copia di sicurezza " + database
                         + "_BAK di un aggiornamento della base dati che non si è concluso. Altre postazioni stanno "
                           "usando la base dati: la copia resta dov'è",
                     Msg::Ok, QStringLiteral("Aggiornamento Base Dati"), Msg::Exclamation);
        // Root writes any file: here the permission bits count, as for the user.
        const PermissionBitsCount comeUtente;
        ControllaAggiornamentoInterrotto();
        EXPECT_EQ(boxes.shown().size(), 1);
    }
    EXPECT_TRUE(QFileInfo::exists(database + "_BAK"));
    EXPECT_TRUE(amb.folder.readFile("QUORVA.mdb") == prima) << "the database was replaced";
}

// Catches the start's look at the database beside the copy of an interrupted update waiting with
// the busy pointer alone for the check's 30 s while another program writes the database (it took
// the file just after the start held it alone), with no word and no way to give up. After a moment
// a window says so, with the normal pointer. Annulla (also as the other program lets go) leaves
// the copy for a later start, as a wait that ran out does, and the database as it was; the other
// program letting go gets the database judged, and the copy that it no longer needs goes.
TEST_F(CopiaDiUnAggiornamentoInterrotto, AttesaDelControlloDettaEAnnullabile)
{
    const QString database = amb.folder.databasePath();
    for (const HeldUntilWaitWindow::Case& caso : HeldUntilWaitWindow::cases) {
        SCOPED_TRACE(caso.name);
        const bool rinuncia = caso.givenUp();
        ASSERT_TRUE(QFileInfo::exists(database + "_BAK"));
        std::optional<HeldUntilWaitWindow> altro;
        // Between the workstations' lock, held alone, and the check of the database.
        const AtBackgroundOpen allaVerifica(database, [&] { altro.emplace(database, caso.ending); });
        {
            ScriptedMessages boxes;
            if (rinuncia) {
                boxes.expect("È presente la copia di sicurezza " + database
                                 + "_BAK di un aggiornamento della base dati che non si è concluso. Altre postazioni "
                                   "stanno usando la base dati: la copia resta dov'è",
                             Msg::Ok, QStringLiteral("Aggiornamento Base Dati"), Msg::Exclamation)
                    .whenShown([&altro] { altro->release(); });
            } else {
                boxes.expect("L'ultimo aggiornamento della base dati è stato interrotto e non è stato applicato", Msg::Ok,
                             QStringLiteral("Aggiornamento Base Dati"), Msg::Information);
            }
            ControllaAggiornamentoInterrotto();
            EXPECT_EQ(boxes.shown().size(), 1);
        }
        ASSERT_TRUE(allaVerifica.ran());
        ASSERT_TRUE(altro->held()) << altro->output().constData();
        altro->expectTold();
        EXPECT_EQ(QFileInfo::exists(database + "_BAK"), rinuncia);
        RiapriDB();
        EXPECT_EQ(nomi(), "1|Vecchio nome / 2|Vecchio nome");
        DE().chiudiTutti();
        DE().CorsiDB.close();
        if (!rinuncia)
            break;
    }
}

// Catches the copy of an interrupted update put in the place of a whole database that is no
// database of this program (a file of another program that the setting names), and a copy whose
// update counter cannot be read taken as "applied" and deleted. Neither file is replaced or
// deleted, and the box names what the start found.
TEST_F(CopiaDiUnAggiornamentoInterrotto, CioCheNonSiPuoGiudicareRestaComE)
{
    const QString database = amb.folder.databasePath();
    const QString copia = database + "_BAK";
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        QString testo;
    };
    const Caso casi[] = {
        {"a database of another program",
         [&] {
             QFile::remove(database);
             amb.folder.writeForeignDatabase("QUORVA.mdb");
         },
         "Il file " + database + " non è una base dati del programma (mancano: "},
        {"a copy that is no database", [&] { amb.folder.writeFile("QUORVA.mdb_BAK", QByteArray(4096, 'x')); },
         "La base dati è integra, ma la copia non è una base dati: non si sa se l'aggiornamento sia stato applicato. "
         "La copia resta dov'è."},
    };
    const QByteArray copiaIniziale = amb.folder.readFile("QUORVA.mdb_BAK");
    const QByteArray baseIniziale = amb.folder.readFile("QUORVA.mdb");
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        caso.prepara();
        const QByteArray base = amb.folder.readFile("QUORVA.mdb");
        const QByteArray diCopia = amb.folder.readFile("QUORVA.mdb_BAK");
        {
            ScriptedMessages boxes;
            boxes.expect("È presente la copia di sicurezza " + copia
                             + " di un aggiornamento della base dati che non si è concluso. ",
                         Msg::Ok, QStringLiteral("Aggiornamento Base Dati"), Msg::Exclamation);
            ControllaAggiornamentoInterrotto();
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_TRUE(boxes.shown()[0].text.contains(caso.testo)) << boxes.shown()[0].text.toStdString();
        }
        EXPECT_TRUE(amb.folder.readFile("QUORVA.mdb") == base) << "the database was replaced";
        EXPECT_TRUE(amb.folder.readFile("QUORVA.mdb_BAK") == diCopia) << "the copy was not kept";
        EXPECT_TRUE(conservate().isEmpty());
        amb.folder.writeFile("QUORVA.mdb", baseIniziale);
        amb.folder.writeFile("QUORVA.mdb_BAK", copiaIniziale);
    }
}
