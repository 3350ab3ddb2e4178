// Who may remove or open a file beside a shared database, as every box that tells such a file
// names them: the one reading of the system's rules that the journal's, the lock file's, the
// update copy's and the restore's boxes share.

#include "platform/FilePermissions.h"

#include "support/OtherUser.h"
#include "support/PermissionBits.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool give(const QString& path, uid_t owner, gid_t group, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    return ::chown(name.constData(), owner, group) == 0 && ::chmod(name.constData(), mode) == 0;
}

} // namespace

// Catches a box that names the wrong people: in a folder with the sticky bit the folder's owner
// was left out (only "the copy's owner" was named), and elsewhere nobody but the administrator.
// In a folder with the sticky bit: the file's owner, the folder's owner when another, the
// administrator (root named once, as the administrator); elsewhere whoever the folder's bits let
// write it. This user is refused where the bits count, with the reason.
TEST(FilePermissions, WhoMayRemoveAFile)
{
    QString why;
    if (!canActAsOtherUsers(&why))
        GTEST_SKIP() << why.toStdString();
    const struct {
        const char* caso;
        uid_t cartella;
        mode_t modo;
        uid_t file;
        QString chi;
        bool permesso;   // to root where the bits count: the folder's bits let it write there
    } casi[] = {
        {"sticky, the folder another user's", 4302, 03775, 4301,
         QStringLiteral("l'utente con numero 4301, l'utente con numero 4302 (proprietario della cartella), o "
                        "l'amministratore del sistema"),
         false},
        {"sticky, the folder the file's owner's", 4301, 01777, 4301,
         QStringLiteral("l'utente con numero 4301, o l'amministratore del sistema"), true},
        {"sticky, the folder root's", 0, 01777, 4301, QStringLiteral("l'utente con numero 4301, o l'amministratore del sistema"),
         true},
        {"the folder written by its owner and group", 4302, 02775, 4301,
         QStringLiteral("l'utente con numero 4302, un utente del gruppo %1, o l'amministratore del sistema").arg(kOfficeGroup),
         false},
        {"the folder written by everybody", 0, 0777, 4301, QStringLiteral("qualunque utente, o l'amministratore del sistema"),
         true},
        {"the folder written by root alone", 0, 0755, 4301, QStringLiteral("l'amministratore del sistema"), true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        QTemporaryDir dir;
        const QString cartella = dir.filePath(QStringLiteral("ufficio"));
        ASSERT_TRUE(QDir().mkdir(cartella));
        const QString file = cartella + QStringLiteral("/QUORVA.mdb-journal");
        QFile(file).open(QIODevice::WriteOnly);
        ASSERT_TRUE(give(file, c.file, kOfficeGroup, 0664));
        ASSERT_TRUE(give(cartella, c.cartella, kOfficeGroup, c.modo));
        const platform::FileRights root = platform::removalOf(file);
        EXPECT_TRUE(root.allowed);
        EXPECT_EQ(root.who, c.chi);
        // Root without its rights over other users' files: the bits count (the sticky bit asks for
        // an owner, which root is not; the administrator is never refused it).
        const PermissionBitsCount comeUtente;
        const platform::FileRights utente = platform::removalOf(file);
        EXPECT_EQ(utente.who, c.chi);
        EXPECT_EQ(utente.allowed, c.permesso);
        if (!utente.allowed) {
            EXPECT_EQ(utente.why, QStringLiteral("la cartella '%1' non si può scrivere (permesso negato)").arg(cartella));
        }
    }
}

// Catches a box that names who may open a file without reading its bits: its owner, the members of
// its group, every user, as the bits let them read and write it; this user refused where the bits
// count, with its owner, group and bits.
TEST(FilePermissions, WhoMayOpenAFile)
{
    QString why;
    if (!canActAsOtherUsers(&why))
        GTEST_SKIP() << why.toStdString();
    const struct {
        const char* caso;
        mode_t modo;
        QString chi;
        const char* bit;
    } casi[] = {
        {"its owner's alone", 0600, QStringLiteral("l'utente con numero 4301, o l'amministratore del sistema"), "rw-------"},
        {"read by its group", 0640, QStringLiteral("l'utente con numero 4301, o l'amministratore del sistema"), "rw-r-----"},
        {"written by its group", 0660,
         QStringLiteral("l'utente con numero 4301, un utente del gruppo %1, o l'amministratore del sistema").arg(kOfficeGroup),
         "rw-rw----"},
        {"written by everybody", 0666, QStringLiteral("qualunque utente, o l'amministratore del sistema"), "rw-rw-rw-"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("QUORVA.mdb-journal"));
        QFile(file).open(QIODevice::WriteOnly);
        ASSERT_TRUE(give(file, 4301, kOfficeGroup, c.modo));
        const PermissionBitsCount comeUtente;
        const platform::FileRights r = platform::openingOf(file, true);
        EXPECT_EQ(r.who, c.chi);
        EXPECT_EQ(r.allowed, c.modo == 0666);
        if (!r.allowed) {
            EXPECT_EQ(r.why, QStringLiteral("il file è dell'utente 4301 e del gruppo %1, con i permessi %2")
                                 .arg(kOfficeGroup)
                                 .arg(QLatin1String(c.bit)));
        }
    }
}
