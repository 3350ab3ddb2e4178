// The one whole-file writer and the platform's writers that go through it: every failure to write
// is reported, the previous file stays as it was, nothing is left beside it, and every file
// written is readable by its owner alone whatever the umask.

#include "platform/Docx.h"
#include "platform/Errore.h"
#include "platform/IniFile.h"
#include "platform/ReplacementFile.h"
#include "platform/Zip.h"

#include "support/FileBytes.h"
#include "support/FileLimits.h"
#include "support/WordPackage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

using platform::ReplacementFile;

namespace {

// Beyond any limit the tests set: what a writer writes in place of the previous file.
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
// documents and the logs were 0644), a replaced file that keeps the previous one's wider mode, and
// a link in the program folder replaced by a plain file.
TEST(ReplacementFile, OwnerOnlyWholeAndThroughLinks)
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

    QDir().mkpath(dir.filePath(QStringLiteral("vero")));
    const QString vero = writeBytes(dir.filePath(QStringLiteral("vero/QUORVA.INI")), "[A]\r\n");
    const QString link = dir.filePath(QStringLiteral("QUORVA.INI"));
    ASSERT_TRUE(QFile::link(vero, link));
    ASSERT_TRUE(platform::writeFileWhole(link, "[B]\r\n").ok);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(vero), QByteArray("[B]\r\n"));
    EXPECT_EQ(hiddenFiles(dir.path()), QStringList());
    EXPECT_EQ(hiddenFiles(dir.filePath(QStringLiteral("vero"))), QStringList());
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
            if (!motivo.isEmpty())
                EXPECT_TRUE(motivo.contains(QStringLiteral("file troppo grande"))) << motivo.toStdString();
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
