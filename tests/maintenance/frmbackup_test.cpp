#include "maintenance/frmBackup.h"
#include "maintenance/ArchivioBaseDati.h"

#include "Ambiente.h"

#include "core/Contesto.h"
#include "core/CopieBaseDati.h"
#include "core/Impostazioni.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Zip.h"
#include "core/SchemaBaseDati.h"
#include "platform/DatabaseFile.h"
#include "platform/DatabaseLock.h"
#include "platform/EndProgram.h"
#include "core/AttesaBaseDati.h"
#include "platform/Busy.h"
#include "platform/Clock.h"
#include "support/DatabaseWaitWindow.h"
#include "support/FileBytes.h"
#include "support/FileLimits.h"
#include "support/HeldDatabase.h"
#include "support/KilledWalWriter.h"
#include "support/OtherUser.h"
#include "support/PermissionBits.h"
#include "support/ReloadingWriter.h"
#include "support/ScriptedMessages.h"
#include "support/SecondConnection.h"
#include "support/SymbolicLinks.h"
#include "support/ZipFixtures.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QLineEdit>
#include <QSet>
#include <QSqlQuery>
#include <QProgressBar>
#include <QTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QWidget>

#include <zip.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>

namespace Msg = platform::Msg;

namespace {

const QString kIni = QStringLiteral("[BaseDati]\nDatabase=QUORVA.mdb\n");
constexpr QFileDevice::Permissions kAltri = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
    | QFileDevice::WriteOther;

// An archive written with libzip directly, entries named exactly as given.
void archivioGrezzo(const QString& percorso, const QList<QPair<QByteArray, QByteArray>>& voci)
{
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(percorso).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(za, nullptr);
    for (const auto& [nome, dati] : voci) {
        auto* copia = static_cast<char*>(malloc(static_cast<size_t>(dati.size()) + 1));
        memcpy(copia, dati.constData(), static_cast<size_t>(dati.size()));
        zip_source_t* src = zip_source_buffer(za, copia, static_cast<zip_uint64_t>(dati.size()), 1);
        ASSERT_GE(zip_file_add(za, nome.constData(), src, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(za), 0);
}

class FrmBackupTest : public ::testing::Test {
protected:
    FrmBackupTest() : amb(kIni) {}

    QString file(const QString& nome) const { return amb.folder.file(nome); }
    QString fileBackup() const { return Impostazioni::FileBackup.leggi(); }
    // Saves the database into QUORVA.zip of the program folder through a window of its own.
    void salvaInQuorvaZip()
    {
        frmBackup f(&main);
        ASSERT_TRUE(f.Form_Load());
        f.txtFileBak->setText(file("QUORVA.zip"));
        ScriptedMessages boxes;
        boxes.expect("Backup eseguito con successo.", Msg::Ok);
        f.cmdConfermaBak_Click();
        f.cmdEsci_Click();
    }
    // Restores QUORVA.zip of the program folder through a window of its own, which says it did.
    void ripristinaQuorvaZip()
    {
        frmBackup f(&main);
        ASSERT_TRUE(f.Form_Load());
        f.txtFileZip->setText(file("QUORVA.zip"));
        ScriptedMessages boxes;
        boxes.expect("Recupero eseguito con successo", Msg::Ok);
        f.cmdConfermaZip_Click();
        f.cmdEsci_Click();
    }

    // Saves into QUORVA.zip a database whose one axis reads "salvato", which a restore of that
    // archive brings back, and then, where dopo is given, changes it to dopo.
    void salvaAsse(const char* dopo = nullptr)
    {
        amb.esegui("INSERT INTO Asse (CodAsse, DesAsse) VALUES (?, ?)", {"I", "salvato"});
        salvaInQuorvaZip();
        if (dopo)
            amb.esegui("UPDATE Asse SET DesAsse = ?", {dopo});
    }

    // The copies a restore keeps of the database it replaces.
    QStringList copieConservate() const
    {
        return QDir(amb.folder.path()).entryList({"QUORVA_prima_del_recupero_*"}, QDir::Files);
    }
    // What lies beside the database file, whose names start with its own.
    QStringList accanto() const
    {
        return QDir(amb.folder.path()).entryList({"QUORVA.mdb-*"}, QDir::Files | QDir::Hidden);
    }

    AmbienteCaricamento amb;
    QWidget main;
};

// Sets when the file was last written (a copy made then).
bool fattaAlle(const QString& percorso, const QDateTime& quando)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadWrite) && f.setFileTime(quando, QFileDevice::FileModificationTime);
}

// The bound of a database in an archive, lowered while the object lives.
class LimiteAbbassato {
public:
    explicit LimiteAbbassato(qint64 byte) { ImpostaDimensioneMassimaBaseDati(byte); }
    ~LimiteAbbassato() { ImpostaDimensioneMassimaBaseDati(0); }
    LimiteAbbassato(const LimiteAbbassato&) = delete;
    LimiteAbbassato& operator=(const LimiteAbbassato&) = delete;
};

const QString kInUso = QStringLiteral("Impossibile eseguire il recupero: la base dati è in uso da un'altra postazione."
                                      "\r\n\r\nChiudere il programma sulle altre postazioni e ritentare l'operazione.");

} // namespace

// Catches a window that leaves the main window usable or the connection open while it works, or
// does not give both back when it closes.
TEST_F(FrmBackupTest, HoldsMainWindowAndConnectionWhileOpen)
{
    {
        frmBackup f(&main);
        ASSERT_TRUE(f.Form_Load());
        EXPECT_FALSE(main.isEnabled());
        EXPECT_TRUE(f.isEnabled());
        EXPECT_TRUE(f.cmdConfermaBak->isEnabled());
        EXPECT_FALSE(DE().CorsiDB.isOpen());
        EXPECT_TRUE(f.txtFileBak->text().isEmpty());
        EXPECT_TRUE(f.txtFileZip->text().isEmpty());
        EXPECT_EQ(f.fileProposto(), amb.folder.path() + "/QUORVA.zip");
        f.cmdEsci_Click();
        EXPECT_TRUE(main.isEnabled());
        ASSERT_TRUE(DE().CorsiDB.isOpen());
        EXPECT_EQ(DE().CorsiDB.path(), gDatabase);
    }
    // The commands work on the reopened connection.
    EXPECT_EQ(AmbienteCaricamento::conta("Asse"), 0);
}

// Catches a window that closes over a connection it could not open again (another workstation in a
// long write holds the file): the program went on without its database, every later command
// failing. Riprova once the file is free opens it; Annulla ends the program.
TEST_F(FrmBackupTest, ReopensTheConnectionOnceTheFileIsFree)
{
    for (const int risposta : {Msg::Retry, Msg::Cancel}) {
        SCOPED_TRACE(risposta == Msg::Retry ? "Riprova" : "Annulla");
        frmBackup f(&main);
        ASSERT_TRUE(f.Form_Load());
        SecondConnection lunga(gDatabase, SecondConnection::Hold::Exclusive);
        ASSERT_TRUE(lunga.held()) << qPrintable(lunga.error());
        ScriptedMessages boxes;
        boxes.expect("Il database è in uso da un'altra postazione", risposta, platform::MessageBox::programTitle(),
                     Msg::RetryCancel + Msg::Exclamation)
            .whenShown([&lunga] { lunga.release(); });
        if (risposta == Msg::Retry) {
            f.cmdEsci_Click();
            ASSERT_TRUE(DE().CorsiDB.isOpen());
            EXPECT_EQ(AmbienteCaricamento::conta("Asse"), 0);
            EXPECT_TRUE(main.isEnabled());
        } else {
            EXPECT_THROW(f.cmdEsci_Click(), platform::ProgramEnded);
            EXPECT_FALSE(DE().CorsiDB.isOpen());
        }
    }
}

// Catches a save that deletes or misnames files: the archive gets the ".zip" name, holds the
// database alone, FileBackup names it, and the chosen file and its ".txt" neighbour survive.
TEST_F(FrmBackupTest, SaveWritesArchiveUnderZipName)
{
    amb.folder.writeFile("Salva/Copia.bak", "old bak");
    amb.folder.writeFile("Salva/Copia.txt", "old txt");
    frmBackup f(&main);
    ASSERT_TRUE(f.Form_Load());
    f.txtFileBak->setText(file("Salva/Copia.bak"));
    {
        ScriptedMessages boxes;
        boxes.expect("Backup eseguito con successo.", Msg::Ok, platform::MessageBox::programTitle(),
                     Msg::Information);
        f.cmdConfermaBak_Click();
    }
    QStringList voci;
    ASSERT_TRUE(platform::Zip::entryNames(file("Salva/Copia.zip"), voci));
    EXPECT_EQ(voci, QStringList{"QUORVA.mdb"});
    EXPECT_EQ(fileBackup(), file("Salva/Copia.zip"));
    EXPECT_EQ(readBytes(file("Salva/Copia.bak")), "old bak");
    EXPECT_EQ(readBytes(file("Salva/Copia.txt")), "old txt");
    EXPECT_EQ(QFile::permissions(file("Salva/Copia.zip")) & kAltri, QFileDevice::Permissions());
    EXPECT_TRUE(f.cmdConfermaBak->isEnabled());
    EXPECT_FALSE(main.isEnabled());
}

// Catches a failed save that destroys the previous archive or leaves FileBackup naming it; and
// one that the database held at another workstation all through the wait stopped before any copy
// was taken, which forgot the last archive written all the same (the window then offered none).
TEST_F(FrmBackupTest, FailedSaveKeepsOldArchive)
{
    const QString vecchio = file("Copia.zip");
    platform::Zip::writeArchive(vecchio, {gDatabase});
    const QByteArray prima = readBytes(vecchio);
    const struct {
        const char* caso;
        bool inUso;
        const char* box;
        QString fileBackup;
    } casi[] = {
        {"the database is missing", false, "Backup fallito", QString()},
        {"another workstation holds the database", true,
         "Backup fallito\r\n\r\nIl database è in uso da un'altra postazione", vecchio},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        Impostazioni::FileBackup.scrivi(vecchio);
        Impostazioni::Database.scrivi(c.inUso ? gDatabase : file("manca.mdb"));
        frmBackup f(&main);
        ASSERT_TRUE(f.Form_Load());
        EXPECT_EQ(f.txtFileBak->text(), vecchio);
        EXPECT_EQ(f.txtFileZip->text(), vecchio);
        {
            const ShortCheckWait attesaBreve;
            std::optional<HeldDatabase> altro;
            if (c.inUso) {
                altro.emplace(gDatabase);
                ASSERT_TRUE(altro->held()) << altro->output().constData();
            }
            ScriptedMessages boxes;
            boxes.expect(c.box, Msg::Ok, platform::MessageBox::programTitle(), Msg::Critical);
            f.cmdConfermaBak_Click();
        }
        EXPECT_EQ(readBytes(vecchio), prima);
        EXPECT_EQ(fileBackup(), c.fileBackup);
        f.cmdEsci_Click();
    }
}

// Catches a name without "." being saved anyway or deleting something: the error box closes the
// window and FileBackup is left alone.
TEST_F(FrmBackupTest, NameWithoutDotIsAnError)
{
    Impostazioni::FileBackup.scrivi("prima");
    amb.folder.writeFile("Copia", "keep");
    frmBackup f(&main);
    ASSERT_TRUE(f.Form_Load());
    f.txtFileBak->setText(file("Copia"));
    {
        ScriptedMessages boxes;
        boxes.expect("Errore 5\n", Msg::Ok, QStringLiteral("Errore"), Msg::Critical);
        f.cmdConfermaBak_Click();
    }
    EXPECT_EQ(readBytes(file("Copia")), "keep");
    EXPECT_EQ(fileBackup(), "prima");
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(DE().CorsiDB.isOpen());
}

// Catches a restore that replaces the database at one click and loses what was made since the
// archive (an application created after it), and a context that still names that application
// afterwards. The replaced database is kept whole, owner-only, in the program folder under a name
// with the date and time, which the closing message names; when the window closes the current
// application is chosen again from the restored database as at start-up.
TEST_F(FrmBackupTest, RestoreKeepsTheReplacedDatabaseAndChoosesTheApplicationAgain)
{
    const auto domanda = [&](int numero, const char* denominazione) {
        amb.esegui("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda, DenominazioneOp, Mod1, Mod2, Mod3, "
                   "Mod4, DomandaStampata, DomandaTrasmessa) VALUES (?, 'A', 12, '001', 1, ?, 0, 0, 0, 0, 0, 0)",
                   {numero, QString::fromUtf8(denominazione)});
    };
    domanda(1001, "SALVATA");
    salvaInQuorvaZip();
    domanda(1002, "NUOVA");
    SalvaVarINI(1002);
    ASSERT_EQ(gDenominazioneOp, QStringLiteral("NUOVA"));

    const QStringList prima = QDir(amb.folder.path()).entryList({"QUORVA_prima_del_recupero_*"}, QDir::Files);
    EXPECT_TRUE(prima.isEmpty());
    {
        frmBackup f(&main);
        ASSERT_TRUE(f.Form_Load());
        f.txtFileZip->setText(file("QUORVA.zip"));
        ScriptedMessages boxes;
        boxes.expect("Recupero eseguito con successo\r\n\r\nLa base dati sostituita è stata conservata nel file:\r\n",
                     Msg::Ok, platform::MessageBox::programTitle(), Msg::Information);
        f.cmdConfermaZip_Click();
        ASSERT_EQ(boxes.shown().size(), 1);
        const QStringList copie = QDir(amb.folder.path()).entryList({"QUORVA_prima_del_recupero_*.mdb"}, QDir::Files);
        ASSERT_EQ(copie.size(), 1);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^QUORVA_prima_del_recupero_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.mdb$"))
                        .match(copie.first())
                        .hasMatch())
            << copie.first().toStdString();
        EXPECT_TRUE(boxes.shown().first().text.endsWith(file(copie.first()))) << boxes.shown().first().text.toStdString();
        EXPECT_EQ(QFile::permissions(file(copie.first())) & kAltri, QFileDevice::Permissions());
        platform::Database copia;
        copia.open(file(copie.first()), platform::Database::Mode::Shared);
        EXPECT_EQ(copia.scalar("SELECT COUNT(*) FROM Domande WHERE NumDoma = 1002").toInt(), 1);
        copia.close();
        // Without "optAll" nothing goes to BackupDB, as before.
        EXPECT_FALSE(QDir(amb.folder.path()).exists("BackupDB"));
        f.cmdEsci_Click();
    }
    // The one application of the restored database is current again, and remembered.
    EXPECT_EQ(gNumDoma, 1001);
    EXPECT_EQ(gDenominazioneOp, QStringLiteral("SALVATA"));
    EXPECT_EQ(Impostazioni::NumDoma.leggi(), QStringLiteral("1001"));

    // A second restore within the same second keeps its own copy beside the first.
    const QDateTime quando(QDate(2024, 5, 6), QTime(7, 8, 9));
    const QString primo = CopiaDiSicurezza("QUORVA.mdb", quando);
    EXPECT_EQ(primo, file("QUORVA_prima_del_recupero_2024-05-06_07-08-09.mdb"));
    amb.folder.writeFile("QUORVA_prima_del_recupero_2024-05-06_07-08-09.mdb", "x");
    EXPECT_EQ(CopiaDiSicurezza("QUORVA.mdb", quando), file("QUORVA_prima_del_recupero_2024-05-06_07-08-09_2.mdb"));
}

// Catches a restore that does not bring back the saved data, or loses the current database when
// a copy was asked for.
TEST_F(FrmBackupTest, SaveThenRestoreRoundTrip)
{
    salvaAsse("cambiato");
    amb.esegui("INSERT INTO Asse (CodAsse, DesAsse) VALUES (?, ?)", {"II", "nuovo"});
    {
        frmBackup f(&main);
        ASSERT_TRUE(f.Form_Load());
        f.SSTab1->setCurrentIndex(1);
        EXPECT_EQ(f.txtFileZip->text(), file("QUORVA.zip"));
        EXPECT_EQ(f.fileProposto(), file("QUORVA.zip"));
        f.optAll->setChecked(true);
        ScriptedMessages boxes;
        boxes.expect("Recupero eseguito con successo", Msg::Ok, platform::MessageBox::programTitle(),
                     Msg::Information);
        f.cmdConfermaZip_Click();
        EXPECT_TRUE(f.cmdConfermaZip->isEnabled());
        f.cmdEsci_Click();
    }
    EXPECT_EQ(AmbienteCaricamento::righe("SELECT CodAsse, DesAsse FROM Asse ORDER BY CodAsse"),
              QStringList{"I|salvato"});
    // The database as it was before the restore stands in BackupDB.
    platform::Database copia;
    copia.open(file("BackupDB/QUORVA.mdb"), platform::Database::Mode::Shared);
    EXPECT_EQ(copia.scalar("SELECT COUNT(*) FROM Asse").toInt(), 2);
    copia.close();
    EXPECT_EQ(QFile::permissions(file("BackupDB/QUORVA.mdb")) & kAltri, QFileDevice::Permissions());
    // No temporary file stays beside the database.
    EXPECT_TRUE(QDir(amb.folder.path()).entryList({".ripristino*"}, QDir::Files | QDir::Hidden).isEmpty());
}

// Catches a restore that shuts the other users' workstations out of the database they share (the
// restored file was rw------- whatever the file it replaced), or opens a private one to others: the
// restored database keeps the permission bits and the group of the one it replaces, and the
// copies that the restore keeps of it stay their owner's alone.
TEST_F(FrmBackupTest, RestoredDatabaseKeepsThePermissionsAndGroupItReplaces)
{
    salvaInQuorvaZip();
    const QByteArray percorso = QFile::encodeName(gDatabase);
    struct stat proprio;
    ASSERT_EQ(::stat(percorso.constData(), &proprio), 0);
    // Another group than this user's own: without one, that case is skipped with the reason.
    gid_t altroGruppo = gid_t(-1);
    QString senzaAltroGruppo;
    const bool conAltroGruppo = anotherGroupToGive(altroGruppo, &senzaAltroGruppo);
    const struct {
        const char* caso;
        mode_t modo;
        gid_t gruppo;
    } casi[] = {
        {"shared with another group", 0664, altroGruppo},
        {"the owner's alone", 0600, proprio.st_gid},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        if (c.gruppo == gid_t(-1))
            continue;
        for (const QString& copia : copieConservate())
            QFile::remove(file(copia));
        ASSERT_EQ(::chown(percorso.constData(), uid_t(-1), c.gruppo), 0);
        ASSERT_EQ(::chmod(percorso.constData(), c.modo), 0);
        frmBackup f(&main);
        ASSERT_TRUE(f.Form_Load());
        f.txtFileZip->setText(file("QUORVA.zip"));
        f.optAll->setChecked(true);
        {
            ScriptedMessages boxes;
            boxes.expect("Recupero eseguito con successo", Msg::Ok);
            f.cmdConfermaZip_Click();
        }
        f.cmdEsci_Click();
        struct stat ripristinato;
        ASSERT_EQ(::stat(percorso.constData(), &ripristinato), 0);
        EXPECT_EQ(ripristinato.st_mode & 07777, c.modo);
        EXPECT_EQ(ripristinato.st_gid, c.gruppo);
        const QStringList copie = copieConservate();
        ASSERT_EQ(copie.size(), 1);
        EXPECT_EQ(fileMode(file(copie.first())), 0600);
        EXPECT_EQ(fileMode(file("BackupDB/QUORVA.mdb")), 0600);
        EXPECT_TRUE(VerificaBaseDati(gDatabase).ok());
    }
    if (!conAltroGruppo)
        GTEST_SKIP() << "the case of another group: " << senzaAltroGruppo.toStdString();
}

// Catches copies kept before each restore piling up in the program folder (11 after one
// afternoon), and a rotation that removes what it should not. After each restore this user's
// newest copies stay, by when they were made; the copy a restore names is always among them, and
// so is the copy from before the first of restores in a row. A restore refused removes none; a
// file that only looks like a copy, a copy of another database and another user's copy stay.
TEST_F(FrmBackupTest, RestoresKeepOnlyTheNewestCopies)
{
    salvaInQuorvaZip();
    const QStringList vecchie = {
        QStringLiteral("QUORVA_prima_del_recupero_2020-01-01_10-00-00.mdb"),
        QStringLiteral("QUORVA_prima_del_recupero_2020-01-02_10-00-00.mdb"),
        QStringLiteral("QUORVA_prima_del_recupero_2020-01-02_10-00-00_2.mdb"),
    };
    // Made in this order, a minute apart, an hour ago.
    const QDateTime unOraFa = QDateTime::currentDateTime().addSecs(-3600);
    for (int i = 0; i < vecchie.size(); ++i)
        ASSERT_TRUE(fattaAlle(amb.folder.writeFile(vecchie[i], "copia vecchia"), unOraFa.addSecs(60 * i)));
    const QStringList estranei = {
        QStringLiteral("QUORVA_prima_del_recupero_appunti.mdb"),
        QStringLiteral("QUORVA_prima_del_recupero_2019-01-01_10-00-00.txt"),
        QStringLiteral("ALTRO_prima_del_recupero_2019-01-01_10-00-00.mdb"),
    };
    for (const QString& nome : estranei)
        amb.folder.writeFile(nome, "altro");
    // Another user's copy, where one can be played.
    QString senzaAltroUtente;
    const bool altroUtente = canActAsOtherUsers(&senzaAltroUtente);
    const QString diUnAltro = amb.folder.writeFile(QStringLiteral("QUORVA_prima_del_recupero_2019-06-01_10-00-00.mdb"), "sua");
    if (altroUtente) {
        ASSERT_TRUE(giveToAnotherUser(diUnAltro));
    } else {
        ASSERT_TRUE(QFile::remove(diUnAltro));
    }

    frmBackup f(&main);
    ASSERT_TRUE(f.Form_Load());
    const auto restaura = [&]() -> QString {
        f.txtFileZip->setText(file("QUORVA.zip"));
        ScriptedMessages boxes;
        boxes.expect("Recupero eseguito con successo", Msg::Ok);
        f.cmdConfermaZip_Click();
        if (boxes.shown().size() != 1)
            return {};
        return QFileInfo(boxes.shown().first().text.section(QStringLiteral("\r\n"), -1)).fileName();
    };
    // Refused: nothing removed.
    const QStringList tutte = copieConservate();
    {
        archivioGrezzo(file("ostile.zip"), {{"QUORVA.mdb", "non sono una base dati"}});
        f.txtFileZip->setText(file("ostile.zip"));
        ScriptedMessages boxes;
        boxes.expect("Recupero fallito", Msg::Ok);
        f.cmdConfermaZip_Click();
    }
    EXPECT_EQ(copieConservate(), tutte);

    // This user's copies, as a set of names.
    const auto proprie = [&] {
        QSet<QString> tenute;
        for (const QString& c : copieConservate()) {
            if (c.endsWith(QLatin1String(".mdb")) && !estranei.contains(c) && file(c) != diUnAltro)
                tenute << c;
        }
        return tenute;
    };
    const QString prima = restaura();
    ASSERT_FALSE(prima.isEmpty());
    EXPECT_EQ(proprie(), (QSet<QString>{vecchie[1], vecchie[2], prima}));
    // Restores in a row: the copy from before the first stays with the newest.
    const QString seconda = restaura();
    ASSERT_FALSE(seconda.isEmpty());
    EXPECT_EQ(proprie(), (QSet<QString>{vecchie[2], prima, seconda}));
    const QString terza = restaura();
    ASSERT_FALSE(terza.isEmpty());
    EXPECT_EQ(proprie(), (QSet<QString>{prima, seconda, terza}));
    for (const QString& nome : estranei)
        EXPECT_EQ(amb.folder.readFile(nome), "altro") << nome.toStdString();
    f.cmdEsci_Click();
    if (!altroUtente)
        GTEST_SKIP() << "another user's copy: " << senzaAltroUtente.toStdString();
    EXPECT_EQ(readBytes(diUnAltro), "sua");
}

namespace {

struct OrologioCaso {
    const char* caso;
    QDateTime adesso;           // the clock of the restore (invalid: the system's)
    QStringList nomi;           // copies that earlier restores kept, made in this order
};

} // namespace

// Catches the rotation that removed the copy a restore had just made while its success box named
// it: it kept the newest copies by the date in their names, and a clock that was ahead when the
// earlier copies were made, or the hour that the end of summer time repeats, put the new copy's
// name before theirs. The copy just made stays whatever its name says, and of the others the one
// made first goes, by the time the files were written (here the reverse of their names' order).
TEST_F(FrmBackupTest, ACopyNamedBeforeTheOthersByTheClockIsKept)
{
    salvaInQuorvaZip();
    const OrologioCaso casi[] = {
        {"the clock was ahead", {},
         {QStringLiteral("QUORVA_prima_del_recupero_2031-03-03_10-00-00.mdb"),
          QStringLiteral("QUORVA_prima_del_recupero_2031-03-02_10-00-00.mdb"),
          QStringLiteral("QUORVA_prima_del_recupero_2031-03-01_10-00-00.mdb")}},
        {"the hour summer time repeats", QDateTime(QDate(2024, 10, 27), QTime(2, 10, 0)),
         {QStringLiteral("QUORVA_prima_del_recupero_2024-10-27_02-50-00.mdb"),
          QStringLiteral("QUORVA_prima_del_recupero_2024-10-27_02-40-00.mdb"),
          QStringLiteral("QUORVA_prima_del_recupero_2024-10-27_02-30-00.mdb")}},
    };
    for (const OrologioCaso& c : casi) {
        SCOPED_TRACE(c.caso);
        for (const QString& copia : copieConservate())
            QFile::remove(file(copia));
        const QDateTime unOraFa = QDateTime::currentDateTime().addSecs(-3600);
        for (int i = 0; i < c.nomi.size(); ++i)
            ASSERT_TRUE(fattaAlle(amb.folder.writeFile(c.nomi[i], "copia vecchia"), unOraFa.addSecs(60 * i)));
        platform::Clock::setNowForTests(c.adesso);
        frmBackup f(&main);
        ASSERT_TRUE(f.Form_Load());
        f.txtFileZip->setText(file("QUORVA.zip"));
        ScriptedMessages boxes;
        boxes.expect("Recupero eseguito con successo", Msg::Ok);
        f.cmdConfermaZip_Click();
        f.cmdEsci_Click();
        platform::Clock::setNowForTests({});
        ASSERT_EQ(boxes.shown().size(), 1);
        const QString nominata = boxes.shown().first().text.section(QStringLiteral("\r\n"), -1);
        EXPECT_TRUE(QFileInfo(nominata).isFile()) << nominata.toStdString();
        if (c.adesso.isValid()) {
            EXPECT_EQ(QFileInfo(nominata).fileName(),
                      QStringLiteral("QUORVA_prima_del_recupero_%1.mdb").arg(c.adesso.toString("yyyy-MM-dd_HH-mm-ss")));
        }
        const QStringList tenute = copieConservate();
        EXPECT_EQ(QSet<QString>(tenute.begin(), tenute.end()),
                  (QSet<QString>{QFileInfo(nominata).fileName(), c.nomi[1], c.nomi[2]}));
    }
}

// Catches the rotation that kept a copy made while the clock was a year ahead for that year, and
// removed real newer copies in its place: it kept the newest by the time their files were
// written, which came from the same clock as their names. The copies go in the order in which the
// restores made them, whatever the clock put on them: the one made first goes. A copy that an
// earlier version made (no restore of this one recorded it) is older than any restore's since.
TEST_F(FrmBackupTest, ACopyMadeWhileTheClockWasAheadGoesInItsTurn)
{
    const QDateTime adesso = QDateTime::currentDateTime();
    const QString precedente = QStringLiteral("QUORVA_prima_del_recupero_2020-01-01_10-00-00.mdb");
    ASSERT_TRUE(fattaAlle(amb.folder.writeFile(precedente, "copia vecchia"), adesso.addSecs(-60)));
    // A copy as a restore makes it: named and written by the clock of that moment.
    const auto restauro = [&](const QDateTime& orologio) {
        const QString copia = CopiaDiSicurezza(QStringLiteral("QUORVA.mdb"), orologio);
        amb.folder.writeFile(QFileInfo(copia).fileName(), "copia");
        EXPECT_TRUE(fattaAlle(copia, orologio));
        TieniUltimeCopie(QStringLiteral("QUORVA.mdb"), copia);
        return QFileInfo(copia).fileName();
    };
    const auto tenute = [&] {
        const QStringList c = copieConservate();
        return QSet<QString>(c.begin(), c.end());
    };
    // The clock a year ahead, then put right.
    const QString avanti = restauro(adesso.addYears(1));
    EXPECT_EQ(tenute(), (QSet<QString>{precedente, avanti}));
    const QString prima = restauro(adesso.addSecs(-3 * 3600));
    EXPECT_EQ(tenute(), (QSet<QString>{precedente, avanti, prima}));
    const QString seconda = restauro(adesso.addSecs(-2 * 3600));
    EXPECT_EQ(tenute(), (QSet<QString>{avanti, prima, seconda}));
    const QString terza = restauro(adesso.addSecs(-3600));
    EXPECT_EQ(tenute(), (QSet<QString>{prima, seconda, terza}));
    const QString quarta = restauro(adesso);
    EXPECT_EQ(tenute(), (QSet<QString>{seconda, terza, quarta}));
}

// Catches four restores in a row (the user trying archive after archive) that lost the one copy
// of the database as it was before the first, with the work stored since the archives were
// written. Restores one after another, each over the file that the one before put in place, are
// one series: the copy from before its first stays, however long the series, beside the newest.
// Once something is stored into the restored database, the next restore begins another series.
TEST_F(FrmBackupTest, RestoresInARowKeepTheDatabaseAsItWasBeforeTheFirst)
{
    salvaInQuorvaZip();
    amb.esegui("INSERT INTO Asse (CodAsse, DesAsse) VALUES (?, ?)", {"Z", "dopo l'archivio"});
    const auto conLaRiga = [&](const QString& copia) {
        bool con = false;
        {
            platform::Database db;
            db.open(file(copia), platform::Database::Mode::Shared);
            con = db.scalar("SELECT COUNT(*) FROM Asse WHERE CodAsse = 'Z'").toInt() == 1;
        }
        // The lock file of the test's own look at the copy.
        QFile::remove(platform::DatabaseLock::lockFilePath(file(copia)));
        return con;
    };
    frmBackup f(&main);
    ASSERT_TRUE(f.Form_Load());
    const auto restaura = [&]() -> QString {
        f.txtFileZip->setText(file("QUORVA.zip"));
        ScriptedMessages boxes;
        boxes.expect("Recupero eseguito con successo", Msg::Ok);
        f.cmdConfermaZip_Click();
        return boxes.shown().size() == 1 ? QFileInfo(boxes.shown().first().text.section(QStringLiteral("\r\n"), -1)).fileName()
                                         : QString();
    };
    QStringList fatte;
    for (int i = 0; i < 4; ++i) {
        fatte << restaura();
        ASSERT_FALSE(fatte.last().isEmpty());
    }
    const QStringList tenute = copieConservate();
    EXPECT_EQ(QSet<QString>(tenute.begin(), tenute.end()), (QSet<QString>{fatte[0], fatte[2], fatte[3]}));
    EXPECT_TRUE(conLaRiga(fatte[0]));
    EXPECT_FALSE(conLaRiga(fatte[3]));
    f.cmdEsci_Click();

    // Something stored: the next restore begins a series of its own, whose first copy holds it.
    amb.esegui("INSERT INTO Asse (CodAsse, DesAsse) VALUES (?, ?)", {"Y", "dopo i recuperi"});
    frmBackup g(&main);
    ASSERT_TRUE(g.Form_Load());
    QStringList nuove;
    for (int i = 0; i < 3; ++i) {
        g.txtFileZip->setText(file("QUORVA.zip"));
        ScriptedMessages boxes;
        boxes.expect("Recupero eseguito con successo", Msg::Ok);
        g.cmdConfermaZip_Click();
        ASSERT_EQ(boxes.shown().size(), 1);
        nuove << QFileInfo(boxes.shown().first().text.section(QStringLiteral("\r\n"), -1)).fileName();
    }
    g.cmdEsci_Click();
    const QStringList dopo = copieConservate();
    EXPECT_EQ(QSet<QString>(dopo.begin(), dopo.end()), (QSet<QString>{nuove[0], nuove[1], nuove[2]}));
    platform::Database db;
    db.open(file(nuove[0]), platform::Database::Mode::Shared);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Asse WHERE CodAsse = 'Y'").toInt(), 1);
}

// Catches a restore whose copy of the database could not be kept (a full disk) told as an
// "Errore" that closed the backup window. It is refused as every refusal is: "Recupero fallito"
// with the reason, the database as it was, and the window stays open, the connection closed, for
// a restore once there is room.
TEST_F(FrmBackupTest, ARestoreThatCannotKeepItsCopyIsRefusedAndTheWindowStays)
{
    salvaInQuorvaZip();
    const qint64 archiviata = QFileInfo(gDatabase).size();
    // The database grows past the archive's: room for the extracted file, none for the copy.
    for (int i = 0; i < 400; ++i)
        amb.esegui("INSERT INTO Asse (CodAsse, DesAsse) VALUES (?, ?)", {QStringLiteral("R%1").arg(i), QString(200, 'x')});
    const QByteArray prima = readBytes(gDatabase);
    ASSERT_GT(prima.size(), archiviata + 4096);
    frmBackup f(&main);
    ASSERT_TRUE(f.Form_Load());
    f.txtFileZip->setText(file("QUORVA.zip"));
    {
        ScriptedMessages boxes;
        boxes.expect("Recupero fallito\r\n\r\nImpossibile conservare una copia della base dati da sostituire, che resta "
                     "com'era.\r\n",
                     Msg::Ok, platform::MessageBox::programTitle(), Msg::Critical);
        const FileSizeLimit limite(archiviata + 4096);
        f.cmdConfermaZip_Click();
    }
    EXPECT_EQ(readBytes(gDatabase), prima);
    EXPECT_TRUE(f.SSTab1->isEnabled());
    EXPECT_FALSE(DE().CorsiDB.isOpen());
    EXPECT_FALSE(main.isEnabled());
    EXPECT_TRUE(hiddenFiles(amb.folder.path()).isEmpty()) << hiddenFiles(amb.folder.path()).join(' ').toStdString();
    // With room again, the same window restores.
    {
        ScriptedMessages boxes;
        boxes.expect("Recupero eseguito con successo", Msg::Ok);
        f.cmdConfermaZip_Click();
    }
    f.cmdEsci_Click();
    EXPECT_TRUE(DE().CorsiDB.isOpen());
}

// Another user's workstation restores the office's database (DB) from the archive ZIP through
// its own backup window: the box expected (EXPECT_BOX) is shown; after a success the copy kept
// in its own program folder is its own alone, and after a refusal it kept none.
TEST_F(FrmBackupTest, DISABLED_RestoreAsAnotherUser)
{
    Impostazioni::Database.scrivi(qEnvironmentVariable("DB"));
    const bool riesce = qEnvironmentVariable("EXPECT_BOX").startsWith(QLatin1String("Recupero eseguito"));
    frmBackup f(&main);
    ASSERT_TRUE(f.Form_Load());
    f.txtFileZip->setText(qEnvironmentVariable("ZIP"));
    f.optAll->setChecked(true);
    {
        ScriptedMessages boxes;
        boxes.expect(qEnvironmentVariable("EXPECT_BOX"), Msg::Ok, platform::MessageBox::programTitle(),
                     riesce ? Msg::Information : Msg::Critical);
        f.cmdConfermaZip_Click();
    }
    const QStringList copie = copieConservate();
    if (riesce) {
        ASSERT_EQ(copie.size(), 1);
        EXPECT_EQ(fileMode(file(copie.first())), 0600);
        EXPECT_EQ(fileMode(file("BackupDB/QUORVA.mdb")), 0600);
    } else {
        EXPECT_TRUE(copie.isEmpty());
        EXPECT_FALSE(QDir(amb.folder.path()).exists("BackupDB"));
    }
    EXPECT_TRUE(f.SSTab1->isEnabled());
    f.cmdEsci_Click();
}

// Another user's workstation writes a row into the office's database (DB).
TEST(FrmBackupAsAnotherUser, DISABLED_Write)
{
    platform::Database db;
    ASSERT_NO_THROW(db.open(qEnvironmentVariable("DB"), platform::Database::Mode::Shared));
    EXPECT_NO_THROW(db.exec("INSERT INTO Asse (CodAsse, DesAsse) VALUES (?, ?)", {"II", "collega"}));
}

namespace {

// The office's database, rw-rw-r-- and of its group, nobody connected, and an archive of it that
// every user may read, both made by the first user in the office's folder.
struct DatabaseDellUfficio {
    explicit DatabaseDellUfficio(const SharedFolder& ufficio)
        : database(ufficio.file("QUORVA.mdb")), archivio(ufficio.file("QUORVA.zip"))
    {
        QFile::copy(QStringLiteral(QUORVA_EMPTY_DB), database);
        {
            platform::Database db;
            db.open(database, platform::Database::Mode::Shared);
            db.exec("INSERT INTO Asse (CodAsse, DesAsse) VALUES (?, ?)", {"I", "salvato"});
        }
        platform::Zip::writeArchive(archivio, QStringList{database});
        {
            platform::Database db;
            db.open(database, platform::Database::Mode::Shared);
            db.exec("UPDATE Asse SET DesAsse = ?", {"corrente"});
        }
        ::chown(QFile::encodeName(database).constData(), uid_t(-1), kOfficeGroup);
        ::chmod(QFile::encodeName(database).constData(), 0664);
        ::chmod(QFile::encodeName(archivio).constData(), 0644);
        QFile::remove(database + ".lck");
    }
    // The restore of the archive through the backup window of user's workstation, which shows the
    // box expected (FrmBackupTest.DISABLED_RestoreAsAnotherUser); the child's exit status.
    int ripristinaCome(const OtherUser& user, const QString& box) const
    {
        return runAsOtherUser(user, "FrmBackupTest.DISABLED_RestoreAsAnotherUser",
                              {{"DB", database}, {"ZIP", archivio}, {"EXPECT_BOX", box}});
    }
    // A row written by user's workstation (FrmBackupAsAnotherUser.DISABLED_Write).
    int scriviCome(const OtherUser& user) const
    {
        return runAsOtherUser(user, "FrmBackupAsAnotherUser.DISABLED_Write", {{"DB", database}});
    }
    QString database;
    QString archivio;
};

QStringList righeAsse(const QString& database)
{
    platform::Database db;
    db.open(database, platform::Database::Mode::Shared);
    QStringList out;
    QSqlQuery q = db.exec("SELECT CodAsse, DesAsse FROM Asse ORDER BY CodAsse");
    while (q.next())
        out << q.value(0).toString() + '|' + q.value(1).toString();
    return out;
}

} // namespace

// Catches a restore by a user outside the database's group told as "Errore 70" / "Impossibile
// sostituire il file" with no reason, a copy of the database left behind. It is refused in words
// that say why and who may restore, before anything is copied, whether the workstations' lock
// file stands (a colleague used the database) or this user would have to make it: the database,
// the folder (no journal, no file of the restore left) and the copies stay as they were, and the
// window stays open.
TEST(FrmBackupCondiviso, RestoreByAUserOutsideTheGroupIsRefusedInWords)
{
    QString why;
    if (!canActAsOtherUsers(&why))
        GTEST_SKIP() << why.toStdString();
    const OtherUser estraneo = OtherUser::outsider();
    const QString perche = QStringLiteral(": l'utente %2 non fa parte del gruppo %1, e senza quel gruppo gli altri utenti "
                                          "della base dati non potrebbero più aprire il file. Può farlo solo un utente "
                                          "del gruppo %1.")
                               .arg(kOfficeGroup)
                               .arg(estraneo.uid);
    for (const bool bloccoPresente : {true, false}) {
        SCOPED_TRACE(bloccoPresente ? "the lock file there" : "no lock file");
        // Everybody may write the folder, which gives a file made there its maker's group (no
        // set-group-id bit): only the database's group stands in the way.
        SharedFolder ufficio(kOfficeGroup, 0777);
        ASSERT_TRUE(ufficio.isValid());
        const DatabaseDellUfficio ddu(ufficio);
        if (bloccoPresente) {
            ASSERT_TRUE(platform::DatabaseLock(ddu.database, platform::DatabaseLock::Mode::Shared).held());
        }
        const QStringList prima = QDir(ufficio.path()).entryList(QDir::Files | QDir::Hidden);
        const QByteArray database = readBytes(ddu.database);
        const QString cosa = bloccoPresente
            ? QStringLiteral("Impossibile sostituire la base dati %1 mantenendone il gruppo %2")
            : QStringLiteral("Impossibile dare a %1.lck il gruppo %2 della base dati %1");
        const QString box = QStringLiteral("Recupero fallito\r\n\r\n") + cosa.arg(ddu.database).arg(kOfficeGroup) + perche;
        EXPECT_EQ(ddu.ripristinaCome(estraneo, box),
                  0);
        EXPECT_EQ(readBytes(ddu.database), database);
        EXPECT_EQ(fileAccess(ddu.database).mode, 0664);
        EXPECT_EQ(fileAccess(ddu.database).group, kOfficeGroup);
        EXPECT_EQ(QDir(ufficio.path()).entryList(QDir::Files | QDir::Hidden), prima);
        EXPECT_EQ(righeAsse(ddu.database), QStringList{"I|corrente"});
    }
}

// Catches a restore by a colleague who keeps their files private (umask 077) that shuts the rest
// of the office out: the lock file it made was rw-------. The restored database keeps the
// database's permission bits and group, the lock file has them too, and another colleague opens
// the restored database and writes into it; the copies the restore kept are its maker's alone.
TEST(FrmBackupCondiviso, RestoreByAColleagueKeepsTheDatabaseOpenToTheOffice)
{
    QString why;
    if (!canActAsOtherUsers(&why))
        GTEST_SKIP() << why.toStdString();
    SharedFolder ufficio;
    ASSERT_TRUE(ufficio.isValid());
    const DatabaseDellUfficio ddu(ufficio);
    EXPECT_EQ(ddu.ripristinaCome(OtherUser::privateColleague(), "Recupero eseguito con successo"),
              0);
    for (const QString& f : {ddu.database, ddu.database + ".lck"}) {
        SCOPED_TRACE(f.toStdString());
        const FileAccess a = fileAccess(f);
        ASSERT_TRUE(a.exists);
        EXPECT_EQ(a.owner, OtherUser::privateColleague().uid);
        EXPECT_EQ(a.mode, 0664);
        EXPECT_EQ(a.group, kOfficeGroup);
    }
    EXPECT_EQ(ddu.scriviCome(OtherUser::colleague()), 0);
    EXPECT_EQ(righeAsse(ddu.database), (QStringList{"I|salvato", "II|collega"}));
}

// Catches a user outside the database's group refused a database whose bits open it to every user
// (rw-rw-rw-, in a folder that everybody may write), at the open and at the restore, with words
// that were not true there ("senza quel gruppo gli altri utenti della base dati non potrebbero più
// aprire il file"). That user's workstation opens it and writes into it, and restores it: the
// restored database is rw-rw-rw- still, of that user's group, and a colleague of the office writes
// into it after.
TEST(FrmBackupCondiviso, ADatabaseOpenToEveryUserIsOpenedAndRestoredByAnOutsider)
{
    QString why;
    if (!canActAsOtherUsers(&why))
        GTEST_SKIP() << why.toStdString();
    SharedFolder ufficio(kOfficeGroup, 0777);
    ASSERT_TRUE(ufficio.isValid());
    const DatabaseDellUfficio ddu(ufficio);
    ASSERT_EQ(::chmod(QFile::encodeName(ddu.database).constData(), 0666), 0);
    const OtherUser estraneo = OtherUser::outsider();
    EXPECT_EQ(ddu.scriviCome(estraneo), 0);
    EXPECT_EQ(righeAsse(ddu.database), (QStringList{"I|corrente", "II|collega"}));
    EXPECT_EQ(fileAccess(ddu.database + ".lck").mode, 0666);
    EXPECT_EQ(ddu.ripristinaCome(estraneo, "Recupero eseguito con successo"),
              0);
    const FileAccess ripristinata = fileAccess(ddu.database);
    EXPECT_EQ(ripristinata.owner, estraneo.uid);
    EXPECT_EQ(ripristinata.mode, 0666);
    EXPECT_EQ(ripristinata.group, estraneo.gid);
    EXPECT_EQ(righeAsse(ddu.database), QStringList{"I|salvato"});
    EXPECT_EQ(ddu.scriviCome(OtherUser::colleague()), 0);
    EXPECT_EQ(righeAsse(ddu.database), (QStringList{"I|salvato", "II|collega"}));
}

// Catches a restore over another user's database in a folder with the sticky bit, where this user
// may not take the database out of the folder: the restore extracted the archive, copied the
// database twice, and was refused only at the rename, "Impossibile sostituire ...: operazione non
// permessa", without a word of why or who may. It is refused before anything is copied, in words
// that say why and who may restore; the database and the folder stay as they were.
TEST(FrmBackupCondiviso, ARestoreThatMayNotReplaceTheDatabaseInAStickyFolderIsRefusedFirst)
{
    QString why;
    if (!canActAsOtherUsers(&why))
        GTEST_SKIP() << why.toStdString();
    SharedFolder ufficio(kOfficeGroup, 03775);
    ASSERT_TRUE(ufficio.isValid());
    const DatabaseDellUfficio ddu(ufficio);
    const OtherUser proprietario = OtherUser::privateColleague();
    ASSERT_EQ(::chown(QFile::encodeName(ddu.database).constData(), proprietario.uid, kOfficeGroup), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(ddu.database).constData(), 0664), 0);
    const QStringList prima = QDir(ufficio.path()).entryList(QDir::Files | QDir::Hidden);
    const QByteArray database = readBytes(ddu.database);
    const QString box = QStringLiteral("Recupero fallito\r\n\r\nImpossibile sostituire la base dati %1: la cartella '%2' ha il "
                                       "permesso speciale sticky: vi può eliminare un file solo il suo proprietario, il "
                                       "proprietario della cartella o l'amministratore del sistema. Può sostituirla l'utente "
                                       "con numero %3, o l'amministratore del sistema.")
                            .arg(ddu.database, ufficio.path())
                            .arg(proprietario.uid);
    EXPECT_EQ(ddu.ripristinaCome(OtherUser::colleague(), box),
              0);
    EXPECT_EQ(readBytes(ddu.database), database);
    EXPECT_EQ(fileAccess(ddu.database).owner, proprietario.uid);
    QStringList dopo = QDir(ufficio.path()).entryList(QDir::Files | QDir::Hidden);
    // The colleague's workstation made its lock file, to hold the database alone.
    dopo.removeAll(QStringLiteral("QUORVA.mdb.lck"));
    EXPECT_EQ(dopo, prima);
}

// Catches a restore over the write-ahead log of another user's program that was killed, which the
// hold cannot open (the log is that user's): the restore went on, left the -wal and the -shm beside
// the restored file, and the dead writer's frames were read over the archive's data. It is
// refused, as a journal that cannot be rolled back is, and nothing is touched.
TEST_F(FrmBackupTest, RestoreRefusedOverAnotherUsersWriteAheadLog)
{
    QString perche;
    if (!canActAsOtherUsers(&perche))
        GTEST_SKIP() << perche.toStdString();
    salvaInQuorvaZip();
    frmBackup f(&main);
    ASSERT_TRUE(f.Form_Load());
    ASSERT_GT(leaveInWriteAheadLog(gDatabase), 0);
    for (const char* accanto : {"-wal", "-shm"})
        ASSERT_TRUE(giveToAnotherUser(gDatabase + accanto));
    ASSERT_GT(QFileInfo(gDatabase + "-wal").size(), 32);
    const QStringList vicini = accanto();
    const QByteArray database = readBytes(gDatabase);
    const QByteArray wal = readBytes(gDatabase + "-wal");
    const QByteArray shm = readBytes(gDatabase + "-shm");
    f.txtFileZip->setText(file("QUORVA.zip"));
    f.optAll->setChecked(true);
    {
        PermissionBitsCount comeUnUtente;
        ScriptedMessages boxes;
        boxes.expect("Recupero fallito\r\n\r\n", Msg::Ok, platform::MessageBox::programTitle(), Msg::Critical);
        f.cmdConfermaZip_Click();
    }
    EXPECT_EQ(readBytes(gDatabase), database);
    EXPECT_EQ(readBytes(gDatabase + "-wal"), wal);
    EXPECT_EQ(readBytes(gDatabase + "-shm"), shm);
    EXPECT_EQ(accanto(), vicini);
    EXPECT_TRUE(copieConservate().isEmpty());
    EXPECT_FALSE(QDir(amb.folder.path()).exists("BackupDB"));
    EXPECT_TRUE(QDir(amb.folder.path()).entryList({".ripristino*"}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(f.SSTab1->isEnabled());
    f.cmdEsci_Click();
}

// Catches a restore refused (the window closed on an error) because the current database, the
// one being replaced, is too damaged to be copied into BackupDB: its bytes are kept there as they are.
TEST_F(FrmBackupTest, RestoreOverADamagedDatabaseKeepsItsBytes)
{
    amb.esegui("INSERT INTO Asse (CodAsse, DesAsse) VALUES (?, ?)", {"I", "salvato"});
    frmBackup f(&main);
    ASSERT_TRUE(f.Form_Load());
    f.txtFileBak->setText(file("QUORVA.zip"));
    {
        ScriptedMessages boxes;
        boxes.expect("Backup eseguito con successo.", Msg::Ok);
        f.cmdConfermaBak_Click();
    }
    const QByteArray guasto(64 * 1024, 'Z');
    amb.folder.writeFile("QUORVA.mdb", guasto);
    f.txtFileZip->setText(file("QUORVA.zip"));
    f.optAll->setChecked(true);
    {
        ScriptedMessages boxes;
        boxes.expect("Recupero eseguito con successo", Msg::Ok);
        f.cmdConfermaZip_Click();
    }
    EXPECT_EQ(readBytes(file("BackupDB/QUORVA.mdb")), guasto);
    EXPECT_EQ(QFile::permissions(file("BackupDB/QUORVA.mdb")) & kAltri, QFileDevice::Permissions());
    f.cmdEsci_Click();
    EXPECT_EQ(AmbienteCaricamento::righe("SELECT DesAsse FROM Asse"), QStringList{"salvato"});
}

// Catches a restore that trusts the archive: more than one entry, a folder or parent path, a file
// that is no database of the program by its name, or no archive at all must be refused with the
// database file untouched and nothing written.
TEST_F(FrmBackupTest, HostileArchiveRefused)
{
    amb.esegui("INSERT INTO Asse (CodAsse, DesAsse) VALUES (?, ?)", {"I", "corrente"});
    const struct {
        const char* caso;
        QList<QPair<QByteArray, QByteArray>> voci;
    } casi[] = {
        {"two entries", {{"QUORVA.mdb", "x"}, {"altro.txt", "y"}}},
        {"folder path", {{"sub/QUORVA.mdb", "x"}}},
        {"parent path", {{"../QUORVA.mdb", "x"}}},
        {"absolute path", {{"/tmp/QUORVA.mdb", "x"}}},
        {"a file of another kind", {{"QUORVA.db", "x"}}},
        {"a name that is only the extension", {{".mdb", "x"}}},
    };
    frmBackup f(&main);
    ASSERT_TRUE(f.Form_Load());
    const QByteArray prima = readBytes(gDatabase);
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        const QString archivio = file("ostile.zip");
        archivioGrezzo(archivio, c.voci);
        f.txtFileZip->setText(archivio);
        f.optAll->setChecked(true);
        ScriptedMessages boxes;
        boxes.expect("Recupero fallito", Msg::Ok, platform::MessageBox::programTitle(), Msg::Critical);
        f.cmdConfermaZip_Click();
        EXPECT_EQ(readBytes(gDatabase), prima);
    }
    {
        SCOPED_TRACE("not an archive");
        f.txtFileZip->setText(amb.folder.writeFile("finto.zip", "PK nothing"));
        ScriptedMessages boxes;
        boxes.expect("Recupero fallito", Msg::Ok);
        f.cmdConfermaZip_Click();
        EXPECT_EQ(readBytes(gDatabase), prima);
    }
    EXPECT_FALSE(QDir(amb.folder.path()).exists("BackupDB"));
    EXPECT_FALSE(QFileInfo::exists(amb.folder.path() + "/../QUORVA.mdb") &&
                 readBytes(amb.folder.path() + "/../QUORVA.mdb") == "x");
    EXPECT_FALSE(QFileInfo::exists(file("sub/QUORVA.mdb")));
    EXPECT_FALSE(QFileInfo::exists(file("QUORVA.db")));
    EXPECT_TRUE(QDir(amb.folder.path()).entryList({".ripristino*"}, QDir::Files | QDir::Hidden).isEmpty());
    f.cmdEsci_Click();
    EXPECT_EQ(AmbienteCaricamento::righe("SELECT DesAsse FROM Asse"), QStringList{"corrente"});
}

// Catches the empty-box guards doing work anyway.
TEST_F(FrmBackupTest, EmptyBoxesAreRefused)
{
    frmBackup f(&main);
    ASSERT_TRUE(f.Form_Load());
    ScriptedMessages boxes;
    boxes.expect("Selezionare prima un nome per l'Archivio di Backup.", Msg::Ok, QStringLiteral("Errore"),
                 Msg::Critical);
    boxes.expect("Nessun file da ripristinare selezionato.", Msg::Ok, QStringLiteral("Errore"), Msg::Critical);
    f.cmdConfermaBak_Click();
    f.cmdConfermaZip_Click();
    EXPECT_EQ(fileBackup(), QString());
    EXPECT_FALSE(main.isEnabled());
}

// Catches a restore that puts whatever the archive holds in place of the database: a file that is
// no database, an empty file, another program's database, half a database, or an entry that
// expands to 1 GiB. Each is refused with its reason, and the database, BackupDB and the folder
// stay as they were.
TEST_F(FrmBackupTest, RestoreProvesTheDatabaseBeforeTheSwap)
{
    amb.esegui("INSERT INTO Asse (CodAsse, DesAsse) VALUES (?, ?)", {"I", "corrente"});
    const QByteArray intero = readBytes(gDatabase);
    const QString altroProgramma = amb.folder.writeFile("altro/QUORVA.mdb", {});
    {
        platform::Database altro;
        altro.open(altroProgramma, platform::Database::Mode::Shared);
        altro.exec("CREATE TABLE Clienti (Codice TEXT, Nome TEXT)");
        altro.exec("INSERT INTO Clienti VALUES ('1', 'Rossi')");
    }
    const ZipFixtures::Bomb bomba = ZipFixtures::zeros(qint64(1) << 30);

    frmBackup f(&main);
    ASSERT_TRUE(f.Form_Load());
    const struct {
        const char* caso;
        QByteArray contenuto;
        const char* motivo;
    } casi[] = {
        {"text file", "non sono una base dati", "non è una base dati."},
        {"empty file", "", "non è una base dati."},
        {"another program's database", readBytes(altroProgramma), "non è una base dati del programma (mancano: CorsiOper"},
        {"half a database", intero.left(intero.size() / 2), "danneggiata o incompleta"},
    };
    const QString archivio = file("ripristino.zip");
    const auto prova = [&](const char* motivo) {
        f.txtFileZip->setText(archivio);
        f.optAll->setChecked(true);
        ScriptedMessages boxes;
        boxes.expect("Recupero fallito\r\n\r\n", Msg::Ok, platform::MessageBox::programTitle(), Msg::Critical);
        f.cmdConfermaZip_Click();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(boxes.shown().first().text.contains(QString::fromUtf8(motivo))) << boxes.shown().first().text.toStdString();
        EXPECT_EQ(readBytes(gDatabase), intero);
        EXPECT_TRUE(f.cmdConfermaZip->isEnabled());
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        archivioGrezzo(archivio, {{"QUORVA.mdb", c.contenuto}});
        prova(c.motivo);
    }
    {
        // Told by its first bytes, before anything is written.
        SCOPED_TRACE("1 MB expanding to 1 GiB");
        ZipFixtures::write(archivio, "QUORVA.mdb", bomba.deflated, bomba.crc, quint64(bomba.size));
        prova("Il file contenuto nell'archivio non è una base dati.");
    }
    {
        // Told by what it declares, before anything is read, where the bound is lower.
        SCOPED_TRACE("1 GiB declared, over a bound of 256 MiB");
        const LimiteAbbassato limite(qint64(256) << 20);
        prova("Il file contenuto nell'archivio supera 256 MB, la dimensione massima di una base dati");
    }
    EXPECT_FALSE(QDir(amb.folder.path()).exists("BackupDB"));
    EXPECT_TRUE(QDir(amb.folder.path()).entryList({".ripristino*"}, QDir::Files | QDir::Hidden).isEmpty());
    f.cmdEsci_Click();
    EXPECT_EQ(AmbienteCaricamento::righe("SELECT DesAsse FROM Asse"), QStringList{"corrente"});
}

// Catches a save that blocks the window's thread, shows no progress, or leaves the tabs usable
// while it runs (a click on the other tab would start a restore in the middle of it).
TEST_F(FrmBackupTest, SaveRunsOffTheWindowsThreadWithProgress)
{
    frmBackup f(&main);
    ASSERT_TRUE(f.Form_Load());
    f.show();
    f.txtFileBak->setText(file("QUORVA.zip"));
    bool eventiDurante = false;
    bool schedeDisabilitate = false;
    QList<int> valori;
    QObject::connect(f.prgAvanzamento, &QProgressBar::valueChanged, &f, [&](int v) {
        if (f.prgAvanzamento->isVisible())
            valori << v;
    });
    QTimer::singleShot(0, &f, [&] {
        eventiDurante = true;
        schedeDisabilitate = !f.SSTab1->isEnabled();
    });
    ScriptedMessages boxes;
    boxes.expect("Backup eseguito con successo.", Msg::Ok);
    f.cmdConfermaBak_Click();
    EXPECT_TRUE(eventiDurante);
    EXPECT_TRUE(schedeDisabilitate);
    ASSERT_FALSE(valori.isEmpty());
    EXPECT_EQ(valori.last(), f.prgAvanzamento->maximum());
    EXPECT_FALSE(f.prgAvanzamento->isVisible());
    EXPECT_TRUE(f.SSTab1->isEnabled());
    f.cmdEsci_Click();
}

// Catches archives torn by another workstation's writes (they copied the file's bytes with no
// lock), and a restore that replaces the file under a workstation that has it open: 40 archives
// taken while a second process reloads a table all pass the integrity check; the restore is
// refused, saying why, and the other workstation goes on writing; once it has gone, the restore runs.
TEST_F(FrmBackupTest, ArchivesAndRestoreWhileAnotherWorkstationWrites)
{
    frmBackup f(&main);
    ASSERT_TRUE(f.Form_Load());
    ReloadingWriter scrittore(gDatabase);
    ASSERT_TRUE(scrittore.running()) << scrittore.output().constData();

    int danneggiati = 0;
    const QString archivio = file("QUORVA.zip");
    for (int i = 0; i < 40; ++i) {
        f.txtFileBak->setText(archivio);
        {
            ScriptedMessages boxes;
            boxes.expect("Backup eseguito con successo.", Msg::Ok);
            f.cmdConfermaBak_Click();
        }
        const QString estratto = file("estratto.mdb");
        ASSERT_TRUE(platform::Zip::extractEntry(archivio, "QUORVA.mdb", estratto, qint64(1) << 30).ok());
        if (!VerificaBaseDati(estratto).ok())
            ++danneggiati;
        QFile::remove(estratto);
    }
    EXPECT_EQ(danneggiati, 0);

    f.txtFileZip->setText(archivio);
    {
        ScriptedMessages boxes;
        boxes.expect("la base dati è in uso da un'altra postazione", Msg::Ok, platform::MessageBox::programTitle(),
                     Msg::Critical);
        f.cmdConfermaZip_Click();
    }
    EXPECT_TRUE(QDir(amb.folder.path()).entryList({".ripristino*"}, QDir::Files | QDir::Hidden).isEmpty());
    const int ricarichi = scrittore.stop();
    EXPECT_GT(ricarichi, 1);
    EXPECT_TRUE(scrittore.output().contains("FAILURES 0")) << scrittore.output().constData();
    {
        // The other workstation's last reload is in the database: it was never replaced under it.
        platform::Database db;
        db.open(gDatabase, platform::Database::Mode::Shared);
        EXPECT_TRUE(db.scalar("SELECT Testo FROM Ricarico WHERE Numero = 0").toString().contains(
            QStringLiteral("del ricarico %1 ").arg(ricarichi - 1)));
    }

    {
        ScriptedMessages boxes;
        boxes.expect("Recupero eseguito con successo", Msg::Ok);
        f.cmdConfermaZip_Click();
    }
    f.cmdEsci_Click();
    EXPECT_TRUE(DE().CorsiDB.isOpen());
}

// Catches a restore that replaces a database another program is writing (a shell, a tool, a
// program of another version: no workstation lock) and calls it a success: its journal deleted,
// the file renamed over it, its write lost, the kept copy torn. The restore is refused as in use,
// and the database, the writer's journal and every copy stay as they were.
TEST_F(FrmBackupTest, RestoreRefusedWhileAnotherProgramWrites)
{
    amb.esegui("INSERT INTO Asse (CodAsse, DesAsse) VALUES (?, ?)", {"I", "corrente"});
    salvaInQuorvaZip();
    frmBackup f(&main);
    ASSERT_TRUE(f.Form_Load());
    {
        const ShortCheckWait attesaBreve;
        HeldDatabase altro(gDatabase, HeldDatabase::Mode::Writing);
        ASSERT_TRUE(altro.held()) << altro.output().constData();
        const QByteArray database = readBytes(gDatabase);
        const QByteArray giornale = readBytes(gDatabase + "-journal");
        ASSERT_FALSE(giornale.isEmpty());
        f.txtFileZip->setText(file("QUORVA.zip"));
        f.optAll->setChecked(true);
        ScriptedMessages boxes;
        boxes.expect(kInUso, Msg::Ok, platform::MessageBox::programTitle(), Msg::Critical);
        f.cmdConfermaZip_Click();
        EXPECT_EQ(readBytes(gDatabase), database);
        EXPECT_EQ(readBytes(gDatabase + "-journal"), giornale);
        EXPECT_TRUE(copieConservate().isEmpty());
        EXPECT_FALSE(QDir(amb.folder.path()).exists("BackupDB"));
        EXPECT_TRUE(QDir(amb.folder.path()).entryList({".ripristino*"}, QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_TRUE(f.SSTab1->isEnabled());
    }
    EXPECT_TRUE(VerificaBaseDati(gDatabase).ok());
    f.cmdEsci_Click();
    EXPECT_EQ(AmbienteCaricamento::righe("SELECT DesAsse FROM Asse"), QStringList{"corrente"});
}

// Catches a restore that deletes what a writer that died left beside the database (its hot
// journal, its -wal), keeping half of its change or losing its commits, or that leaves a -wal
// beside the restored file to be read into it. The half-change is rolled back, the commits are
// kept in the copy of the replaced database, and the restored file stands alone.
TEST_F(FrmBackupTest, RestoreOverWhatAKilledWriterLeft)
{
    salvaAsse("corrente");
    const struct {
        const char* caso;
        std::function<int(const QString&)> lascia;   // the rows of Clienti the copy must hold, -1 none
        const char* cerca;                            // what the copy must not hold, or hold
    } casi[] = {
        {"hot journal", [](const QString& db) { return leaveMidUpdate(db) ? -1 : -2; }, "Carico"},
        {"killed writer in write-ahead mode", [](const QString& db) { return leaveInWriteAheadLog(db); }, "Clienti"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        for (const QString& copia : copieConservate())
            QFile::remove(file(copia));
        frmBackup f(&main);
        ASSERT_TRUE(f.Form_Load());
        const int righe = c.lascia(gDatabase);
        ASSERT_NE(righe, -2);
        ASSERT_FALSE(accanto().filter("-journal").isEmpty() && accanto().filter("-wal").isEmpty());
        f.txtFileZip->setText(file("QUORVA.zip"));
        {
            ScriptedMessages boxes;
            boxes.expect("Recupero eseguito con successo", Msg::Ok);
            f.cmdConfermaZip_Click();
        }
        // Nothing of the replaced file lies beside the restored one.
        EXPECT_EQ(accanto(), QStringList());
        const QStringList copie = copieConservate();
        ASSERT_EQ(copie.size(), 1);
        ASSERT_TRUE(VerificaBaseDati(file(copie.first())).ok());
        {
            platform::Database copia;
            copia.open(file(copie.first()), platform::Database::Mode::Shared);
            EXPECT_EQ(copia.scalar("SELECT DesAsse FROM Asse").toString(), "corrente");
            const bool haTabella =
                copia.scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = ?", {QString::fromLatin1(c.cerca)}).toInt() == 1;
            if (righe < 0) {
                EXPECT_FALSE(haTabella);
            } else {
                ASSERT_TRUE(haTabella);
                EXPECT_EQ(copia.scalar("SELECT COUNT(*) FROM Clienti").toInt(), righe);
            }
        }
        f.cmdEsci_Click();
        EXPECT_EQ(AmbienteCaricamento::righe("SELECT DesAsse FROM Asse"), QStringList{"salvato"});
        EXPECT_TRUE(VerificaBaseDati(gDatabase).ok());
        amb.esegui("UPDATE Asse SET DesAsse = ?", {"corrente"});
    }
}

// Catches a save or a restore that waits 30 s for a held database under the busy pointer alone:
// after a moment the window says what it waits for, with the normal pointer. Annulla gives the
// work up with the window's box for a database in use, nothing changed (the last archive written
// stays the one offered), also when pressed just after the other program let the database go,
// while the window still stood (the archive was written, the database replaced all the same); the
// other program letting the database go meanwhile lets the work end as usual.
TEST_F(FrmBackupTest, WaitForAHeldDatabaseIsToldAndCanBeGivenUp)
{
    salvaAsse();
    const QByteArray archivio = readBytes(file("QUORVA.zip"));
    amb.esegui("UPDATE Asse SET DesAsse = ?", {"corrente"});
    enum class Fine { Annulla, AnnullaDopoIlRilascio, Rilascio };
    const char* salvataggioInUso = "Backup fallito\r\n\r\nIl database è in uso da un'altra postazione";
    const char* ripristinoInUso = "Impossibile eseguire il recupero: la base dati è in uso";
    const struct {
        const char* caso;
        bool ripristino;
        Fine fine;
        const char* box;
    } casi[] = {
        {"save, Annulla", false, Fine::Annulla, salvataggioInUso},
        {"save, Annulla just after the release", false, Fine::AnnullaDopoIlRilascio, salvataggioInUso},
        {"save, released", false, Fine::Rilascio, "Backup eseguito con successo."},
        {"restore, Annulla", true, Fine::Annulla, ripristinoInUso},
        {"restore, Annulla just after the release", true, Fine::AnnullaDopoIlRilascio, ripristinoInUso},
        {"restore, released", true, Fine::Rilascio, "Recupero eseguito con successo"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        const bool rinuncia = c.fine != Fine::Rilascio;
        frmBackup f(&main);
        ASSERT_TRUE(f.Form_Load());
        f.show();
        const QByteArray database = readBytes(gDatabase);
        // Longer than the test may run: only Annulla or the release ends the wait.
        const ShortCheckWait senzaScadenza(10 * 60 * 1000);
        auto altro = std::make_unique<HeldDatabase>(gDatabase);
        ASSERT_TRUE(altro->held()) << altro->output().constData();
        const QString salvato = file("Salvato.zip");
        QFile::remove(salvato);
        Impostazioni::FileBackup.scrivi(file("QUORVA.zip"));
        WhenDatabaseWaitShown finestra([&](frmAttesaBaseDati& w) {
            EXPECT_FALSE(f.SSTab1->isEnabled());
            switch (c.fine) {
            case Fine::Annulla:
                w.cmdAnnulla->click();
                break;
            case Fine::AnnullaDopoIlRilascio:
                annullaOnceTaken(w, gDatabase, [&] { altro.reset(); },
                                 [&] { return QFileInfo::exists(salvato) || !copieConservate().isEmpty(); });
                break;
            case Fine::Rilascio:
                altro.reset();
                break;
            }
        });
        {
            ScriptedMessages boxes;
            boxes.expect(c.box, Msg::Ok);
            if (c.ripristino) {
                f.txtFileZip->setText(file("QUORVA.zip"));
                f.cmdConfermaZip_Click();
            } else {
                f.txtFileBak->setText(salvato);
                f.cmdConfermaBak_Click();
            }
        }
        ASSERT_TRUE(finestra.shown());
        EXPECT_TRUE(finestra.text().startsWith("La base dati è in uso da un'altra postazione")) << finestra.text().toStdString();
        EXPECT_FALSE(finestra.busyPointerOver());
        EXPECT_FALSE(finestra.stillShown());
        EXPECT_FALSE(platform::Busy::isSet());
        EXPECT_TRUE(f.SSTab1->isEnabled());
        altro.reset();
        EXPECT_EQ(readBytes(file("QUORVA.zip")), archivio);
        if (c.ripristino) {
            EXPECT_EQ(copieConservate().size(), rinuncia ? 0 : 1);
            if (rinuncia) {
                EXPECT_EQ(readBytes(gDatabase), database);
            }
            for (const QString& copia : copieConservate())
                QFile::remove(file(copia));
        } else {
            EXPECT_EQ(QFileInfo::exists(salvato), !rinuncia);
        }
        // The archive offered next is the last one written.
        EXPECT_EQ(fileBackup(), !c.ripristino && !rinuncia ? salvato : file("QUORVA.zip"));
        EXPECT_TRUE(QDir(amb.folder.path()).entryList({".ripristino*"}, QDir::Files | QDir::Hidden).isEmpty());
        f.cmdEsci_Click();
        EXPECT_EQ(AmbienteCaricamento::righe("SELECT DesAsse FROM Asse"),
                  QStringList{c.ripristino && !rinuncia ? "salvato" : "corrente"});
        amb.esegui("UPDATE Asse SET DesAsse = ?", {"corrente"});
    }
}

// Catches a restore over a database too damaged for the engine to open (its first page overwritten)
// that copied and replaced it with no lock at all, while another program still held it in a read
// it had begun before the damage: the file went from under that program. The restore is refused as
// in use, with the database as it lies and nothing kept; once the other program lets go, the
// restore holds the damaged file as it lies, keeps its bytes and puts the archive in its place.
TEST_F(FrmBackupTest, RestoreOverADamagedDatabaseRefusedWhileAnotherProgramHoldsIt)
{
    salvaAsse();
    frmBackup f(&main);
    ASSERT_TRUE(f.Form_Load());
    std::optional<HeldDatabase> altro(std::in_place, gDatabase, HeldDatabase::Mode::Reading);
    ASSERT_TRUE(altro->held()) << altro->output().constData();
    {
        QFile database(gDatabase);
        ASSERT_TRUE(database.open(QIODevice::ReadWrite));
        ASSERT_EQ(database.write(QByteArray(100, 'Z')), 100);
    }
    const QByteArray guasta = readBytes(gDatabase);
    f.txtFileZip->setText(file("QUORVA.zip"));
    {
        ScriptedMessages boxes;
        boxes.expect(kInUso, Msg::Ok, platform::MessageBox::programTitle(), Msg::Critical);
        f.cmdConfermaZip_Click();
    }
    EXPECT_TRUE(readBytes(gDatabase) == guasta) << "the database was replaced";
    EXPECT_TRUE(copieConservate().isEmpty());
    EXPECT_TRUE(QDir(amb.folder.path()).entryList({".ripristino*"}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(f.SSTab1->isEnabled());

    altro.reset();
    {
        ScriptedMessages boxes;
        boxes.expect("Recupero eseguito con successo", Msg::Ok);
        f.cmdConfermaZip_Click();
    }
    const QStringList copie = copieConservate();
    ASSERT_EQ(copie.size(), 1);
    EXPECT_TRUE(readBytes(file(copie.first())) == guasta);
    f.cmdEsci_Click();
    EXPECT_EQ(AmbienteCaricamento::righe("SELECT DesAsse FROM Asse"), QStringList{"salvato"});
}

// Catches a restore through a symbolic link (the settings name a link to the shared file) that
// replaced the link by a file of its own and left the shared file as it was: the workstations
// naming the link and those naming the file then used two databases. The file the link names,
// absolute or relative, takes the archive's database with its own access, the link stays as it
// was, and the copy of the replaced database is kept as for any restore. A link that names no file
// (the shared folder not there) is refused in words that say so, and nothing is touched.
TEST_F(FrmBackupTest, RestoreThroughASymbolicLinkReplacesTheFileItNames)
{
    salvaAsse("corrente");
    DE().chiudiTutti();
    DE().CorsiDB.close();
    const QString cartella = amb.folder.file("condivisa");
    ASSERT_TRUE(QDir().mkpath(cartella));
    const QString condivisa = cartella + "/QUORVA.mdb";
    ASSERT_TRUE(QFile::rename(gDatabase, condivisa));
    ASSERT_TRUE(QFile::setPermissions(condivisa, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup));
    for (const LinkTarget& c : absoluteAndRelative(condivisa, "condivisa/QUORVA.mdb")) {
        SCOPED_TRACE(c.name);
        for (const QString& copia : copieConservate())
            QFile::remove(file(copia));
        QFile::remove(gDatabase);
        ASSERT_TRUE(makeLink(c.target, gDatabase));
        {
            platform::Database d;
            d.open(condivisa, platform::Database::Mode::Shared);
            d.exec("UPDATE Asse SET DesAsse = ?", {"corrente"});
        }
        DE().CorsiDB.open(gDatabase, platform::Database::Mode::Shared);
        ripristinaQuorvaZip();
        EXPECT_EQ(linkText(gDatabase), c.target);
        EXPECT_EQ(fileMode(condivisa), 0660);
        EXPECT_EQ(AmbienteCaricamento::righe("SELECT DesAsse FROM Asse"), QStringList{"salvato"});
        const QStringList copie = copieConservate();
        ASSERT_EQ(copie.size(), 1);
        {
            platform::Database copia;
            copia.open(file(copie.first()), platform::Database::Mode::Shared);
            EXPECT_EQ(copia.scalar("SELECT DesAsse FROM Asse").toString(), "corrente");
        }
        EXPECT_TRUE(QDir(cartella).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression("^\\.")).isEmpty());
        DE().chiudiTutti();
        DE().CorsiDB.close();
    }

    // The shared folder not there: the link names no file.
    const QString altrove = amb.folder.file("altrove");
    ASSERT_TRUE(QFile::rename(cartella, altrove));
    frmBackup f(&main);
    ASSERT_TRUE(f.Form_Load());
    f.txtFileZip->setText(file("QUORVA.zip"));
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Recupero fallito\r\n\r\nIl file '%1' è un collegamento simbolico a '%2', dove non c'è "
                                    "nessun file.")
                         .arg(gDatabase, cartella + "/QUORVA.mdb"),
                     Msg::Ok, platform::MessageBox::programTitle(), Msg::Critical);
        f.cmdConfermaZip_Click();
    }
    EXPECT_TRUE(QFileInfo(gDatabase).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(cartella));
    EXPECT_TRUE(QDir(amb.folder.path()).entryList({".ripristino*"}, QDir::Files | QDir::Hidden).isEmpty());
    ASSERT_TRUE(QFile::rename(altrove, cartella));
    f.cmdEsci_Click();
}

// Catches the save writing an archive that the restore then refuses: "Backup eseguito con
// successo." for a 1.24 GB database, then "Il file contenuto nell'archivio supera 512 MB: non è una
// base dati del programma.". Save and restore keep one bound, the largest database the engine can
// make, no lower than a terabyte; lowered here below the database's size, the save refuses in words
// what the restore refuses, writing nothing and keeping the archive written before, and an archive of
// that database made otherwise is refused by the restore before anything is extracted; at the
// database's own size both go through.
TEST_F(FrmBackupTest, SaveAndRestoreKeepOneBound)
{
    EXPECT_GE(DimensioneMassimaBaseDati(), qint64(1) << 40);
    salvaAsse("corrente");
    const QByteArray archivioPrima = readBytes(file("QUORVA.zip"));
    const qint64 occupa = QFileInfo(gDatabase).size();
    std::optional<LimiteAbbassato> limite(std::in_place, occupa - 1);
    const QString grande = file("Grande.zip");
    {
        frmBackup f(&main);
        ASSERT_TRUE(f.Form_Load());
        f.txtFileBak->setText(file("QUORVA.zip"));
        {
            ScriptedMessages boxes;
            boxes.expect(QStringLiteral("Backup fallito\r\n\r\nLa base dati occupa %1 KB, più di %2 KB, la dimensione "
                                        "massima di una base dati che il recupero accetta: l'archivio non è stato scritto.")
                             .arg((occupa + 1023) / 1024)
                             .arg((occupa - 1 + 1023) / 1024),
                         Msg::Ok, platform::MessageBox::programTitle(), Msg::Critical);
            f.cmdConfermaBak_Click();
        }
        EXPECT_EQ(readBytes(file("QUORVA.zip")), archivioPrima);
        EXPECT_EQ(fileBackup(), QString());
        EXPECT_TRUE(QDir(amb.folder.path()).entryList({".salvataggio-*", ".zip-*"}, QDir::Dirs | QDir::Files | QDir::Hidden).isEmpty());

        ASSERT_TRUE(platform::Zip::writeArchive(grande, {gDatabase}));
        const QByteArray database = readBytes(gDatabase);
        f.txtFileZip->setText(grande);
        {
            ScriptedMessages boxes;
            boxes.expect(QStringLiteral("Recupero fallito\r\n\r\nIl file contenuto nell'archivio supera %1 KB, la "
                                        "dimensione massima di una base dati: non è una base dati del programma.")
                             .arg((occupa - 1 + 1023) / 1024),
                         Msg::Ok, platform::MessageBox::programTitle(), Msg::Critical);
            f.cmdConfermaZip_Click();
        }
        EXPECT_EQ(readBytes(gDatabase), database);
        EXPECT_TRUE(copieConservate().isEmpty());
        f.cmdEsci_Click();
    }
    limite.reset();
    limite.emplace(occupa);
    salvaInQuorvaZip();
    EXPECT_NE(readBytes(file("QUORVA.zip")), archivioPrima);
    amb.esegui("UPDATE Asse SET DesAsse = ?", {"dopo"});
    ripristinaQuorvaZip();
    EXPECT_EQ(AmbienteCaricamento::righe("SELECT DesAsse FROM Asse"), QStringList{"corrente"});
}

// Catches one database under two names making two kinds of archive: a save through a link
// (dati.mdb, leading to the shared QUORVA.mdb) wrote its entry as dati.mdb, and an archive of the
// database saved under its own name (a colleague's) was then refused at that workstation
// ("L'archivio deve contenere soltanto il file della base dati dati.mdb."), the copy kept named
// after the link (dati_prima_del_recupero_...). The file the link names is the database: saved
// through the link or by the file's own name the archive holds QUORVA.mdb, and restores through the
// other name, the copy kept named after that file; an archive that an earlier version saved
// through the link, holding dati.mdb, restores by the file's own name too.
TEST_F(FrmBackupTest, OneDatabaseUnderTwoNamesMakesOneArchive)
{
    amb.esegui("INSERT INTO Asse (CodAsse, DesAsse) VALUES (?, ?)", {"I", "salvato"});
    DE().chiudiTutti();
    DE().CorsiDB.close();
    const QString cartella = amb.folder.file("condivisa");
    ASSERT_TRUE(QDir().mkpath(cartella));
    const QString condivisa = cartella + "/QUORVA.mdb";
    ASSERT_TRUE(QFile::rename(gDatabase, condivisa));
    const QString collegamento = file("dati.mdb");
    ASSERT_TRUE(makeLink("condivisa/QUORVA.mdb", collegamento));
    const auto asse = [&condivisa](const char* nuovo = nullptr) {
        platform::Database d;
        d.open(condivisa, platform::Database::Mode::Shared);
        if (nuovo)
            d.exec("UPDATE Asse SET DesAsse = ?", {QString::fromUtf8(nuovo)});
        return d.scalar("SELECT DesAsse FROM Asse").toString();
    };
    const auto conservate = [this](const char* nome) {
        return QDir(amb.folder.path()).entryList({QString::fromUtf8(nome) + "_prima_del_recupero_*"}, QDir::Files);
    };
    const QString archivio = file("Copia.zip");
    const auto ripristina = [&](const QString& comeImpostata) {
        for (const QString& copia : conservate("*"))
            QFile::remove(file(copia));
        asse("corrente");
        Impostazioni::Database.scrivi(comeImpostata);
        frmBackup f(&main);
        ASSERT_TRUE(f.Form_Load());
        f.txtFileZip->setText(archivio);
        ScriptedMessages boxes;
        boxes.expect("Recupero eseguito con successo", Msg::Ok);
        f.cmdConfermaZip_Click();
        f.cmdEsci_Click();
        EXPECT_EQ(asse(), "salvato");
        EXPECT_EQ(linkText(collegamento), "condivisa/QUORVA.mdb");
        EXPECT_EQ(conservate("QUORVA").size(), 1);
        EXPECT_EQ(conservate("dati"), QStringList());
    };
    const struct {
        const char* caso;
        QString salvataCome;
        QString ripristinataCome;
    } casi[] = {
        {"saved through the link, restored by the file's own name", "dati.mdb", condivisa},
        {"saved by the file's own name, restored through the link", condivisa, "dati.mdb"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        asse("salvato");
        Impostazioni::Database.scrivi(c.salvataCome);
        {
            frmBackup f(&main);
            ASSERT_TRUE(f.Form_Load());
            f.txtFileBak->setText(archivio);
            ScriptedMessages boxes;
            boxes.expect("Backup eseguito con successo.", Msg::Ok);
            f.cmdConfermaBak_Click();
            f.cmdEsci_Click();
        }
        QStringList voci;
        ASSERT_TRUE(platform::Zip::entryNames(archivio, voci));
        EXPECT_EQ(voci, QStringList{"QUORVA.mdb"});
        ripristina(c.ripristinataCome);
    }
    {
        SCOPED_TRACE("an earlier version's archive saved through the link");
        asse("salvato");
        ASSERT_TRUE(platform::Zip::writeArchive(archivio, QList<platform::Zip::Entry>{{QStringLiteral("dati.mdb"), condivisa}}));
        ripristina(condivisa);
    }
}
