// The start that finds the safety copy of an interrupted update beside a database that several
// Linux users of one group share: each user's start runs in a helper process that plays that user
// (OtherUser.h), on the files that the first user left.

#include "maintenance/Installazione.h"

#include "core/Connessione.h"
#include "core/CopieBaseDati.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/clsFileINI.h"
#include "platform/Database.h"
#include "platform/EndProgram.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"
#include "support/OtherUser.h"
#include "support/ScriptedMessages.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace Msg = platform::Msg;

namespace {

const QString kTitolo = QStringLiteral("Aggiornamento Base Dati");

// The first user, who ran the update, and a colleague of the same group.
const OtherUser kFirstUser = OtherUser::colleague(4301);
const OtherUser kColleague = OtherUser::colleague(4304);

// Runs a statement on a database file as this process (root), outside the program: the files as
// the first user's update left them.
void run(const QString& file, const QString& sql)
{
    const QString nome = QStringLiteral("ufficio-") + file;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(file);
        QSqlQuery q(db);
        if (!db.open() || !q.exec(sql))
            ADD_FAILURE() << "cannot run " << sql.toStdString() << " on " << file.toStdString();
    }
    QSqlDatabase::removeDatabase(nome);
}

// The applications' names and the update counter, read without writing anything.
QString rows(const QString& file)
{
    const QString nome = QStringLiteral("lettura-") + file;
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(QStringLiteral("SELECT DenominazioneOp FROM Domande ORDER BY NumDoma"), db);
            while (q.next())
                out << q.value(0).toString();
            QSqlQuery v(QStringLiteral("PRAGMA user_version"), db);
            out << (v.next() ? QStringLiteral("versione ") + v.value(0).toString() : QStringLiteral("?"));
        }
    }
    QSqlDatabase::removeDatabase(nome);
    return out.join(QStringLiteral(" / "));
}

QByteArray bytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A box that a user's start must show: its icon, the pieces its text contains, and the answer.
struct Atteso {
    int icon;
    QStringList pieces;
    int answer = Msg::Ok;
};

// The office's database with one application, and the safety copy of an update that was killed
// before it ended: the update, when it landed, renamed the application and raised the counter.
// Then what came after, when given (rows stored, a disk's failure). Both files are the first
// user's, with the modes given.
struct SharedDatabase {
    explicit SharedDatabase(bool applied, mode_t databaseMode = 0664, mode_t copyMode = 0664,
                            mode_t folderMode = 02775, const std::function<void(const QString&)>& after = {})
        : folder(kOfficeGroup, folderMode), database(folder.file(QStringLiteral("QUORVA.mdb"))),
          copy(database + QStringLiteral("_BAK"))
    {
        if (!folder.isValid() || !QFile::copy(QStringLiteral(QUORVA_EMPTY_DB), database)) {
            ADD_FAILURE() << "cannot lay out the office's folder";
            return;
        }
        run(database, QStringLiteral("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, DenominazioneOp, "
                                     "DomandaStampata) VALUES (1, 'A', 12, 'TO', 'Prima', 0)"));
        run(database, QStringLiteral("PRAGMA user_version = 7"));
        if (!QFile::copy(database, copy))
            ADD_FAILURE() << "cannot make the copy";
        if (applied) {
            run(database, QStringLiteral("UPDATE Domande SET DenominazioneOp = 'Dopo'"));
            run(database, QStringLiteral("PRAGMA user_version = 8"));
        }
        if (after)
            after(database);
        for (const auto& [file, mode] : {std::pair{database, databaseMode}, std::pair{copy, copyMode}}) {
            const QByteArray name = QFile::encodeName(file);
            if (::chown(name.constData(), kFirstUser.uid, kOfficeGroup) != 0 || ::chmod(name.constData(), mode) != 0)
                ADD_FAILURE() << "cannot give " << file.toStdString() << " to the first user";
        }
        databaseBytes = bytes(database);
        copyBytes = bytes(copy);
        databaseAccess = fileAccess(database);
        copyAccess = fileAccess(copy);
    }

    // Runs the start's check of the copy as user, which must show one box with the icon given that
    // contains every piece, and none that contains absent.
    void start(const OtherUser& user, int icon, const QStringList& pieces,
               const QString& absent = QStringLiteral("danneggiata")) const
    {
        start(user, {{icon, pieces}}, absent);
    }
    // The same with the boxes given, in their order, each answered as it says.
    void start(const OtherUser& user, const QList<Atteso>& boxes, const QString& absent = {}) const
    {
        QStringList righe;
        for (const Atteso& box : boxes)
            righe << QString::number(box.icon) + QLatin1Char('\t') + QString::number(box.answer) + QLatin1Char('\t')
                    + box.pieces.join(QLatin1Char('\t'));
        EXPECT_EQ(runAsOtherUser(user, QStringLiteral("PartenzaDiUnCollega.DISABLED_ControllaLaCopia"),
                                 {{QStringLiteral("SHARED_DATABASE"), database},
                                  {QStringLiteral("BOXES"), righe.join(QLatin1Char('\n'))},
                                  {QStringLiteral("BOX_ABSENT"), absent}}),
                  0);
    }

    // Both files as the first user left them: bytes, owner, group and mode.
    void expectUntouched() const
    {
        EXPECT_TRUE(bytes(database) == databaseBytes) << "the database was changed or replaced";
        EXPECT_TRUE(bytes(copy) == copyBytes) << "the copy was changed or removed";
        for (const auto& [file, before] : {std::pair{database, databaseAccess}, std::pair{copy, copyAccess}}) {
            const FileAccess now = fileAccess(file);
            EXPECT_EQ(now.mode, before.mode) << file.toStdString();
            EXPECT_EQ(now.owner, before.owner) << file.toStdString();
            EXPECT_EQ(now.group, before.group) << file.toStdString();
        }
    }

    SharedFolder folder;
    QString database;
    QString copy;
    QByteArray databaseBytes;
    QByteArray copyBytes;
    FileAccess databaseAccess;
    FileAccess copyAccess;
};

#define SKIP_WITHOUT_OTHER_USERS()                                                                                              \
    do {                                                                                                               \
        QString perche;                                                                                                \
        if (!canActAsOtherUsers(&perche))                                                                              \
            GTEST_SKIP() << perche.toStdString();                                                                      \
    } while (false)

} // namespace

// Not a test of its own: the start of a user's workstation, in a helper process that is that user.
// Its own program folder, whose configuration names the shared database; the check of the copy,
// before the connection is open, whose boxes must be those of BOXES (one line each: the icon, the
// answer, the pieces its text contains, separated by tabs), none containing BOX_ABSENT. The start
// goes on: the connection then opens in the configured mode.
TEST(PartenzaDiUnCollega, DISABLED_ControllaLaCopia)
{
    const QString base = qEnvironmentVariable("SHARED_DATABASE");
    TempProgramFolder cartella(QStringLiteral("[Installazione]\nTipo=Multiutenza\nVersione=SERVER\nPROVIDER=QSQLITE\n"
                                              "[BaseDati]\nDatabase=")
                                   + base + QStringLiteral("\nNFileDB=QUORVA.mdb\n"),
                               false);
    AzzeraGlobali();
    gFileINI().setNomeFile(QStringLiteral("QUORVA.INI"));
    gDatabase = base;
    gTipoInstallazione = QStringLiteral("Multiutenza");

    struct Box {
        QString text;
        int flags;
        QString title;
    };
    QList<Box> boxes;
    QList<Atteso> attesi;
    for (const QString& riga : qEnvironmentVariable("BOXES").split(QLatin1Char('\n'))) {
        QStringList campi = riga.split(QLatin1Char('\t'));
        ASSERT_GE(campi.size(), 2);
        const int icona = campi.takeFirst().toInt();
        const int risposta = campi.takeFirst().toInt();
        attesi.append({icona, campi, risposta});
    }
    platform::MessageBox::setHandler([&boxes, &attesi](const QString& text, int flags, const QString& title) {
        std::cout << "BOX [" << title.toStdString() << "] " << text.toStdString() << std::endl;
        boxes.append({text, flags, title});
        return boxes.size() <= attesi.size() ? attesi[boxes.size() - 1].answer : platform::closedAnswer(flags);
    });
    bool finito = false;
    try {
        ControllaAggiornamentoInterrotto();
    } catch (const platform::ProgramEnded&) {
        finito = true;
    }
    platform::MessageBox::setHandler({});
    EXPECT_FALSE(finito) << "the start ended";
    ASSERT_EQ(boxes.size(), attesi.size());
    const QString assente = qEnvironmentVariable("BOX_ABSENT");
    for (int i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes[i].title, kTitolo);
        EXPECT_EQ(boxes[i].flags, attesi[i].icon);
        for (const QString& piece : attesi[i].pieces)
            EXPECT_TRUE(boxes[i].text.contains(piece)) << "missing: " << piece.toStdString();
        if (!assente.isEmpty()) {
            EXPECT_FALSE(boxes[i].text.contains(assente));
        }
    }
    EXPECT_FALSE(DE().CorsiDB.isOpen()) << "the check runs before the connection is opened";
    ApriConnessione(ModoConfigurato());
    DE().chiudiTutti();
    DE().CorsiDB.close();
    RilasciaFileINI();
}

// Catches the start of a colleague who may read but not write the database (rw-r--r--) taking its
// "not writable" for damage and renaming the copy of an interrupted update over it (losing the
// update that landed and whatever was stored since), or ending the start on a box that calls the
// database damaged: the box says that this user may not write it, naming the file, and both files
// stay byte for byte with their owner, group and mode. The copy either as the database is (its
// mode) or writable by the group.
TEST(AggiornamentoInterrottoCondiviso, UnCollegaCheNonPuoScrivereLaBaseDatiNonLaSostituisce)
{
    SKIP_WITHOUT_OTHER_USERS();
    for (const mode_t copyMode : {mode_t(0644), mode_t(0664)}) {
        SCOPED_TRACE(copyMode);
        const SharedDatabase office(true, 0644, copyMode);
        office.start(kColleague, Msg::Exclamation,
                     {QStringLiteral("È presente la copia di sicurezza ") + office.copy,
                      QStringLiteral("Questa postazione non può scrivere la base dati: il file '") + office.database
                          + QStringLiteral("' non si può scrivere ("),
                      QStringLiteral("La base dati e la copia restano come sono")});
        office.expectUntouched();
        EXPECT_EQ(rows(office.database), "Dopo / versione 8");
    }
}

// Catches the verdict on an interrupted update that depends on who starts: a colleague who could
// not read the copy (rw-------, its maker's alone) said that the update had been applied and
// deleted the copy, although it had been rolled back. With the copy readable by the group, the
// first user and a colleague both tell whether it had landed, as its counter says, and the copy
// goes; a copy that this user cannot read stays, untouched, and the box says so.
TEST(AggiornamentoInterrottoCondiviso, OgniPostazioneDaLoStessoVerdetto)
{
    SKIP_WITHOUT_OTHER_USERS();
    const QString applied = QStringLiteral("interrotto dopo essere stato applicato per intero");
    const QString rolledBack = QStringLiteral("interrotto e non è stato applicato");
    const QString removed = QStringLiteral(" non serve più ed è stata eliminata.");
    struct Case {
        const char* name;
        const OtherUser& user;
        bool applied;
        mode_t copyMode;
        bool copyStays;
        int icon;
        QStringList pieces;
    };
    const Case cases[] = {
        {"rolled back, the first user", kFirstUser, false, 0664, false, Msg::Information, {rolledBack, removed}},
        {"rolled back, a colleague", kColleague, false, 0664, false, Msg::Information, {rolledBack, removed}},
        {"applied, the first user", kFirstUser, true, 0664, false, Msg::Information, {applied, removed}},
        {"applied, a colleague", kColleague, true, 0664, false, Msg::Information, {applied, removed}},
        {"rolled back, a colleague, the copy its maker's alone", kColleague, false, 0600, true, Msg::Exclamation,
         {QStringLiteral("La base dati è integra, ma questa postazione non può leggere la copia ("),
          QStringLiteral("non si sa se l'aggiornamento sia stato applicato. La copia resta dov'è e sarà esaminata alla "
                         "partenza di una postazione che può leggerla.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SharedDatabase office(c.applied, 0664, c.copyMode);
        EXPECT_EQ(rows(office.database), c.applied ? "Dopo / versione 8" : "Prima / versione 7");
        office.start(c.user, c.icon, c.pieces);
        if (c.copyStays) {
            office.expectUntouched();
        } else {
            EXPECT_FALSE(QFileInfo::exists(office.copy));
        }
        EXPECT_EQ(rows(office.database), c.applied ? "Dopo / versione 8" : "Prima / versione 7");
    }
}

// Catches the box that said the copy of an interrupted update was deleted where this user may not
// remove it (a folder with the sticky bit, the copy the first user's): the copy came back at every
// start. The verdict is told, then that the copy stays, why, and who may remove it; the copy is
// untouched.
TEST(AggiornamentoInterrottoCondiviso, UnaCopiaCheQuestoUtenteNonPuoEliminareRestaEDettaCosi)
{
    SKIP_WITHOUT_OTHER_USERS();
    const SharedDatabase office(false, 0664, 0664, 03775);
    const QString owner = QFileInfo(office.copy).owner();
    office.start(kColleague, Msg::Exclamation,
                 {QStringLiteral("interrotto e non è stato applicato"),
                  QStringLiteral("La copia di sicurezza ") + office.copy
                      + QStringLiteral(" non serve più, ma questa postazione non può eliminarla ("),
                  QStringLiteral("resta dov'è e sarà segnalata di nuovo a ogni avvio"),
                  QStringLiteral("può eliminarla l'utente ")
                      + (owner.isEmpty() ? QStringLiteral("con numero %1").arg(kFirstUser.uid) : owner)
                      + QStringLiteral(", o l'amministratore del sistema.")});
    office.expectUntouched();
    EXPECT_EQ(rows(office.database), "Prima / versione 7");
}

namespace {

// Overwrites a page in the middle of a database file, as a failing disk would.
void overwriteAPage(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite) || !f.seek(f.size() / 2 / 4096 * 4096) || f.write(QByteArray(4096, '\x5a')) != 4096)
        ADD_FAILURE() << "cannot damage " << file.toStdString();
}

// The files of a folder whose names begin with prefix.
QStringList filesStarting(const QString& folder, const QString& prefix)
{
    return QDir(folder).entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
}

} // namespace

// Catches the start that put the copy of an interrupted update over a damaged database without
// comparing their update counters: a database at counter 8, holding 3,000 applications stored
// after the copy was made at counter 7, came back at 7 with the rows gone, and nothing kept the
// damaged file. A colleague's start tells that the database is damaged, that the copy is older and
// what putting it back would lose, and points to a backup archive; nothing is asked, and both
// files stay byte for byte with their owner, group and mode.
TEST(AggiornamentoInterrottoCondiviso, UnaCopiaPiuVecchiaDellaBaseDanneggiataNonVieneRimessa)
{
    SKIP_WITHOUT_OTHER_USERS();
    const SharedDatabase office(true, 0664, 0664, 02775, [](const QString& database) {
        run(database, QStringLiteral("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, DenominazioneOp, "
                                     "DomandaStampata) WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n "
                                     "WHERE i < 3001) SELECT i, 'A', 12, 'TO', 'Dopo la copia', 0 FROM n"));
        overwriteAPage(database);
    });
    EXPECT_EQ(rows(office.copy), "Prima / versione 7");
    office.start(kColleague,
                 {{Msg::Critical,
                   {QStringLiteral("Il file ") + office.database + QStringLiteral(" è una base dati danneggiata o incompleta."),
                    QStringLiteral("Accanto ad essa c'è la copia di sicurezza ") + office.copy,
                    QStringLiteral("La copia è più vecchia della base dati: è all'aggiornamento n. 7, la base dati "
                                   "all'aggiornamento n. 8. Rimetterla al posto della base dati farebbe perdere gli "
                                   "aggiornamenti successivi al n. 7 e tutto ciò che è stato registrato dopo il "),
                    QStringLiteral("per questo la copia non viene rimessa al suo posto, ed entrambi i file restano dove "
                                   "sono."),
                    QStringLiteral("Per recuperare la base dati occorre ripristinare un archivio di salvataggio: se il "
                                   "programma non riesce ad aprire la base dati, propone subito di sceglierlo; altrimenti "
                                   "lo si sceglie nella finestra \"Salvataggio/Recupero Dati\"")}}});
    office.expectUntouched();
    EXPECT_TRUE(filesStarting(office.folder.path(), QStringLiteral("QUORVA_prima_del_ripristino_")).isEmpty());
}

// Catches a damaged database lost when the copy of an interrupted update is put back (renamed
// over it), or kept where the rest of the office cannot open it. A colleague who keeps their files
// to themselves (umask 077) starts on a database cut to half with a whole copy at its counter, is
// asked, and answers Sì: the box names the file that keeps the damaged database, which holds its
// bytes; that file and the database put back take the database's permission bits and group, the
// copy goes, and nothing half written stays beside them.
TEST(AggiornamentoInterrottoCondiviso, LaBaseDanneggiataRestaAccantoConIlSuoAccesso)
{
    SKIP_WITHOUT_OTHER_USERS();
    const SharedDatabase office(false, 0664, 0664, 02775, [](const QString& database) {
        QFile f(database);
        if (!f.resize(f.size() / 2))
            ADD_FAILURE() << "cannot cut the database";
    });
    const OtherUser privato = OtherUser::privateColleague();
    office.start(privato,
                 {{Msg::YesNo | Msg::Question | Msg::DefaultButton2,
                   {QStringLiteral("Il file ") + office.database + QStringLiteral(" è una base dati danneggiata o incompleta."),
                    QStringLiteral("La copia è allo stesso aggiornamento della base dati (n. 7)."),
                    QStringLiteral("Rimettere la copia al posto della base dati?")},
                   Msg::Yes},
                  {Msg::Information,
                   {QStringLiteral("La copia di sicurezza è stata rimessa al posto della base dati danneggiata"),
                    QStringLiteral("La base dati danneggiata è stata conservata nel file:"),
                    office.folder.path() + QStringLiteral("/QUORVA_prima_del_ripristino_")}}});
    const QStringList kept = filesStarting(office.folder.path(), QStringLiteral("QUORVA_prima_del_ripristino_"));
    ASSERT_EQ(kept.size(), 1);
    const QString conservata = office.folder.file(kept.first());
    EXPECT_TRUE(bytes(conservata) == office.databaseBytes) << "the damaged database was not kept as it was";
    EXPECT_TRUE(bytes(office.database) == office.copyBytes);
    EXPECT_FALSE(QFileInfo::exists(office.copy));
    for (const QString& file : {conservata, office.database}) {
        const FileAccess access = fileAccess(file);
        EXPECT_EQ(access.mode, 0664) << file.toStdString();
        EXPECT_EQ(access.group, kOfficeGroup) << file.toStdString();
        EXPECT_EQ(access.owner, privato.uid) << file.toStdString();
    }
    EXPECT_EQ(rows(office.database), "Prima / versione 7");
    for (const char* temporaneo : {".conserva-", ".ripristino-"})
        EXPECT_TRUE(filesStarting(office.folder.path(), QLatin1String(temporaneo)).isEmpty()) << temporaneo;
}

// Not a test of its own: a colleague's workstation, in a helper process that is that user, stores an
// application (number NUMERO) into the office's database (SHARED_DATABASE), as the program stores
// one: through a shared connection of its own, which it then closes.
TEST(PartenzaDiUnCollega, DISABLED_RegistraUnaDomanda)
{
    platform::Database db;
    try {
        db.open(qEnvironmentVariable("SHARED_DATABASE"), platform::Database::Mode::Shared);
        db.exec(QStringLiteral("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, DenominazioneOp, "
                               "DomandaStampata) VALUES (?, 'A', 12, 'TO', 'Del collega', 0)"),
                {qEnvironmentVariable("NUMERO").toInt()});
        db.close();
    } catch (const Errore& e) {
        FAIL() << e.what();
    }
}

// Catches a put-back applied to a damaged database into which a colleague's workstation, another
// Linux user of the office, stored application 1005 while the first workstation's question stood:
// the start asked the same question again, found its words the same and put the copy over it, 1005
// left only in the kept file. The first workstation's Sì applies to the database as the question
// found it: the change is told, nothing is replaced, and the question comes again on the database
// as it now is (answered No); 1005 is in the database, and the copy as the update left it.
TEST(AggiornamentoInterrottoCondiviso, UnSiDopoUnaDomandaDelCollegaNonLaPerde)
{
    SKIP_WITHOUT_OTHER_USERS();
    const SharedDatabase office(false, 0664, 0664, 02775, [](const QString& database) {
        // The damage lies in a table of its own, far from the applications, which the engine still stores.
        run(database, QStringLiteral("CREATE TABLE Riempimento (dati BLOB)"));
        run(database, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                                     "INSERT INTO Riempimento SELECT randomblob(600) FROM n"));
        overwriteAPage(database);
    });
    TempProgramFolder cartella(QStringLiteral("[Installazione]\nTipo=Multiutenza\nVersione=SERVER\nPROVIDER=QSQLITE\n"
                                              "[BaseDati]\nDatabase=")
                                   + office.database + QStringLiteral("\nNFileDB=QUORVA.mdb\n"),
                               false);
    AzzeraGlobali();
    gFileINI().setNomeFile(QStringLiteral("QUORVA.INI"));
    gDatabase = office.database;
    gTipoInstallazione = QStringLiteral("Multiutenza");
    const QString domanda = QStringLiteral("Il file ") + office.database
        + QStringLiteral(" è una base dati danneggiata o incompleta.");
    {
        ScriptedMessages boxes;
        boxes.expect(domanda, Msg::Yes, kTitolo, Msg::YesNo | Msg::Question | Msg::DefaultButton2).whenShown([&] {
            EXPECT_EQ(runAsOtherUser(kColleague, QStringLiteral("PartenzaDiUnCollega.DISABLED_RegistraUnaDomanda"),
                                     {{QStringLiteral("SHARED_DATABASE"), office.database},
                                      {QStringLiteral("NUMERO"), QStringLiteral("1005")}}),
                      0);
        });
        boxes.expect(QStringLiteral("La copia di sicurezza non è stata rimessa al posto della base dati: mentre la "
                                    "domanda era aperta, la base dati o la copia sono cambiate"),
                     Msg::Ok, kTitolo, Msg::Exclamation);
        boxes.expect(domanda, Msg::No, kTitolo, Msg::YesNo | Msg::Question | Msg::DefaultButton2);
        ControllaAggiornamentoInterrotto();
        EXPECT_EQ(boxes.shown().size(), 3);
    }
    RilasciaFileINI();
    EXPECT_TRUE(rows(office.database).contains(QStringLiteral("Del collega"))) << rows(office.database).toStdString();
    EXPECT_TRUE(bytes(office.copy) == office.copyBytes) << "the copy was changed or removed";
    EXPECT_TRUE(filesStarting(office.folder.path(), QStringLiteral("QUORVA_prima_del_ripristino_")).isEmpty());
}
