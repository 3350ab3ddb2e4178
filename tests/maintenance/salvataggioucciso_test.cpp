// A save of the database into an archive ("Salvataggio/Recupero Dati") killed half-way, and the
// start after it. The save runs in a helper process, killed while it compresses; the start runs
// whole (Avvio::avvia), as the program starts.

#include "maintenance/ArchivioBaseDati.h"
#include "platform/Database.h"
#include "platform/EndProgram.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"

#include "main/ChiusuraAvvio.h"

#include "support/FileBytes.h"
#include "support/HelperProcess.h"
#include "support/OtherUser.h"
#include "support/PermissionBits.h"
#include "support/SampleRegistry.h"
#include "support/ScriptedMessages.h"
#include "support/TempProgramFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Msg = platform::Msg;

namespace {

// The database of a workstation that has worked on it, with some megabytes that do not compress:
// its save takes long enough to be killed while it writes the archive.
void preparaDatabase(const QString& file)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVA_EMPTY_DB), file));
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    writeSampleRegistry(file, {10});
    platform::Database db;
    db.open(file, platform::Database::Mode::Exclusive);
    db.exec(QStringLiteral("CREATE TABLE Zavorra (Dati BLOB)"));
    for (int i = 0; i < 24; ++i) {
        QByteArray dati(256 * 1024, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(dati.data()), dati.size() / 4);
        db.exec(QStringLiteral("INSERT INTO Zavorra VALUES (?)"), {dati});
    }
}

// A program folder whose start reaches the main window (that database, the configuration that
// names it, the help page), the folder where a save writes its archive QUORVA.zip (one inside it,
// or the program folder itself), and the system's temporary folder of the save.
struct Banco {
    TempProgramFolder folder{std::nullopt, false};
    QTemporaryDir temporanea;
    QString database = folder.databasePath();
    QString cartellaArchivio;
    QString archivio;

    void prepara(const QString& sottocartella = {})
    {
        ASSERT_NO_FATAL_FAILURE(preparaDatabase(database));
        folder.writeIni(iniAvvio(database));
        folder.writeFile(QStringLiteral("aiuto.html"), "<html></html>");
        cartellaArchivio = sottocartella.isEmpty() ? folder.path() : folder.file(sottocartella);
        QDir().mkpath(cartellaArchivio);
        archivio = cartellaArchivio + QStringLiteral("/QUORVA.zip");
    }
};

// What lies in a folder, hidden files and folders too.
QStringList contenuto(const QString& cartella)
{
    return QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The names of that that begin with prefix.
QStringList cheIniziano(const QString& cartella, const QString& prefisso)
{
    QStringList trovati;
    for (const QString& nome : contenuto(cartella)) {
        if (nome.startsWith(prefisso))
            trovati << nome;
    }
    return trovati;
}

} // namespace

// Not a test of its own: a save of the database DB into ARCHIVE from the program folder FOLDER, in
// a helper process. Once the archive is being written beside ARCHIVE (libzip's file is there) it
// tells "SALVATAGGIO IN CORSO" and waits there for its end: the test kills it, or lets it be.
TEST(SalvataggioUcciso, DISABLED_Salva)
{
    platform::ProgramFolder::setPath(qEnvironmentVariable("FOLDER"));
    const QString archivio = qEnvironmentVariable("ARCHIVE");
    const QString cartella = QFileInfo(archivio).absolutePath();
    ScriviArchivioBaseDati(qEnvironmentVariable("DB"), archivio, [&](double) {
        for (const QString& nome : cheIniziano(cartella, QStringLiteral(".zip-"))) {
            if (nome.count(QLatin1Char('.')) == 2) {
                std::cout << "SALVATAGGIO IN CORSO" << std::endl;
                for (;;)
                    QThread::sleep(60);
            }
        }
    });
    ADD_FAILURE() << "the save ended before it was seen writing its archive";
}

namespace {

// That save, started as user (this process's own when none), once it writes the archive; TMPDIR
// is temporanea. Null, the test failed, where it ended first.
std::unique_ptr<QProcess> salvataggioInCorso(const QString& programma, const QString& database, const QString& archivio,
                                             const QString& temporanea, const std::optional<OtherUser>& utente = {})
{
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::MergedChannels);
    QList<std::pair<QString, QString>> variabili{{QStringLiteral("FOLDER"), programma},
                                                {QStringLiteral("DB"), database},
                                                {QStringLiteral("ARCHIVE"), archivio},
                                                {QStringLiteral("TMPDIR"), temporanea}};
    if (utente) {
        startAsOtherUser(*p, *utente, QStringLiteral("SalvataggioUcciso.DISABLED_Salva"), variabili);
    } else {
        // Qt makes a runtime folder in the temporary folder where none is named: the helper's own.
        static QTemporaryDir esecuzione;
        variabili.append({QStringLiteral("XDG_RUNTIME_DIR"), esecuzione.path()});
        startHelperProcess(*p, QStringLiteral("SalvataggioUcciso.DISABLED_Salva"), variabili);
    }
    QByteArray uscita;
    while (!uscita.contains("SALVATAGGIO IN CORSO") && p->waitForReadyRead(60000))
        uscita += p->readAll();
    if (!uscita.contains("SALVATAGGIO IN CORSO")) {
        ADD_FAILURE() << "the save did not reach its archive: " << uscita.constData();
        return nullptr;
    }
    return p;
}

void uccidi(QProcess& p)
{
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    p.waitForFinished(60000);
}

class SalvataggioUccisoTest : public ::testing::Test {
protected:
    void TearDown() override { chiudiAvvio(); }
};

} // namespace

// Catches what a save killed half-way left for good: the partial archive (".zip-XXXXXX.YYYYYY")
// beside the archive and a whole copy of the database in a folder of the system's temporary folder,
// which no later start told or removed. The save leaves nothing in the temporary folder; the next
// start removes its work folder (with the copy) and its partial archive, wherever the archive
// was written, without a word, and the archive that stood there before stays as it was. A save
// still at work (another copy of the program) is left alone, and its leftovers go once it is
// killed.
TEST_F(SalvataggioUccisoTest, IlProssimoAvvioEliminaCiòCheHaLasciato)
{
    const struct {
        const char* caso;
        const char* cartellaArchivio;   // relative to the program folder; empty: the program folder
        bool ancoraAlLavoro;            // a start while the save still runs, before the kill
    } casi[] = {
        {"the archive in the program folder", "", false},
        {"the archive in another folder", "chiavetta", false},
        {"a start while the save still runs", "chiavetta", true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        Banco banco;
        ASSERT_NO_FATAL_FAILURE(banco.prepara(QLatin1String(c.cartellaArchivio)));
        writeBytes(banco.archivio, "l'archivio di ieri");
        const QStringList primaNellArchivio = contenuto(banco.cartellaArchivio);

        std::unique_ptr<QProcess> salvataggio =
            salvataggioInCorso(banco.folder.path(), banco.database, banco.archivio, banco.temporanea.path());
        ASSERT_TRUE(salvataggio);
        if (c.ancoraAlLavoro) {
            const QStringList alLavoroNelProgramma = contenuto(banco.folder.path());
            const QStringList alLavoroNellArchivio = contenuto(banco.cartellaArchivio);
            {
                ScriptedMessages boxes;   // none
                EXPECT_FALSE(avvioTermina());
            }
            TearDown();
            EXPECT_EQ(contenuto(banco.folder.path()), alLavoroNelProgramma);
            EXPECT_EQ(contenuto(banco.cartellaArchivio), alLavoroNellArchivio);
        }
        uccidi(*salvataggio);
        EXPECT_EQ(cheIniziano(banco.folder.path(), QStringLiteral(".salvataggio-")).size(), 1);
        EXPECT_EQ(cheIniziano(banco.cartellaArchivio, QStringLiteral(".zip-")).size(), 2);
        EXPECT_EQ(contenuto(banco.temporanea.path()), QStringList()) << "the save wrote into the system's temporary folder";

        {
            ScriptedMessages boxes;   // none
            EXPECT_FALSE(avvioTermina());
        }
        EXPECT_TRUE(DE().CorsiDB.isOpen());
        TearDown();
        EXPECT_EQ(cheIniziano(banco.folder.path(), QStringLiteral(".salvataggio-")), QStringList());
        EXPECT_EQ(cheIniziano(banco.cartellaArchivio, QStringLiteral(".zip-")), QStringList());
        EXPECT_EQ(contenuto(banco.cartellaArchivio), primaNellArchivio);
        EXPECT_EQ(readBytes(banco.archivio), QByteArray("l'archivio di ieri"));
    }
}

// Catches what a killed save left that this user may not remove staying without a word: another
// user's work folder in a program folder that both use (with its copy of the database), and a
// partial archive in a folder that has since been made read-only. The start tells each in one
// box, naming it, its owner, why it stays and who may remove it, and goes on; the copy of the
// database that may go goes all the same, and once the folder may be written again (or its owner,
// or the administrator, starts) nothing is left.
TEST_F(SalvataggioUccisoTest, CiòCheNonPuòEliminareLoDice)
{
    QString perche;
    if (!canActAsOtherUsers(&perche))
        GTEST_SKIP() << perche.toStdString();
    const OtherUser collega = OtherUser::colleague();
    const struct {
        const char* caso;
        bool dellAltroUtente;   // the save was the colleague's, else this user's into a folder made read-only
    } casi[] = {{"another user's save", true}, {"a folder made read-only", false}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        Banco banco;
        ASSERT_NO_FATAL_FAILURE(banco.prepara(QStringLiteral("chiavetta")));
        if (c.dellAltroUtente) {
            // One installation for two users: its folders open to both, the database too.
            for (const QString& f : {banco.folder.path(), banco.cartellaArchivio, banco.temporanea.path()})
                ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0777), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(banco.database).constData(), 0666), 0);
        }
        std::unique_ptr<QProcess> salvataggio =
            salvataggioInCorso(banco.folder.path(), banco.database, banco.archivio, banco.temporanea.path(),
                               c.dellAltroUtente ? std::optional<OtherUser>(collega) : std::nullopt);
        ASSERT_TRUE(salvataggio);
        uccidi(*salvataggio);
        const QStringList lavoro = cheIniziano(banco.folder.path(), QStringLiteral(".salvataggio-"));
        ASSERT_EQ(lavoro.size(), 1);
        const QString cartellaLavoro = banco.folder.file(lavoro.first());
        const QStringList parziali = cheIniziano(banco.cartellaArchivio, QStringLiteral(".zip-"));
        ASSERT_EQ(parziali.size(), 2);
        if (!c.dellAltroUtente) {
            ASSERT_EQ(::chmod(QFile::encodeName(banco.cartellaArchivio).constData(), 0555), 0);
        }

        {
            ScriptedMessages boxes;
            QString parole;
            if (c.dellAltroUtente) {
                parole = QStringLiteral("Un lavoro del programma interrotto prima della fine ha lasciato ciò che questa "
                                        "postazione non può eliminare:\r\n\r\n%1 (la cartella di lavoro di un "
                                        "salvataggio, con una copia della base dati), dell'utente con numero %2: questa "
                                        "postazione non può eliminarla (permesso negato). La elimina il programma al "
                                        "prossimo avvio da parte dell'utente con numero %2; altrimenti può eliminarla "
                                        "l'amministratore del sistema.\r\n\r\nNon contiene nulla che la base dati non "
                                        "abbia già: si può eliminare senza perdere nulla. Sarà segnalata di nuovo a ogni "
                                        "avvio finché resta.")
                             .arg(cartellaLavoro)
                             .arg(collega.uid);
            } else {
                // The partial archive and libzip's file beside it, in name order.
                parole = QStringLiteral("Lavori del programma interrotti prima della fine hanno lasciato ciò che questa "
                                        "postazione non può eliminare:\r\n\r\n");
                for (const QString& parziale : parziali) {
                    const QString file = banco.cartellaArchivio + QLatin1Char('/') + parziale;
                    parole += QStringLiteral("%1 (un archivio scritto a metà da un salvataggio), dell'utente %2: questa "
                                             "postazione non può eliminarlo (permesso negato). La cartella '%3' non si "
                                             "può scrivere (permesso negato); può eliminarlo l'amministratore del "
                                             "sistema.\r\n\r\n")
                                  .arg(file, QFileInfo(file).owner(), banco.cartellaArchivio);
                }
                parole += QStringLiteral("Non contengono nulla che la base dati non abbia già: si possono eliminare senza "
                                         "perdere nulla. Saranno segnalati di nuovo a ogni avvio finché restano.");
            }
            boxes.expect(parole, Msg::Ok, std::nullopt, Msg::Exclamation);
            // Root removes any file: here the permission bits count, as for the user.
            PermissionBitsCount comeUtente;
            EXPECT_FALSE(avvioTermina());
            EXPECT_EQ(boxes.shown().size(), 1);
        }
        TearDown();
        EXPECT_EQ(cheIniziano(banco.cartellaArchivio, QStringLiteral(".zip-")), parziali);
        // Of the work folder of one's own save, the note that names the archive stays with it;
        // another user's stays whole.
        if (!c.dellAltroUtente) {
            EXPECT_EQ(contenuto(cartellaLavoro), QStringList{QStringLiteral("archivio")});
            ASSERT_EQ(::chmod(QFile::encodeName(banco.cartellaArchivio).constData(), 0755), 0);
        } else {
            EXPECT_TRUE(contenuto(cartellaLavoro).contains(QStringLiteral("QUORVA.mdb")));
        }

        // Where the folder may be written again, or by the administrator.
        {
            ScriptedMessages boxes;   // none
            EXPECT_FALSE(avvioTermina());
        }
        TearDown();
        EXPECT_EQ(cheIniziano(banco.folder.path(), QStringLiteral(".salvataggio-")), QStringList());
        EXPECT_EQ(cheIniziano(banco.cartellaArchivio, QStringLiteral(".zip-")), QStringList());
        EXPECT_EQ(contenuto(banco.temporanea.path()), QStringList());
    }
}

// Catches the partial archive that a save of an earlier version left in the program folder when it
// was killed (".zip-XXXXXX" and libzip's ".zip-XXXXXX.YYYYYY" beside it) staying there for good.
// The start removes it once nobody has written it for ten minutes; one written a moment ago may
// be a save at work, and stays; a file that only looks like one stays too.
TEST_F(SalvataggioUccisoTest, IlParzialeDiUnaVersionePrecedenteVaDopoDieciMinuti)
{
    Banco banco;
    ASSERT_NO_FATAL_FAILURE(banco.prepara());
    const struct {
        const char* nome;
        int minuti;   // since it was last written
        bool resta;
    } file[] = {
        {".zip-AbCd12", 11, false},
        {".zip-AbCd12.x9Y8z7", 11, false},
        {".zip-Fresco.Ab12Cd", 1, true},
        {".zip-AbCd1.x9Y8z7", 11, true},      // five letters
        {".zip-AbCd12.x9Y8z7.bak", 11, true},
        {"zip-AbCd12", 11, true},              // not hidden
    };
    for (const auto& f : file) {
        QFile scritto(banco.folder.writeFile(QLatin1String(f.nome), "parte di un archivio"));
        ASSERT_TRUE(scritto.open(QIODevice::ReadWrite));
        ASSERT_TRUE(scritto.setFileTime(QDateTime::currentDateTime().addSecs(-60 * f.minuti),
                                        QFileDevice::FileModificationTime));
    }
    {
        ScriptedMessages boxes;   // none
        EXPECT_FALSE(avvioTermina());
    }
    for (const auto& f : file) {
        EXPECT_EQ(QFileInfo::exists(banco.folder.file(QLatin1String(f.nome))), f.resta) << f.nome;
    }
}

// Catches the copy of the database that a save of an earlier version kept in the system's
// temporary folder (a folder named after the program, "-" and six letters or digits, holding the
// database) staying there for good when the save was killed. The start removes this user's once
// nothing in it has been written for ten minutes; one written a moment ago may be a save at work,
// and stays; a folder that holds anything but the copy, or that only looks like one, stays too.
TEST_F(SalvataggioUccisoTest, LaCopiaDiUnaVersionePrecedenteVaDopoDieciMinuti)
{
    Banco banco;
    ASSERT_NO_FATAL_FAILURE(banco.prepara());
    const std::optional<QByteArray> tmpdirPrima =
        qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
    qputenv("TMPDIR", QFile::encodeName(banco.temporanea.path()));
    const QString app = QCoreApplication::applicationName();
    const struct {
        QString nome;
        int minutiCartella;   // since the folder, and
        int minutiFile;       // the files in it, were last written
        QStringList file;
        bool resta;
    } cartelle[] = {
        {app + QStringLiteral("-AbCd12"), 11, 11, {QStringLiteral("QUORVA.mdb")}, false},
        {app + QStringLiteral("-Copia1"), 11, 11, {QStringLiteral(".snapshot-x9Y8z7")}, false},   // killed while it copied
        {app + QStringLiteral("-Fresco"), 11, 1, {QStringLiteral("QUORVA.mdb")}, true},
        {app + QStringLiteral("-Nuova1"), 1, 11, {QStringLiteral("QUORVA.mdb")}, true},
        {app + QStringLiteral("-Altro1"), 11, 11, {QStringLiteral("QUORVA.mdb"), QStringLiteral("lettera.docx")}, true},
        {app + QStringLiteral("-AbCd1"), 11, 11, {QStringLiteral("QUORVA.mdb")}, true},           // five letters
        {app + QStringLiteral("-AbCd123"), 11, 11, {QStringLiteral("QUORVA.mdb")}, true},         // seven
        {QStringLiteral("altro-AbCd12"), 11, 11, {QStringLiteral("QUORVA.mdb")}, true},
    };
    const auto invecchia = [](const QString& percorso, int minuti) {
        const struct timespec t[2] = {{::time(nullptr) - 60 * minuti, 0}, {::time(nullptr) - 60 * minuti, 0}};
        return ::utimensat(AT_FDCWD, QFile::encodeName(percorso).constData(), t, 0) == 0;
    };
    for (const auto& c : cartelle) {
        const QString cartella = banco.temporanea.filePath(c.nome);
        ASSERT_TRUE(QDir().mkpath(cartella));
        for (const QString& file : c.file) {
            ASSERT_TRUE(QFile::copy(banco.database, cartella + QLatin1Char('/') + file));
            ASSERT_TRUE(invecchia(cartella + QLatin1Char('/') + file, c.minutiFile));
        }
        ASSERT_TRUE(invecchia(cartella, c.minutiCartella));
    }
    {
        ScriptedMessages boxes;   // none
        EXPECT_FALSE(avvioTermina());
    }
    if (tmpdirPrima)
        qputenv("TMPDIR", *tmpdirPrima);
    else
        qunsetenv("TMPDIR");
    for (const auto& c : cartelle)
        EXPECT_EQ(QFileInfo::exists(banco.temporanea.filePath(c.nome)), c.resta) << c.nome.toStdString();
}
