#include "platform/PrivateTempFolder.h"
#include "support/SystemTempFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using platform::PrivateTempFolder;

namespace {

mode_t modo(const QString& percorso)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(percorso).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

// Catches the user's work folders put where another user reads them or puts something in their
// place: the folder is made closed to others whatever the umask, one of this user's left open is
// closed, and a symbolic link, a file or another user's folder of that name is refused in words,
// nothing made through it.
TEST(PrivateTempFolder, OnlyThisUsersOwnClosedToOthers)
{
    const struct {
        const char* caso;
        std::function<bool(const QString& nome, const QString& altrove)> prepara;
        bool dato;
        const char* parola;   // in the refusal
    } casi[] = {
        {"none there", [](const QString&, const QString&) { return true; }, true, ""},
        {"this user's, open to others",
         [](const QString& nome, const QString&) {
             return QDir().mkpath(nome) && ::chmod(QFile::encodeName(nome).constData(), 0777) == 0;
         },
         true, ""},
        {"a symbolic link to a folder",
         [](const QString& nome, const QString& altrove) {
             return QDir().mkpath(altrove) && QFile::link(altrove, nome);
         },
         false, "collegamento simbolico"},
        {"a file", [](const QString& nome, const QString&) { return QFile(nome).open(QIODevice::WriteOnly); }, false,
         "collegamento simbolico o un file"},
        {"another user's folder",
         [](const QString& nome, const QString&) {
             return ::geteuid() == 0 && QDir().mkpath(nome) && ::chown(QFile::encodeName(nome).constData(), 65534, 65534) == 0
                    && ::chmod(QFile::encodeName(nome).constData(), 0700) == 0;
         },
         false, "è dell'utente"},
    };
    const mode_t umaskPrima = ::umask(0);
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        QTemporaryDir temporanea;
        const SystemTempFolder comeTemporanea(temporanea.path());
        const QString nome = temporanea.filePath(QCoreApplication::applicationName() + QStringLiteral("-user-")
                                                 + QString::number(::geteuid()));
        if (!c.prepara(nome, temporanea.filePath(QStringLiteral("altrove")))) {
            ASSERT_NE(::geteuid(), 0u);
            continue;   // only root may give a folder to another user
        }
        QString perche;
        const QString dato = PrivateTempFolder::path(&perche);
        if (c.dato) {
            EXPECT_EQ(dato, nome);
            EXPECT_TRUE(QFileInfo(nome).isDir() && !QFileInfo(nome).isSymLink());
            EXPECT_EQ(modo(nome), mode_t(0700));
            EXPECT_EQ(PrivateTempFolder::existing(), nome);
        } else {
            EXPECT_EQ(dato, QString());
            EXPECT_TRUE(perche.contains(QString::fromUtf8(c.parola))) << perche.toStdString();
            EXPECT_EQ(PrivateTempFolder::existing(), QString());
        }
    }
    ::umask(umaskPrima);
}
