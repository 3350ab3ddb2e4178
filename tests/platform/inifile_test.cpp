#include "platform/IniFile.h"

#include "support/FileLimits.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::IniFile;

namespace {

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

const QByteArray kLong300 = QByteArray(300, 'x');

struct ReadCase {
    const char* name;
    QByteArray file;   // "<missing>": no file
    const char* section;
    const char* key;
    const char* defaultValue;
    QString expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class IniRead : public ::testing::TestWithParam<ReadCase> {};

} // namespace

// Catches each way the reader can differ from the private-profile rules the callers rely on: name
// case, default only when missing, "" when present-but-empty, trimming, the 254 cut, comments,
// section bounds and the Windows-1252 bytes.
TEST_P(IniRead, ReturnsWhatThePrivateProfileRulesGive)
{
    const ReadCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QUORVA.INI"));
    if (c.file != "<missing>")
        writeBytes(path, c.file);
    EXPECT_EQ(IniFile::read(path, QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                            QString::fromUtf8(c.defaultValue)),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    ::testing::Values(
        ReadCase{"NamesIgnoreCase", "[BaseDati]\r\nNumDoma=5\r\n", "basedati", "numDoma", "0", "5"},
        ReadCase{"MissingKeyGivesDefault", "[BaseDati]\r\nNumDoma=5\r\n", "BaseDati", "FileBackup", "def", "def"},
        ReadCase{"MissingSectionGivesDefault", "[BaseDati]\r\nNumDoma=5\r\n", "Help", "NumDoma", "0", "0"},
        ReadCase{"MissingFileGivesDefault", "<missing>", "BaseDati", "NumDoma", "0", "0"},
        ReadCase{"EmptyValueIsNotDefault", "[Installazione]\r\nTipo=\r\n", "Installazione", "Tipo", "StandAlone", ""},
        ReadCase{"BlankValueIsEmpty", "[Installazione]\r\nTipo=   \r\n", "Installazione", "Tipo", "x", ""},
        ReadCase{"NameAndValueTrimmed", "[ A ]\r\n  Key  =   a value \t\r\n", "a", "key", "", "a value"},
        ReadCase{"ValueCutAt254", "[A]\r\nk=" + kLong300 + "\r\n", "A", "k", "", QString(254, QLatin1Char('x'))},
        ReadCase{"DefaultCutAt254", "", "A", "k", kLong300.constData(), QString(254, QLatin1Char('x'))},
        ReadCase{"KeyOfAnotherSectionIgnored", "[A]\r\nk=1\r\n[B]\r\nk=2\r\n", "B", "k", "", "2"},
        ReadCase{"KeyBeforeAnySectionIgnored", "k=0\r\n[A]\r\nx=1\r\n", "A", "k", "d", "d"},
        ReadCase{"CommentedKeyIgnored", "[A]\r\n;k=9\r\n", "A", "k", "d", "d"},
        ReadCase{"FirstOfDuplicateKeys", "[A]\r\nk=1\r\nK=2\r\n", "A", "k", "", "1"},
        ReadCase{"EqualsInsideValueKept", "[C]\r\nNREG=https://h/x?a=1&b=2\r\n", "C", "NREG", "", "https://h/x?a=1&b=2"},
        ReadCase{"Windows1252Bytes", "[A]\r\nk=caf\xE9 \x80 \x9C\r\n", "A", "k", "", QStringLiteral("caf\u00E9 \u20AC \u0153")},
        ReadCase{"LfOnlyLinesRead", "[A]\nk=lf\n", "A", "k", "", "lf"},
        ReadCase{"LastLineWithoutLineEnd", "[A]\r\nk=end", "A", "k", "", "end"},
        ReadCase{"ByteOrderMarkIsNoPartOfTheFirstSection", "\xEF\xBB\xBF[Installazione]\r\nTipo=StandAlone\r\n",
                 "Installazione", "Tipo", "", "StandAlone"},
        ReadCase{"FileWithByteOrderMarkReadAsUtf8", "\xEF\xBB\xBF[A]\r\nk=Citt\xC3\xA0 \xE2\x82\xAC\r\n", "A", "k", "",
                 QStringLiteral("Citt\u00E0 \u20AC")}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

struct WriteCase {
    const char* name;
    QByteArray before;   // "<missing>": no file
    const char* section;
    const char* key;
    QString value;
    QByteArray after;
    QString readBack;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class IniWrite : public ::testing::TestWithParam<WriteCase> {};

} // namespace

// Catches a write that touches lines other than its own (spacing, comments, blank lines, other
// sections, LF-only lines, Windows-1252 bytes), that puts a new key or section in the wrong place,
// or that writes anything but CR LF and Windows-1252.
TEST_P(IniWrite, ChangesOnlyItsOwnLine)
{
    const WriteCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QUORVA.INI"));
    if (c.before != "<missing>")
        writeBytes(path, c.before);
    ASSERT_TRUE(IniFile::write(path, QString::fromUtf8(c.section), QString::fromUtf8(c.key), c.value));
    EXPECT_EQ(readBytes(path), c.after);
    EXPECT_EQ(IniFile::read(path, QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("<default>")),
              c.readBack);
    // The file holds the credential: other users may neither read nor write it.
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniWrite,
    ::testing::Values(
        WriteCase{"ReplaceInPlaceKeepsOthers",
                  "; installazione\r\n[BaseDati]\r\nDatabase=C:\\x.mdb\r\nnumdoma = 3 \r\n\r\n[Help]\r\nNumDoma=9\r\n",
                  "basedati", "NumDoma", "12",
                  "; installazione\r\n[BaseDati]\r\nDatabase=C:\\x.mdb\r\nnumdoma=12\r\n\r\n[Help]\r\nNumDoma=9\r\n", "12"},
        WriteCase{"OtherLinesKeptByteForByte", "[A]\nodd = spaced \t\nk=1\r\n;c\xE9\x81\r\n  \r\n", "A", "k", "2",
                  "[A]\nodd = spaced \t\nk=2\r\n;c\xE9\x81\r\n  \r\n", "2"},
        WriteCase{"ClearingLeavesEmptyValue", "[Installazione]\r\nTipo=StandAlone\r\n", "Installazione", "Tipo", "",
                  "[Installazione]\r\nTipo=\r\n", ""},
        WriteCase{"NewKeyAfterSectionContent", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "a", "k", "v",
                  "[A]\r\nx=1\r\nk=v\r\n\r\n[B]\r\ny=2\r\n", "v"},
        WriteCase{"NewKeyInEmptyLastSection", "[A]\r\nx=1\r\n[B]", "B", "k", "v", "[A]\r\nx=1\r\n[B]\r\nk=v\r\n", "v"},
        WriteCase{"NewSectionAppended", "[A]\r\nx=1", "B", "k", "v", "[A]\r\nx=1\r\n[B]\r\nk=v\r\n", "v"},
        WriteCase{"LastLineWithoutLineEndReplaced", "[A]\r\nk=1", "A", "k", "2", "[A]\r\nk=2", "2"},
        WriteCase{"MissingFileCreated", "<missing>", "S", "k", "v", "[S]\r\nk=v\r\n", "v"},
        WriteCase{"ValueInWindows1252", "[A]\r\n", "A", "k", QStringLiteral("\u20AC \u00E9 \u4E2D"),
                  "[A]\r\nk=\x80 \xE9 ?\r\n", QStringLiteral("\u20AC \u00E9 ?")},
        WriteCase{"ByteOrderMarkKeptAndFileStaysUtf8", "\xEF\xBB\xBF[A]\r\nk=1\r\nnome=Citt\xC3\xA0\r\n", "A", "k",
                  QStringLiteral("\u00E8"), "\xEF\xBB\xBF[A]\r\nk=\xC3\xA8\r\nnome=Citt\xC3\xA0\r\n", QStringLiteral("\u00E8")},
        WriteCase{"LineBreakInValueCannotAddLines", "[A]\r\nk=1\r\n[B]\r\nDatabase=ok\r\n", "A", "k",
                  QStringLiteral("x\r\n[B]\r\nDatabase=/evil"),
                  "[A]\r\nk=x [B] Database=/evil\r\n[B]\r\nDatabase=ok\r\n", QStringLiteral("x [B] Database=/evil")}),
    [](const auto& info) { return std::string(info.param.name); });

// Catches a reader that caches the file: another process (or workstation) may change it between calls.
TEST(IniFileTest, ReadsTheFileAfreshEveryTime)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QUORVA.INI"));
    writeBytes(path, "[BaseDati]\r\nNumDoma=1\r\n");
    EXPECT_EQ(IniFile::read(path, QStringLiteral("BaseDati"), QStringLiteral("NumDoma"), QStringLiteral("0")), QStringLiteral("1"));
    writeBytes(path, "[BaseDati]\r\nNumDoma=2\r\n");
    EXPECT_EQ(IniFile::read(path, QStringLiteral("BaseDati"), QStringLiteral("NumDoma"), QStringLiteral("0")), QStringLiteral("2"));
}

// Catches a failed write reported as success, and names that would read back as other names
// (a section "A]" or a key "k=v") changing the file.
TEST(IniFileTest, RefusedWritesLeaveTheFileAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QUORVA.INI"));
    writeBytes(path, "[A]\r\nk=1\r\n");
    EXPECT_FALSE(IniFile::write(dir.filePath(QStringLiteral("no/such/folder/x.ini")), QStringLiteral("A"),
                                QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_FALSE(IniFile::write(path, QStringLiteral("A]"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_FALSE(IniFile::write(path, QStringLiteral("A"), QStringLiteral("k=v"), QStringLiteral("v")));
    EXPECT_FALSE(IniFile::write(path, QStringLiteral("A"), QStringLiteral("k\r\nx"), QStringLiteral("v")));
    EXPECT_FALSE(IniFile::write(path, QStringLiteral(""), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(readBytes(path), QByteArray("[A]\r\nk=1\r\n"));
}

// Catches keys saved together that reach the file one at a time: a write refused after the first
// key (a full disk, a bad name among them) left the first one in place. Every key goes in, in one
// replacement of the file, or none does.
TEST(IniFileTest, SeveralKeysAreWrittenWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QUORVA.INI"));
    const QByteArray before("; installazione\r\n[Installazione]\r\nTipo=Multiutenza\r\n\r\n[BaseDati]\r\n"
                            "Database=/dati/QUORVA.mdb\r\nNumDoma=4\r\n");
    writeBytes(path, before);
    const QString lungo = QStringLiteral("/una/cartella/dal/nome/lungo/QUORVA.mdb");
    const QList<IniFile::Entry> scelta = {
        {QStringLiteral("installazione"), QStringLiteral("TIPO"), QStringLiteral("StandAlone")},
        {QStringLiteral("BaseDati"), QStringLiteral("Database"), lungo},
        {QStringLiteral("BaseDati"), QStringLiteral("NFileDB"), QStringLiteral("QUORVA.mdb")},
        {QStringLiteral("Help"), QStringLiteral("FILEHELP"), QStringLiteral("aiuto.html")},
    };

    QList<IniFile::Entry> conNomeErrato = scelta;
    conNomeErrato.append({QStringLiteral("BaseDati"), QStringLiteral("k=v"), QStringLiteral("x")});
    EXPECT_FALSE(IniFile::write(path, conNomeErrato));
    EXPECT_EQ(readBytes(path), before);
    {
        // As a full disk: the first key alone would fit (it shrinks the file), the rest would not.
        FileSizeLimit limit(static_cast<rlim_t>(before.size()));
        QString why;
        EXPECT_FALSE(IniFile::write(path, scelta, &why));
        EXPECT_FALSE(why.isEmpty());
    }
    EXPECT_EQ(readBytes(path), before);
    EXPECT_TRUE(hiddenFiles(dir.path()).isEmpty());

    ASSERT_TRUE(IniFile::write(path, scelta));
    EXPECT_EQ(readBytes(path), QByteArray("; installazione\r\n[Installazione]\r\nTipo=StandAlone\r\n\r\n[BaseDati]\r\nDatabase=")
                                   + lungo.toLatin1()
                                   + "\r\nNumDoma=4\r\nNFileDB=QUORVA.mdb\r\n[Help]\r\nFILEHELP=aiuto.html\r\n");
}

// Catches a value written again as it stands replacing an owner-only file all the same (a second
// copy and a flush at every start), and such a write leaving a file that others can read as it was.
TEST(IniFileTest, SameValueLeavesAnOwnerOnlyFileAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QUORVA.INI"));
    const auto inode = [&] {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    writeBytes(path, "[BaseDati]\r\nNumDoma=7\r\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const ino_t prima = inode();
    EXPECT_TRUE(IniFile::write(path, QStringLiteral("basedati"), QStringLiteral("NUMDOMA"), QStringLiteral("7")));
    EXPECT_EQ(inode(), prima);
    EXPECT_EQ(readBytes(path), QByteArray("[BaseDati]\r\nNumDoma=7\r\n"));

    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_TRUE(IniFile::write(path, QStringLiteral("BaseDati"), QStringLiteral("NumDoma"), QStringLiteral("7")));
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_EQ(readBytes(path), QByteArray("[BaseDati]\r\nNumDoma=7\r\n"));
}
