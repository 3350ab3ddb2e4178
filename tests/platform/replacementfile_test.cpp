// The one whole-file writer and the platform's writers that go through it: every failure to write
// is reported, the previous file stays as it was, nothing is left beside it, and every file
// written is readable by its owner alone whatever the umask.

#include "platform/Database.h"
#include "platform/DatabaseFile.h"
#include "platform/DatabaseLock.h"
#include "platform/Docx.h"
#include "platform/Errore.h"
#include "platform/FilePermissions.h"
#include "platform/IniFile.h"
#include "platform/ReplacementFile.h"
#include "platform/Zip.h"
#include "platform/ZipArchives.h"

#include "support/FileBytes.h"
#include "support/FileLimits.h"
#include "support/OtherUser.h"
#include "support/WordPackage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

using platform::ReplacementFile;

namespace {

// Beyond any limit the tests set: what a writer writes in place of the previous file.
// The parts of a package by name, each with its bytes: what two packs of one document share
// whatever the clock says (an entry's time is the moment it was packed).
QMap<QString, QByteArray> parti(const QByteArray& pacchetto)
{
    QMap<QString, QByteArray> parti;
    const std::unique_ptr<platform::ZipReader> zip = platform::ZipArchives::openBytes(pacchetto, nullptr);
    if (!zip)
        return parti;
    for (qint64 i = 0; i < zip->entryCount(); ++i) {
        if (!zip->open(i))
            return {};
        QByteArray contenuto;
        char blocco[4096];
        qint64 letti = 0;
        while ((letti = zip->read(blocco, sizeof blocco)) > 0)
            contenuto.append(blocco, letti);
        if (letti < 0)
            return {};
        parti.insert(zip->name(i), contenuto);
    }
    return parti;
}

QByteArray grande()
{
    QByteArray b;
    for (int i = 0; b.size() < 256 * 1024; ++i)
        b += QByteArray::number(i * 7919) + ' ';
    return b;
}

} // namespace

// Catches a write that reports success while the disk refused bytes (the fault of QSaveFile in Qt
// 6.4: 16 of 17 printed documents saved empty on a full disk), a failure that gives up the
// previous file, and a leftover temporary file.
TEST(ReplacementFile, AFailedWriteIsReportedAndLeavesThePreviousFile)
{
    QTemporaryDir dir;
    const QString target = writeBytes(dir.filePath(QStringLiteral("documento.docx")), "il documento di prima");
    {
        FileSizeLimit limite(4096);
        const platform::WriteResult r = platform::writeFileWhole(target, grande());
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QStringLiteral("documento.docx"))) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QStringLiteral("file troppo grande"))) << r.error.toStdString();
        EXPECT_EQ(r.systemError, EFBIG);
    }
    EXPECT_EQ(readBytes(target), QByteArray("il documento di prima"));
    EXPECT_EQ(hiddenFiles(dir.path()), QStringList());

    // Streamed: a later write and the commit fail too, once one write failed.
    {
        FileSizeLimit limite(4096);
        ReplacementFile f(target, QStringLiteral(".prova-"));
        ASSERT_TRUE(f.isValid());
        EXPECT_TRUE(f.write("breve"));
        EXPECT_FALSE(f.write(grande()));
        EXPECT_FALSE(f.write("ancora"));
        EXPECT_EQ(f.commit(), ReplacementFile::Failure::Write);
    }
    EXPECT_EQ(readBytes(target), QByteArray("il documento di prima"));
    EXPECT_EQ(hiddenFiles(dir.path()), QStringList());

    // A folder that cannot be written: the reason, and nothing else changed.
    const platform::WriteResult r = platform::writeFileWhole(dir.filePath(QStringLiteral("manca/x.txt")), "x");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("Impossibile creare un file nella cartella "))) << r.error.toStdString();
}

// Catches a file readable by others under the usual umask (the transmission file, the saved
// documents and the logs were 0644) and a replaced file that keeps the previous one's wider mode.
TEST(ReplacementFile, OwnerOnlyAndWhole)
{
    ScopedUmask umask(022);
    QTemporaryDir dir;
    const QString nuovo = dir.filePath(QStringLiteral("nuovo.txt"));
    ASSERT_TRUE(platform::writeFileWhole(nuovo, "uno").ok);
    EXPECT_EQ(fileMode(nuovo), 0600);
    EXPECT_EQ(readBytes(nuovo), QByteArray("uno"));

    const QString largo = writeBytes(dir.filePath(QStringLiteral("largo.txt")), "prima");
    QFile::setPermissions(largo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    ASSERT_TRUE(platform::writeFileWhole(largo, "dopo").ok);
    EXPECT_EQ(fileMode(largo), 0600);
    EXPECT_EQ(readBytes(largo), QByteArray("dopo"));
}

// Catches a file in the place of a database that several users share, or beside it, which shuts
// them out (a restored database was rw------- whatever the file it replaced; the update's safety
// copy, put back over the database, was its maker's alone), and one that opens to others what
// was their owner's alone. Under a umask that keeps everything private: a file that takes the
// database's access has its permission bits and its group, in its place (the restored database)
// or beside it (the safety copy, over an older one of its maker's alone); with no database under
// the name (nothing there, or a link, which is replaced and never followed), or owner-only as
// every other file, rw------- and the group the file was made with.
TEST(ReplacementFile, AccessOfTheDatabase)
{
    ScopedUmask umask(077);
    // Another group than the file's maker's, for the database: without one, the cases that need it
    // are skipped, with the reason, once the others have run.
    constexpr gid_t kNessuno = gid_t(-1);
    gid_t altroGruppo = kNessuno;
    QString senzaAltroGruppo;
    anotherGroupToGive(altroGruppo, &senzaAltroGruppo);
    enum class Prima { Niente, File, Collegamento };
    const struct {
        const char* caso;
        const char* bersaglio;   // the file written: the database itself, or one beside it
        bool delDatabase;        // whether it takes the database's access
        Prima prima;             // what stands under the database's name
        mode_t modo;             // of the database
        gid_t gruppo;            // of the database; 0: the one the file is made with
        mode_t modoDopo;
        bool gruppoPreso;
    } casi[] = {
        {"in its place, shared with its group", "QUORVA.mdb", true, Prima::File, 0664, altroGruppo, 0664, true},
        {"in its place, read by others", "QUORVA.mdb", true, Prima::File, 0644, 0, 0644, true},
        {"in its place, the owner's alone", "QUORVA.mdb", true, Prima::File, 0600, 0, 0600, true},
        {"in its place, owner only", "QUORVA.mdb", false, Prima::File, 0664, altroGruppo, 0600, false},
        {"in its place, nothing there", "QUORVA.mdb", true, Prima::Niente, 0, 0, 0600, false},
        {"in its place, a link there", "QUORVA.mdb", true, Prima::Collegamento, 0664, altroGruppo, 0600, false},
        {"beside it, shared with its group", "QUORVA.mdb_BAK", true, Prima::File, 0664, altroGruppo, 0664, true},
        {"beside it, read by its group", "QUORVA.mdb_BAK", true, Prima::File, 0640, altroGruppo, 0640, true},
        {"beside it, owner only", "QUORVA.mdb_BAK", false, Prima::File, 0664, altroGruppo, 0600, false},
        {"beside it, no database", "QUORVA.mdb_BAK", true, Prima::Niente, 0, 0, 0600, false},
    };
    bool saltati = false;
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        if (c.gruppo == kNessuno) {
            saltati = true;
            continue;
        }
        QTemporaryDir dir;
        const QString database = dir.filePath(QStringLiteral("QUORVA.mdb"));
        const QString target = dir.filePath(QString::fromLatin1(c.bersaglio));
        const QString altrove = dir.filePath(QStringLiteral("altrove.mdb"));
        if (c.prima != Prima::Niente) {
            const QString file = writeBytes(c.prima == Prima::File ? database : altrove, "prima");
            const QByteArray nome = QFile::encodeName(file);
            if (c.gruppo != 0) {
                ASSERT_EQ(::chown(nome.constData(), uid_t(-1), c.gruppo), 0);
            }
            ASSERT_EQ(::chmod(nome.constData(), c.modo), 0);
            if (c.prima == Prima::Collegamento) {
                ASSERT_TRUE(QFile::link(altrove, database));
            }
        }
        if (target != database) {
            // An older copy, its maker's alone, as an earlier version left it.
            writeBytes(target, "copia vecchia");
            ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
        }
        ReplacementFile f(target, QStringLiteral(".prova-"));
        ASSERT_TRUE(f.isValid());
        if (c.delDatabase) {
            EXPECT_TRUE(f.takeAccessOf(database)) << f.errorString().toStdString();
        }
        ASSERT_TRUE(f.write("dopo"));
        ASSERT_EQ(f.commit(), ReplacementFile::Failure::None) << f.errorString().toStdString();
        struct stat dopo;
        ASSERT_EQ(::lstat(QFile::encodeName(target).constData(), &dopo), 0);
        EXPECT_TRUE(S_ISREG(dopo.st_mode));
        EXPECT_EQ(dopo.st_mode & 07777, c.modoDopo);
        EXPECT_EQ(dopo.st_gid, c.gruppoPreso && c.gruppo != 0 ? c.gruppo : ::getegid());
        EXPECT_EQ(readBytes(target), QByteArray("dopo"));
        if (c.prima == Prima::Collegamento) {
            EXPECT_EQ(readBytes(altrove), QByteArray("prima"));
            EXPECT_EQ(fileMode(altrove), int(c.modo));
        }
        if (c.prima == Prima::File && target != database) {
            EXPECT_EQ(fileMode(database), int(c.modo));
        }
    }
    if (saltati)
        GTEST_SKIP() << "the cases of a database of another group: " << senzaAltroGruppo.toStdString();
}

// The colleague's side of the test below: a user outside the database's group writes a file
// that is to take the database's access, in its place or beside it: refused in the words of
// EXPECT_TEXT, or (none given) put in place.
TEST(ReplacementFileAsAnotherUser, DISABLED_RefusedTheDatabasesGroup)
{
    const QString database = qEnvironmentVariable("DB");
    const QString target = qEnvironmentVariable("TARGET");
    const QString refused = qEnvironmentVariable("EXPECT_TEXT");
    ReplacementFile f(target, QStringLiteral(".prova-"));
    ASSERT_TRUE(f.isValid()) << f.errorString().toStdString();
    EXPECT_EQ(f.takeAccessOf(database), refused.isEmpty());
    EXPECT_EQ(f.errorString(), refused);
    ASSERT_TRUE(f.write("dopo"));
    EXPECT_EQ(f.commit(), refused.isEmpty() ? ReplacementFile::Failure::None : ReplacementFile::Failure::Permissions);
    EXPECT_EQ(f.errorString(), refused);
}

// Catches a file given another group than the database's where this user cannot give it that
// group (someone outside the office's group): in the database's place it shut the office out,
// and the refusal said no more than "Impossibile sostituire il file". It is refused in words that
// say why and who may do it, as soon as the file is made and again at the commit, and the file
// in place (the database, or the copy beside it) stays as it was, nothing left beside it. Where
// the database's bits open it to every user (rw-rw-rw-) its group opens it to nobody: the file
// is put in place with those bits and its maker's group (refused, it shut an outsider out of a
// database open to all).
TEST(ReplacementFile, RefusedWhereTheDatabasesGroupCannotBeGiven)
{
    QString why;
    if (!canActAsOtherUsers(&why))
        GTEST_SKIP() << why.toStdString();
    // A folder that everybody may write, which gives a file made there its maker's group (no
    // set-group-id bit): only the database's group stands in the way.
    SharedFolder office(kOfficeGroup, 0777);
    ASSERT_TRUE(office.isValid());
    const QString database = writeBytes(office.file(QStringLiteral("QUORVA.mdb")), "la base dati");
    const QString copia = writeBytes(office.file(QStringLiteral("QUORVA.mdb_BAK")), "la copia");
    for (const QString& f : {database, copia}) {
        ASSERT_EQ(::chown(QFile::encodeName(f).constData(), uid_t(-1), kOfficeGroup), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0664), 0);
    }
    const OtherUser outsider = OtherUser::outsider();
    const QString gruppo = QString::number(kOfficeGroup);
    const QString perche = QStringLiteral(": l'utente %1 non fa parte del gruppo %2, e senza quel gruppo gli altri utenti "
                                          "della base dati non potrebbero più aprire il file. Può farlo solo un utente "
                                          "del gruppo %2.")
                               .arg(outsider.uid)
                               .arg(gruppo);
    const struct {
        const char* caso;
        QString target;
        QString testo;
    } casi[] = {
        {"in its place", database,
         QStringLiteral("Impossibile sostituire la base dati %1 mantenendone il gruppo %2").arg(database, gruppo) + perche},
        {"beside it", copia,
         QStringLiteral("Impossibile dare a %1 il gruppo %2 della base dati %3").arg(copia, gruppo, database) + perche},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(runAsOtherUser(outsider, QStringLiteral("ReplacementFileAsAnotherUser.DISABLED_RefusedTheDatabasesGroup"),
                                 {{QStringLiteral("DB"), database},
                                  {QStringLiteral("TARGET"), c.target},
                                  {QStringLiteral("EXPECT_TEXT"), c.testo}}),
                  0);
        EXPECT_EQ(readBytes(database), QByteArray("la base dati"));
        EXPECT_EQ(readBytes(copia), QByteArray("la copia"));
        EXPECT_EQ(fileAccess(database).group, kOfficeGroup);
        EXPECT_EQ(hiddenFiles(office.path()), QStringList());
    }

    // Open to every user: beside it, then in its place, put in place.
    ASSERT_EQ(::chmod(QFile::encodeName(database).constData(), 0666), 0);
    for (const auto& c : {casi[1], casi[0]}) {
        SCOPED_TRACE(QStringLiteral("%1, the database rw-rw-rw-").arg(QLatin1String(c.caso)).toStdString());
        EXPECT_EQ(runAsOtherUser(outsider, QStringLiteral("ReplacementFileAsAnotherUser.DISABLED_RefusedTheDatabasesGroup"),
                                 {{QStringLiteral("DB"), database}, {QStringLiteral("TARGET"), c.target}}),
                  0);
        const FileAccess dopo = fileAccess(c.target);
        EXPECT_EQ(readBytes(c.target), QByteArray("dopo"));
        EXPECT_EQ(dopo.owner, outsider.uid);
        EXPECT_EQ(dopo.mode, 0666);
        EXPECT_EQ(dopo.group, outsider.gid);
        EXPECT_EQ(hiddenFiles(office.path()), QStringList());
    }
}

namespace {

// link(2) and renameat2(RENAME_NOREPLACE) fail as the test says while the object lives.
class PlacementFails {
public:
    PlacementFails(int linkError, int renameError) { ReplacementFile::failPlacementForTests(linkError, renameError); }
    ~PlacementFails() { ReplacementFile::failPlacementForTests(0, 0); }
    PlacementFails(const PlacementFails&) = delete;
    PlacementFails& operator=(const PlacementFails&) = delete;
};

} // namespace

// Catches a lock file that could not be made where the file system has no hard links and no rename
// that replaces nothing (some network and FAT mounts): every start ended on "Impossibile creare
// .../QUORVA.mdb.lck: errore di sistema 22.". Where link and rename answer that they cannot be
// done here, the file is made in place, exclusively: it has the database's bits and group (under
// a umask that keeps everything private) and the bytes written, one that stands meanwhile is
// never replaced, nothing is left beside it, and a workstation's lock is taken through it. A
// failure that means anything else is still told.
TEST(ReplacementFile, ANewFileIsMadeInPlaceWhereNeitherLinkNorRenameWork)
{
    ScopedUmask umask(077);
    gid_t gruppo = ::getegid();
    anotherGroupToGive(gruppo);
    const struct {
        const char* caso;
        int link;
        int rename;
        ReplacementFile::Failure esito;
    } casi[] = {
        {"a hard link", 0, 0, ReplacementFile::Failure::None},
        {"no hard links: a rename", EPERM, 0, ReplacementFile::Failure::None},
        {"neither (FAT)", EPERM, EINVAL, ReplacementFile::Failure::None},
        {"neither (a network mount)", EOPNOTSUPP, ENOSYS, ReplacementFile::Failure::None},
        {"neither (another mount)", EXDEV, EXDEV, ReplacementFile::Failure::None},
        {"a link refused", EACCES, 0, ReplacementFile::Failure::Rename},
        {"no hard links, a rename refused", EPERM, EACCES, ReplacementFile::Failure::Rename},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        QTemporaryDir dir;
        const QString database = writeBytes(dir.filePath(QStringLiteral("QUORVA.mdb")), "la base dati");
        ASSERT_EQ(::chown(QFile::encodeName(database).constData(), uid_t(-1), gruppo), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(database).constData(), 0664), 0);
        const QString nuovo = dir.filePath(QStringLiteral("QUORVA.mdb.lck"));
        const PlacementFails fallisce(c.link, c.rename);
        {
            ReplacementFile f(nuovo, QStringLiteral(".prova-"));
            ASSERT_TRUE(f.isValid());
            ASSERT_TRUE(f.takeAccessOf(database)) << f.errorString().toStdString();
            ASSERT_TRUE(f.write("scritto"));
            EXPECT_EQ(f.commitNew(), c.esito) << f.errorString().toStdString();
            if (c.esito != ReplacementFile::Failure::None) {
                EXPECT_EQ(f.errorString(),
                          QStringLiteral("Impossibile creare %1: permesso negato").arg(nuovo));
            }
        }
        EXPECT_EQ(hiddenFiles(dir.path()), QStringList());
        if (c.esito != ReplacementFile::Failure::None) {
            EXPECT_FALSE(QFileInfo::exists(nuovo));
            continue;
        }
        EXPECT_EQ(readBytes(nuovo), QByteArray("scritto"));
        EXPECT_EQ(fileAccess(nuovo).mode, 0664);
        EXPECT_EQ(fileAccess(nuovo).group, gruppo);

        // One that stands is never replaced.
        {
            ReplacementFile f(nuovo, QStringLiteral(".prova-"));
            ASSERT_TRUE(f.write("altro"));
            EXPECT_EQ(f.commitNew(), ReplacementFile::Failure::Taken);
        }
        EXPECT_EQ(readBytes(nuovo), QByteArray("scritto"));
        EXPECT_EQ(hiddenFiles(dir.path()), QStringList());

        // A workstation makes its lock file and takes its lock, and a database opens, on such a file system.
        ASSERT_TRUE(QFile::remove(nuovo));
        const QString db = dir.filePath(QStringLiteral("vera.mdb"));
        {
            platform::Database crea;
            crea.open(writeBytes(db, {}), platform::Database::Mode::Shared);
            crea.exec(QStringLiteral("CREATE TABLE Domande (NumDoma INTEGER PRIMARY KEY)"));
        }
        ASSERT_TRUE(QFile::remove(platform::DatabaseLock::lockFilePath(db)));
        ASSERT_EQ(::chmod(QFile::encodeName(db).constData(), 0664), 0);
        const platform::DatabaseLock lock(db, platform::DatabaseLock::Mode::Shared);
        EXPECT_TRUE(lock.held()) << lock.errorText().toStdString();
        EXPECT_EQ(fileAccess(platform::DatabaseLock::lockFilePath(db)).mode, 0664);
        platform::Database aperta;
        EXPECT_NO_THROW(aperta.open(db, platform::Database::Mode::Shared));
        EXPECT_EQ(hiddenFiles(dir.path()), QStringList());
    }
}

namespace {

// Every change of mode and of group that gives a file the database's access fails with these error
// numbers while the object lives, as on a file system that keeps neither.
class ModesKeptByNoFileSystem {
public:
    ModesKeptByNoFileSystem(int modeError, int groupError) { platform::failPermissionChangesForTests(modeError, groupError); }
    ~ModesKeptByNoFileSystem() { platform::failPermissionChangesForTests(0, 0); }
    ModesKeptByNoFileSystem(const ModesKeptByNoFileSystem&) = delete;
    ModesKeptByNoFileSystem& operator=(const ModesKeptByNoFileSystem&) = delete;
};

} // namespace

// Catches the lock file that could not be made on a file system that keeps no modes and has no
// hard links (FAT through FUSE, whose fchmod answers ENOSYS): every start ended on "Impossibile
// creare .../QUORVA.mdb.lck: errore di sistema 38", though the file it had made already let the
// database's users in, as every file there does. Where the bits the file system gives already
// allow what the database's allow (its group, or the bits of every user where the group cannot be
// given), the lock file is made and the lock taken; where they do not, the refusal says so in
// Italian words, and nothing is left behind.
TEST(ReplacementFile, ALockFileIsMadeWhereTheFileSystemKeepsNoModes)
{
    ScopedUmask umask(077);
    gid_t altro = ::getegid();
    QString senzaAltro;
    const bool conAltro = anotherGroupToGive(altro, &senzaAltro) && altro != ::getegid();
    const QString negatoDa = QStringLiteral("Impossibile dare a <lck> i permessi della base dati <db>: ");
    const struct {
        const char* caso;
        int errore;
        mode_t bits;          // the database's, and what the file system gives its files under this umask
        bool altroGruppo;     // the database of a group other than this user's
        QString parole;       // the refusal; empty: the lock is taken
    } casi[] = {
        {"FAT through FUSE, the files as the database", ENOSYS, 0600, false, {}},
        {"a network mount, the files as the database", EOPNOTSUPP, 0600, false, {}},
        {"FAT, the files as the database", EPERM, 0600, false, {}},
        {"FAT through FUSE, the files closed to the database's group", ENOSYS, 0660, false,
         negatoDa + QStringLiteral("operazione non prevista dal sistema o dal file system.")},
        {"a network mount, the files closed to other users", EOPNOTSUPP, 0604, false,
         negatoDa + QStringLiteral("operazione non supportata dal file system.")},
        {"FAT, the files closed to the database's group", EPERM, 0660, false,
         negatoDa + QStringLiteral("il file system della cartella non permette di cambiare i permessi dei file.")},
        {"no group either, the files as the database", ENOSYS, 0600, true, {}},
        {"no group either, the files closed to the database's group", ENOSYS, 0660, true,
         QStringLiteral("Impossibile dare a <lck> il gruppo <g> della base dati <db>: operazione non prevista dal sistema o "
                        "dal file system.")},
    };
    // The cases of another group need a user who may give one: the others run for every user.
    QStringList senzaGruppo;
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        if (c.altroGruppo && !conAltro) {
            senzaGruppo << QString::fromLatin1(c.caso);
            continue;
        }
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("vera.mdb"));
        {
            platform::Database crea;
            crea.open(writeBytes(db, {}), platform::Database::Mode::Shared);
            crea.exec(QStringLiteral("CREATE TABLE Domande (NumDoma INTEGER PRIMARY KEY)"));
        }
        const QString lck = platform::DatabaseLock::lockFilePath(db);
        ASSERT_TRUE(QFile::remove(lck));
        ASSERT_EQ(::chmod(QFile::encodeName(db).constData(), c.bits), 0);
        if (c.altroGruppo) {
            ASSERT_EQ(::chown(QFile::encodeName(db).constData(), uid_t(-1), altro), 0);
        }
        {
            const PlacementFails senzaCollegamenti(EPERM, EINVAL);
            const ModesKeptByNoFileSystem senzaPermessi(c.errore, c.errore);
            const platform::DatabaseLock lock(db, platform::DatabaseLock::Mode::Shared);
            if (c.parole.isEmpty()) {
                EXPECT_TRUE(lock.held()) << lock.errorText().toStdString();
            } else {
                EXPECT_FALSE(lock.held());
                EXPECT_EQ(lock.errorText(), QString(c.parole)
                                                .replace(QStringLiteral("<lck>"), lck)
                                                .replace(QStringLiteral("<db>"), db)
                                                .replace(QStringLiteral("<g>"), platform::groupName(altro)));
            }
        }
        EXPECT_EQ(QFileInfo::exists(lck), c.parole.isEmpty());
        EXPECT_EQ(hiddenFiles(dir.path()), QStringList());
    }
    if (!senzaGruppo.isEmpty())
        GTEST_SKIP() << "not run: " << senzaGruppo.join(QStringLiteral("; ")).toStdString() << " ("
                     << senzaAltro.toStdString() << ")";
}

// A link planted in the program folder under the name of a file the program writes, pointing
// outside the folder: at a file there, or at a name not yet there. Catches a writer that follows
// the link and so replaces a file outside the folder (the transmission file's write did) or
// creates one there: the name in the folder becomes a plain file with what was written, and
// nothing outside changes.
TEST(ReplacementFile, ALinkUnderTheNameIsReplacedNeverFollowed)
{
    QTemporaryDir sorgenti;
    const QString contenuto = writeBytes(sorgenti.filePath(QStringLiteral("QUORVA.mdb")), grande());
    const QString archivio = sorgenti.filePath(QStringLiteral("archivio.zip"));
    ASSERT_TRUE(platform::Zip::writeArchive(archivio, {{QStringLiteral("QUORVA.mdb"), contenuto}}, nullptr, {}, 0));
    const QString database = sorgenti.filePath(QStringLiteral("sorgente.mdb"));
    {
        platform::Database db;
        db.open(writeBytes(database, {}), platform::Database::Mode::Shared);
        db.exec(QStringLiteral("CREATE TABLE Domande (NumDoma INTEGER PRIMARY KEY)"));
        db.exec(QStringLiteral("INSERT INTO Domande VALUES (812)"));
        db.close();
    }
    const QByteArray documento = WordPackage::make(QStringLiteral("<w:p><w:r><w:t>testo</w:t></w:r></w:p>"));

    struct Scrittore {
        const char* nome;
        const char* file;
        std::function<void(const QString& percorso)> scrivi;
        // Whether the file holds what was written.
        std::function<bool(const QString& percorso)> scritto;
    };
    const Scrittore scrittori[] = {
        {"one routine", "TRASM.txt", [](const QString& p) { ASSERT_TRUE(platform::writeFileWhole(p, "nuovo").ok); },
         [](const QString& p) { return readBytes(p) == "nuovo"; }},
        {"document", "P05.docx", [&](const QString& p) { platform::Docx::fromBytes(documento).save(p); },
         [&](const QString& p) {
             const QMap<QString, QByteArray> scritte = parti(readBytes(p));
             return !scritte.isEmpty() && scritte == parti(platform::Docx::fromBytes(documento).toBytes());
         }},
        {"configuration", "QUORVA.INI",
         [](const QString& p) {
             ASSERT_TRUE(platform::IniFile::write(p, QStringLiteral("A"), QStringLiteral("Chiave"), QStringLiteral("nuovo")));
         },
         [](const QString& p) {
             return platform::IniFile::read(p, QStringLiteral("A"), QStringLiteral("Chiave"), QString()) == QLatin1String("nuovo");
         }},
        {"archive", "QUORVA.zip",
         [&](const QString& p) {
             QString motivo;
             ASSERT_TRUE(platform::Zip::writeArchive(p, {{QStringLiteral("QUORVA.mdb"), contenuto}}, &motivo, {}, 0))
                 << motivo.toStdString();
         },
         [](const QString& p) {
             QStringList nomi;
             return platform::Zip::entryNames(p, nomi) && nomi == QStringList{QStringLiteral("QUORVA.mdb")};
         }},
        {"extraction", "QUORVA.mdb",
         [&](const QString& p) {
             const auto r = platform::Zip::extractEntry(archivio, QStringLiteral("QUORVA.mdb"), p, 1 << 30);
             ASSERT_TRUE(r.ok()) << r.error.toStdString();
         },
         [](const QString& p) { return readBytes(p) == grande(); }},
        {"database copy", "copia.mdb", [&](const QString& p) { platform::DatabaseFile::snapshot(database, p); },
         [](const QString& p) {
             return platform::DatabaseFile::check(p, {QStringLiteral("CREATE TABLE Domande (NumDoma INTEGER PRIMARY KEY)")}).ok();
         }},
        {"database copy as is", "copia.mdb", [&](const QString& p) { platform::DatabaseFile::copyAsIs(database, p); },
         [&](const QString& p) { return readBytes(p) == readBytes(database); }},
    };
    const QByteArray fuoriPrima = "il file fuori dalla cartella";
    for (const Scrittore& s : scrittori) {
        for (const bool esiste : {true, false}) {
            SCOPED_TRACE(std::string(s.nome) + (esiste ? ", link to a file outside" : ", link to a name not yet there"));
            QTemporaryDir cartella;
            QTemporaryDir fuori;
            const QString bersaglio = fuori.filePath(QStringLiteral("bersaglio"));
            if (esiste)
                writeBytes(bersaglio, fuoriPrima);
            const QString nome = cartella.filePath(QString::fromLatin1(s.file));
            ASSERT_TRUE(QFile::link(bersaglio, nome));

            try {
                s.scrivi(nome);
            } catch (const Errore& e) {
                ADD_FAILURE() << e.descrizione().toStdString();
            }

            const QFileInfo scritto(nome);
            EXPECT_FALSE(scritto.isSymLink());
            EXPECT_TRUE(scritto.isFile());
            EXPECT_TRUE(s.scritto(nome));
            EXPECT_EQ(fileMode(nome), 0600);
            if (esiste)
                EXPECT_EQ(readBytes(bersaglio), fuoriPrima);
            else
                EXPECT_FALSE(QFileInfo::exists(bersaglio));
            EXPECT_EQ(QDir(fuori.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      esiste ? QStringList{QStringLiteral("bersaglio")} : QStringList());
            EXPECT_EQ(hiddenFiles(cartella.path()), QStringList());
        }
    }
}

// Each platform writer through the one routine, under a file-size limit and then without it.
// Catches a writer that reports success with a cut file, that gives up the previous file, that
// leaves its temporary file behind, or that writes a file others can read.
TEST(ReplacementFile, EveryPlatformWriterReportsAndKeepsThePreviousFile)
{
    ScopedUmask umask(022);
    QTemporaryDir dir;
    QTemporaryDir sorgenti;
    const QString contenuto = writeBytes(sorgenti.filePath(QStringLiteral("QUORVA.mdb")), grande());
    const QString archivio = sorgenti.filePath(QStringLiteral("archivio.zip"));
    ASSERT_TRUE(platform::Zip::writeArchive(archivio, {{QStringLiteral("QUORVA.mdb"), contenuto}}, nullptr, {}, 0));
    platform::Docx documento = platform::Docx::fromBytes(WordPackage::make(QStringLiteral("<w:p><w:r><w:t>")
                                                                            + QString::fromLatin1(grande().left(60000))
                                                                            + QStringLiteral("</w:t></w:r></w:p>")));

    struct Scrittore {
        const char* nome;
        const char* file;
        // Writes the file; false (with the reason) when it reports a failure.
        std::function<bool(const QString& percorso, QString& motivo)> scrivi;
    };
    const Scrittore scrittori[] = {
        {"document", "P05.docx",
         [&](const QString& p, QString& motivo) {
             try {
                 documento.save(p);
             } catch (const Errore& e) {
                 motivo = e.descrizione();
                 return false;
             }
             return true;
         }},
        {"configuration", "QUORVA.INI",
         [&](const QString& p, QString&) {
             return platform::IniFile::write(p, QStringLiteral("Lungo"), QStringLiteral("Chiave"),
                                             QStringLiteral("valore"));
         }},
        {"archive", "QUORVA.zip",
         [&](const QString& p, QString& motivo) {
             return platform::Zip::writeArchive(p, {{QStringLiteral("QUORVA.mdb"), contenuto}}, &motivo, {}, 0);
         }},
        {"extraction", "QUORVA.mdb",
         [&](const QString& p, QString& motivo) {
             const auto r = platform::Zip::extractEntry(archivio, QStringLiteral("QUORVA.mdb"), p, 1 << 30);
             motivo = r.error;
             return r.ok();
         }},
    };
    // Larger than the limit already, so that the configuration, which keeps every other line, too
    // outgrows it.
    const QByteArray prima = "[Prima]\r\nValore=1\r\n;" + grande().left(9000) + "\r\n";
    for (const Scrittore& s : scrittori) {
        SCOPED_TRACE(s.nome);
        const QString percorso = writeBytes(dir.filePath(QString::fromLatin1(s.file)), prima);
        {
            FileSizeLimit limite(8192);
            QString motivo;
            EXPECT_FALSE(s.scrivi(percorso, motivo));
            if (!motivo.isEmpty()) {
                EXPECT_TRUE(motivo.contains(QStringLiteral("file troppo grande"))) << motivo.toStdString();
            }
        }
        EXPECT_EQ(readBytes(percorso), prima);
        EXPECT_EQ(hiddenFiles(dir.path()), QStringList());

        QString motivo;
        EXPECT_TRUE(s.scrivi(percorso, motivo)) << motivo.toStdString();
        EXPECT_GT(QFileInfo(percorso).size(), 8192);
        EXPECT_EQ(fileMode(percorso), 0600);
        EXPECT_EQ(hiddenFiles(dir.path()), QStringList());
    }
}

// Catches a long text written piece by piece in other bytes than the whole text encodes to: a
// character beyond 16 bits that falls on the border of two pieces became two '?' instead of one.
TEST(ReplacementFile, TextIsWrittenAsItsWholeEncoding)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("ErrServer.html"));
    for (const qsizetype prima : {qsizetype(16 * 1024 - 1), qsizetype(16 * 1024), qsizetype(100 * 1000)}) {
        SCOPED_TRACE(prima);
        const QString testo = QString(prima, u'a') + QString::fromUcs4(U"\U0001F600") + QStringLiteral("è€\r\n")
            + QString(40000, u'b');
        ReplacementFile f(target, QStringLiteral(".prova-"));
        ASSERT_TRUE(f.writeText(testo));
        ASSERT_EQ(f.commit(), ReplacementFile::Failure::None);
        EXPECT_EQ(readBytes(target), QByteArray(prima, 'a') + "?\xE8\x80\r\n" + QByteArray(40000, 'b'));
    }
}
