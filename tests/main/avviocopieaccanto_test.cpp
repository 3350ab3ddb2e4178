// The start on a database beside which a killed run left something: the safety copy of an update
// beside a database whose beginning is damaged or cut short, and the temporary file of a copy that
// was killed half-way. The start runs whole (Avvio::avvia), as the program starts; a second Linux
// user's start runs in a helper process that is that user (OtherUser.h).

#include "main/Avvio.h"
#include "main/MDI_Main.h"
#include "main/Main.h"
#include "main/SplashScreen.h"
#include "core/Connessione.h"
#include "core/CopieBaseDati.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/RestiInterrotti.h"
#include "core/clsFileINI.h"
#include "maintenance/ArchivioBaseDati.h"
#include "maintenance/Installazione.h"
#include "maintenance/frmBackup.h"
#include "platform/Busy.h"
#include "platform/Help.h"
#include "platform/Database.h"
#include "platform/DatabaseFile.h"
#include "platform/EndProgram.h"
#include "platform/MessageBox.h"

#include "main/ChiusuraAvvio.h"

#include "support/HelperProcess.h"
#include "support/ModalScript.h"
#include "support/OtherUser.h"
#include "support/PermissionBits.h"
#include "support/SampleRegistry.h"
#include "support/ScriptedMessages.h"
#include "support/SymbolicLinks.h"
#include "support/TempProgramFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace Msg = platform::Msg;

namespace {

QByteArray bytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The database of a workstation that has worked on it (application 10 of the sample operator),
// at update counter 7.
void preparaDatabase(const QString& file)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVA_EMPTY_DB), file));
    writeSampleRegistry(file, {10});
    platform::Database db;
    db.open(file, platform::Database::Mode::Exclusive);
    db.exec(QStringLiteral("PRAGMA user_version = 7"));
}

// Lays out a workstation's program folder whose configuration names dati/QUORVA.mdb, the database
// of preparaDatabase, with its help file; database is its path.
void cartellaDiPostazione(TempProgramFolder& folder, QString& database)
{
    database = folder.file(QStringLiteral("dati/QUORVA.mdb"));
    QDir().mkpath(folder.file(QStringLiteral("dati")));
    ASSERT_NO_FATAL_FAILURE(preparaDatabase(database));
    folder.writeIni(iniAvvio(database));
    folder.writeFile(QStringLiteral("aiuto.html"), "<html></html>");
}

// The files of a folder whose names begin with prefix, hidden ones too.
QStringList fileCheIniziano(const QString& folder, const QString& prefix)
{
    return QDir(folder).entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
}

class AvvioCopieAccanto : public ::testing::Test {
protected:
    void TearDown() override { chiudiAvvio(); }
};

// What damages the beginning of a database file: cut to half, or its first page (the catalogue of
// its tables) overwritten after the header, which still names its update counter.
struct Danno {
    const char* nome;
    void (*applica)(const QString& file);
};

void tagliaAMeta(const QString& file)
{
    QFile f(file);
    ASSERT_TRUE(f.resize(f.size() / 2));
}

void primaPaginaSovrascritta(const QString& file)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(100));
    ASSERT_EQ(f.write(QByteArray(4096 - 100, '\x5a')), 4096 - 100);
}

const Danno danni[] = {{"cut to half", tagliaAMeta}, {"a bad first page", primaPaginaSovrascritta}};

} // namespace

// Catches a start on a database cut short, or with a bad first page, that ended at every
// workstation on "Il file ... è una base dati danneggiata o incompleta." with the offer to reset the
// installation, never a word of the whole copy of an interrupted update beside it: the start opened
// and proved the database before it looked at the copy. The copy, at the database's own update
// counter, is offered first, saying what it holds and from when. Sì puts it back, keeping the
// damaged file beside it under a dated name that the box gives, and the start goes on to the main
// window on the application it had; No leaves both files as they were, nothing kept, and only then
// the start tells the database that it cannot use. Also catches that box then asking to correct a
// setting that is right, with its reset as the default answer: it offers a backup archive in the
// damaged file's place, by default, besides the reset and leaving everything as it is (Annulla).
TEST_F(AvvioCopieAccanto, UnaBaseDanneggiataAllInizioEUnaCopiaIntera)
{
    for (const Danno& danno : danni) {
        for (const int risposta : {int(Msg::Yes), int(Msg::No)}) {
            SCOPED_TRACE(danno.nome);
            SCOPED_TRACE(risposta == Msg::Yes ? "Sì" : "No");
            TempProgramFolder folder(std::nullopt, false);
            QString database;
            ASSERT_NO_FATAL_FAILURE(cartellaDiPostazione(folder, database));
            const QString copia = database + QStringLiteral("_BAK");
            ASSERT_TRUE(QFile::copy(database, copia));
            const QByteArray intera = bytes(copia);
            ASSERT_NO_FATAL_FAILURE(danno.applica(database));
            const QByteArray danneggiata = bytes(database);
            const QByteArray ini = folder.readFile(QStringLiteral("QUORVA.INI"));
            const QDateTime fatta = QFileInfo(copia).lastModified();
            const QString quando =
                QStringLiteral("il ") + fatta.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" alle ")
                + fatta.toString(QStringLiteral("HH:mm"));
            bool termina = false;
            {
                ScriptedMessages boxes;
                boxes.expect(QStringLiteral("Il file ") + database + QStringLiteral(" è una base dati danneggiata o "
                                                                                    "incompleta.\r\n\r\nAccanto ad essa "
                                                                                    "c'è la copia di sicurezza ")
                                 + copia + QStringLiteral(", fatta ") + quando
                                 + QStringLiteral(" all'inizio di un aggiornamento della base dati che non si è concluso: "
                                                  "contiene la base dati com'era in quel momento, e non ciò che è stato "
                                                  "registrato dopo. La copia è allo stesso aggiornamento della base dati "
                                                  "(n. 7).\r\n\r\nRimettere la copia al posto della base dati?"),
                             risposta, QStringLiteral("Aggiornamento Base Dati"),
                             Msg::YesNo | Msg::Question | Msg::DefaultButton2);
                if (risposta == Msg::Yes) {
                    boxes.expect(QStringLiteral("La copia di sicurezza è stata rimessa al posto della base dati "
                                                "danneggiata: la base dati è com'era ")
                                     + quando
                                     + QStringLiteral(".\r\n\r\nLa base dati danneggiata è stata conservata nel file:\r\n")
                                     + folder.file(QStringLiteral("dati/QUORVA_prima_del_ripristino_")),
                                 Msg::Ok, QStringLiteral("Aggiornamento Base Dati"), Msg::Information);
                } else {
                    boxes.expect(QStringLiteral("Il file ") + database
                                     + QStringLiteral(" è una base dati danneggiata o incompleta.\r\nIl programma "
                                                      "non può utilizzarlo così com'è."),
                                 Msg::Cancel, QStringLiteral("Imposta base dati"), Msg::YesNoCancel | Msg::Critical);
                }
                termina = avvioTermina();
                ASSERT_EQ(boxes.shown().size(), 2);
                if (risposta == Msg::No) {
                    EXPECT_TRUE(boxes.shown()[1].text.endsWith(
                        QStringLiteral("\r\n\r\nPremere 'Sì' per scegliere un archivio di salvataggio da ripristinare "
                                       "al posto del file, che sarà conservato nella cartella del programma: il programma "
                                       "proseguirà con la base dati ripristinata.\r\nPremere 'No' per reimpostare "
                                       "l'installazione: al prossimo avvio sarà chiesto di scegliere un'altra base dati "
                                       "del programma, e il file resta com'è.\r\nPremere 'Annulla' per lasciare tutto "
                                       "com'è.\r\nCon 'No' o 'Annulla' il programma verrà terminato.")))
                        << boxes.shown()[1].text.toStdString();
                }
            }
            const QStringList conservate =
                fileCheIniziano(folder.file(QStringLiteral("dati")), QStringLiteral("QUORVA_prima_del_ripristino_"));
            if (risposta == Msg::No) {
                EXPECT_TRUE(termina);
                EXPECT_TRUE(bytes(database) == danneggiata) << "the database was replaced";
                EXPECT_TRUE(bytes(copia) == intera) << "the copy was changed";
                EXPECT_TRUE(conservate.isEmpty());
                EXPECT_EQ(folder.readFile(QStringLiteral("QUORVA.INI")), ini);
            } else {
                EXPECT_FALSE(termina);
                EXPECT_TRUE(bytes(database) == intera);
                EXPECT_FALSE(QFileInfo::exists(copia));
                ASSERT_EQ(conservate.size(), 1);
                EXPECT_TRUE(bytes(folder.file(QStringLiteral("dati/") + conservate.first())) == danneggiata)
                    << "the damaged database was not kept as it was";
                ASSERT_NE(MDI_Main::esistente(), nullptr);
                EXPECT_TRUE(DE().CorsiDB.isOpen());
                EXPECT_EQ(gNumDoma, 10);
            }
            TearDown();
        }
    }
}

// Not a test of its own: a copy of the database that is killed half-way, in a helper process. It
// copies the database KILLED_COPY_OF to its safety copy as an update does (NomeDB_Backup: beside
// the file a symbolic link names), and waits for its end as the copy reports its progress: the
// test kills it there, its temporary file beside the safety copy.
TEST(CopiaUccisa, DISABLED_Copia)
{
    const QString database = qEnvironmentVariable("KILLED_COPY_OF");
    ASSERT_FALSE(database.isEmpty());
    const QString copia = qEnvironmentVariable("KILLED_COPY_TO", NomeDB_Backup(database));
    platform::DatabaseFile::snapshot(
        database, copia,
        [](double) {
            std::cout << "COPIA IN CORSO" << std::endl;
            for (;;)
                QThread::sleep(60);
        },
        nullptr, platform::DatabaseFile::CopyAccess::AsSource);
}

namespace {

// Runs that copy as user (this process's own when none) and kills it half-way: the temporary
// file it leaves beside the copy (the safety copy, or copia where given), or "" when it left none.
QString copiaUccisa(const QString& database, const std::optional<OtherUser>& user = std::nullopt,
                    const QString& copia = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QList<std::pair<QString, QString>> variabili{{QStringLiteral("KILLED_COPY_OF"), database}};
    if (!copia.isEmpty())
        variabili.append({QStringLiteral("KILLED_COPY_TO"), copia});
    if (user)
        startAsOtherUser(p, *user, QStringLiteral("CopiaUccisa.DISABLED_Copia"), variabili);
    else
        startHelperProcess(p, QStringLiteral("CopiaUccisa.DISABLED_Copia"), variabili);
    QByteArray output;
    while (!output.contains("COPIA IN CORSO") && p.waitForReadyRead(60000))
        output += p.readAll();
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    p.waitForFinished(60000);
    const QString cartella = QFileInfo(copia.isEmpty() ? NomeDB_Backup(database) : copia).absolutePath();
    const QStringList lasciati = fileCheIniziano(cartella, QStringLiteral(".snapshot-"));
    if (!output.contains("COPIA IN CORSO") || lasciati.size() != 1) {
        ADD_FAILURE() << "the copy did not leave its file: " << output.constData();
        return {};
    }
    return cartella + QLatin1Char('/') + lasciati.first();
}

// Makes a file look as if it was last written minutes ago.
void invecchia(const QString& file, int minuti)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minuti), QFileDevice::FileModificationTime));
}

} // namespace

// Catches the temporary file of a copy killed half-way (".snapshot-...", a whole copy of the
// database) left in the database's folder for good: no start removed it. The next start removes it
// without a word once no copy can be at work on it (no other workstation connected, nothing written
// to it for ten minutes); one written a moment ago, or beside a database that another workstation
// has open, may be a copy at work and stays.
TEST_F(AvvioCopieAccanto, IlFileDiUnaCopiaUccisaVaAllAvvioSuccessivo)
{
    enum class Caso { Lasciato, AppenaScritto, AltraPostazioneCollegata };
    for (const Caso caso : {Caso::Lasciato, Caso::AppenaScritto, Caso::AltraPostazioneCollegata}) {
        SCOPED_TRACE(static_cast<int>(caso));
        TempProgramFolder folder(std::nullopt, false);
        const QString database = folder.databasePath();
        ASSERT_NO_FATAL_FAILURE(preparaDatabase(database));
        folder.writeIni(iniAvvio(database));
        folder.writeFile(QStringLiteral("aiuto.html"), "<html></html>");
        const QString lasciato = copiaUccisa(database);
        ASSERT_FALSE(lasciato.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(database + QStringLiteral("_BAK")));
        if (caso != Caso::AppenaScritto) {
            ASSERT_NO_FATAL_FAILURE(invecchia(lasciato, 11));
        }
        std::optional<platform::Database> altra;
        if (caso == Caso::AltraPostazioneCollegata) {
            altra.emplace();
            altra->open(database, platform::Database::Mode::Shared);
        }
        {
            ScriptedMessages boxes;   // none
            EXPECT_FALSE(avvioTermina());
        }
        EXPECT_EQ(QFileInfo::exists(lasciato), caso != Caso::Lasciato);
        EXPECT_TRUE(DE().CorsiDB.isOpen());
        TearDown();
    }
}

// Catches the temporary file of a copy at exit (backup.00N, written in the program folder) killed
// half-way staying in the program folder for good: the start looked for such files beside the
// database only. The next start removes it once it has been left unwritten for ten minutes, also
// while another workstation has the database open (no other workstation writes there); one
// written a moment ago stays; one this user may not remove is told, naming the program folder.
TEST_F(AvvioCopieAccanto, IlFileDiUnaCopiaAllUscitaUccisaVaAllAvvioSuccessivo)
{
    enum class Caso { Lasciato, AppenaScritto, NonSiPuoEliminare };
    for (const Caso caso : {Caso::Lasciato, Caso::AppenaScritto, Caso::NonSiPuoEliminare}) {
        SCOPED_TRACE(static_cast<int>(caso));
        TempProgramFolder folder(std::nullopt, false);
        const QString database = folder.file(QStringLiteral("dati/QUORVA.mdb"));
        ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("dati"))));
        ASSERT_NO_FATAL_FAILURE(preparaDatabase(database));
        folder.writeIni(iniAvvio(database));
        folder.writeFile(QStringLiteral("aiuto.html"), "<html></html>");
        const QString lasciato = copiaUccisa(database, std::nullopt, folder.file(QStringLiteral("backup.001")));
        ASSERT_FALSE(lasciato.isEmpty());
        ASSERT_EQ(QFileInfo(lasciato).absolutePath(), folder.path());
        if (caso != Caso::AppenaScritto) {
            ASSERT_NO_FATAL_FAILURE(invecchia(lasciato, 11));
        }
        platform::Database altra;
        altra.open(database, platform::Database::Mode::Shared);
        {
            ScriptedMessages boxes;
            std::optional<PermissionBitsCount> comeUtente;
            if (caso == Caso::NonSiPuoEliminare) {
                ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0555), 0);
                comeUtente.emplace();
                boxes.expect(QStringLiteral("Un lavoro del programma interrotto prima della fine ha lasciato ciò che "
                                            "questa postazione non può eliminare:\r\n\r\n")
                                 + lasciato + QStringLiteral(" (il file temporaneo di una copia della base dati), dell'utente ")
                                 + QFileInfo(lasciato).owner() + QStringLiteral(": questa postazione non può eliminarlo ("),
                             Msg::Ok, std::nullopt, Msg::Exclamation);
            }
            EXPECT_FALSE(avvioTermina());
            EXPECT_EQ(boxes.shown().size(), caso == Caso::NonSiPuoEliminare ? 1 : 0);
        }
        ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
        EXPECT_EQ(QFileInfo::exists(lasciato), caso != Caso::Lasciato);
        EXPECT_TRUE(DE().CorsiDB.isOpen());
        altra.close();
        TearDown();
    }
}

// Catches the start of a workstation whose settings name the database through a symbolic link
// looking for what a killed copy left beside the link, and a copy made through the link leaving its
// temporary file there, where a workstation naming the file the link names never looks: that file
// stayed for good at one of them. It lies beside the file the link names, whichever of the two
// names the copy was given, and the start through the other name removes it.
TEST_F(AvvioCopieAccanto, IlFileDiUnaCopiaUccisaAccantoAlFileCheIlCollegamentoIndica)
{
    for (const bool copiaDalCollegamento : {true, false}) {
        SCOPED_TRACE(copiaDalCollegamento ? "copy through the link, start naming the file"
                                          : "copy naming the file, start through the link");
        TempProgramFolder folder(std::nullopt, false);
        const QString database = folder.file(QStringLiteral("condivisa/QUORVA.mdb"));
        const QString collegamento = folder.file(QStringLiteral("dati/QUORVA.mdb"));
        ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("condivisa"))));
        ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("dati"))));
        ASSERT_NO_FATAL_FAILURE(preparaDatabase(database));
        ASSERT_TRUE(makeLink(QFile::encodeName(database), collegamento));
        folder.writeIni(iniAvvio(copiaDalCollegamento ? database : collegamento));
        folder.writeFile(QStringLiteral("aiuto.html"), "<html></html>");
        const QString lasciato = copiaUccisa(copiaDalCollegamento ? collegamento : database);
        ASSERT_FALSE(lasciato.isEmpty());
        EXPECT_EQ(QFileInfo(lasciato).absolutePath(), folder.file(QStringLiteral("condivisa")));
        EXPECT_TRUE(fileCheIniziano(folder.file(QStringLiteral("dati")), QStringLiteral(".snapshot-")).isEmpty());
        ASSERT_NO_FATAL_FAILURE(invecchia(lasciato, 11));
        {
            ScriptedMessages boxes;   // none
            EXPECT_FALSE(avvioTermina());
        }
        EXPECT_FALSE(QFileInfo::exists(lasciato)) << "the start did not find what the killed copy left";
        EXPECT_TRUE(DE().CorsiDB.isOpen());
        TearDown();
    }
}

// Not a test of its own: a user's start on the shared database SHARED_DATABASE, in a helper process
// that is that user, from a program folder of its own: the start must show one box containing
// every line of BOX_PIECES, with the exclamation icon, and reach the main window.
TEST(AvvioDiUnCollega, DISABLED_Avvia)
{
    TempProgramFolder folder(iniAvvio(qEnvironmentVariable("SHARED_DATABASE")), false);
    folder.writeFile(QStringLiteral("aiuto.html"), "<html></html>");
    const QStringList pieces = qEnvironmentVariable("BOX_PIECES").split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QList<QString> boxes;
    platform::MessageBox::setHandler([&boxes](const QString& text, int flags, const QString& title) {
        std::cout << "BOX [" << title.toStdString() << "] " << text.toStdString() << std::endl;
        boxes.append(text);
        EXPECT_EQ(flags, Msg::Exclamation);
        return platform::closedAnswer(flags);
    });
    EXPECT_FALSE(avvioTermina()) << "the start ended";
    platform::MessageBox::setHandler({});
    ASSERT_EQ(boxes.size(), pieces.isEmpty() ? 0 : 1);
    for (const QString& piece : pieces)
        EXPECT_TRUE(boxes.first().contains(piece)) << "missing: " << piece.toStdString();
    chiudiAvvio();
}

// Catches the temporary file that another user's killed copy left in a shared folder with the
// sticky bit, where only its owner may remove it: no start said a word of it. A colleague's start
// tells it, naming the file, its owner and who may remove it, and goes on; the owner's next start
// removes it.
TEST(CopieAccantoCondivise, IlFileDiUnaCopiaUccisaDiUnAltroUtenteEDetto)
{
    QString perche;
    if (!canActAsOtherUsers(&perche))
        GTEST_SKIP() << perche.toStdString();
    const OtherUser proprietario = OtherUser::colleague(4301);
    const OtherUser collega = OtherUser::colleague(4304);
    SharedFolder ufficio(kOfficeGroup, 03775);
    ASSERT_TRUE(ufficio.isValid());
    const QString database = ufficio.file(QStringLiteral("QUORVA.mdb"));
    {
        TempProgramFolder preparazione(std::nullopt, false);
        ASSERT_NO_FATAL_FAILURE(preparaDatabase(database));
    }
    QFile::remove(database + QStringLiteral(".lck"));
    ASSERT_EQ(::chown(QFile::encodeName(database).constData(), proprietario.uid, kOfficeGroup), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(database).constData(), 0664), 0);
    const QString lasciato = copiaUccisa(database, proprietario);
    ASSERT_FALSE(lasciato.isEmpty());
    ASSERT_EQ(fileAccess(lasciato).owner, proprietario.uid);
    ASSERT_NO_FATAL_FAILURE(invecchia(lasciato, 11));

    const QString nome = QFileInfo(lasciato).owner().isEmpty() ? QStringLiteral("con numero %1").arg(proprietario.uid)
                                                                : QFileInfo(lasciato).owner();
    EXPECT_EQ(runAsOtherUser(collega, QStringLiteral("AvvioDiUnCollega.DISABLED_Avvia"),
                             {{QStringLiteral("SHARED_DATABASE"), database},
                              {QStringLiteral("BOX_PIECES"),
                               QStringLiteral("Un lavoro del programma interrotto prima della fine ha lasciato ciò "
                                              "che questa postazione non può eliminare:\n")
                                   + lasciato + QStringLiteral(" (il file temporaneo di una copia della base dati), dell'utente ")
                                   + nome + QStringLiteral(": questa postazione non può eliminarlo (\n")
                                   + QStringLiteral("La cartella '") + ufficio.path()
                                   + QStringLiteral("' ha il permesso speciale sticky: vi può eliminare un file solo il suo "
                                                    "proprietario, il proprietario della cartella o l'amministratore del "
                                                    "sistema; può eliminarlo l'utente ")
                                   + nome + QStringLiteral(", o l'amministratore del sistema.\n")
                                   + QStringLiteral("si può eliminare senza perdere nulla")}}),
              0);
    EXPECT_TRUE(QFileInfo::exists(lasciato));
    EXPECT_EQ(runAsOtherUser(proprietario, QStringLiteral("AvvioDiUnCollega.DISABLED_Avvia"),
                             {{QStringLiteral("SHARED_DATABASE"), database}, {QStringLiteral("BOX_PIECES"), QString()}}),
              0);
    EXPECT_FALSE(QFileInfo::exists(lasciato));
}

namespace {

// Sets the update counter of a database file as the program's updates raise it, outside the
// program (no lock file beside it).
void impostaContatore(const QString& file, int contatore)
{
    const QString nome = QStringLiteral("contatore-") + file;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(file);
        QSqlQuery q(db);
        if (!db.open() || !q.exec(QStringLiteral("PRAGMA user_version = %1").arg(contatore)))
            ADD_FAILURE() << "cannot set the counter of " << file.toStdString();
    }
    QSqlDatabase::removeDatabase(nome);
}

// The safety copy of an update beside the database (a copy of it) at the counter given.
void copiaAlContatore(const QString& database, int contatore)
{
    ASSERT_TRUE(QFile::copy(database, database + QStringLiteral("_BAK")));
    impostaContatore(database + QStringLiteral("_BAK"), contatore);
}

struct CasoRecupero {
    const char* nome;
    // Beside the database (at counter 7, its archive written): what this start finds.
    std::function<void(const QString& database)> prepara;
    // The boxes before the one that offers the archive: a part of each, its answer.
    std::vector<std::pair<const char*, int>> prima;
    bool ripristinato;   // the archive is restored (else the window is left, and then Annulla)
};

const CasoRecupero casiRecupero[] = {
    {"a bad first page, an older copy",
     [](const QString& d) {
         copiaAlContatore(d, 6);
         primaPaginaSovrascritta(d);
     },
     {{"La copia è più vecchia della base dati", Msg::Ok}},
     true},
    {"cut to half, a damaged copy",
     [](const QString& d) {
         copiaAlContatore(d, 7);
         primaPaginaSovrascritta(d + QStringLiteral("_BAK"));
         tagliaAMeta(d);
     },
     {{"che non è utilizzabile", Msg::Ok}},
     true},
    {"a bad first page, No to the put-back",
     [](const QString& d) {
         copiaAlContatore(d, 7);
         primaPaginaSovrascritta(d);
     },
     {{"Rimettere la copia al posto della base dati?", Msg::No}},
     true},
    {"cut to half, no copy", tagliaAMeta, {}, true},
    {"a bad first page, the window left without a restore", primaPaginaSovrascritta, {}, false},
};

} // namespace

// Catches a way out that the start told and that could not be taken: with a damaged database (a
// bad first page, cut short) beside an older copy, or after No to putting a copy back, the box
// said to restore an archive in the window "Salvataggio/Recupero Dati", then the box of a database
// that cannot be used ended the program at every start, before that window could be reached, and
// called the setting wrong; with a damaged copy beside it every start ended offering nothing. That
// box offers the restore: Sì opens the window on its "Recupero Dati" tab, the user chooses the
// archive and restores it, the damaged file is kept in the program folder, and the start goes on
// with the restored database to the main window on the application it had. A window left without
// a restore brings the box again, whose Annulla ends the program with every file and the
// configuration as they were.
TEST_F(AvvioCopieAccanto, UnaBaseDanneggiataSiRecuperaDaUnArchivioAllAvvio)
{
    for (const CasoRecupero& caso : casiRecupero) {
        SCOPED_TRACE(caso.nome);
        TempProgramFolder folder(std::nullopt, false);
        QString database;
        ASSERT_NO_FATAL_FAILURE(cartellaDiPostazione(folder, database));
        const QString archivio = folder.file(QStringLiteral("archivi/QUORVA.zip"));
        QDir().mkpath(folder.file(QStringLiteral("archivi")));
        ScriviArchivioBaseDati(database, archivio, [](double) {});
        const QByteArray salvata = bytes(database);
        // The help index that the configuration names, with the restore's page.
        folder.writeFile(QStringLiteral("aiuto.html"), QByteArray::number(frmBackup::ContestoAiuto) + "=recupero.html\r\n");
        folder.writeFile(QStringLiteral("recupero.html"), "<html><body>Come si recupera un archivio</body></html>");
        ASSERT_NO_FATAL_FAILURE(caso.prepara(database));
        const QByteArray danneggiata = bytes(database);
        const QByteArray copia = bytes(database + QStringLiteral("_BAK"));
        const QByteArray ini = folder.readFile(QStringLiteral("QUORVA.INI"));
        bool termina = false;
        {
            ScriptedMessages boxes;
            ModalScript modals;
            for (const auto& [testo, risposta] : caso.prima)
                boxes.expect(QString::fromUtf8(testo), risposta, QStringLiteral("Aggiornamento Base Dati"));
            const QString offerta = QStringLiteral("Il file ") + database;
            boxes.expect(offerta, Msg::Yes, QStringLiteral("Imposta base dati"), Msg::YesNoCancel | Msg::Critical);
            modals.expect(QStringLiteral("frmBackup"), [&](QDialog& d) {
                auto& finestra = static_cast<frmBackup&>(d);
                EXPECT_EQ(finestra.SSTab1->currentIndex(), 1) << "not on the restore's tab";
                // Its help is there, though the database never opened.
                QWidget* fuoco = QApplication::focusWidget();
                QTest::keyClick(fuoco && fuoco->window() == &d ? fuoco : &d, Qt::Key_F1);
                QCoreApplication::processEvents();
                const QTextBrowser* aiuto = platform::Help::browser();
                EXPECT_TRUE(aiuto && aiuto->toPlainText().contains(QStringLiteral("Come si recupera un archivio")))
                    << "no help for the restore";
                platform::Help::closeWindow();
                if (!caso.ripristinato) {
                    QTest::mouseClick(finestra.cmdEsci_1, Qt::LeftButton);
                    return d.result();
                }
                QTest::mouseClick(finestra.cmdSfogliaZip, Qt::LeftButton);
                EXPECT_EQ(finestra.txtFileZip->text(), archivio);
                QTest::mouseClick(finestra.cmdConfermaZip, Qt::LeftButton);
                QTest::mouseClick(finestra.cmdEsci_1, Qt::LeftButton);
                return d.result();
            });
            if (caso.ripristinato) {
                modals.expect(QStringLiteral("cmnSfoglia"), ModalScript::chooseFile(archivio));
                boxes.expect(QStringLiteral("Recupero eseguito con successo\r\n\r\nLa base dati sostituita è stata "
                                            "conservata nel file:\r\n")
                                 + folder.file(QStringLiteral("QUORVA_prima_del_recupero_")),
                             Msg::Ok, platform::MessageBox::programTitle(), Msg::Information);
            } else {
                boxes.expect(offerta, Msg::Cancel, QStringLiteral("Imposta base dati"), Msg::YesNoCancel | Msg::Critical);
            }
            termina = avvioTermina();
            EXPECT_EQ(boxes.pending(), 0);
        }
        const QStringList conservate = fileCheIniziano(folder.path(), QStringLiteral("QUORVA_prima_del_recupero_"));
        EXPECT_EQ(bytes(database + QStringLiteral("_BAK")), copia) << "the copy beside the database was changed";
        EXPECT_EQ(folder.readFile(QStringLiteral("QUORVA.INI")), ini);
        if (!caso.ripristinato) {
            EXPECT_TRUE(termina);
            EXPECT_TRUE(bytes(database) == danneggiata) << "the database was replaced";
            EXPECT_TRUE(conservate.isEmpty());
            TearDown();
            continue;
        }
        EXPECT_FALSE(termina) << "the start ended after the restore";
        EXPECT_TRUE(bytes(database) == salvata) << "the archive's database is not in place";
        ASSERT_EQ(conservate.size(), 1);
        EXPECT_TRUE(bytes(folder.file(conservate.first())) == danneggiata) << "the damaged file was not kept";
        ASSERT_NE(MDI_Main::esistente(), nullptr);
        EXPECT_TRUE(DE().CorsiDB.isOpen());
        EXPECT_EQ(DE().CorsiDB.path(), database);
        EXPECT_EQ(gNumDoma, 10);
        TearDown();
    }
}

namespace {

// A colleague's start, in a second process, while this start's box stands: what it showed and how
// it ended (its own checks fail it when the database was refused to it as in use).
QByteArray avvioDiUnCollega(const QString& database)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    startHelperProcess(p, QStringLiteral("AvvioDiUnCollega.DISABLED_ParteMentreUnBoxEAperto"),
                       {{QStringLiteral("SHARED_DATABASE"), database}});
    if (!p.waitForFinished(90000))
        p.kill();
    const QByteArray output = p.readAll();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << output.constData();
    EXPECT_EQ(p.exitCode(), 0) << output.constData();
    return output;
}

} // namespace

// Not a test of its own: a colleague's start, in a helper process, on the database
// SHARED_DATABASE that another start is dealing with, from a program folder of its own. Every box
// is answered as closing it answers (nothing changed) and printed; none may refuse the database as
// in use. Prints how the start ended.
TEST(AvvioDiUnCollega, DISABLED_ParteMentreUnBoxEAperto)
{
    TempProgramFolder folder(iniAvvio(qEnvironmentVariable("SHARED_DATABASE")), false);
    folder.writeFile(QStringLiteral("aiuto.html"), "<html></html>");
    QStringList boxes;
    platform::MessageBox::setHandler([&boxes](const QString& text, int flags, const QString& title) {
        std::cout << "BOX [" << title.toStdString() << "] " << text.toStdString() << std::endl;
        boxes.append(text);
        return platform::closedAnswer(flags);
    });
    const bool termina = avvioTermina();
    platform::MessageBox::setHandler({});
    for (const QString& box : std::as_const(boxes))
        EXPECT_FALSE(box.contains(QStringLiteral("in uso da un'altra postazione"))) << "refused: " << box.toStdString();
    std::cout << (termina ? "AVVIO TERMINATO" : "AVVIO RIUSCITO") << std::endl;
    chiudiAvvio();
}

namespace {

struct CasoCollega {
    const char* nome;
    // Beside the database of a workstation (dati/QUORVA.mdb, at counter 7): what this start finds.
    std::function<void(const QString& database)> prepara;
    const char* box;            // a part of the box of this start during which the colleague starts
    bool siAllaDomanda;         // this start answers Sì to the put-back
    bool collegaAvviato;        // the colleague's start reaches its main window (else it ends on a box)
    // The database's folder is left read-only: the colleague, this same user, reaches its main
    // window only where it may write there all the same (root); elsewhere its start ends on the
    // box of a database it cannot write.
    bool cartellaDiSolaLettura = false;
};

void primaPaginaEContatore(const QString& database, int contatore)
{
    impostaContatore(database, contatore);
    primaPaginaSovrascritta(database);
}

// A file a copy killed half-way left beside the database (a whole copy of it) ten minutes ago and
// more, in a folder that this start may not write: it cannot remove it, and tells it.
void fileLasciatoNonEliminabile(const QString& database)
{
    const QString lasciato = QFileInfo(database).absolutePath() + QStringLiteral("/.snapshot-a1b2c3");
    ASSERT_TRUE(QFile::copy(database, lasciato));
    invecchia(lasciato, 11);
    ASSERT_TRUE(QFile::setPermissions(QFileInfo(database).absolutePath(),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                          | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
}

const CasoCollega casiCollega[] = {
    {"the update had not landed", [](const QString& d) { copiaAlContatore(d, 7); }, "non è stato applicato", false,
     true},
    {"the update had landed", [](const QString& d) { copiaAlContatore(d, 6); }, "applicato per intero", false, true},
    {"a copy newer than the database", [](const QString& d) { copiaAlContatore(d, 9); }, "è più vecchia della copia",
     false, true},
    {"a copy that is no database",
     [](const QString& d) {
         QFile f(d + QStringLiteral("_BAK"));
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write(QByteArray(4096, 'x'));
     },
     "la copia non è una base dati", false, true},
    {"another program's database beside the copy",
     [](const QString& d) {
         copiaAlContatore(d, 7);
         QFile::remove(d);
         QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("altro-programma"));
         {
             db.setDatabaseName(d);
             QSqlQuery q(db);
             ASSERT_TRUE(db.open() && q.exec(QStringLiteral("CREATE TABLE Clienti (Codice TEXT)")));
             db.close();
         }
         db = QSqlDatabase();
         QSqlDatabase::removeDatabase(QStringLiteral("altro-programma"));
     },
     "non è una base dati del programma", false, false},
    {"a damaged database, an older copy",
     [](const QString& d) {
         copiaAlContatore(d, 7);
         primaPaginaEContatore(d, 8);
     },
     "La copia è più vecchia della base dati", false, false},
    {"the put-back question",
     [](const QString& d) {
         copiaAlContatore(d, 7);
         primaPaginaSovrascritta(d);
     },
     "Rimettere la copia al posto della base dati?", true, false},
    {"the put-back done",
     [](const QString& d) {
         copiaAlContatore(d, 7);
         primaPaginaSovrascritta(d);
     },
     "è stata rimessa al posto", true, true},
    {"a damaged database, a damaged copy",
     [](const QString& d) {
         copiaAlContatore(d, 7);
         primaPaginaSovrascritta(d + QStringLiteral("_BAK"));
         primaPaginaSovrascritta(d);
     },
     "che non è utilizzabile", false, false},
    {"a file of a killed copy that this start cannot remove", fileLasciatoNonEliminabile,
     "(il file temporaneo di una copia della base dati)", false, true, true},
};

} // namespace

// Catches the start that holds the database alone (the workstations' lock) while a box only tells
// what it found and did, and while its put-back question stands: a colleague starting meanwhile was
// refused ("...in uso da un'altra postazione, che lo ha aperto in modo esclusivo... Il programma
// verrà terminato."). The start holds it only while it judges and acts: the colleague's start,
// in a second process, meets no such refusal while any of these boxes stands, and judges the files
// itself. A Sì given after the colleague's start judged meanwhile still puts the copy back.
TEST_F(AvvioCopieAccanto, UnCollegaParteMentreUnBoxDellAvvioEAperto)
{
    for (const CasoCollega& caso : casiCollega) {
        SCOPED_TRACE(caso.nome);
        TempProgramFolder folder(std::nullopt, false);
        QString database;
        ASSERT_NO_FATAL_FAILURE(cartellaDiPostazione(folder, database));
        ASSERT_NO_FATAL_FAILURE(caso.prepara(database));
        const QByteArray copia = bytes(database + QStringLiteral("_BAK"));
        std::optional<QByteArray> collega;
        QStringList mostrati;
        platform::MessageBox::setHandler([&](const QString& text, int flags, const QString&) {
            mostrati << text;
            if (!collega && text.contains(QString::fromUtf8(caso.box)))
                collega = avvioDiUnCollega(database);
            if (caso.siAllaDomanda && text.contains(QStringLiteral("Rimettere la copia al posto della base dati?")))
                return int(Msg::Yes);
            return platform::closedAnswer(flags);
        });
        {
            // Root may write any folder: here the permission bits count, as for the user.
            const PermissionBitsCount comeUtente;
            avvioTermina();
        }
        platform::MessageBox::setHandler({});
        QFile::setPermissions(folder.file(QStringLiteral("dati")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                       | QFileDevice::ExeOwner);
        ASSERT_TRUE(collega.has_value()) << "no box contained: " << caso.box << "\n"
                                         << mostrati.join(QStringLiteral("\n")).toStdString();
        EXPECT_FALSE(collega->contains("in uso da un'altra postazione")) << collega->constData();
        const bool avviato = caso.collegaAvviato && (!caso.cartellaDiSolaLettura || ::geteuid() == 0);
        EXPECT_TRUE(collega->contains(avviato ? "AVVIO RIUSCITO" : "AVVIO TERMINATO")) << collega->constData();
        if (caso.siAllaDomanda) {
            EXPECT_TRUE(bytes(database) == copia) << "the copy was not put back";
        }
        TearDown();
    }
}

// Catches the safety copy of an interrupted update deleted beside a whole database at a lower
// update counter (the database at 7 replaced, after the copy was made at 9, by an archive at 7, as
// the start's own advice says), and the user told that the database was as before the update: the
// copy held two updates and everything stored until then that the database lacks. The copy stays
// byte for byte, the box says what it holds, from when, and what to do, the start goes on with the
// database, and the next start tells it again.
TEST_F(AvvioCopieAccanto, UnaCopiaPiuRecenteDellaBaseDatiResta)
{
    TempProgramFolder folder(std::nullopt, false);
    QString database;
    ASSERT_NO_FATAL_FAILURE(cartellaDiPostazione(folder, database));
    const QString copia = database + QStringLiteral("_BAK");
    ASSERT_NO_FATAL_FAILURE(copiaAlContatore(database, 9));
    const QByteArray laCopia = bytes(copia);
    const QDateTime fatta = QFileInfo(copia).lastModified();
    const QString box =
        QStringLiteral("È presente la copia di sicurezza ") + copia
        + QStringLiteral(" di un aggiornamento della base dati che non si è concluso. La copia è stata fatta il ")
        + fatta.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" alle ") + fatta.toString(QStringLiteral("HH:mm"))
        + QStringLiteral(", all'aggiornamento n. 9; la base dati, integra, è all'aggiornamento n. 7: è più vecchia della "
                         "copia, quindi dopo la copia è stata sostituita, per esempio ripristinando un archivio di "
                         "salvataggio. La copia contiene gli aggiornamenti fino al n. 9 e ciò che era registrato quando è "
                         "stata fatta, ma non ciò che è stato registrato nella base dati dopo la sostituzione: per questo "
                         "non viene eliminata e resta dov'è.\r\n\r\nSe la base dati è stata sostituita di proposito, la "
                         "copia non serve più e si può eliminare a mano; altrimenti, per non perderne il contenuto, "
                         "rivolgersi all'assistenza tecnica consegnando entrambi i file. Finché resta accanto alla base "
                         "dati, la copia sarà segnalata a ogni avvio e \"Aggiorna base dati\" non viene eseguito: la "
                         "copia di sicurezza del nuovo aggiornamento prenderebbe il suo posto.");
    for (int avvio = 1; avvio <= 2; ++avvio) {
        SCOPED_TRACE(avvio);
        {
            ScriptedMessages boxes;
            boxes.expect(box, Msg::Ok, QStringLiteral("Aggiornamento Base Dati"), Msg::Exclamation);
            EXPECT_FALSE(avvioTermina());
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_EQ(boxes.shown().first().text, box);
        }
        EXPECT_TRUE(bytes(copia) == laCopia) << "the copy was removed or changed";
        EXPECT_TRUE(DE().CorsiDB.isOpen());
        EXPECT_EQ(DE().CorsiDB.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 7);
        EXPECT_EQ(gNumDoma, 10);
        TearDown();
    }
}

// Catches the partial database that a restore killed while it extracted the archive leaves beside
// the database (".unzip-" and six letters or digits, beside the restore's own ".ripristino-" file)
// staying there for good: the start removed a killed copy's files of the other kinds only. Each
// kind goes once left unwritten for ten minutes; a name that only looks like one stays.
TEST_F(AvvioCopieAccanto, OgniFileDiUnaCopiaUccisaVa)
{
    const struct {
        const char* nome;
        bool va;
    } casi[] = {
        {".snapshot-a1b2c3", true}, {".ripristino-d4e5f6", true}, {".conserva-g7h8i9", true},
        {".unzip-j1k2l3", true},    {".unzip-j1k2", false},       {"unzip-j1k2l3", false},
    };
    TempProgramFolder folder(std::nullopt, false);
    QString database;
    ASSERT_NO_FATAL_FAILURE(cartellaDiPostazione(folder, database));
    gFileINI().setNomeFile(QStringLiteral("QUORVA.INI"));
    const QString cartella = folder.file(QStringLiteral("dati"));
    for (const auto& c : casi) {
        ASSERT_TRUE(QFile::copy(database, cartella + QLatin1Char('/') + QLatin1String(c.nome)));
        ASSERT_NO_FATAL_FAILURE(invecchia(cartella + QLatin1Char('/') + QLatin1String(c.nome), 11));
    }
    {
        ScriptedMessages boxes;   // none
        EliminaRestiInterrotti(RestiDelleCopie());
    }
    for (const auto& c : casi)
        EXPECT_EQ(QFileInfo::exists(cartella + QLatin1Char('/') + QLatin1String(c.nome)), !c.va) << c.nome;
}

// Catches the box of the files that killed copies left, which this user may not remove, saying of
// several "Il file non contiene dati ... si può eliminare ... Sarà segnalato" as of one: its last
// sentences speak of as many files as it lists.
TEST_F(AvvioCopieAccanto, IFileLasciatiSonoDettiAlSingolareOAlPlurale)
{
    struct Caso {
        QStringList nomi;
        const char* chiusura;
    };
    const Caso casi[] = {
        {{QStringLiteral(".snapshot-a1b2c3")},
         "\r\n\r\nNon contiene nulla che la base dati non abbia già: si può eliminare senza perdere nulla. Sarà "
         "segnalato di nuovo a ogni avvio finché resta."},
        {{QStringLiteral(".snapshot-a1b2c3"), QStringLiteral(".ripristino-d4e5f6")},
         "\r\n\r\nNon contengono nulla che la base dati non abbia già: si possono eliminare senza perdere nulla. "
         "Saranno segnalati di nuovo a ogni avvio finché restano."},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nomi.size());
        TempProgramFolder folder(std::nullopt, false);
        QString database;
        ASSERT_NO_FATAL_FAILURE(cartellaDiPostazione(folder, database));
        const QString cartella = folder.file(QStringLiteral("dati"));
        gFileINI().setNomeFile(QStringLiteral("QUORVA.INI"));
        for (const QString& nome : caso.nomi) {
            ASSERT_TRUE(QFile::copy(database, cartella + QLatin1Char('/') + nome));
            ASSERT_NO_FATAL_FAILURE(invecchia(cartella + QLatin1Char('/') + nome, 11));
        }
        ASSERT_TRUE(QFile::setPermissions(cartella, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        {
            ScriptedMessages boxes;
            boxes.expect(QStringLiteral(" ciò che questa postazione non può eliminare:"), Msg::Ok,
                         platform::MessageBox::programTitle(), Msg::Exclamation);
            {
                // Root may write any folder: here the permission bits count, as for the user.
                const PermissionBitsCount comeUtente;
                EliminaRestiInterrotti(RestiDelleCopie());
            }
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_TRUE(boxes.shown().first().text.endsWith(QString::fromUtf8(caso.chiusura)))
                << boxes.shown().first().text.toStdString();
            for (const QString& nome : caso.nomi)
                EXPECT_TRUE(boxes.shown().first().text.contains(cartella + QLatin1Char('/') + nome));
        }
        ASSERT_TRUE(QFile::setPermissions(cartella, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        TearDown();
    }
}
