#include "platform/DocxPackage.h"
#include "platform/Errore.h"
#include "platform/Plugins.h"
#include "platform/Zip.h"
#include "platform/ZipArchives.h"

#include "support/FileBytes.h"
#include "support/FileLimits.h"
#include "support/ItalianText.h"
#include "support/ZipFixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <limits>
#include <random>

namespace {

constexpr qint64 kLimit = qint64(512) * 1024 * 1024;
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
    | QFileDevice::WriteOther;

// An archive with the given entries, written directly with libzip (names as given, folders allowed).
void rawArchive(const QString& path, const QList<QPair<QByteArray, QByteArray>>& entries)
{
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(za, nullptr);
    for (const auto& [name, data] : entries) {
        auto* copy = static_cast<char*>(malloc(static_cast<size_t>(data.size()) + 1));
        memcpy(copy, data.constData(), static_cast<size_t>(data.size()));
        zip_source_t* src = zip_source_buffer(za, copy, static_cast<zip_uint64_t>(data.size()), 1);
        ASSERT_GE(zip_file_add(za, name.constData(), src, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(za), 0);
}

QStringList namesOf(const QString& archive)
{
    QStringList names;
    EXPECT_TRUE(platform::Zip::entryNames(archive, names));
    return names;
}

} // namespace

// Catches an archive that stores folder paths instead of the bare name, or bytes that do not come back.
TEST(Zip, RoundTripStoresBareNamesAndBytes)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("sub");
    QByteArray bytes;
    for (int i = 0; i < 200000; ++i)
        bytes.append(static_cast<char>(i * 7 % 251));
    const QString source = writeBytes(dir.filePath("sub/data.mdb"), bytes);

    QString error;
    ASSERT_TRUE(platform::Zip::writeArchive(dir.filePath("copy.zip"), {source}, &error)) << error.toStdString();
    EXPECT_EQ(namesOf(dir.filePath("copy.zip")), QStringList{"data.mdb"});

    const auto extracted = platform::Zip::extractEntry(dir.filePath("copy.zip"), "data.mdb", dir.filePath("out.mdb"), kLimit);
    ASSERT_TRUE(extracted.ok()) << extracted.error.toStdString();
    EXPECT_EQ(readBytes(dir.filePath("out.mdb")), bytes);
    // The bytes read first to tell the kind of file are written too, whole.
    const auto withHeader = platform::Zip::extractEntry(dir.filePath("copy.zip"), "data.mdb", dir.filePath("out2.mdb"),
                                                       kLimit, bytes.left(16));
    ASSERT_TRUE(withHeader.ok()) << withHeader.error.toStdString();
    EXPECT_EQ(readBytes(dir.filePath("out2.mdb")), bytes);
    // Both hold the database: neither may be readable by other users.
    EXPECT_EQ(QFile::permissions(dir.filePath("copy.zip")) & kOthers, QFileDevice::Permissions());
    EXPECT_EQ(QFile::permissions(dir.filePath("out.mdb")) & kOthers, QFileDevice::Permissions());
}

// Catches an archive that is deleted before the new one is complete: a failed write keeps the old one
// and leaves no temporary file behind; a good write replaces it.
TEST(Zip, OldArchiveReplacedOnlyByCompleteNewOne)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath("copy.zip");
    const QString first = writeBytes(dir.filePath("first.mdb"), "one");
    ASSERT_TRUE(platform::Zip::writeArchive(archive, {first}));

    QString error;
    EXPECT_FALSE(platform::Zip::writeArchive(archive, {dir.filePath("manca.mdb")}, &error));
    EXPECT_TRUE(error.contains(dir.filePath("manca.mdb"))) << error.toStdString();
    EXPECT_FALSE(hasEnglishWords(error)) << error.toStdString();
    EXPECT_EQ(namesOf(archive), QStringList{"first.mdb"});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"copy.zip", "first.mdb"}));

    const QString second = writeBytes(dir.filePath("second.mdb"), "two");
    ASSERT_TRUE(platform::Zip::writeArchive(archive, {second}));
    EXPECT_EQ(namesOf(archive), QStringList{"second.mdb"});
}

// Catches names of a hostile archive being changed or hidden: the caller must see them exactly as stored.
TEST(Zip, EntryNamesAsStored)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath("x.zip");
    rawArchive(archive, {{"../evil.mdb", "a"}, {"dir/b.mdb", "b"}, {"c.mdb", "c"}});
    EXPECT_EQ(namesOf(archive), (QStringList{"../evil.mdb", "dir/b.mdb", "c.mdb"}));
}

// Catches a target overwritten by a failed extraction: missing entry, damaged archive, a file that is no archive.
TEST(Zip, FailedExtractionLeavesTargetAlone)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath("x.zip");
    QByteArray payload(50000, 'z');
    for (int i = 0; i < payload.size(); i += 3)
        payload[i] = static_cast<char>(i % 97);
    rawArchive(archive, {{"data.mdb", payload}});
    const QString target = writeBytes(dir.filePath("target.mdb"), "keep me");

    using Failure = platform::Zip::Extraction::Failure;
    const auto missing = platform::Zip::extractEntry(archive, "other.mdb", target, kLimit);
    EXPECT_EQ(missing.failure, Failure::NotFound);
    EXPECT_TRUE(missing.error.contains("other.mdb")) << missing.error.toStdString();
    EXPECT_FALSE(hasEnglishWords(missing.error)) << missing.error.toStdString();

    // Damage the compressed bytes in the middle of the entry: the CRC check must fail.
    QByteArray damaged = readBytes(archive);
    for (int i = 100; i < 140; ++i)
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
    const QString bad = writeBytes(dir.filePath("bad.zip"), damaged);
    EXPECT_EQ(platform::Zip::extractEntry(bad, "data.mdb", target, kLimit).failure, Failure::Damaged);

    const QString notZip = writeBytes(dir.filePath("plain.zip"), "not an archive");
    QStringList names;
    QString error;
    EXPECT_FALSE(platform::Zip::entryNames(notZip, names, &error));
    EXPECT_EQ(platform::Zip::extractEntry(notZip, "data.mdb", target, kLimit).failure, Failure::Unreadable);

    EXPECT_EQ(readBytes(target), QByteArray("keep me"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"bad.zip", "plain.zip", "target.mdb", "x.zip"}));
}

// Catches an archive whose entry expands beyond all reason (1 MB to 1 GiB) being extracted: it is
// refused by what it declares before a byte is written, or, where the caller takes that much, by
// its first bytes that are not the kind of file expected; one that declares little and expands to
// more stops at what it declared; one that declares more than the disk has free is refused too.
TEST(Zip, ExpansionIsBounded)
{
    using Failure = platform::Zip::Extraction::Failure;
    QTemporaryDir dir;
    const ZipFixtures::Bomb bomb = ZipFixtures::zeros(qint64(1) << 30);
    ASSERT_LT(bomb.deflated.size(), 2 * 1024 * 1024);
    const QString target = writeBytes(dir.filePath("target.mdb"), "keep me");
    const struct {
        const char* name;
        quint64 declared;
        qint64 limit;
        Failure failure;
        QByteArray header = {};
    } cases[] = {
        {"declares its 1 GiB", quint64(bomb.size), kLimit, Failure::TooLarge},
        {"declares its 1 GiB, not the kind expected", quint64(bomb.size), qint64(1) << 40, Failure::WrongKind,
         QByteArray("SQLite format 3\0", 16)},
        {"declares 1 MiB, expands to 1 GiB", 1024 * 1024, kLimit, Failure::Damaged},
        {"declares more than any disk holds", quint64(1) << 60, std::numeric_limits<qint64>::max(), Failure::NoSpace},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString archive = dir.filePath("bomb.zip");
        ZipFixtures::write(archive, "QUORVA.mdb", bomb.deflated, bomb.crc, c.declared);
        QStringList names;
        ASSERT_TRUE(platform::Zip::entryNames(archive, names));
        const auto extracted = platform::Zip::extractEntry(archive, "QUORVA.mdb", target, c.limit, c.header);
        EXPECT_EQ(extracted.failure, c.failure) << extracted.error.toStdString();
        EXPECT_FALSE(hasEnglishWords(extracted.error)) << extracted.error.toStdString();
        EXPECT_EQ(readBytes(target), QByteArray("keep me"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"bomb.zip", "target.mdb"}));
    }
}

// Catches archives written at the highest level, several times slower for next to no gain:
// the default level's archive is larger than the highest level's, and still compressed.
TEST(Zip, DefaultLevelIsNotTheHighest)
{
    QTemporaryDir dir;
    QByteArray text;
    for (int i = 0; text.size() < 4 * 1024 * 1024; ++i)
        text += QByteArray::number(i * 7919 % 100003) + " COMPONENTE SEDE VIA ROMA " + QByteArray::number(i % 977) + "\n";
    const QString source = writeBytes(dir.filePath("data.mdb"), text);
    ASSERT_TRUE(platform::Zip::writeArchive(dir.filePath("usual.zip"), QList<platform::Zip::Entry>{{"data.mdb", source}}));
    ASSERT_TRUE(platform::Zip::writeArchive(dir.filePath("best.zip"), QList<platform::Zip::Entry>{{"data.mdb", source}},
                                            nullptr, {}, 9));
    const qint64 usual = QFileInfo(dir.filePath("usual.zip")).size();
    EXPECT_GT(usual, QFileInfo(dir.filePath("best.zip")).size());
    EXPECT_LT(usual, text.size() / 2);
}

// Catches a progress that never reaches its end or goes backwards.
TEST(Zip, ProgressRunsToTheEnd)
{
    QTemporaryDir dir;
    QByteArray bytes(3 * 1024 * 1024, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 2654435761u) >> 24);
    const QString source = writeBytes(dir.filePath("data.mdb"), bytes);
    QList<double> seen;
    ASSERT_TRUE(platform::Zip::writeArchive(dir.filePath("a.zip"), QList<platform::Zip::Entry>{{"data.mdb", source}},
                                            nullptr, [&](double f) { seen << f; }));
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_DOUBLE_EQ(seen.last(), 1.0);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

// Catches an archive that cannot be written told in English, or without saying where: a folder
// that is not there, and a disk that fills up while the archive is written.
TEST(Zip, AnArchiveThatCannotBeWrittenIsToldInItalian)
{
    QTemporaryDir dir;
    const QString source = writeBytes(dir.filePath("data.mdb"), QByteArray(64 * 1024, 'x'));
    QString error;
    EXPECT_FALSE(platform::Zip::writeArchive(dir.filePath("manca/copia.zip"), {source}, &error));
    EXPECT_TRUE(error.contains(dir.filePath("manca"))) << error.toStdString();
    EXPECT_TRUE(error.contains("cartella o file inesistente")) << error.toStdString();
    EXPECT_FALSE(hasEnglishWords(error)) << error.toStdString();

    // Bytes that do not compress, so that the archive outgrows the limit.
    std::mt19937 random(7);
    QByteArray noise(256 * 1024, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(random());
    const QString large = writeBytes(dir.filePath("grande.mdb"), noise);
    {
        FileSizeLimit limit(8192);
        EXPECT_FALSE(platform::Zip::writeArchive(dir.filePath("copia.zip"), {large}, &error));
    }
    EXPECT_TRUE(error.contains("file troppo grande")) << error.toStdString();
    EXPECT_FALSE(hasEnglishWords(error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("copia.zip")));
}

// libzip lives in a plugin that the program loads at the first archive. Without it every archive
// operation fails and says why in Italian: catches a missing plugin taken for an unreadable archive
// or an empty one, a half-made file, a target touched, and a crash. (A failed load is not tried
// again in the process: the test runs only before any other has loaded the plugin.)
TEST(Zip, WithoutThePluginNothingIsReadOrWritten)
{
    if (platform::Plugins::loaded(QString::fromLatin1(platform::ZipArchives::PluginFile)))
        GTEST_SKIP() << "an earlier test of this process has loaded the plugin";
    QTemporaryDir dir;
    const QString archive = dir.filePath("x.zip");
    rawArchive(archive, {{"data.mdb", "dati"}});
    const QString source = writeBytes(dir.filePath("data.mdb"), "dati");
    const QString target = writeBytes(dir.filePath("target.mdb"), "keep me");

    QTemporaryDir vuota;
    platform::Plugins::setFolder(vuota.path());
    const QString reason = QStringLiteral("il componente degli archivi zip non è installato o non può essere caricato");

    QString error;
    EXPECT_FALSE(platform::Zip::writeArchive(dir.filePath("copia.zip"), {source}, &error));
    EXPECT_EQ(error, reason);

    QStringList names{"stale"};
    error.clear();
    EXPECT_FALSE(platform::Zip::entryNames(archive, names, &error));
    EXPECT_EQ(error, reason);
    EXPECT_TRUE(names.isEmpty());

    const auto extracted = platform::Zip::extractEntry(archive, "data.mdb", target, kLimit);
    EXPECT_EQ(extracted.failure, platform::Zip::Extraction::Failure::Unavailable);
    EXPECT_EQ(extracted.error, reason);

    // The documents of the print run are zip packages too.
    platform::docx::Package package;
    package.addXmlPart(QStringLiteral("word/document.xml"));
    for (const bool reading : {true, false}) {
        try {
            if (reading)
                package.read(readBytes(archive));
            else
                package.pack();
            ADD_FAILURE() << (reading ? "a package read" : "a package made") << " without the plugin";
        } catch (const Errore& e) {
            EXPECT_EQ(e.numero(), Errore::Fallimento);
            EXPECT_EQ(e.descrizione(), (reading ? "Impossibile leggere il documento: " : "Impossibile comporre il documento: ")
                                           + reason + ".");
        }
    }
    platform::Plugins::setFolder(QStringLiteral(QUORVA_BUILD_DIR));

    EXPECT_EQ(readBytes(target), QByteArray("keep me"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"data.mdb", "target.mdb", "x.zip"}));
}
