#include "platform/Zip.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

namespace {

QString write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

QByteArray read(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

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
    const QString source = write(dir.filePath("sub/data.mdb"), bytes);

    QString error;
    ASSERT_TRUE(platform::Zip::writeArchive(dir.filePath("copy.zip"), {source}, &error)) << error.toStdString();
    EXPECT_EQ(namesOf(dir.filePath("copy.zip")), QStringList{"data.mdb"});

    ASSERT_TRUE(platform::Zip::extractEntry(dir.filePath("copy.zip"), "data.mdb", dir.filePath("out.mdb"), &error))
        << error.toStdString();
    EXPECT_EQ(read(dir.filePath("out.mdb")), bytes);
}

// Catches an archive that is deleted before the new one is complete: a failed write keeps the old one
// and leaves no temporary file behind; a good write replaces it.
TEST(Zip, OldArchiveReplacedOnlyByCompleteNewOne)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath("copy.zip");
    const QString first = write(dir.filePath("first.mdb"), "one");
    ASSERT_TRUE(platform::Zip::writeArchive(archive, {first}));

    QString error;
    EXPECT_FALSE(platform::Zip::writeArchive(archive, {dir.filePath("missing.mdb")}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(namesOf(archive), QStringList{"first.mdb"});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"copy.zip", "first.mdb"}));

    const QString second = write(dir.filePath("second.mdb"), "two");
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
    const QString target = write(dir.filePath("target.mdb"), "keep me");

    QString error;
    EXPECT_FALSE(platform::Zip::extractEntry(archive, "other.mdb", target, &error));

    // Damage the compressed bytes in the middle of the entry: the CRC check must fail.
    QByteArray damaged = read(archive);
    for (int i = 100; i < 140; ++i)
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
    const QString bad = write(dir.filePath("bad.zip"), damaged);
    EXPECT_FALSE(platform::Zip::extractEntry(bad, "data.mdb", target, &error));

    const QString notZip = write(dir.filePath("plain.zip"), "not an archive");
    QStringList names;
    EXPECT_FALSE(platform::Zip::entryNames(notZip, names, &error));
    EXPECT_FALSE(platform::Zip::extractEntry(notZip, "data.mdb", target, &error));

    EXPECT_EQ(read(target), QByteArray("keep me"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"bad.zip", "plain.zip", "target.mdb", "x.zip"}));
}
