#include "platform/StagingFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

using platform::StagingFolder;

namespace {

const QString kPrefix = QStringLiteral(".risposta-");

void write(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

} // namespace

// Catches a staging folder whose name the cleanup would not recognise, one that outlives its
// object, or one that is not held while it lives (a cleanup would take it from under its run).
TEST(StagingFolder, NamedByThePrefixHeldWhileItLivesRemovedAfter)
{
    QTemporaryDir dir;
    QString path;
    {
        StagingFolder staging(dir.path(), kPrefix);
        ASSERT_TRUE(staging.isValid()) << staging.errorString().toStdString();
        path = staging.path();
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\.risposta-[A-Za-z0-9]{6}$")).match(QFileInfo(path).fileName()).hasMatch())
            << QFileInfo(path).fileName().toStdString();
        write(staging.filePath(QStringLiteral("oper.tx1")));
        EXPECT_EQ(StagingFolder::removeAbandoned(dir.path(), kPrefix), 0);
        EXPECT_TRUE(QFileInfo::exists(staging.filePath(QStringLiteral("oper.tx1"))));
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}

// Catches a cleanup that removes more than abandoned staging folders directly in the folder (a
// name that only resembles theirs, a file, a folder further down), follows a link (a link of
// that name to a folder elsewhere, or links inside one, whose targets must stay whole), or leaves
// an abandoned folder or anything inside it behind.
TEST(StagingFolder, RemovesOnlyAbandonedFoldersAndNeverFollowsLinks)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    write(elsewhere.filePath(QStringLiteral("keep/inside.txt")));
    write(elsewhere.filePath(QStringLiteral("keep.txt")));
    const auto in = [&](const QString& name) { return dir.filePath(name); };

    struct Entry {
        QString name;
        bool removed;
    };
    const Entry entries[] = {
        {QStringLiteral(".risposta-AbCdEf"), true},     // files and a folder with files
        {QStringLiteral(".risposta-a1B2c3"), true},     // empty
        {QStringLiteral(".risposta-Links1"), true},     // links inside, to a folder and a file elsewhere
        {QStringLiteral(".risposta-Link01"), false},    // itself a link to a folder elsewhere
        {QStringLiteral(".risposta-File01"), false},    // a file
        {QStringLiteral(".risposta-AbCde"), false},     // five characters
        {QStringLiteral(".risposta-AbCdEfG"), false},   // seven
        {QStringLiteral(".risposta-AbC-Ef"), false},    // not a letter or digit
        {QStringLiteral("risposta-AbCdEf"), false},     // not hidden
        {QStringLiteral(".RISPOSTA-AbCdEf"), false},    // another case
        {QStringLiteral(".snapshot-AbCdEf"), false},    // another prefix
        {QStringLiteral("sotto"), false},               // holds a matching folder one level down
    };
    write(in(QStringLiteral(".risposta-AbCdEf/OPER.TX1")));
    write(in(QStringLiteral(".risposta-AbCdEf/prec-OPER.TX1")));
    write(in(QStringLiteral(".risposta-AbCdEf/interna/COMPO.TX1")));
    QDir().mkpath(in(QStringLiteral(".risposta-a1B2c3")));
    QDir().mkpath(in(QStringLiteral(".risposta-Links1")));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("keep")), in(QStringLiteral(".risposta-Links1/cartella"))));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("keep.txt")), in(QStringLiteral(".risposta-Links1/file"))));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("keep")), in(QStringLiteral(".risposta-Link01"))));
    write(in(QStringLiteral(".risposta-File01")));
    for (const char* name : {".risposta-AbCde", ".risposta-AbCdEfG", ".risposta-AbC-Ef", "risposta-AbCdEf",
                             ".RISPOSTA-AbCdEf", ".snapshot-AbCdEf"})
        write(in(QString::fromLatin1(name) + QStringLiteral("/OPER.TX1")));
    write(in(QStringLiteral("sotto/.risposta-AbCdEf/OPER.TX1")));

    EXPECT_EQ(StagingFolder::removeAbandoned(dir.path(), kPrefix), 3);
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name.toStdString());
        const QFileInfo info(in(e.name));
        EXPECT_EQ(!info.exists() && !info.isSymLink(), e.removed);
    }
    EXPECT_TRUE(QFileInfo::exists(in(QStringLiteral("sotto/.risposta-AbCdEf/OPER.TX1"))));
    EXPECT_TRUE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("keep/inside.txt"))));
    EXPECT_TRUE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("keep.txt"))));
}

// Catches the English reason of a staging folder that cannot be made reaching the user.
TEST(StagingFolder, AFolderThatCannotBeMadeIsToldInItalian)
{
    StagingFolder staging(QStringLiteral("/nessuna/cartella"), kPrefix);
    EXPECT_FALSE(staging.isValid());
    EXPECT_EQ(staging.errorString(), QStringLiteral("cartella o file inesistente"));
}
