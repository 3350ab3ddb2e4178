// The start on a database beside which a killed run left something: the safety copy of an update
// beside a database whose beginning is damaged or cut short, and the temporary file of a copy that
// was killed half-way. The start runs whole (Avvio::avvia), as the program starts; a second Linux
// user's start runs in a helper process that is that user (OtherUser.h).

#include "main/Avvio.h"
#include "main/MDI_Main.h"
#include "main/Main.h"
#include "main/SplashScreen.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/clsFileINI.h"
#include "platform/Busy.h"
#include "platform/Database.h"
#include "platform/DatabaseFile.h"
#include "platform/EndProgram.h"
#include "platform/MessageBox.h"

#include "main/ChiusuraAvvio.h"

#include "support/HelperProcess.h"
#include "support/OtherUser.h"
#include "support/SampleRegistry.h"
#include "support/ScriptedMessages.h"
#include "support/TempProgramFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace Msg = platform::Msg;

namespace {

QString iniAvvio(const QString& database, const QString& numDoma = QStringLiteral("10"))
{
    return QStringLiteral("[Installazione]\nTipo=Multiutenza\nVersione=SERVER\nPROVIDER=QSQLITE\n"
                          "[BaseDati]\nDatabase=%1\nNFileDB=QUORVA.mdb\nNumDoma=%2\n"
                          "[CONNESSIONE]\nNREG=https://127.0.0.1:1/servizi/nreg\n"
                          "[Help]\nFILEHELP=aiuto.html\n")
        .arg(database, numDoma);
}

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
// the start tells the database that it cannot use, with its reset.
TEST_F(AvvioCopieAccanto, UnaBaseDanneggiataAllInizioEUnaCopiaIntera)
{
    for (const Danno& danno : danni) {
        for (const int risposta : {int(Msg::Yes), int(Msg::No)}) {
            SCOPED_TRACE(danno.nome);
            SCOPED_TRACE(risposta == Msg::Yes ? "Sì" : "No");
            TempProgramFolder folder(std::nullopt, false);
            const QString database = folder.file(QStringLiteral("dati/QUORVA.mdb"));
            QDir().mkpath(folder.file(QStringLiteral("dati")));
            ASSERT_NO_FATAL_FAILURE(preparaDatabase(database));
            folder.writeIni(iniAvvio(database));
            folder.writeFile(QStringLiteral("aiuto.html"), "<html></html>");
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
                                     + QStringLiteral(" è una base dati danneggiata o incompleta.\r\nNon è possibile "
                                                      "utilizzare il programma."),
                                 Msg::No, QStringLiteral("Imposta base dati"), Msg::YesNo | Msg::Critical);
                }
                termina = avvioTermina();
                EXPECT_EQ(boxes.shown().size(), 2);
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
// copies the database KILLED_COPY_OF beside it as the safety copy of an update does, and waits for
// its end as the copy reports its progress: the test kills it there, its temporary file beside the
// database.
TEST(CopiaUccisa, DISABLED_Copia)
{
    const QString database = qEnvironmentVariable("KILLED_COPY_OF");
    ASSERT_FALSE(database.isEmpty());
    platform::DatabaseFile::snapshot(
        database, database + QStringLiteral("_BAK"),
        [](double) {
            std::cout << "COPIA IN CORSO" << std::endl;
            for (;;)
                QThread::sleep(60);
        },
        nullptr, platform::DatabaseFile::CopyAccess::AsSource);
}

namespace {

// Runs that copy as user (this process's own when none) and kills it half-way: the temporary
// file it leaves beside the database, or "" when it left none.
QString copiaUccisa(const QString& database, const std::optional<OtherUser>& user = std::nullopt)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QList<std::pair<QString, QString>> variabili{{QStringLiteral("KILLED_COPY_OF"), database}};
    if (user)
        startAsOtherUser(p, *user, QStringLiteral("CopiaUccisa.DISABLED_Copia"), variabili);
    else
        startHelperProcess(p, QStringLiteral("CopiaUccisa.DISABLED_Copia"), variabili);
    QByteArray output;
    while (!output.contains("COPIA IN CORSO") && p.waitForReadyRead(60000))
        output += p.readAll();
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    p.waitForFinished(60000);
    const QStringList lasciati = fileCheIniziano(QFileInfo(database).absolutePath(), QStringLiteral(".snapshot-"));
    if (!output.contains("COPIA IN CORSO") || lasciati.size() != 1) {
        ADD_FAILURE() << "the copy did not leave its file: " << output.constData();
        return {};
    }
    return QFileInfo(database).absolutePath() + QLatin1Char('/') + lasciati.first();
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
        if (caso != Caso::AppenaScritto)
            ASSERT_NO_FATAL_FAILURE(invecchia(lasciato, 11));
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
                               QStringLiteral("Accanto alla base dati ") + database
                                   + QStringLiteral(" è rimasto il file temporaneo di una copia della base dati che non si "
                                                    "è conclusa (il programma che la faceva è stato interrotto):\n")
                                   + lasciato + QStringLiteral(", dell'utente ") + nome
                                   + QStringLiteral(": questa postazione non può eliminarlo (\n")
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
